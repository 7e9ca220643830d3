/*
 * Turns a hit's timing error into a rating and builds the text that sums up a play. judge holds
 * the timing bands, and CalculateRating gives its result by name. The score line and the letter
 * rank both end in appendRank, which picks a label from the counts and a word from the accuracy.
 * Nothing is kept between calls: settings and words are read from SaveValue, Conductor and
 * Language each time, so a change shows in the next result.
 */
#include "source/data/Ratings.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/Num.h"
#include "source/data/Conductor.h"
#include "source/data/HelperFunctions.h"
#include "source/data/Language.h"
#include "source/data/SaveValue.h"
#include "source/data/Song.h"

namespace game {

using platform::Float;
using platform::Int;
using platform::String;

namespace {

// Sixteen bytes hold the longest 32-bit value, the 11 characters of -2147483648. to_chars writes
// no terminator, hence the append by length.
void appendInt(String& out, Int v) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// The first threshold the accuracy reaches decides the word; the top six add none.
struct AccuracyWord {
    Float atLeast;
    const String* word;
};
const AccuracyWord ACCURACY_WORDS[] = {
    {99.9935, nullptr},
    {99.98, nullptr},
    {99.97, nullptr},
    {99.955, nullptr},
    {99.9, nullptr},
    {99.8, nullptr},
    {99.7, &Language::notPerfect},
    {99, &Language::doingGreat},
    {96.5, &Language::doingGreat},
    {93, &Language::doingGood},
    {90, &Language::doingGood},
    {85, &Language::doingAlright},
    {80, &Language::keepTrying},
    {70, &Language::gotSpirit},
    {60, &Language::meh},
    {0, &Language::practice},
};

void appendRank(String& out, Float accuracy, const RatingCounts& c) {
    if (accuracy < 0) {
        out += "N/A";
        return;
    }
    const String* label;
    // From the strictest label down: with no misses, three goods give great and a single bad gives
    // good; 9 misses give alright and 10 give clear.
    if (c.misses == 0 && c.bads == 0 && c.shits == 0 && c.goods == 0)
        label = &Language::perfect;
    else if (c.misses == 0 && c.bads == 0 && c.shits == 0)
        label = &Language::great;
    else if (c.misses == 0)
        label = &Language::good;
    else if (c.misses < 10)
        label = &Language::alright;
    else
        label = &Language::clear;
    out += '(';
    out += *label;
    out += ')';
    // NaN reaches no threshold: the label stands alone.
    for (const AccuracyWord& w : ACCURACY_WORDS) {
        if (!(accuracy >= w.atLeast)) continue;
        // A null word still ends the search: 99.95 stops at 99.9 and leaves the label alone.
        if (w.word) {
            out += ' ';
            out += *w.word;
        }
        break;
    }
}

}  // namespace

String Ratings::CalculateRating(Float diff, std::optional<Float> window) {
    return String(name(judge(diff, window)));
}

Rating Ratings::judge(Float diff, std::optional<Float> window) {
    // Answers before diff is looked at, so even a NaN or a far miss is GOOD here.
    if (SaveValue::flag("SpectatorMode")) return Rating::GOOD;
    // A window of 83 gives s = 0.5 and bands of 22.5, 45, 67.5 and 83 ms, so 30 ms off is GOOD.
    // The tests below run from the widest band inward, each relying on the ones before it.
    const Float s = window ? *window / 166 : Conductor::timeScale;
    const Float m = std::fabs(diff);
    // A difference that is not a number is no hit.
    if (std::isnan(m) || m > 166 * s) return Rating::MISS;
    if (m > 135 * s) return Rating::SHIT;
    if (m > 90 * s) return Rating::BAD;
    if (m > 45 * s) return Rating::GOOD;
    return Rating::SICK;
}

namespace {
// Indexed by the value of Rating, so the order must match the enum; fromName turns an index back
// into a rating by the same order.
constexpr std::string_view RATING_NAMES[] = {"sick", "good", "bad", "shit", "miss"};
}

std::string_view Ratings::name(Rating rating) { return RATING_NAMES[static_cast<size_t>(rating)]; }

std::optional<Rating> Ratings::fromName(std::string_view name) {
    for (size_t i = 0; i < std::size(RATING_NAMES); ++i)
        if (RATING_NAMES[i] == name) return static_cast<Rating>(i);
    return std::nullopt;
}

void Ratings::CalculateRanking(String& out, Int score, Int scoreDef, Int nps, Int maxNPS, Float accuracy,
                               const RatingCounts& counts) {
    out.clear();
    if (SaveValue::flag("SpectatorMode")) return;
    if (SaveValue::flag("npsDisplay")) {
        out += Language::nps;
        appendInt(out, nps);
        out += " (Max ";
        appendInt(out, maxNPS);
        out += ")\n";
    }
    out += Language::score;
    appendInt(out, score);
    if (Conductor::safeFrames != 10) {
        out += " (";
        appendInt(out, scoreDef);
        out += ')';
    }
    out += '\n';
    out += Language::misses;
    appendInt(out, counts.misses);
    out += '\n';
    out += Language::accuracy;
    if (accuracy < 0) {
        out += "N/A";
    } else {
        // A missing or non-numeric accuracyMod compares unequal to 0 and so gives two decimals.
        const bool whole = SaveValue::number("accuracyMod") == 0.0;
        platform::num::appendFloat(out, HelperFunctions::truncateFloat(accuracy, whole ? 0 : 2));
        out += " %";
    }
    out += '\n';
    out += Language::combo;
    appendInt(out, counts.combo);
    out += '\n';
    appendRank(out, accuracy, counts);
}

Int Ratings::longestRanking() {
    // Every line shown, each number at its widest and the longest words.
    constexpr size_t kInt = 11;    // -2147483648
    constexpr size_t kFloat = 24;  // any double in 15 digits, exponent included
    // Measured from the words Language holds now, so the result is good only until they change.
    size_t label = 0, word = 0;
    for (const String* l :
         {&Language::perfect, &Language::great, &Language::good, &Language::alright, &Language::clear})
        label = std::max(label, l->size());
    for (const AccuracyWord& w : ACCURACY_WORDS)
        if (w.word) word = std::max(word, w.word->size());
    // The bare numbers are the fixed text between the values, such as 6 for " (Max " and 3 for "
    // %" with its line break; they must follow any change in CalculateRanking or appendRank.
    const size_t n = Language::nps.size() + kInt + 6 + kInt + 2 + Language::score.size() + kInt + 2 + kInt +
                     2 + Language::misses.size() + kInt + 1 + Language::accuracy.size() + kFloat + 3 +
                     Language::combo.size() + kInt + 1 + label + 3 + word;
    return static_cast<Int>(n);
}

String Ratings::CalculateRanking(Int score, Int scoreDef, Int nps, Int maxNPS, Float accuracy,
                                 const RatingCounts& counts) {
    String out;
    CalculateRanking(out, score, scoreDef, nps, maxNPS, accuracy, counts);
    return out;
}

void Ratings::GenerateLetterRank(String& out, Float accuracy, const RatingCounts& counts) {
    out.clear();
    appendRank(out, accuracy, counts);
}

String Ratings::GenerateLetterRank(Float accuracy, const RatingCounts& counts) {
    String out;
    appendRank(out, accuracy, counts);
    return out;
}

}  // namespace game
