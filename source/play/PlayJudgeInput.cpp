// Key input: lanes from key codes, presses judged at the moment they happened, releases, and
// the held-key poll of the frame.
#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"
#include "source/characters/Boyfriend.h"
#include "source/controls/ClientPrefs.h"
#include "source/controls/Controls.h"
#include "source/data/Conductor.h"
#include "source/data/Ratings.h"
#include "source/data/SaveValue.h"
#include "source/notes/Note.h"
#include "source/notes/StrumNote.h"
#include "source/play/AnimName.h"
#include "source/play/HitJudge.h"
#include "source/play/PlayReport.h"
#include "source/play/PlayState.h"
#include "vexel/VxG.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/input/VxInputState.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using vexel::VxG;

namespace {

// A null result covers a lane of -1, a strum line that is not built yet and an empty slot, so
// callers test the pointer before using it. Both the group's length and the size of its vector
// bound the index.
StrumNote* playerReceptor(Int lane) {
    const auto& strums = PlayState::playerStrums;
    if (!strums || lane < 0 || lane >= strums->length || static_cast<size_t>(lane) >= strums->members.size())
        return nullptr;
    return strums->members[static_cast<size_t>(lane)].get();
}

// The note's own hit window at a song position (the note keeps the same one against the
// frame's clock): the player's tap may hit it from safeZone × earlyHitMult before its time
// until safeZone after.
Bool hittableAt(const Note& note, Float position) {
    return HitJudge::hittable(note.strumTime, position, note.earlyHitMult, Conductor::safeZoneOffset);
}

}  // namespace

// [SECTION] Lanes

void PlayJudge::bindLanes() {
    // The order here fixes the lane numbers: left is 0, down 1, up 2, right 3. The binding loop
    // below must keep the same order, because getKeyFromEvent returns the index into keysArray_ as
    // the lane.
    controlArray = {"LEFT", "DOWN", "UP", "RIGHT"};
    // Loaded before the bindings are copied, so the copies hold the saved keys.
    ClientPrefs::loadPrefs();
    keysArray_.clear();
    for (const char* lane : {"left", "down", "up", "right"}) {
        // A lane without a binding still gets an empty list; leaving it out would move the later
        // lanes down by one.
        const std::vector<Int>* keys = ClientPrefs::keyBinds.find(lane);
        keysArray_.push_back(keys ? ClientPrefs::copyKey(*keys) : std::vector<Int>{});
    }
}

// Answers -1 for a key that belongs to no lane. Lanes are searched from 0 up, so a key bound to
// both lane 1 and lane 3 counts for lane 1.
Int PlayJudge::getKeyFromEvent(Int key) const {
    // Refused before the search, so a -1 stored in a binding list cannot match.
    if (key == -1) return -1;
    for (size_t lane = 0; lane < keysArray_.size(); ++lane)
        if (std::find(keysArray_[lane].begin(), keysArray_[lane].end(), key) != keysArray_[lane].end())
            return static_cast<Int>(lane);
    return -1;
}

// Reads the controls by member name, the lane name plus the suffix: a suffix of "_P" looks up
// "LEFT_P". The result has one entry per name in controlArray, false where there are no controls
// or no such member.
std::vector<Bool> PlayJudge::parseKeys(const std::optional<String>& suffix) {
    std::vector<Bool> held;
    held.reserve(controlArray.size());
    Controls* controls = ctx_.screen.get_controls();
    const String tail = suffix.value_or(String());
    for (const String& name : controlArray) {
        Bool on = false;
        if (controls) {
            const vexel::VxPropertyRegistry& registry = controls->propertyRegistry();
            const String key = name + tail;
            // Only a Bool member counts; an object or a list is refused as any read of it is.
            if (const vexel::VxProperty* p = registry.find(nullptr, key).property) {
                // Plain values other than a Bool stop here and stay false. Objects and lists go on
                // to the typed read, where an empty answer also becomes false.
                const bool valueType =
                    p->type != vexel::VxPropertyType::OBJECT && p->type != vexel::VxPropertyType::LIST;
                if (!valueType || p->type == vexel::VxPropertyType::BOOL)
                    on = registry.get<bool>(controls->propertySelf(), key).value_or(false);
            }
        }
        held.push_back(on);
    }
    return held;
}

// [SECTION] The song clock of a press

Float PlayJudge::songTimeAt(double clockMs) const {
    const double now = platform::Clock::nowMs();
    // A timestamp ahead of the clock is cut to now, and one that is not finite counts as now, so a
    // press never lands in the future.
    const double at = std::isfinite(clockMs) ? std::min(clockMs, now) : now;
    // Negative when the press came before the frame's clock reading. With frameClockMs_ at 1000
    // and a base of 5000, a press at 1012 gives 5012 and one at 996 gives 4996.
    const Float since = at - frameClockMs_;
    Ref<vexel::VxSound> music = VxG::sound ? VxG::sound->music : nullptr;
    // The music's own time is used only if the song has started, the frame found it playing and it
    // still plays; otherwise the frame's song position is the base.
    const Bool heard = !ctx_.flow.startingSong && frameMusicPlaying_ && music && music->get_playing();
    const Float base = heard ? music->get_time() : frameSongPos_;
    return std::isfinite(since) ? base + since : base;
}

// [SECTION] Presses and releases

void PlayJudge::onKeyPress(platform::KeyboardEvent& event) {
    const Int lane = getKeyFromEvent(static_cast<Int>(event.keyCode));
    if (SaveValue::flag("SpectatorMode") || ctx_.botPlay || !ctx_.flow.startedCountdown || ctx_.flow.paused ||
        lane < 0)
        return;
    // Repeats of a held key find it held, not just pressed.
    if (!VxG::keys ||
        !VxG::keys->checkStatus(static_cast<Int>(event.keyCode), vexel::VxInputState::JUST_PRESSED))
        return;

    if (ctx_.boyfriend && !ctx_.boyfriend->stunned && ctx_.flow.generatedMusic && !ctx_.flow.endingSong &&
        notes) {
        // The press is judged at its own moment, not at the frame that handles it.
        const Float position = songTimeAt(event.timestamp);
        if (PlayReport* r = PlayReport::active()) r->pressRated(lane, event.timestamp, position);
        // With the "ghost" setting off, a press that finds no note in its lane costs a miss.
        const Bool canMiss = !SaveValue::flag("ghost");
        mashed = false;
        candidates_.clear();
        pressedNotes_.clear();
        Bool notesStopped = false;
        for (const Ref<Note>& member : notes->members) {
            Note* n = member.get();
            if (!n || !n->exists || !n->alive || !n->mustPress || n->wasGoodHit || n->isSustainNote) continue;
            if (!hittableAt(*n, position)) continue;
            mashed = true;
            // mashed is set by a hittable note in whichever lane, while only notes of the pressed
            // lane become candidates. That difference tells a press in the wrong lane from a press
            // with nothing near.
            if (n->noteData == lane) candidates_.push_back(n);
        }
        // A stable insertion sort: a press has a few candidates, and std::stable_sort takes a
        // buffer from the heap on every call.
        for (size_t i = 1; i < candidates_.size(); ++i)
            for (size_t j = i; j > 0 && PlayState::sortHitNotes(candidates_[j], candidates_[j - 1]) < 0; --j)
                std::swap(candidates_[j], candidates_[j - 1]);
        if (candidates_.empty()) {
            if (canMiss && health_->damageOn()) {
                noteMiss(lane, nullptr, 1, position);
            } else if (mashed && health_->damageOn()) {
                // Reached only with "ghost" on: the press costs no miss, but is counted because a
                // note of another lane was in reach.
                ++mashViolations_;
                lastmashedTime = position;
            }
        } else {
            for (Note* candidate : candidates_) {
                // Given candidates at 1000, 1000.5 and 1120 in that order, the first two are hit,
                // being less than 1 ms apart, and the third sets notesStopped. The flag stays set,
                // so later notes of the lane wait for another press.
                for (Note* done : pressedNotes_) {
                    if (std::abs(done->strumTime - candidate->strumTime) < 1)
                        removeNote(done);
                    else
                        notesStopped = true;
                }
                if (!notesStopped) {
                    // Held while it is judged: the hit takes it out of the group.
                    Ref<Note> keep(candidate);
                    goodNoteHit(candidate, std::nullopt, position);
                    pressedNotes_.push_back(candidate);
                }
            }
            // One violation is worked off by a press that found a note more than a step after the
            // last mash. With a step of 150 and a mash at 1000, a press at 1151 does so and one at
            // 1150 does not.
            if (mashViolations_ >= 1 && Conductor::stepCrochet + lastmashedTime < position) --mashViolations_;
        }
    }
    // Outside the judging block, so the receptor also answers while the player is stunned or the
    // notes are not ready. A running "confirm" is not replaced by "pressed".
    if (StrumNote* receptor = playerReceptor(lane); receptor && animName(receptor) != "confirm") {
        receptor->playAnim(String("pressed"));
        receptor->resetAnim = 0;
    }
}

// Has the same gates as onKeyPress, so a key let go during a pause leaves its receptor as it was.
// Only the receptor changes here; held pieces depend on pollHeldKeys.
void PlayJudge::onKeyRelease(platform::KeyboardEvent& event) {
    const Int lane = getKeyFromEvent(static_cast<Int>(event.keyCode));
    if (SaveValue::flag("SpectatorMode") || ctx_.botPlay || !ctx_.flow.startedCountdown || ctx_.flow.paused ||
        lane < 0)
        return;
    if (StrumNote* receptor = playerReceptor(lane)) {
        receptor->playAnim(String("static"));
        receptor->resetAnim = 0;
    }
}

// [SECTION] Held keys

void PlayJudge::pollHeldKeys() {
    if (frameAutoPlay_ || SaveValue::flag("SpectatorMode") || ctx_.botPlay) return;
    Controls* controls = ctx_.screen.get_controls();
    // In lane order, so a note's noteData indexes it directly. Without controls each entry is
    // false.
    const Bool held[4] = {controls && controls->get_LEFT(), controls && controls->get_DOWN(),
                          controls && controls->get_UP(), controls && controls->get_RIGHT()};
    if (!ctx_.flow.startedCountdown || !ctx_.boyfriend || ctx_.boyfriend->stunned ||
        !ctx_.flow.generatedMusic || !notes)
        return;
    // The bounds are read again at each step because a hit may change the group during the walk.
    for (Int i = 0; i < notes->length && static_cast<size_t>(i) < notes->members.size(); ++i) {
        Note* n = notes->members[static_cast<size_t>(i)].get();
        if (!n || !n->exists || !n->alive || !n->isSustainNote) continue;
        // The range test must come before the lookup, as held has just four entries.
        if (n->noteData < 0 || n->noteData > 3 || !held[n->noteData]) continue;
        if (!n->canBeHit || !n->mustPress || n->tooLate || n->wasGoodHit) continue;
        Ref<Note> keep(n);
        goodNoteHit(n);
    }
    // The singing pose ends after a time that follows the tempo: with a step of 150 and a
    // singDuration of 4, holdTimer must pass 150 × 0.0011 × 4 = 0.66.
    if (ctx_.boyfriend->animation && ctx_.boyfriend->animation->get_curAnim() &&
        ctx_.boyfriend->holdTimer > Conductor::stepCrochet * 0.0011 * ctx_.boyfriend->singDuration) {
        const String& name = animName(ctx_.boyfriend.get());
        const Bool sing = name.compare(0, 4, "sing") == 0;
        // The size test comes first because size() - 4 would wrap round for a shorter name.
        const Bool miss = name.size() >= 4 && name.compare(name.size() - 4, 4, "miss") == 0;
        // One held lane is enough to keep the pose, and miss poses are not ended here.
        if (sing && !miss && !held[0] && !held[1] && !held[2] && !held[3]) {
            ctx_.boyfriend->dance();
            health_->selectFirstSlot();
        }
    }
}

// [SECTION] Reachable by name only

Int PlayJudge::getKeyPresses(Note*) {
    Int count = 0;
    if (notes)
        for (const Ref<Note>& n : notes->members)
            if (n && n->exists && n->alive && n->canBeHit && n->mustPress && !n->tooLate) ++count;
    // A single note is reported as 2, while 0 stays 0 and 3 stays 3. noteCheck compares mashing
    // with this number, so with one note in reach mashing must be at least 3 to exceed it.
    return count == 1 ? 2 : count;
}

void PlayJudge::noteCheck(const std::vector<Bool>& control, Note* note) {
    if (!note) return;
    // The rating is written before the lane is looked at, so it changes even when the key is not
    // held.
    note->rating = Ratings::judge(std::abs(note->strumTime - Conductor::songPosition));
    const size_t lane = static_cast<size_t>(note->noteData);
    // A negative noteData turns into a huge index in the cast above; the sign test stops it before
    // control is read.
    if (note->noteData >= 0 && lane < control.size() && control[lane])
        goodNoteHit(note, mashing > getKeyPresses(note));
}

}  // namespace game
