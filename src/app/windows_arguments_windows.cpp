#include "app/windows_arguments.hpp"

#include "sys/wide_text.hpp"

#include <string>
#include <vector>
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

std::span<char* const> windows_utf8_arguments() {
    static std::vector<std::string> texts;
    static std::vector<char*> pointers;
    if (texts.empty()) {
        int count = 0;
        LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
        if (wide == nullptr) {
            return {};
        }
        texts.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            texts.push_back(utf8_from_utf16(wide[i]));
        }
        LocalFree(static_cast<HLOCAL>(wide));
        for (std::string& text : texts) {
            pointers.push_back(text.data());
        }
    }
    return {pointers.data(), pointers.size()};
}
