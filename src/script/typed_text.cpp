#include "script/typed_text.hpp"

#include "files/typed_line_loss.hpp"
#include "text/escape_name.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string_view>

namespace {

// Whether a byte is a control the file should not hold, beyond those the text mode would not
// give back: a tab, an Escape and the like, which no setting is written with.
bool control_byte(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    return value < 0x20 || value == 0x7F;
}

constexpr const char* NOT_READ_BACK = " holds a control byte the next load would not read back";

// Why the next load would not read a TEXT back as the line it asks for, or nullptr.
const char* typed_loss_reason(TypedLineLoss loss) {
    switch (loss.kind) {
    case TypedLoss::Cut:
    case TypedLoss::HidesRest:
        return loss.at == ' '   ? " holds a space: the next load would cut the line there"
               : loss.at == ';' ? " holds a ';': the next load would read the rest as a comment"
                                : NOT_READ_BACK;
    case TypedLoss::Dropped:  // a CR
    case TypedLoss::EndsText: // a Ctrl-Z
        return NOT_READ_BACK;
    case TypedLoss::None:
        break;
    }
    return nullptr;
}

} // namespace

bool typed_line(const ScriptOutput& o, const char* file, const char* text, bool blank_allowed,
                LineFromLocale& line) {
    if (blank_allowed && std::strcmp(text, " ") == 0) {
        line = LineFromLocale{};
        line.bytes[0] = ' ';
        line.length = 1;
        return true;
    }
    line = line_from_locale(text);
    const char* why = nullptr;
    switch (line.error) {
    case LineTextError::TooLong:
        begin_error(o, file);
        put_text(o, text);
        std::fprintf(o.err, " is %zu characters long, more than the %zu a line holds\n",
                     line.length, LINE_TEXT_MAX);
        return false;
    case LineTextError::NotInCodePage:
    case LineTextError::NotACharacter: {
        std::array<char, MB_LEN_MAX + 1> character{};
        std::memcpy(character.data(), text + line.at,
                    std::min(line.at_end - line.at, character.size() - 1));
        begin_error(o, file);
        put_text(o, text);
        std::fputs(line.error == LineTextError::NotInCodePage
                       ? " holds a character the PC's character set (CP437) lacks: \""
                       : " holds a byte that is no character of the locale's character set: \"",
                   o.err);
        put_escaped_name(o.err, character.data(), o.utf8);
        std::fputs("\"\n", o.err);
        return false;
    }
    case LineTextError::None:
        break;
    }
    const std::string_view bytes(line.bytes.data(), std::strlen(line.bytes.data()));
    if (bytes.empty()) {
        why = blank_allowed ? " is empty: a single space makes the line blank"
                            : " is empty: a line holds at least one character";
    } else {
        why = typed_loss_reason(typed_line_loss(bytes));
        // An LF would make two lines of one TEXT: the load reads them back, but not as the
        // line asked for.
        if (why == nullptr && bytes.find('\n') != std::string_view::npos) {
            why = NOT_READ_BACK;
        }
        if (why == nullptr && std::any_of(bytes.begin(), bytes.end(), control_byte)) {
            why = " holds a control byte, which no setting is written with";
        }
    }
    if (why != nullptr) {
        begin_error(o, file);
        put_text(o, text);
        std::fprintf(o.err, "%s\n", why);
        return false;
    }
    return true;
}
