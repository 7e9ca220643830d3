/*
 * Drives the chart editor's file work end to end: saving through a dialog, the autosave and its
 * way back, reloading a chart by name and reloading audio. A fixture runs the engine over test
 * libraries, a temporary folder and a dialog that answers by itself. That answer is posted to the
 * main thread, so a test starts a save, checks what was asked, then runs a frame before it looks
 * at the disk. Failures are driven by a fault hook on the atomic write and judged by the notice,
 * the traces and the state left behind. Song, section, save record, dialog and fault hook are
 * global, so setup and teardown reset them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/app/FileDialog.h"
#include "platform/app/FileReference.h"
#include "platform/app/MainThread.h"
#include "platform/assets/Assets.h"
#include "platform/core/Dynamic.h"
#include "platform/storage/AtomicFile.h"
#include "source/data/Conductor.h"
#include "source/data/PlayHandOver.h"
#include "source/data/SaveValue.h"
#include "source/editor/ChartingState.h"
#include "source/editor/EditorAssets.h"
#include "support/TempDir.h"
#include "support/VxTestEngine.h"
#include "vexel/VxG.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxSave.h"

using namespace game;
using editor_assets::chart;
using editor_assets::section;
using platform::Dynamic;
using vexel::VxG;

namespace {

constexpr double FRAME_MS = 1000.0 / 120;

// Answers every save with a file in its folder (or a cancel), on the next frame, and keeps
// what it was asked.
struct TestDialog : platform::FileDialog {
    std::filesystem::path folder;
    std::string pick = "picked.json";
    // When set, the answer is an empty optional, which is how a cancel reaches the caller.
    bool cancel = false;
    std::vector<std::string> suggested;
    std::vector<std::string> startFolders;
    // The answer is posted instead of called here, so saveLevel returns first and a test can see
    // the save while it is pending. The path is worked out now and captured by value, so a later
    // change of folder or pick does not affect a pending answer.
    void browse(Type, const String&, const String& startFolder, const String& suggestedName, NameFix,
                Answer answer) override {
        suggested.push_back(suggestedName);
        startFolders.push_back(startFolder);
        std::optional<String> path;
        if (!cancel) path = (folder / pick).string();
        platform::MainThread::post([answer, path] { answer(path); });
    }
};

Dynamic rows(std::initializer_list<Dynamic> entries) {
    Dynamic out = Dynamic::array();
    for (const Dynamic& e : entries) out.push_back(e);
    return out;
}

// The record without the flag every load adds.
Dynamic recordOf(const Song& song) {
    Dynamic d = song.toDynamic();
    d.erase("validScore");
    return d;
}

class ChartFilesTest : public ::testing::Test {
protected:
    // Declared first, so it is destroyed last, after the libraries and the temporary folder.
    vexel::test::VxTestEngine engine;
    std::unique_ptr<note_sheets::Libraries> libraries;
    TempDir dir;
    // Borrowed: SetUp hands the ownership to FileDialog, and the pointer must not be used after
    // TearDown replaces the dialog.
    TestDialog* dialog = nullptr;
    // Borrowed from VxG and stale once another state takes over. open() refreshes it; a test that
    // makes the editor reopen by other means has to fetch it again with current().
    ChartingState* editor = nullptr;

    void SetUp() override {
        libraries = std::make_unique<note_sheets::Libraries>();
        editor_assets::add(*libraries->defaults);
        editor_assets::resetStatics();
        auto d = std::make_unique<TestDialog>();
        d->folder = dir.path();
        // Taken before the move, which leaves d null.
        dialog = d.get();
        platform::FileDialog::setCurrent(std::move(d));
        // The hand-over is shared between tests, so the difficulty is pinned; the reload test
        // expects the "-hard" file name under it.
        PlayHandOver::game.storyDifficulty = 1;
    }
    void TearDown() override {
        platform::FileDialog::setCurrent(nullptr);
        // Repeated here because a failed ASSERT leaves a test before its own reset, and the fault
        // would then hit later writes.
        platform::setAtomicWriteFault(nullptr);
        if (VxG::save) VxG::save->erase();
        editor_assets::resetStatics();
    }

    // Can be called several times in one test: the engine starts only once, on a plain state, and
    // each call then switches to a new editor. The ASSERT at the end returns from this helper
    // only, not from the test that called it.
    void open(const Ref<Song>& song) {
        PlayHandOver::game.song = song;
        if (!engine.game) {
            engine.start([] { return platform::makeRef<vexel::VxState>(); });
            engine.frame(FRAME_MS);
        }
        VxG::switchState(platform::makeRef<ChartingState>());
        // The switch takes effect during a frame, so the state is read only after one.
        frames();
        editor = current();
        ASSERT_NE(editor, nullptr);
    }
    // Gives null when the current state is not a ChartingState.
    static ChartingState* current() { return dynamic_cast<ChartingState*>(VxG::get_state()); }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine.frame(FRAME_MS);
    }
    // At 100 BPM a step is 150 ms, so the notes lie at the first step and half a millisecond past
    // the second. The fractional time, the sustain of 300 and the type 2 make a save that rounds
    // or drops a value fail the comparisons.
    Ref<Song> walk() {
        return chart(
            "walk", 100,
            {section(16, true, rows({Dynamic::array({0, 1, 0, 0}), Dynamic::array({150.5, 6, 300, 2})})),
             section(16, false)});
    }
};

}  // namespace

// [SECTION] Saving

TEST_F(ChartFilesTest, ASaveThroughTheDialogWritesTheChartThatLoadsBackEqual) {
    open(walk());
    editor->saveLevel();
    ASSERT_TRUE(editor->get_file());
    ASSERT_EQ(dialog->suggested.size(), 1u);
    EXPECT_EQ(dialog->suggested[0], "walk.json");
    EXPECT_EQ(dialog->startFolders[0], platform::documentsDirectory());
    frames();
    EXPECT_FALSE(editor->get_file()) << "the listeners go once the save is answered";
    const std::string text = TempDir::read(dir / "picked.json");
    // rfind from position 0 can match only at the start, so this is a prefix check; it pins the
    // tab-indented layout.
    EXPECT_EQ(text.rfind("{\n\t\"song\": ", 0), 0u) << text.substr(0, 20);
    EXPECT_NE(text.back(), '\n');
    // Both sides go through recordOf because parsing the text adds a flag that the edited song
    // need not have.
    EXPECT_EQ(recordOf(*Song::fromText(text)), recordOf(*editor->get_song()));
    EXPECT_EQ(editor->notice(), "");

    // Saving over it keeps the file it replaces.
    editor->get_song()->set("speed", 3);
    // The dialog picks the same name again, so this save meets an existing file, whose text must
    // move to the .bak.
    editor->saveLevel();
    frames();
    EXPECT_EQ(TempDir::read(dir / "picked.json.bak"), text);
    EXPECT_EQ(Song::fromText(TempDir::read(dir / "picked.json"))->get_speed(), 3);
}

TEST_F(ChartFilesTest, TheProposedNameStaysOneFileName) {
    // Separators, colons, control bytes and leading dots disappear. For example,
    // "../../etc/passwd" without slashes is "....etcpasswd", and without its leading dots
    // "etcpasswd". An empty title falls back to "chart".
    struct Case {
        const char* song;
        const char* proposed;
    } cases[] = {
        {"Test", "Test.json"},         {"../../etc/passwd", "etcpasswd.json"},
        {"/abs/path", "abspath.json"}, {"C:\\x", "Cx.json"},
        {"..hidden", "hidden.json"},   {"", "chart.json"},
        {"a\nb\x01", "ab.json"},
    };
    open(walk());
    for (const Case& c : cases) {
        editor->get_song()->set("song", c.song);
        editor->saveLevel();
        // The dialog records the name while saveLevel is still running, so no frame is needed
        // before this check.
        EXPECT_EQ(dialog->suggested.back(), c.proposed) << c.song;
    }
    // 300 letters and ".json" make 305 bytes, which must be cut to exactly the limit.
    EXPECT_EQ(platform::FileReference::safeFileName(std::string(300, 'x') + ".json").size(),
              platform::FileReference::MAX_NAME_BYTES);
}

TEST_F(ChartFilesTest, AnEditorGoneBeforeItsSaveIsAnsweredIsNotCalledBack) {
    open(walk());
    // An editor freed without destroy (as when the game shuts down) while its dialog is open.
    Ref<ChartingState> gone = platform::makeRef<ChartingState>();
    // This editor never becomes the engine's state, so its song is set by hand and gone is the
    // reference that keeps it alive.
    gone->set_song(walk());
    gone->saveLevel();
    // A second reference keeps the file object alive past the editor, so its listeners can still
    // be examined.
    const Ref<platform::FileReference> file = gone->get_file();
    ASSERT_TRUE(file);
    gone = nullptr;
    EXPECT_FALSE(file->hasEventListener(platform::Event::COMPLETE));
    EXPECT_FALSE(file->hasEventListener(platform::FileReference::CANCEL));
    EXPECT_FALSE(file->hasEventListener(platform::IOErrorEvent::IO_ERROR));
    frames();  // the answer arrives and writes the file; nothing calls into the freed editor
    EXPECT_FALSE(TempDir::read(dir / "picked.json").empty());
}

TEST_F(ChartFilesTest, AFailedSaveKeepsTheOldFileAndSaysWhy) {
    open(walk());
    dir.write("picked.json", "old chart");
    for (const char* step : {"open", "write", "sync", "rename"}) {
        // The hook gets the name of each write step and returns an error number, or 0 to let the
        // step go ahead. In the "rename" round the other three steps therefore succeed and only
        // the last one fails.
        platform::setAtomicWriteFault([step](std::string_view s) { return s == step ? EIO : 0; });
        editor->saveLevel();
        frames();
        EXPECT_FALSE(editor->get_file()) << step;
        EXPECT_EQ(TempDir::read(dir / "picked.json"), "old chart") << step;
        EXPECT_NE(editor->notice().find("NOT saved"), std::string::npos) << step;
        EXPECT_NE(editor->notice().find(std::string("(") + step + ")"), std::string::npos)
            << editor->notice();
        EXPECT_GE(libraries->tracesWith("NOT saved"), 1u);
    }
    platform::setAtomicWriteFault(nullptr);

    // A cancelled dialog writes nothing and says nothing.
    TempDir other;
    // The first folder already holds picked.json, so only an empty one can show that nothing was
    // written.
    dialog->folder = other.path();
    dialog->cancel = true;
    // Clears the failure message of the last round, which would otherwise fail the check for an
    // empty notice.
    editor->showNotice("");
    editor->saveLevel();
    frames();
    EXPECT_FALSE(editor->get_file());
    EXPECT_FALSE(std::filesystem::exists(other / "picked.json"));
    EXPECT_EQ(editor->notice(), "");
}

// [SECTION] The autosave

TEST_F(ChartFilesTest, TheAutosaveIsCompactAndLoadsBackIntoTheEditor) {
    open(walk());
    editor->autosaveSong();
    const Dynamic* stored = SaveValue::get("autosave");
    ASSERT_TRUE(stored && stored->is_string());
    const std::string text = stored->get<std::string>();
    EXPECT_EQ(text.find('\n'), std::string::npos);
    // Taken before the edit below, so it describes the song as it was autosaved.
    const Dynamic saved = recordOf(*editor->get_song());

    // Edits after the autosave are what "Load Autosave" takes back.
    editor->get_song()->editNotes()[0]->editSectionNotes().clear();
    editor->loadAutosave();
    frames();
    ChartingState* restored = current();
    ASSERT_NE(restored, editor) << "the editor opens again on the restored chart";
    editor = restored;
    EXPECT_EQ(editor->get_song().get(), PlayHandOver::game.song.get());
    EXPECT_EQ(editor->get_song()->get_notes()[0]->get_sectionNotes().size(), 2u);
    EXPECT_EQ(ChartingState::curSec, 0);
    Dynamic back = recordOf(*editor->get_song());
    // Opening walk() already made its two sections three, and those were saved. Opening the
    // restored chart makes four, so the last is dropped before comparing.
    back["notes"].erase(back["notes"].size() - 1);  // the section every entry appends
    EXPECT_EQ(back, saved);
}

TEST_F(ChartFilesTest, AnAutosaveThatCannotBeWrittenIsTraced) {
    open(walk());
    platform::setAtomicWriteFault([](std::string_view step) { return step == "open" ? EACCES : 0; });
    editor->autosaveSong();
    // Lifted before the flush below, which has to succeed.
    platform::setAtomicWriteFault(nullptr);
    EXPECT_GE(libraries->tracesWith("the autosave may be lost"), 1u);
    // The record in memory keeps it for the next flush.
    const Dynamic* stored = SaveValue::get("autosave");
    ASSERT_TRUE(stored && stored->is_string());
    EXPECT_TRUE(VxG::save->flush());
}

TEST_F(ChartFilesTest, AMissingOrDamagedAutosaveChangesNothing) {
    open(walk());
    const Ref<Song> before = editor->get_song();
    // A copy of the contents is needed besides the pointer: an edit made in place would leave the
    // pointer equal.
    const Dynamic record = recordOf(*before);
    // The brackets balance, so the depth of 100000 is what tests the parser; unbounded recursion
    // could exhaust the stack.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // In order: no entry, a value that is not a string, broken JSON, extreme nesting, and valid
    // JSON without a song.
    const std::optional<Dynamic> stored[] = {std::nullopt, Dynamic(42),
                                             Dynamic("{\"song\": {\"notes\": [oops"), Dynamic(deep),
                                             Dynamic("{\"nosong\": 1}")};
    for (const std::optional<Dynamic>& value : stored) {
        if (value)
            SaveValue::set("autosave", *value);
        else
            SaveValue::record()->erase("autosave");
        // Emptied each round, so the notice checked at the end must come from this load.
        editor->showNotice("");
        editor->loadAutosave();
        frames();
        EXPECT_EQ(current(), editor);
        EXPECT_EQ(PlayHandOver::game.song.get(), before.get());
        EXPECT_EQ(recordOf(*editor->get_song()), record);
        EXPECT_NE(editor->notice(), "") << (value ? value->dump().substr(0, 40) : "none");
    }
}

// [SECTION] Reloading by name

TEST_F(ChartFilesTest, ReloadJsonFindsTheEditorsNameThenTheGamesAndKeepsEverythingOnFailure) {
    // The title inside the text tells which file was loaded, whatever its path.
    auto file = [](const char* name) {
        return "{\"song\": {\"song\": \"" + std::string(name) +
               "\", \"bpm\": 120, \"notes\": [{\"lengthInSteps\": 16, \"sectionNotes\": [[0, 2, 0]]}]}}";
    };
    note_sheets::addText(*libraries->defaults, "assets/data/mysong/mysong-hard.json", file("MySong"));
    // A decoy: if the plain name were tried before the "-hard" one, the opened chart would be
    // titled "wrong".
    note_sheets::addText(*libraries->defaults, "assets/data/mysong/mysong.json", file("wrong"));
    note_sheets::addText(*libraries->defaults, "assets/data/other/other.json", file("Other"));

    struct Case {
        const char* name;
        const char* loads;  // the song of the chart opened, none when it must fail
    } cases[] = {
        {"MySong", "MySong"},  // data/mysong/mysong-hard.json first
        {"Other", "Other"},    // the game's name at HARD: no suffix
        {"nothing", nullptr}, {"../../etc", nullptr}, {"/abs", nullptr},
        {"a\x01", nullptr},   {"x..y", nullptr},
    };
    for (const Case& c : cases) {
        // Reopened each round, because a load that succeeds replaces the editor and the
        // handed-over song.
        open(walk());
        const Ref<Song> before = editor->get_song();
        editor->loadJson(c.name);
        frames();
        if (c.loads) {
            ASSERT_NE(current(), editor) << c.name;
            EXPECT_EQ(current()->get_song()->get_song(), c.loads);
            EXPECT_EQ(PlayHandOver::game.song.get(), current()->get_song().get());
        } else {
            EXPECT_EQ(current(), editor) << c.name;
            EXPECT_EQ(PlayHandOver::game.song.get(), before.get()) << c.name;
            EXPECT_NE(editor->notice(), "") << c.name;
        }
    }
    EXPECT_GE(libraries->tracesWith("Chart data/nothing/nothing-hard.json is missing"), 1u);
}

// [SECTION] Audio

TEST_F(ChartFilesTest, ReloadAudioReplacesTheVocalsAndRefusesUnsafeNames) {
    const int rate = 8000;
    auto tone = testing_support::sineTone(rate * 4, 1, rate, 440, 0.1f);
    // Must be in the library before open(), since the vocals are expected right after the editor
    // opens.
    ASSERT_TRUE(platform::Assets::getLibrary("songs")->addBytes(
        "assets/songs/walk/Voices.ogg", "MUSIC", testing_support::encodeOgg(tone, 1, rate, 0.1f)));
    open(walk());
    ASSERT_TRUE(editor->vocals);
    EXPECT_TRUE(editor->vocals->get_sound());
    // Holds the old vocals past their replacement, so their end can be checked.
    Ref<vexel::VxSound> first = editor->vocals;
    // Counts the list's sounds that exist and have audio; the null test comes first because a slot
    // may be empty. The instrumental is not counted, so 1 means the vocals alone, and still 1
    // after a reload means the old ones are out.
    auto listed = [] {
        int n = 0;
        for (const Ref<vexel::VxSound>& s : VxG::sound->list->members) n += s && s->get_sound() && s->exists;
        return n;
    };
    EXPECT_EQ(listed(), 1);
    // Started so that the reload has something to stop.
    first->play();
    editor->loadSong();
    EXPECT_NE(editor->vocals, first);
    EXPECT_FALSE(first->get_playing()) << "the old vocals stop";
    EXPECT_FALSE(first->get_sound()) << "and are destroyed";
    EXPECT_EQ(listed(), 1);
    EXPECT_FALSE(VxG::sound->music->get_playing()) << "both tracks wait paused at the section";
    EXPECT_GT(VxG::sound->music->get_length(), 0);
    EXPECT_DOUBLE_EQ(VxG::sound->music->get_volume(), 0.6);

    // An unsafe name plays nothing and reads no file.
    editor->currentSongName = "../walk";
    editor->loadSong();
    // The vocals object is still there but carries no sound, so callers must not take a non-null
    // pointer to mean there is audio.
    EXPECT_FALSE(editor->vocals->get_sound());
    EXPECT_EQ(VxG::sound->music->get_length(), 0);
    EXPECT_EQ(listed(), 0);
    EXPECT_GE(libraries->tracesWith("No vocals for the song name \"../walk\""), 1u);
}

TEST_F(ChartFilesTest, TheInstrumentalsEndGoesBackToTheFirstSection) {
    open(chart("walk", 100, {section(16), section(16), section(16)}));
    // Leaves section 0 first; otherwise the final check would hold without any wrap.
    editor->changeSection(2);
    vexel::VxSound* music = VxG::sound->music.get();
    // Starts 30 ms before the end. Twelve frames of 1/120 s last 100 ms, so about 70 ms are played
    // after the wrap, well under the 200 allowed below.
    music->play(true, music->get_length() - 30);
    frames(12);
    EXPECT_EQ(ChartingState::curSec, 0);
    EXPECT_TRUE(music->get_playing());
    EXPECT_LT(music->get_time(), 200);
}
