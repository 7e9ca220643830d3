/*
 * Opens the chart editor in a headless engine and checks the chart it edits, its grid geometry,
 * paging, step counting, note drawing and how it copes with malformed records. A test builds a
 * chart with the editor_assets helpers and passes it to open(), which stores it in PlayHandOver,
 * switches to a ChartingState and returns the editor for the test to drive directly. Many expected
 * numbers rest on two scales: a step lasts 150 ms at 100 BPM and is 40 px high at the starting
 * zoom. The editor's position, the Conductor and the music are shared state, so the fixture resets
 * the statics around a test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>

#include "platform/core/Dynamic.h"
#include "platform/display/BitmapData.h"
#include "source/characters/HealthIcon.h"
#include "source/data/Conductor.h"
#include "source/data/PlayHandOver.h"
#include "source/editor/ChartingState.h"
#include "source/editor/EditorAssets.h"
#include "source/notes/Note.h"
#include "source/play/AttachedSprite.h"
#include "support/VxTestEngine.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/addons/display/VxGridOverlay.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace game;
using editor_assets::chart;
using editor_assets::section;
using platform::Dynamic;
using vexel::VxG;

namespace {

constexpr double FRAME_MS = 1000.0 / 120;
const Float NaN = std::numeric_limits<Float>::quiet_NaN();
const Float INF = std::numeric_limits<Float>::infinity();

// Leaves the third element out when no sustain is given, instead of writing 0. The preview test
// needs both forms, because a missing sustain and a sustain of 0 put a note in different columns.
Dynamic entry(Float time, Int lane, std::optional<Float> sustain = std::nullopt) {
    Dynamic e = Dynamic::array({time, lane});
    if (sustain) e.push_back(*sustain);
    return e;
}

// The editor in a headless game with tiny assets and a 20 s instrumental playing as the
// music, the way the play screen leaves it.
class ChartingStateTest : public ::testing::Test {
protected:
    vexel::test::VxTestEngine engine;
    std::unique_ptr<note_sheets::Libraries> libraries;

    // The assets must be registered before the first open(), because the editor loads them while
    // it is being built.
    void SetUp() override {
        libraries = std::make_unique<note_sheets::Libraries>();
        editor_assets::add(*libraries->defaults);
        editor_assets::resetStatics();
    }
    void TearDown() override { editor_assets::resetStatics(); }

    // Returns a borrowed pointer to the running editor. A later open() switches to a new state, so
    // a pointer from an earlier call must not be used after it.
    ChartingState* open() {
        // gtest makes a new fixture for each test, so the engine starts on a test's first open()
        // only. A second open() in the same test keeps the running game and its music, as when a
        // player re-enters the editor.
        if (!engine.game) {
            engine.start([] { return platform::makeRef<vexel::VxState>(); });
            engine.frame(FRAME_MS);
            VxG::sound->playMusic(editor_assets::MUSIC);
        }
        // The switch is carried out by the next frame, so the state is read only after frame() has
        // run.
        VxG::switchState(platform::makeRef<ChartingState>());
        engine.frame(FRAME_MS);
        auto* editor = dynamic_cast<ChartingState*>(VxG::get_state());
        EXPECT_NE(editor, nullptr);
        return editor;
    }
    // Replaces the handed-over song first. The overload without arguments leaves PlayHandOver
    // alone, so it reopens the song already there, or starts without one after resetStatics().
    ChartingState* open(const Ref<Song>& song) {
        PlayHandOver::game.song = song;
        return open();
    }
    static Float musicTime() { return VxG::sound->music->get_time(); }
};

// [SECTION] The chart the editor edits

TEST_F(ChartingStateTest, WithoutAChartTheDefaultRecordBecomesThePlayScreensChart) {
    // resetStatics() has left PlayHandOver without a song, so the editor has to make its default
    // record and store it there itself.
    ChartingState* editor = open();
    ASSERT_TRUE(editor->get_song());
    EXPECT_EQ(editor->get_song().get(), PlayHandOver::game.song.get());
    EXPECT_EQ(editor->get_song()->get_song(), "Test");
    EXPECT_EQ(editor->get_song()->get_bpm(), 150);
    EXPECT_EQ(editor->get_song()->getString("noteStyle"), "normal");
    // The default record's section and the one every entry appends.
    ASSERT_EQ(editor->get_song()->get_notes().size(), 2u);
    for (const Ref<Section>& s : editor->get_song()->get_notes()) {
        EXPECT_EQ(s->get_lengthInSteps(), 16);
        EXPECT_EQ(s->get_bpm(), 150);
        EXPECT_TRUE(s->get_mustHitSection());
        EXPECT_TRUE(s->get_sectionNotes().empty());
    }

    // One record: an edit through either holder shows in the other.
    PlayHandOver::game.song->set("speed", 2.5);
    EXPECT_EQ(editor->get_song()->get_speed(), 2.5);
    editor->get_song()->editNotes()[0]->editSectionNotes().push_back(
        platform::makeRef<NoteEntry>(0, 1, 0, 0));
    EXPECT_EQ(PlayHandOver::game.song->get_notes()[0]->get_sectionNotes().size(), 1u);
}

TEST_F(ChartingStateTest, EveryEntryAppendsASectionAndTheSameSongKeepsItsSection) {
    Ref<Song> song = chart("walk", 100, {section(16), section(16), section(16)});
    ChartingState* editor = open(song);
    EXPECT_EQ(editor->get_song().get(), song.get());
    EXPECT_EQ(song->get_notes().size(), 4u);  // appended, also after an empty last section
    EXPECT_EQ(ChartingState::curSec, 0);
    // Moves the static by hand, so that the next entry shows whether the section is kept or reset.
    ChartingState::curSec = 2;

    // No chart is passed, so PlayHandOver still holds "walk" and its name matches lastSong. The
    // entry appends once more all the same: 3 + 1 + 1 = 5 sections.
    open();
    EXPECT_EQ(ChartingState::curSec, 2) << "the same song keeps its section";
    EXPECT_EQ(song->get_notes().size(), 5u);

    open(chart("raid", 100, {section(16), section(16), section(16)}));
    EXPECT_EQ(ChartingState::curSec, 0) << "another song opens on its first section";
    EXPECT_EQ(ChartingState::lastSong, std::optional<String>("raid"));
}

TEST_F(ChartingStateTest, TheScreenIsBuiltInOrder) {
    ChartingState* editor = open(chart("walk", 100, {section(16)}));
    // Help text: 23 rows 12 px apart under the tab box, the twelve lines on every second row.
    std::vector<vexel::VxText*> rows;
    // The help lines are told apart from the other texts by their x, which equals the tab box's.
    // Another text placed at that x would be counted as a row.
    for (const Ref<vexel::VxBasic>& m : editor->members)
        if (auto* t = dynamic_cast<vexel::VxText*>(m.get()); t && t->x == editor->UI_box->x)
            rows.push_back(t);
    // Twelve lines with a filler row between neighbours give 12 + 11 = 23 rows, so the lines sit
    // at the even indices 0 to 22.
    ASSERT_EQ(rows.size(), 23u);
    for (size_t j = 1; j < rows.size(); ++j) EXPECT_DOUBLE_EQ(rows[j]->y - rows[j - 1]->y, 12);
    EXPECT_EQ(rows[0]->text, "W/S or Mouse Wheel - Change Conductor's strum time\r");
    EXPECT_EQ(rows[1]->text, "\t\t");
    EXPECT_EQ(rows[22]->text, "Space - Stop/Resume song");

    EXPECT_EQ(editor->UI_box->get_numTabs(), 4);
    EXPECT_EQ(editor->UI_box->get_tab_groups().size(), 4u);
    EXPECT_EQ(editor->strumLineNotes->length, 8);
    EXPECT_EQ(editor->resetStrumAnim.size(), 8u);
    EXPECT_EQ(editor->zoomTxt->text, "Zoom: 1 / 1");
    EXPECT_DOUBLE_EQ(editor->leftIcon->x, -40);
    EXPECT_DOUBLE_EQ(editor->rightIcon->x, 120);
    // One frame for each of the 11 cells that editor_assets::add() puts in the snap atlas.
    EXPECT_EQ(editor->quant->animation->get_curAnim()->get_numFrames(), 11);

    // One entry and two undos: the second call meets an empty list and has to leave it empty.
    editor->undos.push_back(Dynamic(1));
    editor->undo();
    editor->undo();
    EXPECT_TRUE(editor->undos.empty());
    EXPECT_EQ(editor->getNotes().size(), editor->get_song()->get_notes().size());
    // Compares addresses: getNotes() hands out the sections' own note lists, not copies, so an
    // edit through it reaches the chart.
    EXPECT_EQ(editor->getNotes()[0], &editor->get_song()->editNotes()[0]->editSectionNotes());
}

// [SECTION] Geometry

TEST_F(ChartingStateTest, SectionStartsFollowTempoChanges) {
    // 100 BPM sections of 2400 ms; section 2 changes to 200 BPM (1200 ms).
    ChartingState* editor =
        open(chart("walk", 100,
                   {section(16), section(32), section(16, true, Dynamic::array(), true, 200), section(16)}));
    // A section lasts 16 steps of time whatever its length, so the 32-step section 1 also takes 16
    // * 150 = 2400 ms. From section 2 on a step is 75 ms: 4800 + 1200 = 6000, and section 3
    // inherits that tempo, giving 7200 for the appended section 4.
    const Float starts[] = {0, 2400, 4800, 6000, 7200};
    for (Int s = 0; s < 5; ++s) {
        ChartingState::curSec = s;
        EXPECT_DOUBLE_EQ(editor->sectionStartTime(), starts[s]) << "section " << s;
    }
    // The argument is an offset from curSec: 1 + 2 is section 3 at 6000 ms, while 1 - 5 falls
    // below the first section and gives 0.
    ChartingState::curSec = 1;
    EXPECT_DOUBLE_EQ(editor->sectionStartTime(-1), 0);
    EXPECT_DOUBLE_EQ(editor->sectionStartTime(-5), 0);
    EXPECT_DOUBLE_EQ(editor->sectionStartTime(2), 6000);

    // The value is the section's stored length, 32 steps here. An index past the end yields 4.
    EXPECT_EQ(editor->getSectionBeats(1), Dynamic(32));
    EXPECT_EQ(editor->getSectionBeats(99), Dynamic(4));

    // 32 steps make a grid twice as high; 16 steps of time still span the whole of it.
    editor->changeSection(1);
    ASSERT_DOUBLE_EQ(editor->gridBG->get_height(), 1280);
    // Sets the tempo explicitly, because the conversions below depend on a step of 150 ms.
    Conductor::changeBPM(100);
    // The 2400 ms of the section cover all 1280 px, so half the height, 640 px, reads back as 1200
    // ms. getYfromStrumNotes() does not stretch with the length: 600 ms is 4 steps, and 4 * 40 =
    // 160 px.
    EXPECT_DOUBLE_EQ(editor->getYfromStrum(16 * 150, false), 1280);
    EXPECT_DOUBLE_EQ(editor->getStrumTime(640, false), 8 * 150);
    EXPECT_DOUBLE_EQ(editor->getYfromStrumNotes(600, 8), 160);
}

TEST_F(ChartingStateTest, ZoomLabelsAndGridHeights) {
    ChartingState* editor = open(chart("walk", 100, {section(16), section(16)}));
    // The index picks the zoom and 2 is the neutral one, where 16 steps are 640 px. "4 / 1"
    // divides the height by 4 to 160, and "1 / 24" multiplies it by 24 to 15360.
    const struct {
        Int index;
        const char* label;
        Float height;
    } cases[] = {{0, "Zoom: 4 / 1", 160},
                 {1, "Zoom: 2 / 1", 320},
                 {2, "Zoom: 1 / 1", 640},
                 {3, "Zoom: 1 / 2", 1280},
                 {10, "Zoom: 1 / 24", 15360}};
    for (const auto& c : cases) {
        editor->curZoom = c.index;
        // Setting curZoom alone changes nothing on screen; updateZoom() rewrites the label and
        // rebuilds the grids.
        editor->updateZoom();
        EXPECT_EQ(editor->zoomTxt->text, c.label);
        EXPECT_DOUBLE_EQ(editor->gridBG->get_height(), c.height) << c.label;
        // The preview grid starts where the current one ends, so its y equals the current height.
        EXPECT_DOUBLE_EQ(editor->nextGridBG->y, c.height);
    }
}

TEST_F(ChartingStateTest, TheGridLayerAndItsPreview) {
    // Ten sections, so that section 8 still has one after it whose start lies beyond the music.
    // The 32-step second section gives the preview a height different from the current grid's.
    std::vector<Dynamic> sections{section(16), section(32)};
    for (int i = 0; i < 8; ++i) sections.push_back(section(16));
    ChartingState* editor = open(chart("walk", 100, sections));
    // Next grid, current grid, dimming, lane divider (the beat lines only in vortex mode).
    ASSERT_EQ(editor->gridLayer->length, 4);
    EXPECT_EQ(editor->gridLayer->members[0].get(), editor->nextGridBG.get());
    EXPECT_EQ(editor->gridLayer->members[1].get(), editor->gridBG.get());
    vexel::VxSprite& dim = *editor->gridLayer->members[2];
    // The dimming covers just the preview: it starts under the 640 px of the current section and
    // is 32 * 40 = 1280 px high.
    EXPECT_DOUBLE_EQ(dim.y, 640);
    EXPECT_DOUBLE_EQ(dim.get_height(), 1280);
    EXPECT_DOUBLE_EQ(dim.alpha, 0.4);
    vexel::VxSprite& divider = *editor->gridLayer->members[3];
    // The divider stands after four lanes of 40 px and runs through both grids.
    EXPECT_DOUBLE_EQ(divider.x, 160);
    EXPECT_DOUBLE_EQ(divider.get_height(), 640 + 1280);
    EXPECT_EQ(editor->lastSecBeats, 16);
    EXPECT_EQ(editor->lastSecBeatsNext, 32);
    // The generator's own checkerboard, pixel for pixel.
    const Ref<platform::BitmapData> grid = editor->nextGridBG->get_pixels();
    const Ref<platform::BitmapData> want =
        vexel::VxGridOverlay::createGrid(40, 40, 320, 1280, true, 0xFFE7E6E6u, 0xFFD9D5D5u);
    // The height is asserted first because the comparison below reads 320 * 1280 pixels from both
    // bitmaps.
    ASSERT_EQ(grid->get_height(), 1280);
    EXPECT_TRUE(std::equal(grid->data(), grid->data() + 320 * 1280, want->data()));

    ChartingState::vortex = true;
    // The flag is a plain static, so the layer has to be rebuilt to show it. Three members are
    // added, the last at 480 px, which is step 12.
    editor->reloadGridLayer();
    EXPECT_EQ(editor->gridLayer->length, 7);
    EXPECT_DOUBLE_EQ(editor->gridLayer->members[6]->y, 480);

    // Section 8 starts at 19.2 s, the next one after the 20 s instrumental: no preview.
    ChartingState::vortex = false;
    // Section 9 would start at 9 * 2.4 = 21.6 s. Without a preview the dimming is left out, the
    // next grid shrinks to a 1 px wide placeholder and the divider covers the current 640 px only.
    editor->changeSection(8);
    EXPECT_EQ(editor->lastSecBeatsNext, 0);
    ASSERT_EQ(editor->gridLayer->length, 3);
    EXPECT_DOUBLE_EQ(editor->nextGridBG->get_width(), 1);
    EXPECT_DOUBLE_EQ(editor->gridLayer->members[2]->get_height(), 640);
}

TEST_F(ChartingStateTest, ARedrawOfTheSameLengthsMakesNoBitmap) {
    ChartingState* editor = open(chart("walk", 100, {section(16), section(16), section(16)}));
    // Both counters are read after opening, since building the screen makes bitmaps of its own.
    // The redraws that follow must add none.
    const uint64_t made = platform::BitmapData::get_createdCount();
    const uint64_t grids = ChartingState::gridBitmapsMade();
    editor->reloadGridLayer();
    editor->reloadGridLayer();
    editor->changeSection(1);
    editor->changeSection(0);
    EXPECT_EQ(platform::BitmapData::get_createdCount(), made);
    EXPECT_EQ(ChartingState::gridBitmapsMade(), grids);
    // A new zoom makes its checkerboards once; going back finds them again.
    editor->curZoom = 3;
    editor->updateZoom();
    // Two 16-step grids have the same size, so the current one and the preview share a single new
    // checkerboard.
    EXPECT_EQ(ChartingState::gridBitmapsMade(), grids + 1);
    editor->curZoom = 2;
    editor->updateZoom();
    EXPECT_EQ(ChartingState::gridBitmapsMade(), grids + 1);
}

// [SECTION] Paging

TEST_F(ChartingStateTest, ChangingSectionsAppendsAheadAndSeeks) {
    Ref<Song> song = chart("walk", 100, {section(16), section(16), section(16)});
    ChartingState* editor = open(song);
    // Entering the editor appended a fourth section. Without removing it, section 2 would not be
    // the last one and the append below would not be seen.
    song->editNotes().pop_back();  // back to the chart's own three
    editor->changeSection(1);
    EXPECT_EQ(song->get_notes().size(), 3u);
    EXPECT_DOUBLE_EQ(musicTime(), 2400);
    EXPECT_DOUBLE_EQ(Conductor::songPosition, 2400);

    editor->changeSection(2);
    EXPECT_EQ(song->get_notes().size(), 5u) << "the last section gets two after it";

    // Without seeking the music stays, and the clock still reads it.
    editor->changeSection(3, false);
    // Section 3 starts at 7200 ms, yet the music stays at the 4800 ms where the previous change
    // left it.
    EXPECT_EQ(ChartingState::curSec, 3);
    EXPECT_DOUBLE_EQ(musicTime(), 4800);
    EXPECT_DOUBLE_EQ(Conductor::songPosition, 4800);
    EXPECT_EQ(song->get_notes().size(), 5u);

    // Past the end and below 0: the first section, seeking.
    for (Int target : {99, -1}) {
        // The target is out of range, so the request not to seek is overridden: the editor goes to
        // section 0 and rewinds.
        editor->changeSection(target, false);
        EXPECT_EQ(ChartingState::curSec, 0) << target;
        EXPECT_DOUBLE_EQ(musicTime(), 0) << target;
    }
}

TEST_F(ChartingStateTest, OnlyALengthChangeRebuildsTheGrid) {
    ChartingState* editor = open(chart("walk", 100, {section(16), section(16), section(16), section(32)}));
    // Kept for comparing identity only. A rebuild replaces the sprite, so this pointer must not be
    // dereferenced after one.
    vexel::VxSprite* grid = editor->gridBG.get();
    editor->changeSection(1);
    EXPECT_EQ(editor->gridBG.get(), grid) << "16 then 16: the notes are redrawn on the same grid";
    // The pair of current and next length decides. It was 16 and 16 for sections 0 and 1, and
    // becomes 16 and 32 here, so the grid is rebuilt although the current section is as long as
    // before.
    editor->changeSection(2);
    EXPECT_NE(editor->gridBG.get(), grid) << "the preview's length changed to 32";
    EXPECT_EQ(editor->lastSecBeatsNext, 32);
    grid = editor->gridBG.get();
    editor->changeSection(3);
    EXPECT_NE(editor->gridBG.get(), grid);
    EXPECT_DOUBLE_EQ(editor->gridBG->get_height(), 1280);
}

TEST_F(ChartingStateTest, ResettingRewindsToTheSectionOrTheSong) {
    ChartingState* editor = open(chart("walk", 100, {section(16), section(16), section(16)}));
    editor->changeSection(2);
    // Somewhere inside section 2, which runs from 4800 to 7200 ms, so that the rewind to its start
    // is visible.
    VxG::sound->music->set_time(5000);
    editor->resetSection();
    EXPECT_DOUBLE_EQ(musicTime(), 4800);
    EXPECT_EQ(ChartingState::curSec, 2);
    editor->resetSection(true);
    EXPECT_DOUBLE_EQ(musicTime(), 0);
    EXPECT_EQ(ChartingState::curSec, 0);
}

TEST_F(ChartingStateTest, StepsAreCountedFromTheLastTempoChange) {
    // 100 BPM (150 ms steps) for two sections, then 200 BPM (75 ms steps) from 4800 ms.
    ChartingState* editor =
        open(chart("walk", 100,
                   {section(16), section(16), section(16, true, Dynamic::array(), true, 200), section(16)}));
    // Opening the chart fills the map. The one change lies after two sections of 16 steps, at step
    // 32 and 4800 ms.
    ASSERT_EQ(Conductor::bpmChangeMap.size(), 1u);
    EXPECT_EQ(Conductor::bpmChangeMap[0].stepTime, 32);
    EXPECT_DOUBLE_EQ(Conductor::bpmChangeMap[0].songTime, 4800);
    // The step is the change's stepTime plus the whole steps since it. For the last row, (6000 -
    // 4800 - 30) / 75 = 15.6, so 32 + 15 = 47. Before the change it counts from 0: 1000 / 150
    // gives 6, and an offset of 50 lifts it to 1050 / 150 = 7.
    const struct {
        Float musicMs;
        Float stepCrochet;
        Float offset;
        Int step;
    } cases[] = {
        {0, 150, 0, 0},      {1000, 150, 0, 6},
        {1000, 150, 50, 7},  {4800, 150, 0, 32},  // exactly on the change: still counted from the start
        {4800, 75, 0, 64},                        // at the new step length, from the start as well
        {4875, 75, 0, 33},                        // past it: from the change
        {6000, 75, -30, 47},
    };
    for (const auto& c : cases) {
        VxG::sound->music->set_time(c.musicMs);
        // Set by hand because recalculateSteps() divides by the step length in force and does not
        // take it from the map. This is why the same 4800 ms counts as 32 or as 64.
        Conductor::stepCrochet = c.stepCrochet;
        EXPECT_EQ(editor->recalculateSteps(c.offset), c.step) << c.musicMs << " ms";
        EXPECT_EQ(editor->curBeat, c.step / 4);
    }
    Conductor::bpmChangeMap.clear();
    VxG::sound->music->set_time(1000);
    Conductor::stepCrochet = 150;
    EXPECT_EQ(editor->recalculateSteps(), 6) << "an empty map counts from 0";
}

// [SECTION] Notes

TEST_F(ChartingStateTest, NotesAndSustainsArePlacedByHand) {
    // 100 BPM: 150 ms steps, 2400 ms sections. Section 1 starts at 2400.
    Dynamic current = Dynamic::array(
        {entry(2400 + 300, 5, 450), entry(2400 + 2400 + 300, 1), entry(2400 - 150, 2), entry(2400, 1, 0)});
    Dynamic next = Dynamic::array({entry(4800, 1), entry(4800, 2, 0), entry(4800 + 150, 6, 300)});
    ChartingState* editor =
        open(chart("walk", 100, {section(16), section(16, true, current), section(16, false, next)}));
    // Redraws with section 1 as the current one and section 2, which has the other side, as its
    // preview.
    editor->changeSection(1);

    ASSERT_EQ(editor->curRenderedNotes->length, 4);
    const Note& n = *editor->curRenderedNotes->members[0];
    // Lane 5 is column 5 * 40 = 200, and noteData is the lane within its side, 5 % 4 = 1. The note
    // lies 300 ms into the section: 2 steps, so 80 px.
    EXPECT_DOUBLE_EQ(n.x, 200);
    EXPECT_DOUBLE_EQ(n.y, 80);
    EXPECT_EQ(n.noteData, 1);
    EXPECT_FALSE(n.mustPress) << "lane 5 of a must-hit section is the other side";
    EXPECT_TRUE(editor->curRenderedNotes->members[1]->mustPress);
    // A whole section late: on top of the note at the same step; early: above the grid.
    EXPECT_DOUBLE_EQ(editor->curRenderedNotes->members[1]->y, 80);
    EXPECT_DOUBLE_EQ(editor->curRenderedNotes->members[2]->y, -40);
    ASSERT_EQ(editor->curRenderedSustains->length, 1) << "a sustain of 0 draws no bar";
    vexel::VxSprite& bar = *editor->curRenderedSustains->members[0];
    // The 8 px bar is centred in the 40 px column: 200 + 20 - 4 = 216. It starts half a cell below
    // the note's top, and its 450 ms are 3 steps, 120 px, plus another 20.
    EXPECT_DOUBLE_EQ(bar.x, 216);
    EXPECT_DOUBLE_EQ(bar.y, 100);
    EXPECT_DOUBLE_EQ(bar.get_width(), 8);
    EXPECT_DOUBLE_EQ(bar.get_height(), 140);

    // The preview, drawn 640 px down at alpha 0.6, with the sides of the current section:
    // lane 1 without a sustain stays, lane 2 with one and lane 6 move.
    ASSERT_EQ(editor->nextRenderedNotes->length, 3);
    const auto& preview = editor->nextRenderedNotes->members;
    // Moving means four columns over: lane 2 goes to column 6 at 240 px, and lane 6 to column 2 at
    // 80 px. Lane 1 keeps its column at 40 px.
    EXPECT_DOUBLE_EQ(preview[0]->x, 40);
    EXPECT_DOUBLE_EQ(preview[1]->x, 240);
    EXPECT_DOUBLE_EQ(preview[2]->x, 80);
    EXPECT_DOUBLE_EQ(preview[0]->y, 640);
    EXPECT_DOUBLE_EQ(preview[2]->y, 680);
    EXPECT_DOUBLE_EQ(preview[0]->alpha, 0.6);
    EXPECT_FALSE(preview[2]->mustPress);
    ASSERT_EQ(editor->nextRenderedSustains->length, 1);
    EXPECT_DOUBLE_EQ(editor->nextRenderedSustains->members[0]->get_height(), 100);

    // On the last section there is no preview.
    editor->get_song()->editNotes().resize(3);
    ChartingState::curSec = 2;
    editor->updateGrid();
    EXPECT_EQ(editor->nextRenderedNotes->length, 0);
    EXPECT_EQ(editor->curRenderedNotes->length, 3);
}

TEST_F(ChartingStateTest, TheRedrawPutsTheSectionsTempoInForce) {
    ChartingState* editor = open(chart("walk", 100,
                                       {section(16), section(16, true, Dynamic::array(), true, 200),
                                        section(16, true, Dynamic::array(), true, 0), section(16)}));
    // Section 2 asks for a change to 0 BPM, which is ignored: it and section 3 keep the 200 set by
    // section 1.
    const Float expected[] = {100, 200, 200, 200};
    for (Int s = 0; s < 4; ++s) {
        ChartingState::curSec = s;
        editor->updateGrid();
        EXPECT_DOUBLE_EQ(Conductor::bpm, expected[s]) << "section " << s;
    }
}

TEST_F(ChartingStateTest, ARedrawReusesItsSprites) {
    Dynamic notes = Dynamic::array();
    // A sustain goes to the indices divisible by 3, which are 0, 3, 6, 9, 12 and 15, hence the 6
    // bars expected below.
    for (Int i = 0; i < 16; ++i) notes.push_back(entry(150.0 * i, i % 8, i % 3 ? 0.0 : 300.0));
    ChartingState* editor = open(chart("walk", 100, {section(16, true, notes), section(16, false, notes)}));
    // Collects addresses, not contents, so equal sets prove that the same Note objects were used
    // again.
    std::set<const Note*> first;
    for (const Ref<Note>& n : editor->curRenderedNotes->members) first.insert(n.get());
    const uint64_t bitmaps = platform::BitmapData::get_createdCount();
    editor->updateGrid();
    editor->updateGrid();
    std::set<const Note*> again;
    for (const Ref<Note>& n : editor->curRenderedNotes->members) again.insert(n.get());
    EXPECT_EQ(first, again);
    EXPECT_EQ(editor->curRenderedNotes->length, 16);
    EXPECT_EQ(editor->curRenderedSustains->length, 6);
    EXPECT_EQ(platform::BitmapData::get_createdCount(), bitmaps);
    // A reused preview note comes back at full alpha in the current section.
    ChartingState::curSec = 1;
    editor->updateGrid();
    for (const Ref<Note>& n : editor->curRenderedNotes->members) EXPECT_DOUBLE_EQ(n->alpha, 1);
}

TEST_F(ChartingStateTest, MethodsReachableByName) {
    ChartingState* editor = open(chart("walk", 100, {section(16), section(16)}));
    // The registry calls methods and reads fields by name with loosely typed values. It has to
    // convert the arguments, and it throws when a value does not fit the field, as with text for
    // the integer curZoom.
    const auto& reg = ChartingState::staticProperties();
    vexel::VxValue y = reg.call(editor, "getYfromStrumNotes", {Float(600), Float(4)});
    EXPECT_DOUBLE_EQ(y.value().get<double>(), 160);
    vexel::VxValue note = reg.call(editor, "setupNoteData", {Dynamic::array({300, 5, 450}), false});
    ASSERT_TRUE(note.isObject());
    EXPECT_EQ(reg.get(editor, "curZoom").get<Int>(), 2);
    EXPECT_THROW(reg.set(editor, "curZoom", "big"), platform::Error);
}

// [SECTION] Broken charts

TEST_F(ChartingStateTest, BrokenChartsOpenWithATraceAndASoundGrid) {
    // An unusable length falls back to 16 steps, 640 px. A huge one is drawn with 512 steps at
    // most, and a length of 1 is valid, so its null trace means that no message is checked.
    const struct {
        const char* what;
        Dynamic length;
        Float height;
        const char* trace;
    } lengths[] = {
        {"missing", Dynamic(), 640, "without a usable length"},
        {"zero", 0, 640, "without a usable length"},
        {"negative", -8, 640, "without a usable length"},
        {"NaN", NaN, 640, "without a usable length"},
        {"infinite", INF, 640, "without a usable length"},
        {"text", "16", 640, "without a usable length"},
        {"huge", 1e9, 40 * 512, "drawn with 512"},
        {"one step", 1, 40, nullptr},
    };
    for (const auto& c : lengths) {
        // Cleared in each round, so that neither the section position nor a trace from the
        // previous case can satisfy this one.
        editor_assets::resetStatics();
        libraries->traces.clear();
        ChartingState* editor =
            open(chart(String("broken-") + c.what, 100, {section(c.length), section(16)}));
        ASSERT_NE(editor, nullptr) << c.what;
        EXPECT_DOUBLE_EQ(editor->gridBG->get_height(), c.height) << c.what;
        if (c.trace) {
            EXPECT_GE(libraries->tracesWith(c.trace), 1u) << c.what;
        }
    }

    // A section too short for one cell at the smallest zoom: a plain area of the first colour.
    ChartingState* editor = open(chart("short", 100, {section(2), section(16)}));
    editor->curZoom = 0;
    editor->updateZoom();
    ASSERT_TRUE(editor->gridBG);
    // Two steps are 80 px, and the smallest zoom divides that by 4: 20 px, half a cell.
    EXPECT_DOUBLE_EQ(editor->gridBG->get_height(), 20);
    EXPECT_EQ(editor->gridBG->get_pixels()->getPixel32(5, 5), 0xFFE7E6E6u);
}

TEST_F(ChartingStateTest, BrokenTemposLanesAndNamesOpenWithoutACrash) {
    // Six entries that are each wrong in their own way: lanes outside the grid, times and sustains
    // that are not finite or far too long, an empty array and a text.
    Dynamic notes = Dynamic::array({entry(300, 99, 1e12), entry(NaN, -3, NaN), entry(600, 2147483647),
                                    Dynamic::array(), Dynamic("not an entry"), entry(INF, 1, -5)});
    // A tempo of 0 has no finite beat length, and it appears both as the song's tempo and as a
    // section's change.
    Ref<Song> song = chart(
        "broken", 0, {section(16, true, notes), section(16, true, Dynamic::array(), true, 0)}, "../../etc");
    song->set("player1", "../../passwd");
    song->set("player2", "C:\\icons\\x");
    ChartingState* editor = open(song);
    ASSERT_NE(editor, nullptr);
    // The third section is the one appended on entry. The finite checks show that neither the
    // tempos nor the entries spoil the clock.
    for (Int s = 0; s < 3; ++s) {
        editor->changeSection(s);
        EXPECT_TRUE(std::isfinite(editor->sectionStartTime(1))) << s;
        EXPECT_TRUE(std::isfinite(Conductor::songPosition));
    }
    editor->changeSection(0);
    // A malformed entry is still drawn as a note, so the rendered notes keep the same count as the
    // entries.
    EXPECT_EQ(editor->curRenderedNotes->length, 6);
    for (const Ref<vexel::VxSprite>& bar : editor->curRenderedSustains->members)
        EXPECT_TRUE(std::isfinite(bar->get_height()));
    // Names that could leave the asset folders show the fallback icon.
    EXPECT_EQ(editor->leftIcon->get_pixels()->getPixel32(10, 10), editor_assets::ICON);
    EXPECT_EQ(editor->rightIcon->get_pixels()->getPixel32(10, 10), editor_assets::ICON);
}

}  // namespace
