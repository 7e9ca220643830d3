/*
 * Builds the scenery of a stage in three layers from a table with one row per stage. buildBack
 * looks the row up by the chart's stage name, applies its camera values, shader and HUD alpha,
 * then runs the row's first builder. buildMiddle and buildFront run the other two from the same
 * remembered row, so buildBack or select has to come first. The builders write the sprites they
 * make into members of the StageScenery they are given, and byName hands those out by string. Draw
 * order follows from the order in which builders add things, both inside a layer and between
 * layers.
 */
#include "source/play/StageScenery.h"

#include <vector>

#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "platform/display/ShaderFilter.h"
#include "source/play/BlurVignetteShader.h"
#include "source/play/ChromaticAberration.h"
#include "source/play/PlayStage.h"
#include "source/shell/Paths.h"
#include "vexel/VxCamera.h"
#include "vexel/VxCameraFilters.h"
#include "vexel/VxCameraList.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/math/VxPoint.h"
#include "vexel/system/VxVideoSprite.h"
#include "vexel/util/VxAxes.h"

namespace game {

using vexel::VxSprite;
using Context = StageScenery::Context;

namespace {

// [SECTION] Helpers

std::vector<Int> range(Int from, Int to) {
    // Both ends are included: range(0, 10) gives 11 frame numbers and range(11, 22) gives 12. A
    // from above to gives an empty list.
    std::vector<Int> v;
    for (Int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

// "×k width": the whole part of k times the width, the height following the same scale.
void widen(VxSprite& s, Float k) { s.setGraphicSize(platform::num::toInt(s.width * k)); }

// The builders register animations through here and indices before they call play, because play
// finds them by name. With looped false the animation runs through once and stays on its last
// frame until something plays it again.
void prefix(VxSprite& s, const char* name, const char* prefix, Int fps, Bool looped) {
    if (s.animation) s.animation->addByPrefix(name, prefix, fps, looped);
}

// Cuts one atlas animation into parts by frame number, both ends included. These parts do not
// loop, so a dance made of two halves moves on only when the other half is played.
void indices(VxSprite& s, const char* name, const char* prefix, Int from, Int to, Int fps) {
    if (s.animation) s.animation->addByIndices(name, prefix, range(from, to), "", fps, false);
}

// The controller is checked for null here, as in prefix and indices, so a builder can call all
// three on a sprite without testing it first.
void play(VxSprite& s, const char* name, Bool force = false) {
    if (s.animation) s.animation->play(String(name), force);
}

// A Context without an add function still gets its members built; they are simply put on no
// screen.
void addTo(Context& ctx, const Ref<vexel::VxBasic>& object) {
    if (ctx.add) ctx.add(object);
}

// Added, then killed: a member that neither updates nor draws until an event revives it.
void addKilled(Context& ctx, const Ref<VxSprite>& s) {
    // The kill comes after the add, so the sprite already holds its place in the draw order when
    // it is revived.
    addTo(ctx, s);
    s->kill();
}

// Each call wraps the shader in a new filter list for that one camera. The shader object itself is
// shared, so when two cameras are given the same one, a change to its values shows on both.
void setFilter(const Ref<vexel::VxCamera>& camera, const Ref<platform::Shader>& shader) {
    if (!camera) return;
    camera->setFilters(
        platform::makeRef<vexel::VxCameraFilters>(std::initializer_list<Ref<platform::BitmapFilter>>{
            platform::makeRef<platform::ShaderFilter>(shader)}));
}

// [SECTION] Layer 1: the back scenery

void backBastion(StageScenery& st, Context& ctx) {
    // atlasSprite does not return null, which is why the builders dereference its result at once,
    // even for an atlas the pack lacks.
    st.piglingbg = StageScenery::atlasSprite("bastion/pigling");
    widen(*st.piglingbg, 2);
    prefix(*st.piglingbg, "idle", "pigling idle", 24, false);
    play(*st.piglingbg, "idle");
    addTo(ctx, st.piglingbg);
}

// Both dancers split a single "idle" animation into a left half (frames 0 to 10) and a right half
// (11 to 22). They start on the left half together, so whatever alternates them later has to
// switch both to keep them in step.
void backCave(StageScenery& st, Context& ctx) {
    st.bgtrevvin = StageScenery::atlasSprite("cave/bgtrevvin");
    // Horizontally this sprite scrolls at 0.8 of the camera's movement and vertically at the full
    // rate, so it seems to stand farther back than the trevvin sprite added in front of it.
    st.bgtrevvin->scrollFactor->set(0.8, 1.0);
    indices(*st.bgtrevvin, "danceLeft", "bgtrevvin idle", 0, 10, 30);
    indices(*st.bgtrevvin, "danceRight", "bgtrevvin idle", 11, 22, 30);
    play(*st.bgtrevvin, "danceLeft");
    // The sprite was made at 0, 0, so these additions amount to its position: x 765, y 315.
    st.bgtrevvin->y += 315;
    st.bgtrevvin->x += 765;
    widen(*st.bgtrevvin, 6);
    addTo(ctx, st.bgtrevvin);

    st.trevvin = StageScenery::atlasSprite("cave/trevvin");
    st.trevvin->y += 315;
    st.trevvin->x += 837;
    widen(*st.trevvin, 6);
    indices(*st.trevvin, "danceLeft", "trevvin idle", 0, 10, 30);
    indices(*st.trevvin, "danceRight", "trevvin idle", 11, 22, 30);
    // Registered now but not played, so that a later play by name finds them on the member.
    prefix(*st.trevvin, "ignite", "trevvin ignite", 30, false);
    prefix(*st.trevvin, "explode", "trevvin explode", 30, false);
    play(*st.trevvin, "danceLeft");
    addTo(ctx, st.trevvin);
}

void backDeepDark(StageScenery& st, Context& ctx) {
    st.deepDarkBG = StageScenery::atlasSprite("deep dark/deep dark");
    widen(*st.deepDarkBG, 2);
    prefix(*st.deepDarkBG, "idle", "deep dark idle", 24, true);
    play(*st.deepDarkBG, "idle");
    addTo(ctx, st.deepDarkBG);
}

// Two backdrops share this stage. The fortress is added after the nether one and so lies over it,
// but starts invisible; showing it covers the nether without touching the order of the members.
void backNether(StageScenery& st, Context& ctx) {
    st.netherBG = StageScenery::atlasSprite("nether/nether");
    st.netherBG->scrollFactor->set(1, 1);
    widen(*st.netherBG, 2);
    prefix(*st.netherBG, "left", "nether left", 24, true);
    prefix(*st.netherBG, "right", "nether right", 24, true);
    play(*st.netherBG, "right");
    addTo(ctx, st.netherBG);

    st.fortressbg = StageScenery::atlasSprite("fortress/fortress bg");
    st.fortressbg->scrollFactor->set(1, 1);
    widen(*st.fortressbg, 6);
    prefix(*st.fortressbg, "idle", "fortress bg zpigs", 24, false);
    prefix(*st.fortressbg, "mid song event", "fortress bg mid song event", 24, false);
    prefix(*st.fortressbg, "idle-ALT", "fortress bg piglins", 24, false);
    play(*st.fortressbg, "idle");
    // Hidden by visibility and still added, so its place behind the singers is fixed now and an
    // event only has to switch it on.
    st.fortressbg->set_visible(false);
    addTo(ctx, st.fortressbg);

    // The fall video: loaded now so it starts at once when the events show it.
    using vexel::VxG;
    // The video is kept in the member only and is not passed to addTo, so whoever shows it must
    // also add it to a screen.
    st.videoFall = platform::makeRef<vexel::VxVideoSprite>(0, 0);
    vexel::VxVideoSprite& video = *st.videoFall;
    if (ctx.camOther) video.set_cameras(vexel::VxCameraList::of(ctx.camOther));
    video.makeGraphic(VxG::width, VxG::height, StageScenery::VIDEO_FILL);
    video.updateHitbox();
    // Puts the centre of a screen-sized picture about one pixel from the world's origin: a game
    // 1280 by 720 gives x = -639 and y = -359. Dividing by 2.0 keeps the half when a size is odd.
    video.x = 1 - VxG::width / 2.0;
    video.y = 1 - VxG::height / 2.0;
    video.intendedVolume = 0;
    video.set_volume(0);
    // The handler is stored in the video's own signal, so it captures a plain pointer. A Ref there
    // would make the video hold itself and never be released. It is registered before load so that
    // an opening during the load is caught too.
    vexel::VxVideoSprite* held = st.videoFall.get();
    video.onOpening.add([held] {
        held->pause();
        held->set_time(0);
    });
    // A Context without a videoFile function counts the same as a pack that lacks the file.
    const std::optional<String> file = ctx.videoFile ? ctx.videoFile(Paths::video("the_fall")) : std::nullopt;
    // Leaving here keeps videoFall set, with its transparent graphic and no video loaded, so
    // byName("videoFall") still returns an object.
    if (!file) {
        VX_TRACE("StageScenery", "buildBack", "the fall video is not in the asset pack");
        return;
    }
    video.load(*file);
    // Pause and rewind are done here as well as in the opening handler, so the video is held at 0
    // whether it opens within load or some time after it.
    video.pause();
    video.set_time(0);
}

// Builds the backdrops of several song parts on top of one another. Only the last one, bg, is
// neither killed nor invisible, so it alone shows at the start; the others wait in the order they
// would be drawn.
void backOnward(StageScenery& st, Context& ctx) {
    st.walkBG = StageScenery::atlasSprite("onward/onward_walk_bg");
    widen(*st.walkBG, 1.95);
    prefix(*st.walkBG, "idle", "onward walk bg idle", 18, true);
    play(*st.walkBG, "idle");
    addKilled(ctx, st.walkBG);

    st.daStupidPillagers = StageScenery::atlasSprite("onward/pillagers event thing");
    widen(*st.daStupidPillagers, 1.95);
    prefix(*st.daStupidPillagers, "datBitchJustSnowballedMe", "pillagers event thing idle", 24, false);
    play(*st.daStupidPillagers, "datBitchJustSnowballedMe");
    addKilled(ctx, st.daStupidPillagers);

    st.bgRunning = StageScenery::atlasSprite("onward/bg running");
    widen(*st.bgRunning, 2);
    prefix(*st.bgRunning, "idle", "bg running idle", 24, true);
    play(*st.bgRunning, "idle");
    addTo(ctx, st.bgRunning);

    st.baldoAndGF = StageScenery::atlasSprite("onward/gf and a bald man");
    widen(*st.baldoAndGF, 2);
    prefix(*st.baldoAndGF, "idle", "gf and a bald man idle", 12, true);
    play(*st.baldoAndGF, "idle");
    addTo(ctx, st.baldoAndGF);
    // These two are switched off by visibility while their neighbours are killed, so showing them
    // takes set_visible and not revive.
    st.bgRunning->set_visible(false);
    st.baldoAndGF->set_visible(false);

    st.jukebox = StageScenery::atlasSprite("onward/jukebox");
    widen(*st.jukebox, 2);
    prefix(*st.jukebox, "left", "jukebox left", 24, false);
    prefix(*st.jukebox, "right", "jukebox right", 24, false);
    play(*st.jukebox, "left");
    addKilled(ctx, st.jukebox);

    // The member bg is shared with the "pigo" stage, which stores a plain image in it. Code that
    // plays "left" or "right" on it has to know that the stage is "onward". No animation is
    // started here.
    st.bg = StageScenery::atlasSprite("onward/onwardbg");
    widen(*st.bg, 2);
    prefix(*st.bg, "left", "onwardbg left", 24, false);
    prefix(*st.bg, "right", "onwardbg right", 24, false);
    addTo(ctx, st.bg);
}

// Three images lie on each other, and the upper two start fully transparent. Because bg3 is added
// last, raising its alpha covers both others, and raising that of bg2 covers only bg.
void backPigo(StageScenery& st, Context& ctx) {
    st.bg = StageScenery::imageSprite("pigomania/bg");
    addTo(ctx, st.bg);
    st.bg2 = StageScenery::imageSprite("pigomania/bg2");
    st.bg2->set_alpha(0);
    addTo(ctx, st.bg2);
    st.bg3 = StageScenery::imageSprite("pigomania/bg3");
    st.bg3->set_alpha(0);
    addTo(ctx, st.bg3);
}

void backRaid(StageScenery& st, Context& ctx) {
    st.raidbg = StageScenery::atlasSprite("raid/raid bg");
    widen(*st.raidbg, 2);
    prefix(*st.raidbg, "idle", "raid bg idle", 24, true);
    play(*st.raidbg, "idle");
    addTo(ctx, st.raidbg);
}

// The default stage's three pieces are not members.
void backDefault(StageScenery&, Context& ctx) {
    // In this local table a widthScale of 0 means that the image keeps its own size.
    struct Piece {
        const char* key;
        Float x, y, widthScale, scroll;
    };
    static const Piece pieces[] = {{"stageback", -600, -200, 0, 0.9},
                                   {"stagefront", -650, 600, 1.1, 0.9},
                                   {"stagecurtains", -500, -300, 0.9, 1.3}};
    for (const Piece& p : pieces) {
        Ref<VxSprite> s = StageScenery::imageSprite(p.key, p.x, p.y);
        // For stagefront an image 1000 wide becomes 1100 wide. updateHitbox then brings the hitbox
        // to the new size, a step the builders of the other stages leave out, so their placement
        // rests on the unscaled box.
        if (p.widthScale > 0) {
            widen(*s, p.widthScale);
            s->updateHitbox();
        }
        s->antialiasing = true;
        // Values below 1 lag behind the camera, as far scenery does; the curtains at 1.3 outrun it
        // and so seem nearer than the singers.
        s->scrollFactor->set(p.scroll, p.scroll);
        // The pieces have no animation, so they are taken out of the update loop and only drawn.
        s->set_active(false);
        addTo(ctx, s);
    }
}

// [SECTION] Layer 2

void middleBastion(StageScenery& st, Context& ctx) {
    // Neither sprite of this layer starts an animation here; each holds its first picture until
    // something plays one of the names registered below.
    st.gfbastion = StageScenery::atlasSprite("bastion/gfbastion");
    widen(*st.gfbastion, 2);
    prefix(*st.gfbastion, "idle", "gf idle", 24, false);
    prefix(*st.gfbastion, "left", "gf alt idle left", 24, false);
    prefix(*st.gfbastion, "right", "gf alt idle right", 24, false);
    addTo(ctx, st.gfbastion);

    st.batolomewbastion = StageScenery::atlasSprite("bastion/batolomewbastion");
    widen(*st.batolomewbastion, 2);
    prefix(*st.batolomewbastion, "left", "batolomew left", 6, false);
    prefix(*st.batolomewbastion, "right", "batolomew right", 6, false);
    addTo(ctx, st.batolomewbastion);
}

// [SECTION] Layer 3

void frontDeepDark(StageScenery& st, Context& ctx) {
    // Intro and outro are added fully transparent with their animation registered but not started.
    // An event therefore has to raise the alpha and play "idle" to make either of them run.
    st.deepDarkIntro = StageScenery::atlasSprite("deep dark/intro");
    prefix(*st.deepDarkIntro, "idle", "intro idle", 24, false);
    widen(*st.deepDarkIntro, 2);
    st.deepDarkIntro->set_alpha(0);
    addTo(ctx, st.deepDarkIntro);

    st.deepDarkOutro = StageScenery::atlasSprite("deep dark/deep outro");
    prefix(*st.deepDarkOutro, "idle", "deep outro idle", 24, false);
    widen(*st.deepDarkOutro, 2);
    st.deepDarkOutro->set_alpha(0);
    addTo(ctx, st.deepDarkOutro);

    st.vignette = StageScenery::imageSprite("deep dark/blue-vignette");
    st.vignette->set_alpha(0);
    // A scroll factor of 0 pins the sprite to the screen, so once centred it stays there however
    // the camera moves.
    st.vignette->scrollFactor->set(0, 0);
    st.vignette->screenCenter(vexel::VxAxes::XY);
    addTo(ctx, st.vignette);
}

void frontPortal(StageScenery& st, Context& ctx) {
    // This is the only scenery of its stage. It starts on "mid song event", which does not loop,
    // and the looping "idle" needs a later play.
    st.batolomew = StageScenery::atlasSprite("portal/bat");
    prefix(*st.batolomew, "idle", "bat idle", 24, true);
    prefix(*st.batolomew, "mid song event", "bat mid song event", 24, false);
    play(*st.batolomew, "mid song event");
    widen(*st.batolomew, 2);
    addTo(ctx, st.batolomew);
}

void frontOnward(StageScenery& st, Context&) {
    // Adds nothing: it only resets the animation that backOnward started. The null checks matter
    // when the row was chosen with select on an object whose back layer was not built, because the
    // member is then empty.
    if (st.daStupidPillagers && st.daStupidPillagers->animation) st.daStupidPillagers->animation->reset();
}

void frontRaid(StageScenery& st, Context& ctx) {
    st.raidfg = StageScenery::atlasSprite("raid/raid fg");
    prefix(*st.raidfg, "idle", "raid fg idle", 24, true);
    play(*st.raidfg, "idle");
    widen(*st.raidfg, 2);
    addTo(ctx, st.raidfg);
}

void nothing(StageScenery&, Context&) {}

// [SECTION] The table

using S = StageScenery::Shader;
// Columns follow Row: name, zoom, camera lag, whether the opponent dances, shader, three offsets,
// the two HUD flags, then the three builders. An empty lag leaves the screen's value alone.
// "deep-dark" asks for the chromatic shader with all offsets 0, so chrom exists there but starts
// without a shift. A layer with no scenery uses nothing, since the builders are called without a
// null check. New rows go above "stage".
const StageScenery::Row ROWS[] = {
    {"bastion", 1.5, 0.2, false, S::CHROM, 0.002, 0, -0.002, false, false, backBastion, middleBastion,
     nothing},
    {"cave", 0.96, 0.2, true, S::NONE, 0, 0, 0, false, false, backCave, nothing, nothing},
    {"deep-dark", 1.5, std::nullopt, true, S::CHROM, 0, 0, 0, false, true, backDeepDark, nothing,
     frontDeepDark},
    {"nether", 1.45, 0.2, true, S::CHROM, 0.002, 0, -0.002, true, false, backNether, nothing, nothing},
    {"onward", 1.5, 0.2, true, S::NONE, 0, 0, 0, false, false, backOnward, nothing, frontOnward},
    {"pigo", 1.5, std::nullopt, true, S::VIGNETTE, 0, 0, 0, false, false, backPigo, nothing, nothing},
    {"portal", 1.5, 0.2, false, S::NONE, 0, 0, 0, false, true, nothing, nothing, frontPortal},
    {"raid", 2.0, 0.2, true, S::NONE, 0, 0, 0, false, true, backRaid, nothing, frontRaid},
    {"stage", 0.9, std::nullopt, true, S::NONE, 0, 0, 0, false, false, backDefault, nothing, nothing},
};
// Nine rows give index 8, the "stage" row, which row returns for unknown names; that row therefore
// has to stay last.
constexpr size_t DEFAULT_ROW = std::size(ROWS) - 1;

}  // namespace

// These are defaulted here and not in the header because the header only forward-declares the
// types held by Ref, and releasing a Ref needs the full type.
StageScenery::StageScenery() = default;
StageScenery::~StageScenery() = default;
StageScenery::StageScenery(StageScenery&&) noexcept = default;
StageScenery& StageScenery::operator=(StageScenery&&) noexcept = default;

// [SECTION] Sprites with a fallback

Ref<VxSprite> StageScenery::atlasSprite(const String& key, Float x, Float y) {
    auto s = platform::makeRef<VxSprite>(x, y);
    const String image = Paths::image(key);
    const String xml = Paths::file("images/" + key + ".xml", platform::AssetType::TEXT);
    // Image and XML must both exist before the atlas is asked for. If either is missing, or the
    // atlas comes back null, frames stays null and the sprite takes the one-pixel fallback.
    Ref<vexel::VxAtlasFrames> frames;
    if (platform::Assets::exists(image, platform::AssetType::IMAGE) &&
        platform::Assets::exists(xml, platform::AssetType::TEXT))
        frames = Paths::getSparrowAtlas(key);
    if (frames) {
        s->set_frames(frames);
    } else {
        VX_TRACE("StageScenery", "atlasSprite", "no atlas \"" + key + "\" in the asset pack: drawn empty");
        s->makeGraphic(1, 1, 0x00000000u);
    }
    return s;
}

Ref<VxSprite> StageScenery::imageSprite(const String& key, Float x, Float y) {
    auto s = platform::makeRef<VxSprite>(x, y);
    const String image = Paths::image(key);
    if (platform::Assets::exists(image, platform::AssetType::IMAGE)) s->loadGraphic(image);
    // Asks for the sprite's frames and not for the file's existence, so an image that is listed
    // but fails to load gets the fallback too.
    if (!s->get_frames()) {
        VX_TRACE("StageScenery", "imageSprite", "no image \"" + key + "\" in the asset pack: drawn empty");
        s->makeGraphic(1, 1, 0x00000000u);
    }
    return s;
}

// [SECTION] Building

const std::vector<std::string_view>& StageScenery::imageKeys(const String& chartStage) {
    // This list is kept by hand beside the builders: a key added to or renamed in a builder has to
    // be changed here too, or the load ahead of the build misses it.
    struct Images {
        std::string_view stage;
        std::vector<std::string_view> keys;
    };
    static const Images images[] = {
        {"bastion", {"bastion/pigling", "bastion/gfbastion", "bastion/batolomewbastion"}},
        {"cave", {"cave/bgtrevvin", "cave/trevvin"}},
        {"deep-dark",
         {"deep dark/deep dark", "deep dark/intro", "deep dark/deep outro", "deep dark/blue-vignette"}},
        {"nether", {"nether/nether", "fortress/fortress bg"}},
        {"onward",
         {"onward/onward_walk_bg", "onward/pillagers event thing", "onward/bg running",
          "onward/gf and a bald man", "onward/jukebox", "onward/onwardbg"}},
        {"pigo", {"pigomania/bg", "pigomania/bg2", "pigomania/bg3"}},
        {"portal", {"portal/bat"}},
        {"raid", {"raid/raid bg", "raid/raid fg"}},
        {"stage", {"stageback", "stagefront", "stagecurtains"}},
    };
    // Going through row first turns an unknown stage into "stage", so the keys returned belong to
    // the stage that buildBack would build for the same string.
    const std::string_view name = row(chartStage).name;
    for (const Images& i : images)
        if (i.stage == name) return i.keys;
    return images[std::size(images) - 1].keys;
}

const StageScenery::SpareSingers& StageScenery::spareSingers(StageKind stage) {
    // The lists are static, so the returned reference stays valid for the whole run. A stage
    // without reserves gets the empty none, and callers can loop over the result without a check.
    static const SpareSingers onward{{"bf walk", "bf winter", "bf run"}, {"gf winter", "pillager run"}};
    static const SpareSingers cave{{}, {"skelly"}};
    static const SpareSingers nether{{"bf-fortress"}, {"piglins"}};
    static const SpareSingers none;
    switch (stage) {
        case StageKind::ONWARD: return onward;
        case StageKind::CAVE: return cave;
        case StageKind::NETHER: return nether;
        default: return none;
    }
}

String StageScenery::stageName(const String& chartStage) { return String(row(chartStage).name); }

const StageScenery::Row& StageScenery::row(const String& stage) {
    // The match is exact, including case: "Cave" is not found and gives the "stage" row.
    for (const Row& r : ROWS)
        if (r.name == stage) return r;
    return ROWS[DEFAULT_ROW];
}

// Camera values, shaders and members stay as they are; only the row that buildMiddle and
// buildFront will use changes. The pointer stays good because the table is static.
void StageScenery::select(const String& stage) {
    row_ = &row(stage);
    curStage = String(row_->name);
}

void StageScenery::buildBack(const String& chartStage, Context& ctx) {
    row_ = &row(chartStage);
    const Row& r = *row_;
    // Holds the name from the table and not the chart's text, so an unknown stage reads as "stage"
    // from here on.
    curStage = String(r.name);
    if (ctx.setDefaultCamZoom) ctx.setDefaultCamZoom(r.zoom);
    // Each field of the Context may be empty, and its setting is then skipped. dadcanDance is only
    // ever cleared here, so a stage whose opponent dances relies on the flag being true already.
    if (r.camMovement && ctx.camMovement) *ctx.camMovement = *r.camMovement;
    if (!r.dadcanDance && ctx.dadcanDance) *ctx.dadcanDance = false;
    if (ctx.vfx && r.shader == Shader::CHROM) {
        chrom = platform::makeRef<ChromaticAberration>();
        chrom->setOffsets(r.r, r.g, r.b);
        // HUD and game camera share the one chrom object, so a later change to its offsets moves
        // the colours on both. The vignette below goes on the game camera alone and leaves the HUD
        // clear.
        setFilter(ctx.camHUD, chrom);
        setFilter(ctx.camGame, chrom);
    } else if (ctx.vfx && r.shader == Shader::VIGNETTE) {
        butVignetteShader = platform::makeRef<BlurVignetteShader>();
        setFilter(ctx.camGame, butVignetteShader);
    }
    // Stages with this flag start with the HUD hidden before any scenery is made; buildFront does
    // the same for its own flag, but only after its builder has run.
    if (r.hudHiddenBack && ctx.camHUD) ctx.camHUD->set_alpha(0);
    r.back(*this, ctx);
}

void StageScenery::buildMiddle(Context& ctx) {
    // Without an earlier buildBack or select there is no row, and the call does nothing.
    if (row_) row_->middle(*this, ctx);
}

void StageScenery::buildFront(Context& ctx) {
    if (!row_) return;
    row_->front(*this, ctx);
    if (row_->hudHiddenFront && ctx.camHUD) ctx.camHUD->set_alpha(0);
}

// [SECTION] Members by name

const std::vector<std::string_view>& StageScenery::memberNames() {
    // The order is tied to the array in byName: entry i here names entry i there. A new sprite
    // goes at the same place in both, before "videoFall", which has to stay after the 22 plain
    // sprites.
    static const std::vector<std::string_view> names = {"piglingbg",
                                                        "bgtrevvin",
                                                        "trevvin",
                                                        "deepDarkBG",
                                                        "netherBG",
                                                        "fortressbg",
                                                        "walkBG",
                                                        "daStupidPillagers",
                                                        "bgRunning",
                                                        "baldoAndGF",
                                                        "jukebox",
                                                        "bg",
                                                        "bg2",
                                                        "bg3",
                                                        "raidbg",
                                                        "gfbastion",
                                                        "batolomewbastion",
                                                        "deepDarkIntro",
                                                        "deepDarkOutro",
                                                        "vignette",
                                                        "batolomew",
                                                        "raidfg",
                                                        "videoFall"};
    return names;
}

VxSprite* StageScenery::byName(std::string_view name) const {
    // Holds the addresses of the members, so a lookup sees what they contain at that moment.
    // "jukebox" is entry 10 in both lists and gives that sprite, or null on a stage that did not
    // build it.
    const Ref<VxSprite>* const members[] = {&piglingbg,
                                            &bgtrevvin,
                                            &trevvin,
                                            &deepDarkBG,
                                            &netherBG,
                                            &fortressbg,
                                            &walkBG,
                                            &daStupidPillagers,
                                            &bgRunning,
                                            &baldoAndGF,
                                            &jukebox,
                                            &bg,
                                            &bg2,
                                            &bg3,
                                            &raidbg,
                                            &gfbastion,
                                            &batolomewbastion,
                                            &deepDarkIntro,
                                            &deepDarkOutro,
                                            &vignette,
                                            &batolomew,
                                            &raidfg};
    const std::vector<std::string_view>& names = memberNames();
    for (size_t i = 0; i < std::size(members); ++i)
        if (names[i] == name) return members[i]->get();
    // Handled apart because its Ref is of another type and cannot stand in the array. The pointer
    // returned is borrowed: the scenery keeps the ownership.
    if (name == "videoFall") return videoFall.get();
    return nullptr;
}

}  // namespace game
