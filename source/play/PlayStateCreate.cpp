// The screen build: cameras, the stage, the characters, the overlays, the strum
// line, the notes, the camera targets and the HUD, in the order that is also
// the draw order.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/core/Ascii.h"
#include "platform/core/Error.h"
#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/characters/DeadCharacter.h"
#include "source/characters/HealthIcon.h"
#include "source/characters/NoteSplash.h"
#include "source/controls/ClientPrefs.h"
#include "source/data/AssetName.h"
#include "source/data/Conductor.h"
#include "source/data/Highscore.h"
#include "source/data/Language.h"
#include "source/data/SaveValue.h"
#include "source/data/Song.h"
#include "source/framerate/DebugText.h"
#include "source/menus/AssetPreload.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/MainMenuState.h"
#include "source/notes/Note.h"
#include "source/notes/NotePath.h"
#include "source/notes/StrumNote.h"
#include "source/play/BlurVignetteShader.h"
#include "source/play/ChromaticAberration.h"
#include "source/play/DialogueBox.h"
#include "source/play/PauseSubState.h"
#include "source/play/PlayState.h"
#include "source/play/SongTrackCache.h"
#include "source/play/StageScenery.h"
#include "source/shell/GameConfig.h"
#include "source/shell/Main.h"
#include "source/shell/Paths.h"
#include "vexel/VxCamera.h"
#include "vexel/VxCameraList.h"
#include "vexel/VxG.h"
#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"
#include "vexel/addons/transition/TransitionData.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/group/VxTypedSpriteGroup.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRandom.h"
#include "vexel/math/VxRect.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/VxVideoSprite.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vexel/ui/VxBar.h"
#include "vexel/util/VxBitmapDataUtil.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using platform::Dynamic;
using vexel::VxCamera;
using vexel::VxG;
using vexel::VxSprite;
using vexel::VxText;
using vexel::VxTextBorderStyle;

namespace {

// A file at this path below the working folder. The path is built from checked
// names only.
bool fileOnDisk(const String& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

// What an asset id names on disk: the id without its library prefix.
String diskPath(const String& id) {
    const size_t colon = id.find(':');
    return colon == String::npos ? id : id.substr(colon + 1);
}

// A save language code that may become part of a file name.
bool safeLanguage(const String& code) {
    if (code.empty() || code.size() > 16) return false;
    return std::all_of(code.begin(), code.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

std::vector<String> splitLines(const String& text) {
    std::vector<String> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == String::npos ? String::npos : end - start));
        if (end == String::npos) break;
        start = end + 1;
    }
    return lines;
}

Ref<VxSprite> imageSprite(Float x, Float y, const String& key) {
    auto s = platform::makeRef<VxSprite>(x, y);
    s->loadGraphic(Paths::image(key));
    return s;
}

Ref<vexel::VxCameraList> only(const Ref<VxCamera>& camera) {
    return platform::makeRef<vexel::VxCameraList>(std::initializer_list<Ref<VxCamera>>{camera});
}

}  // namespace

// [SECTION] create

void PlayState::create() {
    // 1. A screen entered without a chart plays the fallback chart, or an empty
    // one.
    if (!SONG) {
        // The fallback chart beside the charts folders, else in its own folder.
        for (const char* folder : {"", "tutorial"}) {
            try {
                SONG = Song::loadFromJson("tutorial", folder);
                break;
            } catch (const platform::Error& e) {
                VX_TRACE("PlayState", "create", String("no fallback chart: ") + e.what());
            }
        }
        if (!SONG) {
            VX_TRACE("PlayState", "create", "playing an empty song");
            SONG = platform::makeRef<Song>("tutorial", std::vector<Ref<Section>>{}, 100);
        }
    }
    const String song = lowerSongName();
    const SongTraits& traits = SongTraits::of(song);
    SongTrackCache::dropAllBut(song);
    // The stage and cast images no menu decoded ahead decode side by side here instead of
    // one after another; what the loads below do not take goes with this create.
    // The combo cheer, played mid-song, decodes here too.
    AssetPreload images(
        AssetPreload::Ids{{Paths::sound("misc/awesomecombo")}, AssetPreload::playScreenImages(*SONG)});
    images.wait();
    createRecord(song);
    createCameras();
    readChatLines(song);
    warmHardNoteSkin();
    Float camPosX = 0, camPosY = 0;
    createStageAndCast(traits, camPosX, camPosY);
    createStrumLines();
    createCameraTargets(camPosX, camPosY);
    createHudAndOpening(traits);
    createListeners();
    MusicBeatState::create();
    createLastParts();
}

// The record's start: the screenshot text, the running screen, the counters,
// the keys and the presence texts.
void PlayState::createRecord(const String& song) {
    const String font = Language::fontPath();

    // 2.
    hud_.ssText = platform::makeRef<VxText>(20, 50, VxG::width, "", 20);
    hud_.ssText->setFormat(font, 24, vexel::VxColor(0xFFFFFFFFu), "left", VxTextBorderStyle::SHADOW,
                           vexel::VxColor(0xFF3F3F3Fu));
    hud_.ssText->set_alpha(0);
    add(hud_.ssText);
    // 3.–8.
    if (VxG::mouse) VxG::mouse->set_visible(false);
    MainMenuState::panoramaImage =
        Paths::image("panoramas/pano" + platform::num::toString(VxG::random->int_(1, 5)));
    instance = this;
    if (const Dynamic* cap = SaveValue::get("fpsCap");
        cap && platform::dynamicIsNumber(*cap) && platform::dynamicToFloat(*cap) > 290)
        if (Main* main = Main::current()) main->setFPSCap(290);
    if (VxG::sound && VxG::sound->music) VxG::sound->music->stop();
    combo = sicks = bads = shits = goods = misses = 0;
    // 9.
    NotePath::clearStoredMemory();
    // 10. The script's presence is a file on disk, looked for only under a safe
    // song name.
    {
        const String id =
            Paths::getPath("data/" + song + "/modchart.lua", platform::AssetType::TEXT, std::nullopt);
        flow_.executeModchart = AssetName::isSafe(song) && fileOnDisk(diskPath(id));
        VX_TRACE("PlayState", "create",
                 "Mod chart: " + platform::num::toString(flow_.executeModchart) + " - " + diskPath(id));
    }
    // 11.–12.
    judge_.controlArray = {"LEFT", "DOWN", "UP", "RIGHT"};
    ClientPrefs::loadPrefs();
    judge_.keysArray.clear();
    for (const char* lane : {"left", "down", "up", "right"}) {
        const std::vector<Int>* keys = ClientPrefs::keyBinds.find(lane);
        judge_.keysArray.push_back(keys ? ClientPrefs::copyKey(*keys) : std::vector<Int>{});
    }
    // 13.–15.
    switch (storyDifficulty) {
        case 0: flow_.storyDifficultyText = "Peaceful"; break;
        case 1: flow_.storyDifficultyText = "Hard"; break;
        case 2: flow_.storyDifficultyText = "Hardcore"; break;
        case 3: flow_.storyDifficultyText = "Ultra Hardcore"; break;
        default: break;
    }
    flow_.detailsText =
        isStoryMode ? "Story Mode: Chapter " + platform::num::toString(storyWeek) : "Freeplay";
    flow_.detailsPausedText = "Paused - " + flow_.detailsText;
    changePresence("Playing a song",
                   getSongPlaying(song) + " | " + flow_.detailsText + " | " + flow_.storyDifficultyText,
                   flow_.iconRPC);
}

void PlayState::createCameras() {
    // 16.–18. Cameras, drawn in the order made.
    camGame = platform::makeRef<VxCamera>(0, 0, VxG::width, VxG::height);
    stage_.camOther = platform::makeRef<VxCamera>();
    stage_.camHUD = platform::makeRef<VxCamera>();
    stage_.camMenu = platform::makeRef<VxCamera>();
    for (VxCamera* c : {stage_.camHUD.get(), stage_.camOther.get(), stage_.camMenu.get()})
        c->bgColor = vexel::VxColor(c->bgColor.value & 0x00FFFFFFu);
    VxG::cameras->reset(camGame);
    VxG::cameras->add(stage_.camOther, true);
    VxG::cameras->add(stage_.camHUD, true);
    VxG::cameras->add(stage_.camMenu, true);
    // The front-end's default list is the engine's: edited in place, it stays
    // shared.
    if (Ref<vexel::VxCameraList> defaults = VxCamera::get_defaultCameras()) {
        defaults->clear();
        defaults->push_back(camGame);
    }
    VxG::set_camera(camGame);
    vexel::TransitionData::set_camera(stage_.camMenu);
    stage_.camHUD->set_alpha(SaveValue::flag("transparentHUD") ? 0.8 : 1);
    persistentUpdate = true;
    persistentDraw = true;
}

// The song's tempo map and its chat lines, from the dialogue file in the
// player's language first.
void PlayState::readChatLines(const String& song) {
    // 19.–22.
    Conductor::mapBPMChanges(SONG);
    Conductor::changeBPM(SONG->get_bpm());
    vitals_.deathReason = Language::deathRegular;
    hud_.dialogueChat = {""};
    if (AssetName::isSafe(song)) {
        std::vector<String> candidates;
        if (const String* lang = SaveValue::text("language")) {
            const String code = platform::ascii::lower(*lang);
            if (safeLanguage(code)) candidates.push_back("data/" + song + "/dialogue_" + code + ".txt");
        }
        candidates.push_back("data/" + song + "/dialogue.txt");
        for (const String& file : candidates) {
            const String id = Paths::getPath(file, platform::AssetType::TEXT, std::nullopt);
            if (!fileOnDisk(diskPath(id))) continue;
            if (std::optional<String> text = platform::Assets::getText(id)) {
                hud_.dialogueChat = splitLines(*text);
                break;
            }
        }
    }
    VX_TRACE(
        "PlayState", "create",
        "INFORMATION ABOUT WHAT U PLAYIN WIT:\nFRAMES: " + platform::num::toString(Conductor::safeFrames) +
            "\nZONE: " + platform::num::toString(Conductor::safeZoneOffset) +
            "\nTS: " + platform::num::toString(Conductor::timeScale) +
            "\nSpectator Mode : " + platform::num::toString(SaveValue::flag("SpectatorMode")));
}

void PlayState::warmHardNoteSkin() {
    // 23. The hard skin is warmed up once: its hold sheet is merged over the
    // tracked copy, the rectangle clipped to both bitmaps.
    for (const char* key : {"noteSkins/hardcore/funky", "noteSkins/hardcore/funkyEnds"})
        NotePath::image(key, String("shared"));
    {
        const String funkyPath =
            Paths::getPath("images/noteSkins/hardcore/funky.png", platform::AssetType::IMAGE, "shared");
        const String endsPath =
            Paths::getPath("images/noteSkins/hardcore/funkyEnds.png", platform::AssetType::IMAGE, "shared");
        Ref<vexel::VxGraphic> funky = platform::Assets::exists(funkyPath, platform::AssetType::IMAGE)
                                          ? vexel::VxGraphic::fromAssetKey(funkyPath)
                                          : nullptr;
        Ref<vexel::VxGraphic> ends = platform::Assets::exists(endsPath, platform::AssetType::IMAGE)
                                         ? vexel::VxGraphic::fromAssetKey(endsPath)
                                         : nullptr;
        for (const auto& [graphic, path] : {std::pair{funky, funkyPath}, std::pair{ends, endsPath}}) {
            auto tracked = NotePath::currentTrackedAssets.find(path);
            if (!graphic || !graphic->bitmap || !funky || !funky->bitmap ||
                tracked == NotePath::currentTrackedAssets.end() || !tracked->second ||
                !tracked->second->bitmap) {
                VX_TRACE("PlayState", "create", "hard note skin warm-up skipped for " + path);
                continue;
            }
            platform::Rectangle rect(0, 0, funky->bitmap->get_width(), funky->bitmap->get_height());
            platform::Point at(0, 0);
            vexel::VxBitmapDataUtil::merge(graphic->bitmap, rect, tracked->second->bitmap, at, 255, 255, 255,
                                           255);
        }
    }
}

void PlayState::createStageAndCast(const SongTraits& traits, Float& camPosX, Float& camPosY) {
    // 24.–25.
    vitals_.useTerravoxHealth = previousState == "story" || previousState == "pigomania" ||
                                (previousState == "freeplay" && FreeplayState::useTerravoxHealth) ||
                                traits.alwaysHearts;
    if (traits.skipsCountdown) flow_.skipCountDown = true;

    // 26.–32. Stage, characters, stage layers.
    stage_.buildStageBack();
    hud_.chatGroup = platform::makeRef<vexel::VxTypedSpriteGroup<VxSprite>>(0, 0);
    stage_.buildCharacters(camPosX, camPosY);
    if (gf) {
        add(gf);
        if (stage_.kind() != StageKind::STAGE) remove(gf.get(), false);
    }
    if (stage_.kind() != StageKind::PORTAL) add(dad);
    stage_.buildStageMiddle();
    add(boyfriend);
    add(bfDead);
    boyfriend->getParticlesLocation();
    stage_.dadArray.push_back(dad);
    stage_.boyfriendArray.push_back(boyfriend);
    stage_.buildStageFront();
    // 33.–34.
    stage_.buildStageOverlays();
    // 35. The dialogue box is made but not shown: the song's lines become chat
    // lines instead.
    flow_.dialogueBox =
        platform::makeRef<DialogueBox>(false, std::make_shared<std::vector<String>>(flow_.dialogue));
    flow_.dialogueBox->scrollFactor->set(0, 0);
    flow_.dialogueBox->finishThing = [this] { flow_.startCountdown(); };
}

void PlayState::createStrumLines() {
    // 36.–38. Strum line and receptor groups.
    Conductor::seek(-5000);
    const Bool middle = SaveValue::flag("MiddleScroll") || flow_.forceMiddleScroll;
    const Bool down = SaveValue::flag("downscroll");
    judge_.strumLine =
        platform::makeRef<VxSprite>(middle ? STRUM_X_MIDDLESCROLL : STRUM_X,
                                    down ? VxG::height - (middle ? 160 : 150) : (middle ? 70 : 60));
    judge_.strumLine->makeGraphic(VxG::width, 10);
    judge_.strumLineCinematicOffset = down ? -40 : 30;
    judge_.strumLine->scrollFactor->set(0, 0);
    if (middle) {
        judge_.strumLine->screenCenter(vexel::VxAxes::X);
        judge_.strumLine->x += 150;
        STRUM_X_MIDDLESCROLL = platform::num::toInt(std::trunc(judge_.strumLine->x));
    }
    strumLineNotes = platform::makeRef<vexel::VxTypedGroup<StrumNote>>();
    add(strumLineNotes);
    playerStrums = platform::makeRef<vexel::VxTypedGroup<StrumNote>>();
    opponentStrums = platform::makeRef<vexel::VxTypedGroup<StrumNote>>();

    // 39.
    judge_.generateSong(SONG->get_song());
}

void PlayState::createCameraTargets(Float camPosX, Float camPosY) {
    // 40. Camera targets.
    stage_.camFollow = platform::makeRef<vexel::VxObject>(0, 0, 1, 1);
    stage_.camFollow->setPosition(camPosX, camPosY);
    if (prevCamFollow) {
        stage_.camFollow = prevCamFollow;
        prevCamFollow = nullptr;
    }
    add(stage_.camFollow);
    Ref<VxCamera> camera = VxG::get_camera();
    camera->follow(stage_.camFollow, vexel::VxCameraFollowStyle::LOCKON, 0.04);
    stage_.camStatic = platform::makeRef<vexel::VxObject>(0, 0, 1, 1);
    stage_.camHudStatic = platform::makeRef<vexel::VxObject>(0, 0, 1, 1);
    add(stage_.camStatic);
    add(stage_.camHudStatic);
    stage_.camOther->follow(stage_.camStatic, vexel::VxCameraFollowStyle::LOCKON, 0.04);
    camera->set_zoom(get_defaultCamZoom());
    {
        Ref<vexel::VxPoint> p = stage_.camFollow->getPosition();
        camera->focusOn(p);
        p->put();
        p = stage_.camStatic->getPosition();
        stage_.camOther->focusOn(p);
        p->put();
    }
    VxG::worldBounds->set(0, 0, VxG::width, VxG::height);
    VxG::fixedTimestep = false;
    if (stage_.kind() == StageKind::PIGO)
        camera->follow(stage_.camFollow, vexel::VxCameraFollowStyle::LOCKON, 0.6);
}

void PlayState::createHudAndOpening(const SongTraits& traits) {
    // 41. Note splashes: the group with its first splash, in the first lane's
    // colours.
    if (SaveValue::flag("splash")) {
        judge_.grpNoteSplashes = platform::makeRef<vexel::VxTypedGroup<VxSprite>>();
        auto firstSplash = platform::makeRef<NoteSplash>(100, 100);
        const auto& lane0 = GameConfig::arrowRGB[0];
        firstSplash->updateRgb(
            {vexel::VxColor(lane0[0]), vexel::VxColor(lane0[1]), vexel::VxColor(lane0[2])});
        judge_.grpNoteSplashes->add(firstSplash);
        add(judge_.grpNoteSplashes);
        judge_.noteSplashOp = true;
    }

    // 42.–43.
    hud_.buildHud();
    add(hud_.chatGroup);
    if (traits.startsDark) {
        camGame->set_alpha(0);
        stage_.camHUD->set_alpha(0);
    }
    stage_.buildHudCameras();
    if (traits.vignetteOverlay && stage_.vignette) stage_.vignette->set_cameras(only(stage_.camOther));
    hud_.ssText->set_cameras(only(stage_.camMenu));

    // 44.–46. The opening.
    flow_.startingSong = true;
    if (SongFlow::opensWithCutscene(traits))
        flow_.playCutsceneOf(*traits.openingCutscene, std::nullopt);
    else
        flow_.startCountdown();
    if (traits.hiddenOpponent) {
        dad->set_alpha(0);
        vitals_.health = 2;
        if (hud_.iconP2) hud_.iconP2->set_alpha(0);
        stage_.camHUD->set_alpha(0);
    }

    // 47.
    if (vitals_.useTerravoxHealth) {
        for (VxSprite* s : {hud_.healthBarFront.get(), static_cast<VxSprite*>(hud_.healthBar.get()),
                            hud_.healthBarDad.get(), hud_.healthBarBG.get()})
            if (s) s->set_visible(false);
    } else if (vitals_.terravoxHealthBar) {
        vitals_.terravoxHealthBar->set_visible(false);
    }
}

void PlayState::createListeners() {
    // 48.
    PauseSubState::preloadChapterTracks(storyWeek);

    // 49.–50. The stage delivers key events between frames.
    if (platform::Stage* stage = VxG::get_stage()) {
        stage->addEventListener(
            platform::KeyboardEvent::KEY_DOWN,
            [this](platform::Event& e) { judge_.onKeyPress(static_cast<platform::KeyboardEvent&>(e)); },
            PlayJudge::keyListenerPriority, this);
        stage->addEventListener(
            platform::KeyboardEvent::KEY_UP,
            [this](platform::Event& e) { judge_.onKeyRelease(static_cast<platform::KeyboardEvent&>(e)); },
            PlayJudge::keyListenerPriority, this);
        listening_ = true;
    }
}

void PlayState::createLastParts() {
    // 51.–55.
    hud_.buildBotplayText();
    stage_.deepDarkAltMode =
        Highscore::getScore(Highscore::formatSong(SONG->get_song(), storyDifficulty), storyDifficulty) != 0;
    VX_TRACE("PlayState", "create",
             String("has deep dark alt mechanic: ") + (stage_.deepDarkAltMode ? "yes" : "no"));
    {
        Ref<DebugText> page = platform::makeRef<DebugText>();
        page->set_cameras(only(stage_.camMenu));
        page->set_visible(DebugText::on);
        hud_.debugText = page;
        add(page);
    }
    vitals_.buildDurabilityBar();
    vitals_.set_durability(vitals_.durability);

    // 56.
    if (flow_.syncCutsene) flow_.syncCutsene();
}

// [SECTION] Stage

namespace {

// The scenery's members and the stage part's fields of the same names (the events and the
// members by name reach the part's).
using SceneryField = Ref<VxSprite> StageScenery::*;
using StageField = Ref<VxSprite> PlayStage::*;
const std::pair<SceneryField, StageField> SCENERY_FIELDS[] = {
    {&StageScenery::piglingbg, &PlayStage::piglingbg},
    {&StageScenery::bgtrevvin, &PlayStage::bgtrevvin},
    {&StageScenery::trevvin, &PlayStage::trevvin},
    {&StageScenery::deepDarkBG, &PlayStage::deepDarkBG},
    {&StageScenery::netherBG, &PlayStage::netherBG},
    {&StageScenery::fortressbg, &PlayStage::fortressbg},
    {&StageScenery::walkBG, &PlayStage::walkBG},
    {&StageScenery::daStupidPillagers, &PlayStage::daStupidPillagers},
    {&StageScenery::bgRunning, &PlayStage::bgRunning},
    {&StageScenery::baldoAndGF, &PlayStage::baldoAndGF},
    {&StageScenery::jukebox, &PlayStage::jukebox},
    {&StageScenery::bg, &PlayStage::bg},
    {&StageScenery::bg2, &PlayStage::bg2},
    {&StageScenery::bg3, &PlayStage::bg3},
    {&StageScenery::raidbg, &PlayStage::raidbg},
    {&StageScenery::gfbastion, &PlayStage::gfbastion},
    {&StageScenery::batolomewbastion, &PlayStage::batolomewbastion},
    {&StageScenery::deepDarkIntro, &PlayStage::deepDarkIntro},
    {&StageScenery::deepDarkOutro, &PlayStage::deepDarkOutro},
    {&StageScenery::vignette, &PlayStage::vignette},
    {&StageScenery::batolomew, &PlayStage::batolomew},
    {&StageScenery::raidfg, &PlayStage::raidfg},
};

// A layer of the stage's scenery built on the part: the part's members go into the scenery
// first (a later layer may use an earlier one's), the layer's come back out.
void buildSceneryLayer(PlayStage& stage, PlayContext& ctx,
                       void (StageScenery::*layer)(StageScenery::Context&)) {
    StageScenery scenery;
    scenery.select(ctx.curStage);
    for (const auto& [mine, theirs] : SCENERY_FIELDS) scenery.*mine = stage.*theirs;
    StageScenery::Context c;
    PlayState& screen = ctx.screen;
    c.add = [&screen](const Ref<vexel::VxBasic>& o) { screen.add(o); };
    c.camGame = PlayState::camGame;
    c.camHUD = stage.camHUD;
    c.camOther = stage.camOther;
    (scenery.*layer)(c);
    for (const auto& [mine, theirs] : SCENERY_FIELDS) stage.*theirs = scenery.*mine;
}

}  // namespace

void PlayStage::buildStageBack() {
    StageScenery scenery;
    StageScenery::Context c;
    PlayState& screen = ctx_.screen;
    c.add = [&screen](const Ref<vexel::VxBasic>& o) { screen.add(o); };
    c.camGame = PlayState::camGame;
    c.camHUD = camHUD;
    c.camOther = camOther;
    c.vfx = SaveValue::flag("vfx");
    c.setDefaultCamZoom = [&screen](Float zoom) { screen.set_defaultCamZoom(zoom); };
    c.camMovement = &camMovement;
    c.dadcanDance = &ctx_.events.dadcanDance;
    c.videoFile = [](const String& id) { return platform::Assets::getPath(id); };
    scenery.buildBack(ctx_.SONG ? ctx_.SONG->getString("stage") : String(), c);
    ctx_.curStage = scenery.curStage;
    kind_ = kindOf(ctx_.curStage);
    for (const auto& [mine, theirs] : SCENERY_FIELDS) this->*theirs = scenery.*mine;
    if (scenery.videoFall) videoFall = scenery.videoFall;
    if (scenery.chrom) chrom = scenery.chrom;
    if (scenery.butVignetteShader) butVignetteShader = scenery.butVignetteShader;
}

void PlayStage::buildStageMiddle() { buildSceneryLayer(*this, ctx_, &StageScenery::buildMiddle); }

void PlayStage::buildStageFront() {
    // The scenery first: on "portal" the opponent stands in front of the bat.
    buildSceneryLayer(*this, ctx_, &StageScenery::buildFront);
    if (kind_ == StageKind::DEEP_DARK) {
        ctx_.boyfriend->altDanceAnim = "-begin";
        ctx_.dad->altDanceAnim = "-begin";
    } else if (kind_ == StageKind::PORTAL) {
        ctx_.screen.add(ctx_.dad);
    }
    // The stages' spare singers, made but not added; the song events swap them
    // in.
    auto spareBoyfriend = [this](const String& name) {
        auto b = platform::makeRef<Boyfriend>(0, 0, name);
        b->getParticlesLocation();
        boyfriendArray.push_back(b);
    };
    if (kind_ == StageKind::ONWARD) ctx_.dad->set_visible(false);
    const StageScenery::SpareSingers& spare = StageScenery::spareSingers(kind_);
    for (std::string_view name : spare.players) spareBoyfriend(String(name));
    // The cave's spare opponent stands where the opponent stands.
    const bool inPlace = kind_ == StageKind::CAVE;
    for (std::string_view name : spare.opponents)
        dadArray.push_back(
            platform::makeRef<Character>(inPlace ? ctx_.dad->x : 0, inPlace ? ctx_.dad->y : 0, String(name)));
}

void PlayStage::buildStageOverlays() {
    const Ref<vexel::VxCameraList> other = only(camOther);
    blackLow = imageSprite(2400, 0, "hudassets/blackLow");
    blackLow->updateHitbox();
    blackLow->y -= 300;
    blackTop = imageSprite(-2400, 0, "hudassets/blackTop");
    blackTop->updateHitbox();
    blackTop->y -= 70;
    for (VxSprite* bar : {blackLow.get(), blackTop.get()}) {
        bar->scrollFactor->set(0, 0);
        bar->set_alpha(0);
        bar->set_cameras(other);
        ctx_.screen.add(bar);
    }
    blackStuff = platform::makeRef<VxSprite>();
    blackStuff->makeGraphic(VxG::width, VxG::height, StageScenery::BLACK_OVERLAY);
    blackStuff->scrollFactor->set(0, 0);
    blackStuff->set_cameras(other);
    ctx_.screen.add(blackStuff);
    blackStuff->set_alpha(kind_ == StageKind::RAID || kind_ == StageKind::DEEP_DARK ||
                                  kind_ == StageKind::BASTION || kind_ == StageKind::ONWARD
                              ? 1
                              : 0);
    if (kind_ != StageKind::PIGO) {
        whiteStuff = platform::makeRef<VxSprite>();
        whiteStuff->makeGraphic(VxG::width, VxG::height, StageScenery::WHITE_OVERLAY);
        whiteStuff->screenCenter();
        whiteStuff->scrollFactor->set(0, 0);
        whiteStuff->set_cameras(other);
        ctx_.screen.add(whiteStuff);
        whiteStuff->set_alpha(kind_ == StageKind::NETHER ? 1 : 0);
    }
}

StageKind PlayStage::kindOf(std::string_view name) {
    static const std::pair<const char*, StageKind> table[] = {
        {"bastion", StageKind::BASTION}, {"cave", StageKind::CAVE},       {"deep-dark", StageKind::DEEP_DARK},
        {"nether", StageKind::NETHER},   {"nether2", StageKind::NETHER2}, {"onward", StageKind::ONWARD},
        {"pigo", StageKind::PIGO},       {"portal", StageKind::PORTAL},   {"raid", StageKind::RAID},
    };
    for (const auto& [n, kind] : table)
        if (name == n) return kind;
    return StageKind::STAGE;
}

// [SECTION] Characters

namespace {

void midpointOf(VxSprite& s, Float& x, Float& y) {
    Ref<vexel::VxPoint> p = s.getGraphicMidpoint();
    x = p->x;
    y = p->y;
    p->put();
}

// The opponent's place and the camera's start on it, by the opponent's name.
void placeOpponent(PlayContext& ctx, PlayStage& stage, const String& player2, Float& camPosX,
                   Float& camPosY) {
    struct Opponent {
        const char* name;
        // A move by (dx, dy), or to (x, y) when absolute.
        Bool absolute;
        Float x, y;
        // The camera point from the midpoint after the move; none keeps the first
        // one.
        Bool moveCamera;
        Float camX, camY;
        std::optional<Float> zoom;
        Int camPosXOffset = 0, camPosYOffset = 0;
    };
    static const Opponent opponents[] = {
        {"brute", false, 0, 0, true, 0, 0, 2.3},
        {"gf", true, 400, 130, false, 0, 0, std::nullopt},
        {"gf portal", false, 0, 0, true, -100, -75, 2.3},
        {"gf walk", false, 0, 0, true, 0, -400, 1.0},
        {"old-zombPig", false, -140, -190, true, 140, 0, 0.8},
        {"piglin", false, -140, -190, true, 140, 0, 0.8},
        {"piglins", false, 0, 0, false, 0, 0, 0.9},
        {"pillager", false, 0, 0, true, 0, -50, 2.3},
        {"pngPig", false, 84, 466, true, 310, 0, 0.6},
        {"skelly", false, 235, 466, true, 310, 0, 0.3, -300, 300},
        {"warden", false, 0, 0, true, 0, 0, 2.0},
        {"wither-skelly", true, 0, 0, true, -550, -390, 1.4},
        {"zombolio", false, 84, 466, true, 100, 0, 0.3},
    };
    for (const Opponent& o : opponents) {
        if (player2 != o.name) continue;
        if (o.absolute)
            ctx.dad->setPosition(o.x, o.y);
        else {
            ctx.dad->x += o.x;
            ctx.dad->y += o.y;
        }
        if (o.moveCamera) {
            midpointOf(*ctx.dad, camPosX, camPosY);
            camPosX += o.camX;
            camPosY += o.camY;
        }
        if (o.zoom) stage.dadCamZoom = *o.zoom;
        if (o.camPosXOffset) stage.dadCamPosX = o.camPosXOffset;
        if (o.camPosYOffset) stage.dadCamPosY = o.camPosYOffset;
        if (player2 == "gf" && ctx.isStoryMode) {
            camPosX += 600;
            stage.tweenCamIn();
        }
        break;
    }
}

// The singers' places and the camera's start on the stages that set them.
void placeCastOnStage(PlayContext& ctx, PlayStage& stage, Float& camPosX, Float& camPosY) {
    if (stage.kind() == StageKind::BASTION || stage.kind() == StageKind::DEEP_DARK ||
        stage.kind() == StageKind::RAID || stage.kind() == StageKind::PORTAL) {
        ctx.boyfriend->setPosition(0, 0);
        ctx.dad->setPosition(0, 0);
        stage.bfCamZoom = stage.kind() == StageKind::DEEP_DARK ? 0.6 : 0.9;
        stage.posOffset = 13;
        if (stage.kind() == StageKind::PORTAL) {
            ctx.boyfriend->set_visible(false);
            ctx.dad->set_visible(false);
            ctx.events.gfcanDance = ctx.events.dadcanDance = ctx.events.bfcanDance = false;
        }
    } else if (stage.kind() == StageKind::CAVE) {
        ctx.boyfriend->x += 840;
        ctx.boyfriend->y += 380;
        stage.bfCamZoom = 0.3;
        Ref<vexel::VxPoint> p = ctx.boyfriend->getMidpoint();
        camPosX = p->x - 560;
        camPosY = p->y - 300;
        p->put();
        ctx.camGame->scroll->set(camPosX, camPosY);
    } else if (stage.kind() == StageKind::NETHER) {
        ctx.boyfriend->x -= 770;
        ctx.boyfriend->y -= 450;
        stage.bfCamZoom = 0.6;
        stage.posOffset = 13;
    } else if (stage.kind() == StageKind::ONWARD) {
        ctx.boyfriend->setPosition(0, 0);
        ctx.dad->setPosition(0, 0);
        stage.posOffset = 5;
        ctx.screen.set_defaultCamZoom(1.4);
        midpointOf(*ctx.dad, camPosX, camPosY);
        camPosY += 200;
        ctx.camGame->scroll->set(camPosX, camPosY);
    } else if (stage.kind() == StageKind::PIGO) {
        ctx.boyfriend->setPosition(690, 260);
        ctx.dad->setPosition(-230, -200);
        stage.posOffset = 13;
    }
}

}  // namespace

void PlayStage::buildCharacters(Float& camPosX, Float& camPosY) {
    const String gfVersion = ctx_.SONG->getString("gfVersion");
    ctx_.gf = nullptr;
    if (gfVersion != "none") ctx_.gf = platform::makeRef<Character>(400, 130, gfVersion);

    const String player2 = ctx_.SONG->getString("player2");
    ctx_.dad = platform::makeRef<Character>(100, 100, player2);
    midpointOf(*ctx_.dad, camPosX, camPosY);

    placeOpponent(ctx_, *this, player2, camPosX, camPosY);

    const String player1 = ctx_.SONG->getString("player1");
    ctx_.boyfriend = platform::makeRef<Boyfriend>(770, 450, player1);
    ctx_.bfDead = platform::makeRef<DeadCharacter>(770, 450, player1);
    ctx_.bfDead->set_visible(false);

    placeCastOnStage(ctx_, *this, camPosX, camPosY);
    // A character whose sheet the pack lacks has no frames and draws nothing; the
    // song plays on.
    const std::pair<Character*, const char*> cast[] = {
        {ctx_.gf.get(), "gfVersion"}, {ctx_.dad.get(), "player2"}, {ctx_.boyfriend.get(), "player1"}};
    for (const auto& [c, role] : cast)
        if (c && !c->get_frames())
            VX_TRACE(
                "PlayState", "buildCharacters",
                String("no atlas for the ") + role + " \"" + c->curCharacter + "\": drawn without frames");
}

}  // namespace game
