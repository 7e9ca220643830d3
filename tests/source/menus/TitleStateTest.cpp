/*
 * Drives the title screen through a simulated game, from its first create to the screen it hands
 * over to, and checks what is shown at given beats, steps and seconds. A test opens a TitleState
 * through the fixture, moves time on with frames() or seconds(), presses keys or clicks, and then
 * reads the state's own fields. Saved values and the static flag initialized have to be set before
 * open(), because create and the first second already act on them. That flag separates the first
 * visit, which plays music and the beat script, from later visits, which skip the intro. The
 * update tests hold a scripted source, so the background result and its take-over on the main
 * thread can be looked at one after the other.
 */
#include <chrono>
#include <map>
#include <thread>

#include "platform/assets/Assets.h"
#include "platform/display/TexturePrefetch.h"
#include "source/controls/PlayerSettings.h"
#include "source/data/Language.h"
#include "source/menus/FirstLaunchState.h"
#include "source/menus/WidgetButton.h"
#include "source/shell/GameRoutes.h"
#include "support/SaveFields.h"
#include "tests/source/menus/ScreenFixture.h"
#include "tests/source/updating/ScriptedSource.h"
#include "vexel/VxCameraList.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/VxPreparedFills.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxSave.h"

using game::MainMenuState;
using game::TitleState;
using platform::makeRef;
using platform::Ref;

namespace {

class TitleStateTest : public ScreenFixture {
protected:
    // A borrowed pointer. Tests that replace the game or switch states have to fetch it again,
    // through open() or state<TitleState>(), before they use it.
    TitleState* title = nullptr;

    TitleState* open() {
        title = startOn<TitleState>();
        return title;
    }
    // Frames until the title's beat (or step) reaches the number.
    void toBeat(int beat) {
        // Going one frame at a time stops on the first frame of the beat. The cap of 120 * 40 =
        // 4800 frames ends the loop when the beat stands still, and the assertion below then fails
        // instead of the test hanging. Asking for a beat already passed fails too, since the loop
        // does not run and the numbers differ.
        for (int i = 0; i < 120 * 40 && title->curBeat < beat; ++i) frames(1);
        ASSERT_EQ(title->curBeat, beat);
    }
    void toStep(int step) {
        for (int i = 0; i < 120 * 40 && title->curStep < step; ++i) frames(1);
        // An ASSERT inside a helper leaves only the helper; the calling test carries on with the
        // failure recorded.
        ASSERT_EQ(title->curStep, step);
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        // Empty slots in the group are passed over, so the result holds the texts present, in the
        // order of the members.
        for (const Ref<game::Alphabet>& a : title->textGroup->members)
            if (a) out.push_back(a->text);
        return out;
    }
    // Needs a filled last slot: back() on an empty group is undefined, and unlike lines() this
    // does not skip null. Ask for it only after a beat that has added a line.
    game::Alphabet* lastLine() const { return title->textGroup->members.back().get(); }
    bool inState(vexel::VxBasic* object) const {
        // Compares addresses, so it tells whether this very object is still a direct member of the
        // state, not one nested in a group.
        for (const Ref<vexel::VxBasic>& m : title->members)
            if (m.get() == object) return true;
        return false;
    }
    // A later visit: Enter in the first second skips the intro, a second Enter confirms.
    void confirmOnALaterVisit() {
        // Has to come before open(): on a first visit an Enter in the first second is ignored, and
        // the two taps below would then not reach the confirm.
        TitleState::initialized = true;
        open();
        tap(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(title->skippedIntro);
        tap(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(title->transitioning);
    }
    // Before the bound record exists, so that create reads it.
    void saveBefore(const std::string& key, bool value) {
        // The order matters: bind gives the save a record to hold the value, and flush writes it
        // out so that the title's create finds it.
        vexel::VxG::save->bind("zorble", "tessmorrow");
        testing_support::save::setBool(key, value);
        vexel::VxG::save->flush();
    }
    void saveBefore(const std::string& key, const std::vector<bool>& values) {
        vexel::VxG::save->bind("zorble", "tessmorrow");
        testing_support::save::setBools(key, values);
        vexel::VxG::save->flush();
    }
};

TEST_F(TitleStateTest, CreateDoesTheStartUpWorkAndBuildsTheScene) {
    open();
    ASSERT_TRUE(title);
    EXPECT_TRUE(traced("Loaded " + std::to_string(defaults->list().size()) + " assets (DEFAULT)"));
    EXPECT_EQ(tracedCount("Discord Client starting..."), 1u);
    EXPECT_EQ(tracedCount("Discord Client initialized"), 1u);
    EXPECT_TRUE(game::PlayerSettings::get_player1());
    EXPECT_EQ(vexel::VxG::save->name, "zorble");
    // Nothing saved this field beforehand, so the true comes from create filling in a missing
    // default.
    EXPECT_EQ(testing_support::save::getBool("ghost"), true);
    EXPECT_EQ(game::Language::pressToPlay, "PRESS START");
    EXPECT_FALSE(vexel::VxG::autoPause);
    EXPECT_TRUE(vexel::VxG::mouse->useSystemCursor);

    // The engine's camera, then the title's five in their order, all see-through.
    const vexel::VxCameraList& cams = *vexel::VxG::cameras->list;
    ASSERT_EQ(cams.size(), 6u);
    const Ref<vexel::VxCamera> order[] = {title->camBG, title->camBG2, title->camAlphabet, title->camChars,
                                          title->camOther};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(cams[i + 1], order[i]) << i;
        EXPECT_EQ(order[i]->bgColor.get_alpha(), 0) << i;
    }
    EXPECT_FALSE(title->camChars->visible);

    EXPECT_EQ(title->logoBl->x, 5);
    EXPECT_EQ(title->logoBl->y, 5);
    EXPECT_EQ(title->logoBl->get_width(), 100);
    // The picture waits at the stage's lower edge, and oldYpos keeps its resting place: at a
    // height of 50 that is (720 - 50) / 2 = 335. The intro's end moves it from one to the other.
    EXPECT_EQ(title->mobs->y, 720);
    EXPECT_EQ(title->oldYpos, (720 - 50) / 2.0);
    EXPECT_EQ(title->mobs->x, (1280 - 100) / 2.0);
    EXPECT_EQ(title->startButton->get_width(), 600);
    EXPECT_EQ(title->startButton->get_height(), 60);
    // The button covers x 660 to 1260 and y 620 to 680. Other tests click at 700, 640 and rely on
    // that point lying inside it.
    EXPECT_EQ(title->startButton->x, 660);
    EXPECT_EQ(title->startButton->y, 620);
    EXPECT_EQ(title->startButton->get_label()->text, "PRESS START");
    EXPECT_EQ(title->startButton->get_camera(), title->camChars);
    EXPECT_EQ(title->credGroup->members[0], title->blackStuff);
    EXPECT_EQ(title->whiteStuff->alpha, 0);
    // The two parts of the intro text; the beat script shows the first on beat 16 and adds the
    // second on beat 20.
    EXPECT_EQ(title->curWacky, (std::vector<std::string>{"first", "second"}));
}

TEST_F(TitleStateTest, TheFirstVisitShowsThePicturesAndCoversDecodedAtStartUp) {
    // The start-up decodes the scene's pictures and makes the two cover planes before the
    // game exists; the first visit's create shows those very bitmaps and takes every one.
    const game::GameRoutes& routes = game::GameRoutes::get();
    // Asks whether the callback is set at all; the next line calls it.
    ASSERT_TRUE(routes.firstStateReady);
    EXPECT_TRUE(routes.firstStateReady()) << "nothing to wait for before the start-up's decodes";
    // A renderer whose uploads take three steps a picture.
    std::map<const platform::BitmapData*, int> steps;
    // Its address is the key under which the upload callback is installed, so uninstall has to be
    // given the same variable.
    const int owner = 0;
    // The callback returns true while a picture needs more steps: calls one and two give 1 < 3 and
    // 2 < 3, the third gives 3 < 3, which is false and ends that picture. A count of exactly 3
    // later shows that it was finished and then left alone.
    platform::TexturePrefetch::install(&owner,
                                       [&](const platform::BitmapData& b) { return ++steps[&b] < 3; });
    // The size has to match the peek calls below and the stage, since the cover planes are looked
    // up by width, height and colour.
    TitleState::preloadFirstVisit(1280, 720);
    ASSERT_TRUE(TitleState::firstVisitPreload());
    // The start asks frame by frame until the decodes are in and on the GPU.
    for (int i = 0; i < 20000 && !routes.firstStateReady(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The loop above gives up after 20000 waits of at least a millisecond each, and a start that
    // never gets ready is reported here.
    ASSERT_TRUE(routes.firstStateReady());
    // The callback holds a reference to the local map, so it is taken out before the map goes, and
    // before create runs.
    platform::TexturePrefetch::uninstall(&owner);
    // The addresses are noted before open(), because create takes the pictures out of the store
    // and handedOverCount() is 0 afterwards.
    std::vector<const platform::BitmapData*> decoded;
    for (const platform::String& id : TitleState::sceneImages()) {
        decoded.push_back(platform::Assets::handedOver(id));
        ASSERT_TRUE(decoded.back()) << id;
        EXPECT_EQ(steps[decoded.back()], 3) << id << " is uploaded whole before the start";
    }
    // peek looks without taking, so create still finds both planes; their store is empty only
    // after open().
    const platform::BitmapData* black = vexel::VxPreparedFills::peek(1280, 720, 0xFF000000u);
    const platform::BitmapData* white = vexel::VxPreparedFills::peek(1280, 720, 0xFFFFFFFFu);
    ASSERT_TRUE(black && white);
    open();
    EXPECT_FALSE(TitleState::firstVisitPreload());
    EXPECT_EQ(platform::Assets::handedOverCount(), 0u);
    EXPECT_EQ(vexel::VxPreparedFills::count(), 0u);
    // Gives null for a missing sprite or graphic, so the comparison below fails instead of
    // crashing.
    auto bitmapOf = [](const vexel::VxSprite* s) -> const platform::BitmapData* {
        return s && s->get_graphic() ? s->get_graphic()->bitmap.get() : nullptr;
    };
    // The order has to follow TitleState::sceneImages(), because decoded was filled in that order
    // and both are compared by index.
    const vexel::VxSprite* shown[] = {title->otherCoolBG.get(), title->coolBG.get(), title->aspectBars.get(),
                                      title->logoBl.get(), title->mobs.get()};
    // Compares addresses and not pixels: a picture decoded a second time would look the same and
    // still fail here.
    for (size_t i = 0; i < std::size(shown); ++i) EXPECT_EQ(bitmapOf(shown[i]), decoded[i]) << i;
    EXPECT_EQ(bitmapOf(title->blackStuff.get()), black);
    EXPECT_EQ(bitmapOf(title->whiteStuff.get()), white);
}

TEST_F(TitleStateTest, TheChapterUnlocksAreMendedOnlyWhenSaved) {
    // Row one has nothing saved and keeps its list. In row two a list of three grows to four with
    // a true in front. In row three a list of four keeps its length and only its first entry turns
    // true.
    struct Case {
        bool saved;
        std::vector<bool> before, after;
    } cases[] = {{false, {true, false, false}, {true, false, false}},
                 {true, {true, false, false}, {true, true, false, false}},
                 {true, {false, false, false, false}, {true, false, false, false}}};
    for (const Case& c : cases) {
        game::StoryMenuState::weekUnlocked = c.before;
        // The vector type is spelled out because a bare {true} would pick the bool overload. What
        // counts is that the field exists: the expected lists come from the list in memory, not
        // from this value.
        if (c.saved) saveBefore("weekUnlocked", std::vector<bool>{true});
        open();
        EXPECT_EQ(game::StoryMenuState::weekUnlocked, c.after) << c.saved;
        engine.game = nullptr;
        engine.app.stage().removeChildAt(0);
        // This root serves the next row: row two runs in "3" and row three in "4s", so neither
        // finds a record written by the row before it.
        platform::SharedObject::setSaveRoot(saves.str() + "/" + std::to_string(c.after.size()) +
                                            (c.saved ? "s" : ""));
    }
}

TEST_F(TitleStateTest, EnterWaitsForTheIntroThenSkipsItThenConfirms) {
    open();
    seconds(0.5);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(title->skippedIntro);
    EXPECT_FALSE(TitleState::initialized);
    // With the half second above this makes 1.1 s, just past the first second. Only then does the
    // intro start and initialized turn true, which is why the earlier Enter had no effect.
    seconds(0.6);
    EXPECT_TRUE(TitleState::initialized);
    ASSERT_TRUE(vexel::VxG::sound->music);
    // rfind with position 0 is a test for the beginning of the text, so the rest of the picture's
    // name is left open.
    EXPECT_EQ(game::MainMenuState::panoramaImage.rfind("assets/images/panoramas/pano", 0), 0u);
    EXPECT_TRUE(vexel::VxTransitionableState::defaultTransIn);

    tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(title->skippedIntro);
    EXPECT_FALSE(title->transitioning);
    EXPECT_TRUE(title->camChars->visible);
    EXPECT_EQ(title->camOther->get_fxFlashDuration(), 4);
    EXPECT_FALSE(inState(title->credGroup.get()));
    EXPECT_FALSE(inState(title->crew.get()));
    seconds(0.5);
    // Half a second after the skip the picture is still under way between 720 and 335; after 1.6 s
    // in all it has to rest at exactly oldYpos.
    EXPECT_LT(title->mobs->y, 720);
    EXPECT_GT(title->mobs->y, title->oldYpos);
    seconds(1.1);
    EXPECT_EQ(title->mobs->y, title->oldYpos);

    tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(title->transitioning);
    EXPECT_EQ(playing("assets/sounds/Titleselect.ogg"), 1u);
}

TEST_F(TitleStateTest, TheBeatScriptRunsOnTheMusic) {
    open();
    toBeat(1);
    EXPECT_EQ(lines(), (std::vector<std::string>{"The Pellox team"}));
    frames(1);
    EXPECT_LT(lastLine()->y, 200);  // rising from -20 towards row 0
    toBeat(3);
    EXPECT_EQ(lines(), (std::vector<std::string>{"The Pellox team", "and the"}));
    EXPECT_LT(lastLine()->x, 0);  // the first added line slides in from the left
    EXPECT_EQ(lastLine()->y, 260);
    toBeat(5);
    EXPECT_TRUE(title->crew->visible);
    toBeat(7);
    EXPECT_FALSE(title->crew->visible);
    // The earlier lines are gone by now, so the script has cleared the group between beats 3 and 7
    // and started again at row 0.
    EXPECT_EQ(lines(), (std::vector<std::string>{"present"}));
    toBeat(9);
    EXPECT_EQ(lines(), (std::vector<std::string>{"Quillex Engine"}));
    toBeat(11);
    // (1280 - width) / 2 is the centred resting place, so a larger x means that the line is still
    // sliding in from the right.
    EXPECT_GT(lastLine()->x, (1280 - lastLine()->get_width()) / 2);  // the second from the right
    toBeat(13);
    EXPECT_EQ(lines().back(), "The coolest coders");
    EXPECT_GT(lastLine()->y, 320);  // rising from the bottom to row 2
    toBeat(14);
    EXPECT_TRUE(title->ngSpr->visible);
    // Taken two beats before the fade is looked at; the comparison below needs only a drop in
    // alpha, not a certain speed.
    const double blackBefore = title->blackStuff->alpha;
    toBeat(16);
    EXPECT_FALSE(title->ngSpr->visible);
    EXPECT_EQ(lines(), (std::vector<std::string>{"first"}));
    frames(60);
    EXPECT_LT(title->blackStuff->alpha, blackBefore);
    toBeat(20);
    EXPECT_EQ(lines(), (std::vector<std::string>{"first", "second"}));
    toBeat(24);
    EXPECT_EQ(lines(), (std::vector<std::string>{"Coolest QVY"}));
    toBeat(26);
    EXPECT_EQ(lines().back(), "Terravox Mod");
    toBeat(27);
    EXPECT_TRUE(lines().empty());
    EXPECT_FALSE(title->doRotate);
    toStep(112);
    EXPECT_EQ(lines(), (std::vector<std::string>{"Sunder"}));
    EXPECT_GT(title->camOther->get_fxFlashAlpha(), 0);
    // The flash lasts one beat: ShortMusicTest fits 32 beats into 15.36 s, which is 0.48 s each.
    EXPECT_NEAR(title->camOther->get_fxFlashDuration(), 0.48, 1e-9);
    toStep(114);
    EXPECT_EQ(lines().back(), "Lumen");
    // Accepts either side: left of the screen, or right of the centred resting place.
    EXPECT_TRUE(lastLine()->x < 0 || lastLine()->x > (1280 - lastLine()->get_width()) / 2);
    EXPECT_EQ(lastLine()->y, 260);
    toStep(116);
    EXPECT_EQ(lines().back(), "Zorble");
    toBeat(30);
    EXPECT_EQ(title->cameraZoom, 1.2);
    EXPECT_EQ(lines().back(), "PELLOX");
    // Rows lie 60 apart from y 200. This is the fourth line, so its row is 200 + 3 * 60 = 380, and
    // the fifth line's is 200 + 4 * 60 = 440; a larger y means that the line is still rising.
    EXPECT_GT(lastLine()->y, 380);
    toStep(124);
    EXPECT_EQ(title->cameraZoom, 1.4);
    EXPECT_EQ(lines().back(), "LETS GO!!!");
    EXPECT_GT(lastLine()->y, 440);  // rises like the line before it
    EXPECT_FALSE(title->skippedIntro);
    // No key was pressed in this test, so the intro ends by itself on beat 32, and the zoom that
    // went to 1.2 and 1.4 has to be back at 1.0.
    toBeat(32);
    EXPECT_TRUE(title->skippedIntro);
    EXPECT_TRUE(title->camChars->visible);
    EXPECT_EQ(title->cameraZoom, 1.0);
}

TEST_F(TitleStateTest, IntroFileLines) {
    // Lines are split at \n only, so a \r stays on the last part, and a final line end yields one
    // more entry with an empty part. An empty or absent file still gives one line with one part,
    // so a reader finds a first part in each of these cases.
    struct Case {
        const char* name;
        const char* file;  // null: no file
        std::vector<std::vector<std::string>> lines;
    } cases[] = {
        {"two lines", "a--b\nc--d--e", {{"a", "b"}, {"c", "d", "e"}}},
        {"windows line ends", "a--b\r\nc--d\r\n", {{"a", "b\r"}, {"c", "d\r"}, {""}}},
        {"no separator", "solo", {{"solo"}}},
        {"empty file", "", {{""}}},
        {"no file", nullptr, {{""}}},
    };
    for (const Case& c : cases) {
        // Drops what the fixture registered, so that its own intro text cannot answer for a row
        // without a file.
        platform::Assets::reset();
        std::string error;
        auto lib = platform::AssetLibrary::create("default", dir.str(), error);
        platform::Assets::registerLibrary("default", lib);
        if (c.file)
            lib->addBytes("assets/data/introText.txt", "TEXT",
                          std::vector<uint8_t>(c.file, c.file + strlen(c.file)));
        EXPECT_EQ(TitleState::loadIntroTexts(), c.lines) << c.name;
    }
}

TEST_F(TitleStateTest, ALineWithoutSeparatorAddsAnEmptyLineOnBeatTwenty) {
    open();
    // Replaces what create picked. This works after open() because the script reads the list only
    // when its beats come.
    title->curWacky = {"solo"};
    toBeat(16);
    EXPECT_EQ(lines(), (std::vector<std::string>{"solo"}));
    toBeat(20);
    // The missing second part becomes an empty line of its own; the group still grows to two.
    EXPECT_EQ(lines(), (std::vector<std::string>{"solo", ""}));
    EXPECT_EQ(lastLine()->get_length(), 0);
}

// Empty text here, no text at all in MissingIntroTest; both have to leave curWacky with one empty
// part, so that beat 16 has something to show.
class EmptyIntroTest : public TitleStateTest {
    std::optional<std::string> introText() override { return std::string(); }
};
class MissingIntroTest : public TitleStateTest {
    std::optional<std::string> introText() override { return std::nullopt; }
};

TEST_F(EmptyIntroTest, TheIntroShowsEmptyLines) {
    open();
    EXPECT_EQ(title->curWacky, (std::vector<std::string>{""}));
    toBeat(20);
    EXPECT_EQ(lines(), (std::vector<std::string>{"", ""}));
}

TEST_F(MissingIntroTest, TheIntroShowsEmptyLines) {
    open();
    EXPECT_EQ(title->curWacky, (std::vector<std::string>{""}));
    toBeat(16);
    EXPECT_EQ(lines(), (std::vector<std::string>{""}));
}

// One loop of the music holds exactly the intro's 32 beats, so beat 32 falls where the
// music starts again.
class ShortMusicTest : public TitleStateTest {
    // 32 beats of 0.48 s, which is 125 beats a minute. Another length would move beat 32 away from
    // the loop point that the test is about.
    double menuMusicSeconds() override { return 15.36; }
};

TEST_F(ShortMusicTest, TheBeatsCountOnAcrossLoopsSoTheIntroEndsOnceAndNeverReplays) {
    open();
    toBeat(31);
    EXPECT_FALSE(title->skippedIntro);
    toBeat(32);
    EXPECT_TRUE(title->skippedIntro);
    // What the screen holds at the intro's end. If the beats started again at 0 with the music,
    // the script would add lines on the way to beat 70 and the comparison would fail.
    const std::vector<std::string> left = lines();
    toBeat(70);
    EXPECT_EQ(lines(), left);
    // In milliseconds: beat 70 falls at 70 * 480 = 33600, beyond two whole loops of 15360 each.
    EXPECT_GT(game::Conductor::songPosition, 2 * 15360);
}

TEST_F(TitleStateTest, LaterVisitsGoStraightToTheTitleLayer) {
    TitleState::initialized = true;
    open();
    // No key is pressed: after the first second a later visit ends the intro by itself, and starts
    // neither the music nor the default transition.
    seconds(1.1);
    EXPECT_TRUE(title->skippedIntro);
    EXPECT_EQ(title->camOther->get_fxFlashDuration(), 4);
    EXPECT_FALSE(vexel::VxTransitionableState::defaultTransIn);
    EXPECT_FALSE(vexel::VxG::sound->music);

    // Enter in the first second skips at once; the pictures made afterwards stay hidden.
    engine.game = nullptr;
    engine.app.stage().removeChildAt(0);
    open();
    seconds(0.3);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(title->skippedIntro);
    // The crew picture is made only once the first second is over, so this early skip has to cope
    // with a null pointer.
    EXPECT_FALSE(title->crew);
    seconds(1);
    ASSERT_TRUE(title->crew);
    EXPECT_FALSE(title->crew->visible);
    EXPECT_FALSE(title->ngSpr->visible);
}

TEST_F(TitleStateTest, TheStartButtonWorksOnlyBetweenTheIntroAndTheConfirm) {
    open();
    seconds(1.1);
    // The intro is still running, so the button, although it lies under this point, must not
    // confirm.
    click(700, 640);
    EXPECT_FALSE(title->transitioning);
    tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(title->skippedIntro);
    click(700, 640);
    EXPECT_TRUE(title->transitioning);
    EXPECT_EQ(playing("assets/sounds/Titleselect.ogg"), 1u);
    click(700, 640);
    // The count stays at 1, which shows that the click after the confirm was ignored.
    EXPECT_EQ(playing("assets/sounds/Titleselect.ogg"), 1u);
}

// [SECTION] The update check

struct UpdateCase {
    const char* name;
    std::map<std::string, std::string> texts;
    bool firstLaunch;
    // Goes into UpdateAvailableScreen::leftState; when true, a newer build no longer leads to the
    // notice.
    bool noticeLeft;
    const char* trace;  // the trace of the screen chosen, or null for the plain main menu
    bool toFirstLaunch = false;
    bool toNotice = false;
};

TEST_F(TitleStateTest, TheUpdateCheckEndsOnItsScreenOnTheMainThread) {
    // The lists treat 1.0.9 as the running build: it has to be the last entry, or the notice is
    // shown. A failed list or changelog leads to the main menu even on a first launch, while a
    // failed change file still leads to the notice.
    const std::vector<UpdateCase> cases = {
        {"newer build",
         {{"list_win.txt", "1.0.9\n1.1.0"}, {"1.1.0.txt", "a"}, {"changelog.txt", "c"}},
         true,
         false,
         nullptr,
         false,
         true},
        {"running build not listed",
         {{"list_win.txt", "1.2.0"}, {"1.2.0.txt", "a"}, {"changelog.txt", "c"}},
         false,
         false,
         nullptr,
         false,
         true},
        {"running build last, first launch",
         {{"list_win.txt", "1.0.8\n1.0.9"}, {"changelog.txt", "c"}},
         true,
         false,
         nullptr,
         true},
        {"running build last",
         {{"list_win.txt", "1.0.8\n1.0.9"}, {"changelog.txt", "c"}},
         false,
         false,
         nullptr},
        {"notice left already",
         {{"list_win.txt", "1.0.9\n1.1.0"}, {"1.1.0.txt", "a"}, {"changelog.txt", "c"}},
         false,
         true,
         nullptr},
        {"list failed", {}, true, false, nullptr},
        {"change file failed",
         {{"list_win.txt", "1.0.9\n1.1.0"}, {"changelog.txt", "c"}},
         false,
         false,
         nullptr,
         false,
         true},
        {"changelog failed", {{"list_win.txt", "1.0.9\n1.1.0"}, {"1.1.0.txt", "a"}}, true, false, nullptr},
    };
    for (const UpdateCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = std::make_shared<ScriptedSource>();
        const std::string prefix = game::UpdateCheck::currentTarget().changesPrefix;
        // The source is asked by full address, so each file name gets the prefix of the current
        // target.
        for (const auto& [file, text] : c.texts) source->texts[prefix + file] = text;
        game::UpdateCheck::setSource(source);
        game::UpdateAvailableScreen::leftState = c.noticeLeft;
        saveBefore("firstLaunch", c.firstLaunch);
        traces.clear();

        // Held before the confirm, so the check cannot finish before the test has looked at it.
        source->hold();
        confirmOnALaterVisit();
        // The check starts a moment after the confirm: not yet at 0.45 s, but by 0.55 s, when the
        // test waits for its first fetch.
        seconds(0.45);
        EXPECT_FALSE(game::UpdateCheck::running());
        seconds(0.1);
        source->waitForFetches(1);
        // Has to come before join(), which would otherwise wait for a fetch that is still held.
        source->release();
        game::UpdateCheck::join();
        // Nothing switches until the main thread takes the outcome.
        EXPECT_TRUE(state<TitleState>());
        // Two frames are enough because no out-transition delays the switch on a later visit.
        frames(2);
        if (c.toFirstLaunch)
            EXPECT_TRUE(state<game::FirstLaunchState>());
        else if (c.toNotice)
            EXPECT_TRUE(state<game::UpdateAvailableScreen>());
        else
            EXPECT_TRUE(state<MainMenuState>());
        if (c.trace) {
            EXPECT_TRUE(traced(c.trace));
        }
        EXPECT_EQ(traced("OLD VER!!!"), c.toNotice);
        engine.game = nullptr;
        engine.app.stage().removeChildAt(0);
        // The rows share one fixture, so static state has to be put back by hand, and the save
        // root below changes so that the next row starts without a record.
        resetStatics();
        TitleState::initialized = true;
        platform::SharedObject::setSaveRoot(saves.str() + "/" + c.name);
    }
}

// Unlike a list that fails to load, which ends on the main menu, a check without an address still
// lets the first launch be greeted.
TEST_F(TitleStateTest, WithoutAnAddressTheConfirmGoesOnWithoutACheck) {
    // A fresh save: nothing is checked and the first start is greeted.
    confirmOnALaterVisit();
    seconds(0.6);
    game::UpdateCheck::join();
    frames(2);
    EXPECT_TRUE(state<game::FirstLaunchState>());
    bool failed = false;
    for (const std::string& t : traces)
        failed |= t.find("no update address is configured") != std::string::npos;
    EXPECT_TRUE(failed);
}

TEST_F(TitleStateTest, TwoQuickConfirmsStartOneCheck) {
    auto source = std::make_shared<ScriptedSource>();
    source->hold();
    game::UpdateCheck::setSource(source);
    confirmOnALaterVisit();
    // Both come after the confirm and must be swallowed; otherwise the sound count or the number
    // of fetches would reach 2.
    tap(SDL_SCANCODE_RETURN);
    click(700, 640);
    EXPECT_EQ(playing("assets/sounds/Titleselect.ogg"), 1u);
    seconds(0.6);
    source->waitForFetches(1);
    EXPECT_EQ(source->fetched().size(), 1u);
    source->release();
    game::UpdateCheck::join();
    EXPECT_EQ(source->fetched().size(), 1u);  // the list only: it failed
    frames(2);
    EXPECT_TRUE(state<MainMenuState>());
}

TEST_F(TitleStateTest, ASlowFailingCheckKeepsTheTitleRunning) {
    auto source = std::make_shared<ScriptedSource>();
    source->hold();
    game::UpdateCheck::setSource(source);
    confirmOnALaterVisit();
    seconds(0.6);
    ASSERT_TRUE(game::UpdateCheck::running());
    // The counter grows while the title updates, so it serves as a heartbeat: three seconds with
    // the check held have to add at least 300.
    const int updates = title->skippedFrames;
    seconds(3);
    EXPECT_TRUE(state<TitleState>());
    EXPECT_GE(title->skippedFrames, updates + 300);
    source->release();
    game::UpdateCheck::join();
    frames(2);
    EXPECT_TRUE(state<MainMenuState>());
}

}  // namespace

namespace {

// Counts starts and shutdowns, so a test can tell one client kept across visits from one started
// anew each time.
struct CountingPresence : game::PresenceBackend {
    int starts = 0, shutdowns = 0;
    void start() override { ++starts; }
    void changePresence(const game::PresenceRequest&) override {}
    void shutdown() override { ++shutdowns; }
};

TEST_F(TitleStateTest, RevisitsStartThePresenceOnceAndListenForTheExitOnce) {
    auto presence = std::make_shared<CountingPresence>();
    game::DiscordClient::setBackend(presence);
    open();
    for (int visit = 0; visit < 3; ++visit) {
        vexel::VxG::switchState(makeRef<TitleState>());
        frames(2);
    }
    title = state<TitleState>();
    ASSERT_TRUE(title);
    EXPECT_EQ(presence->starts, 1);
    // One open() and three switches make four creates, each of which traces the line, while the
    // backend itself was started once.
    EXPECT_EQ(tracedCount("Discord Client initialized"), 4u);
    engine.app.shutdown();
    // A listener added on each visit would have shut the backend down four times.
    EXPECT_EQ(presence->shutdowns, 1);
}

TEST_F(TitleStateTest, TheMenuLeadsBackToTheTitleByTheLaterVisitPath) {
    // Without this the confirm would end on the first-launch screen and not on the main menu.
    saveBefore("firstLaunch", false);
    open();
    seconds(1.1);
    tap(SDL_SCANCODE_RETURN);
    tap(SDL_SCANCODE_RETURN);
    seconds(0.6);
    game::UpdateCheck::join();
    // The default out-transition plays before each switch.
    seconds(1);
    ASSERT_TRUE(state<MainMenuState>());
    // Removed while the menu is showing, so that only a new create of the title can bring it back.
    testing_support::save::setNull("ghost");
    seconds(1.5);
    tap(SDL_SCANCODE_ESCAPE);
    seconds(1);
    title = state<TitleState>();
    ASSERT_TRUE(title);
    // The start-up work runs again: the missing default is back.
    EXPECT_EQ(testing_support::save::getBool("ghost"), true);
    EXPECT_FALSE(title->skippedIntro);
    seconds(1.1);
    EXPECT_TRUE(title->skippedIntro);
    EXPECT_EQ(title->camOther->get_fxFlashDuration(), 4);
    // A later visit starts no music itself, so what is heard here was already playing before the
    // title came back.
    EXPECT_TRUE(vexel::VxG::sound->music && vexel::VxG::sound->music->get_playing());
}

}  // namespace
