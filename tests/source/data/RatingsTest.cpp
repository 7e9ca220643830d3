/*
 * Follows a hit from its timing difference to the text shown to the player: CalculateRating names
 * it, convertScore gives its points, wife3 its share of accuracy, and CalculateRanking and
 * GenerateLetterRank build the score line and rank. What these share is the timing window, which
 * comes from the "frames" setting and takes effect through Conductor, so tests change it with
 * frames(). Other settings, such as "SpectatorMode" and "accuracyMod", are written straight into
 * the save. The words in the expected lines come from the Language statics, which the fixture
 * fills. The last test counts notes in a small chart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "DataFixture.h"
#include "source/data/Conductor.h"
#include "source/data/ConvertScore.h"
#include "source/data/EtternaFunctions.h"
#include "source/data/HelperFunctions.h"
#include "source/data/Language.h"
#include "source/data/Ratings.h"
#include "source/data/Song.h"
#include "support/SaveFields.h"

using namespace game;

namespace {

class RatingsTest : public DataFixture {
protected:
    // Expected strings below are built from these words, so changing one means changing the tests.
    // Their lengths matter too: "practice" with 8 characters has to stay the longest rank word for
    // the check on longestRanking.
    void SetUp() override {
        DataFixture::SetUp();
        Language::nps = "NPS: ";
        Language::score = "Score: ";
        Language::misses = "Misses: ";
        Language::accuracy = "Accuracy: ";
        Language::combo = "Combo: ";
        Language::perfect = "PFC";
        Language::great = "GFC";
        Language::good = "FC";
        Language::alright = "SDCB";
        Language::clear = "Clear";
        Language::notPerfect = "almost";
        Language::doingGreat = "great";
        Language::doingGood = "good";
        Language::doingAlright = "alright";
        Language::keepTrying = "trying";
        Language::gotSpirit = "spirit";
        Language::meh = "meh";
        Language::practice = "practice";
    }
    // Storing the setting is not enough; the window changes when the timings are recalculated. The
    // windows used below fit frames * 1000 / 60 rounded down: 1 gives 16 ms, 10 gives 166 and 20
    // gives 333.
    void frames(Int f) {
        testing_support::save::setInt("frames", f);
        Conductor::recalculateTimings();
    }
};

}  // namespace

TEST_F(RatingsTest, BandsScaleWithTheWindow) {
    struct Case {
        Int frames;
        Float diff;
        const char* rating;
    };
    // The sign does not matter: -44 rates as 44 does. Each threshold is scaled by s = window /
    // 166, so at 1 frame "good" ends at 90 * 16 / 166 = 8.67 and 8.7 is already "bad", while 45
    // ms, still "sick" at 10 frames, is a miss.
    const Case cases[] = {
        // The default window: thresholds 45, 90, 135, 166, the better rating on each.
        {10, 0, "sick"},
        {10, 45, "sick"},
        {10, 45.001, "good"},
        {10, 90, "good"},
        {10, 90.5, "bad"},
        {10, 135, "bad"},
        {10, 135.5, "shit"},
        {10, 166, "shit"},
        {10, 166.5, "miss"},
        {10, -44, "sick"},
        {10, -170, "miss"},
        // The widest, s = 333/166: 90.27, 180.54, 270.81, 333.
        {20, 60, "sick"},
        {20, 90.2, "sick"},
        {20, 90.3, "good"},
        {20, 200, "bad"},
        {20, 270.8, "bad"},
        {20, 270.9, "shit"},
        {20, 333, "shit"},
        {20, 333.01, "miss"},
        // The narrowest, s = 16/166: 4.34, 8.67, 13.01, 16.
        {1, 4.3, "sick"},
        {1, 4.4, "good"},
        {1, 8.7, "bad"},
        {1, 13.1, "shit"},
        {1, 16, "shit"},
        {1, 16.01, "miss"},
        {1, 45, "miss"},
    };
    for (const Case& c : cases) {
        frames(c.frames);
        EXPECT_EQ(Ratings::CalculateRating(c.diff), c.rating) << c.frames << " frames, " << c.diff << " ms";
    }
    // A given window sets the scale whatever the setting.
    frames(1);
    // The second argument is a window in ms. For 166, 100 lies between 90 and 135; for 333 it is
    // below 180.54. The setting of 1 frame would have made both a miss. A NaN difference also ends
    // as a miss.
    EXPECT_EQ(Ratings::CalculateRating(100, 166), "bad");
    EXPECT_EQ(Ratings::CalculateRating(100, 333), "good");
    EXPECT_EQ(Ratings::CalculateRating(std::nan(""), 166), "miss");
}

TEST_F(RatingsTest, PointsAreThoseOfTheDefaultWindow) {
    struct Case {
        Float diff;
        Int points;
    };
    // The points step at the unscaled thresholds: 350 up to 45, 200 for 60, 0 for 100 and -300 for
    // 140 and 166. Beyond the window the result is 0, not a penalty.
    const Case cases[] = {{0, 350},    {45, 350},   {60, 200}, {100, 0},
                          {140, -300}, {166, -300}, {167, 0},  {5000, 0}};
    for (Int f : {1, 10, 20}) {
        frames(f);
        for (const Case& c : cases)
            EXPECT_EQ(ConvertScore::convertScore(c.diff), c.points) << f << ", " << c.diff;
    }
    // The player's window makes 100 ms "good" while it is worth what "bad" is.
    frames(20);
    // 100 ms is below the widened limit of 180.54 for the name, but the points still use 90 and
    // 135.
    EXPECT_EQ(Ratings::CalculateRating(100), "good");
    EXPECT_EQ(ConvertScore::convertScore(100), 0);
}

TEST_F(RatingsTest, SpectatorPlayRatesEveryHitGoodAndShowsNoScoreLine) {
    // Timing is ignored in this mode: even 1000 ms is "good" and earns the 200 points of that
    // rating, and the score line is empty.
    testing_support::save::setBool("SpectatorMode", true);
    EXPECT_EQ(Ratings::CalculateRating(0), "good");
    EXPECT_EQ(Ratings::CalculateRating(1000), "good");
    EXPECT_EQ(ConvertScore::convertScore(1000), 200);
    EXPECT_EQ(Ratings::CalculateRanking(1200, 1150, 3, 8, 97.4, RatingCounts{}), "");
    testing_support::save::setInt("SpectatorMode", 1);  // only the boolean counts
    EXPECT_EQ(Ratings::CalculateRating(1000), "miss");
}

TEST_F(RatingsTest, TheAccuracyCurveFollowsTheErrorFunction) {
    struct Case {
        Float diff, scale, expected, tolerance;
    };
    // At scale 1 the curve is 1 up to 5 ms, falls to about zero at 65, runs straight down to -5.5
    // at 180 and stays there. On the line, 100 gives -5.5 * 35 / 115 = -1.67391, and 122.5,
    // halfway, gives -2.75. A tolerance of 0 marks the flat parts, which must be exact.
    const Case cases[] = {
        {0, 1, 1, 0},
        {5, 1, 1, 0},
        {30, 1, 0.97078, 1e-5},
        {65, 1, 1e-9, 1e-10},
        {100, 1, -1.67391, 1e-5},
        {122.5, 1, -2.75, 1e-12},
        {180, 1, -5.5, 0},
        {200, 1, -5.5, 0},
        // The widest window: 5 s = 10.03, zero = 65 s^0.75 = 109.5634, 180 s = 361.0843.
        {10, 333.0 / 166, 1, 0},
        {109.5634, 333.0 / 166, 0, 1e-4},
        {361.0843, 333.0 / 166, -5.5, 1e-4},
        {400, 333.0 / 166, -5.5, 0},
        // The narrowest: zero = 65 s^0.75 = 11.2440, linear from there to 180 s = 17.3494.
        {0.48, 16.0 / 166, 1, 0},
        {14.2967, 16.0 / 166, -2.75, 1e-3},
        {17.35, 16.0 / 166, -5.5, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EtternaFunctions::wife3(c.diff, c.scale), c.expected, c.tolerance)
            << c.diff << " at " << c.scale;
    // At the zero point the argument of erf is 0, and the approximation leaves a residue of about
    // 1e-9 there. The two calls must agree exactly, residue included.
    EXPECT_EQ(EtternaFunctions::erf(0), EtternaFunctions::wife3(65, 1));
    EXPECT_NEAR(EtternaFunctions::erf(0.5), 0.5205, 1e-4);
    EXPECT_NEAR(EtternaFunctions::erf(-0.5), -0.5205, 1e-4);
    EXPECT_NEAR(EtternaFunctions::erf(3), 0.99998, 1e-5);
}

TEST_F(RatingsTest, RoundingIsHalfUpInDoubleForEveryMagnitude) {
    struct Case {
        Float number;
        Int decimals;
        Float expected;
    };
    // Half goes up, not away from zero, so -2.5 becomes -2. The result depends on the double:
    // 1.005 * 100 is just below 100.5 and gives 1, not 1.01. Negative decimals round left of the
    // point, 123.456 to 120, and 3e9 and 1e300 must pass without going through Int.
    const Case cases[] = {
        {2.5, 0, 3}, {-2.5, 0, -2}, {97.456, 2, 97.46}, {97.454, 2, 97.45}, {99.995, 2, 100},   {1.005, 2, 1},
        {0, 2, 0},   {3e9, 0, 3e9}, {-3e9, 2, -3e9},    {1e300, 2, 1e300},  {123.456, -1, 120},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(HelperFunctions::truncateFloat(c.number, c.decimals), c.expected) << c.number;
    // NaN needs its own check, because it never compares equal to itself.
    EXPECT_TRUE(std::isnan(HelperFunctions::truncateFloat(std::nan(""), 2)));
}

TEST_F(RatingsTest, TheScoreLineAtEachWindow) {
    RatingCounts counts;
    counts.misses = 3;
    counts.combo = 12;
    counts.goods = 2;
    // With accuracyMod 1 the accuracy keeps two decimals (97.456 shows as 97.46); with 0, set
    // further down, it is rounded to a whole number (97.5 shows as 98).
    testing_support::save::setInt("accuracyMod", 1);
    frames(10);
    EXPECT_EQ(Ratings::CalculateRanking(1200, 1150, 4, 9, 97.456, counts),
              "Score: 1200\nMisses: 3\nAccuracy: 97.46 %\nCombo: 12\n(SDCB) great");
    // One frame away from 10 is enough to add the second score in brackets.
    frames(11);
    EXPECT_EQ(Ratings::CalculateRanking(1200, 1150, 4, 9, 97.456, counts),
              "Score: 1200 (1150)\nMisses: 3\nAccuracy: 97.46 %\nCombo: 12\n(SDCB) great");
    frames(20);
    // Puts the NPS line in front of the others; it stays on for the rest of this test.
    testing_support::save::setBool("npsDisplay", true);
    testing_support::save::setInt("accuracyMod", 0);
    EXPECT_EQ(Ratings::CalculateRanking(-300, 0, 4, 9, 97.5, counts),
              "NPS: 4 (Max 9)\nScore: -300 (0)\nMisses: 3\nAccuracy: 98 %\nCombo: 12\n(SDCB) great");
    frames(1);
    testing_support::save::remove("accuracyMod");
    // A negative accuracy shows as N/A and replaces the whole rank, the combo label included.
    EXPECT_EQ(Ratings::CalculateRanking(0, 0, 0, 0, -1, counts),
              "NPS: 0 (Max 0)\nScore: 0 (0)\nMisses: 3\nAccuracy: N/A\nCombo: 12\nN/A");
    testing_support::save::setString("accuracyMod", "0");
    EXPECT_EQ(Ratings::CalculateRanking(0, 0, 0, 0, 100, counts),
              "NPS: 0 (Max 0)\nScore: 0 (0)\nMisses: 3\nAccuracy: 100 %\nCombo: 12\n(SDCB)");

    // Written into the caller's text, reusing its storage.
    std::string line;
    line.reserve(256);
    // The 256 reserved characters exceed both lines, so an unchanged pointer proves that the
    // second call wrote over the first without allocating. The final comparison shows that it
    // replaced the text and did not append to it.
    const char* storage = line.data();
    Ratings::CalculateRanking(line, 1, 1, 1, 1, 50, counts);
    Ratings::CalculateRanking(line, 2, 2, 2, 2, 50, counts);
    EXPECT_EQ(line.data(), storage);
    EXPECT_EQ(line, "NPS: 2 (Max 2)\nScore: 2 (2)\nMisses: 3\nAccuracy: 50 %\nCombo: 12\n(SDCB) practice");
}

TEST_F(RatingsTest, NoScoreLineOutgrowsTheLongestRanking) {
    // Every line shown, the widest numbers, each label and word, any accuracy.
    testing_support::save::setBool("npsDisplay", true);
    frames(20);
    // The most negative Int is the widest to print, as its sign adds a character that the largest
    // positive one lacks.
    const Int mostNegative = std::numeric_limits<Int>::min();
    const Float accuracies[] = {-1, 0, 33.333333, 59.99, 99.79, 100, 1e300, -1e-300, std::nan("")};
    // 0, 9 and 10 reach the different combo labels, together with goods at 0 or 1; the last value
    // adds the widest number.
    const Int misses[] = {0, 9, 10, mostNegative};
    for (Int m : misses)
        for (Int goods : {0, 1})
            for (Float a : accuracies) {
                RatingCounts c;
                c.misses = m;
                c.goods = goods;
                c.combo = mostNegative;
                std::string line;
                Ratings::CalculateRanking(line, mostNegative, mostNegative, mostNegative, mostNegative, a, c);
                EXPECT_LE(line.size(), static_cast<size_t>(Ratings::longestRanking())) << line;
            }
    // The bound follows the words of the language.
    const Int before = Ratings::longestRanking();
    // The bound is worked out from the current texts, so a caller that sizes a buffer with it has
    // to ask again after a language change.
    Language::keepTrying = std::string(200, 'x');
    EXPECT_EQ(Ratings::longestRanking(), before - 8 + 200);  // "practice" was the longest
}

TEST_F(RatingsTest, TheRankNamesTheComboAndTheAccuracy) {
    struct Counts {
        Int misses, bads, shits, goods;
        const char* label;
    };
    // Misses decide first: 10 give "Clear" and 9 still "SDCB". Without misses, a single bad or
    // shit makes it "FC" whatever the goods; goods alone make it "GFC". The accuracy of 100 adds
    // no word, so only the label is compared.
    const Counts counts[] = {{0, 0, 0, 0, "(PFC)"}, {0, 0, 0, 1, "(GFC)"},  {0, 1, 0, 0, "(FC)"},
                             {0, 0, 2, 5, "(FC)"},  {9, 0, 0, 0, "(SDCB)"}, {10, 0, 0, 0, "(Clear)"}};
    for (const Counts& c : counts) {
        RatingCounts n;
        n.misses = c.misses;
        n.bads = c.bads;
        n.shits = c.shits;
        n.goods = c.goods;
        EXPECT_EQ(Ratings::GenerateLetterRank(100, n), c.label);
    }
    // Ten misses hold the label at "(Clear)", so the table below varies the word alone.
    RatingCounts tenMisses;
    tenMisses.misses = 10;
    struct Words {
        Float accuracy;
        const char* rank;
    };
    // A word's lower limit belongs to it: 96.5 is "great" and 96.49 "good", 60 is "meh" and 59.99
    // "practice". From 99.8 up there is no word, and anything below zero turns the whole rank into
    // N/A. NaN fails every comparison, so it gets neither a word nor N/A.
    const Words words[] = {
        {100, "(Clear)"},          {99.9935, "(Clear)"},     {99.8, "(Clear)"},
        {99.79, "(Clear) almost"}, {99.7, "(Clear) almost"}, {99.5, "(Clear) great"},
        {96.5, "(Clear) great"},   {96.49, "(Clear) good"},  {90, "(Clear) good"},
        {89.9, "(Clear) alright"}, {85, "(Clear) alright"},  {80, "(Clear) trying"},
        {70, "(Clear) spirit"},    {60, "(Clear) meh"},      {59.99, "(Clear) practice"},
        {0, "(Clear) practice"},   {-0.01, "N/A"},           {-1, "N/A"},
        {std::nan(""), "(Clear)"},
    };
    for (const Words& w : words)
        EXPECT_EQ(Ratings::GenerateLetterRank(w.accuracy, tenMisses), w.rank) << w.accuracy;
}

TEST_F(RatingsTest, ChartStatisticsCountLanesOfTheCurrentChart) {
    EXPECT_EQ(EtternaFunctions::getNotes(nullptr), 0);
    // Five entries in two sections, with a bare 4 between them that must be passed over. Lanes 0,
    // 1 and 0 count as notes; lanes 5 and -2 do not. The maximum is 3 notes * 350 points = 1050.
    const platform::Ref<Song> song = Song::fromText(
        R"({"song": {"notes": [{"sectionNotes": [[0, 0, 0], [1, 1, 0], [2, 5, 100], [3, -2, 0]]}, 4,
                               {"sectionNotes": [[4, 0, 0, 1]]}]}})");
    EXPECT_EQ(EtternaFunctions::getNotes(song), 3);
    EXPECT_EQ(EtternaFunctions::getMapMaxScore(song), 1050);
    traces.clear();
    // The result matches the two entries in lanes 5 and -2, not the sustain lengths: only one
    // entry has a length above 0.
    EXPECT_EQ(EtternaFunctions::getHolds(song), 2);
    // One line per section (the one that is no record too) and one per entry.
    EXPECT_EQ(traces.size(), 3u + 5u);
    EXPECT_EQ(traces[1], "[0,0,0]");
}
