#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Types.h"

namespace platform {

class Regex;

// The groups of one successful match, as byte offsets into the subject it was found in.
class RegexMatch {
public:
    // Whether group n took part in the match (group 0 is the whole match).
    bool has(size_t n) const { return n < spans_.size() && spans_[n].first != npos; }
    // The text of group n, or the empty text when it did not take part. The view points
    // into the subject given to the search.
    std::string_view group(size_t n) const;
    String str(size_t n) const { return String(group(n)); }
    size_t start(size_t n = 0) const { return has(n) ? spans_[n].first : npos; }
    size_t end(size_t n = 0) const { return has(n) ? spans_[n].second : npos; }
    size_t groupCount() const { return spans_.size(); }

    static constexpr size_t npos = static_cast<size_t>(-1);

private:
    friend class Regex;
    std::string_view subject_;
    std::vector<std::pair<size_t, size_t>> spans_;
};

// A PCRE2 pattern over UTF-8 text, compiled once when constructed. Invalid UTF-8 in a
// subject is matched byte by byte instead of failing. Every search runs under a match
// limit, so a pathological subject costs bounded time: hitting the limit counts as no
// match and writes a trace line.
class Regex {
public:
    enum Flags : uint32_t {
        NONE = 0,
        IGNORE_CASE = 1,  // "i"
        MULTILINE = 2,    // "m": ^ and $ at line breaks
        DOT_ALL = 4,      // "s"
    };

    static constexpr uint32_t MATCH_LIMIT = 200000;
    static constexpr uint32_t DEPTH_LIMIT = 10000;

    // Throws Error when the pattern does not compile.
    explicit Regex(std::string_view pattern, uint32_t flags = NONE);
    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    // The first match at or after byte offset `from`.
    std::optional<RegexMatch> match(std::string_view subject, size_t from = 0) const;
    bool test(std::string_view subject) const { return match(subject).has_value(); }
    // The parts between successive matches (all of them), like a global split; an empty
    // match advances by one character.
    std::vector<String> split(std::string_view subject) const;

    const String& pattern() const { return pattern_; }

private:
    // Returns the number of captured pairs, 0 for no match.
    int run(std::string_view subject, size_t from, void* matchData) const;

    String pattern_;
    void* code_ = nullptr;     // pcre2_code_8
    void* context_ = nullptr;  // pcre2_match_context_8
};

}  // namespace platform
