// The chart editor's frame: the song clock on the instrumental, the strum line and paging,
// the cell marker and mouse edits, the keys (test play, seeking, snap, zoom, tabs, paging,
// vortex editing, sustains), and the playback display (strum arrows, passed notes, the
// selected note's pulse, hit sounds, metronome, info text).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "platform/core/Dynamic.h"
#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "source/data/Conductor.h"
#include "source/data/PlayHandOver.h"
#include "source/editor/ChartingState.h"
#include "source/editor/VxUIDropDownMenuCustom.h"
#include "source/notes/Note.h"
#include "source/play/AttachedSprite.h"
#include "source/shell/GameRoutes.h"
#include "source/shell/LoadingState.h"
#include "source/shell/MP4Preloader.h"
#include "source/shell/Paths.h"
#include "vexel/VxG.h"
#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"
#include "vexel/addons/ui/VxInputText.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/math/VxMath.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/NumTween.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using vexel::VxG;
using vexel::VxInputState;
using vexel::VxKey;

namespace {

vexel::VxSound* music() { return VxG::sound ? VxG::sound->music.get() : nullptr; }

// True for as long as the key is down, while pressed is true only in the frame the key goes down.
// Seeking with W and S needs the first; one-shot commands need the second.
bool held(Int key) { return VxG::keys && VxG::keys->checkStatus(key, VxInputState::PRESSED); }
bool pressed(Int key) { return VxG::keys && VxG::keys->checkStatus(key, VxInputState::JUST_PRESSED); }

bool truthy(const Dynamic& v) {
    if (v.is_boolean()) return v.get<bool>();
    return platform::dynamicIsNumber(v) && platform::dynamicToFloat(v) != 0;
}

// The stepper exposes its field as plain text, and only an input text can have focus. A null or a
// plain text field gives false.
bool hasFocus(const vexel::VxText* field) {
    const auto* input = dynamic_cast<const vexel::VxInputText*>(field);
    return input && input->get_hasFocus();
}

}  // namespace

// [SECTION] The frame

void ChartingState::update(Float elapsed) {
    pollWaveformSummaries();
    updateNotice(elapsed);

    // Runs down the arrow flashes that updatePlayback started in earlier frames, before this frame
    // starts new ones.
    updateStrumTimers(elapsed);    // [1]
    curStep = recalculateSteps();  // [2]
    // The clock has to be read from the track before strumLineUpdateY places the line, or the line
    // would lag a frame behind the sound.
    followMusic();                 // [3] [4]
    // [5] The title field names the chart.
    if (UI_songTitle && UI_songTitle->text != shownTitle_) {
        // The last text seen is remembered, so the song's name is written only when the field
        // changes.
        shownTitle_ = UI_songTitle->text;
        _song->set("song", shownTitle_);
    }
    strumLineUpdateY();                                                // [6]
    for (const Ref<vexel::VxSprite>& arrow : strumLineNotes->members)  // [7]
        if (arrow) arrow->set_y(strumLine->y);
    if (VxG::mouse) VxG::mouse->set_visible(true);  // [8]
    camPos->set_y(strumLine->y);

    // [9] Page turning.
    if (!(disableAutoScrolling && disableAutoScrolling->get_checked())) {
        // Rounding up turns the page as soon as the line is within a pixel of the bottom: 639.2 on
        // a grid 640 high already counts.
        if (std::ceil(strumLine->y) >= gridBG->get_height()) {
            // Past the last section a new one is added first, so playback always has a section to
            // move into.
            if (!sectionAt(curSec + 1)) addSection();
            changeSection(curSec + 1, false);
        } else if (strumLine->y < -10) {
            changeSection(curSec - 1, false);
        }
    }

    // Stands before the typing test, so clicks on the grid work even while a field has focus or a
    // list is open.
    updateMouse();  // [10] [11]

    // [12] Typing into a field or an open list keeps the editor's keys.
    bool blocked = false;
    // Typing and an open list both hold back the editor's keys, but only typing also silences the
    // volume keys.
    bool typing = false;
    for (const Ref<vexel::VxUIInputText>& field : blockPressWhileTypingOn)
        typing = typing || (field && field->get_hasFocus());
    for (const Ref<vexel::VxUINumericStepper>& stepper : blockPressWhileTypingOnStepper)
        typing = typing || (stepper && hasFocus(stepper->text_field.get()));
    if (typing) {
        silenceVolumeKeys();
        blocked = true;
    } else {
        for (const Ref<VxUIDropDownMenuCustom>& list : blockPressWhileScrolling)
            blocked = blocked || (list && list->dropPanel && list->dropPanel->visible);
    }
    if (blocked) {
        // Enter just ends the typing here. updateKeys isn't reached in this frame, so the same key
        // press doesn't start a test play as well.
        if (pressed(VxKey::ENTER))
            for (const Ref<vexel::VxUIInputText>& field : blockPressWhileTypingOn)
                if (field && field->get_hasFocus()) field->set_hasFocus(false);
    } else {
        updateKeys();  // [13]
    }

    // The editor's tempBpm wins over whatever the song holds. The second test also writes the
    // field when the song lacks one, even if the default read happens to equal tempBpm.
    if (_song->getFloat("bpm") != tempBpm || !_song->has("bpm")) _song->set("bpm", tempBpm);  // [14]

    // [15] The arrows and the snap marker show in vortex mode only.
    quant->set_visible(vortex);
    strumLineNotes->set_visible(vortex);

    // The mouse and the keys may have moved the track since the first call. Following it again
    // brings the clock, line and camera up to date, so the playback display below works from the
    // position actually reached.
    followMusic();  // [16]
    strumLineUpdateY();
    camPos->set_y(strumLine->y);

    updatePlayback(elapsed);          // [17]
    MusicBeatState::update(elapsed);  // [18]
}

// Brings the track back into range, then copies its time to the song clock. The wheel and the W
// and S keys seek without limits and rely on this.
void ChartingState::followMusic() {
    vexel::VxSound* m = music();
    if (!m) return;
    if (m->get_time() < 0) {
        m->pause();
        m->set_time(0);
    } else if (m->get_time() > m->get_length()) {
        m->pause();
        m->set_time(0);
        // Past the end, the editor returns to the default section along with the rewound track.
        changeSection();
    }
    Conductor::setPosition(m->get_time());
}

void ChartingState::updateMouse() {
    vexel::VxMouse* mouse = VxG::mouse.get();
    if (!mouse) return;
    // Mouse positions are cut to whole pixels before any of the grid arithmetic.
    const Float mx = platform::num::toInt(mouse->x);
    const Float my = platform::num::toInt(mouse->y);
    const Float z = zoom();
    const Section* section = sectionAt(curSec);
    const Int steps = section ? section->get_lengthInSteps() : 0;
    const bool overGrid = mx > gridBG->x && mx < gridBG->x + gridBG->get_width() && my > gridBG->y;
    // The section's height in pixels is its steps times the cell size times the zoom: 16 steps at
    // zoom 2 cover 32 cells.
    if (overGrid && my < gridBG->y + Float(GRID_SIZE) * steps * z) {
        dummyArrow->set_visible(true);
        dummyArrow->set_x(std::floor(mx / GRID_SIZE) * GRID_SIZE);
        // The distance between snap lines: a snap of 16 gives one cell, 32 half a cell and 8 two
        // cells. The cast matters, since 8 / 16 in integers would be 0 and the division would fail
        // to give a distance.
        const Float snap = GRID_SIZE / (Float(quantization) / 16);
        // Shift places the marker at the exact pixel, without snapping.
        dummyArrow->set_y(held(VxKey::SHIFT) ? my : std::floor(my / snap) * snap);
    } else {
        dummyArrow->set_visible(false);
    }

    // The marker is placed before this test because addNote takes its time from the marker's y.
    if (!mouse->get_justPressed()) return;
    // A click that touches a rendered note acts on that note; only a click on empty grid adds one.
    if (mouse->overlaps(curRenderedNotes.get())) {
        // Each handled note redraws the section, which hands the pooled sprites out again:
        // the notes under the mouse are taken down first and found again by time and lane.
        struct Picked {
            Float time;
            Int lane;
            Bool mustPress;
        };
        std::vector<Picked> picked;
        for (const Ref<Note>& note : curRenderedNotes->members)
            if (note && note->alive && mouse->overlaps(note.get()))
                picked.push_back({note->strumTime, note->noteData, note->mustPress});
        for (const Picked& p : picked) {
            const Note* note = nullptr;
            for (const Ref<Note>& n : curRenderedNotes->members)
                if (n && n->alive && n->strumTime == p.time && n->noteData == p.lane &&
                    n->mustPress == p.mustPress) {
                    note = n.get();
                    break;
                }
            // The note may be gone after an earlier pick was handled, for instance when its entry
            // was deleted.
            if (!note) continue;
            // Holds the sprite while the handler redraws the section, since the handlers take a
            // plain reference to it.
            const Ref<Note> keep(const_cast<Note*>(note));
            if (held(VxKey::CONTROL)) {
                selectNote(*keep);
            } else if (held(VxKey::ALT)) {
                selectNote(*keep);
                if (curSelectedNote) curSelectedNote->set(3, currentType);
                updateGrid();
            } else {
                deleteNote(*keep);
            }
        }
    } else if (mx > gridBG->x && mx < gridBG->x + gridBG->get_width() && my > gridBG->y &&
               my < gridBG->y + Float(GRID_SIZE) * 32 * z) {
        addNote();
    }
}

// Runs only while no field has focus and no list is open. Seeking leaves the track paused, and
// Space starts it again.
void ChartingState::updateKeys() {
    vexel::VxSound* m = music();
    const bool shift = held(VxKey::SHIFT);
    const bool control = held(VxKey::CONTROL);
    // Entries with a negative lane are left out, so E and Q don't touch them.
    const bool selectedLane = curSelectedNote && platform::dynamicToFloat(curSelectedNote->get(1)) > -1;
    // After a seek the vocals are paused and moved to the instrumental's time, which keeps the two
    // in step for the next Space.
    auto syncVocals = [&] {
        if (vocals && m) {
            vocals->pause();
            vocals->set_time(m->get_time());
        }
    };

    if (pressed(VxKey::ENTER)) testPlay();
    if (pressed(VxKey::E) && selectedLane) changeNoteSustain(Conductor::stepCrochet);
    if (pressed(VxKey::Q) && selectedLane) changeNoteSustain(-Conductor::stepCrochet);
    if (pressed(VxKey::Z)) {
        // Control+Z undoes and must not zoom out too, so it is tested first.
        if (control) {
            undo();
        } else if (curZoom > 0) {
            --curZoom;
            updateZoom();
        }
    }
    // The size is cast before 1 is taken off; an unsigned size of 0 would wrap to a huge limit.
    if (pressed(VxKey::X) && curZoom < Int(zoomList.size()) - 1) {
        ++curZoom;
        updateZoom();
    }
    if (pressed(VxKey::TAB)) {
        // Tabs 0 to 2 only; the wrap is worked out before setting, since the tab box reads
        // an index past its tabs back as none.
        const Int tab = UI_box->get_selected_tab() + (shift ? -1 : 1);
        // Forward from tab 2 gives 3, which becomes 0; back from tab 0 gives -1, which becomes 2.
        UI_box->set_selected_tab(tab < 0 ? 2 : tab >= 3 ? 0 : tab);
    }
    if (pressed(VxKey::SPACE) && m) {
        if (m->get_playing()) {
            m->pause();
            if (vocals) vocals->pause();
        } else {
            // The vocals are moved to the instrumental's time before the two start, or they could
            // sing from an older position.
            if (vocals) {
                vocals->play();
                vocals->pause();
                vocals->set_time(m->get_time());
                vocals->play();
            }
            m->play();
        }
    }
    if (pressed(VxKey::R)) resetSection(shift);
    if (VxG::mouse && VxG::mouse->wheel != 0 && m) {
        m->pause();
        // Each wheel notch moves 0.8 of a step, and a positive wheel value goes back in the song.
        m->set_time(m->get_time() - Conductor::stepCrochet * VxG::mouse->wheel * 0.8);
        syncVocals();
    }
    if ((held(VxKey::W) || held(VxKey::S)) && m) {
        m->pause();
        // Holding the key moves 700 ms of song per second, 175 with Control and 2800 with Shift.
        // Scaling by the frame time keeps that speed the same at any frame rate. Control wins over
        // Shift, and W over S, when both are held.
        const Float d = 700 * VxG::elapsed * (control ? 0.25 : shift ? 4 : 1);
        m->set_time(held(VxKey::W) ? m->get_time() - d : m->get_time() + d);
        syncVocals();
    }
    const bool up = pressed(VxKey::UP), down = pressed(VxKey::DOWN);
    // Outside vortex mode the seek happens here. In vortex mode it waits until the number keys
    // have been handled, so their notes land at the position before the move.
    if ((up || down) && !vortex) snappedSeek(up);
    if (pressed(VxKey::RIGHT)) {
        // The snap choice wraps round at both ends of the list, so curQuant stays a valid index as
        // long as the list isn't empty.
        curQuant = curQuant + 1 > Int(quantizations.size()) - 1 ? 0 : curQuant + 1;
        quantization = quantizations[size_t(curQuant)];
    }
    if (pressed(VxKey::LEFT)) {
        curQuant = curQuant - 1 < 0 ? Int(quantizations.size()) - 1 : curQuant - 1;
        quantization = quantizations[size_t(curQuant)];
    }
    // The marker's frame number is the index of the snap, so both lists have to stay in the same
    // order.
    quant->animation->play(String("q"), true, false, curQuant);
    if (vortex) {
        bool any = false;
        // Counts on the codes of the digit keys being consecutive, so that ONE + k is the key of
        // lane k.
        for (Int k = 0; k < 8; ++k) any = any || pressed(VxKey::ONE + k);
        if (any) {
            // Shift forces type 3, whatever the type list shows.
            const Int type = shift ? 3 : currentType;
            // Several keys pressed in one frame each toggle their own lane at the same time, which
            // enters a chord.
            for (Int k = 0; k < 8; ++k)
                if (pressed(VxKey::ONE + k)) doANoteThing(Conductor::songPosition, k, type);
        }
        if (up || down) snappedSeek(up);
    }
    // Shift pages by four sections instead of one.
    if (pressed(VxKey::D)) changeSection(curSec + (shift ? 4 : 1));
    if (pressed(VxKey::A)) changeSection(curSec - (shift ? 4 : 1));
}

// Moves one snap unit back or forward from the nearest snap line: a jump in normal mode, a short
// glide in vortex mode. In vortex mode, holding a lane's number key also resizes the selected
// note's sustain.
void ChartingState::snappedSeek(bool up) {
    vexel::VxSound* m = music();
    if (!m) return;
    m->pause();
    // Refreshes the beat counter, which may be stale if the track was moved earlier in this frame.
    updateCurStep();
    // The snap unit in beats: 16 gives a quarter of a beat, 4 a whole one.
    const Float s = 4 / Float(quantization);
    const Float b = curBeat;
    // Adding half a unit before cutting rounds to the nearest line. At beat 5 with a unit of 0.25,
    // 5.125 / 0.25 is 20.5, cut to 20, which gives 5; up then goes to 4.75 and down to 5.25.
    const Float snapped = s * std::trunc((b + s / 2) / s);
    const Float target = up ? snapped - s : snapped + s;
    // The result is handed straight to set_time, so it is in the track's own time unit, not in
    // seconds as the name suggests.
    const Float time = Conductor::beatToSeconds(target);
    if (!vortex) {
        m->set_time(time);
        return;
    }
    VX_TRACE("ChartingState", "update", platform::num::toString(target));
    vexel::VxTweenOptions options;
    options.ease = [](Float t) { return vexel::VxEase::circOut(t); };
    // Glides for a tenth of a second. The callback looks the track up on each call instead of
    // keeping the pointer, because the track can be replaced before the glide ends.
    vexel::VxTween::num(m->get_time(), time, 0.1, &options, [](Float v) {
        if (vexel::VxSound* music = VxG::sound ? VxG::sound->music.get() : nullptr) music->set_time(v);
    });
    if (vocals) {
        vocals->pause();
        vocals->set_time(m->get_time());
    }
    if (!curSelectedNote) return;
    bool any = false;
    for (Int k = 0; k < 8; ++k) any = any || held(VxKey::ONE + k);
    if (!any) return;
    const Float start = sectionStartTime();
    const Float n = platform::num::toInt(curSelectedNote->get_time());
    // The section start cancels out, so this is the distance from the selected note to the target
    // time.
    const Float r = (time - start) - (n - start);
    const Float lane = platform::dynamicToFloat(curSelectedNote->get(1));
    for (Int k = 0; k < 8; ++k)
        if (held(VxKey::ONE + k) && Float(k) == lane) {
            const Float sustain = platform::dynamicToFloat(curSelectedNote->get(2));
            // The old sustain cancels out as well, which leaves the distance less one step. For a
            // note at 1000, a target of 1500 and steps of 125, the new sustain is 375.
            curSelectedNote->set(2, sustain + (r - sustain - Conductor::stepCrochet));
        }
    updateGrid();
    updateNoteUI();
}

// Leaves the editor for the play screen. The chart is autosaved first, while the editor still
// holds it.
void ChartingState::testPlay() {
    autosaveSong();
    if (VxG::mouse) VxG::mouse->set_visible(false);
    // The editor's own song is handed over, so the test plays the edits as they stand, not the
    // chart last saved to a file.
    PlayHandOver::game.song = _song;
    if (vexel::VxSound* m = music()) m->stop();
    if (vocals) vocals->stop();
    PlayHandOver::game.chartingMode = true;
    // The key lists belong to the shared sound system, so lists emptied while typing would stay
    // empty on the play screen.
    restoreVolumeKeys();
    // When the video hasn't been preloaded yet, the preloader state takes the place of the direct
    // route.
    if (MP4Preloader::videoPreloaded)
        VxG::switchState(LoadingState::getNextState(GameRoutes::get().makePlayScreen(), false));
    else
        VxG::switchState(platform::makeRef<MP4Preloader>());
}

// [SECTION] The volume keys while typing

void ChartingState::silenceVolumeKeys() {
    vexel::SoundFrontEnd* sound = VxG::sound.get();
    if (!sound) return;
    // This is called in each frame of typing. Saving only the first time matters, because a second
    // save would store the lists already emptied below.
    if (!savedVolumeKeys_)
        savedVolumeKeys_ =
            std::array<std::vector<Int>, 3>{sound->muteKeys, sound->volumeDownKeys, sound->volumeUpKeys};
    sound->muteKeys.clear();
    sound->volumeDownKeys.clear();
    sound->volumeUpKeys.clear();
}

void ChartingState::restoreVolumeKeys() {
    if (!savedVolumeKeys_) return;
    if (vexel::SoundFrontEnd* sound = VxG::sound.get()) {
        sound->muteKeys = (*savedVolumeKeys_)[0];
        sound->volumeDownKeys = (*savedVolumeKeys_)[1];
        sound->volumeUpKeys = (*savedVolumeKeys_)[2];
    }
    // Clearing the copy lets the next silence take a fresh one, with any changes made to the keys
    // since.
    savedVolumeKeys_.reset();
}

// [SECTION] Playback display

void ChartingState::updateStrumTimers(Float elapsed) {
    for (const Ref<vexel::VxSprite>& arrow : strumLineNotes->members) {
        if (!arrow) continue;
        const Int i = arrow->ID;
        // The arrow's ID is its index into the timers. An ID outside the array, or a timer already
        // at zero, is skipped, so resting arrows don't restart their animation each frame.
        if (i < 0 || size_t(i) >= resetStrumAnim.size() || resetStrumAnim[size_t(i)] <= 0) continue;
        resetStrumAnim[size_t(i)] -= elapsed;
        if (resetStrumAnim[size_t(i)] <= 0) {
            arrow->animation->play(String("static"));
            // The offsets are worked out again for the resting animation, whose frames may differ
            // in size from the lit ones.
            arrow->centerOffsets();
            resetStrumAnim[size_t(i)] = 0;
        }
    }
}

// Compares the song position with the one from the previous frame to find what was crossed in
// between. It therefore has to run once per frame, after the last followMusic.
void ChartingState::updatePlayback(Float elapsed) {
    vexel::VxSound* m = music();
    const bool playing = m && m->get_playing();
    // [3]
    for (Int i = 0; i < 8 && size_t(i) < strumLineNotes->members.size(); ++i)
        if (vexel::VxSprite* arrow = strumLineNotes->members[size_t(i)].get()) {
            arrow->set_y(strumLine->y);
            // The arrows are dimmed while the song is paused.
            arrow->set_alpha(playing ? 1 : 0.35);
        }

    // [4] The info text, rebuilt only when one of its numbers changes.
    const Float length = m ? m->get_length() : 0;
    // Rounding to two decimals comes before the comparison, so changes too small to show don't
    // rebuild the text. The section total takes four beats to a section: 120000 ms at 120 BPM
    // gives 60.
    const InfoNumbers numbers{vexel::VxMath::roundDecimal(Conductor::songPosition / 1000, 2),
                              vexel::VxMath::roundDecimal(length / 1000, 2),
                              curSec,
                              vexel::VxMath::roundDecimal((length / 60) * _song->get_bpm() * 0.25 / 1000, 2),
                              curBeat,
                              curStep,
                              quantization};
    if (!shownInfo_ || !numbers.same(*shownInfo_)) {
        shownInfo_ = numbers;
        // Built in a kept buffer: a new position each frame makes no new string.
        String& t = infoText_;
        t.clear();
        auto number = [&t](Float v) { platform::num::appendFloat(t, v); };
        auto integer = [&t](Int v) {
            // A 32-bit number needs at most 11 characters and the terminator, so 16 is enough.
            char digits[16];
            const int n = std::snprintf(digits, sizeof digits, "%d", int(v));
            t.append(digits, size_t(std::max(0, n)));
        };
        number(numbers.position);
        t += " / ";
        number(numbers.length);
        t += "\nSection: ";
        integer(numbers.section);
        t += " / ";
        number(numbers.sections);
        t += "\n\nBeat: ";
        integer(numbers.beat);
        t += "\n\nStep: ";
        integer(numbers.step);
        t += "\n\nBeat Snap: 1/";
        integer(numbers.snap);
        bpmTxt->set_text(t);
    }

    // [5] The rendered notes: passed ones dim, the selected one pulses, those crossing the
    // strum line flash their arrow and sound.
    const Section* section = sectionAt(curSec);
    const bool mustHit = section && truthy(section->get("mustHitSection"));
    // Keeps a chord on one column, with a note on each side, from playing its hit sound twice in
    // one frame.
    bool laneSounded[4] = {false, false, false, false};
    const Float position = Conductor::songPosition;
    for (const Ref<Note>& note : curRenderedNotes->members) {
        if (!note || !note->alive) continue;
        // Reset in each frame, so notes brighten again when the song is moved back before them.
        note->set_alpha(1);
        if (curSelectedNote) {
            // Turns the sprite's column and side back into the entry's lane number, the reverse of
            // what the chart stores: column 1 on the other side is lane 5.
            Int k = note->noteData;
            if (k > -1 && note->mustPress != mustHit) k += 4;
            const bool noSustain = curSelectedNote->get(2).is_null();
            // An entry with a null length matches only a sprite with a negative lane; any other
            // entry has to match in lane as well as in time.
            const bool same = curSelectedNote->get_time() == note->strumTime &&
                              ((noSustain && k < 0) ||
                               (!noSustain && platform::dynamicToFloat(curSelectedNote->get(1)) == k));
            if (same) {
                colorSine += elapsed;
                // The brightness swings between 0.4 and 1 and takes two seconds for a full cycle.
                const Float v = 0.7 + std::sin(std::numbers::pi * colorSine) * 0.3;
                const uint32_t c = uint32_t(std::clamp(std::floor(v * 255 + 0.5), 0.0, 255.0));
                // The same value goes into red, green and blue under full opacity, which gives a
                // grey from 102 to 255.
                note->set_color(vexel::VxColor(0xFF000000u + c * 0x10000u + c * 0x100u + c));
            }
        }
        if (note->strumTime > position) continue;
        note->set_alpha(0.4);
        // Only notes later than the last position and no later than the current one pass, so each
        // sounds once as the line reaches it. While paused nothing sounds, though passed notes are
        // still dimmed.
        if (!(note->strumTime > lastConductorPos) || !playing) continue;
        // In C++ the remainder of -1 is -1, so d can be negative and is checked before it indexes
        // laneSounded.
        const Int d = note->noteData % 4;
        const Int k = note->noteData + (note->mustPress != mustHit ? 4 : 0);
        // A lane of -1 on the section's side has no arrow.
        if (k >= 0 && size_t(k) < strumLineNotes->members.size() && size_t(k) < resetStrumAnim.size()) {
            if (vexel::VxSprite* arrow = strumLineNotes->members[size_t(k)].get())
                arrow->animation->play(String("confirm"), true);
            // The arrow stays lit for the sustain, turned from milliseconds into seconds, plus
            // 0.15: a sustain of 500 gives 0.65 seconds.
            resetStrumAnim[size_t(k)] = note->sustainLength / 1000 + 0.15;
        }
        // Columns outside 0 to 3 have no flag and count as free.
        const bool laneFree = d < 0 || d > 3 || !laneSounded[d];
        // Each side has its own box, so the hit sounds of either can be turned on alone.
        const bool side = (playSoundBf && playSoundBf->get_checked() && note->mustPress) ||
                          (playSoundDad && playSoundDad->get_checked() && !note->mustPress);
        if (laneFree && side) {
            playHitSound(d, note->noteData < 4 ? -0.3 : 0.3);
            if (d >= 0 && d <= 3) laneSounded[d] = true;
        }
    }

    // [6] The metronome ticks when the position crosses a beat of its own tempo.
    if (metronome && metronome->get_checked() && lastConductorPos != position && metronomeStepper &&
        metronomeOffsetStepper) {
        // Seconds per beat at the metronome's own tempo, which need not be the song's.
        const Float interval = 60 / metronomeStepper->get_value();
        const Float offset = metronomeOffsetStepper->get_value();
        // The number of the beat a position falls in, with position and offset in milliseconds. At
        // 120 BPM the interval is 0.5, so 1999 gives 3 and 2001 gives 4, and the change makes the
        // tick.
        auto tick = [&](Float p) { return platform::num::floorInt((p + offset) / interval / 1000); };
        if (tick(position) != tick(lastConductorPos)) {
            if (metronomeTickId_.empty()) metronomeTickId_ = Paths::sound("Metronome_Tick");
            VxG::sound->play(metronomeTickId_);
        }
    }
    // Has to stay last: set any earlier, the note and metronome tests above would compare the
    // position with itself and find nothing crossed.
    lastConductorPos = position;  // [7]
}

bool ChartingState::InfoNumbers::same(const InfoNumbers& o) const {
    // NaN never equals itself, so without the second test a number that is NaN would force the
    // text to be rebuilt in each frame.
    auto eq = [](Float a, Float b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    return eq(position, o.position) && eq(length, o.length) && section == o.section &&
           eq(sections, o.sections) && beat == o.beat && step == o.step && snap == o.snap;
}

void ChartingState::playHitSound(Int lane, Float pan) {
    const bool gf = _song->getString("player1") == "gf";
    // With "gf" as player1 each column has its own sound, numbered from 1: lane 0 plays "GF_1".
    const String name = gf ? "GF_" + platform::num::toString(lane + 1) : String("hitsound");
    // The ids of the usual names are made once.
    const size_t slot = gf ? size_t(std::clamp(lane + 1, 0, 4)) : 5;
    String& cached = hitSoundIds_[slot];
    // A lane outside that range was clamped onto a slot that isn't its own, so its id is built
    // afresh and the cache is left alone.
    const bool usual = !gf || (lane + 1 >= 0 && lane + 1 <= 4);
    if (usual && cached.empty()) cached = Paths::sound(name);
    Ref<vexel::VxSound> sound = VxG::sound->play(usual ? cached : Paths::sound(name));
    // The sound may be null or have no transform, in which case it keeps its default pan.
    if (sound && sound->get_transform()) {
        sound->set_pan(pan);
        sound->updateTransform();
    }
}

}  // namespace game
