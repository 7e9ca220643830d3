/*
 * Replays small charts against the scoring and health rules without opening a play screen.
 * `section` builds the chart text, and `play` parses it into a flat list of notes, walks the
 * presses in order, and sends each result through the judge, the score and the health rules in
 * turn. Notes that fall due between presses are settled first, so a miss lands before the hit that
 * follows it. The table tests compare the returned ratings, totals, counts and health with values
 * worked out by hand; the last test calls the opponent's drain rule directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "source/data/EtternaFunctions.h"
#include "source/data/Ratings.h"
#include "source/data/Section.h"
#include "source/data/Song.h"
#include "source/notes/NoteKind.h"
#include "source/play/HealthRules.h"
#include "source/play/HitJudge.h"
#include "source/play/ScoreProcessor.h"

using namespace game;
using platform::Float;
using platform::Int;

namespace {

// The rules of play on their own: a chart, a song clock that stands at each press, and the
// presses. The notes of the player's side are judged by the judge's window and rating; the
// score and the classic health take each result; a head nobody hit passes as a miss.
struct Press {
    // Song time in milliseconds. Presses must be listed in rising time, because `play` settles
    // overdue notes as it goes and cannot go back.
    Float at;
    Int lane;
};

// `ratings` gets one entry for each press that hit a note, in press order; presses that hit
// nothing and missed notes leave no entry. Health starts at 1, the base from which the expected
// values are counted.
struct Played {
    std::vector<Rating> ratings;
    ScoreTotals totals;
    RatingCounts counts;
    Float health = 1;
};

// Each call builds its own song, score and health, so one table row cannot affect the next.
// `accuracyMod` 0 gives the plain rating weights and 1 the wife3 weights.
Played play(const std::string& sections, const std::vector<Press>& presses, Int accuracyMod = 0,
            const char* opponent = "dad", Int difficulty = 1) {
    struct ChartNote {
        Float time;
        Int lane, type;
        bool player, hit;
    };
    const Ref<Song> song =
        Song::fromText("{\"song\": {\"song\": \"rules\", \"bpm\": 120, \"notes\": [" + sections + "]}}");
    std::vector<ChartNote> chart;
    for (const Ref<Section>& s : song->get_notes())
        for (const Ref<NoteEntry>& e : s->get_sectionNotes()) {
            // Lanes 0 to 3 belong to the side the section is for, lanes above 3 to the other side.
            // In a must-hit section lane 2 is the player's and lane 6 the opponent's; both become
            // lane 2 through the remainder by 4.
            const bool player = e->get_lane() > 3 ? !s->get_mustHitSection() : s->get_mustHitSection();
            chart.push_back({e->get_time(), e->get_lane() % 4, e->get_noteType(), player, false});
        }

    Played out;
    RatingCounts counts;
    ScoreProcessor score(counts);
    // Up to the song time t: the opponent sings its notes, and the player's heads more than
    // 350 ms behind the clock pass unhit.
    std::vector<bool> done(chart.size(), false);
    auto passUntil = [&](Float t) {
        for (size_t i = 0; i < chart.size(); ++i) {
            const ChartNote& n = chart[i];
            if (done[i] || n.hit) continue;
            // The opponent sings a note at its exact time, while a player's head must be strictly
            // more than 350 ms old: one at 1000 ms is still open at 1350 and missed after that.
            if (!n.player && n.time <= t) {
                out.health = HealthRules::afterOpponentNote(out.health, difficulty, opponent);
                done[i] = true;
            } else if (n.player && n.time + 350 < t) {
                score.applyMiss(accuracyMod);
                out.health -= 0.03;
                score.updateAccuracy();
                done[i] = true;
            }
        }
    };
    for (const Press& p : presses) {
        // Settling comes before the search for a target. In the "too early" case the note at 1000
        // is missed when the press at 1500 arrives, so the two later hits still end as a combo of
        // 2.
        passUntil(p.at);
        // With ghost tapping, a press in reach of no note of its lane hits nothing.
        ChartNote* target = nullptr;
        for (size_t i = 0; i < chart.size(); ++i) {
            ChartNote& n = chart[i];
            // The strict comparison keeps the first listed note when two share a time. The window
            // reaches 166 ms late and half of that early, so the offsets -80 and 165.9 in the
            // table below still hit.
            if (!done[i] && n.player && !n.hit && n.lane == p.lane &&
                HitJudge::hittable(n.time, p.at, 0.5, 166) && (!target || n.time < target->time))
                target = &n;
        }
        if (!target) continue;
        // Marking the note as hit keeps a second press from taking it again and keeps the final
        // pass from counting it as missed.
        target->hit = true;
        const JudgeResult r = HitJudge::judge(nullptr, target->time, p.at);
        out.ratings.push_back(r.rating);
        const bool harmful = NoteKind::isHarmful(target->type);
        // The note type's gain goes in first, because the rating's change is then computed from
        // the health that already includes it. A harmful note gets no rating change.
        out.health += HealthRules::typeGain(target->type);
        if (harmful) score.applyHarmful();
        score.applyHead(r.rating, std::abs(r.offset), harmful, accuracyMod, 1);
        if (!harmful) out.health += HealthRules::ratingChange(r.rating, out.health, false, true);
        score.addCombo();
        score.updateAccuracy();
    }
    // An infinite clock settles whatever is left, so notes after the last press are still sung or
    // missed before the totals are read.
    passUntil(INFINITY);
    out.totals = score.totals();
    out.counts = score.counts();
    return out;
}

// `notes` is a comma-separated list of arrays that start with time and lane. An empty list would
// also give valid text.
std::string section(bool mustHit, const std::string& notes) {
    return std::string("{\"mustHitSection\": ") + (mustHit ? "true" : "false") + ", \"sectionNotes\": [" +
           notes + "]}";
}

}  // namespace

// Pins the edges of the ratings: 45, 90 and 135 ms still belong to the better rating, and a
// thousandth more drops to the next. Early and late presses are rated alike, as -45 and -80 show.
TEST(PlayRules, PressesAreRatedScoredAndHealedByTheirOffset) {
    struct Case {
        Float offset;  // press time - note time
        Rating rating;
        Int score;
        // Written as start, plus the plain note's gain of 0.0175, plus the rating's own change:
        // 0.04 for a sick, 0.02 for a good, nothing for a bad and -0.01 for the lowest.
        Float health;
    };
    // Each case: one note at 1000 ms in lane 0, one press.
    const std::vector<Case> cases = {
        {0, Rating::SICK, 350, 1 + 0.0175 + 0.04},
        {-45, Rating::SICK, 350, 1 + 0.0175 + 0.04},
        {45.001, Rating::GOOD, 200, 1 + 0.0175 + 0.02},
        {-80, Rating::GOOD, 200, 1 + 0.0175 + 0.02},
        {90, Rating::GOOD, 200, 1 + 0.0175 + 0.02},
        {90.001, Rating::BAD, 0, 1 + 0.0175},
        {135, Rating::BAD, 0, 1 + 0.0175},
        {135.001, Rating::SHIT, -300, 1 + 0.0175 - 0.01},
        {165.9, Rating::SHIT, -300, 1 + 0.0175 - 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        const Played p = play(section(true, "[1000, 0, 0]"), {{1000 + c.offset, 0}});
        // Stops here when nothing was hit, since the next line reads the first rating.
        ASSERT_EQ(p.ratings.size(), 1u);
        EXPECT_EQ(p.ratings[0], c.rating) << Ratings::name(p.ratings[0]);
        EXPECT_EQ(p.totals.songScore, c.score);
        EXPECT_NEAR(p.health, c.health, 1e-12);
        EXPECT_EQ(p.counts.combo, 1);
        EXPECT_EQ(p.counts.misses, 0);
        EXPECT_EQ(p.totals.totalPlayed, 1);
    }
}

// Each row is a whole play, so combinations are covered that a single press cannot show: misses
// between hits, two notes in one lane, harmful notes and the second accuracy mode.
TEST(PlayRules, ATableOfPlaysGivesItsRatingsScoreAccuracyAndHealth) {
    struct Case {
        const char* what;
        std::string sections;
        std::vector<Press> presses;
        Int accuracyMod;
        std::vector<Rating> ratings;
        Int score;
        // A percentage over played notes. One sick, one good and one miss give (1 + 0.75 + 0) / 3,
        // about 58.3. The -1 in the opponent row is the starting value, since no player note ever
        // updates it.
        Float accuracy;
        RatingCounts counts;  // combo, misses, sicks, goods, bads, shits
        // 0.0575 is a sick's 0.0175 + 0.04, and 0.0375 a good's 0.0175 + 0.02; a miss takes 0.03.
        Float health;
    };
    const std::string threeNotes = section(true, "[1000, 0, 0], [1500, 1, 0], [2000, 2, 0]");
    const std::vector<Case> cases = {
        {"three on time",
         threeNotes,
         {{1000, 0}, {1500, 1}, {2000, 2}},
         0,
         {Rating::SICK, Rating::SICK, Rating::SICK},
         1050,
         100,
         {3, 0, 3, 0, 0, 0},
         1 + 3 * 0.0575},
        {"one late good, one missed",
         threeNotes,
         {{1000, 0}, {1560, 1}},
         0,
         {Rating::SICK, Rating::GOOD},
         350 + 200 - 10,
         (1 + 0.75) / 3 * 100,
         {0, 1, 1, 1, 0, 0},
         1 + 0.0575 + 0.0375 - 0.03},
        // The early window is half the late one: 100 ms early hits nothing.
        {"too early",
         threeNotes,
         {{900, 0}, {1500, 1}, {2000, 2}},
         0,
         {Rating::SICK, Rating::SICK},
         350 + 350 - 10,
         2.0 / 3 * 100,
         {2, 1, 2, 0, 0, 0},
         1 + 2 * 0.0575 - 0.03},
        {"a press in the wrong lane",
         threeNotes,
         {{1000, 3}, {1500, 1}, {2000, 2}},
         0,
         {Rating::SICK, Rating::SICK},
         700 - 10,
         2.0 / 3 * 100,
         {2, 1, 2, 0, 0, 0},
         1 + 2 * 0.0575 - 0.03},
        // Two notes in reach of one press: the earlier is hit.
        {"the earliest in reach",
         section(true, "[1000, 0, 0], [1060, 0, 0]"),
         {{1100, 0}, {1100, 0}},
         0,
         {Rating::BAD, Rating::SICK},
         350,
         (0.5 + 1) / 2 * 100,
         {2, 0, 1, 0, 1, 0},
         1 + 2 * 0.0175 + 0.04},
        // A poison note hit on time: a miss, no rating counted, its 350 points.
        {"poison",
         section(true, "[1000, 0, 0, 2]"),
         {{1000, 0}},
         0,
         {Rating::SICK},
         350,
         0,
         {1, 1, 0, 0, 0, 0},
         1},
        // Wife3 weights: on time 1, 100 ms late below 0.
        {"wife3",
         section(true, "[1000, 0, 0], [2000, 1, 0]"),
         {{1000, 0}, {2100, 1}},
         1,
         {Rating::SICK, Rating::BAD},
         350,
         std::max<Float>(0, (EtternaFunctions::wife3(0, 1) + EtternaFunctions::wife3(100, 1)) / 2 * 100),
         {2, 0, 1, 0, 1, 0},
         1 + 2 * 0.0175 + 0.04},
        // The opponent's notes drain the health by difficulty and singer.
        {"opponent drain",
         section(false, "[1000, 0, 0], [1200, 1, 0]"),
         {},
         0,
         {},
         0,
         -1,
         {0, 0, 0, 0, 0, 0},
         1 - 2 * (0.001 + 0.025)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Played p = play(c.sections, c.presses, c.accuracyMod);
        EXPECT_EQ(p.ratings, c.ratings);
        EXPECT_EQ(p.totals.songScore, c.score);
        EXPECT_NEAR(p.totals.accuracy, c.accuracy, 1e-9);
        EXPECT_EQ(p.counts.combo, c.counts.combo);
        EXPECT_EQ(p.counts.misses, c.counts.misses);
        EXPECT_EQ(p.counts.sicks, c.counts.sicks);
        EXPECT_EQ(p.counts.goods, c.counts.goods);
        EXPECT_EQ(p.counts.bads, c.counts.bads);
        EXPECT_EQ(p.counts.shits, c.counts.shits);
        EXPECT_NEAR(p.health, c.health, 1e-12);
    }
}

// The drain is a part for the difficulty plus a part for the singer, and the result is held at
// 0.001 or more. For the warden on 3, 1 becomes 0.9325, while 0.05 would fall to -0.0175 and is
// held at 0.001.
TEST(PlayRules, TheOpponentNeverTakesTheLastOfTheHealth) {
    struct Case {
        const char* singer;
        Int difficulty;
        // `from` may already lie under the floor: 0.0005 is raised to 0.001. Difficulties 0 and 7
        // add no part of their own, so just the singer's share is taken.
        Float from, to;
    };
    const std::vector<Case> cases = {
        {"warden", 3, 1, 1 - 0.01 - 0.0575},
        {"piglin", 0, 1, 1 - 0.0375},
        {"skelly", 4, 1, 1 - 0.015 - 0.03},
        {"zombolio", 2, 1, 1 - 0.005 - 0.03},
        {"warden", 3, 0.05, 0.001},
        {"dad", 1, 0.0005, 0.001},
        {"dad", 7, 1, 1 - 0.025},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(HealthRules::afterOpponentNote(c.from, c.difficulty, c.singer), c.to, 1e-12)
            << c.singer << " " << c.difficulty;
}
