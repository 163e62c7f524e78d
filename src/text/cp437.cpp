#include "text/cp437.hpp"

#include <array>
#include <string_view>

namespace {

// Unicode for every byte. The C library's CP437 conversion gives controls for 0x01-0x1F and
// 0x7F, which a terminal would act on instead of drawing, so the PC's graphic forms are listed
// here in full.
// clang-format off
constexpr std::array<char32_t, 256> GLYPHS = {
    // 0x00 is a blank, as the PC draws it
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'⌂',
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0',
};
// clang-format on

// Characters a keyboard or a paste gives for a glyph that the table above spells differently.
struct Alias {
    char32_t ch;
    std::uint8_t byte;
};
constexpr Alias ALIASES[] = {
    {U'\u03B2', 0xE1}, // Greek beta: the PC's 0xE1 serves as both sharp s and beta
    {U'\u03BC', 0xE6}, // Greek mu, where the table has the micro sign
    {U'\u2126', 0xEA}, // the ohm sign, where the table has Greek omega
    {U'\u03D5', 0xED}, // the other form of phi
    {U'\u2205', 0xED}, // the empty set, which 0xED also served as
    {U'\u2208', 0xEE}, // element of, which 0xEE also served as
};

// Each byte's stand-in, outside the printable ASCII range that stands for itself.
constexpr std::string_view ASCII_LOW = " oo*****#o#????*><|!PS-|^v><L-^v";
constexpr std::string_view ASCII_HIGH = "CueaaaaceeeiiiAA"
                                        "EaAooouuyOUcLYPf"
                                        "aiounNao?--%%!<>"
                                        "###|++++++|+++++"
                                        "++++-++++++++-++"
                                        "+++++++++++#####"
                                        "aBGnEoutOOOd8oen"
                                        "=+><||/~o..vn2# ";
static_assert(ASCII_LOW.size() == 32 && ASCII_HIGH.size() == 128);

} // namespace

char32_t cp437_to_unicode(std::uint8_t byte) {
    return GLYPHS[byte];
}

std::optional<std::uint8_t> cp437_from_unicode(char32_t ch) {
    if (ch < 0x80) {
        return static_cast<std::uint8_t>(ch);
    }
    // Typed characters are rare and the table small: a plain search is quick enough.
    for (unsigned byte = 0; byte < GLYPHS.size(); ++byte) {
        if (GLYPHS[byte] == ch) {
            return static_cast<std::uint8_t>(byte);
        }
    }
    for (const Alias& alias : ALIASES) {
        if (alias.ch == ch) {
            return alias.byte;
        }
    }
    return std::nullopt;
}

char cp437_to_ascii(std::uint8_t byte) {
    if (byte < 0x20) {
        return ASCII_LOW[byte];
    }
    if (byte == 0x7F) {
        return '^'; // the house glyph, roof first
    }
    if (byte > 0x7F) {
        return ASCII_HIGH[byte - 0x80];
    }
    return static_cast<char>(byte);
}
