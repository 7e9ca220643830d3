/*
 * Builds each stage's scenery from generated art and checks the sprites, camera values, filters,
 * preloaded images and fall video that result. The fixture supplies a context whose callbacks and
 * pointers lead back to its own fields, so whatever a build adds or sets can be read there
 * afterwards. Art has to be registered before build() runs, and fallFile has to be set by then
 * too. Tests that build several stages in a loop share the fixture's cameras and fields, and so
 * reset the ones they check before each build.
 */
#include "source/play/StageScenery.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/app/MainThread.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ShaderFilter.h"
#include "source/menus/AssetPreload.h"
#include "source/play/BlurVignetteShader.h"
#include "source/play/ChromaticAberration.h"
#include "source/shell/Paths.h"
#include "support/TempDir.h"
#include "support/TraceCapture.h"
#include "support/VideoClip.h"
#include "support/VxTestEngine.h"
#include "vexel/VxCamera.h"
#include "vexel/VxCameraFilters.h"
#include "vexel/VxSprite.h"
#include "vexel/VxState.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/math/VxPoint.h"
#include "vexel/system/VxVideoSprite.h"

using game::StageScenery;
using platform::Ref;

namespace {

// Every atlas of the stages with the prefixes their rows ask for (frames of 10 × 8).
const std::map<std::string, std::map<std::string, int>> ATLASES = {
    {"bastion/pigling", {{"pigling idle", 2}}},
    {"bastion/gfbastion", {{"gf idle", 2}, {"gf alt idle left", 2}, {"gf alt idle right", 2}}},
    {"bastion/batolomewbastion", {{"batolomew left", 2}, {"batolomew right", 2}}},
    {"cave/bgtrevvin", {{"bgtrevvin idle", 23}}},
    {"cave/trevvin", {{"trevvin idle", 23}, {"trevvin ignite", 2}, {"trevvin explode", 2}}},
    {"deep dark/deep dark", {{"deep dark idle", 2}}},
    {"deep dark/intro", {{"intro idle", 2}}},
    {"deep dark/deep outro", {{"deep outro idle", 2}}},
    {"nether/nether", {{"nether left", 2}, {"nether right", 2}}},
    {"fortress/fortress bg",
     {{"fortress bg zpigs", 2}, {"fortress bg mid song event", 2}, {"fortress bg piglins", 2}}},
    {"onward/onward_walk_bg", {{"onward walk bg idle", 2}}},
    {"onward/pillagers event thing", {{"pillagers event thing idle", 3}}},
    {"onward/bg running", {{"bg running idle", 2}}},
    {"onward/gf and a bald man", {{"gf and a bald man idle", 2}}},
    {"onward/jukebox", {{"jukebox left", 2}, {"jukebox right", 2}}},
    {"onward/onwardbg", {{"onwardbg left", 2}, {"onwardbg right", 2}}},
    {"portal/bat", {{"bat idle", 2}, {"bat mid song event", 2}}},
    {"raid/raid bg", {{"raid bg idle", 2}}},
    {"raid/raid fg", {{"raid fg idle", 2}}},
};
// Single pictures without an atlas. allArt() makes each one 40 x 20, and the expected position of
// the vignette depends on that width.
const char* const IMAGES[] = {"pigomania/bg", "pigomania/bg2", "pigomania/bg3", "deep dark/blue-vignette",
                              "stageback",    "stagefront",    "stagecurtains"};

class StageSceneryTest : public ::testing::Test {
protected:
    vexel::test::VxTestEngine engine;
    TempDir dir;
    Ref<platform::AssetLibrary> defaults;
    Ref<vexel::VxCamera> camGame, camHUD, camOther;
    std::vector<Ref<vexel::VxBasic>> added;
    // Starting values that a build may overwrite through the context. The zoom of 1.05 matches no
    // stage's expected zoom, so a build that forgot to set it would be noticed.
    double zoom = 1.05, camMovement = 0.09;
    bool dadcanDance = true;
    // What the videoFile callback answers. While it is empty the fall video counts as absent; a
    // test that wants the video stores a path here before building.
    std::optional<std::string> fallFile;

    void SetUp() override {
        platform::Assets::reset();
        std::string error;
        // The library stands on an empty temporary folder, so the only art it can offer is what
        // atlas() and allArt() add as bytes.
        defaults = platform::AssetLibrary::create("default", dir.str(), error);
        ASSERT_TRUE(defaults) << error;
        platform::Assets::registerLibrary("default", defaults);
        engine.start([] { return platform::makeRef<vexel::VxState>(); });
        engine.frame(10);
        camGame = platform::makeRef<vexel::VxCamera>();
        camHUD = platform::makeRef<vexel::VxCamera>();
        camOther = platform::makeRef<vexel::VxCamera>();
        platform::VideoPlayer::setAudioEnabled(false);
    }
    void TearDown() override { platform::Assets::reset(); }

    // Registers a one-row sprite sheet and its XML under the same key. Frames are 10 pixels wide
    // and placed in the map's sorted order of prefixes: for "bastion/gfbastion" the two "gf alt
    // idle left" frames sit at x = 0 and 10, the right ones at 20 and 30, and "gf idle" at 40 and
    // 50.
    void atlas(const std::string& key, const std::map<std::string, int>& prefixes) {
        int total = 0;
        std::string xml = "<?xml version=\"1.0\"?>\n<TextureAtlas imagePath=\"x.png\">\n";
        for (const auto& [p, n] : prefixes)
            for (int k = 0; k < n; ++k, ++total) {
                // Frame names are the prefix plus a four-digit number, such as "bat idle0000" and
                // "bat idle0001", with the numbering starting again at 0 for each prefix while
                // total keeps counting across the sheet.
                char number[16];
                std::snprintf(number, sizeof number, "%04d", k);
                xml += "  <SubTexture name=\"" + p + number + "\" x=\"" + std::to_string(total * 10) +
                       "\" y=\"0\" width=\"10\" height=\"8\"/>\n";
            }
        xml += "</TextureAtlas>\n";
        // The picture can only be made after the loop, when total is known: six frames give a
        // sheet of 60 x 8.
        platform::BitmapData b(10 * total, 8, true, 0xFF808080u);
        ASSERT_TRUE(defaults->addBytes("assets/images/" + key + ".png", "IMAGE", b.encodePNG()));
        ASSERT_TRUE(defaults->addBytes("assets/images/" + key + ".xml", "TEXT",
                                       std::vector<uint8_t>(xml.begin(), xml.end())));
    }
    void allArt() {
        for (const auto& [key, prefixes] : ATLASES) atlas(key, prefixes);
        for (const char* key : IMAGES) {
            platform::BitmapData b(40, 20, true, 0xFF406080u);
            ASSERT_TRUE(
                defaults->addBytes(std::string("assets/images/") + key + ".png", "IMAGE", b.encodePNG()));
        }
    }

    // The callbacks capture this fixture and the two pointers aim at its fields, so the context
    // must not be used after the fixture is gone. The added objects are kept in a list instead of
    // a state, which lets tests count them and look them up.
    StageScenery::Context context(bool vfx) {
        StageScenery::Context c;
        c.add = [this](const Ref<vexel::VxBasic>& o) { added.push_back(o); };
        c.camGame = camGame;
        c.camHUD = camHUD;
        c.camOther = camOther;
        c.vfx = vfx;
        c.setDefaultCamZoom = [this](double z) { zoom = z; };
        c.camMovement = &camMovement;
        c.dadcanDance = &dadcanDance;
        // The requested name is ignored; whichever file is asked for, the answer is fallFile.
        c.videoFile = [this](const std::string&) { return fallFile; };
        return c;
    }
    // The three layers, as create calls them.
    void build(StageScenery& s, const std::string& chartStage, bool vfx) {
        StageScenery::Context c = context(vfx);
        s.buildBack(chartStage, c);
        s.buildMiddle(c);
        s.buildFront(c);
    }
    // Compares addresses, so it tells whether this very object was handed to the add callback, not
    // one that looks like it.
    bool wasAdded(const vexel::VxBasic* o) const {
        for (const auto& a : added)
            if (a.get() == o) return true;
        return false;
    }
};

// Each row gives the chart's stage name and the state expected after all three layers. An unknown
// or empty name ends up as "stage". The number of added objects can differ from the number of
// members: "nether" has three members but adds two, as the video stays out, while "stage" adds
// three objects that no member name reaches.
TEST_F(StageSceneryTest, EachStageOpensWithItsRowsCameraValuesAndScenery) {
    allArt();
    struct Row {
        const char* chart;
        const char* stage;
        double zoom, movement;
        bool dadDances, hudHidden;
        std::vector<std::string> members;
        size_t added;
    } rows[] = {
        {"bastion", "bastion", 1.5, 0.2, false, false, {"piglingbg", "gfbastion", "batolomewbastion"}, 3},
        {"cave", "cave", 0.96, 0.2, true, false, {"bgtrevvin", "trevvin"}, 2},
        {"deep-dark",
         "deep-dark",
         1.5,
         0.09,
         true,
         true,
         {"deepDarkBG", "deepDarkIntro", "deepDarkOutro", "vignette"},
         4},
        {"nether", "nether", 1.45, 0.2, true, true, {"netherBG", "fortressbg", "videoFall"}, 2},
        {"onward",
         "onward",
         1.5,
         0.2,
         true,
         false,
         {"walkBG", "daStupidPillagers", "bgRunning", "baldoAndGF", "jukebox", "bg"},
         6},
        {"pigo", "pigo", 1.5, 0.09, true, false, {"bg", "bg2", "bg3"}, 3},
        {"portal", "portal", 1.5, 0.2, false, true, {"batolomew"}, 1},
        {"raid", "raid", 2.0, 0.2, true, true, {"raidbg", "raidfg"}, 2},
        {"stage", "stage", 0.9, 0.09, true, false, {}, 3},
        {"no such stage", "stage", 0.9, 0.09, true, false, {}, 3},
        {"", "stage", 0.9, 0.09, true, false, {}, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.chart);
        // The rows share one fixture, so everything a build can change is put back first.
        // Otherwise "cave" would inherit dadcanDance = false from "bastion" before it.
        added.clear();
        zoom = 1.05;
        camMovement = 0.09;
        dadcanDance = true;
        camHUD->set_alpha(1);
        StageScenery s;
        // Has to exist before the build, because the missing video is traced while the scenery is
        // being made.
        TraceCapture traces;
        build(s, r.chart, false);
        EXPECT_EQ(s.curStage, r.stage);
        EXPECT_DOUBLE_EQ(zoom, r.zoom);
        EXPECT_DOUBLE_EQ(camMovement, r.movement);
        EXPECT_EQ(dadcanDance, r.dadDances);
        EXPECT_DOUBLE_EQ(camHUD->alpha, r.hudHidden ? 0 : 1);
        EXPECT_EQ(added.size(), r.added);
        const std::set<std::string> mine(r.members.begin(), r.members.end());
        // Runs over all member names, not just the row's own, so a sprite that belongs to another
        // stage and was made by mistake fails as well as a missing one.
        for (std::string_view name : StageScenery::memberNames()) {
            vexel::VxSprite* m = s.byName(name);
            EXPECT_EQ(m != nullptr, mine.count(std::string(name)) == 1) << name;
            if (m && name != "videoFall") {
                EXPECT_TRUE(wasAdded(m)) << name;
                // Every atlas and image was there: real frames, not the empty fallback.
                EXPECT_GT(m->frameWidth, 1) << name;
            }
        }
        // Without "vfx" no camera has a filter and no shader is made.
        EXPECT_FALSE(camGame->get_filters());
        EXPECT_FALSE(camHUD->get_filters());
        EXPECT_FALSE(s.chrom);
        EXPECT_FALSE(s.butVignetteShader);
        // The fall video is not in the pack here: one trace line on "nether", none elsewhere.
        EXPECT_EQ(traces.lines.size(), std::string(r.stage) == "nether" ? 1u : 0u);
    }
}

// Each row says which of the two cameras should carry a filter. "bastion", "deep-dark" and
// "nether" filter both, "pigo" only the game camera, and "cave" and "stage" neither.
TEST_F(StageSceneryTest, WithVfxTheStagesCamerasCarryTheirShaders) {
    allArt();
    struct Row {
        const char* stage;
        bool hud, game;
        double r, b;
    } rows[] = {
        {"bastion", true, true, 0.002, -0.002}, {"deep-dark", true, true, 0, 0},
        {"nether", true, true, 0.002, -0.002},  {"pigo", false, true, 0, 0},
        {"cave", false, false, 0, 0},           {"stage", false, false, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stage);
        // The cameras outlive the row, so a filter left by the previous stage would make the
        // checks for "cave" and "stage" fail.
        camGame->setFilters(nullptr);
        camHUD->setFilters(nullptr);
        StageScenery s;
        build(s, r.stage, true);
        EXPECT_EQ(bool(camHUD->get_filters()), r.hud);
        EXPECT_EQ(bool(camGame->get_filters()), r.game);
        // Stops here for stages without a game camera filter, since the lines below dereference
        // the filter list.
        if (!r.game) continue;
        ASSERT_EQ(camGame->get_filters()->size(), 1u);
        auto* filter = dynamic_cast<platform::ShaderFilter*>((*camGame->get_filters())[0].get());
        ASSERT_TRUE(filter);
        // "pigo" is settled separately and leaves the loop early: its HUD camera has no filter
        // list, and the comparison of both cameras further down would dereference null.
        if (std::string(r.stage) == "pigo") {
            EXPECT_EQ(filter->shader.get(), static_cast<platform::Shader*>(s.butVignetteShader.get()));
            continue;
        }
        EXPECT_EQ(filter->shader.get(), static_cast<platform::Shader*>(s.chrom.get()));
        // One shader, shared by both cameras.
        EXPECT_EQ(dynamic_cast<platform::ShaderFilter*>((*camHUD->get_filters())[0].get())->shader.get(),
                  filter->shader.get());
    }
}

// Hiding is done in different ways, and code that later shows a sprite has to undo the matching
// one: exists and alive are off for some, visible is off for others, and a few only have an alpha
// of 0.
TEST_F(StageSceneryTest, HiddenSpritesStartHiddenAndTheScenerySitsAsItsRowsSay) {
    allArt();
    StageScenery onward;
    build(onward, "onward", false);
    for (const char* name : {"walkBG", "daStupidPillagers", "jukebox"}) {
        vexel::VxSprite* m = onward.byName(name);
        EXPECT_FALSE(m->exists) << name;
        EXPECT_FALSE(m->alive) << name;
    }
    // These two are hidden through visible, unlike the three in the loop above, which have exists
    // and alive switched off.
    EXPECT_FALSE(onward.bgRunning->visible);
    EXPECT_FALSE(onward.baldoAndGF->visible);
    EXPECT_TRUE(onward.bg->visible && onward.bg->exists);
    // ×1.95 and ×2 of a 10-pixel frame.
    EXPECT_DOUBLE_EQ(onward.walkBG->scale->x, 19 / 10.0);
    // Twice 10 is a whole 20 pixels, so the scale stays exactly 2. The size before it, 19.5, is
    // cut to 19 whole pixels, which is why 1.9 is expected there and not 1.95.
    EXPECT_DOUBLE_EQ(onward.bg->scale->x, 2);
    // The pillagers' animation is back on its first frame, stopped.
    ASSERT_TRUE(onward.daStupidPillagers->animation->get_curAnim());
    EXPECT_EQ(onward.daStupidPillagers->animation->get_curAnim()->curFrame, 0);

    StageScenery cave;
    build(cave, "cave", false);
    EXPECT_DOUBLE_EQ(cave.bgtrevvin->scrollFactor->x, 0.8);
    // Only the horizontal factor is lowered to 0.8; vertically the sprite moves with the camera in
    // full.
    EXPECT_DOUBLE_EQ(cave.bgtrevvin->scrollFactor->y, 1.0);
    EXPECT_DOUBLE_EQ(cave.trevvin->scrollFactor->x, 1);
    EXPECT_DOUBLE_EQ(cave.bgtrevvin->x, 765);
    EXPECT_DOUBLE_EQ(cave.trevvin->x, 837);
    EXPECT_DOUBLE_EQ(cave.trevvin->y, 315);
    EXPECT_DOUBLE_EQ(cave.trevvin->scale->x, 6);
    // The left and right dances have 11 and 12 frames, together the 23 that the test atlas holds
    // for "trevvin idle". A shorter atlas would change these counts.
    EXPECT_EQ(cave.trevvin->animation->getByName("danceLeft")->get_numFrames(), 11);
    EXPECT_EQ(cave.trevvin->animation->getByName("danceRight")->get_numFrames(), 12);
    EXPECT_TRUE(cave.trevvin->animation->exists("explode"));

    StageScenery nether;
    build(nether, "nether", false);
    EXPECT_FALSE(nether.fortressbg->visible);
    EXPECT_EQ(nether.netherBG->animation->get_curAnim()->name, "right");
    // The member exists after the build but was not passed to the add callback, so whoever wants
    // the video on screen has to add it.
    EXPECT_FALSE(wasAdded(nether.videoFall.get()));

    StageScenery pigo;
    build(pigo, "pigo", false);
    EXPECT_DOUBLE_EQ(pigo.bg2->alpha, 0);
    EXPECT_DOUBLE_EQ(pigo.bg3->alpha, 0);

    StageScenery deep;
    build(deep, "deep-dark", false);
    EXPECT_DOUBLE_EQ(deep.deepDarkIntro->alpha, 0);
    // A scroll factor of 0 keeps the vignette fixed on the screen while the camera moves.
    EXPECT_DOUBLE_EQ(deep.vignette->scrollFactor->x, 0);
    // Centred on the 1280-pixel width: (1280 - 40) / 2 = 620, with 40 being the width allArt()
    // gives the picture.
    EXPECT_DOUBLE_EQ(deep.vignette->x, (1280 - 40) / 2.0);

    StageScenery portal;
    build(portal, "portal", false);
    // This sprite opens on its event animation, not on "idle", although the atlas has both.
    EXPECT_EQ(portal.batolomew->animation->get_curAnim()->name, "mid song event");
}

TEST_F(StageSceneryTest, EachStageLoadsExactlyTheImagesItsKeysName) {
    // The images decoded ahead from a stage's keys are the ones its build loads: every one
    // is taken, and every sprite the build adds shows one of them (a key missing from the
    // list, or one the build no longer loads, fails here).
    allArt();
    for (const char* stage : {"bastion", "cave", "deep-dark", "nether", "onward", "pigo", "portal", "raid",
                              "stage", "no such stage"}) {
        SCOPED_TRACE(stage);
        added.clear();
        std::vector<std::string> ids;
        // Turns the stage's keys into asset ids in the form that the preload and the handedOver()
        // lookups use.
        for (std::string_view key : StageScenery::imageKeys(stage)) ids.push_back(game::Paths::image(key));
        game::AssetPreload preload(game::AssetPreload::Ids{{}, ids});
        // Blocks until the decoding is done. Without it the handedOver() checks below could run
        // before the bitmaps are there.
        preload.wait();
        std::set<const platform::BitmapData*> decoded;
        for (const std::string& id : ids) {
            EXPECT_TRUE(platform::Assets::handedOver(id)) << id;
            // The addresses are noted before the build, because the build takes the bitmaps out of
            // the hand-over. They are only compared later, not dereferenced.
            decoded.insert(platform::Assets::handedOver(id));
        }
        StageScenery s;
        build(s, stage, false);
        // Anything left over would be an image that is decoded ahead for this stage but that its
        // build does not ask for.
        EXPECT_EQ(platform::Assets::handedOverCount(), 0u);
        for (const Ref<vexel::VxBasic>& object : added) {
            auto* sprite = dynamic_cast<vexel::VxSprite*>(object.get());
            ASSERT_TRUE(sprite && sprite->get_graphic());
            // The sprite must show the same bitmap object that was decoded ahead. An equal picture
            // loaded a second time would have another address and fail.
            EXPECT_EQ(decoded.count(sprite->get_graphic()->bitmap.get()), 1u);
        }
    }
}

// No art is registered in this test, so all three atlases of "bastion" are missing. Each leaves
// one trace line, and the sprite is still made and added, with a frame one pixel wide in place of
// the art.
TEST_F(StageSceneryTest, AMissingAtlasIsTracedAndLeavesAnEmptySpriteInItsPlace) {
    TraceCapture traces;
    StageScenery s;
    build(s, "bastion", false);
    ASSERT_TRUE(s.piglingbg);
    EXPECT_TRUE(wasAdded(s.piglingbg.get()));
    EXPECT_EQ(s.piglingbg->frameWidth, 1);
    EXPECT_EQ(traces.lines.size(), 3u);
    // Events can still play and stop its animations.
    s.piglingbg->animation->play(std::string("idle"));
    engine.frame(10);
}

TEST_F(StageSceneryTest, TheFallVideoIsLoadedPausedAtZeroAndSilent) {
    allArt();
    const std::string clip = dir.str() + "/the_fall.mp4";
    ASSERT_TRUE(testing_support::writeClip(clip, 2, "white"));
    // Must come before build(), which asks the videoFile callback for the path while it makes the
    // "nether" scenery.
    fallFile = clip;
    StageScenery s;
    build(s, "nether", false);
    ASSERT_TRUE(s.videoFall);
    vexel::VxVideoSprite& video = *s.videoFall;
    EXPECT_DOUBLE_EQ(video.intendedVolume, 0);
    EXPECT_DOUBLE_EQ(video.get_volume(), 0);
    // Works out as 1 - 640 = -639.
    EXPECT_EQ(video.x, 1 - 1280 / 2.0);
    EXPECT_EQ(video.get_cameras()->size(), 1u);
    // The video is tied to this one camera although it has not been added to anything yet.
    EXPECT_EQ((*video.get_cameras())[0].get(), camOther.get());
    EXPECT_FALSE(wasAdded(&video));
    bool opened = false;
    // The handler is attached after the build has already started the load, so the test depends on
    // the opening being announced from the loop below and not from inside build().
    video.onOpening.add([&] { opened = true; });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Player events reach the handler only while this loop pumps them on the main thread. The time
    // limit keeps a clip that does not open from hanging the test; the ASSERT after the loop then
    // reports it.
    while (!opened && std::chrono::steady_clock::now() < end) {
        platform::VideoPlayer::waitForEvents(50);
        platform::MainThread::runPending();
    }
    ASSERT_TRUE(opened);
    EXPECT_FALSE(video.get_isPlaying());
    // An upper bound instead of exactly 0, so a small offset right after opening is tolerated.
    EXPECT_LT(video.get_time(), 300);
    // Silence is checked on the underlying player too, because the sprite's own volume could read
    // 0 while the player was still set louder.
    EXPECT_DOUBLE_EQ(video.get_player()->get_volume(), 0);
}

}  // namespace
