// A minimal JSON reader for checking traces in tests: objects, arrays,
// strings, integers, true, false and null. Not used by the harness itself.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace replay::json {

// Builds a tree of Values from JSON text by recursive descent and lets callers walk it by name or
// index. The free Parse wraps the text in a Reader, whose one cursor, i_, moves only forward while
// ParseValue calls itself for elements and members. Lookups through operator[] do not fail: a
// missing name or index yields a shared Null Value, so a chain such as v["a"]["b"][0] needs no
// checks between its steps. The Reader only views the text, which must outlive it, while the
// finished tree owns its strings.
struct Member;

// kind tells which of the other fields counts; the rest keep their defaults. Test kind where a
// missing value must differ from 0, false or empty text.
struct Value {
    enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
    bool boolean = false;
    long long number = 0;
    std::string text;
    std::vector<Value> items;     // Array
    std::vector<Member> members;  // Object, in order

    const Value* Find(std::string_view name) const;
    const Value& operator[](std::string_view name) const;
    const Value& operator[](size_t i) const;
};

// A named member. Not std::pair: a pair may not hold the still incomplete
// Value inside Value's own vector.
struct Member {
    std::string first;
    Value second;
};

// Searches in document order, so with duplicate names the first one wins. A Value that is not an
// object has no members and gives nullptr.
inline const Value* Value::Find(std::string_view name) const {
    for (const auto& [key, value] : members)
        if (key == name) return &value;
    return nullptr;
}
inline const Value& Value::operator[](std::string_view name) const {
    // Static because the reference handed out must stay valid after the call.
    static const Value none;
    const Value* v = Find(name);
    return v ? *v : none;
}
inline const Value& Value::operator[](size_t i) const {
    static const Value none;
    return i < items.size() ? items[i] : none;
}

class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    // Parses one value that fills the whole text; false on any fault.
    bool Parse(Value* out) {
        // Anything but white space after the value makes the parse fail, as in "{} x". On failure
        // *out may already be partly filled.
        if (!ParseValue(out)) return false;
        SkipSpace();
        return i_ == s_.size();
    }

private:
    void SkipSpace() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
    }
    // Skips white space, then consumes c if it comes next. On a mismatch only the white space is
    // gone, so the caller can try another character.
    bool Eat(char c) {
        SkipSpace();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    bool Word(std::string_view w) {
        // substr stops at the end of the text, so a cut-off word such as "tru" compares unequal
        // instead of reading too far.
        if (s_.substr(i_, w.size()) != w) return false;
        i_ += w.size();
        return true;
    }
    static int Hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    // Appends the decoded text to *out without clearing it, so callers pass an empty string.
    bool ParseString(std::string* out) {
        if (!Eat('"')) return false;
        while (i_ < s_.size()) {
            char c = s_[i_++];
            if (c == '"') return true;
            // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative
            // and be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out->push_back(c);
                continue;
            }
            if (i_ >= s_.size()) return false;
            char e = s_[i_++];
            switch (e) {
                case '"': case '\\': case '/': out->push_back(e); break;
                case 'n': out->push_back('\n'); break;
                case 'r': out->push_back('\r'); break;
                case 't': out->push_back('\t'); break;
                case 'b': out->push_back('\b'); break;
                case 'f': out->push_back('\f'); break;
                case 'u': {
                    // One length check covers the four digit reads below.
                    if (i_ + 4 > s_.size()) return false;
                    int cp = 0;
                    for (int k = 0; k < 4; ++k) {
                        int h = Hex(s_[i_++]);
                        if (h < 0) return false;
                        cp = cp * 16 + h;
                    }
                    // Enough for the harness's \u00XX escapes and the BMP.
                    if (cp < 0x80) {
                        out->push_back(static_cast<char>(cp));
                    } else if (cp < 0x800) {
                        out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
                        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
                    } else {
                        out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
                        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
                        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
                    }
                    break;
                }
                default: return false;
            }
        }
        // The text ended before the closing quote.
        return false;
    }
    // Expects a freshly made Value: null and false store nothing beyond what the defaults already
    // say.
    bool ParseValue(Value* out) {
        SkipSpace();
        if (i_ >= s_.size()) return false;
        char c = s_[i_];
        if (c == '{') {
            ++i_;
            out->kind = Value::Object;
            // The empty object is taken here because the loop below demands a member after the
            // brace and after each comma, which also refuses a trailing comma.
            if (Eat('}')) return true;
            do {
                std::string key;
                SkipSpace();
                if (!ParseString(&key) || !Eat(':')) return false;
                Value v;
                if (!ParseValue(&v)) return false;
                out->members.push_back({std::move(key), std::move(v)});
            } while (Eat(','));
            return Eat('}');
        }
        if (c == '[') {
            ++i_;
            out->kind = Value::Array;
            if (Eat(']')) return true;
            do {
                Value v;
                if (!ParseValue(&v)) return false;
                out->items.push_back(std::move(v));
            } while (Eat(','));
            return Eat(']');
        }
        if (c == '"') {
            out->kind = Value::String;
            return ParseString(&out->text);
        }
        if (Word("true")) {
            out->kind = Value::Bool;
            out->boolean = true;
            return true;
        }
        if (Word("false")) {
            out->kind = Value::Bool;
            return true;
        }
        if (Word("null")) return true;
        // Integers only: the trace has no other numbers.
        size_t start = i_;
        if (s_[i_] == '-') ++i_;
        size_t digits = i_;
        while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
        // No digit was consumed: this refuses a lone '-' and any character that starts no known
        // value.
        if (i_ == digits) return false;
        out->kind = Value::Number;
        out->number = std::stoll(std::string(s_.substr(start, i_ - start)));
        return true;
    }

    std::string_view s_;
    size_t i_ = 0;
};

inline bool Parse(std::string_view text, Value* out) { return Reader(text).Parse(out); }

}  // namespace replay::json
