#include <gtest/gtest.h>

#include <SDL2/SDL_events.h>

#include <functional>
#include <memory>

#include "platform/core/Dynamic.h"
#include "source/data/Conductor.h"
#include "source/data/PlayHandOver.h"
#include "source/editor/ChartingState.h"
#include "source/editor/EditorAssets.h"
#include "source/editor/VxUIDropDownMenuCustom.h"
#include "source/notes/Note.h"
#include "support/VxTestEngine.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/addons/ui/VxInputText.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/ui/VxButton.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace game;
using editor_assets::chart;
using editor_assets::section;
using platform::Dynamic;
using vexel::VxG;

namespace {

constexpr double FRAME_MS = 1000.0 / 120;

Dynamic rows(std::initializer_list<Dynamic> entries) {
    Dynamic out = Dynamic::array();
    for (const Dynamic& e : entries) out.push_back(e);
    return out;
}

// The editor on a 100 BPM chart (150 ms steps) in a headless game with the widget skin,
// driven by SDL events the way the window sends them.
class ChartEditingTest : public ::testing::Test {
protected:
    vexel::test::VxTestEngine engine;
    std::unique_ptr<note_sheets::Libraries> libraries;
    ChartingState* editor = nullptr;

    void SetUp() override {
        libraries = std::make_unique<note_sheets::Libraries>();
        editor_assets::add(*libraries->defaults);
        vexel::VxUIAssets::registerAssets(*libraries->defaults);
        editor_assets::resetStatics();
    }
    void TearDown() override { editor_assets::resetStatics(); }

    void open(const Ref<Song>& song) {
        PlayHandOver::game.song = song;
        ChartingState::curSec = 0;
        if (!engine.game) {
            engine.start([] { return platform::makeRef<vexel::VxState>(); });
            engine.frame(FRAME_MS);
            VxG::sound->playMusic(editor_assets::MUSIC);
        }
        VxG::switchState(platform::makeRef<ChartingState>());
        engine.frame(FRAME_MS);
        editor = dynamic_cast<ChartingState*>(VxG::get_state());
        ASSERT_NE(editor, nullptr);
        // The view stays on the grid's corner, so the mouse's screen position is its world
        // position (the editor's camera follows the strum line).
        VxG::get_camera()->target = nullptr;
        VxG::get_camera()->scroll->set(0, 0);
        frames();
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine.frame(FRAME_MS);
    }
    void sdl(const SDL_Event& e) { engine.app.handleSdlEvent(e); }
    void key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        sdl(e);
    }
    void moveMouse(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        sdl(e);
        frames();
    }
    void click(int x, int y) {
        moveMouse(x, y);
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            sdl(e);
            frames();
        }
    }
    void clickOn(const vexel::VxSprite& s, int dx = 5, int dy = 5) { click(int(s.x) + dx, int(s.y) + dy); }

    std::vector<Ref<NoteEntry>>& notesOf(Int s) {
        return editor->get_song()->editNotes()[size_t(s)]->editSectionNotes();
    }
    Dynamic chartOf(Int s) {
        Dynamic out = Dynamic::array();
        for (const Ref<NoteEntry>& e : notesOf(s)) out.push_back(e->toDynamic());
        return out;
    }
    // The rendered note of the current section with this time, column and side.
    const Note* rendered(Float time, Int column, bool mustPress) {
        for (const Ref<Note>& n : editor->curRenderedNotes->members)
            if (n && n->strumTime == time && n->noteData == column && n->mustPress == mustPress)
                return n.get();
        return nullptr;
    }
    // The cursor cell over step `step` of the grid.
    void cursorAt(Int step) {
        editor->dummyArrow->set_y(editor->gridBG->y + step * ChartingState::GRID_SIZE);
    }
    // The frame update puts the strum arrows on the strum line.
    void strumLineAt(Float y) {
        editor->strumLine->set_y(y);
        for (const Ref<vexel::VxSprite>& arrow : editor->strumLineNotes->members) arrow->set_y(y);
    }
};

// [SECTION] Notes worked by hand

TEST_F(ChartEditingTest, ASectionChartedThroughTheEditingCallsAndTheNoteTab) {
    open(chart("walk", 100, {section(16), section(16)}));
    ASSERT_DOUBLE_EQ(Conductor::stepCrochet, 150);

    // The mouse picks the lane, the cursor cell the time; Control also writes the other side.
    moveMouse(90, 300);
    cursorAt(2);
    editor->addNote();
    EXPECT_EQ(editor->curSelectedNote, notesOf(0).back());
    EXPECT_EQ(editor->strumTimeInputText->text, "300");
    moveMouse(250, 300);
    key(SDL_SCANCODE_LCTRL, true);
    frames();
    cursorAt(4);
    editor->addNote();
    key(SDL_SCANCODE_LCTRL, false);
    frames();
    ASSERT_EQ(notesOf(0).size(), 3u);
    EXPECT_EQ(chartOf(0), rows({rows({300, 2, 0, 0}), rows({600, 6, 0, 0}), rows({600, 2, 0, 0})}));
    EXPECT_EQ(editor->curSelectedNote, notesOf(0)[1]) << "the other side's copy is not selected";

    // Select the lane-2 note at 300 (the player's, in a section the player leads).
    const Note* first = rendered(300, 2, true);
    ASSERT_NE(first, nullptr);
    editor->selectNote(*first);
    EXPECT_EQ(editor->curSelectedNote, notesOf(0)[0]);
    // The opponent's note at 600 in lane 6: column 2 of the other side.
    const Note* other = rendered(600, 2, false);
    ASSERT_NE(other, nullptr);
    editor->selectNote(*other);
    ASSERT_EQ(editor->curSelectedNote, notesOf(0)[1]);

    // Retype it by picking "3. Wither" in the Note tab's list.
    editor->UI_box->showTabId("Note");
    frames();
    VxUIDropDownMenuCustom& types = *editor->noteTypeDropDown;
    clickOn(*types.header);
    ASSERT_TRUE(types.isOpen());
    clickOn(*types.list[3]);
    EXPECT_FALSE(types.isOpen());
    EXPECT_EQ(editor->currentType, 3);
    EXPECT_EQ(types.get_selectedLabel(), std::optional<String>("3. Wither"));

    // Stretch the sustain by two steps, shrink it by one; the tab follows.
    editor->changeNoteSustain(Conductor::stepCrochet);
    editor->changeNoteSustain(Conductor::stepCrochet);
    editor->changeNoteSustain(-Conductor::stepCrochet);
    EXPECT_DOUBLE_EQ(editor->stepperSusLength->get_value(), 150);
    EXPECT_EQ(editor->strumTimeInputText->text, "600");
    EXPECT_EQ(editor->curRenderedSustains->length, 1);

    // Delete the first note; the selection is another entry and stays.
    editor->deleteNote(*rendered(300, 2, true));
    EXPECT_EQ(chartOf(0), rows({rows({600, 6, 150.0, 3}), rows({600, 2, 0, 0})}));
    EXPECT_EQ(PlayHandOver::game.song->get_notes()[0]->get_sectionNotes()[0], editor->curSelectedNote)
        << "the play screen's chart holds the edited entry itself";
    EXPECT_EQ(editor->curRenderedNotes->length, 2);

    // Deleting the selected entry clears the selection.
    editor->deleteNote(*rendered(600, 2, false));
    EXPECT_EQ(editor->curSelectedNote, nullptr);
    EXPECT_EQ(chartOf(0), rows({rows({600, 2, 0, 0})}));
}

TEST_F(ChartEditingTest, ControlWritesTheOtherSideOfEveryLane) {
    open(chart("walk", 100, {section(16)}));
    key(SDL_SCANCODE_RCTRL, true);
    frames();
    const struct { Int lane, other; } cases[] = {{0, 4}, {2, 6}, {5, 1}, {7, 3}};
    for (const auto& c : cases) {
        notesOf(0).clear();
        editor->addNote(0, c.lane, 0);
        ASSERT_EQ(notesOf(0).size(), 2u) << c.lane;
        EXPECT_EQ(notesOf(0)[1]->get_lane(), c.other) << c.lane;
        EXPECT_EQ(editor->curSelectedNote, notesOf(0)[0]);
    }
}

TEST_F(ChartEditingTest, TheStrumLineToggleAddsThenRemovesOneNoteAtATime) {
    open(chart("walk", 100, {section(16)}));
    strumLineAt(0);
    editor->doANoteThing(0, 1, 0);
    EXPECT_EQ(chartOf(0), rows({rows({0, 1, 0, 0})}));
    editor->doANoteThing(0, 1, 0);
    EXPECT_EQ(chartOf(0), rows({})) << "the same key at the same place removes it";

    // Two notes under one arrow: one press removes one of them.
    editor->addNote(0, 5, 0);
    editor->addNote(0, 5, 2);
    editor->doANoteThing(0, 5, 0);
    EXPECT_EQ(chartOf(0), rows({rows({0, 5, 0, 2})}));
    // A note of another lane is not removed: the arrow of lane 2 adds its own.
    editor->doANoteThing(0, 2, 3);
    EXPECT_EQ(chartOf(0), rows({rows({0, 5, 0, 2}), rows({0, 2, 0, 3})}));
    // Below the strum line nothing is under the arrow.
    strumLineAt(200);
    editor->doANoteThing(0, 2, 0);
    EXPECT_EQ(notesOf(0).size(), 3u);
}

TEST_F(ChartEditingTest, SelectingAgainMovesToATwinEntry) {
    open(chart("walk", 100,
               {section(16, false, rows({rows({300, 1, 0}), rows({300, 1, 0}), rows({300, 5, 0})}))}));
    // A section the opponent leads: lanes 0-3 are the opponent's (mustPress false).
    const Note* twin = rendered(300, 1, false);
    ASSERT_NE(twin, nullptr);
    editor->selectNote(*twin);
    EXPECT_EQ(editor->curSelectedNote, notesOf(0)[0]);
    editor->selectNote(*rendered(300, 1, false));
    EXPECT_EQ(editor->curSelectedNote, notesOf(0)[1]);
    editor->selectNote(*rendered(300, 1, true));
    EXPECT_EQ(editor->curSelectedNote, notesOf(0)[2]);

    // An entry of two positions is never selected; a sustain is only changed when present.
    Ref<NoteEntry> shortEntry = editor->curSelectedNote =
        platform::makeRef<NoteEntry>(Dynamic::array({300, 1}));
    editor->changeNoteSustain(150);
    EXPECT_EQ(shortEntry->size(), 2u);
    editor->curSelectedNote = notesOf(0)[0];
    editor->changeNoteSustain(-1000);
    EXPECT_EQ(notesOf(0)[0]->get(2), Dynamic(0.0)) << "never below 0";
    editor->curSelectedNote = nullptr;
    editor->changeNoteSustain(150);
    EXPECT_EQ(notesOf(0)[0]->get_sustainLength(), 0);
}

TEST_F(ChartEditingTest, TheNoteTabShowsTheSelectedType) {
    open(chart("walk", 100, {section(16)}));
    VxUIDropDownMenuCustom& types = *editor->noteTypeDropDown;
    ASSERT_EQ(types.list.size(), 16u);
    EXPECT_EQ(types.list[0]->get_label()->text, "");
    EXPECT_EQ(types.list[15]->get_label()->text, "15. block with no damage");
    EXPECT_EQ(types.list[15]->name, "15");
    EXPECT_EQ(editor->noteTypeMap.at("Poison"), 2);
    EXPECT_EQ(editor->noteTypeMap.at(""), 6) << "a name met again maps to its last index";
    EXPECT_EQ(editor->noteTypeIntMap.at(7), "2nd dad sing");
    EXPECT_DOUBLE_EQ(editor->stepperSusLength->get_max(), 150 * 64);
    EXPECT_EQ(editor->blockPressWhileScrolling.size(), 5u) << "the Song tab's four lists, then the types";

    const struct {
        Int type;
        Int currentType;
        const char* label;
    } cases[] = {{7, 7, "7. 2nd dad sing"}, {1, 1, "1. "}, {0, 0, ""}, {-3, -3, ""}, {16, 16, ""}};
    for (const auto& c : cases) {
        editor->curSelectedNote = platform::makeRef<NoteEntry>(100.0, 1, 75.0, c.type);
        editor->updateNoteUI();
        EXPECT_EQ(editor->currentType, c.currentType) << c.type;
        EXPECT_EQ(types.get_selectedLabel(), std::optional<String>(c.label)) << c.type;
        EXPECT_EQ(editor->strumTimeInputText->text, "100");
        EXPECT_DOUBLE_EQ(editor->stepperSusLength->get_value(), 75);
    }

    // Picking a type retypes the selected entry; one with a negative lane keeps its type.
    Ref<NoteEntry> entry = editor->curSelectedNote = platform::makeRef<NoteEntry>(0.0, 2, 0.0, 0);
    types.onClickItem(9);
    EXPECT_EQ(entry->get_noteType(), 9);
    Ref<NoteEntry> marker = editor->curSelectedNote = platform::makeRef<NoteEntry>(0.0, -1, 0.0, 0);
    types.onClickItem(2);
    EXPECT_EQ(editor->currentType, 2);
    EXPECT_EQ(marker->get_noteType(), 0);

    // Emptying the song, by name, keeps the selection.
    editor->addNote(0, 1, 0);
    const Ref<NoteEntry> selected = editor->curSelectedNote;
    ChartingState::staticProperties().call(editor, "clearSong", {});
    for (const Ref<Section>& s : editor->get_song()->get_notes()) EXPECT_TRUE(s->get_sectionNotes().empty());
    EXPECT_EQ(editor->curSelectedNote, selected);
    EXPECT_EQ(editor->curRenderedNotes->length, 0);
}

// [SECTION] The Section tab

class SectionTabTest : public ChartEditingTest {
protected:
    // Sections 0-5 at 100 BPM (2400 ms each); section 2 holds two notes, section 5 one.
    void openSmallChart() {
        open(chart("walk", 100,
                   {section(16, true, rows({rows({0, 1, 0, 0})})), section(16),
                    section(16, true, rows({rows({4800, 0, 0, 0}), rows({5100, 6, 300, 2})})), section(16),
                    section(16), section(16, true, rows({rows({12000, 3, 0, 0})}))}));
    }
    void at(Int s) { editor->changeSection(s, false); }
};

TEST_F(SectionTabTest, OperationsOnASmallChart) {
    using Op = void (ChartingState::*)();
    const struct {
        const char* what;
        Int section;
        std::vector<Op> ops;
        Dynamic expected;
    } cases[] = {
        {"swap",
         2,
         {&ChartingState::swapSection},
         rows({rows({4800, 4.0, 0, 0}), rows({5100, 2.0, 300, 2})})},
        {"swap twice",
         2,
         {&ChartingState::swapSection, &ChartingState::swapSection},
         rows({rows({4800, 0.0, 0, 0}), rows({5100, 6.0, 300, 2})})},
        {"mirror",
         2,
         {&ChartingState::mirrorNotes},
         rows({rows({4800, 3.0, 0, 0}), rows({5100, 5.0, 300, 2})})},
        {"mirror twice",
         2,
         {&ChartingState::mirrorNotes, &ChartingState::mirrorNotes},
         rows({rows({4800, 0.0, 0, 0}), rows({5100, 6.0, 300, 2})})},
        {"duet",
         2,
         {&ChartingState::duetNotes},
         rows({rows({4800, 0, 0, 0}), rows({5100, 6, 300, 2}), rows({4800, 4, 0, 0}),
               rows({5100, 2, 300, 2})})},
        {"clear", 2, {&ChartingState::clearSection}, rows({})},
    };
    for (const auto& c : cases) {
        openSmallChart();
        at(c.section);
        for (Op op : c.ops) std::invoke(op, *editor);
        EXPECT_EQ(chartOf(c.section), c.expected) << c.what;
        EXPECT_EQ(editor->curRenderedNotes->length, Int(c.expected.size())) << c.what << ": redrawn";
    }
}

TEST_F(SectionTabTest, EveryOrdinaryLaneSwapsMirrorsAndDuetsByTheTable) {
    openSmallChart();
    at(0);
    notesOf(0).clear();
    for (Int lane = 0; lane < 8; ++lane) editor->addNote(Float(lane), lane, 0);
    const Int swapped[] = {4, 5, 6, 7, 0, 1, 2, 3}, mirrored[] = {3, 2, 1, 0, 7, 6, 5, 4};
    // Swap and Mirror store float lanes, Duet integers.
    editor->swapSection();
    for (Int i = 0; i < 8; ++i) {
        EXPECT_EQ(notesOf(0)[size_t(i)]->get(1), Dynamic(Float(swapped[i])));
        EXPECT_TRUE(notesOf(0)[size_t(i)]->get(1).is_number_float());
    }
    editor->swapSection();
    editor->mirrorNotes();
    for (Int i = 0; i < 8; ++i) {
        EXPECT_EQ(notesOf(0)[size_t(i)]->get(1), Dynamic(Float(mirrored[i])));
        EXPECT_TRUE(notesOf(0)[size_t(i)]->get(1).is_number_float());
    }
    editor->mirrorNotes();
    editor->duetNotes();
    ASSERT_EQ(notesOf(0).size(), 16u);
    for (Int i = 0; i < 8; ++i) {
        EXPECT_EQ(notesOf(0)[size_t(i)]->get(1), Dynamic(i)) << "twice is the identity";
        EXPECT_EQ(notesOf(0)[size_t(8 + i)]->get(1), Dynamic(swapped[i]));
        EXPECT_TRUE(notesOf(0)[size_t(8 + i)]->get(1).is_number_integer());
    }
}

TEST_F(SectionTabTest, DuetNotesStopsAtItsCapWithANotice) {
    // Each duet doubles the section: up to the cap it does, past it nothing is added.
    openSmallChart();
    at(1);
    const size_t half = ChartingState::MAX_DUET_NOTES / 2;
    for (size_t i = 0; i < half; ++i)
        notesOf(1).push_back(platform::makeRef<NoteEntry>(2400.0 + double(i), 1, 0.0, 0));
    editor->duetNotes();
    EXPECT_EQ(notesOf(1).size(), ChartingState::MAX_DUET_NOTES);
    EXPECT_EQ(editor->notice(), "");
    editor->duetNotes();
    EXPECT_EQ(notesOf(1).size(), ChartingState::MAX_DUET_NOTES);
    EXPECT_NE(editor->notice().find("nothing was added"), std::string::npos) << editor->notice();
}

TEST_F(SectionTabTest, CopyAndPasteAcrossATempoChangeKeepTheEntriesThemselves) {
    // Section 3 changes to 200 BPM: pasting there uses the step of the new tempo (75 ms).
    open(chart("walk", 100,
               {section(16), section(16),
                section(16, true, rows({rows({4800, 1, 0, 0, "extra"}), rows({4950, -1, 0})})),
                section(16, true, Dynamic::array(), true, 200), section(16), section(16)}));
    at(2);
    editor->copySection();
    EXPECT_EQ(editor->sectionToCopy, 2);
    ASSERT_TRUE(editor->notesCopied);
    EXPECT_EQ((*editor->notesCopied)[0], notesOf(2)[0]) << "the entries themselves, not copies";

    // An edit after the copy shows in what is pasted.
    notesOf(2)[0]->set(2, 450);
    at(5);
    ASSERT_DOUBLE_EQ(Conductor::stepCrochet, 75);
    editor->pasteSection();
    EXPECT_EQ(chartOf(5), rows({rows({4800.0 + 75 * 48, 1, 450, 0, "extra"})})) << "lane -1 is never pasted";

    // Back in time into an earlier section at 100 BPM.
    at(1);
    editor->pasteSection();
    EXPECT_EQ(chartOf(1), rows({rows({4800.0 - 2400, 1, 450, 0, "extra"})}));

    // With "Notes" unchecked nothing is pasted, yet the grid is redrawn.
    editor->checkSectionNotes()->set_checked(false);
    at(4);
    editor->addNote(9700, 0, 0);
    notesOf(4).clear();
    EXPECT_EQ(editor->curRenderedNotes->length, 1);
    editor->pasteSection();
    EXPECT_EQ(chartOf(4), rows({}));
    EXPECT_EQ(editor->curRenderedNotes->length, 0);
    // ... and Clear leaves the notes but still refreshes the grid and the Note tab.
    editor->addNote(9700, 0, 0);
    editor->curSelectedNote->set(2, 75);
    editor->clearSection();
    EXPECT_EQ(notesOf(4).size(), 1u);
    EXPECT_DOUBLE_EQ(editor->stepperSusLength->get_value(), 75);

    // Nothing copied: paste does nothing.
    editor->notesCopied.reset();
    editor->checkSectionNotes()->set_checked(true);
    editor->pasteSection();
    EXPECT_EQ(notesOf(4).size(), 1u);
}

TEST_F(SectionTabTest, CopyLastSectionWithinAndBeyondTheChart) {
    const struct {
        const char* what;
        Int section;
        Float distance;
        Int target;
        Dynamic expected;
    } cases[] = {
        {"two back into 4", 4, 2, 4,
         rows({rows({4800.0 + 150 * 32, 0, 0, 0}), rows({5100.0 + 150 * 32, 6, 300, 2})})},
        {"-2 in 3 takes 5, earlier", 3, -2, 3, rows({rows({12000.0 - 150 * 32, 3, 0, 0})})},
        {"beyond curSec: 0 into 3", 1, 3, 3, rows({rows({7200.0, 1, 0, 0})})},
        {"0 does nothing", 2, 0, 2, rows({rows({4800, 0, 0, 0}), rows({5100, 6, 300, 2})})},
    };
    for (const auto& c : cases) {
        openSmallChart();
        at(c.section);
        editor->stepperCopyDistance()->set_value(c.distance);
        editor->copyLastSection();
        EXPECT_EQ(chartOf(c.target), c.expected) << c.what;
    }

    // A missing source or target section: nothing changes, a trace says why.
    openSmallChart();
    const size_t sections = editor->get_song()->get_notes().size();
    at(2);
    libraries->traces.clear();
    editor->stepperCopyDistance()->set_value(-900);
    editor->copyLastSection();
    at(0);
    editor->stepperCopyDistance()->set_value(900);
    editor->copyLastSection();
    EXPECT_EQ(editor->get_song()->get_notes().size(), sections);
    EXPECT_EQ(libraries->tracesWith("copy from"), 1u);
    EXPECT_EQ(libraries->tracesWith("copy into"), 1u);
    EXPECT_EQ(chartOf(2).size(), 2u);
}

TEST_F(SectionTabTest, TheTabsWidgetsDriveTheOperations) {
    openSmallChart();
    editor->UI_box->showTabId("Section");
    frames();
    // The section's flags and length on the tab.
    EXPECT_TRUE(editor->check_mustHitSection->get_checked());
    EXPECT_EQ(editor->check_mustHitSection->get_name(), "check_mustHit");
    EXPECT_EQ(editor->stepperBeats->get_name(), "section_beats");
    EXPECT_DOUBLE_EQ(editor->stepperBeats->get_value(), 6) << "16 steps show as 6";
    // The Song tab's two steppers come first, the Note and Charting tabs' after.
    ASSERT_EQ(editor->blockPressWhileTypingOnStepper.size(), 10u);
    EXPECT_EQ(editor->blockPressWhileTypingOnStepper[2], editor->stepperBeats);
    EXPECT_EQ(editor->blockPressWhileTypingOnStepper[3], editor->stepperSectionBPM);
    EXPECT_EQ(editor->blockPressWhileTypingOnStepper[4], editor->stepperCopyDistance());
    EXPECT_EQ(editor->blockPressWhileTypingOnStepper[5], editor->stepperSusLength);
    EXPECT_EQ(editor->blockPressWhileTypingOnStepper[6], editor->metronomeStepper);
    EXPECT_EQ(editor->blockPressWhileTypingOnStepper[9], editor->voicesVolume);

    // Jump by the typed number: text that is no number goes to 0, white space is skipped,
    // a number beyond the integers saturates (and leads past the chart, to section 0).
    const struct {
        const char* text;
        Int section;
    } jumps[] = {{" 4", 4}, {"abc", 0}, {"0x3", 3}, {"4294967298", 0}, {"2", 2}};
    for (const auto& j : jumps) {
        editor->sectionInputBox->set_text(j.text);
        clickOn(*editor->sectionButton);
        EXPECT_EQ(ChartingState::curSec, j.section) << j.text;
    }

    // The buttons, clicked: copy in 2, paste in 3, then swap there.
    auto button = [&](const char* label) -> vexel::VxButton* {
        for (const Ref<vexel::VxSprite>& m : editor->UI_box->get_members())
            if (auto* group = dynamic_cast<vexel::VxUI*>(m.get()); group && group->name == "Section")
                for (const Ref<vexel::VxSprite>& w : group->get_members())
                    if (auto* b = dynamic_cast<vexel::VxButton*>(w.get());
                        b && b->get_text() == std::optional<String>(label))
                        return b;
        return nullptr;
    };
    for (const char* label : {"Copy Section", "Paste Section", "Swap section", "Mirror Notes", "Duet Notes",
                              "Copy last section", "Clear"})
        ASSERT_NE(button(label), nullptr) << label;
    clickOn(*button("Copy Section"));
    editor->sectionInputBox->set_text("3");
    clickOn(*editor->sectionButton);
    clickOn(*button("Paste Section"));
    clickOn(*button("Swap section"));
    EXPECT_EQ(chartOf(3), rows({rows({7200, 4.0, 0, 0}), rows({7500, 2.0, 300, 2})}));
}

}  // namespace
