/*
 * Turns each judged note into points, combo and accuracy, kept in totals_ and the counters_ it was
 * given. applyHead adds to totalNotesHit but leaves totalPlayed alone, so updateAccuracy must
 * follow to count the note and work out the percentages again. applyMiss needs the same follow-up.
 * countMiss does that work itself, so calling updateAccuracy after it would count the note twice.
 */
#include "source/play/ScoreProcessor.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Num.h"
#include "source/data/ConvertScore.h"
#include "source/data/EtternaFunctions.h"

namespace game {

using platform::Float;
using platform::Int;
namespace num = platform::num;

void ScoreProcessor::applyHead(Rating rating, Float diff, platform::Bool harmful, Int accuracyMod,
                               Float timeScale) {
    Float score = 350;
    // Added before the rating is looked at. weighByRating is false for mod 1, so a note is never
    // weighed twice.
    if (accuracyMod == 1) totals_.totalNotesHit += EtternaFunctions::wife3(diff, timeScale);
    const bool weighByRating = accuracyMod == 0;
    switch (rating) {
        case Rating::SICK:
            if (harmful) break;
            ++counters_.sicks;
            if (weighByRating) totals_.totalNotesHit += 1;
            break;
        case Rating::GOOD:
            if (harmful) break;
            ++counters_.goods;
            totals_.ss = false;
            score = 200;
            if (weighByRating) totals_.totalNotesHit += 0.75;
            break;
        case Rating::BAD:
            if (harmful) break;
            ++counters_.bads;
            totals_.ss = false;
            score = 0;
            if (weighByRating) totals_.totalNotesHit += 0.5;
            break;
        case Rating::SHIT:
            ++counters_.shits;
            totals_.ss = false;
            score = -300;
            if (weighByRating) totals_.totalNotesHit += 0.25;
            break;
        case Rating::MISS: break;
    }
    // Rounds halves up, also below zero: -300 gives floor(-299.5) = -300.
    totals_.songScore = num::add(totals_.songScore, num::toInt(std::floor(score + 0.5)));
    totals_.songScoreDef = num::add(totals_.songScoreDef, ConvertScore::convertScore(diff));
}

void ScoreProcessor::applyHarmful() {
    ++counters_.misses;
    counters_.combo = 0;
}

void ScoreProcessor::updateAccuracy() {
    ++totals_.totalPlayed;
    // One sick and one good under mod 0 give 1.75 / 2 * 100 = 87.5. Mod 1 misses can push the sum
    // below zero; only the percentage is held at 0, the sum keeps its debt.
    totals_.accuracy = std::max<Float>(0, totals_.totalNotesHit / totals_.totalPlayed * 100);
    totals_.accuracyDefault = std::max<Float>(0, totals_.totalNotesHitDefault / totals_.totalPlayed * 100);
}

void ScoreProcessor::countMiss(Int accuracyMod) {
    ++counters_.misses;
    counters_.combo = 0;
    if (accuracyMod == 1) totals_.totalNotesHit -= 1;
    ++totals_.totalPlayed;
    totals_.songScore = num::add(totals_.songScore, -10);
    totals_.accuracy = std::max<Float>(0, totals_.totalNotesHit / totals_.totalPlayed * 100);
    totals_.accuracyDefault = std::max<Float>(0, totals_.totalNotesHitDefault / totals_.totalPlayed * 100);
}

void ScoreProcessor::applyMiss(Int accuracyMod) {
    ++counters_.misses;
    counters_.combo = 0;
    if (accuracyMod == 1) totals_.totalNotesHit -= 1;
    totals_.songScore = num::add(totals_.songScore, -10);
}

}  // namespace game
