/*
 * Builds a small game around each test and takes it down again. SetUp moves into a temporary
 * folder and starts the sound output, the engine and the trace capture. A test then writes its
 * charts, tracks and images, and start() registers them, loads the chart and creates the screen,
 * so files have to be written before it. Much of the game's state is static, so TearDown puts it
 * back for the next test.
 */
#include "tests/source/play/PlayFixture.h"

#include "platform/assets/AssetManifest.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/media/ManualAudioBackend.h"
#include "platform/media/SoundMixer.h"
#include "source/data/Highscore.h"
#include "source/data/Song.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/StoryMenuState.h"
#include "source/shell/Paths.h"
#include "vexel/VxG.h"
#include "vexel/util/VxSave.h"

void PlayFixture::SetUp() {
    game::DiscordClient::setBackend(presences);
    previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    platform::ManualAudioBackend::Config c;
    c.followClock = true;
    // Started before the engine and stopped after it, so the output is there for as long as the
    // engine is.
    platform::SoundMixer::start(std::make_unique<platform::ManualAudioBackend>(c));
    engine = std::make_unique<vexel::test::VxTestEngine>();
    game::PlayState::initStatics();
    game::Highscore::songScores.clear();
    game::StoryMenuState::weekUnlocked.clear();
    game::Paths::currentLevel.reset();
    // The sink captures this fixture, so TearDown has to put the previous one back before the
    // fixture is gone.
    previousSink =
        platform::setTraceSink([this](const platform::TraceLine& t) { traces.push_back(t.message); });
}

void PlayFixture::TearDown() {
    // The screen is released while the engine it ran in still exists.
    screen = nullptr;
    if (vexel::VxG::save) vexel::VxG::save->erase();
    engine.reset();
    game::PlayState::initStatics();
    game::PlayState::pauseMenu = gamePauseMenu;
    game::PlayState::deathScreen = gameDeathScreen;
    game::PlayState::spammingScreen = gameSpammingScreen;
    game::ScreenshotWriter::localTime = gameLocalTime;
    platform::SoundMixer::stop();
    platform::setTraceSink(previousSink);
    game::DiscordClient::resetForTests();
    game::StoryMenuState::weekUnlocked = {true, false, false};
    game::FreeplayState::useTerravoxHealth = true;
    platform::Assets::reset();
    // Left before the temporary folder's own object is destroyed with the fixture.
    std::filesystem::current_path(previousFolder);
}

// The folder, its files, the sound output and the collected traces carry over.
void PlayFixture::freshEngine() {
    screen = nullptr;
    engine.reset();
    engine = std::make_unique<vexel::test::VxTestEngine>();
    game::PlayState::initStatics();
    platform::Assets::reset();
}

void PlayFixture::tracks(const std::string& song, int ms) {
    // 3000 ms gives 132300 frames. The product is an int, so ms must stay below about 48,695.
    const int frames = 44100 * ms / 1000;
    const std::vector<uint8_t> ogg =
        testing_support::encodeOgg(testing_support::sineTone(frames, 2, 44100, 440, 0.2f), 2, 44100, 0.1f);
    writeBytes("assets/songs/" + song + "/Inst.ogg", ogg);
    writeBytes("assets/songs/" + song + "/Voices.ogg", ogg);
}

void PlayFixture::image(const std::string& path, int w, int h, uint32_t color) {
    platform::BitmapData b(w, h, true, color);
    writeBytes(path, b.encodePNG());
}

void PlayFixture::countdownSounds() {
    // 2205 frames at 44100 Hz last 50 ms.
    const std::vector<uint8_t> tick =
        testing_support::encodeOgg(testing_support::sineTone(2205, 2, 44100, 880, 0.2f), 2, 44100, 0.1f);
    for (const char* name : {"intro3", "intro2", "intro1", "introGo"})
        writeBytes(std::string("assets/sounds/") + name + ".ogg", tick);
}

void PlayFixture::load() {
    auto manifests = platform::AssetManifest::scanLibraries(
        dir.str(), {{"default", {"assets"}}, {"shared", {"assets/shared"}}, {"songs", {"assets/songs"}}});
    for (const platform::AssetManifest& m : manifests) dir.write("manifest/" + m.name + ".json", m.toJson());
    ASSERT_TRUE(platform::Assets::loadManifests(dir.str(), {"default", "shared", "songs"}));
}

void PlayFixture::start(const std::string& song, const std::string& file) {
    load();
    // Without a file name the chart is named after the song. It is set before the screen is
    // created.
    game::PlayState::SONG = game::Song::loadFromJson(file.empty() ? song : file, song);
    startScreen();
}

void PlayFixture::startScreen() {
    engine->start([this] {
        // The game binds its own record before any screen; so does the test.
        vexel::VxG::save->bind("play-test");
        // Erasing and binding again gives an empty record, and the saved fields are written before
        // the screen is constructed so that it finds them.
        vexel::VxG::save->erase();
        vexel::VxG::save->bind("play-test");
        saved.write();
        screen = platform::makeRef<game::PlayState>();
        return platform::Ref<vexel::VxState>(screen);
    });
    frame(10);
}
