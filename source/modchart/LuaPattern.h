#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace game {

// The matcher behind the script's string.find, match, gmatch and gsub, our own so that
// every step it takes counts against the script's budget: a pattern that backtracks without
// end runs out of steps instead of holding the frame. Items, sets, quantifiers, captures,
// back references, %b and %f behave as the standard string library's, and like it the
// pattern ends at its first zero byte. Allocates nothing; trivially destructible, so a Lua
// error may pass over it.
class LuaPattern {
public:
    static constexpr int MAX_CAPTURES = 32;
    // Nested matching calls one attempt may make; past it "pattern too complex".
    static constexpr int MAX_NESTING = 200;
    // Steps taken between two reports to the budget.
    static constexpr int64_t REPORT_EVERY = 1000;
    // A capture's length: still open, or a position capture "()".
    static constexpr ptrdiff_t UNFINISHED = -1;
    static constexpr ptrdiff_t POSITION = -2;

    // Told the steps spent since its last report; false stops the match. No function: no limit.
    struct Budget {
        bool (*spend)(void* context, int64_t steps) = nullptr;
        void* context = nullptr;
    };

    enum class Result { FOUND, NOT_FOUND, MALFORMED, OUT_OF_STEPS };

    struct Capture {
        size_t start = 0;
        ptrdiff_t length = UNFINISHED;
    };

    LuaPattern(std::string_view subject, std::string_view pattern, Budget budget);

    // One attempt with the pattern's start at the subject position.
    Result matchAt(size_t start);
    // Attempts from `from` up to the subject's end (one only when anchored).
    Result search(size_t from, bool anchored);
    // The needle as plain bytes (all of it, zero bytes too) from `from` on; FOUND sets start and end.
    Result searchPlain(std::string_view needle, size_t from);
    // Reports the steps not yet reported.
    void settle();

    // After FOUND: where the match starts and ends, and its captures.
    size_t start() const { return start_; }
    size_t end() const { return end_; }
    int captures() const { return level_; }
    Capture capture(int i) const { return captures_[i]; }
    // After MALFORMED: the message, as the standard library words it.
    const char* error() const { return error_; }

    // Whether the pattern has a character that makes it more than plain text (zero bytes do not
    // end this look, as they do not in the standard library).
    static bool special(std::string_view pattern);

private:
    static constexpr size_t NONE = SIZE_MAX;

    const unsigned char* s_;
    size_t length_;
    const unsigned char* p_;
    size_t patternLength_;
    Budget budget_;
    Capture captures_[MAX_CAPTURES];
    int level_ = 0;
    int nesting_ = 0;
    int64_t steps_ = 0;
    size_t start_ = 0;
    size_t end_ = 0;
    const char* error_ = nullptr;
    Result stopped_ = Result::NOT_FOUND;

    // The pattern byte at p, zero at its end.
    int at(size_t p) const { return p < patternLength_ ? p_[p] : 0; }
    void step(int64_t n = 1) {
        steps_ += n;
        if (steps_ >= REPORT_EVERY) report();
    }
    void report();
    [[noreturn]] void malformed(const char* message);
    Result attempt(size_t start);

    size_t match(size_t s, size_t p);
    size_t itemEnd(size_t p);
    bool single(int c, size_t p, size_t itemEnd) const;
    bool inSet(int c, size_t p, size_t close) const;
    size_t greedy(size_t s, size_t p, size_t itemEnd);
    size_t lazy(size_t s, size_t p, size_t itemEnd);
    size_t open(size_t s, size_t p, ptrdiff_t what);
    size_t close(size_t s, size_t p);
    size_t balanced(size_t s, size_t p);
    size_t sameAs(size_t s, int digit);
};

}  // namespace game
