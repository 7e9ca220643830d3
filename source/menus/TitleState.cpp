/*
 * Runs the title screen from the first scene to the choice of the next screen. The scene is built
 * with its main part hidden, and a second later the intro starts; beats and steps of the music
 * then bring up its lines until beat 32 or the Enter key ends it. After that, Enter or the start
 * button plays the confirm sound, and an update check decides which screen follows. The static
 * initialized flag separates the first visit, which sets up music, tempo and transitions, from
 * later ones, which skip the intro; skippedIntro and transitioning decide what input may do.
 */
#include "source/menus/TitleState.h"

#include <string>

#include "platform/app/Application.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/core/Trace.h"
#include "source/controls/KeyboardScheme.h"
#include "source/controls/PlayerSettings.h"
#include "source/data/Conductor.h"
#include "source/data/Highscore.h"
#include "source/data/Language.h"
#include "source/data/SaveValue.h"
#include "source/menus/FirstLaunchState.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/StoryMenuState.h"
#include "source/menus/WidgetButton.h"
#include "source/online/DiscordClient.h"
#include "source/play/ColorBlindShaders.h"
#include "source/shell/Paths.h"
#include "source/shell/QuillexEngineData.h"
#include "source/shell/ShadowText.h"
#include "source/updating/UpdateAvailableScreen.h"
#include "vexel/VxG.h"
#include "vexel/addons/transition/GraphicTransTileDiamond.h"
#include "vexel/addons/transition/TransitionData.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/input/VxInputState.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/math/VxRandom.h"
#include "vexel/math/VxRect.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxTextBorderStyle.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxSave.h"
#include "vexel/util/VxTimer.h"

namespace game {

using platform::Dynamic;
using platform::makeRef;
using vexel::VxG;

namespace {

// The owner of the exit listener: the application keeps one listener per owner, however
// often the title is shown.
const char exitOwner = 0;

void tween(const vexel::VxTweenTarget& target, const char* field, Float to, Float seconds,
           vexel::VxEaseFunction ease) {
    vexel::VxTweenOptions options;
    options.ease = std::move(ease);
    vexel::VxTween::tween(target, {{field, to}}, seconds, &options);
}

// The decodes started at start-up for the first visit's create.
std::unique_ptr<AssetPreload>& startUpPreload() {
    // Filled before the first visit and moved out by create, so later visits find it null.
    static std::unique_ptr<AssetPreload> preload;
    return preload;
}

// The cover planes of the intro.
constexpr uint32_t BLACK_COVER = 0xFF000000u;
constexpr uint32_t WHITE_COVER = 0xFFFFFFFFu;

// The clear background lets the cameras behind show through. Each call appends to the camera list,
// so the order of the calls in create fixes the order of the cameras.
Ref<vexel::VxCamera> transparentCamera() {
    auto camera = makeRef<vexel::VxCamera>();
    camera->bgColor.set_alpha(0);
    VxG::cameras->add(camera);
    return camera;
}

}  // namespace

TitleState::TitleState() : MusicBeatState() {}

TitleState::~TitleState() = default;

// [SECTION] Start-up work and scene

std::vector<String> TitleState::sceneImages() {
    // These are the pictures create loads for its scene. An image added there belongs here too, or
    // it is decoded only when it is loaded.
    return {Paths::image("PreTitleBG"),
            Paths::image("titleBG"),
            Paths::image("aspect bars/aspectBarsBloom", std::string_view("shared")),
            Paths::image("logoBumpin"),
            Paths::image("mobs"),
            Paths::image("qzButton/button_large")};
}

void TitleState::preloadFirstVisit(Int width, Int height) {
    // The two fills have the colours of the intro's covers. Width and height have to equal the
    // screen size create passes to makeGraphic for the fills to match those covers.
    startUpPreload() = std::make_unique<AssetPreload>(
        AssetPreload::Ids{{}, sceneImages()},
        std::vector<AssetPreload::Fill>{{width, height, BLACK_COVER}, {width, height, WHITE_COVER}});
}

// Null before preloadFirstVisit and again once create has taken the preload.
AssetPreload* TitleState::firstVisitPreload() { return startUpPreload().get(); }

void TitleState::create() {
    // The loads below take what the start-up decodes; the decodes still running are waited
    // for (side by side on the workers, begun before the game existed). What the loads do not
    // take goes with this create.
    const std::unique_ptr<AssetPreload> early = std::move(startUpPreload());
    if (early) early->wait();

    const Ref<platform::AssetLibrary> library = platform::Assets::getLibrary(platform::Assets::DEFAULT);
    VX_TRACE("TitleState", "create",
             "Loaded " + std::to_string(library ? library->list().size() : 0) + " assets (DEFAULT)");
    PlayerSettings::init();

    camBG = transparentCamera();
    camBG2 = transparentCamera();
    camAlphabet = transparentCamera();
    camChars = transparentCamera();
    camOther = transparentCamera();
    // Logo, characters, bars and start button all draw on this camera, so they are built now but
    // stay unseen until skipIntro shows it.
    camChars->set_visible(false);

    DiscordClient::initialize();
    if (platform::Application* app = platform::Application::current()) {
        // The listener captures nothing of this state, so it can still run at exit, long after the
        // title is gone.
        app->addEventListener(
            platform::Event::EXIT, [](platform::Event&) { DiscordClient::shutdown(); }, 0, &exitOwner);
    }

    VxG::autoPause = false;
    VxG::set_fullscreen(false);
    VxG::mouse->set_useSystemCursor(true);

    const std::vector<std::vector<String>> intro = loadIntroTexts();
    // The list has at least one entry, even for a missing or empty text file, so there is an
    // object to pick.
    curWacky = *VxG::random->getObject(intro);

    MusicBeatState::create();

    // The save is bound ahead of the settings, scores and flags handled below; keep it in front of
    // them.
    VxG::save->bind("zorble", "tessmorrow");
    QuillexEngineData::initSave();
    Language::regenerateLang();
    Highscore::load();
    ColorBlindShaders::UpdateColors();

    if (SaveValue::isSet("weekUnlocked")) {
        std::vector<bool>& weeks = StoryMenuState::weekUnlocked;
        // A list of fewer than four entries gets one unlocked entry in front, which moves the
        // others up by one: false, true, true becomes true, false, true, true. The insert also
        // means that an empty list has an entry 0 for the next line to read.
        if (weeks.size() < 4) weeks.insert(weeks.begin(), true);
        if (!weeks[0]) weeks[0] = true;
    }

    if (Controls* c = get_controls())
        c->setKeyboardScheme(SaveValue::flag("dfjk") ? KeyboardScheme::Solo() : KeyboardScheme::Duo(true),
                             true);

    otherCoolBG = makeRef<vexel::VxSprite>();
    otherCoolBG->loadGraphic(Paths::image("PreTitleBG"));
    otherCoolBG->antialiasing = false;
    otherCoolBG->updateHitbox();
    otherCoolBG->scale->set(1.3, 1.3);
    // This second update takes in the 1.3 scale, so screenCenter centres the enlarged picture and
    // not the source size.
    otherCoolBG->updateHitbox();
    otherCoolBG->screenCenter();
    otherCoolBG->set_camera(camBG);
    add(otherCoolBG);

    // Lies over otherCoolBG on the same camera. beatHit makes it opaque and fades it out in 0.2
    // seconds, so the picture below shows between beats.
    coolBG = makeRef<vexel::VxSprite>();
    coolBG->loadGraphic(Paths::image("titleBG"));
    coolBG->antialiasing = false;
    coolBG->updateHitbox();
    add(coolBG);
    coolBG->scale->set(1.3, 1.3);
    coolBG->updateHitbox();
    coolBG->screenCenter();
    coolBG->set_camera(camBG);

    aspectBars = makeRef<vexel::VxSprite>();
    aspectBars->loadGraphic(Paths::image("aspect bars/aspectBarsBloom", std::string_view("shared")));
    aspectBars->antialiasing = false;
    aspectBars->updateHitbox();
    add(aspectBars);
    aspectBars->set_camera(camChars);

    logoBl = makeRef<vexel::VxSprite>(0, 0);
    logoBl->loadGraphic(Paths::image("logoBumpin"));
    logoBl->antialiasing = true;
    logoBl->scale->set(0.25, 0.25);
    logoBl->updateHitbox();
    logoBl->set_x(logoBl->x + 5);
    logoBl->set_y(logoBl->y + 5);
    logoBl->set_camera(camChars);
    add(logoBl);

    mobs = makeRef<vexel::VxSprite>(VxG::width * 0.4, 0);
    if (Ref<vexel::VxAtlasFrames> frames = Paths::getSparrowAtlas("mobs")) mobs->set_frames(frames);
    mobs->animation->addByPrefix("idle", "mobs idle", 30, false);
    mobs->scale->set(0.7, 0.7);
    mobs->antialiasing = true;
    // Centred by the unscaled frame: no hitbox update after the scaling.
    mobs->screenCenter();
    // The resting height is kept before the sprite is moved below the bottom edge; skipIntro
    // slides it back up to this value.
    oldYpos = mobs->y;
    mobs->set_y(VxG::height);
    add(mobs);
    mobs->set_camera(camChars);

    startButton = WidgetButton::create(10, 10);
    skinButton(*startButton, Paths::image("qzButton/button_large"), 200, 20);
    startButton->scale->set(3, 3);
    // From here the button is 600 by 60, three times its 200 by 20 frame. The label takes its
    // width from that, and the placement further down leaves 20 pixels on the right and 40 below.
    startButton->updateHitbox();
    shareLabelOffset(*startButton, -5);
    auto label = makeRef<vexel::VxText>(0, 0, startButton->get_width(), Language::pressToPlay, 30);
    shadowText(*label, 30, 3);
    label->antialiasing = false;
    startButton->set_label(label);
    startButton->antialiasing = false;
    startButton->autoCenterLabel();
    startButton->set_x(VxG::width - startButton->get_width() - 20);
    startButton->set_y(VxG::height - 100);
    startButton->allowSwiping = false;
    startButton->set_camera(camChars);
    startButton->onUp->callback = [this] {
        // The same guard as for Enter in update: no launch during the intro, and no second one
        // while the first is under way.
        if (!transitioning && skippedIntro) launchGame();
    };
    add(startButton);

    // Holds both covers and, later, each intro line, so skipIntro clears the whole intro by
    // removing this one group.
    credGroup = makeRef<vexel::VxGroup>();
    add(credGroup);
    blackStuff = makeRef<vexel::VxSprite>();
    blackStuff->makeGraphic(VxG::width, VxG::height, BLACK_COVER);
    blackStuff->updateHitbox();
    blackStuff->set_camera(camBG2);
    credGroup->add(blackStuff);
    whiteStuff = makeRef<vexel::VxSprite>();
    whiteStuff->makeGraphic(VxG::width, VxG::height, WHITE_COVER);
    whiteStuff->updateHitbox();
    whiteStuff->set_camera(camBG2);
    credGroup->add(whiteStuff);
    whiteStuff->set_alpha(0);

    // Not added to the state: the lines are drawn through credGroup. This group counts them for
    // placement and lists them for deleteCoolText.
    textGroup = makeRef<vexel::VxTypedGroup<Alphabet>>();

    // The menu music (on a first visit) and the intro's pictures decode during its first second.
    AssetPreload::Ids introAssets{
        {}, {Paths::image("quillex engine crew"), Paths::image("crew"), Paths::image("alphabet")}};
    // Only the first visit starts the music in startIntro, so only then is it worth decoding.
    if (!initialized) introAssets.sounds.push_back(Paths::music("freakyMenu"));
    _introPreload = std::make_unique<AssetPreload>(introAssets);
    _introTimer = makeRef<vexel::VxTimer>();
    // The callback holds a bare this, which is why destroy cancels the timer.
    _introTimer->start(1, [this](vexel::VxTimer*) { startIntro(); });
}

std::vector<std::vector<String>> TitleState::loadIntroTexts() {
    // A file that cannot be read counts as empty text, which still gives one line with one empty
    // part.
    const String text = platform::Assets::getText(Paths::getPath("data/introText.txt", "TEXT", std::nullopt))
                            .value_or(String());
    std::vector<std::vector<String>> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        const String line = text.substr(start, end == String::npos ? String::npos : end - start);
        std::vector<String> parts;
        size_t from = 0;
        // Cuts the line at each double dash and drops the dashes: "a--b" gives "a" and "b", "a--"
        // gives "a" and an empty part, and a line without dashes stays one part. beatHit shows the
        // first two parts.
        while (true) {
            const size_t cut = line.find("--", from);
            parts.push_back(line.substr(from, cut == String::npos ? String::npos : cut - from));
            if (cut == String::npos) break;
            from = cut + 2;
        }
        lines.push_back(std::move(parts));
        if (end == String::npos) break;
        start = end + 1;
    }
    return lines;
}

// Makes a hidden picture for a beat to reveal. It is centred across the screen only, at the height
// given, and sits on the camera of the text lines, so it zooms and tilts with them.
Ref<vexel::VxSprite> TitleState::picture(const String& key, Float y_) {
    auto sprite = makeRef<vexel::VxSprite>(0, y_);
    sprite->loadGraphic(Paths::image(key));
    add(sprite);
    sprite->set_visible(false);
    sprite->updateHitbox();
    sprite->screenCenter(vexel::VxAxes::X);
    sprite->set_camera(camAlphabet);
    sprite->antialiasing = true;
    return sprite;
}

void TitleState::startIntro() {
    // Decoded by now unless slower than the first second; then they are decoded here.
    if (_introPreload) _introPreload->ready();
    // Everything in this block is set through statics or the shared sound front end and outlives
    // this state, so it is done once and not on each return to the title.
    if (!initialized) {
        Ref<vexel::VxGraphic> diamond =
            vexel::VxGraphic::fromClass(vexel::VxClass::get<vexel::GraphicTransTileDiamond>());
        if (diamond) {
            // The default transitions go on using this graphic in other states, so it must survive
            // state changes and moments when nothing shows it.
            diamond->persist = true;
            diamond->set_destroyOnNoUse(false);
        }
        // Builds a black tile fade of the given length and vertical direction. Its area reaches
        // past the screen on all sides: with a width of 1280 it would run from -200 to 1592.
        auto data = [&](Float seconds, Float dirY) {
            vexel::TransitionTileData tiles;
            tiles.asset = diamond;
            tiles.width = 32;
            tiles.height = 32;
            return makeRef<vexel::TransitionData>(
                String("fade"), vexel::VxColor(0xFF000000u), seconds, makeRef<vexel::VxPoint>(0, dirY), tiles,
                makeRef<vexel::VxRect>(-200, -200, VxG::width * 1.4, VxG::height * 1.4));
        };
        vexel::VxTransitionableState::defaultTransIn = data(1.0, -1);
        vexel::VxTransitionableState::defaultTransOut = data(0.7, 1);
        // This state already exists when the defaults change, so it is given them directly.
        transIn = vexel::VxTransitionableState::defaultTransIn;
        transOut = vexel::VxTransitionableState::defaultTransOut;

        // Starts silent and rises to a volume of 0.7 over four seconds.
        VxG::sound->playMusic(Paths::music("freakyMenu"), 0);
        if (VxG::sound->music) VxG::sound->music->fadeIn(4, 0, 0.7);
        MainMenuState::panoramaImage =
            Paths::image("panoramas/pano" + std::to_string(VxG::random->int_(1, 5)));
        // At 125 beats a minute a beat lasts 60000 / 125 = 480 milliseconds, so beat 32, the end
        // of the intro, comes after 15.36 seconds.
        Conductor::changeBPM(125);
    }
    persistentUpdate = true;
    ngSpr = picture("quillex engine crew", VxG::height * 0.57);
    crew = picture("crew", VxG::height * 0.5);
    VxG::mouse->set_visible(true);
    // On a later visit the intro ends here at once, after the pictures were made, so that
    // skipIntro can remove them. On the first visit the flag set here is what lets Enter skip the
    // intro from now on.
    if (initialized)
        skipIntro();
    else
        initialized = true;
    vexel::TransitionData::set_camera(camOther);
}

// [SECTION] Intro lines

void TitleState::createCoolText(const std::vector<String>& lines) {
    // The lines drop from above the screen to heights 200, 260, 320 and so on. Existing lines are
    // not counted, so the group has to be empty, or the new lines land on the old ones; the beats
    // call deleteCoolText first where needed.
    endMore = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        auto line = makeRef<Alphabet>(0, -20, lines[i], true, false);
        line->screenCenter(vexel::VxAxes::X);
        line->set_camera(camAlphabet);
        credGroup->add(line);
        textGroup->add(line);
        tween(line, "y", Float(i) * 60 + 200, 0.5, vexel::VxEase::expoOut);
    }
}

void TitleState::addMoreText(const String& text) {
    linesAdded += 1;
    // Taken before the new line joins the group, so it is the line's own index: with one line
    // showing, the new one goes to 1 * 60 + 200 = 260.
    const Float n = textGroup->length;
    auto line = makeRef<Alphabet>(0, 0, text, true, false);
    line->screenCenter(vexel::VxAxes::X);
    line->set_camera(camAlphabet);
    credGroup->add(line);
    textGroup->add(line);
    const Float targetY = n * 60 + 200;
    // With endMore set the line rises from the bottom edge. Otherwise it slides in from the side,
    // from the left when linesAdded is odd and from the right when it is even.
    if (endMore) {
        line->set_y(VxG::height);
        tween(line, "y", targetY, 0.5, vexel::VxEase::expoOut);
    } else {
        // The centred position has to be read before the line is moved off the screen, as it is
        // where the tween ends.
        const Float targetX = line->x;
        line->set_x(linesAdded % 2 == 1 ? -line->get_width() : VxG::width);
        tween(line, "x", targetX, 0.5, vexel::VxEase::expoOut);
        line->set_y(targetY);
    }
}

void TitleState::deleteCoolText() {
    endMore = false;
    // Each pass takes the front line out of both groups, and removing it from the member list
    // brings the next one to the front, so the loop runs until none is left.
    while (textGroup->length > 0 && !textGroup->members.empty()) {
        Ref<Alphabet> first = textGroup->members.front();
        credGroup->remove(first, true);
        textGroup->remove(first, true);
    }
}

// [SECTION] Beats and steps

void TitleState::beatHit() {
    MusicBeatState::beatHit();
    // Each beat pushes the zoom up by 0.02, and update draws it back towards cameraZoom in the
    // frames between.
    if (Ref<vexel::VxCamera> cam = VxG::get_camera()) cam->set_zoom(cam->zoom + 0.02);
    const bool even = curBeat % 2 == 0;
    if (even && mobs) mobs->animation->play(String("idle"));
    // Tilts to one side on even beats and to the other on odd ones; update lets the angle die
    // away.
    if (doRotate) {
        const Float angle = even ? 5 : -5;
        camBG->set_angle(angle);
        camAlphabet->set_angle(angle);
    }
    coolBG->set_alpha(1);
    tween(coolBG, "alpha", 0, 0.2, vexel::VxEase::quadOut);
    // Past this point only intro lines follow; the bounce, the tilt and the background flash above
    // go on for as long as the title is shown.
    if (skippedIntro) return;

    // A text without a second part gives an empty second line at beat 20.
    const String first = curWacky.empty() ? String() : curWacky[0];
    const String second = curWacky.size() > 1 ? curWacky[1] : String();
    switch (curBeat) {
        case 1: createCoolText({CREDIT_LINE}); break;
        case 3: addMoreText("and the"); break;
        case 5:
            if (crew) crew->set_visible(true);
            break;
        case 7:
            deleteCoolText();
            if (crew) crew->set_visible(false);
            createCoolText({"present"});
            break;
        case 9:
            deleteCoolText();
            createCoolText({"Quillex Engine"});
            break;
        case 11: addMoreText("by"); break;
        case 13:
            endMore = true;
            addMoreText("The coolest coders");
            break;
        case 14:
            if (ngSpr) ngSpr->set_visible(true);
            break;
        case 16:
            // The cover fades for twelve beats, 480 * 12 / 1000 = 5.76 seconds, so it is gone at
            // about beat 28, when the flashing lines of stepHit begin.
            tween(blackStuff, "alpha", 0, Conductor::crochet * 12 / 1000, vexel::VxEase::quadOut);
            deleteCoolText();
            if (ngSpr) ngSpr->set_visible(false);
            createCoolText({first});
            break;
        case 20:
            endMore = true;
            addMoreText(second);
            break;
        case 24:
            deleteCoolText();
            createCoolText({"Coolest QVY"});
            break;
        case 26:
            endMore = true;
            addMoreText("Terravox Mod");
            break;
        case 27:
            deleteCoolText();
            // No more tilting for the final lines; skipIntro turns it on again.
            doRotate = false;
            break;
        case 30:
            endMore = true;
            cameraZoom = 1.2;
            addMoreText("PELLOX");
            break;
        case 32: skipIntro(); break;
        default: break;
    }
}

void TitleState::stepHit() {
    MusicBeatState::stepHit();
    if (skippedIntro) return;
    // With four steps to a beat, 112 is beat 28, 114 falls half a beat later, 116 is beat 29 and
    // 124 is beat 31. The first case can start a new block at height 200 because beat 27 has
    // cleared the lines. The line of beat 30 joins the same block, and the last one here rises
    // from below, since that beat left endMore set.
    switch (curStep) {
        case 112:
            createCoolText({"Sunder"});
            flash(Conductor::crochet / 1000);
            break;
        case 114:
            addMoreText("Lumen");
            flash(Conductor::crochet / 1000);
            break;
        case 116:
            addMoreText("Zorble");
            flash(Conductor::crochet / 1000);
            break;
        case 124:
            cameraZoom = 1.4;
            addMoreText("LETS GO!!!");
            break;
        default: break;
    }
}

void TitleState::flash(Float seconds) { camOther->flash(vexel::VxColor(0xFFFFFFFFu), seconds); }

// [SECTION] Per frame

void TitleState::update(Float elapsed) {
    // Set ahead of the base update at the end, so that what runs there sees this frame's music
    // time.
    if (VxG::sound && VxG::sound->music) Conductor::setPosition(musicPosition(VxG::sound->music));

    if (Ref<vexel::VxCamera> cam = VxG::get_camera()) {
        // Keeps 95 percent of the distance to the target each frame: from 1.0 towards 1.2 the
        // first step gives 1.01. The text camera copies the result, so lines and pictures zoom
        // along with the default camera.
        const Float zoom = (cam->zoom - cameraZoom) * 0.95 + cameraZoom;
        cam->set_zoom(zoom);
        camAlphabet->set_zoom(zoom);
    }
    const Float bgZoom = (camBG->zoom - 1) * 0.95 + 1;
    camBG->set_zoom(bgZoom);
    camBG2->set_zoom(bgZoom);
    camChars->set_zoom(bgZoom);
    // Shrinks the tilt set on a beat by five percent a frame: 5, 4.75, 4.51 and so on.
    camAlphabet->set_angle(camAlphabet->angle * 0.95);
    camBG->set_angle(camBG->angle * 0.95);

    if (VxG::keys && VxG::keys->checkStatus(vexel::VxKey::ENTER, vexel::VxInputState::JUST_PRESSED)) {
        // The launch test has to come before the skip. In the other order, the press that ends the
        // intro would find skippedIntro set and launch as well.
        if (!transitioning && skippedIntro) launchGame();
        if (!skippedIntro && initialized) skipIntro();
    }

    MusicBeatState::update(elapsed);
}

Float TitleState::musicPosition(const Ref<vexel::VxSound>& music) {
    // A looped music starts its time again at each loop; the beats count on, so a loop
    // shorter than the intro still reaches the intro's end instead of playing it again
    // over itself.
    const Float time = music->get_time();
    // Another sound object starts the count afresh, so time gathered from the previous one is not
    // added to it.
    if (music != _music) {
        _music = music;
        _loopedTime = 0;
    } else if (time < _lastMusicTime) {
        // A time lower than the last one seen is taken as a loop, and the length of the repeated
        // stretch is added. With a loop from 2000 to 10000, a jump from 9990 to 2005 adds 8000 and
        // returns 10005. If the end is not beyond the loop start, the last time seen stands in for
        // it.
        const Float end = music->endTime.value_or(music->get_length());
        _loopedTime += end > music->loopTime ? end - music->loopTime : _lastMusicTime - music->loopTime;
    }
    _lastMusicTime = time;
    return time + _loopedTime;
}

void TitleState::skipIntro() {
    // Beat 32, Enter and a later visit's startIntro can each lead here, so only the first call
    // does the work.
    if (skippedIntro) return;
    cameraZoom = 1.0;
    camChars->set_visible(true);
    doRotate = true;
    // Both pictures are still null when Enter on a later visit comes before the intro timer, as
    // initialized is already true then.
    if (ngSpr) remove(ngSpr);
    if (crew) remove(crew);
    flash(4);
    remove(credGroup);
    // From now on beatHit and stepHit bring no more lines, and Enter and the start button may
    // launch.
    skippedIntro = true;
    tween(mobs, "y", oldYpos, 1.5, vexel::VxEase::expoInOut);
}

// [SECTION] Confirm and update check

void TitleState::launchGame() {
    flash(0.4);
    VxG::sound->play(Paths::sound("Titleselect"), 0.7);
    // The callers test this flag and this method does not; setting it keeps a second press from
    // starting another timer and check.
    transitioning = true;
    // The main menu's pictures decode during the confirm timer.
    _menuPreload = std::make_unique<AssetPreload>(MainMenuState::assetIds());
    _confirmTimer = makeRef<vexel::VxTimer>();
    _confirmTimer->start(0.5, [this](vexel::VxTimer*) { startUpdateCheck(); });
}

void TitleState::startUpdateCheck() {
    // The worker keeps only the queue; a screen gone by then refuses the post.
    std::shared_ptr<NextCallbacks> queue = nextCallbacks;
    TitleState* self = this;
    const bool started = UpdateCheck::start([queue, self](UpdateOutcome outcome) {
        // Copying the posted callback then copies a pointer and not the whole outcome.
        auto shared = std::make_shared<const UpdateOutcome>(std::move(outcome));
        queue->post([self, shared] { self->finishUpdateCheck(*shared); });
    });
    // When a check was started, the screen changes only once its outcome has been posted back;
    // otherwise it has to be done here, or the title would never move on.
    if (!started) {
        VX_TRACE("TitleState", "launchGame", "An update check is still running; going on without one");
        UpdateOutcome none;
        finishUpdateCheck(none);
    }
}

UpdateOutcome TitleState::onUpdateData(const String& list) {
    return UpdateCheck::onUpdateData(*UpdateCheck::source(), UpdateCheck::currentTarget(), list);
}

// A failed fetch goes straight to the main menu, even on a first launch. An older build gets the
// notice unless leftState is set; in that case it is treated like a current or unchecked one, and
// the firstLaunch flag decides.
TitleState::NextScreen TitleState::chooseNextScreen(const UpdateOutcome& outcome) {
    switch (outcome.kind) {
        case UpdateOutcome::Kind::FETCH_FAILED: return NextScreen::MAIN_MENU;
        case UpdateOutcome::Kind::OLDER:
            if (!UpdateAvailableScreen::leftState) return NextScreen::UPDATE_NOTICE;
            break;
        case UpdateOutcome::Kind::CURRENT:
        case UpdateOutcome::Kind::NOT_CHECKED: break;
    }
    return SaveValue::flag("firstLaunch") ? NextScreen::FIRST_LAUNCH : NextScreen::MAIN_MENU;
}

void TitleState::finishUpdateCheck(const UpdateOutcome& outcome) {
    // The check only gathers its messages; they are written out here, together with the decision
    // they led to.
    for (const String& line : outcome.traces) VX_TRACE("TitleState", "onUpdateData", line);
    const NextScreen next = chooseNextScreen(outcome);
    if (next == NextScreen::UPDATE_NOTICE) VX_TRACE("TitleState", "onUpdateData", "OLD VER!!!");
    if (next == NextScreen::FIRST_LAUNCH) {
        VxG::switchState(makeRef<FirstLaunchState>());
        return;
    }
    if (next == NextScreen::UPDATE_NOTICE) {
        VxG::switchState(
            makeRef<UpdateAvailableScreen>(outcome.files, outcome.newestVersion, outcome.changelog));
        return;
    }
    // Only the main menu takes these pictures along. On the two paths above they stay with this
    // state, and destroy lets them go.
    if (_menuPreload) {
        // Decoded by now unless slower than the confirm timer and the check; then this waits
        // for what is left.
        _menuPreload->wait();
        // Ownership moves on here, so this state's destroy no longer drops the decoded pictures.
        AssetPreload::carry(std::move(_menuPreload));
    }
    VxG::switchState(makeRef<MainMenuState>());
}

void TitleState::destroy() {
    // Both timers call back into this state, so they are cancelled before the base class is torn
    // down. Moving each out first leaves the member null while cancel runs.
    if (Ref<vexel::VxTimer> t = std::move(_introTimer)) t->cancel();
    if (Ref<vexel::VxTimer> t = std::move(_confirmTimer)) t->cancel();
    _introPreload = nullptr;
    _menuPreload = nullptr;
    _music = nullptr;
    MusicBeatState::destroy();
}

// [SECTION] Members by name

const vexel::VxPropertyRegistry& TitleState::staticProperties() {
    // Built once, on first use, and linked to the parent's registry. The strings are the names
    // members are looked up by and do not follow a rename in the code; linesAdded, for one, is
    // listed under another name.
    static const vexel::VxPropertyRegistry r = [] {
        using C = TitleState;
        vexel::VxPropertyRegistry reg(vxClassName, &MusicBeatState::staticProperties(),
                                      &vexel::vxToParent<C, MusicBeatState>);
        vexel::VxPropertyRegistry::Builder<C>(reg)
            .staticProp(
                "initialized", [] { return initialized; }, [](Bool v) { initialized = v; })
            .object<vexel::VxCamera>("camBG", [](C& c) { return c.camBG.get(); })
            .object<vexel::VxCamera>("camBG2", [](C& c) { return c.camBG2.get(); })
            .object<vexel::VxCamera>("camAlphabet", [](C& c) { return c.camAlphabet.get(); })
            .object<vexel::VxCamera>("camChars", [](C& c) { return c.camChars.get(); })
            .object<vexel::VxCamera>("camOther", [](C& c) { return c.camOther.get(); })
            .object<vexel::VxSprite>("otherCoolBG", [](C& c) { return c.otherCoolBG.get(); })
            .object<vexel::VxSprite>("coolBG", [](C& c) { return c.coolBG.get(); })
            .object<vexel::VxSprite>("aspectBars", [](C& c) { return c.aspectBars.get(); })
            .object<vexel::VxSprite>("logoBl", [](C& c) { return c.logoBl.get(); })
            .object<vexel::VxSprite>("mobs", [](C& c) { return c.mobs.get(); })
            .object<vexel::VxSprite>("blackStuff", [](C& c) { return c.blackStuff.get(); })
            .object<vexel::VxSprite>("whiteStuff", [](C& c) { return c.whiteStuff.get(); })
            .object<vexel::VxSprite>("ngSpr", [](C& c) { return c.ngSpr.get(); })
            .object<vexel::VxSprite>("crew", [](C& c) { return c.crew.get(); })
            .list("curWacky", &C::curWacky)
            .field("swagShit", &C::linesAdded)
            .field("endMore", &C::endMore)
            .field("skippedIntro", &C::skippedIntro)
            .field("transitioning", &C::transitioning)
            .field("cameraZoom", &C::cameraZoom)
            .field("doRotate", &C::doRotate)
            .field("oldYpos", &C::oldYpos)
            .method("startIntro", &C::startIntro)
            .method("addMoreText", &C::addMoreText)
            .method("createCoolText", [](C& c, std::vector<String> lines) { c.createCoolText(lines); })
            .method("deleteCoolText", &C::deleteCoolText)
            .method("skipIntro", &C::skipIntro)
            .method("launchGame", &C::launchGame);
        return reg;
    }();
    return r;
}

}  // namespace game
