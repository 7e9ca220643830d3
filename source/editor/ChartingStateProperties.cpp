// The chart editor's members by name, in declaration order: numbers, flags and texts by
// value, objects as handles of their own class (read-only: the editor owns them), lists as
// lists; then the statics and the methods reachable by name. The chart record, the
// selected entry, the note-type maps, the undo stacks and the waveform data have no members
// by name of their own and are not listed.
#include "platform/core/Dynamic.h"
#include "source/characters/HealthIcon.h"
#include "source/editor/ChartingState.h"
#include "source/editor/VxUIDropDownMenuCustom.h"
#include "source/notes/Note.h"
#include "source/play/AttachedSprite.h"
#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"
#include "vexel/addons/ui/VxInputText.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/group/VxTypedGroupBase.h"
#include "vexel/system/VxSound.h"
#include "vexel/text/VxText.h"
#include "vexel/ui/VxButton.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

namespace {
// Hands out a group of sprites or a group of notes under the one base both share, so that entries
// with different element types can be listed as the same class. G is deduced from the member
// passed in. The pointer is borrowed: the Ref keeps its ownership and the caller gains none, so
// the result must not be kept past the life of the group.
template <class G>
vexel::VxTypedGroupBase* group(const Ref<G>& g) {
    // Converting to the base needs the full definition of the group template, so VxTypedGroup.h
    // has to stay included here even though no group is built in these functions. A null pointer
    // stays null through the cast, so a member without a group comes out as null and not as a
    // shifted address.
    return static_cast<vexel::VxTypedGroupBase*>(g.get());
}
}  // namespace

// One table serves all editors. Entries hold no instance: the editor is passed in as s at each
// access, so a getter reads the member as it is at that moment, and a group or widget replaced
// later is found without rebuilding the table. The quoted names are what callers look up and need
// not match the member: "bullshitUI" reads generatedUI. Renaming a member is therefore free, while
// changing a quoted name breaks callers.
const vexel::VxPropertyRegistry& ChartingState::staticProperties() {
    // The lambda runs once, on the first call, and the language makes other threads wait until it
    // has finished. Later calls skip straight to the return. Nothing in the chain may call
    // ChartingState::staticProperties itself, because entering a local static again while it is
    // being initialised is undefined behaviour.
    static const vexel::VxPropertyRegistry r = [] {
        using S = ChartingState;
        // The parent's table is linked by address and not copied, so it has to outlive this one,
        // and the parent's function has to return a reference. The conversion function is
        // instantiated for the same pair of classes. If the editor ever gets another base class,
        // both arguments must change together.
        vexel::VxPropertyRegistry reg(vxClassName, &MusicBeatState::staticProperties(),
                                      &vexel::vxToParent<ChartingState, MusicBeatState>);
        // The builder writes into reg, and the order of the calls is the order of the listing.
        // Plain values go in as member pointers, objects as getters without a setter, and statics
        // as a getter and setter pair because they belong to no instance. A static's setter only
        // stores the value: writing curSec by name redraws nothing and checks no range, whereas
        // changeSection is the call that moves the editor.
        vexel::VxPropertyRegistry::Builder<ChartingState>(reg)
            // [SECTION] Members
            .field("ignoreWarnings", &S::ignoreWarnings)
            .object<vexel::VxUITabMenu>("UI_box", [](S& s) { return s.UI_box.get(); })
            .object<vexel::VxText>("bpmTxt", [](S& s) { return s.bpmTxt.get(); })
            .object<vexel::VxObject>("camPos", [](S& s) { return s.camPos.get(); })
            .object<vexel::VxSprite>("strumLine", [](S& s) { return s.strumLine.get(); })
            .object<AttachedSprite>("quant", [](S& s) { return s.quant.get(); })
            .object<vexel::VxTypedGroupBase>("strumLineNotes", [](S& s) { return group(s.strumLineNotes); })
            .list("resetStrumAnim", &S::resetStrumAnim)
            .field("curSong", &S::curSong)
            .field("amountSteps", &S::amountSteps)
            .object<vexel::VxTypedGroupBase>("bullshitUI", [](S& s) { return group(s.generatedUI); })
            .object<vexel::VxSprite>("highlight", [](S& s) { return s.highlight.get(); })
            .field("CAM_OFFSET", &S::CAM_OFFSET)
            .object<vexel::VxSprite>("dummyArrow", [](S& s) { return s.dummyArrow.get(); })
            .object<vexel::VxTypedGroupBase>("curRenderedSustains",
                                             [](S& s) { return group(s.curRenderedSustains); })
            .object<vexel::VxTypedGroupBase>("curRenderedNotes",
                                             [](S& s) { return group(s.curRenderedNotes); })
            .object<vexel::VxTypedGroupBase>("curRenderedNoteType",
                                             [](S& s) { return group(s.curRenderedNoteType); })
            .object<vexel::VxTypedGroupBase>("nextRenderedSustains",
                                             [](S& s) { return group(s.nextRenderedSustains); })
            .object<vexel::VxTypedGroupBase>("nextRenderedNotes",
                                             [](S& s) { return group(s.nextRenderedNotes); })
            .object<vexel::VxSprite>("gridBG", [](S& s) { return s.gridBG.get(); })
            .object<vexel::VxSprite>("nextGridBG", [](S& s) { return s.nextGridBG.get(); })
            .field("daquantspot", &S::daquantspot)
            .field("curUndoIndex", &S::curUndoIndex)
            .field("curRedoIndex", &S::curRedoIndex)
            .field("tempBpm", &S::tempBpm)
            .object<vexel::VxSound>("vocals", [](S& s) { return s.vocals.get(); })
            .object<HealthIcon>("leftIcon", [](S& s) { return s.leftIcon.get(); })
            .object<HealthIcon>("rightIcon", [](S& s) { return s.rightIcon.get(); })
            .object<vexel::VxUIInputText>("value1InputText", [](S& s) { return s.value1InputText.get(); })
            .object<vexel::VxUIInputText>("value2InputText", [](S& s) { return s.value2InputText.get(); })
            .field("currentSongName", &S::currentSongName)
            .object<vexel::VxButton>("sectionButton", [](S& s) { return s.sectionButton.get(); })
            .object<vexel::VxInputText>("sectionInputBox", [](S& s) { return s.sectionInputBox.get(); })
            .object<vexel::VxText>("zoomTxt", [](S& s) { return s.zoomTxt.get(); })
            .list("zoomList", &S::zoomList)
            .field("curZoom", &S::curZoom)
            .readOnlyList("blockPressWhileTypingOn",
                          [](S& s) -> const std::vector<Ref<vexel::VxUIInputText>>& {
                              // The return type is spelled out because a lambda without one would
                              // return the vector by value, copying the list and each Ref in it on
                              // every read.
                              return s.blockPressWhileTypingOn;
                          })
            .readOnlyList("blockPressWhileTypingOnStepper",
                          [](S& s) -> const std::vector<Ref<vexel::VxUINumericStepper>>& {
                              // The element type in the return type must match the member exactly.
                              // Vectors of different Ref types do not convert into each other, so
                              // a change to the member's type shows up here as a compile error.
                              return s.blockPressWhileTypingOnStepper;
                          })
            .readOnlyList("blockPressWhileScrolling",
                          [](S& s) -> const std::vector<Ref<VxUIDropDownMenuCustom>>& {
                              // The reference points into the editor s and is good only while s
                              // lives. It follows later additions to the list, but references to
                              // single elements may dangle once the vector grows.
                              return s.blockPressWhileScrolling;
                          })
            .object<vexel::VxSprite>("waveformSprite", [](S& s) { return s.waveformSprite.get(); })
            .object<vexel::VxTypedGroupBase>("gridLayer", [](S& s) { return group(s.gridLayer); })
            .list("quantizations", &S::quantizations)
            .field("text", &S::text)
            .object<vexel::VxUICheckBox>("check_mute_inst", [](S& s) { return s.check_mute_inst.get(); })
            .object<vexel::VxUICheckBox>("check_vortex", [](S& s) { return s.check_vortex.get(); })
            .object<vexel::VxUICheckBox>("check_warnings", [](S& s) { return s.check_warnings.get(); })
            .object<vexel::VxUICheckBox>("playSoundBf", [](S& s) { return s.playSoundBf.get(); })
            .object<vexel::VxUICheckBox>("playSoundDad", [](S& s) { return s.playSoundDad.get(); })
            .object<vexel::VxUIInputText>("UI_songTitle", [](S& s) { return s.UI_songTitle.get(); })
            .object<vexel::VxUINumericStepper>("stepperBeats", [](S& s) { return s.stepperBeats.get(); })
            .object<vexel::VxUICheckBox>("check_mustHitSection",
                                         [](S& s) { return s.check_mustHitSection.get(); })
            .object<vexel::VxUICheckBox>("check_changeBPM", [](S& s) { return s.check_changeBPM.get(); })
            .object<vexel::VxUINumericStepper>("stepperSectionBPM",
                                               [](S& s) { return s.stepperSectionBPM.get(); })
            .object<vexel::VxUICheckBox>("check_altAnim", [](S& s) { return s.check_altAnim.get(); })
            .field("sectionToCopy", &S::sectionToCopy)
            .object<vexel::VxUINumericStepper>("stepperSusLength",
                                               [](S& s) { return s.stepperSusLength.get(); })
            .object<vexel::VxUIInputText>("strumTimeInputText",
                                          [](S& s) { return s.strumTimeInputText.get(); })
            .object<VxUIDropDownMenuCustom>("noteTypeDropDown", [](S& s) { return s.noteTypeDropDown.get(); })
            .field("currentType", &S::currentType)
            .object<vexel::VxText>("descText", [](S& s) { return s.descText.get(); })
            .object<vexel::VxUICheckBox>("metronome", [](S& s) { return s.metronome.get(); })
            .object<vexel::VxUINumericStepper>("metronomeStepper",
                                               [](S& s) { return s.metronomeStepper.get(); })
            .object<vexel::VxUINumericStepper>("metronomeOffsetStepper",
                                               [](S& s) { return s.metronomeOffsetStepper.get(); })
            .object<vexel::VxUICheckBox>("disableAutoScrolling",
                                         [](S& s) { return s.disableAutoScrolling.get(); })
            .object<vexel::VxUICheckBox>("waveformUseInstrumental",
                                         [](S& s) { return s.waveformUseInstrumental.get(); })
            .object<vexel::VxUICheckBox>("waveformUseVoices", [](S& s) { return s.waveformUseVoices.get(); })
            .object<vexel::VxUINumericStepper>("instVolume", [](S& s) { return s.instVolume.get(); })
            .object<vexel::VxUINumericStepper>("voicesVolume", [](S& s) { return s.voicesVolume.get(); })
            .field("updatedSection", &S::updatedSection)
            .field("lastConductorPos", &S::lastConductorPos)
            .field("colorSine", &S::colorSine)
            .field("lastSecBeats", &S::lastSecBeats)
            .field("lastSecBeatsNext", &S::lastSecBeatsNext)
            .field("waveformPrinted", &S::waveformPrinted)
            // [SECTION] Statics
            .staticProp(
                "goToPlayState", [] { return S::goToPlayState; }, [](const Bool& v) { S::goToPlayState = v; })
            .staticProp(
                "vortex", [] { return S::vortex; }, [](const Bool& v) { S::vortex = v; })
            .staticProp(
                "curSec", [] { return S::curSec; }, [](const Int& v) { S::curSec = v; })
            .staticProp(
                "lastSection", [] { return S::lastSection; }, [](const Int& v) { S::lastSection = v; })
            .staticProp(
                "GRID_SIZE", [] { return S::GRID_SIZE; }, [](const Int& v) { S::GRID_SIZE = v; })
            .staticProp(
                "quantization", [] { return S::quantization; }, [](const Int& v) { S::quantization = v; })
            .staticProp(
                "curQuant", [] { return S::curQuant; }, [](const Int& v) { S::curQuant = v; })
            .staticProp(
                "lastSong", [] { return S::lastSong; },
                [](const std::optional<String>& v) { S::lastSong = v; })
            // [SECTION] Methods
            .method("getYfromStrum",
                    [](S& s, Float t, std::optional<Bool> zoomed) {
                        // A pointer to a member function carries no default arguments, so methods
                        // with optional parameters go through a lambda that fills them in. A
                        // missing flag means true here. placeNote passes false and floors the
                        // result, so a caller by name who wants the height a note is drawn at has
                        // to pass false as well.
                        return s.getYfromStrum(t, zoomed.value_or(true));
                    })
            .method("getStrumTime",
                    [](S& s, Float y, std::optional<Bool> zoomed) {
                        // The flag defaults to true as in getYfromStrum, so a caller who leaves it
                        // out in both directions works with the same setting both ways.
                        return s.getStrumTime(y, zoomed.value_or(true));
                    })
            .method("getYfromStrumNotes", &S::getYfromStrumNotes)
            .method("sectionStartTime",
                    [](S& s, std::optional<Int> offset) { return s.sectionStartTime(offset.value_or(0)); })
            .method("getSectionBeats",
                    [](S& s, std::optional<Int> section) { return s.getSectionBeats(section); })
            .method("reloadGridLayer", &S::reloadGridLayer)
            .method("updateZoom", &S::updateZoom)
            .method("strumLineUpdateY", &S::strumLineUpdateY)
            .method("updateGrid", &S::updateGrid)
            .method("setupNoteData",
                    [](S& s, const Dynamic& entry, Bool isNextSection) {
                        // The wrapped entry is a temporary that lives until the call returns. That
                        // is enough, because placeNote copies time, lane, type and sustain into
                        // the note. With two elements the sustain becomes 0. Lane 5 in the current
                        // section gives the arrow of lane 5 % 4 = 1, placed at x = 5 * GRID_SIZE.
                        // The note comes from the pool and is added to no group here; the next
                        // updateGrid frees its slot, so the same object may then be handed out as
                        // another note.
                        return s.setupNoteData(NoteEntry(entry), isNextSection);
                    })
            .method("setupSusNote", [](S& s, Note& note, Int steps) { return s.setupSusNote(note, steps); })
            .method("addSection", [](S& s, std::optional<Int> steps) { s.addSection(steps.value_or(16)); })
            .method("changeSection",
                    [](S& s, std::optional<Int> section, std::optional<Bool> seek) {
                        // Without arguments this goes to section 0 and seeks. The editor's own
                        // code also calls changeSection() and addSection() bare, using the
                        // defaults of their declarations. The values written here apply only to
                        // calls by name, so the two sets have to be kept in step by hand.
                        s.changeSection(section.value_or(0), seek.value_or(true));
                    })
            .method(
                "resetSection",
                [](S& s, std::optional<Bool> toSongStart) { s.resetSection(toSongStart.value_or(false)); })
            .method("recalculateSteps",
                    [](S& s, std::optional<Float> offset) { return s.recalculateSteps(offset.value_or(0)); })
            .method("addNote", [](S& s, std::optional<Float> time, std::optional<Int> lane,
                                  std::optional<Int> type) { s.addNote(time, lane, type); })
            .method("doANoteThing", &S::doANoteThing)
            .method("selectNote", [](S& s, Note& note) { s.selectNote(note); })
            .method("deleteNote", [](S& s, Note& note) { s.deleteNote(note); })
            .method("changeNoteSustain", &S::changeNoteSustain)
            .method("updateNoteUI", &S::updateNoteUI)
            .method("clearSong", &S::clearSong)
            .method("updateSectionUI", &S::updateSectionUI)
            .method("updateHeads", &S::updateHeads)
            .method("undo", &S::undo)
            .method("redo", &S::redo)
            .method("generateUI", &S::generateUI)
            .method("setAllLabelsOffset",
                    [](S& s, vexel::VxButton* b, Float x, Float y) { s.setAllLabelsOffset(b, x, y); });
        // The builder was a temporary of the statement above and ended at its semicolon, so
        // nothing is still filling reg when it is handed over to the static.
        return reg;
    }();
    // The reference stays valid until the program's statics are torn down, so a derived class can
    // link to this table by address just as this one links to its parent's.
    return r;
}

}  // namespace game
