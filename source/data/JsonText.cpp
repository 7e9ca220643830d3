#include "source/data/JsonText.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/core/Dynamic.h"
#include "source/data/SectionNoteLists.h"

namespace game {

using platform::Dynamic;
using platform::String;

namespace {

// [SECTION] Fast reader
// Builds the same value nlohmann's parser builds for text it accepts, at several times its
// speed on large charts (exact-size arrays, plain decimals read without strtod). It gives up
// on anything it does not read exactly as nlohmann does (bad text, overflowing numbers,
// lone surrogates, too deep); the caller then runs nlohmann's parser, whose result and
// message stand.
//
// Given note lists, it reads a chart: the lists at "song" / "notes" / [i] / "sectionNotes" go
// there, each entry of up to four numbers as plain values, and the record keeps null.
class FastReader {
public:
    FastReader(std::string_view text, int maxDepth, SectionNoteLists* notes = nullptr)
        : _p(text.data()),
          _end(text.data() + text.size()),
          _maxDepth(maxDepth),
          _notes(notes),
          _items(size_t(std::max(maxDepth, 0))),
          _fields(size_t(std::max(maxDepth, 0))) {}

    bool read(Dynamic& out) {
        skipSpace();
        if (!value(out, 0, _notes ? Role::DOCUMENT : Role::NONE)) return false;
        skipSpace();
        return _p == _end;
    }

private:
    // Where a value stands on the path to the note lists.
    enum class Role : uint8_t { NONE, DOCUMENT, SONG, SECTIONS, SECTION, NOTES };

    const char* _p;
    const char* _end;
    int _maxDepth;
    SectionNoteLists* _notes;
    // The index of the section being read in "notes".
    size_t _section = 0;
    // Elements of the arrays and records being read, one list per depth (sized once, so a
    // deeper list never moves a shallower one's), reused.
    std::vector<std::vector<Dynamic>> _items;
    std::vector<std::vector<std::pair<String, Dynamic>>> _fields;

    void skipSpace() {
        while (_p != _end && (*_p == ' ' || *_p == '\n' || *_p == '\r' || *_p == '\t')) ++_p;
    }

    bool literal(const char* word, size_t n) {
        if (size_t(_end - _p) < n || std::memcmp(_p, word, n) != 0) return false;
        _p += n;
        return true;
    }

    bool value(Dynamic& out, int depth, Role role = Role::NONE) {
        if (_p == _end) return false;
        switch (*_p) {
            case '{':
                return record(out, depth + 1,
                              role == Role::DOCUMENT || role == Role::SONG || role == Role::SECTION
                                  ? role
                                  : Role::NONE);
            case '[':
                if (role == Role::NOTES) return noteList(out, depth + 1);
                return list(out, depth + 1, role == Role::SECTIONS);
            case '"': {
                String s;
                if (!string(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't':
                if (!literal("true", 4)) return false;
                out = true;
                return true;
            case 'f':
                if (!literal("false", 5)) return false;
                out = false;
                return true;
            case 'n':
                if (!literal("null", 4)) return false;
                out = nullptr;
                return true;
            default: return number(out);
        }
    }

    bool list(Dynamic& out, int depth, bool sections = false) {
        if (depth > _maxDepth) return false;
        ++_p;
        std::vector<Dynamic>& items = _items[size_t(depth - 1)];
        items.clear();
        skipSpace();
        if (_p != _end && *_p == ']') {
            ++_p;
            out = Dynamic::array();
            return true;
        }
        while (true) {
            skipSpace();
            if (sections) _section = items.size();
            items.emplace_back();
            if (!value(items.back(), depth, sections ? Role::SECTION : Role::NONE)) return false;
            skipSpace();
            if (_p == _end) return false;
            if (*_p == ',') {
                ++_p;
                continue;
            }
            if (*_p != ']') return false;
            ++_p;
            break;
        }
        // Deeper lists reuse their own scratch lists, so `items` is still this list's.
        out = Dynamic::array_t(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
        items.clear();
        return true;
    }

    // The role of the value of `key` in a record of `role`; NONE when the key leads nowhere.
    static Role roleOf(Role role, const String& key) {
        switch (role) {
            case Role::DOCUMENT: return key == "song" ? Role::SONG : Role::NONE;
            case Role::SONG: return key == "notes" ? Role::SECTIONS : Role::NONE;
            case Role::SECTION: return key == "sectionNotes" ? Role::NOTES : Role::NONE;
            default: return Role::NONE;
        }
    }

    bool record(Dynamic& out, int depth, Role role = Role::NONE) {
        if (depth > _maxDepth) return false;
        ++_p;
        std::vector<std::pair<String, Dynamic>>& fields = _fields[size_t(depth - 1)];
        fields.clear();
        skipSpace();
        if (_p != _end && *_p == '}') {
            ++_p;
            out = Dynamic::object();
            return true;
        }
        while (true) {
            skipSpace();
            String key;
            if (_p == _end || *_p != '"' || !string(key)) return false;
            skipSpace();
            if (_p == _end || *_p != ':') return false;
            ++_p;
            skipSpace();
            const Role child = roleOf(role, key);
            // A repeated key keeps its first place and takes the last value, as nlohmann does.
            Dynamic* slot = nullptr;
            for (auto& f : fields)
                if (f.first == key) slot = &f.second;
            // A list already taken could not be replaced: the whole text is read again plainly.
            if (slot && child != Role::NONE) return false;
            if (!slot) slot = &fields.emplace_back(std::move(key), Dynamic()).second;
            if (!value(*slot, depth, child)) return false;
            skipSpace();
            if (_p == _end) return false;
            if (*_p == ',') {
                ++_p;
                continue;
            }
            if (*_p != '}') return false;
            ++_p;
            break;
        }
        out = Dynamic::object();
        auto& map = out.get_ref<Dynamic::object_t&>();
        map.reserve(fields.size());
        for (auto& f : fields) map.emplace_back(std::move(f.first), std::move(f.second));
        fields.clear();
        return true;
    }

    // A section's "sectionNotes": the entries go to the note lists and `out` is null.
    bool noteList(Dynamic& out, int depth) {
        if (depth > _maxDepth) return false;
        ++_p;
        _notes->beginList(_section);
        out = nullptr;
        skipSpace();
        if (_p != _end && *_p == ']') {
            ++_p;
            return true;
        }
        while (true) {
            skipSpace();
            NoteValues plain;
            const char* start = _p;
            if (!plainEntry(plain, depth + 1)) {
                _p = start;
                Dynamic entry;
                if (!value(entry, depth)) return false;
                _notes->add(std::move(entry));
            } else {
                _notes->add(plain);
            }
            skipSpace();
            if (_p == _end) return false;
            if (*_p == ',') {
                ++_p;
                continue;
            }
            if (*_p != ']') return false;
            ++_p;
            return true;
        }
    }

    // An array of at most four numbers or nulls; false (wherever it stopped) for anything else.
    bool plainEntry(NoteValues& out, int depth) {
        if (depth > _maxDepth || _p == _end || *_p != '[') return false;
        ++_p;
        skipSpace();
        if (_p != _end && *_p == ']') {
            ++_p;
            return true;
        }
        while (true) {
            if (out.count == NoteValues::POSITIONS || _p == _end) return false;
            const size_t i = out.count;
            if (*_p == 'n') {
                if (!literal("null", 4)) return false;
                out.kinds[i] = NoteValues::Kind::NONE;
            } else if (!number(out.slots[i], out.kinds[i])) {
                return false;
            }
            ++out.count;
            skipSpace();
            if (_p == _end) return false;
            if (*_p == ']') {
                ++_p;
                return true;
            }
            if (*_p != ',') return false;
            ++_p;
            skipSpace();
        }
    }

    static int hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    bool hex4(unsigned& code) {
        if (_end - _p < 4) return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hex(_p[i]);
            if (h < 0) return false;
            code = code * 16 + unsigned(h);
        }
        _p += 4;
        return true;
    }

    static void appendUtf8(String& s, unsigned code) {
        if (code < 0x80) {
            s += char(code);
        } else if (code < 0x800) {
            s += char(0xC0 | (code >> 6));
            s += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            s += char(0xE0 | (code >> 12));
            s += char(0x80 | ((code >> 6) & 0x3F));
            s += char(0x80 | (code & 0x3F));
        } else {
            s += char(0xF0 | (code >> 18));
            s += char(0x80 | ((code >> 12) & 0x3F));
            s += char(0x80 | ((code >> 6) & 0x3F));
            s += char(0x80 | (code & 0x3F));
        }
    }

    // One UTF-8 sequence of the ranges nlohmann accepts, starting at a byte >= 0x80.
    bool utf8(String& s) {
        const auto b = [&](ptrdiff_t i) { return static_cast<unsigned char>(_p[i]); };
        const unsigned char c = b(0);
        int n;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            n = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        if (_end - _p < n) return false;
        if (b(1) < lo || b(1) > hi) return false;
        for (int i = 2; i < n; ++i)
            if (b(i) < 0x80 || b(i) > 0xBF) return false;
        s.append(_p, size_t(n));
        _p += n;
        return true;
    }

    bool string(String& s) {
        ++_p;
        while (true) {
            const char* run = _p;
            while (_p != _end && *_p != '"' && *_p != '\\' && static_cast<unsigned char>(*_p) >= 0x20 &&
                   static_cast<unsigned char>(*_p) < 0x80)
                ++_p;
            s.append(run, size_t(_p - run));
            if (_p == _end) return false;
            const unsigned char c = static_cast<unsigned char>(*_p);
            if (c == '"') {
                ++_p;
                return true;
            }
            if (c < 0x20) return false;
            if (c >= 0x80) {
                if (!utf8(s)) return false;
                continue;
            }
            // A backslash.
            if (++_p == _end) return false;
            const char e = *_p++;
            switch (e) {
                case '"': s += '"'; break;
                case '\\': s += '\\'; break;
                case '/': s += '/'; break;
                case 'b': s += '\b'; break;
                case 'f': s += '\f'; break;
                case 'n': s += '\n'; break;
                case 'r': s += '\r'; break;
                case 't': s += '\t'; break;
                case 'u': {
                    unsigned code;
                    if (!hex4(code)) return false;
                    if (code >= 0xDC00 && code <= 0xDFFF) return false;
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        unsigned low;
                        if (_end - _p < 2 || _p[0] != '\\' || _p[1] != 'u') return false;
                        _p += 2;
                        if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    }
                    appendUtf8(s, code);
                    break;
                }
                default: return false;
            }
        }
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    bool number(Dynamic& out) {
        NoteValues::Slot slot;
        NoteValues::Kind kind;
        if (!number(slot, kind)) return false;
        switch (kind) {
            case NoteValues::Kind::INTEGER: out = slot.i; break;
            case NoteValues::Kind::UNSIGNED: out = slot.u; break;
            default: out = slot.f; break;
        }
        return true;
    }

    // The digits are gathered while they are scanned. An integer of at most 18 digits, and a
    // decimal without exponent of at most 15 significant digits and 22 places, are read there:
    // both the digits and the power of ten are exact doubles, so the one division rounds
    // correctly. Anything else is read by from_chars.
    bool number(NoteValues::Slot& out, NoteValues::Kind& kind) {
        static constexpr double POW10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                           1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const char* start = _p;
        const bool negative = *_p == '-';
        if (negative) ++_p;
        if (_p == _end || !digit(*_p)) return false;
        uint64_t digits = 0;
        int significant = 0, places = 0;
        if (*_p == '0') {
            ++_p;
        } else {
            for (; _p != _end && digit(*_p); ++_p, ++significant) digits = digits * 10 + uint64_t(*_p - '0');
        }
        const char* intEnd = _p;
        bool isFloat = false, exponent = false;
        if (_p != _end && *_p == '.') {
            isFloat = true;
            ++_p;
            if (_p == _end || !digit(*_p)) return false;
            for (; _p != _end && digit(*_p); ++_p, ++places) {
                if (digits != 0 || *_p != '0') ++significant;
                digits = digits * 10 + uint64_t(*_p - '0');
            }
        }
        if (_p != _end && (*_p == 'e' || *_p == 'E')) {
            isFloat = exponent = true;
            ++_p;
            if (_p != _end && (*_p == '+' || *_p == '-')) ++_p;
            if (_p == _end || !digit(*_p)) return false;
            while (_p != _end && digit(*_p)) ++_p;
        }
        if (!isFloat) {
            if (significant <= 18) {
                if (negative) {
                    out.i = -int64_t(digits);
                    kind = NoteValues::Kind::INTEGER;
                } else {
                    out.u = digits;
                    kind = NoteValues::Kind::UNSIGNED;
                }
                return true;
            }
            // Integers that do not fit fall to the float reading, as in nlohmann.
            if (negative) {
                int64_t v;
                const auto r = std::from_chars(start, intEnd, v);
                if (r.ec == std::errc() && r.ptr == intEnd) {
                    out.i = v;
                    kind = NoteValues::Kind::INTEGER;
                    return true;
                }
            } else {
                uint64_t v;
                const auto r = std::from_chars(start, intEnd, v);
                if (r.ec == std::errc() && r.ptr == intEnd) {
                    out.u = v;
                    kind = NoteValues::Kind::UNSIGNED;
                    return true;
                }
            }
        }
        double d;
        if (!exponent && significant <= 15 && places <= 22) {
            d = double(digits);
            if (places > 0) d /= POW10[places];
            if (negative) d = -d;
        } else {
            const auto r = std::from_chars(start, _p, d);
            if (r.ec != std::errc() || r.ptr != _p) return false;
        }
        out.f = d;
        kind = NoteValues::Kind::FLOAT;
        return true;
    }
};

}  // namespace

bool JsonText::parseChart(std::string_view text, size_t maxBytes, int maxDepth, Dynamic& out,
                          SectionNoteLists& notes, String& error) {
    notes.clear();
    if (text.size() <= maxBytes) {
        // An entry takes at least eight bytes of text ("[0,0,0],"); room for one per twelve
        // spares the copies of a growing list (pages never written cost nothing).
        notes.reserve(text.size() / 12);
        FastReader fast(text, maxDepth, &notes);
        Dynamic value;
        if (fast.read(value)) {
            out = std::move(value);
            return true;
        }
        notes.clear();
    }
    return parse(text, maxBytes, maxDepth, out, error);
}

int JsonText::nestingDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"': inString = true; break;
            case '{':
            case '[':
                if (++depth > deepest) {
                    deepest = depth;
                    if (deepest > limit) return deepest;
                }
                break;
            case '}':
            case ']': --depth; break;
            default: break;
        }
    }
    return deepest;
}

bool JsonText::parse(std::string_view text, size_t maxBytes, int maxDepth, Dynamic& out, String& error,
                     const Dynamic::parser_callback_t& keep) {
    if (text.size() > maxBytes) {
        error = "the text is " + std::to_string(text.size()) + " bytes, far more than expected";
        return false;
    }
    if (!keep) {
        FastReader fast(text, maxDepth);
        Dynamic value;
        if (fast.read(value)) {
            out = std::move(value);
            return true;
        }
    }
    if (nestingDepth(text, maxDepth) > maxDepth) {
        error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return false;
    }
    try {
        out = Dynamic::parse(text, keep);
    } catch (const Dynamic::exception& e) {
        // nlohmann's messages start with "[json.exception.parse_error.101] ".
        std::string_view m = e.what();
        if (!m.empty() && m.front() == '[') {
            auto close = m.find("] ");
            if (close != std::string_view::npos) m.remove_prefix(close + 2);
        }
        error = "not valid JSON (" + String(m) + ")";
        return false;
    }
    return true;
}

}  // namespace game
