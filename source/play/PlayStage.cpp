#include "source/play/PlayStage.h"

#include "platform/app/Application.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/characters/HealthIcon.h"
#include "source/characters/PotionParticle.h"
#include "source/data/Conductor.h"
#include "source/data/Language.h"
#include "source/data/Section.h"
#include "source/data/Song.h"
#include "source/modchart/ModchartHooks.h"
#include "source/notes/Note.h"
#include "source/play/DialogueBox.h"
#include "source/play/PlayFacade.h"
#include "source/play/PlayState.h"
#include "source/play/ScreenshotWriter.h"
#include "source/shell/CoolUtil.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/group/VxTypedSpriteGroup.h"
#include "vexel/system/VxSound.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/ui/VxBar.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxTimer.h"

namespace game {

using vexel::VxG;

PlayStage::PlayStage(PlayContext& context) : ctx_(context) {}

PlayStage::~PlayStage() = default;

// [SECTION] Members by name (the play screen's registry forwards each of them here)

const vexel::VxPropertyRegistry& PlayStage::properties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("PlayStage");
        vexel::VxPropertyRegistry::Builder<PlayStage>(reg)
            .object<vexel::VxCamera>("camHUD", [](PlayStage& s) { return s.camHUD.get(); })
            .object<vexel::VxCamera>("camOther", [](PlayStage& s) { return s.camOther.get(); })
            .object<vexel::VxCamera>("camMenu", [](PlayStage& s) { return s.camMenu.get(); })
            .object<vexel::VxObject>(
                "camFollow", [](PlayStage& s) { return s.camFollow.get(); },
                [](PlayStage& s, vexel::VxObject* o) { facade::assign(s.camFollow, o, "camFollow"); })
            .object<vexel::VxObject>(
                "camStatic", [](PlayStage& s) { return s.camStatic.get(); },
                [](PlayStage& s, vexel::VxObject* o) { facade::assign(s.camStatic, o, "camStatic"); })
            .object<vexel::VxObject>(
                "camHudStatic", [](PlayStage& s) { return s.camHudStatic.get(); },
                [](PlayStage& s, vexel::VxObject* o) { facade::assign(s.camHudStatic, o, "camHudStatic"); })
            .field("inProgress", &PlayStage::inProgress)
            .field("canTween", &PlayStage::canTween_)
            .field("camZooming", &PlayStage::camZooming)
            .field("canChangeDefaultZoom", &PlayStage::canChangeDefaultZoom)
            .field("dadCamZoom", &PlayStage::dadCamZoom)
            .field("bfCamZoom", &PlayStage::bfCamZoom)
            .field("defaultCamAngle", &PlayStage::defaultCamAngle)
            .field("camAngle", &PlayStage::camAngle)
            .field("damageCamAngle", &PlayStage::damageCamAngle)
            .field("camMovement", &PlayStage::camMovement)
            .field("dadCamPosX", &PlayStage::dadCamPosX)
            .field("dadCamPosY", &PlayStage::dadCamPosY)
            .field("bfCamPosX", &PlayStage::bfCamPosX)
            .field("dadnoteMovementXoffset", &PlayStage::dadnoteMovementXoffset)
            .field("dadnoteMovementYoffset", &PlayStage::dadnoteMovementYoffset)
            .field("bfnoteMovementXoffset", &PlayStage::bfnoteMovementXoffset)
            .field("bfnoteMovementYoffset", &PlayStage::bfnoteMovementYoffset)
            .field("posOffset", &PlayStage::posOffset)
            .object<Character>(
                "duoDad", [](PlayStage& s) { return s.duoDad.get(); },
                [](PlayStage& s, Character* o) { facade::assign(s.duoDad, o, "duoDad"); })
            .object<Character>(
                "duoBF", [](PlayStage& s) { return s.duoBF.get(); },
                [](PlayStage& s, Character* o) { facade::assign(s.duoBF, o, "duoBF"); })
            .field("hasDuoDad", &PlayStage::hasDuoDad)
            .field("hasDuoBF", &PlayStage::hasDuoBF)
            .readOnlyList("dadArray",
                          [](PlayStage& s) -> const std::vector<Ref<Character>>& { return s.dadArray; })
            .readOnlyList("boyfriendArray",
                          [](PlayStage& s) -> const std::vector<Ref<Character>>& { return s.boyfriendArray; })
            .object<vexel::VxSprite>(
                "blackLow", [](PlayStage& s) { return s.blackLow.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.blackLow, o, "blackLow"); })
            .object<vexel::VxSprite>(
                "blackTop", [](PlayStage& s) { return s.blackTop.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.blackTop, o, "blackTop"); })
            .object<vexel::VxSprite>(
                "blackStuff", [](PlayStage& s) { return s.blackStuff.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.blackStuff, o, "blackStuff"); })
            .object<vexel::VxSprite>(
                "whiteStuff", [](PlayStage& s) { return s.whiteStuff.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.whiteStuff, o, "whiteStuff"); })
            .object<vexel::VxSprite>(
                "vignette", [](PlayStage& s) { return s.vignette.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.vignette, o, "vignette"); })
            .object<vexel::VxSprite>(
                "bgtrevvin", [](PlayStage& s) { return s.bgtrevvin.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.bgtrevvin, o, "bgtrevvin"); })
            .object<vexel::VxSprite>(
                "trevvin", [](PlayStage& s) { return s.trevvin.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.trevvin, o, "trevvin"); })
            .object<vexel::VxSprite>(
                "batolomew", [](PlayStage& s) { return s.batolomew.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.batolomew, o, "batolomew"); })
            .object<vexel::VxSprite>(
                "netherBG", [](PlayStage& s) { return s.netherBG.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.netherBG, o, "netherBG"); })
            .object<vexel::VxSprite>(
                "videoFall", [](PlayStage& s) { return s.videoFall.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.videoFall, o, "videoFall"); })
            .object<vexel::VxSprite>(
                "fortressbg", [](PlayStage& s) { return s.fortressbg.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.fortressbg, o, "fortressbg"); })
            .object<vexel::VxSprite>(
                "piglingbg", [](PlayStage& s) { return s.piglingbg.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.piglingbg, o, "piglingbg"); })
            .object<vexel::VxSprite>(
                "gfbastion", [](PlayStage& s) { return s.gfbastion.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.gfbastion, o, "gfbastion"); })
            .object<vexel::VxSprite>(
                "batolomewbastion", [](PlayStage& s) { return s.batolomewbastion.get(); },
                [](PlayStage& s, vexel::VxSprite* o) {
                    facade::assign(s.batolomewbastion, o, "batolomewbastion");
                })
            .object<vexel::VxSprite>(
                "raidbg", [](PlayStage& s) { return s.raidbg.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.raidbg, o, "raidbg"); })
            .object<vexel::VxSprite>(
                "raidfg", [](PlayStage& s) { return s.raidfg.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.raidfg, o, "raidfg"); })
            .object<vexel::VxSprite>(
                "daPressButton", [](PlayStage& s) { return s.daPressButton.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.daPressButton, o, "daPressButton"); })
            .object<vexel::VxSprite>(
                "pressSpace", [](PlayStage& s) { return s.pressSpace.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.pressSpace, o, "pressSpace"); })
            .object<vexel::VxSprite>(
                "bg3", [](PlayStage& s) { return s.bg3.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.bg3, o, "bg3"); })
            .object<vexel::VxSprite>(
                "walkBG", [](PlayStage& s) { return s.walkBG.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.walkBG, o, "walkBG"); })
            .object<vexel::VxSprite>(
                "daStupidPillagers", [](PlayStage& s) { return s.daStupidPillagers.get(); },
                [](PlayStage& s, vexel::VxSprite* o) {
                    facade::assign(s.daStupidPillagers, o, "daStupidPillagers");
                })
            .object<vexel::VxSprite>(
                "jukebox", [](PlayStage& s) { return s.jukebox.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.jukebox, o, "jukebox"); })
            .object<vexel::VxSprite>(
                "baldoAndGF", [](PlayStage& s) { return s.baldoAndGF.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.baldoAndGF, o, "baldoAndGF"); })
            .object<vexel::VxSprite>(
                "bgRunning", [](PlayStage& s) { return s.bgRunning.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.bgRunning, o, "bgRunning"); })
            .object<vexel::VxSprite>(
                "deepDarkBG", [](PlayStage& s) { return s.deepDarkBG.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.deepDarkBG, o, "deepDarkBG"); })
            .object<vexel::VxSprite>(
                "deepDarkIntro", [](PlayStage& s) { return s.deepDarkIntro.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.deepDarkIntro, o, "deepDarkIntro"); })
            .object<vexel::VxSprite>(
                "deepDarkOutro", [](PlayStage& s) { return s.deepDarkOutro.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.deepDarkOutro, o, "deepDarkOutro"); })
            .object<vexel::VxSprite>(
                "bg", [](PlayStage& s) { return s.bg.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.bg, o, "bg"); })
            .object<vexel::VxSprite>(
                "bg2", [](PlayStage& s) { return s.bg2.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.bg2, o, "bg2"); })
            .object<vexel::VxGraphicsShader>(
                "chrom", [](PlayStage& s) { return s.chrom.get(); },
                [](PlayStage& s, vexel::VxGraphicsShader* o) { facade::assign(s.chrom, o, "chrom"); })
            .object<vexel::VxGraphicsShader>(
                "butVignetteShader", [](PlayStage& s) { return s.butVignetteShader.get(); },
                [](PlayStage& s, vexel::VxGraphicsShader* o) {
                    facade::assign(s.butVignetteShader, o, "butVignetteShader");
                })
            .object<vexel::VxGraphicsShader>(
                "desatShader", [](PlayStage& s) { return s.desatShader.get(); },
                [](PlayStage& s, vexel::VxGraphicsShader* o) {
                    facade::assign(s.desatShader, o, "desatShader");
                })
            .field("otherShitExists", &PlayStage::jukeboxDances)
            .field("deepDarkAltMode", &PlayStage::deepDarkAltMode);
        return reg;
    }();
    return r;
}

// [SECTION] Camera and screenshots

void PlayStage::tweenCamIn() {
    Ref<vexel::VxCamera> camera = VxG::get_camera();
    if (!camera) return;
    vexel::VxTweenOptions options;
    options.ease = vexel::VxEase::quadOut;
    vexel::VxTween::tween(camera, {{"zoom", 1.3}}, Conductor::stepCrochet * 4 / 1000, &options);
}

void PlayStage::moveCam() {
    const Character* dad = ctx_.dad.get();
    const Character* bf = ctx_.boyfriend.get();
    if (!ctx_.SONG || !dad || !bf || !camFollow) return;
    const Int step = ctx_.screen.curStep;
    const auto& sections = ctx_.SONG->get_notes();
    const size_t index = step < 0 ? sections.size() : size_t(step / 16);
    if (index >= sections.size() || !sections[index]) return;
    follow_.setNames(dad->curCharacter, ctx_.curStage, bf->curCharacter);
    CameraFollow::Inputs in;
    in.mustHitSection = sections[index]->get_mustHitSection();
    in.mx = dad->x + dad->width / 2;
    in.my = dad->y + dad->height / 2;
    in.bx = bf->x + bf->width / 2;
    in.by = bf->y + bf->height / 2;
    in.dNX = dadnoteMovementXoffset;
    in.dNY = dadnoteMovementYoffset;
    in.bNX = bfnoteMovementXoffset;
    in.bNY = bfnoteMovementYoffset;
    in.curBeat = ctx_.screen.curBeat;
    in.dadCamPosX = dadCamPosX;
    in.dadCamPosY = dadCamPosY;
    in.bfCamPosX = bfCamPosX;
    in.dadCamZoom = dadCamZoom;
    in.bfCamZoom = bfCamZoom;
    CameraFollow::Camera cam;
    cam.followX = camFollow->x;
    cam.followY = camFollow->y;
    cam.defaultCamZoom = defaultCamZoom_;
    cam.defaultCamAngle = defaultCamAngle;
    cam.canChangeDefaultZoom = canChangeDefaultZoom;
    cam.canTween = canTween_;
    CameraFollow::Script script;
    if (ModchartHooks::hosted(ctx_)) {
        script.followOffsets = [this](Float& fx, Float& fy) { ModchartHooks::followOffsets(ctx_, fx, fy); };
        script.call = [this](const char* hook) { ModchartHooks::turn(ctx_, hook); };
    }
    if (!follow_.moveCam(in, cam, script)) return;
    camFollow->setPosition(cam.followX, cam.followY);
    if (cam.defaultCamZoom != defaultCamZoom_) ctx_.screen.set_defaultCamZoom(cam.defaultCamZoom);
    defaultCamAngle = cam.defaultCamAngle;
}

void PlayStage::screenshotKey() {
    if (!inProgress) screenshot();
}

void PlayStage::screenshot() {
    inProgress = true;
    // Written after this frame renders; the screen is still the running one then (a switch
    // waits for the next step), which the answer checks all the same.
    PlayState* screen = &ctx_.screen;
    ScreenshotWriter::capture(platform::Application::current(), ctx_.hud.screenshotFormat(),
                              [screen](const std::optional<String>& name) {
                                  if (PlayState::instance != screen) return;
                                  if (name) screen->hud().addChatMessage(Language::screenshotTaken + *name);
                                  screen->stage().inProgress = false;
                              });
}

// [SECTION] The stage's part of the frame and of the beat hook

void PlayStage::followHudPoint() {
    if (camHUD && camHudStatic) {
        camHUD->x = camHudStatic->x;
        camHUD->y = camHudStatic->y;
    }
}

void PlayStage::toggleHudCamera() {
    if (camHUD) camHUD->set_visible(!camHUD->visible);
}

void PlayStage::update(Float elapsed, Bool generatedMusic) {
    if (generatedMusic) moveCam();
    if (camZooming) {
        const Float t = CoolUtil::boundTo(1 - elapsed * 3.125, 0, 1);
        if (Ref<vexel::VxCamera> camera = VxG::get_camera())
            camera->set_zoom(defaultCamZoom_ + t * (camera->zoom - defaultCamZoom_));
        if (camHUD) camHUD->set_zoom(1 + t * (camHUD->zoom - 1));
        camAngle = defaultCamAngle + t * (camAngle - defaultCamAngle);
    }
    damageCamAngle *= CoolUtil::boundTo(1 - elapsed * 7, 0, 1);
    if (Ref<vexel::VxCamera> camera = VxG::get_camera()) camera->set_angle(camAngle + damageCamAngle);
}

void PlayStage::beatHit(Int beat) {
    if (!camZooming || beat % 4 != 0) return;
    if (Ref<vexel::VxCamera> camera = VxG::get_camera()) camera->set_zoom(camera->zoom + 0.06);
    if (camHUD) camHUD->set_zoom(camHUD->zoom + 0.03);
}

}  // namespace game
