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

// The directory LOCPATH names, holding every locale the tests build, removed when the test
// program ends. One for all: glibc looks in LOCPATH alone for the locales not its own.
struct LocaleDirectory {
    fs::path path;
    std::string reason;
    LocaleDirectory() {
        std::string pattern = (fs::temp_directory_path() / "zibtest-locale-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            reason = "mkdtemp failed";
            return;
        }
        path = pattern;
        // glibc reads LOCPATH at each newlocale and still finds its own locales after it.
        setenv("LOCPATH", pattern.c_str(), 1);
    }
    ~LocaleDirectory() {
        std::error_code ignored;
        if (!path.empty()) {
            fs::remove_all(path, ignored);
        }
    }
    LocaleDirectory(const LocaleDirectory&) = delete;
    LocaleDirectory& operator=(const LocaleDirectory&) = delete;
};

struct BuiltLocale {
    std::string name;
    std::string reason;
};

// Builds name from the locale sources of source and the character set charmap.
BuiltLocale build_locale(const char* source, const char* charmap, const std::string& name) {
    static const LocaleDirectory directory;
    BuiltLocale built;
    const fs::path sources = fs::path("/usr/share/i18n/locales") / source;
    const fs::path map = fs::path("/usr/share/i18n/charmaps") / (std::string(charmap) + ".gz");
    if (!fs::exists(sources) || !fs::exists(map)) {
        built.reason = "no locale sources (/usr/share/i18n, Debian's locales package)";
        return built;
    }
    if (directory.path.empty()) {
        built.reason = directory.reason;
        return built;
    }
    const std::string command = std::string("localedef -i ") + source + " -f " + charmap + " '" +
                                (directory.path / name).string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        built.reason = "localedef could not build " + name;
        return built;
    }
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
    static const BuiltLocale built = build_locale("en_US", "ISO-8859-1", "en_US.ISO-8859-1");
    reason = built.reason;
    return built.name;
}

std::string gb18030_locale(std::string& reason) {
    static const BuiltLocale built = build_locale("zh_CN", "GB18030", "zh_CN.GB18030");
    reason = built.reason;
    return built.name;
}
