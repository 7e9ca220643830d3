/*
 * Keeps the song clock in static state: tempo, timing window, tempo map and position.
 * mapBPMChanges walks the sections once to build the map in rising step order, and getBPMFromStep
 * and beatToSeconds rely on that order, falling back on bpm before the first entry. followMusic
 * combines two sources of time, audio snapshots and frame time, while advance and seek forget the
 * last heard position so that the next finite one is taken afresh.
 */
#include "source/data/Conductor.h"

#include <cmath>
#include <limits>

#include "platform/core/Dynamic.h"
#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "platform/media/AudioBackend.h"
#include "source/data/SaveValue.h"
#include "source/data/Song.h"

namespace game {

using platform::Dynamic;
using platform::Float;
using platform::Int;
using platform::String;
namespace num = platform::num;

namespace {
// The music's heard position at the last audio snapshot, the snapshot it came from, and
// the frame time since; NaN until the first snapshot after a seek.
Float heardBase = std::numeric_limits<Float>::quiet_NaN();
uint64_t heardSnapshot = 0;
Float sinceHeard = 0;

// A tempo whose beat has a finite length.
bool isTempo(Float t) { return std::isfinite(t) && t > 0 && std::isfinite(60 / t * 1000); }

// A negative, infinite or NaN frame time counts as 0, so it can neither move the position back nor
// spoil it.
Float frameTime(Float elapsedMs) { return std::isfinite(elapsedMs) && elapsedMs > 0 ? elapsedMs : 0; }

String mapText(const std::vector<BpmChange>& map) {
    String out = "[";
    for (size_t i = 0; i < map.size(); ++i) {
        if (i) out += ", ";
        out += "{stepTime: " + num::toString(map[i].stepTime) +
               ", songTime: " + num::toString(map[i].songTime) + ", bpm: " + num::toString(map[i].bpm) + "}";
    }
    return out + "]";
}

// Steps a section adds: its "lengthInSteps" when that is a count, else none.
int64_t sectionSteps(const Section& s) {
    Dynamic v = s.get("lengthInSteps");
    if (!v.is_number()) return 0;
    // Part steps are cut off: a length of 16.9 adds 16 steps.
    const Float f = std::trunc(platform::dynamicToFloat(v));
    if (!std::isfinite(f) || f < 0) return 0;
    // The cap keeps the running sum in mapBPMChanges far inside 64 bits.
    return static_cast<int64_t>(std::min<Float>(f, std::numeric_limits<Int>::max()));
}
}  // namespace

void Conductor::recalculateTimings() {
    const Dynamic* frames = SaveValue::get("frames");
    Int f = frames ? platform::dynamicToInt(*frames) : 0;
    if (f < 1 || f > 20) {
        const Int clamped = f < 1 ? 1 : 20;
        VX_TRACE("Conductor", "recalculateTimings",
                 "frames " + num::toString(f) + " is outside 1..20; using " + num::toString(clamped));
        f = clamped;
    }
    safeFrames = f;
    // The cast avoids an integer division, which would give 0 below 60 frames. 10 frames give
    // floor(166.67) = 166 and a scale of 1; 20 frames give 333 and a scale of about 2.
    safeZoneOffset = std::floor(static_cast<Float>(safeFrames) / 60 * 1000);
    timeScale = safeZoneOffset / 166;
}

void Conductor::changeBPM(Float newBpm) {
    if (!isTempo(newBpm)) {
        VX_TRACE(
            "Conductor", "changeBPM",
            "tempo " + num::toString(newBpm) + " is not a positive number; keeping " + num::toString(bpm));
        return;
    }
    bpm = newBpm;
    // At 120 bpm a beat lasts 500 ms and a step 125 ms.
    crochet = 60 / bpm * 1000;
    stepCrochet = crochet * 0.25;
}

void Conductor::mapBPMChanges(const platform::Ref<Song>& song) {
    bpmChangeMap = {};
    if (!song) {
        VX_TRACE("Conductor", "mapBPMChanges", "no song; the tempo map is empty");
        return;
    }
    Float current = song->get_bpm();
    if (!isTempo(current)) {
        VX_TRACE("Conductor", "mapBPMChanges",
                 "song bpm " + platform::dynamicToString(song->get("bpm")) +
                     " is not a positive number; using " + num::toString(bpm));
        // Only the map is built from this tempo; bpm itself stays as it was.
        current = bpm;
    }
    int64_t totalSteps = 0;
    Float totalPos = 0;
    size_t badTempos = 0;
    String firstBad;
    const auto& sections = song->get_notes();
    const size_t count = sections.size();
    for (size_t i = 0; i < count; ++i) {
        if (!sections[i] || !sections[i]->isRecord()) continue;
        const Section& s = *sections[i];
        if (s.get_changeBPM()) {
            const Dynamic b = s.get("bpm");
            const Float t = b.is_number() ? platform::dynamicToFloat(b) : 0;
            if (!b.is_number() || !isTempo(t)) {
                if (badTempos++ == 0)
                    firstBad = "section " + std::to_string(i) + ", bpm " + platform::dynamicToString(b);
            } else if (t != current) {
                current = t;
                // The totals are raised only further down, so the entry marks the start of this
                // section. With a song at 100 bpm and sections of 16 steps, a second section
                // asking for 200 adds {16, 2400, 200}.
                bpmChangeMap.push_back({static_cast<Int>(totalSteps), totalPos, current});
            }
        }
        const int64_t steps = sectionSteps(s);
        // The limit keeps the step count within Int, so the cast for a map entry cannot overflow.
        totalSteps = std::min<int64_t>(totalSteps + steps, std::numeric_limits<Int>::max());
        totalPos += 60 / current * 1000 / 4 * static_cast<Float>(steps);
    }
    if (badTempos)
        VX_TRACE("Conductor", "mapBPMChanges",
                 std::to_string(badTempos) + (badTempos == 1 ? " section asks" : " sections ask") +
                     " for a tempo that is missing or not a positive number; the tempo is kept (first: " +
                     firstBad + ")");
    VX_TRACE("Conductor", "mapBPMChanges", "new BPM map BUDDY " + mapText(bpmChangeMap));
}

BpmChange Conductor::getBPMFromStep(Float step) {
    // The map does not hold the song's starting tempo, so steps before the first entry use bpm as
    // it is at the time of the call.
    BpmChange result{0, 0, bpm};
    // The last match wins. Two entries can share a step when a section adds no steps, and then the
    // later one counts.
    for (const BpmChange& c : bpmChangeMap)
        if (c.stepTime <= step) result = c;
    return result;
}

Float Conductor::beatToSeconds(Float beat) {
    const Float step = beat * 4;
    const BpmChange c = getBPMFromStep(step);
    // Steps past the entry are divided by beats per second, then by four steps per beat. With the
    // entry {16, 2400, 200}, beat 6 is step 24: 2400 + 8 steps of 75 ms = 3000.
    return c.songTime + (step - c.stepTime) / (c.bpm / 60) * 0.25 * 1000;
}

void Conductor::followMusic(Float elapsedMs, Float heardMs) {
    const Float dt = frameTime(elapsedMs);
    const uint64_t snapshot = platform::AudioBackend::generation();
    // A new snapshot is the truth now, also when it has not moved (the music is paused,
    // ended, or not heard yet after a start); between snapshots only frame time tells.
    if (std::isfinite(heardMs) && (snapshot != heardSnapshot || !std::isfinite(heardBase))) {
        heardBase = heardMs;
        heardSnapshot = snapshot;
        sinceHeard = 0;
    } else {
        // A heard position that is not finite also lands here, so the clock keeps running on frame
        // time.
        sinceHeard += dt;
    }
    // Nothing has been heard since the last seek or advance, so frame time alone moves the
    // position.
    if (!std::isfinite(heardBase)) {
        position_ += dt;
        return;
    }
    const Float target = heardBase + sinceHeard;
    // If the position is 1020 and the target 1016, it stays at 1020 until the target passes it.
    if (target > position_) position_ = target;
}

void Conductor::advance(Float elapsedMs) {
    position_ += frameTime(elapsedMs);
    // A NaN base is enough to make followMusic take the next finite position, even when the
    // snapshot number has not changed.
    heardBase = std::numeric_limits<Float>::quiet_NaN();
    sinceHeard = 0;
}

void Conductor::seek(Float positionMs) {
    // A position that is not finite leaves the clock where it is, but what was heard is still
    // forgotten below.
    if (std::isfinite(positionMs)) position_ = positionMs;
    heardBase = std::numeric_limits<Float>::quiet_NaN();
    sinceHeard = 0;
}

void Conductor::setPosition(Float positionMs) { position_ = positionMs; }

}  // namespace game
