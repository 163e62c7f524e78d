// On Windows the program's own text (names, arguments, what it prints) is UTF-8, as on a UTF-8
// POSIX system; the system's calls take UTF-16. These convert at that boundary. Windows only.
#pragma once

#include <string>
#include <string_view>

// A byte that is no UTF-8 becomes U+FFFD, and so does an unpaired surrogate the other way.
std::wstring utf16_from_utf8(std::string_view utf8);
std::string utf8_from_utf16(std::wstring_view utf16);
