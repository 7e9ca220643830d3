/*
 * Keeps the best scores in a sorted map in memory and copies it into the save. saveScore and
 * saveWeekScore build a key with formatSong, stop if spectator or automatic play was used, and
 * reach setScore through store only with a better score. setScore rewrites the whole saved map and
 * asks for a background flush. load goes the other way and belongs before the first write, because
 * a write replaces the saved map with what is in memory.
 */
#include "source/data/Highscore.h"

#include <cmath>
#include <limits>

#include "platform/core/Dynamic.h"
#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "source/data/SaveValue.h"
#include "source/data/Song.h"
#include "vexel/VxG.h"
#include "vexel/util/VxSave.h"

namespace game {

using platform::Dynamic;
using platform::Int;
using platform::String;

namespace {

constexpr const char* SCORES_KEY = "songScores";

bool refused(bool botPlayUsed) {
    // Spectator mode is read from the save at the moment of storing, while the use of the
    // automatic player is what the caller reports.
    if (!SaveValue::flag("SpectatorMode") && !botPlayUsed) return false;
    VX_TRACE("Highscore", "saveScore", "Spectator or Botplay used. Score saving is disabled.");
    return true;
}

// A score below zero (a failed run) is never stored.
void store(const String& key, Int score) {
    if (score < 0) return;
    // A first score is stored even when it is 0; an equal score is not written again.
    auto it = Highscore::songScores.find(key);
    if (it == Highscore::songScores.end() || it->second < score) Highscore::setScore(key, score);
}

// A score as the save holds it: an integer within 32 bits (2 and 2.0 alike).
bool readScore(const Dynamic& v, Int& out) {
    // The unsigned test must come first: is_number_integer is also true for unsigned values, and
    // reading a huge one as int64_t would wrap it.
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<Int>::max())) return false;
    } else if (v.is_number_integer()) {
        const int64_t i = v.get<int64_t>();
        if (i < std::numeric_limits<Int>::min() || i > std::numeric_limits<Int>::max()) return false;
    } else if (v.is_number_float()) {
        const double d = v.get<double>();
        // NaN fails the floor comparison and infinity fails the range, so both are refused, as is
        // 2.5.
        if (!(std::floor(d) == d && d >= std::numeric_limits<Int>::min() &&
              d <= std::numeric_limits<Int>::max()))
            return false;
    } else {
        return false;
    }
    out = platform::dynamicToInt(v);
    return true;
}

}  // namespace

String Highscore::formatSong(std::string_view song, Int diff) {
    String key(song);
    switch (diff) {
        case 0: key += "-peaceful"; break;
        case 2: key += "-hardcore"; break;
        case 3: key += "-ultrahardcore"; break;
        // An unknown difficulty therefore shares its entry with difficulty 1, under the bare name.
        default: break;
    }
    return key;
}

void Highscore::saveScore(std::string_view song, Int score, Int diff, bool botPlayUsed) {
    const String key = formatSong(song, diff);
    if (refused(botPlayUsed)) return;
    store(key, score);
}

void Highscore::saveWeekScore(Int week, Int score, Int diff, bool botPlayUsed) {
    // Weeks share one map with songs: week 3 at difficulty 2 is kept under "week3-hardcore".
    const String key = formatSong("week" + platform::num::toString(week), diff);
    if (refused(botPlayUsed)) return;
    store(key, score);
}

void Highscore::setScore(const String& song, Int score) {
    songScores[song] = score;
    Dynamic map = Dynamic::object();
    // The keys are unique already: appended without the record's search for each.
    auto& entries = static_cast<Dynamic::object_t::Container&>(map.get_ref<Dynamic::object_t&>());
    entries.reserve(songScores.size());
    for (const auto& [key, value] : songScores) entries.emplace_back(key, value);
    SaveValue::set(SCORES_KEY, std::move(map));
    // Written off the frame; quitting and the next read of the record wait for it.
    if (vexel::VxG::save) vexel::VxG::save->flushInBackground();
}

Int Highscore::getScore(std::string_view song, Int diff) {
    const String key = formatSong(song, diff);
    if (songScores.find(key) == songScores.end()) setScore(key, 0);
    return songScores[key];
}

Int Highscore::getWeekScore(Int week, Int diff) {
    auto it = songScores.find(formatSong("week" + platform::num::toString(week), diff));
    return it == songScores.end() ? 0 : it->second;
}

void Highscore::load() {
    const Dynamic* saved = SaveValue::get(SCORES_KEY);
    // With nothing saved, the scores in memory stay; a saved value of the wrong type clears them.
    if (!saved) return;
    songScores.clear();
    if (!saved->is_object()) {
        VX_TRACE("Highscore", "load", "the saved \"songScores\" is not a map of scores; starting with none");
        return;
    }
    size_t skipped = 0;
    for (auto it = saved->begin(); it != saved->end(); ++it) {
        Int score;
        // An entry left out here is still in the save until the next setScore writes the map
        // without it.
        if (readScore(it.value(), score))
            songScores[it.key()] = score;
        else
            ++skipped;
    }
    if (skipped)
        VX_TRACE("Highscore", "load",
                 std::to_string(skipped) + " saved scores are not integers and were left out");
}

}  // namespace game
