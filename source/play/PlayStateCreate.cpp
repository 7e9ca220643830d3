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
#include "source/menus/MenuScreens.h"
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
    // The combo cheer and the miss sounds, played mid-song, decode here too.
    AssetPreload images(AssetPreload::Ids{{Paths::sound("misc/awesomecombo"), Paths::sound("misc/hit1"),
                                           Paths::sound("misc/hit2"), Paths::sound("misc/hit3")},
                                          AssetPreload::playScreenImages(*SONG)});
    images.wait();
    createRecord(song);
    // 16.–18.
    stage_.buildCameras();
    persistentUpdate = true;
    persistentDraw = true;
    readChatLines(song);
    warmHardNoteSkin();
    Float camPosX = 0, camPosY = 0;
    createStageAndCast(traits, camPosX, camPosY);
    createStrumLines();
    // 40.
    stage_.buildCameraTargets(camPosX, camPosY);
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
    add(hud_.buildScreenshotText(font));
    // 3.–8.
    if (VxG::mouse) VxG::mouse->set_visible(false);
    MenuScreens::panoramaImage =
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
        flow_.useModchart(AssetName::isSafe(song) && fileOnDisk(diskPath(id)), diskPath(id));
    }
    // 11.–12.
    judge_.bindLanes();
    // 13.–15.
    flow_.buildPresence(song);
}

// The song's tempo map and its chat lines, from the dialogue file in the
// player's language first.
void PlayState::readChatLines(const String& song) {
    // 19.–22.
    Conductor::mapBPMChanges(SONG);
    Conductor::changeBPM(SONG->get_bpm());
    vitals_.resetDeathReason();
    std::vector<String> lines{""};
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
                lines = splitLines(*text);
                break;
            }
        }
    }
    hud_.setChatLines(std::move(lines));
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
    vitals_.useHearts(previousState == "story" || previousState == "pigomania" ||
                      (previousState == "freeplay" && MenuScreens::useTerravoxHealth) || traits.alwaysHearts);
    flow_.takeTraits(traits);

    // 26.–32. Stage, characters, stage layers.
    stage_.buildStageBack();
    hud_.buildChatGroup();
    stage_.buildCast(camPosX, camPosY);
    events_.stageBuilt(stage_.kind(), stage_.opponentDances());
    // 35. The dialogue box is made but not shown: the song's lines become chat
    // lines instead.
    flow_.buildDialogueBox();
}

void PlayState::createStrumLines() {
    // 36.–38. Strum line and receptor groups.
    Conductor::seek(-5000);
    const Bool middle = SaveValue::flag("MiddleScroll") || flow_.forceMiddleScroll;
    const Bool down = SaveValue::flag("downscroll");
    judge_.buildStrumLine(middle ? STRUM_X_MIDDLESCROLL : STRUM_X, down, middle);
    if (middle) STRUM_X_MIDDLESCROLL = platform::num::toInt(std::trunc(judge_.strumLine->x));
    strumLineNotes = platform::makeRef<vexel::VxTypedGroup<StrumNote>>();
    add(strumLineNotes);
    playerStrums = platform::makeRef<vexel::VxTypedGroup<StrumNote>>();
    opponentStrums = platform::makeRef<vexel::VxTypedGroup<StrumNote>>();

    // 39.
    judge_.generateSong(SONG->get_song());
}

void PlayState::createHudAndOpening(const SongTraits& traits) {
    // 41. Note splashes: the group with its first splash, in the first lane's
    // colours.
    if (SaveValue::flag("splash")) add(judge_.buildSplashes());

    // 42.–43.
    // The HUD with the vitals' displays between its layers, the snowball prompts above.
    const Bool down = SaveValue::flag("downscroll");
    const HealthView health = vitals_.view();
    hud_.buildHealthBar(down);
    hud_.buildScoreLine(down, health.heartHealth);
    hud_.buildIcons(down, traits, {stage_.hasDuoDad(), stage_.duoBF().get(), stage_.duoDad().get()});
    hud_.buildXpBar();
    hud_.buildXpText(vitals_.buildHotbar(down));
    vitals_.buildItems(traits);
    vitals_.buildHeartRow(hud_.xpBarY());
    hud_.buildComboText(health.heartHealth);
    vitals_.buildStatusIcons();
    hud_.buildComboPicture();
    stage_.buildPressPrompts(down, judge_.strumLine ? judge_.strumLine->y : 0, traits);
    add(hud_.chatGroup);
    if (traits.startsDark) {
        camGame->set_alpha(0);
        stage_.camHUD()->set_alpha(0);
    }
    const Ref<vexel::VxCameraList> onHud = stage_.buildHudCameras();
    judge_.showOn(onHud);
    hud_.showOn(onHud, stage_.camMenu());
    vitals_.showOn(onHud);
    hud_.placeIcons(health.heartHealth, vitals_.hotbar->x, vitals_.hotbar->x + vitals_.hotbar->width);
    if (traits.vignetteOverlay && stage_.scenery().vignette)
        stage_.scenery().vignette->set_cameras(vexel::VxCameraList::of(stage_.camOther()));

    // 44.–46. The opening.
    flow_.beginOpening(traits);
    if (traits.hiddenOpponent) {
        dad->set_alpha(0);
        vitals_.fillHealth();
        hud_.hideOpponentIcon();
        stage_.camHUD()->set_alpha(0);
    }

    // 47.
    hud_.hideBarForHearts(vitals_.view().heartHealth);
    vitals_.hideUnusedHearts();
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
    stage_.chooseDeepDarkAltMode();
    add(hud_.buildDebugPage(vexel::VxCameraList::of(stage_.camMenu())));
    vitals_.buildDurabilityBar();
    vitals_.set_durability(vitals_.durability);

    // 56.
    if (flow_.syncCutsene) flow_.syncCutsene();
}

}  // namespace game
