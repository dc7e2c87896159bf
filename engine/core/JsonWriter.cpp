/*
 * Appends JSON to the caller's string piece by piece, with no tree behind it. A caller opens an
 * object, then alternates Key with one value or a nested object, and closes it. Commas and line
 * breaks come from Key and EndObject, so the value writers add only their own text. Failures do
 * not stop the writing: they turn ok_ false and nothing sets it back, so one look at Ok() at the
 * end is enough.
 */
#include "engine/core/JsonWriter.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace engine {

JsonWriter::JsonWriter(std::string& out, int indent) : out_(out), indent_(indent) { out_.clear(); }

void JsonWriter::NewLine(int depth) {
    out_.push_back('\n');
    out_.append(static_cast<std::size_t>(depth * indent_), ' ');
}

void JsonWriter::BeginObject() {
    out_.push_back('{');
    // The last index of members_ is MaxDepth, so going one deeper would count keys past the
    // array's end.
    if (depth_ == MaxDepth) {
        ok_ = false;
        return;
    }
    // The outermost object counts in slot 1. The reset matters because an earlier object at the
    // same depth left its own count there.
    members_[++depth_] = 0;
}

void JsonWriter::EndObject() {
    if (depth_ == 0) {
        ok_ = false;
        return;
    }
    // An empty object is "{}" in both forms.
    if (members_[depth_] > 0 && indent_ >= 0) NewLine(depth_ - 1);
    --depth_;
    out_.push_back('}');
}

void JsonWriter::Key(std::string_view key) {
    // The count is read before it is raised: the first key sees 0 and writes no comma, the second
    // sees 1 and does.
    if (members_[depth_]++ > 0) out_.push_back(',');
    if (indent_ >= 0) NewLine(depth_);
    Quoted(key);
    out_.push_back(':');
    if (indent_ >= 0) out_.push_back(' ');
}

void JsonWriter::String(std::string_view text) { Quoted(text); }

void JsonWriter::Int(std::int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room and its error code is not looked at.
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out_.append(buffer, static_cast<std::size_t>(end - buffer));
}

void JsonWriter::Bool(bool value) { out_.append(value ? "true" : "false"); }

void JsonWriter::Real(double value) {
    if (!std::isfinite(value)) {
        out_.append("null");
        return;
    }
    // The shortest round-trip digits, formatted by the very routine dump uses.
    char buffer[64];
    const char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, static_cast<std::size_t>(end - buffer));
}

void JsonWriter::Quoted(std::string_view text) {
    if (!ValidUtf8(text)) ok_ = false;
    out_.push_back('"');
    for (const char ch : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters below.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '\b': out_.append("\\b"); break;
        case '\t': out_.append("\\t"); break;
        case '\n': out_.append("\\n"); break;
        case '\f': out_.append("\\f"); break;
        case '\r': out_.append("\\r"); break;
        case '"': out_.append("\\\""); break;
        case '\\': out_.append("\\\\"); break;
        default:
            if (c <= 0x1F) {
                static const char hex[] = "0123456789abcdef";
                const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
                out_.append(escaped, sizeof escaped);
            } else {
                out_.push_back(ch);
            }
        }
    }
    out_.push_back('"');
}

// The lead byte tells how many continuation bytes follow, and each of those adds six bits. For C3
// A9, n is 1 and cp starts at 3, then becomes (3 << 6) | 0x29 = 0xE9. Leads C0 and C1 are refused
// at once, as they could only begin overlong forms.
bool JsonWriter::ValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t n = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            cp = c & 0x07u;
        } else {
            return false;
        }
        for (std::size_t k = 1; k <= n; ++k) {
            // A sequence cut off by the end of the text is invalid, and this keeps the read inside
            // it.
            if (i + k >= text.size()) return false;
            const auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0u) != 0x80u) return false;
            cp = (cp << 6) | (d & 0x3Fu);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
        if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

} // namespace engine
