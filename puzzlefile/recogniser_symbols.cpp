/*
 * Decodes UTF-8 one character at a time and folds it into an ASCII symbol or one of the markers
 * kPlainText and kDropped. NextSymbol needs i below the text's size and moves it by at least one
 * byte, so a loop over the text ends. Code points beyond ASCII go through SymbolOf.
 */
#include "puzzlefile/recogniser_symbols.h"

namespace mirabon::recogniser {

namespace {

char SymbolOf(char32_t cp)
{
    if (cp >= 0xFF01 && cp <= 0xFF5E)  // full-width ASCII
        return static_cast<char>(cp - 0xFEE0);
    switch (cp) {
    case 0x00A0: case 0x202F: case 0x3000:
        return ' ';
    case 0x00B7: case 0x30FB: case 0xFF65:
        return '.';
    case 0x200B: case 0x200C: case 0x200D: case 0x2060: case 0xFEFF:
        return kDropped;
    case 0x2502: case 0x2503: case 0x2506: case 0x2507: case 0x250A: case 0x250B:
    case 0x254E: case 0x254F: case 0x2551:
        return '|';
    default:
        break;
    }
    if (cp >= 0x2000 && cp <= 0x200A)
        return ' ';
    // Has to follow the switch, which has already taken the vertical bars out of this range.
    if (cp >= 0x2500 && cp <= 0x257F)
        return '+';
    return kPlainText;
}

}  // namespace

char NextSymbol(std::string_view text, std::size_t& i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        ++i;
        const bool control = lead < 0x20 && lead != '\t' && lead != '\v' && lead != '\f';
        // CR and LF come out as plain text too, so line ends must be looked for before this call.
        return control || lead == 0x7F ? kPlainText : static_cast<char>(lead);
    }
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1Fu, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0Fu, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07u, smallest = 0x10000;
    } else {
        ++i;
        return kPlainText;
    }
    if (text.size() - i < length) {
        ++i;
        return kPlainText;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0u) != 0x80u) {
            ++i;
            return kPlainText;
        }
        cp = (cp << 6) | (next & 0x3Fu);
    }
    i += length;
    // An overlong form is text: E0 80 B1 decodes to 0x31, below 0x800, and must not pass for '1'.
    return cp < smallest ? kPlainText : SymbolOf(cp);
}

}  // namespace mirabon::recogniser
