/*
 * Compiles a pattern with PCRE2 once and searches byte ranges with it. match() and split() each
 * create their own match data and pass it to run(), which turns every failure, including a reached
 * limit, into "no match". They then read the offsets PCRE2 left in that match data, which the next
 * run() on it overwrites.
 */
#include "platform/core/Regex.h"

// Must come before pcre2.h, where it makes the unsuffixed names mean the 8-bit library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "platform/core/Error.h"
#include "platform/core/Trace.h"

namespace platform {

namespace {

pcre2_code* code(void* p) { return static_cast<pcre2_code*>(p); }

// Sized from the pattern, so it has room for the whole match and every group. Not copyable, since
// two copies would free the same block.
struct MatchData {
    pcre2_match_data* data;
    explicit MatchData(void* c) : data(pcre2_match_data_create_from_pattern(code(c), nullptr)) {}
    ~MatchData() { pcre2_match_data_free(data); }
    MatchData(const MatchData&) = delete;
    MatchData& operator=(const MatchData&) = delete;
};

String errorText(int errorCode) {
    PCRE2_UCHAR buf[256];
    int n = pcre2_get_error_message(errorCode, buf, sizeof buf);
    return n < 0 ? String("unknown error")
                 : String(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}

// Offset of the character after the one at `at` (a lone or broken byte counts as one).
size_t nextChar(std::string_view s, size_t at) {
    // Bytes of the form 10xxxxxx continue a character: from the start of a two-byte character at 0
    // this returns 2.
    ++at;
    while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) ++at;
    return at;
}

}  // namespace

std::string_view RegexMatch::group(size_t n) const {
    if (!has(n)) return {};
    return subject_.substr(spans_[n].first, spans_[n].second - spans_[n].first);
}

Regex::Regex(std::string_view pattern, uint32_t flags) : pattern_(pattern) {
    uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    if (flags & IGNORE_CASE) options |= PCRE2_CASELESS;
    if (flags & MULTILINE) options |= PCRE2_MULTILINE;
    if (flags & DOT_ALL) options |= PCRE2_DOTALL;
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* c = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options,
                                  &errorCode, &errorOffset, nullptr);
    // The destructor does not run when a constructor throws; at this point PCRE2 has returned
    // nothing that needs freeing.
    if (!c)
        throw Error("Regex: " + errorText(errorCode) + " at offset " + std::to_string(errorOffset) +
                    " in pattern " + pattern_);
    code_ = c;
    pcre2_match_context* ctx = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(ctx, MATCH_LIMIT);
    pcre2_set_depth_limit(ctx, DEPTH_LIMIT);
    context_ = ctx;
}

Regex::~Regex() {
    pcre2_match_context_free(static_cast<pcre2_match_context*>(context_));
    pcre2_code_free(code(code_));
}

int Regex::run(std::string_view subject, size_t from, void* matchData) const {
    // An offset equal to the size is allowed, since an empty match can occur at the very end.
    if (from > subject.size()) return 0;
    auto* md = static_cast<pcre2_match_data*>(matchData);
    // The whole subject is passed with an offset, not cut at it, so ^, \b and lookbehind still see
    // the text before from.
    int rc = pcre2_match(code(code_), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), from, 0,
                         md, static_cast<pcre2_match_context*>(context_));
    if (rc >= 0) return rc == 0 ? static_cast<int>(pcre2_get_ovector_count(md)) : rc;
    if (rc != PCRE2_ERROR_NOMATCH)
        VX_TRACE("Regex", "match",
                 "gave up on a subject of " + std::to_string(subject.size()) + " bytes for pattern " +
                     pattern_ + ": " + errorText(rc));
    return 0;
}

std::optional<RegexMatch> Regex::match(std::string_view subject, size_t from) const {
    MatchData md(code_);
    int pairs = run(subject, from, md.data);
    if (pairs == 0) return std::nullopt;
    RegexMatch m;
    m.subject_ = subject;
    uint32_t groups = 0;
    pcre2_pattern_info(code(code_), PCRE2_INFO_CAPTURECOUNT, &groups);
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.data);
    // The returned count stops at the highest group that took part, so later groups keep npos. For
    // (a)|(b) on "a" it is 2 while spans_ has 3 entries; on "b" it is 3 and group 1 is unset.
    m.spans_.resize(groups + 1, {RegexMatch::npos, RegexMatch::npos});
    for (size_t i = 0; i < m.spans_.size() && i < static_cast<size_t>(pairs); ++i)
        if (ov[2 * i] != PCRE2_UNSET) m.spans_[i] = {ov[2 * i], ov[2 * i + 1]};
    return m;
}

// Captured groups are not added to the parts. Splitting ",a," at "," gives "", "a" and "", and an
// empty pattern splits "abc" into "a", "b" and "c". If a search gives up at a limit, the rest of
// the subject becomes the last part.
std::vector<String> Regex::split(std::string_view subject) const {
    std::vector<String> parts;
    MatchData md(code_);
    size_t partStart = 0;
    size_t from = 0;
    while (from <= subject.size() && run(subject, from, md.data) > 0) {
        const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.data);
        size_t s = ov[0], e = ov[1];
        if (e == s) {
            // An empty match splits nothing off where the last part ended; move on a character.
            if (s >= subject.size()) break;
            if (s == partStart) {
                from = nextChar(subject, s);
                continue;
            }
        }
        parts.emplace_back(subject.substr(partStart, s - partStart));
        partStart = e;
        // After an empty match the search must start further on, or it would find the same one
        // again; partStart stays at e, so the skipped character still belongs to the next part.
        from = e == s ? nextChar(subject, s) : e;
    }
    parts.emplace_back(subject.substr(partStart));
    return parts;
}

}  // namespace platform
