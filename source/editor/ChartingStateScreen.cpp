// The chart editor's construction and what create builds, in order.
#include <algorithm>
#include <iterator>

#include "platform/app/FileReference.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Trace.h"
#include "source/characters/Character.h"
#include "source/characters/HealthIcon.h"
#include "source/data/Conductor.h"
#include "source/data/PlayHandOver.h"
#include "source/data/SaveValue.h"
#include "source/editor/ChartingState.h"
#include "source/editor/VxUIDropDownMenuCustom.h"
#include "source/notes/Note.h"
#include "source/online/DiscordClient.h"
#include "source/play/AttachedSprite.h"
#include "source/shell/Paths.h"
#include "vexel/VxG.h"
#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"
#include "vexel/addons/ui/StrNameLabel.h"
#include "vexel/addons/ui/VxInputText.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vexel/text/VxTextBorderStyle.h"
#include "vexel/ui/VxButton.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using vexel::VxG;
using vexel::VxSprite;
using SpriteGroup = vexel::VxTypedGroup<vexel::VxSprite>;
using NoteGroup = vexel::VxTypedGroup<Note>;

namespace {

// The help lines under the tab box; each but the last is followed by CR, LF, TAB, TAB, LF.
constexpr const char* HELP_LINES[] = {
    "W/S or Mouse Wheel - Change Conductor's strum time",
    "A/D - Go to the previous/next section",
    "Left/Right - Change Snap",
    "Up/Down - Change Conductor's Strum Time with Snapping",
    "Hold Shift to move 4x faster",
    "Hold Control and click on an arrow to select it",
    "Z/X - Zoom in/out",
    "",
    "Esc - Test your chart inside Chart Editor",
    "Enter - Play your chart",
    "Q/E - Decrease/Increase Note Sustain Length",
    "Space - Stop/Resume song",
};

// Works on its own copy, so the chart keeps its dashes and only the presence text changes:
// "my-song" is shown as "my song".
String replaceDashes(String s) {
    std::replace(s.begin(), s.end(), '-', ' ');
    return s;
}

// A fresh chart: "Test" at 150 BPM, no sections yet.
Ref<Song> defaultSong() {
    Dynamic record = Dynamic::object();
    record["song"] = "Test";
    // An empty list and not a missing key: create counts the sections and adds the first one right
    // after this record becomes _song.
    record["notes"] = Dynamic::array();
    record["bpm"] = 150;
    record["needsVoices"] = true;
    record["player1"] = "bf";
    record["player2"] = "dad";
    record["gfVersion"] = "gf";
    record["noteStyle"] = "normal";
    record["stage"] = "stage";
    record["speed"] = 1;
    record["validScore"] = false;
    return Song::fromDynamic(std::move(record));
}

Ref<HealthIcon> makeIcon(const String& character, Float x) {
    Ref<HealthIcon> icon =
        platform::makeRef<HealthIcon>(Character::getIconPath(character), false, String(), 0.3);
    icon->scrollFactor->set(1, 1);
    icon->setGraphicSize(0, 45);
    icon->updateHitbox();
    icon->set_x(x);
    icon->set_y(-50);
    // ogPos repeats the position set just above. Moving the icon means changing both, or the two
    // will disagree.
    icon->ogPos->set(x, -50);
    return icon;
}

}  // namespace

ChartingState::ChartingState(Ref<vexel::TransitionData> transIn, Ref<vexel::TransitionData> transOut)
    : MusicBeatState(std::move(transIn), std::move(transOut)) {}

ChartingState::~ChartingState() {
    // An editor that goes without destroy (the game shutting down) while a save waits for its
    // dialog: the answer must not call back into it.
    if (_file) {
        // destroy drops the same three listeners and then clears _file, so after a normal close
        // this block is skipped. A listener added for another event has to be removed in both
        // places.
        _file->removeEventListener(platform::Event::COMPLETE, this);
        _file->removeEventListener(platform::FileReference::CANCEL, this);
        _file->removeEventListener(platform::IOErrorEvent::IO_ERROR, this);
    }
}

void ChartingState::create() {
    // [1] The chart: the play screen's record itself, or a fresh one that becomes it.
    if (PlayHandOver::game.song) {
        _song = PlayHandOver::game.song;
    } else {
        _song = defaultSong();
        // _song has to be set first, since addSection takes no chart and works on the editor's
        // own.
        addSection();
        PlayHandOver::game.song = _song;
    }

    // [2] Presence, [3] saved flags.
    DiscordClient::changePresence("Chart Editor", replaceDashes(_song->getString("song")));
    // vortex is static, so a value left by an earlier editor or set by name is replaced by the
    // saved one on each create.
    vortex = SaveValue::flag("chart_vortex");
    ignoreWarnings = SaveValue::flag("ignoreWarnings");

    // [4] Background, [5] grid layer, [6] waveform surface.
    Ref<VxSprite> bg = platform::makeRef<VxSprite>();
    bg->loadGraphic(Paths::image("PreTitleBG"));
    bg->scrollFactor->set(0, 0);
    bg->set_color(vexel::VxColor(0xFF4B4B4Bu));
    add(bg);
    gridLayer = platform::makeRef<SpriteGroup>();
    add(gridLayer);
    waveformSprite = platform::makeRef<VxSprite>(0, 0);
    waveformSprite->makeGraphic(VxG::width, VxG::height, 0x00FFFFFFu);
    add(waveformSprite);

    // [7] Icons: the chart's names, not the sides.
    leftIcon = makeIcon(_song->getString("player1"), -GRID_SIZE);
    rightIcon = makeIcon(_song->getString("player2"), GRID_SIZE * 3);
    add(leftIcon);
    add(rightIcon);

    // [8] Note groups (added after the tab box).
    curRenderedSustains = platform::makeRef<SpriteGroup>();
    curRenderedNotes = platform::makeRef<NoteGroup>();
    curRenderedNoteType = platform::makeRef<SpriteGroup>();
    nextRenderedSustains = platform::makeRef<SpriteGroup>();
    nextRenderedNotes = platform::makeRef<NoteGroup>();

    // [9] .. [13]
    const Int count = Int(_song->get_notes().size());
    // curSec is static and may come from a longer chart: 20 against a chart of 8 sections becomes
    // 7. The count is taken before the addSection below, so the clamp lands on a section the chart
    // already had.
    if (curSec >= count) curSec = count - 1;
    if (VxG::mouse) VxG::mouse->set_visible(true);
    tempBpm = _song->get_bpm();
    addSection();
    if (_song->has("song") && !_song->get("song").is_null())
        currentSongName = _song->getString("song");
    else
        currentSongName = std::nullopt;
    loadSong();
    reloadGridLayer();
    // The chart's base tempo holds only for the steps in between. The updateGrid near the end sets
    // the tempo again, from the current section or from the last tempo change before it.
    Conductor::changeBPM(_song->get_bpm());
    Conductor::mapBPMChanges(_song);

    // [14] Info text, [15] strum line, [16] snap marker.
    bpmTxt = platform::makeRef<vexel::VxText>(1000, 50, 0, String(), 16);
    bpmTxt->scrollFactor->set(0, 0);
    add(bpmTxt);
    strumLine = platform::makeRef<VxSprite>(0, 50);
    strumLine->makeGraphic(platform::num::toInt(Float(GRID_SIZE) * 8), 4);
    add(strumLine);
    quant = platform::makeRef<AttachedSprite>(String("chart_quant"), String("chart_quant"));
    quant->animation->addByPrefix("q", "chart_quant", 0, false);
    quant->animation->play(String("q"), true, false, 0);
    // The marker follows the strum line, so the line has to be built first. The two offsets are
    // relative to it, 32 px to the left and 8 px down.
    quant->sprTracker = strumLine;
    quant->xAdd = -32;
    quant->yAdd = 8;
    add(quant);

    // [17] Strum arrows, one per lane.
    strumLineNotes = platform::makeRef<SpriteGroup>();
    const String arrows = Paths::image("noteSkins/funky", String("shared"));
    for (Int i = 0; i < 8; ++i) {
        Ref<VxSprite> note = platform::makeRef<VxSprite>(Float(i * GRID_SIZE), strumLine->y);
        note->loadGraphic(arrows, true, 17, 17);
        note->animation->add("green", std::vector<Int>{6});
        note->animation->add("red", std::vector<Int>{7});
        note->animation->add("blue", std::vector<Int>{5});
        note->animation->add("purplel", std::vector<Int>{4});
        note->setGraphicSize(platform::num::toInt(note->get_width() * 6));
        note->updateHitbox();
        note->set_antialiasing(false);
        // The sheet is read in rows of four, one column per direction, and lanes 4 to 7 reuse the
        // columns of 0 to 3. Arrow 6 has k = 2: frame 2 at rest, frames 6 and 10 when pressed, 14
        // and 18 when confirmed.
        const Int k = i % 4;
        note->animation->add("static", std::vector<Int>{k});
        note->animation->add("pressed", std::vector<Int>{4 + k, 8 + k}, 12, false);
        note->animation->add("confirm", std::vector<Int>{12 + k, 16 + k}, 24, false);
        note->ID = i;
        note->updateHitbox();
        note->scrollFactor->set(0, 0);
        note->setGraphicSize(GRID_SIZE, GRID_SIZE);
        note->updateHitbox();
        note->animation->play(String("static"), true);
        strumLineNotes->add(note);
        note->scrollFactor->set(1, 1);
        // One entry per arrow, pushed in the order of the IDs, so arrow 5 finds its value at index
        // 5 as long as the list was empty on entry.
        resetStrumAnim.push_back(0);
    }
    add(strumLineNotes);

    // [18] Camera target, [19] cell marker.
    camPos = platform::makeRef<vexel::VxObject>(0, 0, 1, 1);
    camPos->setPosition(strumLine->x + CAM_OFFSET, strumLine->y);
    dummyArrow = platform::makeRef<VxSprite>();
    dummyArrow->makeGraphic(GRID_SIZE, GRID_SIZE);
    add(dummyArrow);

    // [20] The tab box.
    std::vector<Ref<vexel::StrNameLabel>> tabs;
    for (const char* name : {"Song", "Section", "Note", "Charting"})
        tabs.push_back(platform::makeRef<vexel::StrNameLabel>(name, name));
    UI_box = platform::makeRef<vexel::VxUITabMenu>(nullptr, std::nullopt, tabs, nullptr, true);
    UI_box->resize(300, 400);
    UI_box->set_x(GRID_SIZE * 0.5 + 640);
    UI_box->set_y(25);
    UI_box->scrollFactor->set(0, 0);

    // [21] The help text: one text per LF-separated piece, 12 px apart.
    text.clear();
    constexpr size_t lineCount = std::size(HELP_LINES);
    for (size_t i = 0; i < lineCount; ++i) {
        text += HELP_LINES[i];
        // The separator holds two line feeds, so each help line but the last yields two pieces:
        // the words and a blank one of tabs. Twelve lines make 23 rows, and at 12 px a row the
        // lines of help stand 24 px apart.
        if (i + 1 < lineCount) text += "\r\n\t\t\n";
    }
    // Needs the box's final size and position, so it must come after the resize and set_y above.
    const Float helpY = UI_box->y + UI_box->get_height() + 8;
    size_t start = 0;
    for (Int j = 0;; ++j) {
        // On the last piece find returns npos and substr runs to the end of the text. The row is
        // added before the test that leaves the loop, so the final line, which has no line feed
        // after it, is shown too.
        const size_t end = text.find('\n', start);
        const String piece = text.substr(start, end == String::npos ? String::npos : end - start);
        Ref<vexel::VxText> row = platform::makeRef<vexel::VxText>(UI_box->x, helpY, 0, piece, 16);
        row->set_y(row->y + 12 * j);
        row->setFormat(Paths::font("vcr.ttf"), 14, vexel::VxColor(0xFFFFFFFFu), String("left"),
                       vexel::VxTextBorderStyle::NONE);
        row->scrollFactor->set(0, 0);
        add(row);
        if (end == String::npos) break;
        start = end + 1;
    }
    // The box is built before the help rows, which take their place from it, but is added after
    // them.
    add(UI_box);

    // [22] Tabs, icons, waveform, then the note groups.
    addSongUI();
    addSectionUI();
    addNoteUI();
    addChartingUI();
    updateHeads();
    updateWaveform();
    // Sustains go in before notes because a bar starts at half the height of its arrow and
    // overlaps the lower half.
    add(curRenderedSustains);
    add(curRenderedNotes);
    add(curRenderedNoteType);
    add(nextRenderedSustains);
    add(nextRenderedNotes);

    // [23] Another song starts at its first section.
    if (lastSong != currentSongName) changeSection();
    // Stored only after the comparison, which would otherwise find the names equal each time.
    // lastSong is static, so reopening the editor on the same song keeps the section it was left
    // at. Two missing names count as equal.
    lastSong = currentSongName;

    // [24] Zoom label, [25] notes and the base screen.
    zoomTxt = platform::makeRef<vexel::VxText>(10, 10, 0, String("Zoom: 1 / 1"), 16);
    zoomTxt->scrollFactor->set(0, 0);
    add(zoomTxt);
    // Fills the note groups for the section settled above, so it has to follow both the clamp and
    // the possible changeSection.
    updateGrid();
    MusicBeatState::create();
}

void ChartingState::destroy() {
    // The worker is stopped before anything it could still be using is torn down.
    if (waveformWorker_) waveformWorker_->stop();
    restoreVolumeKeys();
    // The music outlives the editor: its end must not call back into it.
    if (VxG::sound && VxG::sound->music) VxG::sound->music->onComplete = nullptr;
    if (_file) {
        _file->removeEventListener(platform::Event::COMPLETE, this);
        _file->removeEventListener(platform::FileReference::CANCEL, this);
        _file->removeEventListener(platform::IOErrorEvent::IO_ERROR, this);
        // Clearing the handle also tells the destructor that the listeners are already gone.
        _file = nullptr;
    }
    MusicBeatState::destroy();
    clearGridCache();
    // updateGrid puts only the notes it needs into the groups, so after a full section and then a
    // sparse one the pool holds notes that are in no group. The base destroy cannot reach those
    // through the groups, hence the walk over the pools.
    for (auto& [key, slot] : notePool_)
        for (const Ref<Note>& note : slot.notes) note->destroy();
    for (const Ref<VxSprite>& bar : sustainPool_) bar->destroy();
    notePool_.clear();
    sustainPool_.clear();
    // The counter is an index into the pool and must go back to 0 along with it.
    sustainsUsed_ = 0;
}

// Returns pointers to the sections' own lists, so edits through them change the chart. The index
// is the section number: a missing section gives null and keeps the later ones in place, so
// callers must test each pointer. The pointers last only as long as the sections they point into.
std::vector<std::vector<Ref<NoteEntry>>*> ChartingState::getNotes() {
    std::vector<std::vector<Ref<NoteEntry>>*> lists;
    for (const Ref<Section>& section : _song->editNotes())
        lists.push_back(section ? &section->editSectionNotes() : nullptr);
    return lists;
}

void ChartingState::generateUI() {
    // The editor never makes the group; without one there is nothing to rebuild.
    if (!generatedUI) return;
    // The test on members protects front(), which is undefined on an empty vector.
    while (generatedUI->length > 0 && !generatedUI->members.empty())
        generatedUI->remove(generatedUI->members.front(), true);
    const Float x = UI_box ? UI_box->x + 20 : 20;
    const Float y = UI_box ? UI_box->y + 20 : 20;
    generatedUI->add(platform::makeRef<vexel::VxText>(x, y, 0));
}

// Moves the button's existing points in place, all to the same offset, and leaves the number of
// points as it was. A null button or a null point is skipped.
void ChartingState::setAllLabelsOffset(vexel::VxButton* button, Float x, Float y) {
    if (!button) return;
    for (const Ref<vexel::VxPoint>& point : button->labelOffsets)
        if (point) point->set(x, y);
}

void ChartingState::undo() {
    if (!undos.empty()) undos.pop_back();
}

}  // namespace game
