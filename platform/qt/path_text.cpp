/*
 * Turns file name bytes into a QString and back, one character at a time. PathText takes what
 * DecodeUtf8 accepts and escapes a single byte where it refuses; PathBytes turns escapes back into
 * bytes and encodes the rest with AppendUtf8. The round trip relies on DecodeUtf8 refusing encoded
 * surrogates, which would otherwise look like escapes on the way back.
 */
#include "platform/qt/path_text.h"

namespace mirabon::platform {

namespace {

// Only bytes 0x80..0xFF can fail to decode; they map to U+DC80..U+DCFF.
constexpr char16_t kEscapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at the start of bytes and its code
// point, or 0 when it is not one (overlong forms, surrogates and values
// beyond U+10FFFF are not valid).
std::size_t DecodeUtf8(std::string_view bytes, char32_t& codePoint)
{
    const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // Needs at least one byte; the loop in PathText sees to that.
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    // The smallest code point that needs this length. C0 AF decodes to 0x2F, below 0x80, and is
    // refused as overlong.
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, codePoint = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, codePoint = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, codePoint = lead & 0x07u;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E3 81 82 goes from 0x3 over 0xC1 to 0x3042.
        codePoint = (codePoint << 6) | (byte(i) & 0x3Fu);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (codePoint < minimum || codePoint > 0x10FFFF || surrogate)
        return 0;
    return length;
}

void AppendUtf8(std::string& bytes, char32_t codePoint)
{
    const auto push = [&bytes](char32_t value) { bytes.push_back(static_cast<char>(value)); };
    if (codePoint < 0x80) {
        push(codePoint);
    } else if (codePoint < 0x800) {
        push(0xC0 | (codePoint >> 6));
        push(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        push(0xE0 | (codePoint >> 12));
        push(0x80 | ((codePoint >> 6) & 0x3F));
        push(0x80 | (codePoint & 0x3F));
    } else {
        push(0xF0 | (codePoint >> 18));
        push(0x80 | ((codePoint >> 12) & 0x3F));
        push(0x80 | ((codePoint >> 6) & 0x3F));
        push(0x80 | (codePoint & 0x3F));
    }
}

}  // namespace

QString PathText(std::string_view bytes)
{
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    while (!bytes.empty()) {
        char32_t codePoint = 0;
        std::size_t length = DecodeUtf8(bytes, codePoint);
        if (length == 0) {
            text.append(QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[0]))));
            // Skipping just the one byte lets decoding resume at the next: FF 41 becomes U+DCFF
            // and "A".
            length = 1;
        } else {
            text.append(QString::fromUcs4(&codePoint, 1));
        }
        bytes.remove_prefix(length);
    }
    return text;
}

std::string PathBytes(const QString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // A pair is consumed whole, before the escape test, because its low half can lie in the
        // escape range: U+10080 is D800 DC80, and DC80 alone would become byte 0x80.
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            AppendUtf8(bytes, QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            ++i;
        } else if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
            bytes.push_back(static_cast<char>(unit - kEscapeBase));
        } else if (QChar::isSurrogate(unit)) {
            // PathText never produces these lone surrogates, and UTF-8 has no form for them, so
            // the replacement character stands in.
            AppendUtf8(bytes, 0xFFFD);
        } else {
            AppendUtf8(bytes, unit);
        }
    }
    return bytes;
}

}  // namespace mirabon::platform
