// The Section tab: the shown section's side, alternate animation, tempo change and length,
// and the section operations (jump, copy and paste, clear, swap, copy last, duet, mirror).
// The operations edit the section's entries in place and redraw through updateGrid.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Dynamic.h"
#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "source/data/Conductor.h"
#include "source/editor/ChartingState.h"
#include "vexel/addons/ui/VxInputText.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/text/VxText.h"
#include "vexel/ui/VxButton.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

namespace num = platform::num;

namespace {

bool truthy(const Dynamic& v) {
    if (v.is_boolean()) return v.get<bool>();
    return platform::dynamicIsNumber(v) && platform::dynamicToFloat(v) != 0;
}

// A typed section number by the shared text-to-integer rule, except that a number beyond
// the 32-bit range saturates where the rule wraps. None when no digit is read.
std::optional<Int> sectionNumber(std::string_view text) {
    // parseInt alone decides whether the text holds a number. The scan below repeats its reading
    // only to learn the true size of that number; a value within range returns parsed unchanged.
    const std::optional<Int> parsed = num::parseInt(text);
    if (!parsed) return std::nullopt;
    size_t i = text.find_first_not_of(" \t\n\r\v\f");
    bool negative = false;
    if (i != std::string_view::npos && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0) break;
        // The cap of 2^40 keeps a long run of digits from overflowing 64 bits, since even times 16
        // it stays far below that limit, and it lies beyond both ends of Int, so a capped value
        // still saturates. The text "4294967296" gives 4294967296 here and returns the largest
        // Int.
        value = std::min<uint64_t>(value * uint64_t(base) + uint64_t(digit), uint64_t(1) << 40);
    }
    if (!negative && value > uint64_t(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    if (negative && value > uint64_t(std::numeric_limits<Int>::max()) + 1)
        return std::numeric_limits<Int>::min();
    return parsed;
}

Ref<vexel::VxUICheckBox> checkBox(Float x, Float y, const char* label) {
    return platform::makeRef<vexel::VxUICheckBox>(x, y, vexel::VxUICheckBox::Picture{},
                                                  vexel::VxUICheckBox::Picture{}, String(label), 100);
}

// [time, lane, sustain, type] from values of another entry.
Ref<NoteEntry> entryOf(Dynamic time, Dynamic lane, const NoteEntry& from) {
    // Only four slots are filled, the last two taken from the other entry; a caller that wants a
    // fifth sets it afterwards, as pasteSection does. The result is a new entry, so setting its
    // slots leaves the source alone.
    return platform::makeRef<NoteEntry>(
        Dynamic::array({std::move(time), std::move(lane), from.get(2), from.get(3)}));
}

}  // namespace

// Sets the section's widgets from the current section, or to unchecked boxes and the clock's tempo
// when there is none. Changes come back through getEvent, which knows check boxes by their label
// and steppers by their name, so a label or name changed here must be changed there too.
void ChartingState::addSectionUI() {
    Ref<vexel::VxUI> tab = platform::makeRef<vexel::VxUI>(nullptr);
    tab->name = "Section";
    const Section* section = sectionAt(curSec);
    auto flag = [&](const char* key) { return section && truthy(section->get(key)); };

    sectionInputBox = platform::makeRef<vexel::VxInputText>(350, 175, 70, String("0"));
    sectionButton = vexel::VxButton::create(350, 200, String("Jump To Section"), [this] { jumpToSection(); });

    check_mustHitSection = checkBox(10, 15, "Must hit section");
    check_mustHitSection->set_name("check_mustHit");
    check_mustHitSection->set_checked(flag("mustHitSection"));
    check_altAnim = checkBox(130, 37, "Alt Animation");
    check_altAnim->set_checked(flag("altAnim"));
    check_altAnim->set_name("check_altAnim");

    stepperBeats = platform::makeRef<vexel::VxUINumericStepper>(10, 100, 1, 4, 1, 6, 2);
    stepperBeats->set_value(platform::dynamicToFloat(getSectionBeats()));
    stepperBeats->set_name("section_beats");
    blockPressWhileTypingOnStepper.push_back(stepperBeats);

    check_changeBPM = checkBox(10, stepperBeats->y + 30, "Change BPM");
    check_changeBPM->set_checked(flag("changeBPM"));
    check_changeBPM->set_name("check_changeBPM");

    stepperSectionBPM = platform::makeRef<vexel::VxUINumericStepper>(10, check_changeBPM->y + 20, 1,
                                                                     Conductor::bpm, 0, 999, 1);
    // The box must have its state by now, because it decides the value: the section's own bpm when
    // it is checked, the clock's current tempo otherwise.
    stepperSectionBPM->set_value(check_changeBPM->get_checked() && section ? section->getFloat("bpm")
                                                                           : Conductor::bpm);
    stepperSectionBPM->set_name("section_bpm");
    blockPressWhileTypingOnStepper.push_back(stepperSectionBPM);

    Ref<vexel::VxButton> copy =
        vexel::VxButton::create(10, 190, String("Copy Section"), [this] { copySection(); });
    Ref<vexel::VxButton> paste =
        vexel::VxButton::create(copy->x + 100, copy->y, String("Paste Section"), [this] { pasteSection(); });
    Ref<vexel::VxButton> clear =
        vexel::VxButton::create(paste->x + 100, paste->y, String("Clear"), [this] { clearSection(); });
    clear->set_color(vexel::VxColor(0xFFFF0000u));
    if (clear->get_label()) clear->get_label()->set_color(vexel::VxColor(0xFFFFFFFFu));
    check_notesSec_ = checkBox(10, clear->y + 25, "Notes");
    // Pasting and clearing both ask this box and leave the notes alone while it is off; checked
    // from the start, it lets both work at once.
    check_notesSec_->set_checked(true);

    Ref<vexel::VxButton> swap = vexel::VxButton::create(10, check_notesSec_->y + 40, String("Swap section"),
                                                        [this] { swapSection(); });
    Ref<vexel::VxButton> copyLast =
        vexel::VxButton::create(10, swap->y + 30, String("Copy last section"), [this] { copyLastSection(); });
    copyLast->setGraphicSize(80, 30);
    copyLast->updateHitbox();
    stepperCopy_ =
        platform::makeRef<vexel::VxUINumericStepper>(copyLast->x + 100, copyLast->y, 1, 1, -999, 999, 0);
    blockPressWhileTypingOnStepper.push_back(stepperCopy_);
    Ref<vexel::VxButton> duet =
        vexel::VxButton::create(10, copyLast->y + 45, String("Duet Notes"), [this] { duetNotes(); });
    Ref<vexel::VxButton> mirror =
        vexel::VxButton::create(duet->x + 100, duet->y, String("Mirror Notes"), [this] { mirrorNotes(); });

    tab->add(platform::makeRef<vexel::VxText>(stepperBeats->x, stepperBeats->y - 15, 0,
                                              String("Beats per Section:")));
    for (const Ref<vexel::VxSprite>& widget : std::initializer_list<Ref<vexel::VxSprite>>{
             sectionInputBox, sectionButton, stepperBeats, stepperSectionBPM, check_mustHitSection,
             check_altAnim, check_changeBPM, copy, paste, clear, check_notesSec_, swap, stepperCopy_,
             copyLast, duet, mirror})
        tab->add(widget);
    UI_box->addGroup(tab);
}

// [SECTION] Operations

void ChartingState::jumpToSection() {
    // Text without a number, like a missing input box, leads to section 0, and an oversized number
    // arrives as the largest Int.
    changeSection(sectionNumber(sectionInputBox ? sectionInputBox->text : String()).value_or(0), true);
}

void ChartingState::copySection() {
    // emplace drops the previous copy even when the section is missing, leaving an empty list that
    // pasteSection ignores. The section index is kept because pasting needs the distance.
    notesCopied.emplace();
    sectionToCopy = curSec;
    // The list shares the entries with the section instead of cloning them: lanes changed later by
    // a swap or mirror show up in the paste, while clearing the section leaves the copy intact.
    if (const Section* section = sectionAt(curSec))
        for (const Ref<NoteEntry>& entry : section->get_sectionNotes()) notesCopied->push_back(entry);
}

void ChartingState::pasteSection() {
    if (!notesCopied || notesCopied->empty()) return;
    if (Section* section = sectionAt(curSec)) {
        // The times move by the distance between the two sections, each counted at the length of
        // the current one. With a step of 100 ms and 16 steps, going from section 2 to 5 adds 100
        // * 48 = 4800 ms; pasting into an earlier section gives a negative shift.
        const Int steps = section->get_lengthInSteps();
        const Float offset = Conductor::stepCrochet * Float(num::mul(steps, num::sub(curSec, sectionToCopy)));
        const bool withNotes = check_notesSec_ && check_notesSec_->get_checked();
        // notesCopied is a list of its own, so appending here does not disturb the loop even when
        // a section is pasted onto itself.
        std::vector<Ref<NoteEntry>>& notes = section->editSectionNotes();
        for (const Ref<NoteEntry>& e : *notesCopied) {
            if (!e) continue;
            const Dynamic& lane = e->get(1);
            if (platform::dynamicIsNumber(lane) && platform::dynamicToFloat(lane) < 0) continue;
            if (!withNotes) continue;
            Ref<NoteEntry> pasted = entryOf(e->get_time() + offset, lane, *e);
            if (e->size() > 4) pasted->set(4, e->get(4));
            notes.push_back(std::move(pasted));
        }
    }
    updateGrid();
}

void ChartingState::clearSection() {
    if (check_notesSec_ && check_notesSec_->get_checked())
        if (Section* section = sectionAt(curSec)) section->editSectionNotes().clear();
    updateGrid();
    updateNoteUI();
}

void ChartingState::swapSection() {
    // Adding 4 and wrapping at 8 trades the two halves: lane 1 becomes 5 and lane 6 becomes 2, so
    // a second swap restores the first state.
    if (Section* section = sectionAt(curSec))
        for (const Ref<NoteEntry>& e : section->editSectionNotes())
            if (e) e->set(1, std::fmod(platform::dynamicToFloat(e->get(1)) + 4, 8));
    updateGrid();
}

void ChartingState::copyLastSection() {
    const Int distance = num::toInt(stepperCopy_ ? stepperCopy_->get_value() : 0);
    if (distance == 0) return;
    // The target moves forward when the distance would reach back before section 0. In section 5 a
    // distance of 2 copies 3 into 5; in section 1 a distance of 3 copies 0 into 3. A negative
    // distance reads ahead: in section 5, -2 copies 7 into 5.
    const Int target = std::max(curSec, distance);
    const Int source = num::sub(target, distance);
    const Section* from = sectionAt(source);
    Section* to = sectionAt(target);
    if (!from || !to) {
        VX_TRACE(
            "ChartingState", "copyLastSection",
            "no section " + num::toString(from ? target : source) + " to copy " + (from ? "into" : "from"));
        return;
    }
    const Float offset = Conductor::stepCrochet * Float(num::mul(to->get_lengthInSteps(), distance));
    // A distance of 0 has already returned, so source and target are different sections and
    // appending to one does not disturb the loop over the other.
    std::vector<Ref<NoteEntry>>& notes = to->editSectionNotes();
    for (const Ref<NoteEntry>& e : from->get_sectionNotes())
        if (e) notes.push_back(entryOf(e->get_time() + offset, e->get(1), *e));
    updateGrid();
}

void ChartingState::duetNotes() {
    if (Section* section = sectionAt(curSec)) {
        // The twins are gathered apart and appended at the end, because growing the list while
        // looping over it would invalidate the loop.
        std::vector<Ref<NoteEntry>> duet;
        std::vector<Ref<NoteEntry>>& notes = section->editSectionNotes();
        // Missing entries take up room but get no twin, so only the others count as added. The
        // test comes before any change: either all twins fit or none is added.
        const size_t added =
            size_t(std::count_if(notes.begin(), notes.end(), [](const auto& e) { return e != nullptr; }));
        if (notes.size() + added > MAX_DUET_NOTES) {
            showNotice("Duet Notes would put more than " + std::to_string(MAX_DUET_NOTES) +
                       " notes in the section; nothing was added");
            return;
        }
        for (const Ref<NoteEntry>& e : notes) {
            if (!e) continue;
            const Int lane = e->get_lane();
            // The twin keeps the stored time and moves to the same place in the other half: lane 2
            // gives 6, lane 5 gives 1.
            duet.push_back(entryOf(e->get(0), lane > 3 ? lane - 4 : lane + 4, *e));
        }
        notes.insert(notes.end(), duet.begin(), duet.end());
    }
    updateGrid();
}

void ChartingState::mirrorNotes() {
    if (Section* section = sectionAt(curSec)) {
        for (const Ref<NoteEntry>& e : section->editSectionNotes()) {
            if (!e) continue;
            const Float lane = platform::dynamicToFloat(e->get(1));
            // Lanes are reversed within their own half: lane 0 becomes 3, and lane 5 gives 3 - 1 +
            // 4 = 6.
            e->set(1, 3 - std::fmod(lane, 4) + (lane > 3 ? 4 : 0));
        }
    }
    updateGrid();
}

}  // namespace game
