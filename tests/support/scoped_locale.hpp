// A character set for the names of one test: the thread's LC_CTYPE switched for the test's
// length (uselocale), so the conversions under test see it as they would see the locale that
// main() sets from the environment.
#pragma once

#include <locale.h>
#include <string>

class ScopedLocale {
  public:
    // ok() tells whether the system has the locale.
    explicit ScopedLocale(const char* name);
    ~ScopedLocale();
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
    bool ok() const { return locale_ != nullptr; }

  private:
    locale_t locale_;
    locale_t previous_ = nullptr;
};

// The name of an ISO-8859-1 locale, built once with localedef into the tests' own directory of
// locales, which LOCPATH then names, since machines seldom have one installed. Empty, with why in
// reason, when it cannot be built (no locale sources in /usr/share/i18n, no localedef).
std::string latin1_locale(std::string& reason);

// The name of a GB18030 locale, built as latin1_locale's is: a set of one to four bytes a
// character, whose second and fourth bytes may be ASCII digits.
std::string gb18030_locale(std::string& reason);
