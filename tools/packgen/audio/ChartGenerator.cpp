/*
 * Turns a sung melody into note charts for four difficulties. The constructor checks the singers
 * and runs assignLanes once, which fills the Hard notes and picks each section's side; the other
 * difficulties are derived from that list. For a chart, plainNotes thins or thickens the Hard
 * notes, placeSpecial adds or retypes special notes, and chart writes them into sections of 16
 * steps, with four steps to a beat. Random choices come from generators seeded from the song's
 * seed, so the same input gives the same chart.
 */
#include "tools/packgen/audio/ChartGenerator.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "tools/packgen/audio/Random.h"

namespace packgen::audio {

namespace {

using platform::Dynamic;

// A missing key yields the fallback, but a key of the wrong type is an error, so a mistyped
// setting cannot pass unnoticed.
std::string field(const Dynamic& r, const char* key, const std::string& fallback, const std::string& where) {
    if (!r.contains(key)) return fallback;
    if (!r[key].is_string()) throw platform::Error(where + ": \"" + key + "\" is not a text");
    return r[key].get<std::string>();
}

// Lane of a pitch by its place in the range of its phrase: the lowest quarter left, the highest right.
int rankLane(int pitch, int low, int high) {
    // A phrase on a single pitch goes to lane 1. Otherwise the + 1 in the divisor keeps the top
    // pitch below 4: for a range of 60 to 72, pitch 63 gives 12 / 13 = 0, pitch 64 gives 1, 67
    // gives 2 and 72 gives 48 / 13 = 3.
    if (high <= low) return 1;
    return std::clamp(int((pitch - low) * 4 / (high - low + 1)), 0, 3);
}

}  // namespace

// Keys that are absent keep the defaults of ChartSettings. The tempo comes from the caller, and a
// "bpm" in the record is not read.
ChartSettings ChartSettings::from(const Dynamic& r, const std::string& song, double bpm,
                                  const std::string& where) {
    if (!r.is_object()) throw platform::Error(where + ": \"song\" is a record of chart settings");
    ChartSettings s;
    s.song = field(r, "song", song, where);
    s.bpm = bpm;
    if (r.contains("speed")) {
        if (!r["speed"].is_number()) throw platform::Error(where + ": \"speed\" is not a number");
        s.speed = r["speed"].get<double>();
    }
    s.player1 = field(r, "player1", s.player1, where);
    s.player2 = field(r, "player2", s.player2, where);
    s.gfVersion = field(r, "gfVersion", s.gfVersion, where);
    s.noteStyle = field(r, "noteStyle", s.noteStyle, where);
    s.stage = field(r, "stage", s.stage, where);
    return s;
}

SpecialNotes SpecialNotes::from(const Dynamic& r, const std::string& where) {
    const std::string at = where + ": \"specialNotes\"";
    if (!r.is_object()) throw platform::Error(at + " is a record");
    SpecialNotes s;
    const std::string kind = field(r, "kind", "avoid", at);
    if (kind == "avoid")
        s.kind = Kind::Avoid;
    else if (kind == "hit")
        s.kind = Kind::Hit;
    else if (kind == "sung")
        s.kind = Kind::Sung;
    else
        throw platform::Error(at + ": \"kind\" is \"avoid\", \"hit\" or \"sung\", not \"" + kind + "\"");
    // The list is required and may not be empty, since placeSpecial cycles through it with a
    // modulo by its size.
    if (!r.contains("types") || !r["types"].is_array() || r["types"].empty())
        throw platform::Error(at + ": \"types\" is a list of note types");
    for (const Dynamic& t : r["types"]) {
        if (!t.is_number_integer() || t.get<int>() <= 0)
            throw platform::Error(at + ": a note type is a whole number above 0");
        s.types.push_back(t.get<int>());
    }
    if (r.contains("everyBeats")) {
        if (!r["everyBeats"].is_number() || !(r["everyBeats"].get<double>() > 0))
            throw platform::Error(at + ": \"everyBeats\" is a number above 0");
        s.everyBeats = r["everyBeats"].get<double>();
    }
    if (r.contains("avoidBeats")) {
        if (!r["avoidBeats"].is_array())
            throw platform::Error(at + ": \"avoidBeats\" is a list of [from, to]");
        for (const Dynamic& range : r["avoidBeats"]) {
            if (!range.is_array() || range.size() != 2 || !range[0].is_number_integer() ||
                !range[1].is_number_integer() || range[0].get<int>() >= range[1].get<int>())
                throw platform::Error(at + ": \"avoidBeats\" holds [from, to] with from below to");
            s.avoidBeats.emplace_back(range[0].get<int>(), range[1].get<int>());
        }
    }
    return s;
}

ChartGenerator::ChartGenerator(ChartSettings settings, std::vector<MelodyNote> melody, int steps,
                               uint64_t seed, SpecialNotes special)
    : settings_(std::move(settings)),
      melody_(std::move(melody)),
      steps_(steps),
      seed_(seed),
      special_(std::move(special)) {
    // assignLanes takes any singer other than "player" for the opponent, so a misspelt name has to
    // be stopped before it runs.
    for (const MelodyNote& n : melody_) {
        if (n.singer != "player" && n.singer != "opponent")
            throw platform::Error("a song's melody is sung by \"player\" or \"opponent\", not \"" + n.singer +
                                  "\"");
    }
    assignLanes();
}

// Gives each melody note a lane, working from the previous note of the same singer, then decides
// whose side each section is on. It appends to hard_ and so must run once. The melody has to be in
// step order, because gaps and rests are measured against the previous list entry.
void ChartGenerator::assignLanes() {
    Random rng(seed_);
    // The pitch range of each phrase and singer, for the lane of a phrase's first note.
    std::map<std::pair<int, bool>, std::pair<int, int>> range;
    for (const MelodyNote& n : melody_) {
        auto [it, fresh] = range.try_emplace({n.phrase, n.singer == "player"}, n.pitch, n.pitch);
        if (!fresh) it->second = {std::min(it->second.first, n.pitch), std::max(it->second.second, n.pitch)};
    }
    struct Last {
        const MelodyNote* note = nullptr;
        int lane = 0, run = 0;
    };
    // Indexed by the player flag: 0 is the opponent and 1 the player, so the two lines do not
    // affect each other's lanes.
    Last last[2];
    for (const MelodyNote& n : melody_) {
        const bool player = n.singer == "player";
        Last& prev = last[player];
        const auto [low, high] = range[{n.phrase, player}];
        const int rank = rankLane(n.pitch, low, high);
        int lane;
        // A new phrase, or a rest of eight steps or more, starts over from the pitch's rank. After
        // a note at step 4 of length 2, which ends at 6, a note at step 14 is fresh and one at 13
        // is not.
        const bool fresh = !prev.note || prev.note->phrase != n.phrase ||
                           n.step - (prev.note->step + prev.note->length) >= 8;
        const int gap = prev.note ? n.step - prev.note->step : 99;
        if (fresh) {
            lane = rank;
        } else {
            // Smaller moves follow the melody's direction, one lane for up to 3 and two for 4 to
            // 6, held at the edges: from lane 1, a rise of 4 leads to lane 3 and a fall of 5 to
            // lane 0.
            const int d = n.pitch - prev.note->pitch;
            if (d >= 7 || d <= -7)
                lane = rank;  // a leap lands where the pitch sits in the phrase
            else if (d > 0)
                lane = std::min(3, prev.lane + (d >= 4 ? 2 : 1));
            else if (d < 0)
                lane = std::max(0, prev.lane - (d <= -4 ? 2 : 1));
            else
                lane = prev.lane;
        }
        // Jacks: a new pitch never repeats the lane (at the edge it bounces back), a repeated
        // pitch repeats it only in pairs when fast and at most three times when slow.
        const bool repeat = prev.note && lane == prev.lane;
        // A gap of two steps or less counts as fast. Equal pitches two steps apart in lane 1 thus
        // go 1, 1, and the third moves to 0 or 2.
        if (repeat && (prev.note->pitch != n.pitch || (gap <= 2 && prev.run >= 2) || prev.run >= 3)) {
            if (lane == 0)
                lane = 1;
            else if (lane == 3)
                lane = 2;
            else
                lane += (rng.next() & 1) ? 1 : -1;
        }
        // Must follow the correction above, so that the run counts the lanes really used.
        prev.run = prev.note && lane == prev.lane ? prev.run + 1 : 1;
        prev.lane = lane;
        prev.note = &n;
        // The hold stops one step before the note's end: a held note of length 6 gets 5 hold
        // steps.
        hard_.push_back({n.step, n.length >= kHoldFrom ? n.length - 1 : 0, lane, player, n.pitch});
    }

    // The side of a section is its main singer's; a section without notes keeps the last one.
    const int sections = (steps_ + 15) / 16;
    mustHit_.assign(size_t(std::max(sections, 0)), false);
    std::vector<int> votes(mustHit_.size(), 0);
    for (const Note& n : hard_) {
        const size_t s = size_t(n.step / 16);
        if (s < votes.size()) votes[s] += n.player ? 1 : -1;
    }
    // Sections before the first note take the side of whoever sings first.
    bool side = !hard_.empty() && hard_.front().player;
    for (size_t s = 0; s < mustHit_.size(); ++s) {
        bool any = false;
        // Zero votes can mean an empty section or a tie, so the notes are searched to tell them
        // apart. A tie goes to the player.
        for (const Note& n : hard_) any = any || size_t(n.step / 16) == s;
        if (any) side = votes[s] >= 0;
        mustHit_[s] = side;
    }
}

std::vector<ChartGenerator::Note> ChartGenerator::notes(Difficulty difficulty) const {
    std::vector<Note> out = plainNotes(difficulty);
    placeSpecial(out, difficulty);
    return out;
}

// Changes the finished note list of one difficulty. It gathers candidate places, picks the ones
// nearest to evenly spaced marks, then either retypes the sung notes there or adds new ones.
// Peaceful charts are left alone.
void ChartGenerator::placeSpecial(std::vector<Note>& notes, Difficulty difficulty) const {
    if (special_.empty() || difficulty == Difficulty::Peaceful || hard_.empty()) return;
    using Kind = SpecialNotes::Kind;
    int first = hard_.front().step, last = first;
    // The span runs to the end of the longest-lasting hold, not just to the last head, and is then
    // cut to the song's length.
    for (const Note& n : hard_) last = std::max(last, n.step + n.holdSteps);
    last = std::min(last, steps_ - 1);
    if (last <= first) return;

    // How many of the player's notes sound at each step (a hold from its head to its tail).
    std::vector<int> cover(size_t(steps_) + 1, 0);
    for (const Note& n : notes)
        if (n.player)
            for (int k = std::max(0, n.step); k <= n.step + n.holdSteps && k < steps_; ++k)
                ++cover[size_t(k)];
    // Both ends are included, and steps outside the song count as free.
    auto busy = [&](int from, int to) {
        for (int k = std::max(0, from); k <= to && k < steps_; ++k)
            if (cover[size_t(k)]) return true;
        return false;
    };
    auto avoided = [&](int step) {
        // Ranges are in beats and leave out their upper end: with [8, 12], step 47 is in beat 11
        // and avoided, while step 48 is in beat 12 and allowed.
        const int beat = step / 4;
        return std::any_of(special_.avoidBeats.begin(), special_.avoidBeats.end(),
                           [&](const auto& r) { return beat >= r.first && beat < r.second; });
    };

    const double more = difficulty == Difficulty::Hard       ? 1.0
                        : difficulty == Difficulty::Hardcore ? 4.0 / 3
                                                             : 2.0;
    // One special note per everyBeats on Hard, scaled up for harder charts, but at least one for
    // each type. Over 256 steps, which is 64 beats, an everyBeats of 8 gives 8 on Hard, 10 on
    // Hardcore and 16 on UltraHardcore.
    const int wanted =
        std::max(int(special_.types.size()), int((last - first) / 4.0 / special_.everyBeats * more));

    // Candidates: a step for an added note, or the index of a sung note.
    std::vector<int> steps, indices;
    if (special_.kind == Kind::Sung) {
        // Sung taps (not in a chord) by the room they have; a chart with too few roomy ones
        // makes up the count with its roomiest.
        std::vector<std::pair<int, size_t>> roomy, tight;
        for (size_t i = 0; i < notes.size(); ++i) {
            // Passing and chord notes carry pitch -1 and are left out here. A cover of exactly 1
            // means that no other player note sounds at this step.
            const Note& n = notes[i];
            if (!n.player || n.holdSteps > 0 || n.pitch < 0 || n.type != 0 || avoided(n.step) ||
                cover[size_t(n.step)] != 1)
                continue;
            // Ends as the distance to the nearest sounding step on either side, up to the cap:
            // with a neighbour three steps away, 1 and 2 pass and the search stops at 3.
            int room = 1;
            while (room < SpecialNotes::kSungRoomSteps && !busy(n.step - room, n.step - 1) &&
                   !busy(n.step + 1, n.step + room))
                ++room;
            (room >= SpecialNotes::kSungRoomSteps ? roomy : tight).push_back({room, i});
        }
        std::stable_sort(tight.begin(), tight.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (size_t k = 0; roomy.size() < size_t(wanted) && k < tight.size(); ++k) roomy.push_back(tight[k]);
        // Tight notes were added at the end, so note order is restored; steps then runs forward in
        // time, with indices parallel to it.
        std::sort(roomy.begin(), roomy.end(),
                  [](const auto& a, const auto& b) { return a.second < b.second; });
        for (const auto& [room, i] : roomy) {
            steps.push_back(notes[i].step);
            indices.push_back(int(i));
        }
    } else {
        const int room = SpecialNotes::kRoomSteps;
        // Starts at the first whole beat at or after the first note: 5 becomes 8 / 4 * 4 = 8. Just
        // the player's notes block a beat; the opponent's do not.
        for (int s = (first + 3) / 4 * 4; s <= last; s += 4)
            if (!avoided(s) && !busy(s - room + 1, s + room - 1)) steps.push_back(s);
    }
    if (steps.empty()) return;

    // Spread evenly over the sung part: the candidate nearest each of `wanted` even marks.
    std::vector<bool> taken(steps.size(), false);
    std::vector<size_t> chosen;
    for (int i = 0; i < wanted && chosen.size() < steps.size(); ++i) {
        // Marks sit in the middle of equal slices: a span of 0 to 100 with 4 wanted gives 12.5,
        // 37.5, 62.5 and 87.5. On equal distance the earlier candidate wins. The loop ends once
        // the candidates run out, so an untaken one can be found each time.
        const double mark = first + (i + 0.5) * (last - first) / wanted;
        size_t best = steps.size();
        for (size_t c = 0; c < steps.size(); ++c)
            if (!taken[c] &&
                (best == steps.size() || std::abs(steps[c] - mark) < std::abs(steps[best] - mark)))
                best = c;
        taken[best] = true;
        chosen.push_back(best);
    }
    // Back in time order, so that the types below alternate through the song and not in the order
    // of picking.
    std::sort(chosen.begin(), chosen.end());

    Random rng(seed_ ^ (0x5350454349414Cull + uint64_t(difficulty)));
    for (size_t i = 0; i < chosen.size(); ++i) {
        // With types 5 and 7, the chosen places get 5, 7, 5 and so on.
        const int type = special_.types[i % special_.types.size()];
        if (special_.kind == Kind::Sung) {
            notes[size_t(indices[chosen[i]])].type = type;
        } else {
            // An added note is a tap for the player in a random lane; pitch -1 marks it as having
            // no sung pitch.
            Note n{steps[chosen[i]], 0, rng.range(0, 3), true, -1};
            n.type = type;
            notes.push_back(n);
        }
    }
    // Added notes were appended at the end, and the list must be back in step order before it is
    // returned.
    std::stable_sort(notes.begin(), notes.end(),
                     [](const Note& x, const Note& y) { return x.step < y.step; });
}

// Hard is the base list unchanged. Peaceful keeps its on-beat notes, and the two harder charts add
// passing notes, with mirrored chords on UltraHardcore.
std::vector<ChartGenerator::Note> ChartGenerator::plainNotes(Difficulty difficulty) const {
    Random rng(seed_ * 0x9E3779B97F4A7C15ull + uint64_t(difficulty));
    if (difficulty == Difficulty::Hard) return hard_;
    std::vector<Note> out;
    if (difficulty == Difficulty::Peaceful) {
        // Starts at -1, which equals no lane, so a singer's first note is never moved.
        int lastLane[2] = {-1, -1};
        int lastPitch[2] = {-1, -1};
        for (const Note& n : hard_) {
            if (n.step % 4 != 0) continue;
            Note p = n;
            // Halves the hold and caps it at one beat: 6 becomes 3, and 12 becomes 4.
            p.holdSteps = std::min(n.holdSteps / 2, 4);
            int& prev = lastLane[n.player];
            if (p.lane == prev) {
                // No jacks: move with the pitch, away from the previous lane.
                const int d = n.pitch - lastPitch[n.player];
                // Thinning can bring two notes of one lane together, so the check is made afresh.
                // A step past an edge turns back: rising from lane 3 gives 4, which becomes 2, and
                // falling from lane 0 ends in 1.
                int lane = d > 0 ? prev + 1 : d < 0 ? prev - 1 : prev + ((rng.next() & 1) ? 1 : -1);
                if (lane < 0) lane = 1;
                if (lane > 3) lane = 2;
                p.lane = lane;
            }
            prev = p.lane;
            lastPitch[n.player] = n.pitch;
            out.push_back(p);
        }
        return out;
    }

    // Passing notes between neighbours of one phrase, where the first has ended by the middle.
    const int minGap = difficulty == Difficulty::UltraHardcore ? 2 : 4;
    for (size_t i = 0; i < hard_.size(); ++i) {
        const Note& a = hard_[i];
        // The index is kept because the hold may have to be shortened after further notes are
        // appended, when a reference could have been invalidated.
        const size_t at = out.size();
        out.push_back(a);
        if (difficulty == Difficulty::UltraHardcore && (a.step % 16 == 0 || a.holdSteps >= 3)) {
            Note chord = a;
            // Mirroring swaps 0 with 3 and 1 with 2, so the chord never lands on the note's own
            // lane.
            chord.lane = 3 - a.lane;
            chord.holdSteps = 0;
            chord.pitch = -1;
            out.push_back(chord);
        }
        const Note* b = nullptr;
        // The list mixes both singers, so the neighbour is the next note of the same one, which
        // need not be the next entry.
        for (size_t j = i + 1; j < hard_.size(); ++j)
            if (hard_[j].player == a.player) {
                b = &hard_[j];
                break;
            }
        if (!b) continue;
        const int gap = b->step - a.step;
        // Notes at steps 8 and 14 have a gap of 6 and their middle at 11. A five-step hold from
        // step 8 runs past that and is cut to 11 - 8 - 2 = 1 step.
        const int mid = a.step + gap / 2;
        if (gap < minGap || gap > 8) continue;
        // A hold that reaches the middle is cut short to make room.
        if (a.step + a.holdSteps + 1 > mid) out[at].holdSteps = std::max(0, mid - a.step - 2);
        Note pass{mid, 0, 0, a.player, -1};
        if (std::abs(a.lane - b->lane) >= 2) {
            // Picks a lane between the two, rounding towards the second note: 0 to 3 gives 2, and
            // 3 to 0 gives 1.
            pass.lane = (a.lane + b->lane + (b->lane > a.lane ? 1 : 0)) / 2;
        } else {
            // Equal or adjacent lanes have none between them, so one of the others is drawn. At
            // most two of the four are ruled out, so count is at least 2.
            int options[4], count = 0;
            for (int l = 0; l < 4; ++l)
                if (l != a.lane && l != b->lane) options[count++] = l;
            pass.lane = options[rng.next() % uint64_t(count)];
        }
        out.push_back(pass);
    }
    // A passing note may have been appended before an earlier note of the other singer. The stable
    // sort puts it right and keeps each chord note behind its main note.
    std::stable_sort(out.begin(), out.end(), [](const Note& x, const Note& y) { return x.step < y.step; });
    return out;
}

Dynamic ChartGenerator::chart(Difficulty difficulty) const {
    const double stepMs = this->stepMs();
    std::vector<Dynamic> sections;
    for (size_t s = 0; s < mustHit_.size(); ++s) {
        Dynamic section = Dynamic::object();
        section["sectionNotes"] = Dynamic::array();
        section["lengthInSteps"] = 16;
        section["typeOfSection"] = 0;
        section["mustHitSection"] = bool(mustHit_[s]);
        section["bpm"] = settings_.bpm;
        section["changeBPM"] = false;
        section["altAnim"] = false;
        sections.push_back(std::move(section));
    }
    for (const Note& n : notes(difficulty)) {
        const size_t s = size_t(n.step / 16);
        // Notes that start beyond the last section are dropped.
        if (s >= sections.size()) continue;
        const bool first = mustHit_[s] == n.player;
        // A hold of k steps gives k sustain pieces; rounding up by under a microsecond keeps
        // floor(sustain / step) at k.
        const double sustain = n.holdSteps > 0 ? std::ceil(n.holdSteps * stepMs * 1000.0) / 1000.0 : 0.0;
        // Lanes 0 to 3 belong to the section's main side and 4 to 7 to the other: an opponent note
        // in lane 2 of a section on the player's side is written as 6.
        Dynamic entry = Dynamic::array({n.step * stepMs, n.lane + (first ? 0 : 4), sustain, n.type});
        sections[s]["sectionNotes"].push_back(std::move(entry));
    }
    Dynamic song = Dynamic::object();
    song["song"] = settings_.song;
    song["notes"] = sections;
    song["bpm"] = settings_.bpm;
    song["needsVoices"] = true;
    song["speed"] = settings_.speed;
    song["player1"] = settings_.player1;
    song["player2"] = settings_.player2;
    song["gfVersion"] = settings_.gfVersion;
    song["noteStyle"] = settings_.noteStyle;
    song["stage"] = settings_.stage;
    Dynamic doc = Dynamic::object();
    doc["song"] = std::move(song);
    return doc;
}

std::string ChartGenerator::text(Difficulty difficulty) const {
    return chart(difficulty).dump(1, '\t') + "\n";
}

// Hard has no suffix, so its chart carries the plain song name.
std::string ChartGenerator::chartName(const std::string& song, Difficulty difficulty) {
    switch (difficulty) {
        case Difficulty::Peaceful: return song + "-peaceful";
        case Difficulty::Hardcore: return song + "-hardcore";
        case Difficulty::UltraHardcore: return song + "-ultrahardcore";
        default: return song;
    }
}

}  // namespace packgen::audio
