/*
 * Turns a Dynamic value into indented JSON-like text and reads such text back. Writing is one
 * recursive walk that appends to a single string, with the depth passed along only to set the
 * indentation. Reading is recursive descent over one cursor: each step starts on the first
 * character of its piece and, on success, leaves the cursor just past the last. A failed step
 * returns false up through every caller, so the first fault ends the whole read and its message
 * reaches the caller of decode.
 */
#include "platform/storage/SaveEncoding.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/core/Dynamic.h"
#include "platform/core/Num.h"
#include "platform/text/Utf8.h"

namespace platform {

// [SECTION] Writing

namespace {

// The loop variable is unsigned so that bytes from 0x80 up fall through to the plain copy. With a
// signed char they would be negative, pass the c < 0x20 test and be escaped.
void writeText(String& out, std::string_view s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

// NaN and the infinities are handled before to_chars, which would spell them nan and inf, words
// that readValue does not know.
void writeFloat(String& out, double v) {
    if (std::isnan(v)) {
        out += "NaN";
        return;
    }
    if (std::isinf(v)) {
        out += v < 0 ? "-Infinity" : "Infinity";
        return;
    }
    // Shortest text that reads back to the same double.
    char buf[64];
    // The shortest form of a double is at most 24 characters, so buf cannot run out and res.ec
    // needs no check.
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
    out += text;
    // For 1.0 to_chars gives "1", which readNumber would take for an integer; the suffix makes it
    // "1.0". Likewise -0.0 becomes "-0.0" and keeps its sign, which an integer zero would lose.
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void indent(String& out, int depth) {
    out += '\n';
    out.append(static_cast<size_t>(depth) * 2, ' ');
}

void writeValue(String& out, const Dynamic& v, int depth) {
    switch (v.type()) {
        case Dynamic::value_t::null:
        case Dynamic::value_t::discarded: out += "null"; break;
        case Dynamic::value_t::boolean: out += v.get<bool>() ? "true" : "false"; break;
        case Dynamic::value_t::number_integer: out += std::to_string(v.get<int64_t>()); break;
        case Dynamic::value_t::number_unsigned: out += std::to_string(v.get<uint64_t>()); break;
        case Dynamic::value_t::number_float: writeFloat(out, v.get<double>()); break;
        case Dynamic::value_t::string: writeText(out, v.get_ref<const std::string&>()); break;
        case Dynamic::value_t::binary: {
            // Raw bytes have no JSON form; they are kept as a list of byte values.
            out += '[';
            // The list stays on one line, unlike an ordinary array, and it reads back as an array
            // of integers, not as binary.
            bool first = true;
            for (uint8_t b : v.get_binary()) {
                if (!first) out += ", ";
                first = false;
                out += std::to_string(b);
            }
            out += ']';
            break;
        }
        case Dynamic::value_t::array: {
            // Leaving early keeps an empty array as "[]"; the general path would put a line break
            // between the brackets.
            if (v.empty()) {
                out += "[]";
                break;
            }
            out += '[';
            bool first = true;
            for (const Dynamic& e : v) {
                if (!first) out += ',';
                first = false;
                indent(out, depth + 1);
                writeValue(out, e, depth + 1);
            }
            indent(out, depth);
            out += ']';
            break;
        }
        case Dynamic::value_t::object: {
            if (v.empty()) {
                out += "{}";
                break;
            }
            out += '{';
            bool first = true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (!first) out += ',';
                first = false;
                indent(out, depth + 1);
                writeText(out, it.key());
                out += ": ";
                writeValue(out, it.value(), depth + 1);
            }
            indent(out, depth);
            out += '}';
            break;
        }
    }
}

}  // namespace

// The final newline lies outside the value; readDocument accepts it because it skips space once
// more before checking for leftover text.
String SaveEncoding::encode(const Dynamic& value) {
    String out;
    writeValue(out, value, 0);
    out += '\n';
    return out;
}

// [SECTION] Reading

namespace {

// Holds only a view, so the text must outlive the reader. One instance reads one document: neither
// the cursor nor the error is ever reset.
class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    bool readDocument(Dynamic& out) {
        skipSpace();
        if (!readValue(out, 0)) return false;
        skipSpace();
        if (pos_ != s_.size()) return fail("unexpected text after the record");
        return true;
    }

    String error;

private:
    std::string_view s_;
    size_t pos_ = 0;

    // Returns false so that callers can write "return fail(...)". The offset is where the cursor
    // stands at that moment: "[1 2]" gives "expected ',' or ']' at byte 3". A message already set
    // is kept.
    bool fail(const String& what) {
        if (error.empty()) error = what + " at byte " + std::to_string(pos_);
        return false;
    }
    bool atEnd() const { return pos_ >= s_.size(); }
    // The '\0' given at the end matches no character the grammar looks for, so callers can compare
    // the result without a bounds check of their own.
    char peek() const { return atEnd() ? '\0' : s_[pos_]; }
    void skipSpace() {
        while (!atEnd() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }
    // Moves the cursor only on a full match. What follows the word is not looked at: in "truex"
    // the word is taken, and the x then fails as unexpected text in the caller.
    bool word(std::string_view w) {
        if (s_.substr(pos_, w.size()) != w) return false;
        pos_ += w.size();
        return true;
    }

    bool readValue(Dynamic& out, int depth) {
        // The outermost value has depth 0 and each container adds one, so depth 512 is still read
        // and 513 is refused. This bounds the recursion, and with it the stack that a deeply
        // nested text can use.
        if (depth > SaveEncoding::MAX_DEPTH) return fail("nesting too deep");
        if (atEnd()) return fail("unexpected end");
        char c = peek();
        switch (c) {
            case '{': return readObject(out, depth);
            case '[': return readArray(out, depth);
            case '"': {
                String text;
                if (!readText(text)) return false;
                out = std::move(text);
                return true;
            }
            case 't':
                if (!word("true")) return fail("unknown word");
                out = true;
                return true;
            case 'f':
                if (!word("false")) return fail("unknown word");
                out = false;
                return true;
            case 'n':
                if (!word("null")) return fail("unknown word");
                out = nullptr;
                return true;
            case 'N':
                if (!word("NaN")) return fail("unknown word");
                out = std::numeric_limits<double>::quiet_NaN();
                return true;
            case 'I':
                if (!word("Infinity")) return fail("unknown word");
                out = std::numeric_limits<double>::infinity();
                return true;
            default:
                if (c == '-' || (c >= '0' && c <= '9')) return readNumber(out);
                return fail("unexpected character");
        }
    }

    // Entered with the cursor on the opening brace. The fields gather in a local object that
    // reaches out only at the closing brace. After a comma the loop demands another field name, so
    // a trailing comma is an error.
    bool readObject(Dynamic& out, int depth) {
        ++pos_;
        Dynamic obj = Dynamic::object();
        skipSpace();
        if (peek() == '}') {
            ++pos_;
            out = std::move(obj);
            return true;
        }
        for (;;) {
            skipSpace();
            if (peek() != '"') return fail("expected a field name");
            String key;
            if (!readText(key)) return false;
            skipSpace();
            if (peek() != ':') return fail("expected ':'");
            ++pos_;
            skipSpace();
            Dynamic value;
            if (!readValue(value, depth + 1)) return false;
            // A field name that occurs twice keeps the later value: {"a":1,"a":2} gives a = 2.
            obj[key] = std::move(value);
            skipSpace();
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            if (peek() == '}') {
                ++pos_;
                out = std::move(obj);
                return true;
            }
            return fail("expected ',' or '}'");
        }
    }

    // Follows the same pattern as readObject. In "[1,]" the comma leads back to readValue, which
    // refuses the bracket as an unexpected character.
    bool readArray(Dynamic& out, int depth) {
        ++pos_;
        Dynamic arr = Dynamic::array();
        skipSpace();
        if (peek() == ']') {
            ++pos_;
            out = std::move(arr);
            return true;
        }
        for (;;) {
            skipSpace();
            Dynamic value;
            if (!readValue(value, depth + 1)) return false;
            arr.push_back(std::move(value));
            skipSpace();
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            if (peek() == ']') {
                ++pos_;
                out = std::move(arr);
                return true;
            }
            return fail("expected ',' or ']'");
        }
    }

    bool readHex4(uint32_t& v) {
        // Checking all four characters up front lets the loop index without further tests.
        if (pos_ + 4 > s_.size()) return fail("cut-off escape");
        v = 0;
        for (int i = 0; i < 4; ++i) {
            char c = s_[pos_++];
            // Each digit shifts the earlier ones up by four bits, so "00e9" builds 0xE9.
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= static_cast<uint32_t>(c - 'A' + 10);
            else
                return fail("bad escape");
        }
        return true;
    }

    // Appends to out without clearing it, so callers pass an empty string. Bytes from 0x80 up are
    // copied without a UTF-8 check, which matches what writeText produces.
    bool readText(String& out) {
        ++pos_;  // opening quote
        for (;;) {
            if (atEnd()) return fail("unterminated text");
            char c = s_[pos_++];
            if (c == '"') return true;
            // The cast keeps bytes from 0x80 up from counting as negative and being refused as
            // control characters.
            if (static_cast<unsigned char>(c) < 0x20) return fail("control character in text");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (atEnd()) return fail("unterminated text");
            char e = s_[pos_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    uint32_t cp = 0;
                    if (!readHex4(cp)) return false;
                    if (cp >= 0xD800 && cp < 0xDC00 && s_.substr(pos_, 2) == "\\u") {
                        size_t save = pos_;
                        pos_ += 2;
                        uint32_t lo = 0;
                        if (!readHex4(lo)) return false;
                        if (lo >= 0xDC00 && lo < 0xE000) {
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                        } else {
                            pos_ = save;
                            cp = 0xFFFD;
                        }
                    } else if (cp >= 0xD800 && cp < 0xE000) {
                        cp = 0xFFFD;  // a lone surrogate has no UTF-8 form
                    }
                    utf8::append(out, cp);
                    break;
                }
                default: return fail("bad escape");
            }
        }
    }

    // Checks the syntax by hand while moving the cursor, then converts the whole span from start,
    // sign included.
    bool readNumber(Dynamic& out) {
        size_t start = pos_;
        if (peek() == '-') {
            ++pos_;
            // readValue sends everything that begins with a minus here, so the negative infinity
            // has to be recognised before digits are demanded.
            if (word("Infinity")) {
                out = -std::numeric_limits<double>::infinity();
                return true;
            }
        }
        auto digits = [&] {
            size_t n = 0;
            while (!atEnd() && s_[pos_] >= '0' && s_[pos_] <= '9') {
                ++pos_;
                ++n;
            }
            return n;
        };
        size_t intStart = pos_;
        size_t intDigits = digits();
        if (intDigits == 0) return fail("bad number");
        // Refuses leading zeros such as 007, while a single 0, as in 0 or 0.5, passes.
        if (intDigits > 1 && s_[intStart] == '0') return fail("bad number");
        bool isFloat = false;
        if (peek() == '.') {
            ++pos_;
            isFloat = true;
            if (digits() == 0) return fail("bad number");
        }
        if (peek() == 'e' || peek() == 'E') {
            ++pos_;
            isFloat = true;
            if (peek() == '+' || peek() == '-') ++pos_;
            if (digits() == 0) return fail("bad number");
        }
        const char* first = s_.data() + start;
        const char* last = s_.data() + pos_;
        // Signed is tried first, so an unsigned value that fits int64_t comes back as a signed
        // integer. 9223372036854775808 overflows that and becomes unsigned; 18446744073709551616
        // fits neither and goes on to the float conversion. So does a negative number below the
        // int64_t range, since the unsigned from_chars takes no minus sign.
        if (!isFloat) {
            int64_t i;
            auto r = std::from_chars(first, last, i);
            if (r.ec == std::errc() && r.ptr == last) {
                out = i;
                return true;
            }
            uint64_t u;
            r = std::from_chars(first, last, u);
            if (r.ec == std::errc() && r.ptr == last) {
                out = u;
                return true;
            }
            // Beyond 64 bits: kept as the nearest float.
        }
        // The syntax is checked above; too large gives an infinity, too small a zero.
        out = num::parseFloat(std::string_view(first, static_cast<size_t>(last - first)));
        return true;
    }
};

}  // namespace

// The reader fills a local value, and out is assigned only after the whole text has been accepted.
// On success error is left as the caller passed it.
bool SaveEncoding::decode(std::string_view text, Dynamic& out, String& error) {
    Reader reader(text);
    Dynamic value;
    if (!reader.readDocument(value)) {
        error = reader.error;
        return false;
    }
    out = std::move(value);
    return true;
}

}  // namespace platform
