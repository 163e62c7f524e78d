#include "support/scoped_locale.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

// glibc keeps, for the life of the process, the search path it builds when a locale is loaded
// from LOCPATH; LeakSanitizer, in the sanitizer build, would count that as the tests' leak.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:__argz_add_sep\n";
}

ScopedLocale::ScopedLocale(const char* name)
    : locale_(newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr))) {
    if (locale_ != nullptr) {
        previous_ = uselocale(locale_);
    }
}

ScopedLocale::~ScopedLocale() {
    if (locale_ != nullptr) {
        uselocale(previous_);
        freelocale(locale_);
    }
}

namespace {

// Removes the built locale when the test program ends.
struct BuiltLocale {
    fs::path directory;
    std::string name;
    std::string reason;
    ~BuiltLocale() {
        std::error_code ignored;
        if (!directory.empty()) {
            fs::remove_all(directory, ignored);
        }
    }
};

BuiltLocale build_latin1() {
    BuiltLocale built;
    const char* sources = "/usr/share/i18n/locales/en_US";
    const char* charmap = "/usr/share/i18n/charmaps/ISO-8859-1.gz";
    if (!fs::exists(sources) || !fs::exists(charmap)) {
        built.reason = "no locale sources (/usr/share/i18n, Debian's locales package)";
        return built;
    }
    std::string pattern = (fs::temp_directory_path() / "zibtest-locale-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        built.reason = "mkdtemp failed";
        return built;
    }
    built.directory = pattern;
    const std::string name = "en_US.ISO-8859-1";
    const std::string command =
        "localedef -i en_US -f ISO-8859-1 '" + pattern + "/" + name + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        built.reason = "localedef could not build " + name;
        return built;
    }
    // glibc reads LOCPATH at each newlocale and still finds its own locales after it.
    setenv("LOCPATH", pattern.c_str(), 1);
    const locale_t probe = newlocale(LC_CTYPE_MASK, name.c_str(), static_cast<locale_t>(nullptr));
    if (probe == nullptr) {
        built.reason = "the built " + name + " does not load";
        return built;
    }
    freelocale(probe);
    built.name = name;
    return built;
}

} // namespace

std::string latin1_locale(std::string& reason) {
    static const BuiltLocale built = build_latin1();
    reason = built.reason;
    return built.name;
}
