#pragma once

#include "platform/core/Types.h"
#include "source/data/Ratings.h"

namespace game {

// The figures a play's score line and save are made from.
struct ScoreTotals {
    platform::Int songScore = 0;
    // The points the default window would give (shown beside the score when the window differs).
    platform::Int songScoreDef = 0;
    // -1 until the first judged note.
    platform::Float accuracy = -1;
    platform::Float accuracyDefault = 0;
    platform::Float totalNotesHit = 0;
    platform::Float totalNotesHitDefault = 0;
    platform::Int totalPlayed = 0;
    platform::Bool ss = false;
};

// The score rules of one play: what a rated note head, a held piece, a harmful hit and a miss
// do to the points, the accuracy and the counters. It sees only ratings and times, so it is
// used (and tested) without a screen.
class ScoreProcessor {
public:
    // The counters by rating and the combo are the play's record (the hand-over's, which the
    // menus and the members by name read); the processor writes them and nothing else of it.
    explicit ScoreProcessor(RatingCounts& counters) : counters_(counters) {}

    const ScoreTotals& totals() const { return totals_; }
    // The figures as a whole (the members by name write them one by one through this).
    void setTotals(const ScoreTotals& totals) { totals_ = totals; }
    const RatingCounts& counts() const { return counters_; }

    // A note head rated `rating`, `diff` ms off (absolute). accuracyMod 1 weighs the accuracy
    // by the Wife3 curve at the time scale; 0 by the rating. A harmful note rated above
    // "shit" earns 350 and counts nothing (its effect is the health's).
    void applyHead(Rating rating, platform::Float diff, platform::Bool harmful, platform::Int accuracyMod,
                   platform::Float timeScale);
    // A held piece: one more note hit, no points.
    void applySustain() { totals_.totalNotesHit += 1; }
    // A harmful note hit: the combo ends and a miss is counted.
    void applyHarmful();
    void addCombo() { ++counters_.combo; }
    // One more judged note: the accuracy figures again.
    void updateAccuracy();
    // A miss while damage is off: counted, 10 points, and the accuracy at once.
    void countMiss(platform::Int accuracyMod);
    // A miss with damage: counted and 10 points; the accuracy follows with updateAccuracy.
    void applyMiss(platform::Int accuracyMod);

private:
    RatingCounts& counters_;
    ScoreTotals totals_;
};

}  // namespace game
