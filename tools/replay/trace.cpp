// JSON writing of the trace. The member names come from the X-macro lists of
// runtime/globals.h, turned into string literals at compile time.
#include "tools/replay/trace.h"

#include <charconv>

#include "runtime/globals.h"

namespace replay {
namespace {

// Appends trace records to a caller's string, one JSON object per line: frame records with calls
// and game globals, and an end record with calls only. Lists are written with a comma after each
// element, and Close then turns the last comma into the closing mark, so the loops need no test
// for the first element. The macros use one identifier both as the JSON name and as the variable
// to read, so the lists in globals.h decide which members appear and in what order.
template <size_t N>
inline void AppendLiteral(std::string& out, const char (&text)[N]) {
    // N counts the closing NUL, which must not reach the output.
    out.append(text, N - 1);
}

inline void AppendInt(std::string& out, long long value) {
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
    // room.
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    out.append(buffer, static_cast<size_t>(end - buffer));
}

// Replaces the comma after the last member or element with the closing mark,
// or appends the mark when nothing was written since the opening one.
inline void Close(std::string& out, char open, char close) {
    // "[1,2," becomes "[1,2]" and "[" becomes "[]". out must not be empty, and a written element
    // must have left its comma.
    if (out.back() == open) {
        out.push_back(close);
    } else {
        out.back() = close;
    }
}

// Length of the valid UTF-8 sequence at s[i], or 0.
size_t Utf8Length(std::string_view s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n;
    std::uint32_t cp;
    // C0 and C1 could only start overlong forms, F5 and above would pass U+10FFFF, and 80 to BF
    // are continuation bytes; all of these end in 0.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    // The sequence is cut off by the end of the string.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (d & 0x3F);
    }
    // Refuses overlong forms (E0 80 80), values past U+10FFFF (F4 90 80 80) and surrogates (ED A0
    // 80), which pass the byte checks above.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

void AppendSlot(std::string& out, const LayerSlot& slot) {
    out.push_back('{');
// Shared by both AppendSlot overloads, so it stays defined until the second one ends.
#define QV_FIELD_JSON(field)                  \
    AppendLiteral(out, "\"" #field "\":"); \
    AppendInt(out, slot.field);               \
    out.push_back(',');
    QV_LAYER_FIELDS(QV_FIELD_JSON)
    Close(out, '{', '}');
}

void AppendSlot(std::string& out, const SpriteSlot& slot) {
    out.push_back('{');
    QV_SPRITE_FIELDS(QV_FIELD_JSON)
#undef QV_FIELD_JSON
    Close(out, '{', '}');
}

void AppendCalls(std::string& out, const std::vector<headless::Call>& calls) {
    AppendLiteral(out, "\"calls\":[");
    for (const headless::Call& call : calls) {
        AppendCall(out, call);
        out.push_back(',');
    }
    Close(out, '[', ']');
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view s) {
    static const char kHex[] = "0123456789abcdef";
    out.push_back('"');
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            // Copies a whole run of plain ASCII in one append. The first byte has already passed
            // the test, so i moves on by at least one.
            size_t start = i;
            while (i < s.size()) {
                const unsigned char d = static_cast<unsigned char>(s[i]);
                if (d < 0x20 || d >= 0x80 || d == '"' || d == '\\') break;
                ++i;
            }
            out.append(s.data() + start, i - start);
            continue;
        }
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c == '\n') {
            AppendLiteral(out, "\\n");
        } else if (c == '\r') {
            AppendLiteral(out, "\\r");
        } else if (c == '\t') {
            AppendLiteral(out, "\\t");
        } else if (c >= 0x80) {
            if (size_t n = Utf8Length(s, i)) {
                out.append(s.data() + i, n);
                i += n;
                // i already stands past the sequence; the ++i at the loop's end would drop a byte.
                continue;
            }
            AppendLiteral(out, "\\u00");
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        } else {
            AppendLiteral(out, "\\u00");
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
        ++i;
    }
    out.push_back('"');
}

// Produces an array such as ["name",3,"text"]. The name is written first, so each argument can put
// its comma in front and Close is not needed.
void AppendCall(std::string& out, const headless::Call& call) {
    out.push_back('[');
    AppendJsonString(out, call.name);
    for (const headless::Arg& arg : call.args) {
        out.push_back(',');
        if (const long long* n = std::get_if<long long>(&arg)) {
            AppendInt(out, *n);
        } else {
            AppendJsonString(out, std::get<std::string>(arg));
        }
    }
    out.push_back(']');
}

// Writes bare members without braces and leaves a comma at the end; the caller has to finish with
// Close.
void AppendGlobals(std::string& out) {
// start is part of the list's entries but is not written: the record holds the current value.
#define QV_SCALAR_JSON(name, start)          \
    AppendLiteral(out, "\"" #name "\":"); \
    AppendInt(out, name);                    \
    out.push_back(',');
    QV_SCALAR_GLOBALS(QV_SCALAR_JSON)
#undef QV_SCALAR_JSON

#define QV_ARRAY_JSON(name, count)            \
    AppendLiteral(out, "\"" #name "\":[");  \
    for (int i = 0; i < (count); ++i) {       \
        AppendInt(out, name[i]);              \
        out.push_back(',');                   \
    }                                         \
    Close(out, '[', ']');                     \
    out.push_back(',');
    QV_ARRAY_GLOBALS(QV_ARRAY_JSON)
#undef QV_ARRAY_JSON

#define QV_TABLE_JSON(type, name, count)     \
    AppendLiteral(out, "\"" #name "\":["); \
    for (int i = 0; i < (count); ++i) {      \
        AppendSlot(out, name[i]);            \
        out.push_back(',');                  \
    }                                        \
    Close(out, '[', ']');                    \
    out.push_back(',');
    QV_SLOT_TABLES(QV_TABLE_JSON)
#undef QV_TABLE_JSON
}

// The order is frame, ms, calls, then the globals, all in one object.
void AppendFrameRecord(std::string& out, int frame, std::uint64_t ms,
                       const std::vector<headless::Call>& calls) {
    AppendLiteral(out, "{\"frame\":");
    AppendInt(out, frame);
    AppendLiteral(out, ",\"ms\":");
    AppendInt(out, static_cast<long long>(ms));
    out.push_back(',');
    AppendCalls(out, calls);
    out.push_back(',');
    AppendGlobals(out);
    // Replaces the comma left behind by AppendGlobals.
    Close(out, '{', '}');
    out.push_back('\n');
}

// The "end" member tells this record from a frame record. Its members are fixed, so the commas are
// written by hand and a plain brace closes it.
void AppendEndRecord(std::string& out, int frames, std::uint64_t ms, int exitStatus,
                     const std::vector<headless::Call>& calls) {
    AppendLiteral(out, "{\"end\":true,\"frames\":");
    AppendInt(out, frames);
    AppendLiteral(out, ",\"ms\":");
    AppendInt(out, static_cast<long long>(ms));
    AppendLiteral(out, ",\"exit\":");
    AppendInt(out, exitStatus);
    out.push_back(',');
    AppendCalls(out, calls);
    out.push_back('}');
    out.push_back('\n');
}

}  // namespace replay
