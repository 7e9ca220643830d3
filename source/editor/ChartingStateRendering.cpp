// The notes, sustain bars and type labels of the shown section and, dimmed, of the next
// one. Note and bar sprites come from pools kept by the editor, so a redraw of the same
// chart makes no sprite, no graphic and no string.
#include <algorithm>
#include <cmath>

#include "platform/core/Dynamic.h"
#include "platform/core/Num.h"
#include "source/data/Conductor.h"
#include "source/editor/ChartingState.h"
#include "source/notes/Note.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/math/VxMath.h"

namespace game {

using vexel::VxSprite;

namespace {

// A flag read as the chart editor reads it: true, or a number other than 0.
bool truthy(const Dynamic& v) {
    if (v.is_boolean()) return v.get<bool>();
    return platform::dynamicIsNumber(v) && platform::dynamicToFloat(v) != 0;
}

// Tallest sustain bar; a longer (or infinite) sustain is drawn this high.
constexpr Float MAX_BAR_HEIGHT = 1 << 20;

}  // namespace

// [SECTION] Pools

Ref<Note> ChartingState::takeNote(Int lane, Int noteType, const String& style) {
    if (style != notePoolStyle_) {
        notePool_.clear();
        notePoolStyle_ = style;
    }
    const uint64_t key = (uint64_t(uint32_t(noteType)) << 32) | uint32_t(lane);
    NoteSlot& slot = notePool_[key];
    if (slot.used < slot.notes.size()) {
        Ref<Note> note = slot.notes[slot.used++];
        note->set_alpha(1);
        note->set_color(vexel::VxColor(0x00FFFFFFu));
        note->mustPress = false;
        note->canBeHit = false;
        note->tooLate = false;
        note->wasGoodHit = false;
        return note;
    }
    Ref<Note> note = Note::create(0, lane, nullptr, false, noteType, "funky", style);
    note->setGraphicSize(GRID_SIZE, GRID_SIZE);
    note->updateHitbox();
    slot.notes.push_back(note);
    ++slot.used;
    return note;
}

Ref<VxSprite> ChartingState::takeSustain() {
    if (sustainsUsed_ < sustainPool_.size()) return sustainPool_[sustainsUsed_++];
    // One white pixel row, stretched to the bar's height.
    Ref<VxSprite> bar = platform::makeRef<VxSprite>();
    bar->makeGraphic(8, 1);
    sustainPool_.push_back(bar);
    ++sustainsUsed_;
    return bar;
}

// [SECTION] Redraw

void ChartingState::updateGrid() {
    curRenderedNotes->clear();
    curRenderedSustains->clear();
    curRenderedNoteType->clear();
    nextRenderedNotes->clear();
    nextRenderedSustains->clear();
    for (auto& [key, slot] : notePool_) slot.used = 0;
    sustainsUsed_ = 0;

    const Section* current = sectionAt(curSec);
    if (current && current->get_changeBPM() && current->has("bpm") && current->get_bpm() > 0) {
        Conductor::changeBPM(current->get_bpm());
    } else {
        Float bpm = _song->get_bpm();
        for (Int i = 0; i < curSec; ++i)
            if (const Section* s = sectionAt(i); s && s->get_changeBPM()) bpm = s->get_bpm();
        Conductor::changeBPM(bpm);
    }
    if (!current) return;

    const Int steps = gridSteps(current);
    const String style = _song->getString("noteStyle");
    const Float span = Conductor::stepCrochet * steps;
    const bool mustHit = truthy(current->get("mustHitSection"));
    Float base = sectionStartTime(0);
    for (const Ref<NoteEntry>& entry : current->get_sectionNotes()) {
        if (!entry) continue;
        Ref<Note> note = placeNote(*entry, false, style, base, span);
        curRenderedNotes->add(note);
        if (note->sustainLength > 0) curRenderedSustains->add(setupSusNote(*note, steps));
        note->mustPress = mustHit;
        if (platform::dynamicToFloat(entry->get(1)) > 3) note->mustPress = !note->mustPress;
    }

    const Int count = Int(_song->get_notes().size());
    if (curSec < count - 1) {
        const Section* next = sectionAt(curSec + 1);
        if (!next) return;
        const Int nextSteps = gridSteps(next);
        base = sectionStartTime(1);
        for (const Ref<NoteEntry>& entry : next->get_sectionNotes()) {
            if (!entry) continue;
            Ref<Note> note = placeNote(*entry, true, style, base, span);
            note->set_alpha(0.6);
            nextRenderedNotes->add(note);
            if (note->sustainLength > 0) nextRenderedSustains->add(setupSusNote(*note, nextSteps));
        }
    }
}

Ref<Note> ChartingState::setupNoteData(const NoteEntry& entry, Bool isNextSection) {
    const Float base = sectionStartTime(isNextSection ? 1 : 0);
    const Float span = Conductor::stepCrochet * gridSteps(sectionAt(curSec));
    return placeNote(entry, isNextSection, _song->getString("noteStyle"), base, span);
}

Ref<Note> ChartingState::placeNote(const NoteEntry& entry, Bool isNextSection, const String& style,
                                   Float base, Float span) {
    const Int lane = entry.get_lane();
    const Float time = entry.get_time();
    const bool hasSustain = entry.size() > 2;
    const Int type = entry.get_noteType();

    Ref<Note> note = takeNote(lane % 4, type, style);
    // As the constructor keeps it: a time before the song counts as its start.
    note->strumTime = time < 0 ? 0 : time;
    note->noteData = lane % 4;
    note->noteType = type;
    note->set_x(std::floor(Float(lane) * GRID_SIZE));

    if (isNextSection) {
        const Section* current = sectionAt(curSec);
        const Section* next = sectionAt(curSec + 1);
        const bool nextSide = next && truthy(next->get("mustHitSection"));
        const bool currentSide = current && truthy(current->get("mustHitSection"));
        if (nextSide != currentSide) {
            if (lane > 3)
                note->set_x(note->x - GRID_SIZE * 4);
            else if (hasSustain)
                note->set_x(note->x + GRID_SIZE * 4);
        }
    }
    note->sustainLength = hasSustain ? entry.get_sustainLength() : 0;

    // The offset inside the section, whatever section the time lies in; the grid is built
    // for at least one step, so the remainder is always defined.
    Float r = std::fmod(time - base, span);
    if (!std::isfinite(r)) r = 0;
    const Float z = zoom();
    note->set_y(z * (isNextSection ? 16 * GRID_SIZE : 0) + std::floor(getYfromStrum(r, false)));
    return note;
}

Ref<VxSprite> ChartingState::setupSusNote(const Note& note, Int /*steps*/) {
    const Float z = zoom();
    const Float h = vexel::VxMath::remapToRange(note.sustainLength, 0, 16 * Conductor::stepCrochet, 0,
                                                16 * GRID_SIZE * z);
    Float height = std::floor(GRID_SIZE * z + h - GRID_SIZE * 0.5);
    height = std::max(height, Float(platform::num::toInt(GRID_SIZE * z * 0.5 + GRID_SIZE * 0.5)));
    height = std::clamp(std::isnan(height) ? 1 : height, Float(1), MAX_BAR_HEIGHT);
    Ref<VxSprite> bar = takeSustain();
    bar->set_x(note.x + GRID_SIZE * 0.5 - 4);
    bar->set_y(note.y + GRID_SIZE * 0.5);
    bar->scale->set(1, height);
    bar->updateHitbox();
    return bar;
}

}  // namespace game
