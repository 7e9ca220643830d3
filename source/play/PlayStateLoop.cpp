// The frame update, note spawning and movement, game over, reset and the mashing kick, and
// the common work of the beat and step hooks.
#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/characters/HealthIcon.h"
#include "source/controls/Controls.h"
#include "source/data/Conductor.h"
#include "source/data/Language.h"
#include "source/data/Ratings.h"
#include "source/data/SaveValue.h"
#include "source/data/Section.h"
#include "source/data/Song.h"
#include "source/editor/AnimationDebug.h"
#include "source/modchart/ModchartHooks.h"
#include "source/notes/Note.h"
#include "source/notes/StrumNote.h"
#include "source/play/AnimName.h"
#include "source/play/PlayReport.h"
#include "source/play/PlayState.h"
#include "source/play/SustainClip.h"
#include "source/shell/CoolUtil.h"
#include "vexel/VxCamera.h"
#include "vexel/VxCameraList.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxSubState.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/input/VxInputState.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRandom.h"
#include "vexel/math/VxRect.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/ui/VxBar.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxTimer.h"

namespace game {

using vexel::VxG;
using vexel::VxKey;
namespace num = platform::num;

namespace {

// A note at 10000 ms joins the group once the song has passed 6500 ms.
constexpr Float SPAWN_AHEAD_MS = 3500;

Bool justPressed(Int code) {
    return VxG::keys && VxG::keys->checkStatus(code, vexel::VxInputState::JUST_PRESSED);
}

Bool startsWith(const String& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }
Bool endsWith(const String& s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The chart section a step lies in, or none past the end.
const Section* sectionAt(Int step) {
    if (!PlayState::SONG || step < 0) return nullptr;
    const auto& sections = PlayState::SONG->get_notes();
    const size_t index = static_cast<size_t>(step / 16);
    return index < sections.size() && sections[index] ? sections[index].get() : nullptr;
}

}  // namespace

// [SECTION] Frame update

void PlayState::update(Float elapsed) {
    // The order matters. Keys and the autoplay flag are settled before the base class update, and
    // the song clock is moved on before the modchart, the cameras and the notes use it.
    updateKeys();
    MusicBeatState::update(elapsed);
    updateHud(elapsed);
    updateSongClock();
    ModchartHooks::sectionGlobals(context_);
    updateCameras(elapsed);
    // An empty result leaves the health displays alone. A value sets them on this frame: true
    // hides them and leaves the strums, false shows them again.
    if (const std::optional<bool> onlyStrums = ModchartHooks::frame(context_, elapsed)) {
        hud_.showHealthDisplays(!*onlyStrums, vitals_.view().heartHealth);
        vitals_.showHearts(!*onlyStrums);
    }
    // Death and reset are checked before the notes move.
    flow_.checkDeathResetAndKick();
    judge_.updateNotes();
    // updateNotes has already polled held keys before moving the notes, when the player is in
    // control; this poll follows the movement and is skipped in cutscenes.
    if (!flow_.inCutscene) judge_.pollHeldKeys();
}

// The keys and checks of the frame before the beat and step hooks.
void PlayState::updateKeys() {
    const SongTraits& traits = flow_.traits();
    const Bool spectator = SaveValue::flag("SpectatorMode");
    // The autoplay choice is taken once and kept for the frame, so the note code below doesn't
    // switch modes between two notes.
    judge_.beginFrame(spectator || botPlay);

    stage_.followHudPoint();
    events_.checkRunnerLeft(traits);
    if (bindJustPressed(screenShotBind_, "screenShotBind")) stage_.screenshotKey();
    // Snowballs need a song with that trait, a difficulty above 0 and a human player. They work
    // from beat 76 on, with a pause from 272 to 335: beat 271 and beat 336 are allowed, beat 272
    // is not.
    if (traits.snowballs && bindJustPressed(actionKeyBind_, "actionKeyBind") && curBeat >= 76 &&
        (curBeat < 272 || curBeat >= 336) && !spectator && !botPlay && storyDifficulty != 0)
        events_.snowBall();
    flow_.beginFrame();
    vitals_.potionKeys();

    hud_.updateKeys(spectator, stage_.camHUD().get());
    if (justPressed(VxKey::F1)) stage_.toggleHudCamera();
    // Uses the same real-time clock as the hit stamps; song time would not fit them.
    judge_.countNotesPerSecond(platform::Clock::nowMs());
    hud_.followHealth(vitals_.view());
}

// The HUD of the frame: score line, hearts, icons, and the debug keys that leave the screen.
void PlayState::updateHud(Float elapsed) {
    vitals_.dropSpentParticles();
    hud_.update(elapsed);
    hud_.showScore(judge_.score(), judge_.nps(), judge_.maxNPS(), context_.counts());
    // The position must be past 10 ms, so the pause menu can't open during the countdown, when
    // song time is still negative.
    if (Controls* controls = get_controls();
        controls && controls->get_PAUSE() && Conductor::songPosition > 10)
        flow_.openPauseMenu();
    if (justPressed(VxKey::SEVEN)) flow_.openChartEditor();

    vitals_.shakeHearts();
    if (stage_.hasDuoDad()) hud_.placeDuoIcons();
    vitals_.capHealth();
    vitals_.potionReadyPulse();
    hud_.showIconFrames(vitals_.view());
    // Eight opens the animation screen for the chart's player2, zero for its player1. The modchart
    // is closed because this state is being left.
    for (Int key : {VxKey::EIGHT, VxKey::ZERO}) {
        if (!justPressed(key) || !SONG) continue;
        const String who = key == VxKey::EIGHT ? SONG->getString("player2") : SONG->getString("player1");
        VX_TRACE("PlayState", "update", "animation debug of \"" + who + "\"");
        VxG::switchState(platform::makeRef<AnimationDebug>(who));
        ModchartHooks::close(context_);
    }
}

void PlayState::updateSongClock() {
    const Bool musicPlaying = flow_.updateSongClock();
    // Taken straight after the song clock was updated, so that the song position and the real time
    // stored for the judge belong to the same moment.
    judge_.takeFrameClock(Conductor::songPosition, platform::Clock::nowMs(), musicPlaying);
}

void PlayState::updateCameras(Float elapsed) {
    stage_.update(elapsed, flow_.generatedMusic);
    events_.pushRunnerBack(flow_.traits());
}

void PlayJudge::beginFrame(Bool autoPlay) { frameAutoPlay_ = autoPlay; }

// Counts the hits of the last second, relying on the newest stamp being at the front. At 5200, the
// stamps 5100, 4700 and 4150 lose the last one, as 4150 + 1000 is less than 5200, and the rate is
// 2.
void PlayJudge::countNotesPerSecond(double nowMs) {
    // Stamps older than a second leave from the old end.
    while (!notesHitArray.empty() && notesHitArray.back() + 1000 < nowMs) notesHitArray.pop_back();
    nps_ = static_cast<Int>(notesHitArray.size());
    if (nps_ > maxNPS_) maxNPS_ = nps_;
}

void PlayJudge::takeFrameClock(Float songPos, double clockMs, Bool musicPlaying) {
    frameSongPos_ = songPos;
    frameClockMs_ = clockMs;
    frameMusicPlaying_ = musicPlaying;
}

Float PlayJudge::chartSpeed() {
    const Float speed = ctx_.SONG ? ctx_.SONG->get_speed() : 1;
    // The result is a divisor in updateNotes, so zero, negative, infinite and NaN speeds are
    // replaced by 1. The trace is written once, because this runs frame after frame.
    if (std::isfinite(speed) && speed > 0) return speed;
    if (!speedWarned_) {
        speedWarned_ = true;
        VX_TRACE("PlayState", "chartSpeed",
                 "the chart's speed " + num::toString(speed) + " is not a positive number; playing at 1");
    }
    return 1;
}

void PlayJudge::updateNotes() {
    // At most one note a frame, when it is due within the spawn distance.
    if (spawnCursor_ < unspawnNotes.size()) {
        // Just the note at the cursor is looked at, so unspawnNotes has to be in order of
        // strumTime. A late entry in front would hold back the notes behind it.
        const Ref<Note>& next = unspawnNotes[spawnCursor_];
        if (next && next->strumTime - Conductor::songPosition < SPAWN_AHEAD_MS && notes) {
            notes->add(next);
            ++spawnCursor_;
        }
    }

    if (ctx_.flow.generatedMusic && notes) {
        // Speed and tempo are fixed here for the whole pass, so the notes of one frame are placed
        // by the same values.
        frameSpeed_ = chartSpeed();
        frameBpm_ = ctx_.SONG && std::isfinite(ctx_.SONG->get_bpm()) && ctx_.SONG->get_bpm() > 0
                        ? ctx_.SONG->get_bpm()
                        : Conductor::bpm;
        // Dividing by the speed makes notes leave at the same distance whatever the speed. At
        // speed 2 a note stays 175 ms after its time, and 0.45 * 175 * 2 = 157.5 pixels is what
        // speed 1 gives with 350 ms.
        noteKillOffset_ = 350 / frameSpeed_;
        if (frameAutoPlay_) {
            // Autoplay has no key release to end a singing pose, so time does it. With a
            // stepCrochet of 150 and a singDuration of 4 the limit is 150 * 0.0011 * 4 = 0.66.
            // Miss animations are left to run.
            if (ctx_.boyfriend && ctx_.boyfriend->animation && ctx_.boyfriend->animation->get_curAnim() &&
                ctx_.boyfriend->holdTimer > Conductor::stepCrochet * 0.0011 * ctx_.boyfriend->singDuration) {
                const String& name = animName(ctx_.boyfriend.get());
                if (startsWith(name, "sing") && !endsWith(name, "miss")) {
                    ctx_.boyfriend->dance();
                    health_->selectFirstSlot();
                }
            }
        } else {
            pollHeldKeys();
        }
        // The length of a beat in milliseconds: 150 beats a minute give 400.
        const Float crochet = 60 / frameBpm_ * 1000;
        // By index: a note that leaves lets the next one into its slot, which is first
        // visited next frame.
        for (Int i = 0; i < notes->length && static_cast<size_t>(i) < notes->members.size(); ++i) {
            Note* raw = notes->members[static_cast<size_t>(i)].get();
            if (!raw || !raw->exists || !raw->alive) continue;
            // A hit or an expiry inside updateNote removes the note from the group, yet its exists
            // flag is read afterwards. This reference keeps the object valid until then.
            Ref<Note> held(raw);
            updateNote(*raw, crochet);
        }
    }
    // Opponent receptors go back to "static" when their animation has run out. Recentring
    // afterwards also takes back the 13 pixel shift that opponentNoteHit gives some note styles.
    if (ctx_.opponentStrums) {
        for (const Ref<StrumNote>& receptor : ctx_.opponentStrums->members) {
            vexel::VxAnimation* anim = receptor ? receptor->animation->get_curAnim() : nullptr;
            if (anim && anim->finished) {
                receptor->playAnim(String("static"));
                receptor->centerOffsets();
            }
        }
    }
}

Bool PlayState::bindJustPressed(Bind& bind, const char* saveKey) {
    const String* saved = SaveValue::text(saveKey);
    if (!saved) return false;
    const String& name = *saved;
    // The key code is looked up again when the saved name differs from the remembered one, so a
    // changed binding works at once without parsing the name on each frame.
    if (name != bind.name) {
        bind.name = name;
        bind.code = VxKey::fromString(name);
    }
    return bind.code != VxKey::NONE && justPressed(bind.code);
}

// [SECTION] Note movement

namespace {

// What a frame's note movement reads besides the note and its receptor.
struct NoteFrame {
    // Song position in milliseconds, the same scale as a note's strumTime.
    Float position;
    // Comes from chartSpeed, so it is finite and above zero.
    Float speed;
    Float crochet;
    Float bpm;
    Float pixelZoom;
};

// The note follows its receptor: distance along the receptor's direction, angle, alpha and the
// down-scroll sustain corrections.
void followStrum(Note& note, const StrumNote& strum, const NoteFrame& f) {
    const Float strumX = strum.x + note.offsetX;
    const Float strumY = strum.y + note.offsetY;
    const Float strumAngle = strum.angle + note.offsetAngle;
    const Float strumDirection = strum.direction;
    const Bool strumScroll = strum.downScroll;
    const Float speed = f.speed;
    // The sign carries the scroll direction. A note 1000 ms ahead at speed 2 gets -900 with
    // down-scroll, above its receptor, and +900 otherwise, below it.
    note.distance = (strumScroll ? 0.45 : -0.45) * (f.position - note.strumTime) * speed;
    const Float angleDir = strumDirection * M_PI / 180;
    // A direction of 90 degrees is the straight lane, where the note simply takes the receptor's
    // angle plus its own offset.
    if (note.copyAngle) note.set_angle(strumDirection - 90 + strumAngle);
    note.set_visible(note.mustPress || note.hitByOpponent || note.ignoreNote);
    // This comes second on purpose: with copyAlpha the receptor's visibility replaces the one just
    // chosen, so an opponent's note can show although the line above hid it.
    if (note.copyAlpha) {
        note.set_visible(strum.visible);
        note.set_alpha(strum.alpha * note.multAlpha);
    }
    if (note.copyX) note.x = strumX + std::cos(angleDir) * note.distance;
    if (note.copyY) {
        note.y = strumY + std::sin(angleDir) * note.distance;
        if (strumScroll && note.isSustainNote) {
            // The end piece needs its own correction to meet the piece before it. With a crochet
            // of 400, speed 1 and an original height of 6, the three steps add 15.75, take off
            // 15.33 and add 8, together about 8.42 pixels.
            if (endsWith(animName(&note), "end")) {
                note.y += 10.5 * (f.crochet / 400) * 1.5 * speed + 46 * (speed - 1);
                note.y -= 46 * (1 - f.crochet / 600) * speed;
                note.y += 8 + (6 - note.originalHeightForCalcs) * f.pixelZoom;
            }
            // At speed 1 both speed terms vanish and what is left is half a note's width.
            note.y += Note::swagWidth / 2 - 60.5 * (speed - 1);
            note.y += 27.5 * (f.bpm / 100 - 1) * (speed - 1);
        }
    }
}

// A held sustain is cut where it passes the receptor's centre.
void clipSustainAtStrum(Note& note, const StrumNote& strum) {
    const Float center = strum.y + note.offsetY + Note::swagWidth * 0.5;
    // Both scales are divisors below, so a scale of 0 is treated as 1.
    const Float sy = note.scale->y != 0 ? note.scale->y : 1;
    const Float sx = note.scale->x != 0 ? note.scale->x : 1;
    // The note keeps its rectangle from frame to frame.
    auto rect = [&note] { return note.clipRect ? note.clipRect : sustainClip::take(); };
    if (strum.downScroll) {
        if (note.y - note.offset->y * sy + note.height >= center) {
            Ref<vexel::VxRect> r = rect();
            r->set(0, 0, note.frameWidth, note.frameHeight);
            // The rectangle is in unscaled frame pixels, hence the division. With y 100, centre
            // 160, scale 2 and a frame height of 50, the height is 30 and the rectangle starts at
            // 20, which keeps the lower part of the frame.
            r->height = (center - note.y) / sy;
            r->y = note.frameHeight - r->height;
            note.set_clipRect(r);
        }
    } else if (note.y + note.offset->y * sy <= center) {
        Ref<vexel::VxRect> r = rect();
        r->set(0, 0, note.width / sx, note.height / sy);
        // The top is cut off here. With y 100, centre 160, scale 2 and a height of 120, the cut
        // starts at 30 of 60, and the height shrinks by the same 30 so that the rectangle still
        // ends at the frame's edge.
        r->y = (center - note.y) / sy;
        r->height -= r->y;
        note.set_clipRect(r);
    }
}

}  // namespace

void PlayJudge::updateNote(Note& note, Float crochet) {
    const Ref<vexel::VxTypedGroup<StrumNote>>& side =
        note.mustPress ? ctx_.playerStrums : ctx_.opponentStrums;
    // Hidden first, so an opponent's note without a receptor stays hidden; followStrum decides
    // again when there is one.
    if (!note.mustPress) note.set_visible(false);
    StrumNote* strum = side && note.noteData >= 0 && note.noteData < side->length &&
                               static_cast<size_t>(note.noteData) < side->members.size()
                           ? side->members[static_cast<size_t>(note.noteData)].get()
                           : nullptr;
    const Float position = Conductor::songPosition;
    const Float speed = frameSpeed_;
    // Without a receptor the note isn't moved, but it can still be hit or expire below.
    if (strum) followStrum(note, *strum, {position, speed, crochet, frameBpm_, ctx_.daPixelZoom});

    if (!note.mustPress && note.wasGoodHit && !note.hitByOpponent && !note.ignoreNote) {
        opponentNoteHit(&note);
        // The hit handler has normally removed the note; going on would judge it a second time or
        // count it as missed.
        if (!note.exists) return;
    }
    // Autoplay waits for a note head's exact time, but takes sustain pieces as soon as they can be
    // hit, which keeps a hold unbroken.
    if (note.mustPress && frameAutoPlay_ && note.canBeHit &&
        (note.isSustainNote || position >= note.strumTime)) {
        goodNoteHit(&note);
        if (!note.exists) return;
    }

    // Clipping is for a human player's sustains that are being held: the piece itself was hit, or
    // the one before it was and this one can't be hit yet.
    if (strum && strum->sustainReduce && note.isSustainNote && note.mustPress && !frameAutoPlay_ &&
        (note.wasGoodHit || (note.get_prevNote().wasGoodHit && !note.canBeHit)))
        clipSustainAtStrum(note, *strum);

    // At speed 2 a note due at 10000 ms gets here after 10175 ms. The miss is judged first, while
    // the note is intact, and then the note is removed whether it was missed or not.
    if (position > noteKillOffset_ + note.strumTime) {
        // A harmful note is one to leave alone: letting it pass is no miss.
        if (note.mustPress && !frameAutoPlay_ && !note.ignoreNote && !ctx_.flow.endingSong &&
            std::find(badNoteHit_.begin(), badNoteHit_.end(), note.noteType) == badNoteHit_.end() &&
            (note.tooLate || !note.wasGoodHit))
            noteMiss(1, &note);
        note.active = false;
        note.set_visible(false);
        removeNote(&note);
    }
}

// [SECTION] The notes' order and the countdown's start

int PlayState::compareStrumTime(const Note* a, const Note* b) {
    // Earlier notes sort first, and equal times compare as 0, which leaves the order of chords to
    // the sort used.
    if (a->strumTime < b->strumTime) return -1;
    if (a->strumTime > b->strumTime) return 1;
    return 0;
}

void PlayState::startPartsCountdown() {
    const HealthView health = vitals_.view();
    hud_.hideBarForHearts(health.heartHealth);
    vitals_.hideUnusedHearts();
    judge_.generateStaticArrows(0);
    judge_.generateStaticArrows(1);
    // Has to follow generateStaticArrows, which supplies the receptors. The bound on length covers
    // a group with fewer than four.
    for (Int i = 0; i < 4 && i < strumLineNotes->length; ++i)
        if (StrumNote* r = strumLineNotes->members[static_cast<size_t>(i)].get()) r->set_visible(false);
    vitals_.generateTerravoxHealthBar();
    vitals_.setupTimers();
}

// [SECTION] Beat and step hooks

void PlayState::beatHit() {
    MusicBeatState::beatHit();
    // A beat equal to lastBeat gets none of the work below, so sorting, tempo changes and dancing
    // aren't repeated for it.
    if (static_cast<Float>(curBeat) == lastBeat) return;
    if (flow_.generatedMusic && judge_.notes) {
        // Both orders put the notes farthest from the receptors first: with down-scroll those have
        // the smallest y, otherwise the largest.
        const Int order =
            SaveValue::flag("downscroll") ? vexel::VxSort::ASCENDING : vexel::VxSort::DESCENDING;
        judge_.notes->sort(
            [](Int o, const Note* a, const Note* b) {
                // Empty slots go to the end and two of them count as equal, which keeps the
                // comparison consistent for the sort.
                if (!a || !b) return a ? -1 : b ? 1 : 0;
                return vexel::VxSort::byValues(o, a->y, b->y);
            },
            order);
    }
    ModchartHooks::beatHit(context_, curBeat);
    flow_.publishPlaying(VxG::sound ? VxG::sound->music.get() : nullptr);
    // The section is looked up by step on each new beat, so a tempo change is applied again on the
    // later beats of the same section, with the same value.
    if (const Section* section = sectionAt(curStep); section && section->get_changeBPM())
        Conductor::changeBPM(section->getFloat("bpm"));
    stage_.beatHit(curBeat);
    events_.bounceOnBeat();
    if (hud_.iconP1) hud_.iconP1->bump(curBeat);
    if (hud_.iconP2) hud_.iconP2->bump(curBeat);
    events_.danceOnBeat(curBeat);
}

void PlayState::stepHit() {
    MusicBeatState::stepHit();
    if (static_cast<Float>(curStep) == lastStep) return;
    // The reference keeps the music alive through the resync and the modchart hook, as it is used
    // again at the end.
    Ref<vexel::VxSound> music = VxG::sound ? VxG::sound->music : nullptr;
    // Drift is corrected before the modchart's step hook runs, so the hook works with the
    // corrected time.
    flow_.resyncIfDrifted(music.get());
    ModchartHooks::stepHit(context_, curStep);
    // A false result ends the step here, and the playing state is not published for it.
    if (!events_.stepBlocks()) return;
    flow_.publishPlaying(music.get());
}

}  // namespace game
