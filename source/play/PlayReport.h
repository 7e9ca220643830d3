#pragma once

#include <string_view>

namespace game {

// What a song run reports beyond the play screen's members: the judgement of every note and
// the reason of a death. The play loop calls the installed recorder; without one (the
// windowed game) nothing is recorded and the calls cost a null test.
class PlayReport {
public:
    virtual ~PlayReport() = default;

    static PlayReport* active() { return current_; }
    // The recorder stays the caller's; install(nullptr) before it goes.
    static void install(PlayReport* recorder) { current_ = recorder; }

    // A player's note judged: the note's time and lane, the rating name ("sick", "good",
    // "bad", "shit", "miss") and the signed difference note time - press time in ms.
    virtual void noteJudged(double noteTimeMs, int lane, std::string_view rating, double diffMs) = 0;
    // A player's key press on a lane reached the judge: the time its event carries (platform
    // clock, ms) and the song time it is rated at.
    virtual void pressRated(int /*lane*/, double /*eventClockMs*/, double /*songMs*/) {}
    // The player died or was kicked; the reason is a short fixed word ("health", "kick", ...).
    virtual void death(std::string_view reason) = 0;

private:
    static inline PlayReport* current_ = nullptr;
};

}  // namespace game
