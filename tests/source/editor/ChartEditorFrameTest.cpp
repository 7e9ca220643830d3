#include <gtest/gtest.h>

#include <SDL2/SDL_events.h>

#include <cmath>
#include <memory>

#include "platform/assets/Assets.h"
#include "platform/core/Dynamic.h"
#include "platform/media/ManualAudioBackend.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundMixer.h"
#include "platform/media/SoundTransform.h"
#include "source/data/Conductor.h"
#include "source/data/PlayHandOver.h"
#include "source/data/SaveValue.h"
#include "source/editor/ChartingState.h"
#include "source/editor/EditorAssets.h"
#include "source/editor/Prompt.h"
#include "source/editor/VxUIDropDownMenuCustom.h"
#include "source/notes/Note.h"
#include "source/play/AttachedSprite.h"
#include "source/shell/MP4Preloader.h"
#include "support/VxTestEngine.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUINumericStepper.h"
#include "vexel/addons/ui/VxUITabMenu.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vexel/ui/VxButton.h"
#include "vexel/ui/VxButtonEvent.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxSave.h"

using namespace game;
using editor_assets::chart;
using editor_assets::section;
using platform::Dynamic;
using vexel::VxG;

namespace {

constexpr double FRAME_MS = 1000.0 / 120;
constexpr int RATE = 48000;
constexpr int FRAME_SAMPLES = RATE / 120;  // 400

Dynamic rows(std::initializer_list<Dynamic> entries) {
    Dynamic out = Dynamic::array();
    for (const Dynamic& e : entries) out.push_back(e);
    return out;
}

// The editor over a manual sound output that mixes only when a frame mixes it, at 48 kHz:
// one frame of 1/120 s mixes 400 frames, so the instrumental's time moves with the frames.
// The widget skin, a hit sound, a metronome tick and the name lists are in the assets.
class ChartEditorFrameTest : public ::testing::Test {
protected:
    platform::ManualAudioBackend* out = nullptr;
    std::unique_ptr<vexel::test::VxTestEngine> engine;
    std::unique_ptr<note_sheets::Libraries> libraries;
    ChartingState* editor = nullptr;
    std::vector<float> mixed;  // the last frame's samples, interleaved left and right
    Ref<platform::Sound> hitSound, tick;

    void SetUp() override {
        platform::ManualAudioBackend::Config c;
        c.followClock = false;
        c.sampleRate = RATE;
        auto backend = std::make_unique<platform::ManualAudioBackend>(c);
        out = backend.get();
        platform::SoundMixer::start(std::move(backend));
        engine = std::make_unique<vexel::test::VxTestEngine>();
        libraries = std::make_unique<note_sheets::Libraries>();
        editor_assets::add(*libraries->defaults);
        vexel::VxUIAssets::registerAssets(*libraries->defaults);
        // A hit sound of constant level and a short tick, and the Song tab's lists.
        auto& lib = *libraries->defaults;
        const std::vector<float> level(size_t(RATE / 10), 0.5f);
        ASSERT_TRUE(
            lib.addBytes("assets/sounds/hitsound.ogg", "SOUND", testing_support::encodeOgg(level, 1, RATE)));
        ASSERT_TRUE(
            lib.addBytes("assets/sounds/GF_3.ogg", "SOUND", testing_support::encodeOgg(level, 1, RATE)));
        ASSERT_TRUE(lib.addBytes("assets/sounds/Metronome_Tick.ogg", "SOUND",
                                 testing_support::encodeOgg(std::vector<float>(480, 0.2f), 1, RATE)));
        note_sheets::addText(lib, "assets/data/characterList.txt", "bf\ndad\ngf\npico\n");
        note_sheets::addText(lib, "assets/data/gfVersionList.txt", "gf\ngf-car\ngf-christmas\n");
        note_sheets::addText(lib, "assets/data/stageList.txt", "stage\nspooky\n");
        note_sheets::addText(lib, "assets/data/noteStyleList.txt", "normal\npixel\n");
        editor_assets::resetStatics();
        MP4Preloader::videoPreloaded = false;
        PlayHandOver::game.chartingMode = false;
    }
    void TearDown() override {
        if (VxG::save) VxG::save->erase();
        editor_assets::resetStatics();
        editor = nullptr;
        engine.reset();
        libraries.reset();
        platform::SoundMixer::stop();
    }

    void open(const Ref<Song>& song) {
        PlayHandOver::game.song = song;
        if (!engine->game) {
            engine->start([] { return platform::makeRef<vexel::VxState>(); });
            frames();
        }
        VxG::switchState(platform::makeRef<ChartingState>());
        frames();
        editor = dynamic_cast<ChartingState*>(VxG::get_state());
        ASSERT_NE(editor, nullptr);
    }
    // A silent instrumental of `seconds`, paused at 0.
    void silentMusic(double seconds = 20) {
        VxG::sound->playMusic(
            platform::Sound::fromSamples(std::vector<int16_t>(size_t(seconds * RATE), 0), 1, RATE));
        VxG::sound->music->pause();
        VxG::sound->music->set_time(0);
        frames();
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            std::span<const float> s = out->mix(FRAME_SAMPLES);
            mixed.assign(s.begin(), s.end());
            engine->frame(FRAME_MS);
        }
    }
    void sdl(const SDL_Event& e) { engine->app.handleSdlEvent(e); }
    void key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        sdl(e);
    }
    // Presses and releases a key (with modifiers held), one frame each.
    void tap(SDL_Scancode code, std::initializer_list<SDL_Scancode> held = {}) {
        for (SDL_Scancode h : held) key(h, true);
        key(code, true);
        frames();
        key(code, false);
        for (SDL_Scancode h : held) key(h, false);
        frames();
    }
    void wheel(int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        sdl(e);
        frames();
    }
    // Clicks at a world position of the default camera (which follows the strum line).
    void clickWorld(Float x, Float y, std::initializer_list<SDL_Scancode> held = {}) {
        const vexel::VxCamera& camera = *VxG::get_camera();
        const int sx = int(std::floor(x - camera.scroll->x)), sy = int(std::floor(y - camera.scroll->y));
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.x = sx;
        move.motion.y = sy;
        sdl(move);
        frames();
        for (SDL_Scancode h : held) key(h, true);
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = sx;
            e.button.y = sy;
            sdl(e);
            frames();
        }
        for (SDL_Scancode h : held) key(h, false);
    }
    static Float musicTime() { return VxG::sound->music->get_time(); }
    std::vector<Ref<NoteEntry>>& notesOf(Int s) {
        return editor->get_song()->editNotes()[size_t(s)]->editSectionNotes();
    }
    // Playing sounds of the list made from this platform sound.
    static std::vector<vexel::VxSound*> playing(const platform::Sound* sound) {
        std::vector<vexel::VxSound*> found;
        for (const Ref<vexel::VxSound>& s : VxG::sound->list->members)
            if (s && s->exists && s->get_playing() && s->get_sound().get() == sound) found.push_back(s.get());
        return found;
    }
    String arrowAnim(int lane) {
        vexel::VxAnimation* a = editor->strumLineNotes->members[size_t(lane)]->animation->get_curAnim();
        return a && a->name ? *a->name : String();
    }
};

}  // namespace

// [SECTION] Keys

TEST_F(ChartEditorFrameTest, KeysPlayPauseSeekSnapZoomPageAndSwitchTabs) {
    open(chart("walk", 100, {section(16), section(16), section(16), section(16), section(16), section(16)}));
    silentMusic();

    // Space plays and pauses.
    tap(SDL_SCANCODE_SPACE);
    EXPECT_TRUE(VxG::sound->music->get_playing());
    tap(SDL_SCANCODE_SPACE);
    EXPECT_FALSE(VxG::sound->music->get_playing());

    // W held one frame: 700 ms a second, a quarter with Control, four times with Shift.
    struct Seek {
        std::initializer_list<SDL_Scancode> held;
        Float ms;
    } seeks[] = {{{SDL_SCANCODE_LCTRL}, 700.0 / 120 * 0.25},
                 {{SDL_SCANCODE_LSHIFT}, 700.0 / 120 * 4},
                 {{}, 700.0 / 120}};
    for (const Seek& s : seeks) {
        VxG::sound->music->set_time(1000);
        frames();
        for (SDL_Scancode h : s.held) key(h, true);
        key(SDL_SCANCODE_W, true);
        frames();
        key(SDL_SCANCODE_W, false);
        for (SDL_Scancode h : s.held) key(h, false);
        EXPECT_NEAR(musicTime(), 1000 - s.ms, 1e-6);
        frames();
    }
    // The wheel: 0.8 of a step per notch, back for a positive value.
    VxG::sound->music->set_time(1000);
    frames();
    wheel(1);
    EXPECT_NEAR(musicTime(), 1000 - 150 * 0.8, 1e-6);

    // Snap: Right and Left step through the snaps, wrapping.
    tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(ChartingState::quantization, 20);
    tap(SDL_SCANCODE_LEFT);
    tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(ChartingState::quantization, 12);
    for (int i = 0; i < 3; ++i) tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(ChartingState::quantization, 192);
    EXPECT_EQ(editor->quant->animation->get_curAnim()->curFrame, ChartingState::curQuant);
    tap(SDL_SCANCODE_RIGHT);
    tap(SDL_SCANCODE_RIGHT);
    tap(SDL_SCANCODE_RIGHT);
    tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(ChartingState::quantization, 16);

    // Down at beat 7 seeks to 7.25 beats, and again while the beat is still 7.
    VxG::sound->music->set_time(7 * 600 + 10);
    frames();
    ASSERT_EQ(editor->curBeat, 7);
    for (int i = 0; i < 2; ++i) {
        tap(SDL_SCANCODE_DOWN);
        EXPECT_DOUBLE_EQ(musicTime(), 7.25 * 600) << i;
    }
    // Up at beat 7 (7.25 counts as beat 7): a snap before the beat.
    tap(SDL_SCANCODE_UP);
    EXPECT_DOUBLE_EQ(musicTime(), 6.75 * 600);

    // Zoom: Z out, X in, Control+Z nothing, Z at index 0 nothing.
    tap(SDL_SCANCODE_Z);
    EXPECT_EQ(editor->curZoom, 1);
    EXPECT_EQ(editor->zoomTxt->text, "Zoom: 2 / 1");
    tap(SDL_SCANCODE_X);
    EXPECT_EQ(editor->curZoom, 2);
    tap(SDL_SCANCODE_Z, {SDL_SCANCODE_LCTRL});
    EXPECT_EQ(editor->curZoom, 2);
    tap(SDL_SCANCODE_Z);
    tap(SDL_SCANCODE_Z);
    tap(SDL_SCANCODE_Z);
    EXPECT_EQ(editor->curZoom, 0);
    tap(SDL_SCANCODE_X);
    tap(SDL_SCANCODE_X);

    // Tabs cycle over 0, 1 and 2; index 3 goes to 0.
    editor->UI_box->set_selected_tab(0);
    std::vector<Int> seen;
    for (int i = 0; i < 4; ++i) {
        tap(SDL_SCANCODE_TAB);
        seen.push_back(editor->UI_box->get_selected_tab());
    }
    EXPECT_EQ(seen, (std::vector<Int>{1, 2, 0, 1}));
    editor->UI_box->set_selected_tab(0);
    tap(SDL_SCANCODE_TAB, {SDL_SCANCODE_LSHIFT});
    EXPECT_EQ(editor->UI_box->get_selected_tab(), 2);
    editor->UI_box->set_selected_tab(3);
    tap(SDL_SCANCODE_TAB);
    EXPECT_EQ(editor->UI_box->get_selected_tab(), 0);

    // Paging: D and A by one, four with Shift; the music moves to the section.
    editor->changeSection(0);
    tap(SDL_SCANCODE_D);
    EXPECT_EQ(ChartingState::curSec, 1);
    EXPECT_DOUBLE_EQ(musicTime(), 2400);
    tap(SDL_SCANCODE_D, {SDL_SCANCODE_LSHIFT});
    EXPECT_EQ(ChartingState::curSec, 5);
    tap(SDL_SCANCODE_A);
    EXPECT_EQ(ChartingState::curSec, 4);

    // Escape does nothing.
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(dynamic_cast<ChartingState*>(VxG::get_state()), editor);
}

TEST_F(ChartEditorFrameTest, PlayingTurnsPagesAndTheInstrumentalsEndWraps) {
    open(chart("walk", 100, {section(16), section(16)}));
    silentMusic(6);
    VxG::sound->music->set_time(2390);
    VxG::sound->music->play();
    frames(3);
    EXPECT_EQ(ChartingState::curSec, 1) << "the strum line left the grid: the next page";
    // Past the instrumental's end: back to section 0 at time 0.
    VxG::sound->music->set_time(7000);
    frames();
    EXPECT_EQ(ChartingState::curSec, 0);
    EXPECT_LT(musicTime(), 20);
}

TEST_F(ChartEditorFrameTest, EnterAutosavesAndLeavesForTheTestPlay) {
    open(chart("walk", 100, {section(16, true, rows({Dynamic::array({0, 1, 0, 0})})), section(16)}));
    silentMusic();
    VxG::sound->music->play();
    frames();
    Ref<Song> edited = editor->get_song();
    key(SDL_SCANCODE_RETURN, true);
    frames();
    key(SDL_SCANCODE_RETURN, false);
    EXPECT_FALSE(VxG::sound->music->get_playing());
    EXPECT_TRUE(PlayHandOver::game.chartingMode);
    EXPECT_EQ(PlayHandOver::game.song.get(), edited.get());
    const Dynamic* autosave = SaveValue::get("autosave");
    ASSERT_TRUE(autosave && autosave->is_string());
    EXPECT_EQ(Song::fromText(autosave->get<std::string>())->get_notes()[0]->get_sectionNotes().size(), 1u);
    frames();
    EXPECT_NE(dynamic_cast<MP4Preloader*>(VxG::get_state()), nullptr)
        << "videos not cached yet: the pre-cache first";
}

// [SECTION] Mouse

TEST_F(ChartEditorFrameTest, TheMouseAddsDeletesSelectsAndRetypesNotes) {
    open(chart("walk", 100, {section(16), section(16)}));
    silentMusic();
    // Empty grid: a note at the cell (lane 2, step 3: 450 ms).
    clickWorld(2 * 40 + 5, 3 * 40 + 5);
    ASSERT_EQ(notesOf(0).size(), 1u);
    EXPECT_EQ(notesOf(0)[0]->get_time(), 450);
    EXPECT_EQ(notesOf(0)[0]->get_lane(), 2);
    // Below the last row of the section but within 32 cells: still a note.
    clickWorld(40 + 5, 20 * 40 + 5);
    EXPECT_EQ(notesOf(0).size(), 2u);

    // Control selects, Alt selects and retypes, a plain click deletes.
    editor->curSelectedNote = nullptr;
    clickWorld(2 * 40 + 5, 3 * 40 + 5, {SDL_SCANCODE_LCTRL});
    EXPECT_EQ(editor->curSelectedNote, notesOf(0)[0]);
    clickWorld(2 * 40 + 5, 3 * 40 + 5);
    EXPECT_EQ(notesOf(0).size(), 1u);
    // Alt on an entry without a type: selected, and given the current type.
    notesOf(0).push_back(platform::makeRef<NoteEntry>(Dynamic::array({750, 3, 0})));
    editor->updateGrid();
    editor->currentType = 5;
    clickWorld(3 * 40 + 5, 5 * 40 + 5, {SDL_SCANCODE_LALT});
    EXPECT_EQ(editor->curSelectedNote, notesOf(0).back());
    EXPECT_EQ(notesOf(0).back()->get_noteType(), 5);
    notesOf(0).pop_back();

    // Twin notes under the mouse: each rendered note is handled, both go.
    notesOf(0).push_back(platform::makeRef<NoteEntry>(900, 4, 0, 0));
    notesOf(0).push_back(platform::makeRef<NoteEntry>(900, 4, 0, 0));
    editor->updateGrid();
    clickWorld(4 * 40 + 5, 6 * 40 + 5);
    EXPECT_EQ(notesOf(0).size(), 1u);
}

// [SECTION] Typing

TEST_F(ChartEditorFrameTest, TypingSilencesTheVolumeKeysUntilTheEditorIsLeft) {
    open(chart("walk", 100, {section(16), section(16)}));
    const std::vector<Int> mute = VxG::sound->muteKeys, down = VxG::sound->volumeDownKeys,
                           up = VxG::sound->volumeUpKeys;
    ASSERT_FALSE(mute.empty());
    editor->UI_songTitle->set_hasFocus(true);
    frames();
    EXPECT_TRUE(VxG::sound->muteKeys.empty());
    EXPECT_TRUE(VxG::sound->volumeDownKeys.empty());
    EXPECT_TRUE(VxG::sound->volumeUpKeys.empty());
    // While typing, the editor's keys wait; Enter only ends the typing.
    tap(SDL_SCANCODE_D);
    EXPECT_EQ(ChartingState::curSec, 0);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(editor->UI_songTitle->get_hasFocus());
    EXPECT_EQ(dynamic_cast<ChartingState*>(VxG::get_state()), editor);
    // They stay empty in the editor, and come back when it is left.
    frames();
    EXPECT_TRUE(VxG::sound->muteKeys.empty());
    VxG::switchState(platform::makeRef<vexel::VxState>());
    frames();
    EXPECT_EQ(VxG::sound->muteKeys, mute);
    EXPECT_EQ(VxG::sound->volumeDownKeys, down);
    EXPECT_EQ(VxG::sound->volumeUpKeys, up);

    // The title field names the chart every frame.
    open(chart("walk", 100, {section(16), section(16)}));
    editor->UI_songTitle->set_text("Renamed");
    frames();
    EXPECT_EQ(editor->get_song()->get_song(), "Renamed");
}

// [SECTION] Playback display

TEST_F(ChartEditorFrameTest, NotesCrossingTheLineFlashSoundAndTheMetronomeTicks) {
    // Lane 1 on the player's side and lane 5 (the other side, the same lane number) at 500 ms,
    // a hold of 300 ms in lane 2 at 1000 ms.
    open(chart("walk", 100,
               {section(16, true,
                        rows({Dynamic::array({500, 1, 0, 0}), Dynamic::array({500, 5, 0, 0}),
                              Dynamic::array({1000, 2, 300, 0})})),
                section(16)}));
    silentMusic();
    hitSound = platform::Assets::getSound("assets/sounds/hitsound.ogg");
    tick = platform::Assets::getSound("assets/sounds/Metronome_Tick.ogg");
    ASSERT_TRUE(hitSound && tick);
    editor->playSoundBf->set_checked(true);
    editor->playSoundDad->set_checked(true);
    editor->metronome->set_checked(true);
    editor->metronomeStepper->set_value(120);        // a tick every 500 ms,
    editor->metronomeOffsetStepper->set_value(250);  // at 250, 750, 1250 ms

    // Paused: the arrows are dim and nothing sounds, though passed notes dim.
    frames();
    EXPECT_DOUBLE_EQ(editor->strumLineNotes->members[0]->alpha, 0.35);

    // (A jump over a tick ticks too, playing or not: the jump to 400 is left out.)
    VxG::sound->music->set_time(400);
    frames();
    VxG::sound->music->play();
    int hitFrames = 0, ticks = 0;
    size_t lastTicks = playing(tick.get()).size();
    for (int f = 0; f < 110; ++f) {
        const Float before = Conductor::songPosition;
        frames();
        const Float now = Conductor::songPosition;
        const size_t hits = playing(hitSound.get()).size();
        if (before < 500 && now >= 500) {
            // Crossing 500: both notes flash their arrows, one sound for lane 1, panned left.
            ++hitFrames;
            EXPECT_EQ(arrowAnim(1), "confirm");
            EXPECT_EQ(arrowAnim(5), "confirm");
            EXPECT_NEAR(editor->resetStrumAnim[1], 0.15, 1e-9);
            ASSERT_EQ(hits, 1u);
            EXPECT_DOUBLE_EQ(playing(hitSound.get())[0]->get_pan(), -0.3);
            frames();
            // Heard with the pan: the right side is quieter than the left.
            float left = 0, right = 0;
            for (size_t i = 0; i + 1 < mixed.size(); i += 2) {
                left += std::fabs(mixed[i]);
                right += std::fabs(mixed[i + 1]);
            }
            float gainLeft = 0, gainRight = 0;
            platform::SoundTransform(1, -0.3).gains(gainLeft, gainRight);
            EXPECT_GT(left, 0);
            EXPECT_NEAR(right / left, gainRight / gainLeft, 0.02);
        }
        if (before < 1000 && now >= 1000) {
            EXPECT_EQ(arrowAnim(2), "confirm");
            EXPECT_NEAR(editor->resetStrumAnim[2], 0.45, 1e-9);
        }
        const size_t t = playing(tick.get()).size();
        if (t > lastTicks) ++ticks;
        lastTicks = t;
    }
    EXPECT_EQ(hitFrames, 1);
    EXPECT_EQ(ticks, 2) << "750 and 1250 ms";
    // The confirm lasts the sustain and 0.15 s, then the arrow is static again.
    EXPECT_EQ(arrowAnim(1), "static");
    EXPECT_DOUBLE_EQ(editor->strumLineNotes->members[0]->alpha, 1);
    // Passed notes dim to 0.4 (the player's then go on to the note's own missed look).
    for (const Ref<Note>& n : editor->curRenderedNotes->members)
        if (n && n->alive && !n->mustPress) {
            EXPECT_DOUBLE_EQ(n->alpha, 0.4) << n->strumTime;
        }

    // Seeking back over the notes: nothing sounds in that frame.
    frames(20);
    ASSERT_EQ(playing(hitSound.get()).size(), 0u);
    VxG::sound->music->set_time(450);
    frames();
    EXPECT_EQ(playing(hitSound.get()).size(), 0u);
}

TEST_F(ChartEditorFrameTest, ANoteOfLaneMinusOneSoundsButFlashesNoArrow) {
    open(chart("walk", 100, {section(16, true, rows({Dynamic::array({500, -1, 0})})), section(16)}));
    silentMusic();
    hitSound = platform::Assets::getSound("assets/sounds/hitsound.ogg");
    editor->playSoundBf->set_checked(true);
    VxG::sound->music->set_time(450);
    frames();
    VxG::sound->music->play();
    frames(10);
    for (int lane = 0; lane < 8; ++lane) EXPECT_NE(arrowAnim(lane), "confirm") << lane;
    EXPECT_EQ(editor->resetStrumAnim, std::vector<Float>(8, 0));
    EXPECT_EQ(playing(hitSound.get()).size(), 1u);
}

TEST_F(ChartEditorFrameTest, TheInfoTextAndTheGirlfriendsHitSounds) {
    Ref<Song> song =
        chart("walk", 150, {section(16, true, rows({Dynamic::array({1300, 2, 0, 0})})), section(16)});
    song->set("player1", "gf");
    open(song);
    VxG::sound->playMusic(platform::Sound::fromSamples(std::vector<int16_t>(size_t(64) * RATE, 0), 1, RATE));
    VxG::sound->music->pause();
    VxG::sound->music->set_time(1234);
    frames(2);
    EXPECT_EQ(editor->bpmTxt->text, "1.23 / 64\nSection: 0 / 40\n\nBeat: 3\n\nStep: 12\n\nBeat Snap: 1/16");

    editor->playSoundBf->set_checked(true);
    const Ref<platform::Sound> gf = platform::Assets::getSound("assets/sounds/GF_3.ogg");
    VxG::sound->music->play();
    frames(12);
    EXPECT_EQ(playing(gf.get()).size(), 1u) << "player 1 gf: lane 2 plays GF_3";
}

// [SECTION] Widget events

TEST_F(ChartEditorFrameTest, TabEventsChangeTheChartTheClockAndTheVolumes) {
    open(chart("walk", 100, {section(16), section(16)}));
    Section& sec = *editor->get_song()->editNotes()[0];
    auto box = [](const char* label) {
        return platform::makeRef<vexel::VxUICheckBox>(0, 0, vexel::VxUICheckBox::Picture{},
                                                      vexel::VxUICheckBox::Picture{}, String(label));
    };
    auto stepper = [](const char* name, Float value) {
        Ref<vexel::VxUINumericStepper> s =
            platform::makeRef<vexel::VxUINumericStepper>(0, 0, 1, 0, -9999, 9999, 3);
        s->set_name(name);
        s->set_value(value);
        return s;
    };
    auto send = [&](const char* event, vexel::IVxUIWidget* w) { editor->getEvent(event, w, {}, nullptr); };

    // Check boxes by their label text, whatever their name.
    for (const char* label : {"Alt Animation", "Change BPM", "Must hit section"}) {
        Ref<vexel::VxUICheckBox> b = box(label);
        b->set_name("anything");
        b->set_checked(label[0] != 'M');
        send("click_check_box", b.get());
    }
    EXPECT_TRUE(sec.getBool("altAnim"));
    EXPECT_TRUE(sec.getBool("changeBPM"));
    EXPECT_FALSE(sec.getBool("mustHitSection"));
    send("click_check_box", box("Notes").get());  // no row: nothing

    struct Row {
        const char* name;
        Float value;
    } steppers[] = {{"song_speed", 2.5},    {"song_bpm", 120},    {"section_bpm", 90}, {"inst_volume", 0.25},
                    {"voices_volume", 0.5}, {"section_beats", 3}, {"unknown", 7},      {"", 7}};
    for (const Row& r : steppers) {
        send("change_numeric_stepper", stepper(r.name, r.value).get());
        if (std::string(r.name) == "song_bpm") {
            EXPECT_DOUBLE_EQ(Conductor::bpm, 120);
        }
    }
    EXPECT_DOUBLE_EQ(editor->get_song()->get_speed(), 2.5);
    EXPECT_DOUBLE_EQ(editor->tempBpm, 120);
    EXPECT_DOUBLE_EQ(sec.getFloat("bpm"), 90);
    EXPECT_DOUBLE_EQ(VxG::sound->music->get_volume(), 0.25);
    EXPECT_DOUBLE_EQ(editor->vocals->get_volume(), 0.5);
    EXPECT_EQ(sec.getInt("lengthInSteps"), 16) << "the beats stepper changes nothing";
    frames();
    EXPECT_DOUBLE_EQ(editor->get_song()->get_bpm(), 120) << "the chart follows tempBpm in the next frame";

    // The sustain stepper: with no note selected it snaps back to 0.
    Ref<vexel::VxUINumericStepper> sustain = stepper("note_susLength", 300);
    editor->curSelectedNote = nullptr;
    send("change_numeric_stepper", sustain.get());
    EXPECT_DOUBLE_EQ(sustain->get_value(), 0);
    editor->addNote(150, 1, 0);
    sustain->set_value(300);
    send("change_numeric_stepper", sustain.get());
    EXPECT_DOUBLE_EQ(editor->curSelectedNote->get_sustainLength(), 300);

    // Without a vocal track the vocal volume is ignored.
    editor->vocals = nullptr;
    send("change_numeric_stepper", stepper("voices_volume", 0.1).get());
}

// [SECTION] Song and Charting tabs

TEST_F(ChartEditorFrameTest, TheTabsStoreTheirChoices) {
    open(chart("walk", 100, {section(16), section(16)}));
    // A save without the eight keys gets them all as false, and every box starts unchecked.
    for (const char* key :
         {"chart_waveformInst", "chart_waveformVoices", "chart_vortex", "ignoreWarnings", "chart_playSoundBf",
          "chart_playSoundDad", "chart_metronome", "chart_noAutoScroll"}) {
        const Dynamic* v = SaveValue::get(key);
        ASSERT_TRUE(v && v->is_boolean()) << key;
        EXPECT_FALSE(v->get<bool>()) << key;
    }
    EXPECT_FALSE(editor->metronome->get_checked());
    EXPECT_DOUBLE_EQ(editor->metronomeStepper->get_value(), 100) << "the chart's BPM";

    // The waveform boxes exclude each other.
    auto click = [](vexel::VxUICheckBox& b) {
        b.set_checked(!b.get_checked());
        if (b.callback) b.callback();
    };
    click(*editor->waveformUseInstrumental);
    click(*editor->waveformUseVoices);
    EXPECT_FALSE(editor->waveformUseInstrumental->get_checked());
    EXPECT_FALSE(SaveValue::flag("chart_waveformInst"));
    EXPECT_TRUE(SaveValue::flag("chart_waveformVoices"));

    // Unmuting sets the volume to 1 whatever the stepper shows.
    editor->instVolume->set_value(0.5);
    click(*editor->check_mute_inst);
    EXPECT_DOUBLE_EQ(VxG::sound->music->get_volume(), 0);
    click(*editor->check_mute_inst);
    EXPECT_DOUBLE_EQ(VxG::sound->music->get_volume(), 1);

    // Ignoring warnings: "Clear notes" clears at once; otherwise only once the prompt is accepted.
    notesOf(1).push_back(platform::makeRef<NoteEntry>(2500, 1, 0, 0));
    click(*editor->check_warnings);
    EXPECT_TRUE(editor->ignoreWarnings);
    vexel::VxButton* clear = nullptr;
    for (const Ref<vexel::VxSprite>& m : editor->UI_box->get_members())
        if (auto* group = dynamic_cast<vexel::VxUI*>(m.get()); group && group->name == "Song")
            for (const Ref<vexel::VxSprite>& w : group->get_members())
                if (auto* b = dynamic_cast<vexel::VxButton*>(w.get());
                    b && b->get_text() == std::optional<String>("Clear notes"))
                    clear = b;
    ASSERT_NE(clear, nullptr);
    clear->onUp->fire();
    frames();
    EXPECT_TRUE(notesOf(1).empty());

    // The girlfriend list: its third entry stores the list's third line.
    VxUIDropDownMenuCustom* girlfriend = editor->blockPressWhileScrolling[1].get();
    ASSERT_EQ(editor->blockPressWhileScrolling.size(), 5u)
        << "four lists of the Song tab, then the note types";
    girlfriend->callback("2");
    EXPECT_EQ(editor->get_song()->getString("gfVersion"), "gf-christmas");
    editor->blockPressWhileScrolling[2]->callback("3");
    EXPECT_EQ(editor->get_song()->getString("player2"), "pico");
}
