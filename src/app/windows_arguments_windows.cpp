#include "app/windows_arguments.hpp"

#include "sys/wide_text.hpp"

#include <string>
#include <vector>

// Not CommandLineToArgvW: shell32 loads the window library, and a console process that has it is
// no longer told of a logoff or a shutdown by its control handler.
std::span<char* const> windows_utf8_arguments(int argc, wchar_t* argv[]) {
    static std::vector<std::string> texts;
    static std::vector<char*> pointers;
    texts.clear();
    pointers.clear();
    texts.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) {
        texts.push_back(utf8_from_utf16(argv[i]));
    }
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return {pointers.data(), texts.size()};
}
