/*
 * Builds the main menu, animates it each frame and turns button presses into a change of screen.
 * create() first has openMenuScene() set up the music, two cameras and the scrolling panorama,
 * then lays the buttons and texts over them. The flag selectedSomethin is the shared gate: the
 * button handlers and the BACK key do nothing while it is set, either during the first-start fade
 * or once a choice is under way. The panorama's position outlives the state in the static
 * panoramaX, which destroy() writes and the next openMenuScene() reads, so the background scrolls
 * on from where it stopped.
 */
#include "source/menus/MainMenuState.h"

#include <cmath>
#include <string>

#include "platform/app/Application.h"
#include "platform/assets/Assets.h"
#include "platform/core/Error.h"
#include "platform/core/Trace.h"
#include "source/controls/Controls.h"
#include "source/controls/KeyboardScheme.h"
#include "source/data/Conductor.h"
#include "source/data/Language.h"
#include "source/data/SaveValue.h"
#include "source/data/Song.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/StoryMenuState.h"
#include "source/menus/TerravoxButton.h"
#include "source/menus/TitleState.h"
#include "source/menus/WidgetButton.h"
#include "source/online/DiscordClient.h"
#include "source/options/LanguageMenu.h"
#include "source/options/OptionsMenu.h"
#include "source/play/PlayState.h"
#include "source/shell/GameConfig.h"
#include "source/shell/LoadingState.h"
#include "source/shell/Main.h"
#include "source/shell/Paths.h"
#include "source/shell/ShadowText.h"
#include "source/shell/TextFormat.h"
#include "vexel/VxCameraList.h"
#include "vexel/VxG.h"
#include "vexel/addons/transition/TransitionData.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/input/VxInputState.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/math/VxRandom.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxTextBorderStyle.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxSave.h"

namespace game {

using platform::makeRef;
using vexel::VxG;

namespace {

// Code points, as a reader counts the characters of a splash text.
size_t characters(const String& text) {
    size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so only the first byte of a
    // character counts: "é" is C3 A9 and adds 1, not 2.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

MainMenuState::MainMenuState(Bool firstStart_) : MusicBeatState() {
    firstStart = firstStart_;
    // On the first start the menu camera's fade in create() stands in for the transition, so the
    // two don't run on top of each other.
    if (firstStart) transIn = nullptr;
}

MainMenuState::~MainMenuState() = default;

// [SECTION] Scene

void MainMenuState::openMenuScene(vexel::VxState& screen, Ref<vexel::VxCamera>& camBG,
                                  Ref<vexel::VxCamera>& camMenu, Ref<vexel::VxBackdrop>& panorama,
                                  std::function<void()>& setPanoX) {
    DiscordClient::changePresence("In the Main Menu");

    // A missing music object counts as music that is not playing.
    const Ref<vexel::VxSound>& music = VxG::sound->music;
    // Music that is already playing goes on from where it is and only glides from its present
    // volume to 0.8 in half a second; playedMusic and the tempo stay as they were. Only a fresh
    // start of the menu track sets both, since the 125 BPM belong to that track.
    if (music && music->get_playing()) {
        music->fadeIn(0.5, music->get_volume(), 0.8);
    } else {
        playedMusic = "freakyMenu";
        VxG::sound->playMusic(Paths::music("freakyMenu"));
        Conductor::changeBPM(125);
    }

    screen.persistentUpdate = true;
    screen.persistentDraw = true;
    VxG::mouse->set_visible(true);

    auto only = [](const Ref<vexel::VxCamera>& camera) {
        return makeRef<vexel::VxCameraList>(std::initializer_list<Ref<vexel::VxCamera>>{camera});
    };
    camBG = makeRef<vexel::VxCamera>();
    camMenu = makeRef<vexel::VxCamera>();
    // The order decides the layering: camBG comes first and camMenu is drawn over it, with a clear
    // background so that the panorama shows through. With camMenu as the sole default camera,
    // sprites added later land on it without naming a camera, while the panorama has to be given
    // camBG explicitly.
    VxG::cameras->reset(camBG);
    VxG::cameras->add(camMenu);
    camMenu->bgColor.set_alpha(0);
    vexel::VxCamera::set_defaultCameras(only(camMenu));
    vexel::TransitionData::set_camera(camMenu);

    panorama = makeRef<vexel::VxBackdrop>(panoramaImage, 0, 0, true, false, 0, 0);
    panorama->velocity->set(-25, 0);
    panorama->set_x(panoramaX);
    panorama->set_cameras(only(camBG));
    // The closure holds a plain pointer, not a reference that would keep the backdrop alive, so it
    // may be called only while the panorama still exists.
    vexel::VxBackdrop* pano = panorama.get();
    setPanoX = [pano] { panoramaX = pano->x; };
    screen.add(panorama);
}

void MainMenuState::create() {
    openMenuScene(*this, camBG, camMenu, panorama, setPanoX);

    logo = makeRef<vexel::VxSprite>();
    logo->loadGraphic(Paths::image("terravox"));
    logo->antialiasing = false;
    logo->screenCenter();
    logo->set_y(logo->y - 225);
    logo->updateHitbox();
    add(logo);

    storyButton = TerravoxButton::create(0, 260, 3, Language::storyMode, [this] { chooseStoryMode(); });
    // The width is known only once the button exists, so it is created at x = 0 and centred
    // afterwards. Its left and right edges then serve as the guides for the other buttons.
    storyButton->set_x((VxG::width - storyButton->get_width()) / 2);
    const Float storyX = storyButton->x;
    const Float storyRight = storyX + storyButton->get_width();
    freeplayButton = TerravoxButton::create(storyX, 320, 3, Language::freeplay, [this] { chooseFreeplay(); });
    optionsButton = TerravoxButton::create(storyX, 500, 0, Language::options, [this] { chooseOptions(); });
    quitButton = TerravoxButton::create(0, 500, 0, Language::quit, [this] { quitGame(); });
    // Aligned by its right edge with the story button, whatever width the translated label gives
    // it.
    quitButton->set_x(storyRight - quitButton->get_width());
    for (const Ref<TerravoxButton>& b : {storyButton, freeplayButton, optionsButton, quitButton}) add(b);

    languageButton = squareButton("qzButton/button_language");
    languageButton->set_x(storyX - 60);
    languageButton->set_y(500);
    languageButton->onUp->callback = [this] { chooseLanguage(); };
    add(languageButton);

    randomButton = squareButton("qzButton/button_square");
    shareLabelOffset(*randomButton, -5);
    auto mark = makeRef<vexel::VxText>(0, 0, 0, String("?!"), 25);
    shadowText(*mark, 25, 2.5);
    mark->antialiasing = false;
    randomButton->set_label(mark);
    randomButton->autoCenterLabel();
    // Mirrors the language button: that one's left edge lies 60 pixels left of the story button,
    // this one's right edge 60 pixels right of it.
    randomButton->set_x(storyRight + 60 - randomButton->get_width());
    randomButton->set_y(500);
    randomButton->onUp->callback = [this] { randomSong(); };
    add(randomButton);

    splashText = makeRef<vexel::VxText>(0, 36, VxG::width, String(), 20);
    const std::vector<String> splashes = loadSplashTexts();
    // The list holds at least one entry even when the text file is missing, so there is something
    // to pick.
    splashText->set_text(*VxG::random->getObject(splashes));
    const Int size = splashSize(splashText->text);
    splashText->setFormat("assets/fonts/terravox.ttf", size, vexel::VxColor(0xFFFFFF00u), String("center"),
                          vexel::VxTextBorderStyle::SHADOW, vexel::VxColor(0xFF404000u));
    splashText->scrollFactor->set(0, 0);
    // The shadow grows with the letters: size 38 gives 3.8, size 27 gives 2.7.
    splashText->set_borderSize(size / 10.0);
    splashText->set_borderQuality(0);
    splashText->set_x(250);
    splashText->set_y(125);
    splashText->set_angle(-15);
    add(splashText);
    updateSplashFormat();

    // Without watermarks the second line is empty, but the line break before it stays.
    const String second = Main::watermarks ? "QUAVERLY  Quillex Engine " + quillexEngineVer : String();
    versionText =
        makeRef<vexel::VxText>(5, VxG::height, 0, "Pellox v" + GameConfig::PelloxVer + "\n" + second, 20);
    versionText->scrollFactor->set(0, 0);
    shadowText(*versionText, 20, 2, "left");
    versionText->antialiasing = false;
    versionText->updateHitbox();
    // The height depends on the font and the number of lines, so the final place, 5 pixels above
    // the bottom edge, is set only after the format and hitbox are settled.
    versionText->set_y(VxG::height - versionText->get_height() - 5);
    add(versionText);

    if (Controls* c = get_controls())
        c->setKeyboardScheme(SaveValue::flag("dfjk") ? KeyboardScheme::Solo() : KeyboardScheme::Duo(true),
                             true);

    if (firstStart) {
        // Only the menu camera fades in, over one second; the panorama on camBG is visible from
        // the start. Input stays locked until the tween completes, so no button can act while it
        // is still fading in.
        camMenu->set_alpha(0);
        selectedSomethin = true;
        vexel::VxTweenOptions options;
        options.ease = vexel::VxEase::cubeInOut;
        options.onComplete = [this](vexel::VxTween*) { selectedSomethin = false; };
        vexel::VxTween::tween(camMenu, {{"alpha", 1}}, 1, &options);
    }

    MusicBeatState::create();
}

// Gives a square button without a label, placed at a provisional 10, 10 that the caller replaces.
// The scale must be set before updateHitbox(), or the hitbox would not follow the enlarged picture
// and the caller's alignment by width would be off.
Ref<WidgetButton> MainMenuState::squareButton(const String& image) {
    Ref<WidgetButton> b = WidgetButton::create(10, 10);
    skinButton(*b, Paths::image(image), 20, 20);
    b->scale->set(2.5, 2.5);
    b->updateHitbox();
    b->labelOffsets[0]->set_y(-5);
    b->antialiasing = false;
    b->allowSwiping = false;
    return b;
}

AssetPreload::Ids MainMenuState::assetIds() {
    AssetPreload::Ids ids{{}, {panoramaImage, Paths::image("terravox")}};
    const Ref<vexel::VxSound>& music = VxG::sound->music;
    // The same test as in openMenuScene(): the menu track is listed only when that method would
    // have to start it.
    if (!music || !music->get_playing()) ids.sounds.push_back(Paths::music("freakyMenu"));
    return ids;
}

// Splits the file at line breaks and keeps empty lines: "a\nb\n" gives "a", "b" and "". A file
// that cannot be read counts as empty text and gives a single empty string, so the result is never
// an empty list.
std::vector<String> MainMenuState::loadSplashTexts() {
    const String text =
        platform::Assets::getText(Paths::getPath("data/splashTexts.txt", "TEXT", std::nullopt))
            .value_or(String());
    std::vector<String> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == String::npos ? String::npos : end - start));
        if (end == String::npos) return lines;
        start = end + 1;
    }
}

void MainMenuState::updateSplashFormat() { TextFormat::formatText(splashText.get()); }

Int MainMenuState::splashSize(const String& text) {
    const size_t length = characters(text);
    // Short texts, the empty one included, take the full size, which also keeps the division below
    // away from zero. From 36 characters on, size times length stays near 1350, so long texts keep
    // about the same width: 36 gives 37.5, rounded to 38, and 50 gives 27.
    if (length < 36) return 38;
    return Int(std::floor(1350.0 / Float(length) + 0.5));
}

// [SECTION] Per frame

void MainMenuState::update(Float elapsed) {
    const Ref<vexel::VxSound>& music = VxG::sound->music;
    // The scale swings between 0.7 and 0.8 and peaks each time the music time advances by 150
    // times pi, about 471. It follows the music's own clock, so it halts when the music does;
    // without music the time counts as 0 and the scale rests at 0.8.
    const Float pulse = std::abs(std::cos((music ? music->get_time() : 0) / 150)) * 0.1 + 0.7;
    splashText->scale->set(pulse, pulse);

    vexel::VxKeyboard* keys = VxG::keys.get();
    // Follows a sequence of four keys, with pressCount as the index of the next one expected. The
    // limit of 4 keeps the index inside entityKeys and ends the check once the sequence is
    // complete.
    if (keys && keys->justPressed->get_ANY() && pressCount < 4 && !selectedSomethin) {
        VX_TRACE("MainMenuState", "update", "yup: " + std::to_string(pressCount));
        if (keys->checkStatus(entityKeys[size_t(pressCount)], vexel::VxInputState::JUST_PRESSED)) {
            pressCount += 1;
            if (pressCount == 4) {
                splashText->setFormat(Language::fontPath(), 38, vexel::VxColor(0xFFFFFF00u), String("center"),
                                      vexel::VxTextBorderStyle::SHADOW, vexel::VxColor(0xFF404000u));
                splashText->set_borderSize(3.8);
                splashText->set_text("Feur !");
            }
            VX_TRACE("MainMenuState", "update", "yolo: " + std::to_string(pressCount));
        } else {
            // A wrong key starts the sequence over and is not itself tested as a first key, so the
            // first key has to be pressed again.
            pressCount = 0;
        }
    }

    if (!selectedSomethin) {
        Controls* c = get_controls();
        if (c && c->get_BACK()) VxG::switchState(makeRef<TitleState>());
    }

    MusicBeatState::update(elapsed);
}

void MainMenuState::destroy() {
    // Must run before the base class tears the scene down, because the closure reads the panorama
    // through a plain pointer. Clearing it afterwards keeps a second destroy() from reading a
    // backdrop that is gone. It is null if create() never ran.
    if (setPanoX) setPanoX();
    setPanoX = nullptr;
    MusicBeatState::destroy();
}

// [SECTION] Choices

void MainMenuState::chooseStoryMode() {
    if (selectedSomethin) return;
    VxG::sound->play(Paths::sound("confirmMenu"));
    // Set and not cleared again here: the state is about to be replaced, and a second click before
    // the switch must not start another one.
    selectedSomethin = true;
    VxG::switchState(makeRef<StoryMenuState>());
}

void MainMenuState::chooseFreeplay() {
    if (selectedSomethin) return;
    VxG::sound->play(Paths::sound("confirmMenu"));
    selectedSomethin = true;
    VxG::switchState(makeRef<FreeplayState>());
}
void MainMenuState::chooseOptions() {
    if (selectedSomethin) return;
    selectedSomethin = true;
    VxG::sound->play(Paths::sound("confirmMenu"));
    VxG::switchState(makeRef<OptionsMenu>(true));
}
void MainMenuState::chooseLanguage() {
    if (selectedSomethin) return;
    VxG::sound->play(Paths::sound("confirmMenu"));
    selectedSomethin = true;
    VxG::switchState(makeRef<LanguageMenu>(1));
}

void MainMenuState::quitGame() {
    if (selectedSomethin) return;
    // Settings changed in memory since the last write would be lost otherwise.
    if (VxG::save) VxG::save->flush();
    if (platform::Application* app = platform::Application::current()) app->quit(0);
}

// The song is fixed; only the sound is drawn at random, from 1 to 10. Sound and shake come before
// the chart is read, so they happen even when loading fails. In that case the method returns
// before PlayState is touched, and the menu remains usable.
void MainMenuState::randomSong() {
    if (selectedSomethin) return;
    VxG::sound->play(Paths::soundRandom("shit/random", 1, 10), 0.75);
    if (Ref<vexel::VxCamera> cam = VxG::get_camera()) cam->shake(0.01, 0.01);
    Ref<Song> song;
    try {
        song = Song::loadFromJson("pigomania", "pigomania");
    } catch (const platform::Error& e) {
        VX_TRACE("MainMenuState", "randomSong", "The hidden song cannot be played: " + String(e.what()));
        return;
    }
    // PlayState takes its song and mode from these static members, so they are filled before the
    // state is created.
    PlayState::SONG = song;
    PlayState::isStoryMode = false;
    PlayState::storyDifficulty = 1;
    PlayState::previousState = "pigomania";
    PlayState::storyWeek = 2;
    VxG::switchState(LoadingState::getNextState(makeRef<PlayState>(), false));
}

// [SECTION] Members by name

const vexel::VxPropertyRegistry& MainMenuState::staticProperties() {
    // Built once, on the first call, and linked to the registry of MusicBeatState so that
    // inherited members are found as well. The strings are the lookup names and can differ from
    // the C++ ones, as with loadSplashTexts() at the end; renaming a member here does not require
    // changing its string.
    static const vexel::VxPropertyRegistry r = [] {
        using C = MainMenuState;
        vexel::VxPropertyRegistry reg(vxClassName, &MusicBeatState::staticProperties(),
                                      &vexel::vxToParent<C, MusicBeatState>);
        vexel::VxPropertyRegistry::Builder<C>(reg)
            .staticProp(
                "panoramaX", [] { return panoramaX; }, [](Float v) { panoramaX = v; })
            .staticProp(
                "panoramaImage", [] { return panoramaImage; }, [](String v) { panoramaImage = std::move(v); })
            .staticProp(
                "playedMusic", [] { return playedMusic; }, [](String v) { playedMusic = std::move(v); })
            .staticProp(
                "quillexEngineVer", [] { return quillexEngineVer; },
                [](String v) { quillexEngineVer = std::move(v); })
            .staticProp(
                "gameVer", [] { return gameVer; }, [](String v) { gameVer = std::move(v); })
            .field("firstStart", &C::firstStart)
            .field("selectedSomethin", &C::selectedSomethin)
            .list("entityKeys", &C::entityKeys)
            .field("pressCount", &C::pressCount)
            .field("curSelected", &C::curSelected)
            .object<vexel::VxText>("splashText", [](C& c) { return c.splashText.get(); })
            .object<vexel::VxCamera>("camBG", [](C& c) { return c.camBG.get(); })
            .object<vexel::VxCamera>("camMenu", [](C& c) { return c.camMenu.get(); })
            .method("updateSplashFormat", &C::updateSplashFormat)
            .staticMethod("getSplashTextShit", [] { return loadSplashTexts(); });
        return reg;
    }();
    return r;
}

// Defined here so that callers can open the main menu through MenuScreens, as a plain VxState,
// without depending on this class.
Ref<vexel::VxState> MenuScreens::mainMenu() { return makeRef<MainMenuState>(); }

}  // namespace game
