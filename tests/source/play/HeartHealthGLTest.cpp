// The heart row and the poison icon as a real window draws them, read back from the GL frame.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/assets/AssetManifest.h"
#include "platform/assets/Assets.h"
#include "platform/core/Clock.h"
#include "platform/core/Event.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/gl/GLRenderer.h"
#include "platform/media/ManualAudioBackend.h"
#include "platform/media/SoundMixer.h"
#include "platform/storage/SharedObject.h"
#include "source/data/Conductor.h"
#include "source/data/Song.h"
#include "source/menus/FreeplayState.h"
#include "source/play/PlayState.h"
#include "support/TempDir.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/group/VxTypedGroup.h"

using namespace game;

namespace {

constexpr int W = 1280, H = 720;

// Frame k of the plain sheet is a shade of red, of the poison sheet a shade of green.
uint32_t plainFrame(int k) { return 0xFF000000u | uint32_t(40 + k * 24) << 16; }
uint32_t poisonFrame(int k) { return 0xFF000000u | uint32_t(40 + k * 24) << 8; }
constexpr uint32_t POISON_ICON = 0xFFC040E0u;

bool near(uint32_t a, uint32_t b) {
    for (int shift : {16, 8, 0})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 3) return false;
    return true;
}

// A song with a missed note and a poison note, played with hearts in a real window.
class HeartHealthGLTest : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path previousFolder;
    std::unique_ptr<platform::Application> app;
    std::unique_ptr<platform::GLRenderer> gl;
    Ref<vexel::VxGame> game;
    std::vector<uint32_t> shown;

    void writeImage(const std::string& path, const platform::BitmapData& b) {
        const std::vector<uint8_t> png = b.encodePNG();
        dir.write(path, std::string(png.begin(), png.end()));
    }
    void sheet(const std::string& path, uint32_t (*frame)(int)) {
        platform::BitmapData b(81, 9, true, 0);
        for (int k = 0; k < 9; ++k) b.fillRect(platform::Rectangle(k * 9, 0, 9, 9), frame(k));
        writeImage(path, b);
    }

    void SetUp() override {
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        platform::SharedObject::setSaveRoot(dir.str() + "/saves");
        dir.write(
            "assets/data/fixture/fixture.json",
            R"({"song": {"song": "fixture", "bpm": 120, "speed": 1, "needsVoices": false, "player1": "bf",
                      "player2": "dad", "gfVersion": "none", "stage": "stage",
                      "notes": [{"mustHitSection": true, "sectionNotes": [[1000, 0, 0], [3000, 1, 0, 2]]}]}})");
        dir.write("assets/data/fixture/0.offset", "");
        writeImage("assets/images/stageback.png", platform::BitmapData(4000, 3000, true, 0xFF3050A0u));
        sheet("assets/shared/images/hudTerravox/hearts/normal.png", plainFrame);
        sheet("assets/shared/images/hudTerravox/hearts/poison.png", poisonFrame);
        writeImage("assets/images/hudTerravox/poison.png", platform::BitmapData(18, 18, true, POISON_ICON));
        auto manifests = platform::AssetManifest::scanLibraries(
            dir.str(), {{"default", {"assets"}}, {"shared", {"assets/shared"}}, {"songs", {"assets/songs"}}});
        for (const platform::AssetManifest& m : manifests)
            dir.write("manifest/" + m.name + ".json", m.toJson());
        ASSERT_TRUE(platform::Assets::loadManifests(dir.str(), {"default", "shared", "songs"}));

        platform::Clock::useManual(0);
        platform::ManualAudioBackend::Config sound;
        sound.followClock = true;
        platform::SoundMixer::start(std::make_unique<platform::ManualAudioBackend>(sound));
        platform::Application::Config c;
        c.window.width = W;
        c.window.height = H;
        c.window.resizable = false;
        c.frameRate = 60;
        app = std::make_unique<platform::Application>(c);
        gl = std::make_unique<platform::GLRenderer>();
        gl->install(*app);
        vexel::VxG::initStatics();
        PlayState::initStatics();
        FreeplayState::useTerravoxHealth = true;
        PlayState::SONG = Song::loadFromJson("fixture", "fixture");
        game = platform::makeRef<vexel::VxGame>(
            W, H, [] { return Ref<vexel::VxState>(platform::makeRef<PlayState>()); }, 1.0, 60, 60, true);
        app->stage().addChild(game);
        auto draw = app->renderHook;
        app->renderHook = [this, draw](platform::Application& a) {
            draw(a);
            shown = a.window()->readPixels(0, 0, W, H);
        };
    }
    void TearDown() override {
        if (game) app->stage().removeChild(game.get());
        game = nullptr;
        PlayState::initStatics();
        vexel::VxG::destroyStatics();
        gl.reset();
        app.reset();
        platform::SoundMixer::stop();
        platform::Assets::reset();
        platform::Clock::useReal();
        std::filesystem::current_path(previousFolder);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            platform::Clock::advance(1000.0 / 60);
            app->frame();
        }
    }
    void framesUntilSong(Float ms) {
        for (int i = 0; i < 1000 && Conductor::songPosition < ms; ++i) frames(1);
    }
    void key(const char* type, Int code) {
        platform::KeyboardEvent e(type);
        e.keyCode = static_cast<uint32_t>(code);
        e.timestamp = platform::Clock::nowMs();
        app->stage().dispatchEvent(e);
    }
    // The pixel at the middle of a HUD sprite, through the HUD camera's zoom about the centre.
    uint32_t middleOf(const vexel::VxSprite& s) const {
        const Float zoom = PlayState::instance->camHUD->zoom;
        const int x = int(std::lround((s.x + s.width / 2 - W / 2.0) * zoom + W / 2.0));
        const int y = int(std::lround((s.y + s.height / 2 - H / 2.0) * zoom + H / 2.0));
        return shown[size_t(y * W + x)];
    }
};

}  // namespace

TEST_F(HeartHealthGLTest, TheHeartsShowTheirStateAndThePoisonSheetAndIcon) {
    framesUntilSong(500);
    PlayState* screen = PlayState::instance;
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->terravoxHealthBar->length, 10);
    const auto& hearts = screen->terravoxHealthBar->members;
    for (int n : {0, 9}) EXPECT_TRUE(near(middleOf(*hearts[size_t(n)]), plainFrame(1))) << std::hex << middleOf(*hearts[size_t(n)]);

    // The note at 1 s goes by: half a heart lost; once the blink is over heart 9 shows half.
    framesUntilSong(2400);
    ASSERT_EQ(screen->terravoxHealth, 19);
    EXPECT_TRUE(near(middleOf(*hearts[9]), plainFrame(2))) << std::hex << middleOf(*hearts[9]);
    EXPECT_TRUE(near(middleOf(*hearts[8]), plainFrame(1)));

    // The poison note, hit: green hearts (one more half lost, heart 9 empty) and the icon.
    framesUntilSong(3000);
    const Int lane = screen->keysArray[1][0];
    key(platform::KeyboardEvent::KEY_DOWN, lane);
    frames(1);
    key(platform::KeyboardEvent::KEY_UP, lane);
    framesUntilSong(4000);
    ASSERT_TRUE(screen->poisonIconStatus->visible);
    EXPECT_EQ(screen->terravoxHealth, 18);
    EXPECT_TRUE(near(middleOf(*hearts[9]), poisonFrame(0))) << std::hex << middleOf(*hearts[9]);
    EXPECT_TRUE(near(middleOf(*hearts[0]), poisonFrame(1))) << std::hex << middleOf(*hearts[0]);
    EXPECT_TRUE(near(middleOf(*screen->poisonIconStatus), POISON_ICON)) << std::hex << middleOf(*screen->poisonIconStatus);
    // At the right edge of the HUD.
    EXPECT_EQ(screen->poisonIconStatus->x + screen->poisonIconStatus->width, W);
}
