/*
 * Runs the cameras of the play screen and gives its scenery, characters and camera settings names
 * they can be reached by. On a frame, update first lets moveCam aim the follow point from the
 * chart section and the characters' positions, then eases zoom and angle back to their defaults.
 * beatHit pushes the zoom up and relies on update to bring it down again, and both obey
 * camZooming. Values changed by name land in the same members the frame code reads, so they take
 * effect the next time it reads them. Screenshots are started here and finish in a callback.
 */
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

// Defined here, where the included headers make the held classes complete; the shared type header
// only declares them, and releasing a handle needs the full class.
PlayStage::~PlayStage() = default;

// [SECTION] Members by name (the play screen's registry forwards each of them here)

const vexel::VxPropertyRegistry& PlayStage::properties() {
    // Built once, on the first call, by a lambda that is run on the spot. One table serves every
    // stage, because the accessors are handed the stage they work on and capture nothing.
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("PlayStage");
        // The string is the name callers look up and may differ from the member, as "inProgress"
        // does from inProgress_, so renaming a member is harmless while changing a string breaks
        // lookups. Entries with one lambda, such as "camHUD", have a getter and no setter; those
        // with two can also be replaced. The two character lists spell out a reference return
        // type, since a lambda would otherwise return a copy of the vector.
        vexel::VxPropertyRegistry::Builder<PlayStage>(reg)
            .object<vexel::VxCamera>("camHUD", [](PlayStage& s) { return s.camHUD_.get(); })
            .object<vexel::VxCamera>("camOther", [](PlayStage& s) { return s.camOther_.get(); })
            .object<vexel::VxCamera>("camMenu", [](PlayStage& s) { return s.camMenu_.get(); })
            .object<vexel::VxObject>(
                "camFollow", [](PlayStage& s) { return s.camFollow_.get(); },
                [](PlayStage& s, vexel::VxObject* o) { facade::assign(s.camFollow_, o, "camFollow"); })
            .object<vexel::VxObject>(
                "camStatic", [](PlayStage& s) { return s.camStatic_.get(); },
                [](PlayStage& s, vexel::VxObject* o) { facade::assign(s.camStatic_, o, "camStatic"); })
            .object<vexel::VxObject>(
                "camHudStatic", [](PlayStage& s) { return s.camHudStatic_.get(); },
                [](PlayStage& s, vexel::VxObject* o) { facade::assign(s.camHudStatic_, o, "camHudStatic"); })
            .field("inProgress", &PlayStage::inProgress_)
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
                "duoDad", [](PlayStage& s) { return s.duoDad_.get(); },
                [](PlayStage& s, Character* o) { facade::assign(s.duoDad_, o, "duoDad"); })
            .object<Character>(
                "duoBF", [](PlayStage& s) { return s.duoBF_.get(); },
                [](PlayStage& s, Character* o) { facade::assign(s.duoBF_, o, "duoBF"); })
            .field("hasDuoDad", &PlayStage::hasDuoDad_)
            .field("hasDuoBF", &PlayStage::hasDuoBF_)
            .readOnlyList("dadArray",
                          [](PlayStage& s) -> const std::vector<Ref<Character>>& { return s.dadArray_; })
            .readOnlyList(
                "boyfriendArray",
                [](PlayStage& s) -> const std::vector<Ref<Character>>& { return s.boyfriendArray_; })
            .object<vexel::VxSprite>(
                "blackLow", [](PlayStage& s) { return s.scenery_.blackLow.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.scenery_.blackLow, o, "blackLow"); })
            .object<vexel::VxSprite>(
                "blackTop", [](PlayStage& s) { return s.scenery_.blackTop.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.scenery_.blackTop, o, "blackTop"); })
            .object<vexel::VxSprite>(
                "blackStuff", [](PlayStage& s) { return s.scenery_.blackStuff.get(); },
                [](PlayStage& s, vexel::VxSprite* o) {
                    // Getters read the handle at the moment of the call, so a sprite replaced
                    // through assign is what the next lookup gives, and a sprite that has not been
                    // made yet reads as null.
                    facade::assign(s.scenery_.blackStuff, o, "blackStuff");
                })
            .object<vexel::VxSprite>(
                "whiteStuff", [](PlayStage& s) { return s.scenery_.whiteStuff.get(); },
                [](PlayStage& s, vexel::VxSprite* o) {
                    facade::assign(s.scenery_.whiteStuff, o, "whiteStuff");
                })
            .object<vexel::VxSprite>(
                "vignette", [](PlayStage& s) { return s.scenery_.vignette.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.scenery_.vignette, o, "vignette"); })
            .object<vexel::VxSprite>(
                "bgtrevvin", [](PlayStage& s) { return s.scenery_.bgtrevvin.get(); },
                [](PlayStage& s, vexel::VxSprite* o) {
                    facade::assign(s.scenery_.bgtrevvin, o, "bgtrevvin");
                })
            .object<vexel::VxSprite>(
                "trevvin", [](PlayStage& s) { return s.scenery_.trevvin.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.scenery_.trevvin, o, "trevvin"); })
            .object<vexel::VxSprite>(
                "batolomew", [](PlayStage& s) { return s.scenery_.batolomew.get(); },
                [](PlayStage& s, vexel::VxSprite* o) {
                    facade::assign(s.scenery_.batolomew, o, "batolomew");
                })
            .object<vexel::VxSprite>(
                "netherBG", [](PlayStage& s) { return s.scenery_.netherBG.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.scenery_.netherBG, o, "netherBG"); })
            .object<vexel::VxSprite>(
                "videoFall", [](PlayStage& s) { return s.videoFall_.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.videoFall_, o, "videoFall"); })
            .object<vexel::VxSprite>(
                "fortressbg", [](PlayStage& s) { return s.scenery_.fortressbg.get(); },
                [](PlayStage& s, vexel::VxSprite* o) {
                    facade::assign(s.scenery_.fortressbg, o, "fortressbg");
                })
            .object<vexel::VxSprite>(
                "piglingbg", [](PlayStage& s) { return s.scenery_.piglingbg.get(); },
                [](PlayStage& s, vexel::VxSprite* o) {
                    facade::assign(s.scenery_.piglingbg, o, "piglingbg");
                })
            .object<vexel::VxSprite>(
                "gfbastion", [](PlayStage& s) { return s.scenery_.gfbastion.get(); },
                [](PlayStage& s, vexel::VxSprite* o) {
                    facade::assign(s.scenery_.gfbastion, o, "gfbastion");
                })
            .object<vexel::VxSprite>(
                "batolomewbastion", [](PlayStage& s) { return s.scenery_.batolomewbastion.get(); },
                [](PlayStage& s, vexel::VxSprite* o) {
                    facade::assign(s.scenery_.batolomewbastion, o, "batolomewbastion");
                })
            .object<vexel::VxSprite>(
                "raidbg", [](PlayStage& s) { return s.scenery_.raidbg.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.scenery_.raidbg, o, "raidbg"); })
            .object<vexel::VxSprite>(
                "raidfg", [](PlayStage& s) { return s.scenery_.raidfg.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.scenery_.raidfg, o, "raidfg"); })
            .object<vexel::VxSprite>(
                "daPressButton", [](PlayStage& s) { return s.daPressButton.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.daPressButton, o, "daPressButton"); })
            .object<vexel::VxSprite>(
                "pressSpace", [](PlayStage& s) { return s.pressSpace.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.pressSpace, o, "pressSpace"); })
            .object<vexel::VxSprite>(
                "bg3", [](PlayStage& s) { return s.scenery_.bg3.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.scenery_.bg3, o, "bg3"); })
            .object<vexel::VxSprite>(
                "walkBG", [](PlayStage& s) { return s.scenery_.walkBG.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.scenery_.walkBG, o, "walkBG"); })
            .object<vexel::VxSprite>(
                "daStupidPillagers", [](PlayStage& s) { return s.scenery_.daStupidPillagers.get(); },
                [](PlayStage& s, vexel::VxSprite* o) {
                    facade::assign(s.scenery_.daStupidPillagers, o, "daStupidPillagers");
                })
            .object<vexel::VxSprite>(
                "jukebox", [](PlayStage& s) { return s.scenery_.jukebox.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.scenery_.jukebox, o, "jukebox"); })
            .object<vexel::VxSprite>(
                "baldoAndGF", [](PlayStage& s) { return s.scenery_.baldoAndGF.get(); },
                [](PlayStage& s, vexel::VxSprite* o) {
                    facade::assign(s.scenery_.baldoAndGF, o, "baldoAndGF");
                })
            .object<vexel::VxSprite>(
                "bgRunning", [](PlayStage& s) { return s.scenery_.bgRunning.get(); },
                [](PlayStage& s, vexel::VxSprite* o) {
                    facade::assign(s.scenery_.bgRunning, o, "bgRunning");
                })
            .object<vexel::VxSprite>(
                "deepDarkBG", [](PlayStage& s) { return s.scenery_.deepDarkBG.get(); },
                [](PlayStage& s, vexel::VxSprite* o) {
                    facade::assign(s.scenery_.deepDarkBG, o, "deepDarkBG");
                })
            .object<vexel::VxSprite>(
                "deepDarkIntro", [](PlayStage& s) { return s.scenery_.deepDarkIntro.get(); },
                [](PlayStage& s, vexel::VxSprite* o) {
                    facade::assign(s.scenery_.deepDarkIntro, o, "deepDarkIntro");
                })
            .object<vexel::VxSprite>(
                "deepDarkOutro", [](PlayStage& s) { return s.scenery_.deepDarkOutro.get(); },
                [](PlayStage& s, vexel::VxSprite* o) {
                    facade::assign(s.scenery_.deepDarkOutro, o, "deepDarkOutro");
                })
            .object<vexel::VxSprite>(
                "bg", [](PlayStage& s) { return s.scenery_.bg.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.scenery_.bg, o, "bg"); })
            .object<vexel::VxSprite>(
                "bg2", [](PlayStage& s) { return s.scenery_.bg2.get(); },
                [](PlayStage& s, vexel::VxSprite* o) { facade::assign(s.scenery_.bg2, o, "bg2"); })
            .object<vexel::VxGraphicsShader>(
                "chrom", [](PlayStage& s) { return s.chrom_.get(); },
                [](PlayStage& s, vexel::VxGraphicsShader* o) { facade::assign(s.chrom_, o, "chrom"); })
            .object<vexel::VxGraphicsShader>(
                "butVignetteShader", [](PlayStage& s) { return s.butVignetteShader_.get(); },
                [](PlayStage& s, vexel::VxGraphicsShader* o) {
                    facade::assign(s.butVignetteShader_, o, "butVignetteShader");
                })
            .object<vexel::VxGraphicsShader>(
                "desatShader", [](PlayStage& s) { return s.desatShader.get(); },
                [](PlayStage& s, vexel::VxGraphicsShader* o) {
                    facade::assign(s.desatShader, o, "desatShader");
                })
            .field("deepDarkAltMode", &PlayStage::deepDarkAltMode_);
        return reg;
    }();
    // The table is static, so the reference stays valid after the call and callers may keep it.
    return r;
}

// Moves the handle out instead of copying it, so the caller takes over the stage's hold on the
// sprite. The "videoFall" property reads this same member.
PlayStage::Sprite PlayStage::takeVideoFall() { return std::move(videoFall_); }

// [SECTION] Camera and screenshots

void PlayStage::tweenCamIn() {
    Ref<vexel::VxCamera> camera = VxG::get_camera();
    if (!camera) return;
    vexel::VxTweenOptions options;
    options.ease = vexel::VxEase::quadOut;
    // Four steps make one beat, and dividing by 1000 turns milliseconds into the seconds a tween
    // takes: a stepCrochet of 150 gives 150 * 4 / 1000 = 0.6 s.
    vexel::VxTween::tween(camera, {{"zoom", 1.3}}, Conductor::stepCrochet * 4 / 1000, &options);
}

// Aims the follow point for the current chart section. The method only gathers inputs and stores
// results; the decision is made by follow_, which works on a local copy of the camera values.
// Nothing is written back unless follow_ reports that it has a result.
void PlayStage::moveCam() {
    const Character* dad = ctx_.dad.get();
    const Character* bf = ctx_.boyfriend.get();
    // The characters and the follow point can be replaced by name, so they are tested on each call
    // before they are read.
    if (!ctx_.SONG || !dad || !bf || !camFollow_) return;
    const Int step = ctx_.screen.curStep;
    const auto& sections = ctx_.SONG->get_notes();
    // A section spans 16 steps, so step 35 falls in index 2. A negative step is sent to the end of
    // the list, which the next line rejects; plain division would turn step -5 into 0 and wrongly
    // pick the first section.
    const size_t index = step < 0 ? sections.size() : size_t(step / 16);
    // The range test must come before the element is read. An empty chart stops here too, as does
    // a null section.
    if (index >= sections.size() || !sections[index]) return;
    // The names are passed on every call, ahead of follow_.moveCam, so a character or stage
    // swapped in mid-song counts from the next call.
    follow_.setNames(dad->curCharacter, ctx_.curStage, bf->curCharacter);
    CameraFollow::Inputs in;
    in.mustHitSection = sections[index]->get_mustHitSection();
    // The middle of the character, not its corner: x 100 with width 300 gives 250. The three lines
    // below do the same for the other axis and the other character.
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
    // Starts from the current values, so whatever follow_ leaves alone is written back unchanged.
    // Only the position, the zoom and the angle are read from cam afterwards; the two switches
    // just go in.
    cam.followX = camFollow_->x;
    cam.followY = camFollow_->y;
    cam.defaultCamZoom = defaultCamZoom_;
    cam.defaultCamAngle = defaultCamAngle;
    cam.canChangeDefaultZoom = canChangeDefaultZoom;
    cam.canTween = canTween_;
    CameraFollow::Script script;
    // The callbacks are set only when a modchart is hosted; otherwise script goes to follow_ just
    // as it was constructed.
    if (ModchartHooks::hosted(ctx_)) {
        // The offsets are taken by reference, so the hook can change them in place while follow_
        // is still working.
        script.followOffsets = [this](Float& fx, Float& fy) { ModchartHooks::followOffsets(ctx_, fx, fy); };
        script.call = [this](const char* hook) { ModchartHooks::turn(ctx_, hook); };
    }
    // On false the follow point, zoom and angle all keep the values they had before the call.
    if (!follow_.moveCam(in, cam, script)) return;
    camFollow_->setPosition(cam.followX, cam.followY);
    // The zoom goes through the screen's setter, and only when it has changed, so the setter does
    // not run on every frame. The exact comparison is sound because cam was filled from this same
    // member: an untouched value compares equal.
    if (cam.defaultCamZoom != defaultCamZoom_) ctx_.screen.set_defaultCamZoom(cam.defaultCamZoom);
    defaultCamAngle = cam.defaultCamAngle;
}

// Ignores the key while an earlier screenshot is pending. The test is made here only; a direct
// call to screenshot() starts a capture regardless.
void PlayStage::screenshotKey() {
    if (!inProgress_) screenshot();
}

void PlayStage::screenshot() {
    // Raised before the capture is requested, so the callback that lowers it cannot run first.
    inProgress_ = true;
    // Written after this frame renders; the screen is still the running one then (a switch
    // waits for the next step), which the answer checks all the same.
    PlayState* screen = &ctx_.screen;
    ScreenshotWriter::capture(platform::Application::current(), ctx_.hud.screenshotFormat(),
                              [screen](const std::optional<String>& name) {
                                  // Compares the address only, so the old screen is not touched
                                  // when another has taken its place. The lambda captures the
                                  // screen and not this, because the stage must be reached through
                                  // a screen known to be running.
                                  if (PlayState::instance != screen) return;
                                  // An empty name means there is no file to announce, so the chat
                                  // line is skipped.
                                  if (name) screen->hud().addChatMessage(Language::screenshotTaken + *name);
                                  // Lowered with or without a name, so a failed write does not
                                  // block the key for the rest of the song.
                                  screen->stage().inProgress_ = false;
                              });
}

// [SECTION] The stage's part of the frame and of the beat hook

void PlayStage::followHudPoint() {
    // The HUD camera copies a plain point object, so moving that point moves the whole HUD. Both
    // can be null and are tested first; the point can also be swapped by name, which is why it is
    // read anew each time.
    if (camHUD_ && camHudStatic_) {
        camHUD_->x = camHudStatic_->x;
        camHUD_->y = camHudStatic_->y;
    }
}

void PlayStage::toggleHudCamera() {
    if (camHUD_) camHUD_->set_visible(!camHUD_->visible);
}

void PlayStage::update(Float elapsed, Bool generatedMusic) {
    // Runs before the easing below, so a default zoom or angle chosen for this frame is already
    // the target the camera moves towards.
    if (generatedMusic) moveCam();
    if (camZooming) {
        // t is the share of the distance to the default that remains after this frame. At 0.016 s
        // it is 1 - 0.05 = 0.95, so a zoom of 1.06 over a default of 1 becomes 1.057. From 0.32 s
        // on it is clamped to 0 and the values land on their defaults; without the clamp a long
        // frame would make t negative and throw them past the target.
        const Float t = CoolUtil::boundTo(1 - elapsed * 3.125, 0, 1);
        if (Ref<vexel::VxCamera> camera = VxG::get_camera())
            camera->set_zoom(defaultCamZoom_ + t * (camera->zoom - defaultCamZoom_));
        // The HUD always settles at 1, whatever default zoom the stage camera has.
        if (camHUD_) camHUD_->set_zoom(1 + t * (camHUD_->zoom - 1));
        camAngle = defaultCamAngle + t * (camAngle - defaultCamAngle);
    }
    // Fades the extra tilt towards 0 outside the camZooming test, so it dies away even while
    // zooming is off. At 0.016 s it keeps about 0.89 of its value, and a frame of 1/7 s or longer
    // removes it at once.
    damageCamAngle *= CoolUtil::boundTo(1 - elapsed * 7, 0, 1);
    // The two angles are kept apart and added only here, so the tilt can fade without disturbing
    // camAngle. The sum is set on every update, which replaces an angle put on the camera
    // directly.
    if (Ref<vexel::VxCamera> camera = VxG::get_camera()) camera->set_angle(camAngle + damageCamAngle);
}

void PlayStage::beatHit(Int beat) {
    // Acts on beats 0, 4, 8 and so on. With camZooming off it must do nothing, since update would
    // not ease the zoom back and the pushes would pile up.
    if (!camZooming || beat % 4 != 0) return;
    // Adds to the present zoom, not to the default, so a push that has not fully settled carries
    // over into the next one.
    if (Ref<vexel::VxCamera> camera = VxG::get_camera()) camera->set_zoom(camera->zoom + 0.06);
    // The HUD gets half the push of the stage camera, 0.03 against 0.06, and eases back at the
    // same rate because update uses one t for both.
    if (camHUD_) camHUD_->set_zoom(camHUD_->zoom + 0.03);
}

}  // namespace game
