/*
 * Plays through the song selection screen with real input, background loading and mixed audio. A
 * test writes charts and songs into the asset libraries, picks a row, waits until its loads have
 * settled and then previews the song, starts it or moves on. The chosen row is a static that
 * outlives the screen, so tests set it before opening or move relative to it. The later tests
 * follow decoded tracks and pictures into the play screen, and the last one times row changes with
 * large files.
 */
#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/Dynamic.h"
#include "source/data/PlayHandOver.h"
#include "source/menus/AssetPreload.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/WidgetButton.h"
#include "source/play/DialogueBox.h"
#include "source/play/PlayState.h"
#include "source/shell/MP4Preloader.h"
#include "support/Sanitizers.h"
#include "tests/source/menus/SongMenuFixture.h"
#include "vexel/graphics/VxPreparedFills.h"
#include "vexel/util/VxPropertyRegistry.h"

using game::FreeplayState;
using platform::makeRef;

namespace {

class FreeplayStateTest : public SongMenuFixture {
protected:
    FreeplayState* fp = nullptr;

    // The first visit starts the engine; later ones switch to a new screen as the game does.
    FreeplayState* open() {
        // The old screen has the same type as the new one, so waiting for the type alone would
        // succeed at once. Comparing with the held reference waits for this very object, after
        // which fp no longer points at the old screen.
        if (!fp) return fp = startOn<FreeplayState>();
        platform::Ref<FreeplayState> next = platform::makeRef<FreeplayState>();
        vexel::VxG::switchState(next);
        EXPECT_TRUE(until([&] { return state<FreeplayState>() == next.get(); }));
        return fp = state<FreeplayState>();
    }
    // Bastion (the last row, 6) and Onward (row 0, after it) with charts and songs of their own.
    void packSongs() {
        // Bastion gets a chart for both difficulties, the plain name being the hard one; Onward
        // gets the hard one alone.
        chart("bastion", "bastion", "Bastion", 100);
        chart("bastion", "bastion-peaceful", "Bastion", 100);
        chart("onward", "onward", "Onward", 175);
        // The amplitudes 0.5 and 0.2 are far enough apart for a test to tell from the mixed output
        // which song is playing.
        inst("bastion", 4, 0.5f, 220);
        inst("onward", 4, 0.2f, 330);
    }
    void select(int row) {
        // Set before open() so that the new screen starts on this row and loads it first. The
        // assertions end only this helper, so a caller goes on even if one fails.
        FreeplayState::curSelected = row;
        open();
        ASSERT_TRUE(fp);
        ASSERT_TRUE(until([&] { return settled(fp); }, 5000));
    }
    // The loudest sample of the next mixed block.
    static float peak(int frames = 2048) {
        // The cast is valid only while the mixer runs on the manual backend, which hands out
        // samples when asked. A tone swings both ways, so absolute values are compared; silence
        // gives 0.
        auto* backend = static_cast<platform::ManualAudioBackend*>(platform::SoundMixer::backend());
        float p = 0;
        for (float s : backend->mix(frames)) p = std::max(p, std::abs(s));
        return p;
    }
};

TEST_F(FreeplayStateTest, OpensOnTheFirstRowWithItsDiscInTheMiddle) {
    open();
    ASSERT_TRUE(fp);
    ASSERT_EQ(fp->songs.size(), 7u);
    EXPECT_EQ(fp->songs[6].songName, "Bastion");
    EXPECT_EQ(fp->songs[6].week, 2);
    EXPECT_EQ(fp->songTitle->text, "Onward");
    EXPECT_EQ(fp->chapterText->text, "Chapter 1");
    EXPECT_EQ(fp->diffText->text, "HARD");
    EXPECT_EQ(fp->chapter2->alpha, 0);
    EXPECT_EQ(*fp->healthType->animation->get_name(), "qz");
    const auto& discs = fp->discItems->members;
    // The discs stand one screen width of 1280 apart, so only the selected one is in view. Row 6
    // is at 570 + 7680 = 8250.
    EXPECT_EQ(discs[0]->x, 570);
    EXPECT_EQ(discs[1]->x, 570 + 1280);
    ASSERT_EQ(discs.size(), 7u);
    EXPECT_EQ(discs[6]->x, 570 + 6 * 1280);
}

TEST_F(FreeplayStateTest, TheArrowsWrapAndTheChapterPictureFollowsTheRow) {
    open();
    // Left from row 0 wraps to row 6, the last of seven, and right wraps back.
    tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(FreeplayState::curSelected, 6);
    EXPECT_EQ(fp->songTitle->text, "Bastion");
    tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(FreeplayState::curSelected, 0);

    // The chapter text changes at row 4 but the picture and the jukebox only at row 5, so the two
    // are checked separately. The last case goes back to row 1 to show that they fade out again.
    struct Case {
        int row;
        const char* chapter;
        double alpha;
    } cases[] = {{4, "Chapter 2", 0}, {5, "Chapter 2", 1}, {6, "Chapter 2", 1}, {1, "Chapter 1", 0}};
    for (const Case& c : cases) {
        // changeSelection takes a step, not a row. Going from 6 to 1 is a step of -5.
        fp->changeSelection(c.row - FreeplayState::curSelected);
        seconds(0.5);
        EXPECT_EQ(fp->chapterText->text, c.chapter) << c.row;
        EXPECT_NEAR(fp->chapter2->alpha, c.alpha, 1e-9) << c.row;
        EXPECT_NEAR(fp->jukeBox2->alpha, c.alpha, 1e-9) << c.row;
    }
}

TEST_F(FreeplayStateTest, ScoreAndChartLandFromTheLoaderForTheSelectedDifficulty) {
    packSongs();
    // The second argument is the difficulty, 1 for hard and 0 for peaceful. Two different scores
    // show which one the screen took.
    game::Highscore::songScores[game::Highscore::formatSong("Bastion", 1)] = 5000;
    game::Highscore::songScores[game::Highscore::formatSong("Bastion", 0)] = 40;
    select(6);
    EXPECT_EQ(fp->chartLoad(), FreeplayState::Load::Ready);
    EXPECT_EQ(fp->intendedScore, 5000);
    EXPECT_EQ((*fp->songJSON)["song"], "Bastion");
    // The shown score runs towards intendedScore over several frames, so it needs time to arrive
    // at 5000.
    frames(30);
    EXPECT_EQ(fp->lerpScore, 5000);
    EXPECT_EQ(fp->scoreText->text, "BEST: 5000");

    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(fp->diffText->text, "PEACEFUL");
    ASSERT_TRUE(until([&] { return settled(fp); }));
    EXPECT_EQ(fp->intendedScore, 40);
    // There are two difficulties, so a second step down wraps from 0 to 1.
    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(fp->curDifficulty, 1);
}

TEST_F(FreeplayStateTest, MissingAndBrokenRowsShowANoticeAndCannotBePlayed) {
    packSongs();
    // This is valid JSON, but its notes are a number, so it gets past the parser and fails the
    // check of the chart's shape.
    const std::string bad = "{\"song\": {\"notes\": 3}}";
    file(*defaults, "assets/data/raid/raid.json", "TEXT", std::vector<uint8_t>(bad.begin(), bad.end()));
    inst("raid", 1, 0.3f);
    // Spawners has a chart but no song, which leads to a different notice from a row whose chart
    // fails.
    chart("spawners", "spawners", "Spawners");
    game::Highscore::songScores[game::Highscore::formatSong("Bastion", 1)] = 77;

    struct Case {
        int row;
        const char* notice;
    } cases[] = {
        {3, "Deep Dark: chart could not be read"},
        {1, "Raid: chart could not be read"},
        {2, "Spawners: no audio"},
    };
    // Starting from a row with a score of 77 shows that the rows after it drop to 0 and do not
    // keep the old score.
    select(6);
    EXPECT_EQ(fp->intendedScore, 77);
    for (const Case& c : cases) {
        fp->changeSelection(c.row - FreeplayState::curSelected);
        ASSERT_TRUE(until([&] { return settled(fp); })) << c.row;
        EXPECT_TRUE(fp->noticeText->visible) << c.row;
        EXPECT_EQ(fp->noticeText->text, c.notice);
        EXPECT_EQ(fp->intendedScore, c.row == 2 ? 0 : 0);
        // Both the preview and the start are tried, and the second that follows gives a wrong
        // start time to show itself.
        tap(SDL_SCANCODE_SPACE);
        tap(SDL_SCANCODE_RETURN);
        seconds(1);
        EXPECT_EQ(state<FreeplayState>(), fp) << c.row;
        EXPECT_FALSE(fp->selectedSomethin) << c.row;
        EXPECT_TRUE(fp->canTween) << c.row;
    }
    // The notice on screen is short; the exact reason for a rejected chart goes to the trace.
    EXPECT_TRUE(std::any_of(traces.begin(), traces.end(), [](const std::string& t) {
        return t.find("\"notes\" is not a list") != std::string::npos;
    }));
    // Browsing goes on to a good row, whose notice goes away.
    fp->changeSelection(6 - FreeplayState::curSelected);
    ASSERT_TRUE(until([&] { return settled(fp); }));
    EXPECT_FALSE(fp->noticeText->visible);
}

TEST_F(FreeplayStateTest, APreviewRisesFromSilenceWithTheRowsOwnSong) {
    packSongs();
    select(6);
    peak(48000);  // the menu music and scroll sound are silent here: nothing plays yet
    tap(SDL_SCANCODE_SPACE);
    EXPECT_FALSE(fp->canTween);
    // This is just past the length of the drop. The disc is then hidden, input for a new drop is
    // open again and the music has started on its fade.
    seconds(0.76);
    EXPECT_FALSE(fp->discItems->members[6]->visible);
    EXPECT_TRUE(fp->canTween);
    EXPECT_EQ(game::MainMenuState::playedMusic, "bastion");
    // This is a reference to the engine's music slot, not a copy, so it follows whichever track is
    // current.
    const auto& music = vexel::VxG::sound->music;
    ASSERT_TRUE(music && music->get_playing());
    EXPECT_LT(music->get_volume(), 0.05);
    EXPECT_EQ(fp->songStartText->text, "Now playing: Bastion - Quaverly Sound Team");
    // Taken while the fade has barely begun. The comparison with the later block checks the real
    // output and not just the volume property.
    const float quiet = peak();
    seconds(1.4);
    EXPECT_NEAR(music->get_volume(), 0.7, 0.02);
    const float loud = peak();
    EXPECT_LT(quiet, loud * 0.2);
    // Bastion's tone is at 0.5: at 0.7 volume the mix peaks near 0.35.
    EXPECT_NEAR(loud, 0.35, 0.06);

    // Again on the same row: nothing (that preview plays already).
    tap(SDL_SCANCODE_SPACE);
    EXPECT_TRUE(fp->canTween);

    // The next row (Onward, past the wrap) plays the other song on the frame its drop ends.
    tap(SDL_SCANCODE_RIGHT);
    // The song of the new row is loaded in the background, so the preview is asked for only once
    // that has settled.
    ASSERT_TRUE(until([&] { return settled(fp); }));
    tap(SDL_SCANCODE_SPACE);
    EXPECT_TRUE(fp->discItems->members[6]->visible) << "a new preview shows every disc again";
    seconds(0.76);
    EXPECT_EQ(game::MainMenuState::playedMusic, "onward");
    seconds(1.4);
    // Onward's tone of 0.2 at volume 0.7 peaks near 0.14. Bastion would give about 0.35, far
    // outside the tolerance, so the peak tells which song is heard.
    EXPECT_NEAR(peak(), 0.2 * 0.7, 0.04);
}

TEST_F(FreeplayStateTest, SpaceDuringADropFinishesItAndDropsAgain) {
    packSongs();
    select(6);
    tap(SDL_SCANCODE_SPACE);
    // 0.3 seconds is well inside the drop, so the next key press has something to interrupt.
    seconds(0.3);
    tap(SDL_SCANCODE_SPACE);
    // The first drop was completed at once: its music started.
    EXPECT_EQ(game::MainMenuState::playedMusic, "bastion");
    // The second drop runs its full length from the key press, and 0.8 seconds is enough for it to
    // end.
    seconds(0.8);
    EXPECT_TRUE(fp->canTween);
    EXPECT_FALSE(fp->discItems->members[6]->visible);
}

TEST_F(FreeplayStateTest, AcceptStartsThePlayScreenWithTheLoadedChart) {
    packSongs();
    // Every entry reaches the play screen as the file has it, also the ones that are not plain
    // numbers, and so does every other value of the sections.
    const std::string text =
        R"({"song": {"song": "Bastion", "bpm": 100, "needsVoices": false, "notes": [)"
        R"({"mustHitSection": true, "sectionNotes": [[0, 1, 0], [125.5, 7, 250.25, 0], [250, -1, 0, null],)"
        R"( [500, 2, 0, 0, "extra", {"k": 1}], ["750", 3, 0], [1000, 4, 0, true], 5], "colour": "red"},)"
        R"( 7, {"lengthInSteps": 16}, {"sectionNotes": null}, {"sectionNotes": [[2000.0, 0, 100]], "bpm": 90}]}})";
    // Replaces the peaceful chart from packSongs before the row is opened, so the loader reads
    // this one.
    file(*defaults, "assets/data/bastion/bastion-peaceful.json", "TEXT",
         std::vector<uint8_t>(text.begin(), text.end()));
    select(6);
    tap(SDL_SCANCODE_DOWN);
    ASSERT_TRUE(until([&] { return settled(fp); }));
    tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(fp->selectedSomethin);
    tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(FreeplayState::curSelected, 6) << "input waits once a start is under way";
    ASSERT_TRUE(until([&] { return state<game::PlayState>() != nullptr; }));
    ASSERT_TRUE(game::PlayHandOver::game.song);
    EXPECT_EQ(game::PlayHandOver::game.song->get_song(), "Bastion");
    // Both sides go through the same writer, so only values can differ, not the spacing or the way
    // a number such as 2000.0 was written.
    EXPECT_EQ(game::PlayHandOver::game.song->get("notes").dump(),
              platform::Dynamic::parse(text)["song"]["notes"].dump());
    // The first section has seven entries, counting the bare 5 and the one whose time is a string;
    // none is dropped on the way.
    EXPECT_EQ(game::PlayHandOver::game.song->get_notes()[0]->get_sectionNotes().size(), 7u);
    EXPECT_EQ(game::PlayHandOver::game.previousState, "freeplay");
    EXPECT_FALSE(game::PlayHandOver::game.isStoryMode);
    // The step down to peaceful before the start is what makes this 0.
    EXPECT_EQ(game::PlayHandOver::game.storyDifficulty, 0);
    EXPECT_EQ(game::PlayHandOver::game.storyWeek, 2);
    EXPECT_TRUE(traced("bastion-peaceful"));
    EXPECT_TRUE(traced("CUR WEEK2"));
}

TEST_F(FreeplayStateTest, TheSongsTracksAreDecodedBeforeThePlayScreenOpens) {
    // The play screen finds the instrumental (the preview's) and, when the chart wants them,
    // the vocals in the asset cache, decoded while the disc dropped, instead of decoding them
    // in its first frame.
    const std::string instId = "songs:assets/songs/bastion/Inst.ogg";
    const std::string voicesId = "songs:assets/songs/bastion/Voices.ogg";
    for (bool needsVoices : {true, false}) {
        // Without this, the vocals decoded in the first pass would still be in the cache and the
        // second pass would find them.
        platform::Assets::cache().clear();
        const std::string body = std::string(R"({"song": {"song": "Bastion", "bpm": 100, "needsVoices": )") +
                                 (needsVoices ? "true" : "false") + R"(, "notes": []}})";
        file(*defaults, "assets/data/bastion/bastion.json", "TEXT",
             std::vector<uint8_t>(body.begin(), body.end()));
        inst("bastion", 2, 0.5f, 220);
        // The vocals file exists in both passes, so whether it is decoded depends on the chart's
        // needsVoices alone.
        const auto samples = testing_support::sineTone(22050, 2, 22050, 440, 0.3f);
        file(*songsLib, "assets/songs/bastion/Voices.ogg", "MUSIC",
             testing_support::encodeOgg(samples, 2, 22050, 0.4f));
        select(6);
        ASSERT_EQ(fp->audioLoad(), FreeplayState::Load::Ready);
        tap(SDL_SCANCODE_RETURN);
        // What the cache holds on the last frame of free play, before the play screen loads.
        bool inst = false, voices = false;
        // The condition also records the cache while free play is current. Each step overwrites
        // the last, so the values that remain come from its final frame.
        ASSERT_TRUE(until([&] {
            if (state<FreeplayState>()) {
                inst = platform::Assets::cache().hasSound(instId);
                voices = platform::Assets::cache().hasSound(voicesId);
            }
            return state<game::PlayState>() != nullptr;
        })) << needsVoices;
        EXPECT_TRUE(inst) << needsVoices;
        EXPECT_EQ(voices, needsVoices);
    }
}

TEST_F(FreeplayStateTest, TheStagesImagesAreDecodedBeforeThePlayScreenOpensAndItsCreateTakesThem) {
    // The chart names no stage: the default stage's three pictures (and the bars over every
    // stage) are decoded while the disc drops; on the last frame of free play they wait for
    // the play screen's loads, and its create takes each one: its sprites show those bitmaps.
    // The screen's full-screen fills are made the same way and its overlays and dialogue box
    // are those very bitmaps.
    packSongs();
    const std::vector<std::string> ids = {"assets/images/stageback.png", "assets/images/stagefront.png",
                                          "assets/images/stagecurtains.png",
                                          "assets/images/hudassets/blackLow.png"};
    // Each picture gets its own opaque grey, from 0x303030 for the first to 0xC0C0C0 for the
    // fourth.
    for (size_t i = 0; i < ids.size(); ++i)
        image(ids[i], 16, 8, {0xFF000000u | uint32_t(0x303030 * (i + 1))});
    select(6);
    tap(SDL_SCANCODE_RETURN);
    std::vector<const platform::BitmapData*> decoded(ids.size());
    // An empty chart value stands for the default stage, which is also what a chart without a
    // stage name gets.
    const std::vector<game::AssetPreload::Fill> fills =
        game::AssetPreload::playScreenFills(platform::Dynamic());
    ASSERT_EQ(fills.size(), 3u);
    std::vector<const platform::BitmapData*> made(fills.size());
    // Looking at the waiting bitmaps does not take them, so the play screen can still claim them.
    // The addresses are kept for comparison with what its sprites use.
    ASSERT_TRUE(until([&] {
        if (state<FreeplayState>()) {
            for (size_t i = 0; i < ids.size(); ++i) decoded[i] = platform::Assets::handedOver(ids[i]);
            for (size_t i = 0; i < fills.size(); ++i)
                made[i] = vexel::VxPreparedFills::peek(fills[i].width, fills[i].height, fills[i].color);
        }
        return state<game::PlayState>() != nullptr;
    }));
    // Nothing is left waiting: whatever was prepared has been taken by the play screen's create.
    EXPECT_EQ(platform::Assets::handedOverCount(), 0u);
    EXPECT_EQ(vexel::VxPreparedFills::count(), 0u);
    game::PlayState& play = *state<game::PlayState>();
    // Gives null for a missing sprite or graphic, so the comparison fails instead of crashing.
    auto bitmapOf = [](const vexel::VxSprite* s) -> const platform::BitmapData* {
        return s && s->get_graphic() ? s->get_graphic()->bitmap.get() : nullptr;
    };
    // The order has to match that of the fills: entry i here is compared with fill i.
    const platform::BitmapData* used[] = {bitmapOf(play.stage().scenery().blackStuff.get()),
                                          bitmapOf(play.stage().scenery().whiteStuff.get()),
                                          bitmapOf(play.flow().dialogueBox->bgFade.get())};
    for (size_t i = 0; i < fills.size(); ++i) {
        ASSERT_TRUE(made[i]) << i;
        EXPECT_EQ(used[i], made[i]) << i;
        EXPECT_EQ(made[i]->getPixel32(3, 3), fills[i].color) << i;
    }
    // The position of the stage sprites among the members is not assumed; the bitmaps of the
    // direct members that are sprites are collected and searched.
    std::vector<const platform::BitmapData*> shown;
    for (const auto& member : state<game::PlayState>()->members)
        if (auto* sprite = dynamic_cast<vexel::VxSprite*>(member.get()); sprite && sprite->get_graphic())
            shown.push_back(sprite->get_graphic()->bitmap.get());
    for (size_t i = 0; i < ids.size(); ++i) {
        ASSERT_TRUE(decoded[i]) << ids[i];
        EXPECT_NE(std::find(shown.begin(), shown.end(), decoded[i]), shown.end()) << ids[i];
    }
}

TEST_F(FreeplayStateTest, OnlyFortressGoesThroughTheVideoCacheWhileItIsEmpty) {
    packSongs();
    chart("fortress", "fortress", "Fortress");
    inst("fortress", 1, 0.3f);
    game::MP4Preloader::videoPreloaded = false;
    // Row 6 with an empty cache goes straight to the play screen, row 5 goes through the
    // preloader, and row 5 with the videos cached goes straight again.
    struct Case {
        int row;
        bool cached, viaPreloader;
    } cases[] = {{6, false, false}, {5, false, true}, {5, true, false}};
    for (const Case& c : cases) {
        game::MP4Preloader::videoPreloaded = c.cached;
        // Each pass opens a new screen, since the previous pass ended on the play screen or the
        // preloader.
        FreeplayState::curSelected = c.row;
        open();
        ASSERT_TRUE(until([&] { return settled(fp); }));
        tap(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(until([&] { return state<FreeplayState>() == nullptr; })) << c.row;
        EXPECT_EQ(state<game::MP4Preloader>() != nullptr, c.viaPreloader) << c.row << " " << c.cached;
        EXPECT_EQ(state<game::PlayState>() != nullptr, !c.viaPreloader) << c.row << " " << c.cached;
    }
}

TEST_F(FreeplayStateTest, BackLeavesSilently) {
    // Held: the switch to the main menu, two frames on, would otherwise free the screen read below.
    platform::Ref<FreeplayState> screen(open());
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(fp->selectedSomethin);
    EXPECT_EQ(playing("assets/sounds/confirmMenu.ogg"), 0u);
    ASSERT_TRUE(until([&] { return state<game::MainMenuState>() != nullptr; }));
}

TEST_F(FreeplayStateTest, TheBackButtonLeavesWithItsSound) {
    open();
    fp->backButton->onDown->fire();
    EXPECT_EQ(playing("assets/sounds/confirmMenu.ogg"), 1u);
    EXPECT_TRUE(fp->selectedSomethin);
}

TEST_F(FreeplayStateTest, HSwitchesTheHealthStyle) {
    open();
    tap(SDL_SCANCODE_H);
    EXPECT_FALSE(FreeplayState::useTerravoxHealth);
    EXPECT_EQ(*fp->healthType->animation->get_name(), "qvy");
    // The style is a static, so the second press also puts it back to the value the other tests
    // start with.
    tap(SDL_SCANCODE_H);
    EXPECT_TRUE(FreeplayState::useTerravoxHealth);
}

TEST(FreeplaySongTitles, KnownKeysAndTheRest) {
    // The lookup is case-sensitive and expects the lower-case key; a name it does not know gets
    // one fixed text.
    EXPECT_EQ(FreeplayState::getSongPlaying("deep dark"), "Deep Dark - Quaverly Sound Team");
    EXPECT_EQ(FreeplayState::getSongPlaying("Deep Dark"), "something but IDK");
    EXPECT_EQ(FreeplayState::getSongPlaying(""), "something but IDK");
}

}  // namespace

namespace {

// A chart of about 2 MB: sections of sixteen notes each.
std::string bigChart(const std::string& song) {
    std::string notes;
    notes.reserve(2u << 20);
    // Stops after the section that takes the text to 2,097,152 bytes or more, so the list always
    // ends on a complete section.
    for (int section = 0; notes.size() < (2u << 20); ++section) {
        if (section) notes += ",";
        notes += R"({"lengthInSteps": 16, "mustHitSection": true, "sectionNotes": [)";
        for (int k = 0; k < 16; ++k) {
            if (k) notes += ",";
            // Sixteen notes 125 apart fill the 2000 of a section, so sections join without a gap.
            // Section 1 with k = 3 gives time 2375.5 and lane 3.
            notes += "[" + std::to_string(section * 2000 + k * 125) + ".5, " + std::to_string(k % 8) + ", 0]";
        }
        notes += "]}";
    }
    return R"({"song": {"song": ")" + song + R"(", "bpm": 150, "speed": 2, "notes": [)" + notes + "]}}";
}

// A change of row posts work and returns; the chart and the song are read meanwhile, so no
// frame of a burst of changes waits for them. Wall-clock bounds are loose (the machine is
// shared); the benchmark bench/freeplay_select gives the figures.
TEST_F(FreeplayStateTest, ChangesOfRowStayCheapWithLargeChartsAndLongSongs) {
    // Code built with sanitizers runs slower, so both time limits are multiplied by this factor.
    constexpr double slower = sanitizerSlowdown;
    for (const char* key : {"bastion", "onward"}) {
        const std::string chart = bigChart(key);
        file(*defaults, std::string("assets/data/") + key + "/" + key + ".json", "TEXT",
             std::vector<uint8_t>(chart.begin(), chart.end()));
        inst(key, 60, 0.3f);
    }
    select(6);
    using Clock = std::chrono::steady_clock;
    std::vector<double> changes, frameMs;
    for (int f = 0; f < 120; ++f) {
        const auto t0 = Clock::now();
        // A change every sixth frame makes 20 changes in 120 frames. The steps of +1 from row 6
        // and -1 from row 0 both wrap, so only the two rows with large files are visited.
        if (f % 6 == 0) {
            fp->changeSelection(FreeplayState::curSelected == 6 ? 1 : -1);
            changes.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
        // The frame time is counted from before the change, so the cost of a change is part of its
        // frame.
        frames(1);
        frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(changes.begin(), changes.end());
    // The median allows for a few changes slowed by other work on the machine. For frames the
    // longest one counts, since a single wait would be seen as a stutter.
    EXPECT_LT(changes[changes.size() / 2], 500.0 * slower) << "median µs of a change";
    EXPECT_LT(*std::max_element(frameMs.begin(), frameMs.end()), 33.0 * slower) << "longest frame, ms";
    // After the burst, the row it ended on still has to finish loading: loads begun for rows
    // passed over must not leave it stuck.
    ASSERT_TRUE(until([&] { return settled(fp); }, 5000));
    EXPECT_EQ(fp->chartLoad(), FreeplayState::Load::Ready);
    EXPECT_EQ(fp->audioLoad(), FreeplayState::Load::Ready);
}

}  // namespace
