// The stage build: the scenery of the chart's stage in its three layers, the singers and
// their places, the overlays over every stage, the cameras and their targets.
#include "source/play/PlayStage.h"

#include "platform/assets/Assets.h"
#include "platform/core/Trace.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/characters/DeadCharacter.h"
#include "source/data/Highscore.h"
#include "source/data/SaveValue.h"
#include "source/data/Song.h"
#include "source/play/BlurVignetteShader.h"
#include "source/play/ChromaticAberration.h"
#include "source/play/PlayState.h"
#include "source/play/StageScenery.h"
#include "source/shell/Paths.h"
#include "vexel/VxCamera.h"
#include "vexel/VxCameraList.h"
#include "vexel/VxG.h"
#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"
#include "vexel/addons/transition/TransitionData.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRect.h"
#include "vexel/system/VxVideoSprite.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"

namespace game {

using vexel::VxCamera;
using vexel::VxG;
using vexel::VxSprite;

namespace {

Ref<VxSprite> imageSprite(Float x, Float y, const String& key) {
    auto s = platform::makeRef<VxSprite>(x, y);
    s->loadGraphic(Paths::image(key));
    return s;
}

}  // namespace

// [SECTION] Stage

void PlayStage::buildCameras() {
    // Drawn in the order made.
    ctx_.camGame = platform::makeRef<VxCamera>(0, 0, VxG::width, VxG::height);
    camOther_ = platform::makeRef<VxCamera>();
    camHUD_ = platform::makeRef<VxCamera>();
    camMenu_ = platform::makeRef<VxCamera>();
    // The mask zeroes the top byte, the alpha of an ARGB colour, and keeps the red, green and
    // blue: 0xFF102030 becomes 0x00102030. These three cameras lie over the game camera, and an
    // opaque background would cover what is drawn beneath them.
    for (VxCamera* c : {camHUD_.get(), camOther_.get(), camMenu_.get()})
        c->bgColor = vexel::VxColor(c->bgColor.value & 0x00FFFFFFu);
    // The reset comes first, since it starts the list afresh with the game camera, and the three
    // adds then fix the layers: game, other, HUD, menu. Swapping two adds changes which picture
    // covers which.
    VxG::cameras->reset(ctx_.camGame);
    VxG::cameras->add(camOther_, true);
    VxG::cameras->add(camHUD_, true);
    VxG::cameras->add(camMenu_, true);
    // The front-end's default list is the engine's: edited in place, it stays
    // shared.
    if (Ref<vexel::VxCameraList> defaults = VxCamera::get_defaultCameras()) {
        // Emptying the list and putting the game camera back leaves one default camera, whatever
        // the adds above did to it. Objects meant for the other, HUD or menu camera must therefore
        // be given their cameras explicitly, as buildStageOverlays and buildHudCameras do.
        defaults->clear();
        defaults->push_back(ctx_.camGame);
    }
    VxG::set_camera(ctx_.camGame);
    vexel::TransitionData::set_camera(camMenu_);
    camHUD_->set_alpha(SaveValue::flag("transparentHUD") ? 0.8 : 1);
}

// Fills in what the three scenery layers share. The camera references are copied as they stand, so
// buildCameras has to run first. The fields buildStageBack adds afterwards (vfx, the zoom setter,
// camMovement, dadcanDance, videoFile) are not set for the middle and front layers, whose builders
// can't count on them.
StageScenery::Context PlayStage::sceneryContext() {
    StageScenery::Context c;
    PlayState& screen = ctx_.screen;
    c.add = [&screen](const Ref<vexel::VxBasic>& o) { screen.add(o); };
    c.camGame = PlayState::camGame;
    c.camHUD = camHUD_;
    c.camOther = camOther_;
    return c;
}

// Runs before buildCast, which reads kind_ to decide placement, draw order and overlays. The
// chart's name goes in, but the name that counts is the one scenery_ holds afterwards. With no
// song the name passed is an empty string.
void PlayStage::buildStageBack() {
    StageScenery::Context c = sceneryContext();
    PlayState& screen = ctx_.screen;
    c.vfx = SaveValue::flag("vfx");
    // The zoom goes through the screen's setter, which ends in setDefaultCamZoom, so a builder's
    // value is dropped while canChangeDefaultZoom is off. The two pointers below have no such
    // guard: the builder writes straight into this object's members.
    c.setDefaultCamZoom = [&screen](Float zoom) { screen.set_defaultCamZoom(zoom); };
    c.camMovement = &camMovement;
    c.dadcanDance = &opponentDances_;
    c.videoFile = [](const String& id) { return platform::Assets::getPath(id); };
    scenery_.buildBack(ctx_.SONG ? ctx_.SONG->getString("stage") : String(), c);
    ctx_.curStage = scenery_.curStage;
    kind_ = kindOf(ctx_.curStage);
    // The video and the shaders are the stage's from here on (a script may replace them).
    if (scenery_.videoFall) videoFall_ = scenery_.videoFall;
    // Empty slots are skipped, so a stage without this shader leaves the member as it was instead
    // of clearing it.
    if (scenery_.chrom) chrom_ = scenery_.chrom;
    if (scenery_.butVignetteShader) butVignetteShader_ = scenery_.butVignetteShader;
    // The scenery gives up its references after the hand-over, so it can't keep the video or a
    // shader alive once the stage's own member is replaced or emptied by takeVideoFall.
    scenery_.videoFall = nullptr;
    scenery_.chrom = nullptr;
    scenery_.butVignetteShader = nullptr;
}

// Takes the layer as a member pointer so that the middle and the front share the same preparation.
// The stage is selected again from curStage before each layer, while kind_ stays as buildStageBack
// left it, so the two have to name the same stage for scenery and singers to match.
void PlayStage::buildSceneryLayer(void (StageScenery::*layer)(StageScenery::Context&)) {
    scenery_.select(ctx_.curStage);
    StageScenery::Context c = sceneryContext();
    (scenery_.*layer)(c);
}

// The singers are created and placed first, because later steps read their positions. The calls to
// add then run from back to front: gf, opponent, middle scenery, player, death figure, front
// scenery, overlays. Moving a call changes what stands in front of what.
void PlayStage::buildCast(Float& camPosX, Float& camPosY) {
    buildCharacters(camPosX, camPosY);
    // The chart may ask for no gf, which leaves the pointer null. On stages other than the default
    // one she is taken out of the screen again, but ctx_.gf still holds her, so code that finds
    // the pointer set can't conclude that she is being drawn.
    if (ctx_.gf) {
        ctx_.screen.add(ctx_.gf);
        if (kind_ != StageKind::STAGE) ctx_.screen.remove(ctx_.gf.get(), false);
    }
    // On the portal stage the opponent is left out here and added by buildStageFront after the
    // front scenery. Adding him in both places would put him in the screen twice.
    if (kind_ != StageKind::PORTAL) ctx_.screen.add(ctx_.dad);
    buildStageMiddle();
    ctx_.screen.add(ctx_.boyfriend);
    ctx_.screen.add(ctx_.bfDead);
    ctx_.boyfriend->getParticlesLocation();
    // The chart's singers must go in before buildStageFront appends the spares, so that index 0 is
    // the chart's singer and the spares start at index 1.
    dadArray_.push_back(ctx_.dad);
    boyfriendArray_.push_back(ctx_.boyfriend);
    buildStageFront();
    buildStageOverlays();
}

void PlayStage::buildStageMiddle() { buildSceneryLayer(&StageScenery::buildMiddle); }

void PlayStage::buildStageFront() {
    // The scenery first: on "portal" the opponent stands in front of the bat.
    buildSceneryLayer(&StageScenery::buildFront);
    if (kind_ == StageKind::DEEP_DARK) {
        ctx_.boyfriend->altDanceAnim = "-begin";
        ctx_.dad->altDanceAnim = "-begin";
    } else if (kind_ == StageKind::PORTAL) {
        ctx_.screen.add(ctx_.dad);
    }
    // The stages' spare singers, made but not added; the song events swap them
    // in.
    auto spareBoyfriend = [this](const String& name) {
        // A spare is held by the list alone and is not part of the screen, so it is neither
        // updated nor drawn by it until something adds it. It is created at (0, 0), and whoever
        // swaps it in has to see to its place.
        auto b = platform::makeRef<Boyfriend>(0, 0, name);
        b->getParticlesLocation();
        boyfriendArray_.push_back(b);
    };
    if (kind_ == StageKind::ONWARD) ctx_.dad->set_visible(false);
    const StageScenery::SpareSingers& spare = StageScenery::spareSingers(kind_);
    for (std::string_view name : spare.players) spareBoyfriend(String(name));
    // The cave's spare opponent stands where the opponent stands.
    const bool inPlace = kind_ == StageKind::CAVE;
    for (std::string_view name : spare.opponents)
        dadArray_.push_back(
            platform::makeRef<Character>(inPlace ? ctx_.dad->x : 0, inPlace ? ctx_.dad->y : 0, String(name)));
}

// Everything here goes to the other camera, which draws after the game camera and before the HUD
// camera: a full fade hides the world and the singers but leaves the HUD visible. A scroll factor
// of zero keeps the pictures still when that camera moves.
void PlayStage::buildStageOverlays() {
    const Ref<vexel::VxCameraList> other = vexel::VxCameraList::of(camOther_);
    // The two bars wait on opposite sides, the low one at x 2400 and the top one at x -2400, and
    // start with alpha 0. After the shifts below their y values are -300 and -70. An animation has
    // to bring in both the position and the alpha.
    scenery_.blackLow = imageSprite(2400, 0, "hudassets/blackLow");
    scenery_.blackLow->updateHitbox();
    scenery_.blackLow->y -= 300;
    scenery_.blackTop = imageSprite(-2400, 0, "hudassets/blackTop");
    scenery_.blackTop->updateHitbox();
    scenery_.blackTop->y -= 70;
    for (VxSprite* bar : {scenery_.blackLow.get(), scenery_.blackTop.get()}) {
        bar->scrollFactor->set(0, 0);
        bar->set_alpha(0);
        bar->set_cameras(other);
        ctx_.screen.add(bar);
    }
    scenery_.blackStuff = platform::makeRef<VxSprite>();
    scenery_.blackStuff->makeGraphic(VxG::width, VxG::height, StageScenery::BLACK_OVERLAY);
    scenery_.blackStuff->scrollFactor->set(0, 0);
    scenery_.blackStuff->set_cameras(other);
    ctx_.screen.add(scenery_.blackStuff);
    // Four stages open fully black, and the picture stays opaque until something else lowers its
    // alpha. On the others it is present but invisible, ready for a fade.
    scenery_.blackStuff->set_alpha(kind_ == StageKind::RAID || kind_ == StageKind::DEEP_DARK ||
                                           kind_ == StageKind::BASTION || kind_ == StageKind::ONWARD
                                       ? 1
                                       : 0);
    // On the pigo stage the white picture isn't made here, so code that animates
    // scenery_.whiteStuff must allow for an empty slot. The nether opens fully white, much as the
    // four stages above open black.
    if (kind_ != StageKind::PIGO) {
        scenery_.whiteStuff = platform::makeRef<VxSprite>();
        scenery_.whiteStuff->makeGraphic(VxG::width, VxG::height, StageScenery::WHITE_OVERLAY);
        scenery_.whiteStuff->screenCenter();
        scenery_.whiteStuff->scrollFactor->set(0, 0);
        scenery_.whiteStuff->set_cameras(other);
        ctx_.screen.add(scenery_.whiteStuff);
        scenery_.whiteStuff->set_alpha(kind_ == StageKind::NETHER ? 1 : 0);
    }
}

// Call this after buildCast, which works out the start point, and after buildCameras, whose
// cameras are used here. The zoom is read from defaultCamZoom_, so the stage's own value must be
// in place by then.
void PlayStage::buildCameraTargets(Float camPosX, Float camPosY) {
    camFollow_ = platform::makeRef<vexel::VxObject>(0, 0, 1, 1);
    camFollow_->setPosition(camPosX, camPosY);
    // A follow point carried over from the previous song replaces the new one, and the start point
    // passed in then has no effect, so the view goes on from where it was. The static is emptied
    // at once so that the point is used for one hand-over.
    if (ctx_.prevCamFollow) {
        camFollow_ = ctx_.prevCamFollow;
        ctx_.prevCamFollow = nullptr;
    }
    ctx_.screen.add(camFollow_);
    Ref<VxCamera> camera = VxG::get_camera();
    camera->follow(camFollow_, vexel::VxCameraFollowStyle::LOCKON, 0.04);
    camStatic_ = platform::makeRef<vexel::VxObject>(0, 0, 1, 1);
    camHudStatic_ = platform::makeRef<vexel::VxObject>(0, 0, 1, 1);
    ctx_.screen.add(camStatic_);
    ctx_.screen.add(camHudStatic_);
    camOther_->follow(camStatic_, vexel::VxCameraFollowStyle::LOCKON, 0.04);
    camera->set_zoom(defaultCamZoom_);
    {
        // Following at 0.04 only eases towards the target. Focusing puts both cameras on their
        // points straight away, so the song doesn't open with a slow drift across the stage. Each
        // point is given back to the pool before the variable is reused.
        Ref<vexel::VxPoint> p = camFollow_->getPosition();
        camera->focusOn(p);
        p->put();
        p = camStatic_->getPosition();
        camOther_->focusOn(p);
        p->put();
    }
    VxG::worldBounds->set(0, 0, VxG::width, VxG::height);
    VxG::fixedTimestep = false;
    // The second follow call replaces the rate of 0.04 with 0.6, so the camera closes on its point
    // much faster on this stage.
    if (kind_ == StageKind::PIGO) camera->follow(camFollow_, vexel::VxCameraFollowStyle::LOCKON, 0.6);
}

void PlayStage::chooseDeepDarkAltMode() {
    // The stage isn't tested here: the flag turns on for a song of any stage that has a nonzero
    // score at this difficulty. A missing song gives false without a look at the scores.
    deepDarkAltMode_ =
        ctx_.SONG && Highscore::getScore(Highscore::formatSong(ctx_.SONG->get_song(), ctx_.storyDifficulty),
                                         ctx_.storyDifficulty) != 0;
    VX_TRACE("PlayState", "create",
             String("has deep dark alt mechanic: ") + (deepDarkAltMode_ ? "yes" : "no"));
}

StageKind PlayStage::kindOf(std::string_view name) {
    static const std::pair<const char*, StageKind> table[] = {
        {"bastion", StageKind::BASTION}, {"cave", StageKind::CAVE},       {"deep-dark", StageKind::DEEP_DARK},
        {"nether", StageKind::NETHER},   {"nether2", StageKind::NETHER2}, {"onward", StageKind::ONWARD},
        {"pigo", StageKind::PIGO},       {"portal", StageKind::PORTAL},   {"raid", StageKind::RAID},
    };
    // The comparison is exact and case-sensitive: "nether2" gives NETHER2, while "Nether" or an
    // empty name falls through to STAGE. A new stage needs a row here as well as its enum value,
    // or it will be treated as the default one.
    for (const auto& [n, kind] : table)
        if (name == n) return kind;
    return StageKind::STAGE;
}

// [SECTION] Characters

namespace {

void midpointOf(VxSprite& s, Float& x, Float& y) {
    // The values are copied out before put, because a pooled point may be handed to another caller
    // afterwards.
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
    // Names must match in full. Take "skelly": the opponent, created at (100, 100), moves by (235,
    // 466), the camera point becomes his new midpoint plus 310 across, the zoom is 0.3 and the
    // camera offsets are -300 and 300. A name without a row keeps the place, the midpoint and the
    // zoom he already had.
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
        // Zero stands for "no offset given", so a row can't use it to set dadCamPosX or dadCamPosY
        // back to zero.
        if (o.camPosXOffset) stage.dadCamPosX = o.camPosXOffset;
        if (o.camPosYOffset) stage.dadCamPosY = o.camPosYOffset;
        // The "gf" row moves the opponent without moving the camera point, so the 600 is added to
        // the midpoint taken at his first place, before setPosition.
        if (player2 == "gf" && ctx.isStoryMode) {
            camPosX += 600;
            stage.tweenCamIn();
        }
        break;
    }
}

// The singers' places and the camera's start on the stages that set them.
void placeCastOnStage(PlayContext& ctx, PlayStage& stage, Float& camPosX, Float& camPosY) {
    // Runs after placeOpponent, and so has the last word on places. On these four stages both
    // singers go to (0, 0), which discards the move from the opponent's row, while the camera
    // point and dadCamZoom from that row remain.
    if (stage.kind() == StageKind::BASTION || stage.kind() == StageKind::DEEP_DARK ||
        stage.kind() == StageKind::RAID || stage.kind() == StageKind::PORTAL) {
        ctx.boyfriend->setPosition(0, 0);
        ctx.dad->setPosition(0, 0);
        stage.bfCamZoom = stage.kind() == StageKind::DEEP_DARK ? 0.6 : 0.9;
        stage.posOffset = 13;
        if (stage.kind() == StageKind::PORTAL) {
            ctx.boyfriend->set_visible(false);
            ctx.dad->set_visible(false);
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
        // These are moves relative to the (770, 450) passed when the player is created: 770 - 770
        // and 450 - 450 bring him to (0, 0). Changing the starting place in buildCharacters shifts
        // him here and in the cave too.
        ctx.boyfriend->x -= 770;
        ctx.boyfriend->y -= 450;
        stage.bfCamZoom = 0.6;
        stage.posOffset = 13;
    } else if (stage.kind() == StageKind::ONWARD) {
        ctx.boyfriend->setPosition(0, 0);
        ctx.dad->setPosition(0, 0);
        stage.posOffset = 5;
        ctx.screen.set_defaultCamZoom(1.4);
        // The midpoint has to be measured after the opponent is moved to (0, 0) above, and it
        // replaces the camera point from his own row. Adding 200 aims the camera lower, as y grows
        // downwards.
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

// Needs a song: unlike buildStageBack, it reads the chart without testing for null. The opponent's
// row is applied before the stage's rules, and swapping those two calls would let the row move a
// singer the stage has already placed.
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
