/*
 * Makes text fit to show on one console line: control characters, stray bytes and characters that
 * steer the layout become visible escapes, while other well-formed UTF-8 passes unchanged.
 * ConsoleText walks the bytes, handles ASCII itself and asks SequenceAt about the rest;
 * ShownMessage applies it to exception messages.
 */
#include "ConsoleText.h"

#include <cstdint>
#include <cstdio>

#include "../query/protocol/Errors.h"

namespace tandrel {
namespace {

// The length of the well-formed UTF-8 sequence that starts at `at` (0 when there is none) and
// the code point it encodes.
std::size_t SequenceAt(std::string_view text, std::size_t at, char32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    // C0 and C1 could only begin overlong forms, and 80 to BF are continuation bytes, so none of
    // them is accepted as a lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong form
        if (lead == 0xED) high = 0x9F;  // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // no overlong form
        if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    // Must come before the later bytes are read: a sequence cut off by the end of the text would
    // be read past it.
    if (text.size() - at < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    // Keeps the payload bits of the lead. For E2 80 AE the mask is 0F, giving 2, then 80, then
    // 202E.
    codePoint = lead & (0xFF >> (length + 1));
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        codePoint = codePoint << 6 | (byte(i) & 0x3F);
    }
    return length;
}

// C1 controls, line and paragraph separators, and the marks, embeddings, overrides and isolates
// that change text direction.
bool SteersText(char32_t c) {
    return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

void AppendHex(std::string& out, const char* format, unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, format, value);
    out += text;
}

}  // namespace

std::string ConsoleText(std::string_view text, std::string_view alsoEscaped) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            if (c == '\t') {
                shown += "\\t";
            } else if (c == '\n') {
                shown += "\\n";
            } else if (c == '\r') {
                shown += "\\r";
            } else if (byte < 0x20 || byte == 0x7F) {
                AppendHex(shown, "\\x%02X", byte);
            } else {
                if (alsoEscaped.find(c) != std::string_view::npos) shown += '\\';
                shown += c;
            }
            ++at;
            continue;
        }
        char32_t codePoint = 0;
        const std::size_t length = SequenceAt(text, at, codePoint);
        if (length == 0) {
            AppendHex(shown, "\\x%02X", byte);
            // Only the one byte is skipped, so what follows is judged afresh: E2 41 gives \xE2 and
            // then A.
            ++at;
        } else {
            if (SteersText(codePoint))
                AppendHex(shown, "\\u%04X", static_cast<unsigned>(codePoint));
            else
                shown.append(text.substr(at, length));
            at += length;
        }
    }
    return shown;
}

std::string ShownMessage(const std::exception& error) {
    // Works on a copy, so the caught exception keeps its original fields.
    if (const auto* refusal = dynamic_cast<const quorin::TTS3Error*>(&error)) {
        // The library's own message, built anew from the server's fields made harmless.
        quorin::TError shown = refusal->Error;
        shown.msg = ConsoleText(shown.msg);
        shown.command = ConsoleText(shown.command);
        shown.failed_perm = ConsoleText(shown.failed_perm);
        shown.extra_msg = ConsoleText(shown.extra_msg);
        return quorin::TTS3Error(shown).what();
    }
    // A fixed text, whose line breaks are its own.
    if (dynamic_cast<const quorin::TTimeoutError*>(&error)) return error.what();
    return ConsoleText(error.what());
}

}  // namespace tandrel
