/*
 * Matches a pattern by walking it in match, which loops over plain items and calls itself, through
 * the helpers, wherever it may have to come back and try another way. A helper for a quantifier or
 * capture therefore answers for the whole rest of the pattern, not just its own part. The captures
 * and their level are shared by all of these calls, so each one undoes its change when the rest
 * fails. Errors and a spent budget throw Stop, which the public matching methods turn into a
 * Result. Steps add up across attempts until they are reported, and settle hands over the
 * remainder.
 */
#include "source/modchart/LuaPattern.h"

#include <cstring>

namespace game {

namespace {

// Unwinds a match from any depth to its attempt; never leaves this file.
struct Stop {};

// The character classes, by the C locale (bytes past 127 are in none of them).
bool inClass(int c, int cl) {
    // An uppercase class letter is the complement of the lowercase one: %D takes everything but
    // digits, bytes past 127 included.
    const bool upper = cl >= 'A' && cl <= 'Z';
    const bool lower = c >= 'a' && c <= 'z', capital = c >= 'A' && c <= 'Z', digit = c >= '0' && c <= '9';
    const bool graph = c > 32 && c < 127;
    bool in = false;
    switch (upper ? cl - 'A' + 'a' : cl) {
        case 'a': in = lower || capital; break;
        case 'c': in = c < 32 || c == 127; break;
        case 'd': in = digit; break;
        case 'g': in = graph; break;
        case 'l': in = lower; break;
        case 'p': in = graph && !lower && !capital && !digit; break;
        case 's': in = c == ' ' || (c >= '\t' && c <= '\r'); break;
        case 'u': in = capital; break;
        case 'w': in = lower || capital || digit; break;
        case 'x': in = digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); break;
        case 'z': in = c == 0; break;
        // Returns at once so that the inversion below is skipped: %Q matches a 'Q', not everything
        // else.
        default: return cl == c;  // an escaped character stands for itself
    }
    return upper ? !in : in;
}

// An empty view may have no data at all (memchr is not to be given none).
size_t patternEnd(std::string_view pattern) {
    const size_t zero = pattern.find('\0');
    return zero == std::string_view::npos ? pattern.size() : zero;
}

}  // namespace

// Keeps pointers into both texts, so subject and pattern must outlive the matcher.
LuaPattern::LuaPattern(std::string_view subject, std::string_view pattern, Budget budget)
    : s_(reinterpret_cast<const unsigned char*>(subject.data())),
      length_(subject.size()),
      p_(reinterpret_cast<const unsigned char*>(pattern.data())),
      patternLength_(patternEnd(pattern)),
      budget_(budget) {}

bool LuaPattern::special(std::string_view pattern) {
    return pattern.find_first_of("^$*+?.([%-") != std::string_view::npos;
}

// [SECTION] Budget and errors

void LuaPattern::report() {
    // Cleared before the budget is told, so that a settle after a stop does not report the same
    // steps twice.
    const int64_t spent = steps_;
    steps_ = 0;
    if (budget_.spend && !budget_.spend(budget_.context, spent)) {
        stopped_ = Result::OUT_OF_STEPS;
        throw Stop{};
    }
}

void LuaPattern::settle() {
    // The answer is ignored because there is no match left to stop.
    if (budget_.spend && steps_ > 0) budget_.spend(budget_.context, steps_);
    steps_ = 0;
}

// Only the pointer is kept, so the message has to outlive the matcher; the callers here pass
// literals.
void LuaPattern::malformed(const char* message) {
    error_ = message;
    stopped_ = Result::MALFORMED;
    throw Stop{};
}

// [SECTION] Attempts

LuaPattern::Result LuaPattern::attempt(size_t start) {
    // A found match leaves its captures in place for the caller, and a thrown Stop can leave
    // either counter raised, so each attempt starts from zero.
    level_ = 0;
    nesting_ = 0;
    step();
    const size_t e = match(start, 0);
    if (e == NONE) return Result::NOT_FOUND;
    start_ = start;
    end_ = e;
    return Result::FOUND;
}

LuaPattern::Result LuaPattern::matchAt(size_t start) {
    try {
        return attempt(start);
    } catch (const Stop&) {
        return stopped_;
    }
}

LuaPattern::Result LuaPattern::search(size_t from, bool anchored) {
    try {
        // The subject's end is a valid start too: "x*" matches the empty text at position 3 of
        // "abc". A start beyond the end finds nothing.
        for (size_t s = from; s <= length_; ++s) {
            if (attempt(s) == Result::FOUND) return Result::FOUND;
            if (anchored) break;
        }
        return Result::NOT_FOUND;
    } catch (const Stop&) {
        return stopped_;
    }
}

LuaPattern::Result LuaPattern::searchPlain(std::string_view needle, size_t from) {
    // Bytes are compared in bulk, so a step stands for a run of them.
    constexpr size_t BYTES_PER_STEP = 64;
    try {
        // Has to come first, as the search below reads the needle's first byte.
        if (needle.empty()) {
            start_ = end_ = from;
            return Result::FOUND;
        }
        const auto* n = reinterpret_cast<const unsigned char*>(needle.data());
        size_t s = from;
        // The first test keeps the unsigned subtraction from wrapping around.
        while (s < length_ && length_ - s >= needle.size()) {
            // Looks only at starts where the whole needle still fits, which also keeps the
            // comparison below inside the subject: 10 bytes and a needle of 3 leave the 8 starts 0
            // to 7.
            const void* first = std::memchr(s_ + s, n[0], length_ - s - needle.size() + 1);
            const size_t at =
                first ? static_cast<size_t>(static_cast<const unsigned char*>(first) - s_) : length_;
            // Charges for the bytes skipped plus the needle: a first byte found 100 on with a
            // needle of 28 costs 128 / 64 + 1 = 3 steps. The 1 makes even the shortest round cost
            // something.
            step(static_cast<int64_t>((at - s + needle.size()) / BYTES_PER_STEP + 1));
            if (!first) break;
            if (std::memcmp(s_ + at, n, needle.size()) == 0) {
                start_ = at;
                end_ = at + needle.size();
                return Result::FOUND;
            }
            s = at + 1;
        }
        return Result::NOT_FOUND;
    } catch (const Stop&) {
        return stopped_;
    }
}

// [SECTION] Matching
// Each function answers the subject position past what it matched, or NONE.

size_t LuaPattern::match(size_t s, size_t p) {
    // This raise comes before the guard exists, so the throw here leaves it in place; attempt
    // clears it. From then on Leave lowers the count on each return and each throw.
    if (++nesting_ > MAX_NESTING) malformed("pattern too complex");
    struct Leave {
        int& nesting;
        ~Leave() { --nesting; }
    } leave{nesting_};
    // Items without a choice advance s and p in this loop instead of nesting, so a long plain
    // pattern uses a single level.
    while (true) {
        step();
        switch (at(p)) {
            // Zero is the pattern's end: everything before it has matched, and s is the end of the
            // match.
            case 0: return s;
            case '(': return at(p + 1) == ')' ? open(s, p + 2, POSITION) : open(s, p + 1, UNFINISHED);
            case ')': return close(s, p + 1);
            case '$':
                if (p + 1 == patternLength_) return s == length_ ? s : NONE;
                break;  // elsewhere a plain '$'
            case '%':
                if (at(p + 1) == 'b') {
                    s = balanced(s, p + 2);
                    if (s == NONE) return NONE;
                    p += 4;
                    continue;
                }
                if (at(p + 1) == 'f') {
                    p += 2;
                    if (at(p) != '[') malformed("missing '[' after '%f' in pattern");
                    const size_t next = itemEnd(p);
                    // Outside the subject a zero byte stands in on either side, so a frontier can
                    // lie at its start or end. With %f[%a] on "  the", position 2 matches: a space
                    // before it, a letter on it.
                    const int before = s == 0 ? 0 : s_[s - 1];
                    const int here = s < length_ ? s_[s] : 0;
                    if (inSet(before, p, next - 1) || !inSet(here, p, next - 1)) return NONE;
                    p = next;
                    continue;
                }
                // %0 comes here as well and is rejected in sameAs as an invalid index.
                if (at(p + 1) >= '0' && at(p + 1) <= '9') {
                    s = sameAs(s, at(p + 1));
                    if (s == NONE) return NONE;
                    p += 2;
                    continue;
                }
                break;
            default: break;
        }
        // One item, perhaps with a quantifier after it.
        const size_t next = itemEnd(p);
        // The bound is tested before the byte is read; single does not check it.
        const bool matches = s < length_ && single(s_[s], p, next);
        switch (at(next)) {
            // Tries with the item first and goes on without it if the rest fails. "a?ab" on "ab"
            // takes the 'a', fails on the second 'a', then matches from position 0 again.
            case '?':
                if (matches) {
                    const size_t e = match(s + 1, next + 1);
                    if (e != NONE) return e;
                }
                p = next + 1;
                continue;
            case '*': return greedy(s, p, next);
            // One item is required, and the rest is handled as '*' from the next byte.
            case '+': return matches ? greedy(s + 1, p, next) : NONE;
            case '-': return lazy(s, p, next);
            default:
                if (!matches) return NONE;
                ++s;
                p = next;
                continue;
        }
    }
}

// Answers the position past one item, where a quantifier may stand. This is also where a broken
// '%' or '[' is caught, so single and inSet can rely on a complete item.
size_t LuaPattern::itemEnd(size_t p) {
    const int c = at(p++);
    if (c == '%') {
        if (p >= patternLength_) malformed("malformed pattern (ends with '%')");
        return p + 1;
    }
    if (c == '[') {
        if (at(p) == '^') ++p;
        // The first byte belongs to the set even when it is ']'.
        do {
            // Past the end at() gives zero, never ']', so an unclosed set comes back to this test
            // and throws. An escaped byte is skipped whole: in "[%]]" the second ']' closes the
            // set.
            if (p >= patternLength_) malformed("malformed pattern (missing ']')");
            if (at(p++) == '%' && p < patternLength_) ++p;
        } while (at(p) != ']');
        return p + 1;
    }
    return p;
}

bool LuaPattern::single(int c, size_t p, size_t itemEnd) const {
    switch (at(p)) {
        case '.': return true;
        case '%': return inClass(c, at(p + 1));
        case '[': return inSet(c, p, itemEnd - 1);
        default: return at(p) == c;
    }
}

// The set from its '[' at p to its ']' at `close`.
bool LuaPattern::inSet(int c, size_t p, size_t close) const {
    // The answer for a byte that is listed; '^' turns it round, and a byte found nowhere gets the
    // opposite.
    bool in = true;
    if (at(p + 1) == '^') {
        in = false;
        ++p;
    }
    while (++p < close) {
        if (at(p) == '%') {
            ++p;
            if (inClass(c, at(p))) return in;
        } else if (at(p + 1) == '-' && p + 2 < close) {
            // Now p is on the upper bound and p - 2 on the lower. A '-' right before the closing
            // bracket never gets here, so "[a-]" lists 'a' and '-'.
            p += 2;
            if (at(p - 2) <= c && c <= at(p)) return in;
        } else if (at(p) == c) {
            return in;
        }
    }
    return !in;
}

// Takes as many bytes as fit, then gives them back one at a time until the rest matches. "a*ab" on
// "aaab" takes three, fails at 3, and succeeds at 2 with the match ending at 4.
size_t LuaPattern::greedy(size_t s, size_t p, size_t itemEnd) {
    size_t count = 0;
    while (s + count < length_ && single(s_[s + count], p, itemEnd)) {
        ++count;
        // This loop makes no match calls, so it has to count its own steps.
        step();
    }
    while (true) {
        const size_t e = match(s + count, itemEnd + 1);
        if (e != NONE) return e;
        if (count == 0) return NONE;
        --count;
    }
}

// The reverse of greedy: the rest is tried first, and one more byte is taken only when it fails.
// The match call in each round counts the steps.
size_t LuaPattern::lazy(size_t s, size_t p, size_t itemEnd) {
    while (true) {
        const size_t e = match(s, itemEnd + 1);
        if (e != NONE) return e;
        if (s >= length_ || !single(s_[s], p, itemEnd)) return NONE;
        ++s;
    }
}

size_t LuaPattern::open(size_t s, size_t p, ptrdiff_t what) {
    if (level_ >= MAX_CAPTURES) malformed("too many captures");
    captures_[level_] = {s, what};
    ++level_;
    const size_t e = match(s, p);
    // Frees the slot for another way through the pattern; on success it stays for the caller.
    if (e == NONE) --level_;
    return e;
}

// Closes the innermost capture still open: in "(a(b)c)" the first ')' ends capture 1 and the
// second capture 0. Position captures are passed over, as they are never open.
size_t LuaPattern::close(size_t s, size_t p) {
    int open = level_ - 1;
    while (open >= 0 && captures_[open].length != UNFINISHED) --open;
    if (open < 0) malformed("invalid pattern capture");
    Capture& c = captures_[open];
    c.length = static_cast<ptrdiff_t>(s - c.start);
    const size_t e = match(s, p);
    // Opened again so that an earlier quantifier can retry and close it elsewhere. "(a*)ab" on
    // "aab" first sets length 2, fails, and then succeeds with length 1.
    if (e == NONE) c.length = UNFINISHED;
    return e;
}

// %bxy at p: x, then everything up to the y that balances it.
size_t LuaPattern::balanced(size_t s, size_t p) {
    // Checked before the subject, so a bad pattern is an error even where nothing could match.
    if (at(p) == 0 || at(p + 1) == 0) malformed("unbalanced pattern");
    const int opening = at(p), closing = at(p + 1);
    if (s >= length_ || s_[s] != opening) return NONE;
    int depth = 1;
    while (++s < length_) {
        step();
        // The closing byte is tested first, so that with two equal delimiters the next one ends
        // the match. For "%b()" on "(a(b))c" the depth goes 1, 2, 1, 0 and the answer is 6.
        if (s_[s] == closing) {
            if (--depth == 0) return s + 1;
        } else if (s_[s] == opening) {
            ++depth;
        }
    }
    return NONE;
}

// %1 to %9: the same bytes as that finished capture (a position capture matches nothing).
size_t LuaPattern::sameAs(size_t s, int digit) {
    const int i = digit - '1';
    if (i < 0 || i >= level_ || captures_[i].length == UNFINISHED) malformed("invalid capture index");
    const Capture& c = captures_[i];
    if (c.length == POSITION) return NONE;
    const auto n = static_cast<size_t>(c.length);
    // The comparison is done in bulk, so it costs one step per full 64 bytes; shorter captures add
    // nothing to the step match has already counted.
    step(static_cast<int64_t>(n / 64));
    if (length_ - s < n || (n > 0 && std::memcmp(s_ + c.start, s_ + s, n) != 0)) return NONE;
    return s + n;
}

}  // namespace game
