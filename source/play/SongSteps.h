#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <span>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"
#include "source/play/PlayContext.h"
#include "source/play/SongEventFlags.h"
#include "vexel/tweens/VxTweenTarget.h"

namespace vexel {
class VxSprite;
class VxTween;
}  // namespace vexel

namespace game {

class SongEvents;

// The step of a song event that is running: the play screen's parts, the song events that run
// it and their flags, the beat or step it runs on and the block's name for trace lines.
// Handlers of the song tables take it; the song events make it (SongEvents::scene).
struct EventScene {
    PlayContext& c;
    SongEvents& events;
    SongEventFlags& ev;
    const char* block;
    Int beat = 0;
    Int step = 0;

    // n beats in seconds, at the tempo of now.
    Float beats(Float n) const;
    // The sprite in the slot when the stage has it (destroyed ones leave their slot empty);
    // otherwise a trace line naming it and null, so the step that touches it is skipped.
    vexel::VxSprite* need(const Ref<vexel::VxSprite>& slot, const char* name) const;
    // Destroys what the slot holds and empties the slot (a later step finds it absent).
    void destroy(Ref<vexel::VxSprite>& slot, const char* name) const;
};

// [SECTION] Tables

using EventHandler = void (*)(EventScene&);

// One row of a beat or step table: what runs on that number. A table is sorted by number;
// rows of one number run in their order.
struct EventRow {
    Int at;
    EventHandler run;
};

// A closed range of numbers, for passages, tilts, pulses and dig patterns. Ranges of one
// table are sorted and do not overlap.
struct EventRange {
    Int from, to;
};

constexpr bool sortedRows(std::span<const EventRow> rows) {
    return std::is_sorted(rows.begin(), rows.end(),
                          [](const EventRow& a, const EventRow& b) { return a.at < b.at; });
}
constexpr bool sortedRanges(std::span<const EventRange> ranges) {
    for (size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].from <= ranges[i - 1].to) return false;
    for (const EventRange& r : ranges)
        if (r.from > r.to) return false;
    return true;
}

// Runs the rows of `at` (binary search); answers whether there were any.
bool runRows(std::span<const EventRow> rows, Int at, EventScene& scene);
// Whether `at` falls in one of the ranges (binary search).
bool inRanges(std::span<const EventRange> ranges, Int at);

// [SECTION] Shared event steps

using Ease = Float (*)(Float);

// A tween of one field of the object to a value, with the ease (none: linear), a start
// delay and a completion. An absent object starts nothing.
void tweenTo(const vexel::VxTweenTarget& object, const char* field, Float to, Float seconds, Ease ease,
             Float delay = 0, std::function<void(vexel::VxTween*)> done = nullptr);
// Adds to a camera's zoom (an absent camera is left alone).
void addZoom(vexel::VxCamera* camera, Float amount);

// The next line of the song's chat with the pop sound, when chat lines are shown (story
// mode or the saved "dialoguesFreeplay"); past the end of the list the line is empty.
void nextChatLine(EventScene& s, Float volume = 1);

struct SwapIcon {
    const char* character;
    Bool isPlayer;
    const char* path;
};
// The opponent becomes entry `index` of dadArray: the old one leaves the state, the icon
// is reloaded when given, `beforeAdd` runs, the new one is added, `afterAdd` runs and the
// opponent side of the bar takes the new opponent's colour (or `colour`).
void opponentSwap(EventScene& s, size_t index, std::optional<SwapIcon> icon,
                  void (*beforeAdd)(EventScene&) = nullptr, void (*afterAdd)(EventScene&) = nullptr,
                  std::optional<Int> colour = std::nullopt);
// The player becomes entry `index` of boyfriendArray, with a new hidden death body `body`.
void playerSwap(EventScene& s, size_t index, const char* body);
// The song position bar's images "bossbars/<prefix>-bar" and "-fullbar" (with "songPosition").
void bossBarSkin(EventScene& s, const String& prefix);
void bossBarPair(EventScene& s, const char* empty, const char* fill);
void darkTitleBar(Bool dark);
void cameraFollow(EventScene& s, Float lerp);
// whiteStuff at alpha 1, then faded out.
void flash(EventScene& s, Float seconds, Ease ease);
// Every receptor's y tweened by `dy` (relative to its own y).
void strumSlide(EventScene& s, Float dy, Float seconds, Ease ease);
// Every receptor's y tweened to one value.
void strumSlideTo(EventScene& s, Float y, Float seconds, Ease ease);
// The strum line marker's y tweened by `dy`.
void strumLineSlide(EventScene& s, Float dy, Float seconds, Ease ease);
// The cinematic bars in: both to alpha 1 over `alphaSeconds`, blackTop's x to 0 over 1.5 s
// and blackLow's to -300 over 1.3 s with `slideEase`.
void barsIn(EventScene& s, Float alphaSeconds, Ease alphaEase, Ease slideEase);

// blackStuff faded to alpha 0 and then destroyed; its slot is emptied then.
void fadeAwayBlackStuff(EventScene& s, Float seconds, Ease ease);

// The beat tilt: the sign by parity (or fixed), zoom pushes, camera angles and the tweens
// of the HUD's static point, the HUD's angle and the game camera's scroll offset.
struct BeatTilt {
    std::optional<Int> sign;
    Float gameZoom = 0, hudZoom = 0;
    std::optional<Float> hudAngle;  // times tiltDirection
    Float gameAngle = 0;            // times tiltDirection
    std::optional<Float> staticX;   // camHudStatic x = -tiltDirection * this
    Float staticSeconds = 0;
    std::optional<Float> hudAngleSeconds;
    Float scrollSeconds = 0;
};
void beatTilt(EventScene& s, const BeatTilt& t);

}  // namespace game
