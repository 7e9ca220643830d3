/*
 * Turns one easing step into a line of script text and back into numbers. A caller appends the
 * statement with write, passes the text to parse, then gives the Parsed result and the property's
 * current value to evaluate, which returns the new value. Reader is the left-to-right tokenizer
 * behind parse and holds only the text and a position. No state is kept between calls.
 */
#include "source/characters/IconLerpStatement.h"

#include <cctype>
#include <cmath>

#include "platform/core/Num.h"
#include "source/shell/CoolUtil.h"
#include "vexel/math/VxMath.h"

namespace game {

namespace {

// A cursor over the statement that skips white space between tokens.
struct Reader {
    std::string_view s;
    size_t at = 0;
    void space() {
        while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at]))) ++at;
    }
    // Moves past the word only when it matches; on failure just the white space before it has been
    // skipped.
    bool literal(std::string_view word) {
        space();
        if (s.substr(at, word.size()) != word) return false;
        at += word.size();
        return true;
    }
    // A property path made of letters, dots and letters.
    std::string_view path() {
        space();
        const size_t start = at;
        while (at < s.size() && (std::isalpha(static_cast<unsigned char>(s[at])) || s[at] == '.')) ++at;
        return s.substr(start, at - start);
    }
    // A decimal number with optional sign, fraction and exponent.
    bool number(platform::Float& out) {
        space();
        const size_t start = at;
        if (at < s.size() && (s[at] == '-' || s[at] == '+')) ++at;
        size_t digits = 0;
        while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at]))) ++at, ++digits;
        if (at < s.size() && s[at] == '.') {
            ++at;
            while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at]))) ++at, ++digits;
        }
        // Digits on both sides of the point count together, so "5." and ".5" pass, while a lone
        // sign, a lone point or "NaN" is refused.
        if (digits == 0) return false;
        if (at < s.size() && (s[at] == 'e' || s[at] == 'E')) {
            size_t e = at + 1;
            if (e < s.size() && (s[e] == '-' || s[e] == '+')) ++e;
            size_t expDigits = 0;
            while (e < s.size() && std::isdigit(static_cast<unsigned char>(s[e]))) ++e, ++expDigits;
            // An exponent mark needs digits after it: "1e-7" is read whole, "1e-" is refused.
            if (expDigits == 0) return false;
            at = e;
        }
        out = platform::num::parseFloat(s.substr(start, at - start));
        return std::isfinite(out);
    }
    bool end() {
        space();
        return at == s.size();
    }
};

}  // namespace

IconLerpStatement::Property IconLerpStatement::propertyOf(std::string_view path) {
    if (path == "angle") return Property::ANGLE;
    if (path == "scale.x") return Property::SCALE_X;
    if (path == "scale.y") return Property::SCALE_Y;
    if (path == "toAdd.x") return Property::TO_ADD_X;
    if (path == "toAdd.y") return Property::TO_ADD_Y;
    return Property::NONE;
}

void IconLerpStatement::write(platform::String& out, std::string_view path, platform::Float target,
                              platform::Float factor) {
    out += "\r\n\t\t\t\tdaIcon.";
    out += path;
    out += " = VxMath.lerp(";
    platform::num::appendFloat(out, target);
    out += ", daIcon.";
    out += path;
    out += ", CoolUtil.boundTo(1 - (";
    platform::num::appendFloat(out, factor);
    out += "), 0, 1));\r\n\t\t\t";
}

bool IconLerpStatement::parse(std::string_view text, Parsed& out) {
    // The result is reset first and filled only at the end, so a refused text leaves NONE and
    // zeros even when its target had already been read.
    out = Parsed{};
    Reader r{text};
    if (!r.literal("daIcon.")) return false;
    const std::string_view left = r.path();
    const Property p = propertyOf(left);
    if (p == Property::NONE) return false;
    Parsed parsed;
    parsed.property = p;
    // Short-circuiting makes each check start where the last one stopped, so the order of the
    // calls is the grammar. Comparing the second path with the first refuses a statement that
    // reads one property and writes another.
    if (!r.literal("=") || !r.literal("VxMath.lerp(") || !r.number(parsed.target) || !r.literal(",") ||
        !r.literal("daIcon.") || r.path() != left || !r.literal(",") || !r.literal("CoolUtil.boundTo(") ||
        !r.literal("1") || !r.literal("-") || !r.literal("(") || !r.number(parsed.factor) ||
        !r.literal(")") || !r.literal(",") || !r.literal("0") || !r.literal(",") || !r.literal("1") ||
        !r.literal(")") || !r.literal(")") || !r.literal(";") || !r.end())
        return false;
    out = parsed;
    return true;
}

platform::Float IconLerpStatement::evaluate(const Parsed& p, platform::Float current) {
    // A factor of 0.25 gives a weight of 0.75; a factor of 1.5 would give -0.5, which the bound
    // raises to 0.
    return vexel::VxMath::lerp(p.target, current, CoolUtil::boundTo(1 - p.factor, 0, 1));
}

}  // namespace game
