// Note editing: adding, toggling at the strum line, selecting, deleting, sustains, emptying
// the song, and the Note tab that shows (and retypes) the selected entry. Every change ends
// with a redraw through updateGrid.
#include <algorithm>
#include <cmath>

#include "platform/core/Dynamic.h"
#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "source/data/Conductor.h"
#include "source/editor/ChartingState.h"
#include "source/editor/VxUIDropDownMenuCustom.h"
#include "source/notes/Note.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/math/VxPoint.h"
#include "vexel/text/VxText.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using vexel::VxG;

namespace {

// Only a true boolean or a non-zero number counts as set. A value that is neither, such as a field
// the section lacks, reads as false, so the side comparisons below treat the section as not
// must-hit.
bool truthy(const Dynamic& v) {
    if (v.is_boolean()) return v.get<bool>();
    return platform::dynamicIsNumber(v) && platform::dynamicToFloat(v) != 0;
}

// Reads false when there is no keyboard, so callers need no check of their own.
bool controlHeld() {
    return VxG::keys && VxG::keys->checkStatus(vexel::VxKey::CONTROL, vexel::VxInputState::PRESSED);
}

// The label the type list shows for a type index: empty below 1, else "7. 2nd dad sing"
// ("16. null" for an index without a name).
String typeLabel(Int type, const std::map<Int, String>& names) {
    if (type < 1) return String();
    const auto found = names.find(type);
    return platform::num::toString(type) + ". " + (found == names.end() ? String("null") : found->second);
}

}  // namespace

// [SECTION] Adding, toggling, selecting, deleting

void ChartingState::addNote(std::optional<Float> time, std::optional<Int> lane, std::optional<Int> type) {
    Section* section = sectionAt(curSec);
    if (!section) {
        VX_TRACE("ChartingState", "addNote", "no section " + platform::num::toString(curSec));
        return;
    }
    // The marker's y gives a time counted from the top of the section, so the section's start is
    // added to get a time in the song.
    const Float t = time ? *time : getStrumTime(dummyArrow->y, false) + sectionStartTime();
    // Whole cells from the left edge of the screen: an x two and a half cells in gives lane 2. The
    // result isn't limited to the grid here; updateMouse checks the bounds before it calls without
    // arguments.
    const Int l = lane ? *lane : platform::num::floorInt(Float(VxG::mouse ? VxG::mouse->x : 0) / GRID_SIZE);
    const Int k = type ? *type : currentType;

    std::vector<Ref<NoteEntry>>& notes = section->editSectionNotes();
    notes.push_back(platform::makeRef<NoteEntry>(t, l, 0, k));
    // The selection shares the entry with the section's list, so later edits through
    // curSelectedNote change the chart itself. It is taken before the mirrored push below, which
    // leaves the note that was asked for selected, not its twin.
    curSelectedNote = notes.back();
    // With Control held, a second note goes to the same column on the other side: lane 1 also
    // fills lane 5, and lane 6 wraps round to lane 2.
    if (controlHeld())
        notes.push_back(
            platform::makeRef<NoteEntry>(t, platform::num::mod(platform::num::add(l, 4), 8), 0, k));

    if (strumTimeInputText) strumTimeInputText->set_text(platform::dynamicToString(curSelectedNote->get(0)));
    updateGrid();
    updateNoteUI();
}

// Removes the note under the strum arrow of this lane, or adds one when there is none. updateKeys
// calls it for the number keys in vortex mode, with the current song position as the time.
void ChartingState::doANoteThing(Float time, Int lane, Int type) {
    bool deleted = false;
    // A lane without an arrow leaves this null. The search is then skipped and the note is simply
    // added.
    vexel::VxSprite* arrow = lane >= 0 && size_t(lane) < strumLineNotes->members.size()
                                 ? strumLineNotes->members[size_t(lane)].get()
                                 : nullptr;
    if (arrow && arrow->overlaps(curRenderedNotes.get())) {
        // deleteNote redraws, which hands the rendered notes out again: walk a copy.
        const std::vector<Ref<Note>> rendered = curRenderedNotes->members;
        // One pixel inside the arrow's left edge and the strum line's top, so that a note which
        // merely touches the border isn't hit. The point is borrowed from a pool and goes back
        // with put below.
        const Ref<vexel::VxPoint> point = vexel::VxPoint::get(arrow->x + 1, strumLine->y + 1);
        for (const Ref<Note>& note : rendered) {
            if (!note || !note->alive) continue;
            // Lanes 0 to 7 fold onto the four columns: key lane 6 looks for noteData 2. The point
            // test tells the two sides apart, since both have a column 2.
            if (note->overlapsPoint(point) && note->noteData == platform::num::mod(lane, 4)) {
                deleteNote(*note);
                deleted = true;
                break;
            }
        }
        point->put();
    }
    if (!deleted) addNote(time, lane, type);
}

// Finds the chart entry behind a rendered note and makes it the selection. The match is by time
// and lane, because the sprite holds no link to its entry here.
void ChartingState::selectNote(const Note& note) {
    Int wanted = note.noteData;
    // A negative lane leaves the selection as it was; the redraw still follows.
    if (wanted > -1) {
        const Section* section = sectionAt(curSec);
        if (section) {
            // Entries number the lanes of the section's own side 0 to 3 and the other side 4 to 7,
            // while a sprite carries the column plus its side. In a must-hit section, column 2
            // with mustPress false is therefore entry lane 6.
            if (note.mustPress != truthy(section->get("mustHitSection"))) wanted += 4;
            for (const Ref<NoteEntry>& entry : section->get_sectionNotes()) {
                // Skipping the current selection lets a second click reach another entry stacked
                // at the same time and lane. Entries of two values or fewer are passed over.
                if (!entry || entry == curSelectedNote || entry->size() <= 2) continue;
                // The times are compared exactly, so this relies on the sprite carrying the
                // entry's time unrounded.
                if (entry->get_time() == note.strumTime &&
                    platform::dynamicToFloat(entry->get(1)) == wanted) {
                    curSelectedNote = entry;
                    break;
                }
            }
        }
    }
    updateGrid();
    updateNoteUI();
}

// Erases at most one entry per call, the first that matches, so stacked duplicates go one at a
// time. The lane is translated as in selectNote.
void ChartingState::deleteNote(const Note& note) {
    if (Section* section = sectionAt(curSec)) {
        Int lane = note.noteData;
        if (note.mustPress != truthy(section->get("mustHitSection"))) lane += 4;
        std::vector<Ref<NoteEntry>>& notes = section->editSectionNotes();
        const auto found = std::find_if(notes.begin(), notes.end(), [&](const Ref<NoteEntry>& e) {
            if (!e || e->get(0).is_null() || e->get(1).is_null()) return false;
            return e->get_time() == note.strumTime && platform::dynamicToFloat(e->get(1)) == lane;
        });
        if (found != notes.end()) {
            // This has to come before the erase, which invalidates the iterator. Without it, the
            // Note tab and the sustain keys would go on editing an entry that is no longer in the
            // chart.
            if (*found == curSelectedNote) curSelectedNote = nullptr;
            notes.erase(found);
        }
    }
    updateGrid();
}

// [SECTION] Sustains and the Note tab

void ChartingState::changeNoteSustain(Float delta) {
    // An entry whose length is null has no sustain to change and is left alone.
    if (curSelectedNote && !curSelectedNote->get(2).is_null()) {
        Float sustain = curSelectedNote->get_sustainLength() + delta;
        // A sustain can't go below zero: 100 shortened by 150 becomes 0.
        if (sustain <= 0) sustain = 0;  // NaN stays
        curSelectedNote->set(2, sustain);
    }
    updateNoteUI();
    updateGrid();
}

// Copies the selected entry into the widgets. With nothing selected they keep what they last
// showed.
void ChartingState::updateNoteUI() {
    if (!curSelectedNote) return;
    if (!curSelectedNote->get(2).is_null()) {
        if (stepperSusLength) stepperSusLength->set_value(curSelectedNote->get_sustainLength());
        if (!curSelectedNote->get(3).is_null()) {
            // The type for new notes follows the selection, so the next note added takes the type
            // of the one just selected. An entry without a type leaves both currentType and the
            // list alone.
            currentType = curSelectedNote->get_noteType();
            if (noteTypeDropDown) noteTypeDropDown->set_selectedLabel(typeLabel(currentType, noteTypeIntMap));
        }
    }
    if (strumTimeInputText) strumTimeInputText->set_text(platform::dynamicToString(curSelectedNote->get(0)));
}

// Only the note lists are emptied. The sections themselves stay, so the song keeps its length and
// section settings.
void ChartingState::clearSong() {
    for (const Ref<Section>& section : _song->editNotes())
        if (section) section->editSectionNotes().clear();
    updateGrid();
}

void ChartingState::addNoteUI() {
    Ref<vexel::VxUI> tab = platform::makeRef<vexel::VxUI>(nullptr);
    tab->name = "Note";

    // The increment is half a step and the ceiling 64 steps, both fixed from the tempo in force
    // when the tab is built. With steps of 125 ms that is 62.5 and 8000.
    stepperSusLength = platform::makeRef<vexel::VxUINumericStepper>(10, 25, Conductor::stepCrochet / 2, 0, 0,
                                                                    Conductor::stepCrochet * 64);
    stepperSusLength->set_value(0);
    stepperSusLength->set_name("note_susLength");
    // Being in this list makes update hold back the editor's shortcuts while the stepper's text
    // has focus.
    blockPressWhileTypingOnStepper.push_back(stepperSusLength);

    strumTimeInputText = platform::makeRef<vexel::VxUIInputText>(10, 65, 180, String("0"));
    tab->add(strumTimeInputText);
    blockPressWhileTypingOn.push_back(strumTimeInputText);

    std::vector<String> display;
    display.reserve(noteTypeList.size());
    for (size_t i = 0; i < noteTypeList.size(); ++i) {
        const String& name = noteTypeList[i];
        display.push_back(name);
        // Both maps take the plain name; the number is put only into the display copy afterwards.
        noteTypeMap[name] = Int(i);
        noteTypeIntMap[Int(i)] = name;
    }
    // Index 0 keeps its bare name. The others get the same "7. name" form that typeLabel builds,
    // so updateNoteUI can select them by label.
    for (size_t i = 1; i < display.size(); ++i)
        display[i] = platform::num::toString(Int(i)) + ". " + display[i];

    noteTypeDropDown = platform::makeRef<VxUIDropDownMenuCustom>(
        10, 105, VxUIDropDownMenuCustom::makeStrIdLabelArray(display, true), [this](const String& id) {
            // An id that doesn't parse as a number falls back to type 0.
            currentType = platform::num::parseInt(id).value_or(0);
            // Entries with a negative lane are not retyped, though the choice still applies to
            // notes added later.
            if (curSelectedNote && platform::dynamicToFloat(curSelectedNote->get(1)) > -1) {
                curSelectedNote->set(3, currentType);
                updateGrid();
            }
        });
    blockPressWhileScrolling.push_back(noteTypeDropDown);

    tab->add(platform::makeRef<vexel::VxText>(10, 10, 0, String("Sustain length:")));
    tab->add(platform::makeRef<vexel::VxText>(10, 50, 0, String("Strum time (in miliseconds):")));
    tab->add(platform::makeRef<vexel::VxText>(10, 90, 0, String("Note type:")));
    tab->add(stepperSusLength);
    tab->add(noteTypeDropDown);
    UI_box->addGroup(tab);
}

}  // namespace game
