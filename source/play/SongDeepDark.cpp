// The deep dark song: its beat events with the warden's attack cycle, the snowballs and the
// fade-out that ends the song early.
#include "platform/display/ShaderParameter.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/data/Conductor.h"
#include "source/data/Language.h"
#include "source/data/SaveValue.h"
#include "source/play/PlayHud.h"
#include "source/play/PlayStage.h"
#include "source/play/PlayState.h"
#include "source/play/PlayVitals.h"
#include "source/play/SongBlocks.h"
#include "source/play/SongEvents.h"
#include "source/play/SongFlow.h"
#include "source/shell/Paths.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/misc/ColorTween.h"
#include "vexel/tweens/misc/NumTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/tweens/motion/QuadMotion.h"
#include "vexel/util/VxTimer.h"

namespace game {

using vexel::VxEase;
using vexel::VxG;

namespace {

// A null suffix leaves that one as it is: beat 50 passes null for sing and changes only the
// dances. The casts give the list a single pointer type, since the boyfriend and the opponent are
// held as different classes.
void bothAlt(EventScene& s, const char* dance, const char* sing) {
    for (Character* c : {static_cast<Character*>(s.c.boyfriend.get()), s.c.dad.get()}) {
        if (!c) continue;
        if (dance) c->altDanceAnim = dance;
        if (sing) c->altSingAnim = sing;
    }
}

// Does nothing with the "vfx" save flag off or without the stage's shader, and skips a parameter
// the shader lacks. Three zeros put the colour channels back together, as beat 336 does.
void chromOffsets(EventScene& s, Float r, Float g, Float b) {
    if (!SaveValue::flag("vfx") || !s.c.stage.chrom()) return;
    const std::pair<const char*, Float> values[] = {{"rOffset", r}, {"gOffset", g}, {"bOffset", b}};
    for (const auto& [name, v] : values)
        if (platform::ShaderParameter* p = s.c.stage.chrom()->parameter(name)) p->setFloat(v);
}

// Opens an attack: assistedBlock follows two beats later and strike four beats later. The nonzero
// specialAnim keeps danceOnBeat from replacing the "prepare" pose with a dance.
void charge(EventScene& s) {
    if (Character* dad = s.c.dad.get()) {
        blocks::play(dad, "prepare");
        dad->specialAnim = 2;
    }
    if (VxG::sound) VxG::sound->play(Paths::sound("warden_charge"), 0.75);
    if (vexel::VxSprite* prompt = s.c.stage.pressSpace.get()) {
        prompt->set_visible(true);
        blocks::play(prompt, "prepare");
    }
    // 484 is the last charge in ROWS. From here the next throw that snowBall accepts also starts
    // the outro, unless an outro has already run.
    if (s.beat == 484) s.ev.needToDoLastSnowball = true;
}

// Throws on the player's behalf, halfway between charge and strike. It goes through the same
// snowBall as any other throw, so it uses up an item and does nothing when none is left.
void assistedBlock(EventScene& s) {
    if (SaveValue::flag("SpectatorMode") || s.c.botPlay || s.c.storyDifficulty == 0) s.events.snowBall();
}

// Lands the attack unless the timer that snowBall starts is still running. That timer lasts four
// beats, so a throw on beat 166 runs until about beat 170 and covers the strike on 168. An absent
// timer gives no cover.
void strike(EventScene& s) {
    s.ev.dadcanDance = true;
    if (vexel::VxSprite* prompt = s.c.stage.pressSpace.get()) prompt->set_visible(false);
    const vexel::VxTimer* block = s.c.vitals.actionTimer.get();
    if (block && !block->finished) return;
    s.c.vitals.health = 0;
    s.c.vitals.updateHealth(-20, "warden smack");
    s.c.vitals.deathReason = Language::deathCrushed;
}

void chat(EventScene& s) { nextChatLine(s); }

void zoom315(EventScene&) { addZoom(VxG::get_camera().get(), 0.315); }

// Rows stay in ascending beat order, which the static_assert below checks at build time. The
// attacks are sets of three rows spaced two beats apart, such as 164, 166 and 168, so moving one
// row means moving its partners. The spacing also has to fit the four-beat cover a throw gives.
constexpr EventRow ROWS[] = {
    {1, [](EventScene& s) { s.c.hud.dialogueCount = 10; }},
    // The slot is emptied when the fade ends, so the later fades of the cover find none.
    {18, [](EventScene& s) { fadeAwayBlackStuff(s, 6.0, VxEase::quadOut); }},
    {48,
     [](EventScene& s) {
         if (vexel::VxSprite* intro = s.need(s.c.stage.scenery().deepDarkIntro, "deepDarkIntro")) {
             blocks::play(intro, "idle", true);
             intro->set_alpha(1);
         }
     }},
    {50, [](EventScene& s) { bothAlt(s, "-normal", nullptr); }},
    {54, chat},
    {68, chat},
    {76,
     [](EventScene& s) {
         // The intro shown on beat 48 is finished with here, and the two flags let danceOnBeat
         // move the singers. This is also the first of four equal zoom bumps on beats 76 to 79,
         // before the larger one on 80.
         s.destroy(s.c.stage.scenery().deepDarkIntro, "deepDarkIntro");
         s.ev.dadcanDance = true;
         s.ev.bfcanDance = true;
         addZoom(VxG::get_camera().get(), 0.315);
     }},
    {77, zoom315},
    {78, zoom315},
    {79, zoom315},
    {80,
     [](EventScene& s) {
         // Damage and the reset button count from here on, well before the first strike on beat
         // 168.
         s.c.vitals.canTakeDamage = true;
         s.c.vitals.canDieFromResetButton = true;
         tweenTo(s.c.stage.camHUD(), "alpha", 1, 2.0, VxEase::quadOut);
         addZoom(VxG::get_camera().get(), 0.555);
         cameraFollow(s, 0.1);
         flash(s, 0.3, VxEase::quadOut);
     }},
    {92, chat},
    {96, chat},
    {103, chat},
    {164, charge},
    {166, assistedBlock},
    {168, strike},
    {180, chat},
    {187, chat},
    {192, chat},
    {196, charge},
    {198, assistedBlock},
    {200, strike},
    {201, chat},
    {224, charge},
    {226, assistedBlock},
    {228, strike},
    {232, charge},
    {234, assistedBlock},
    {236, strike},
    {268,
     [](EventScene& s) {
         // The white cover takes one second to rise and is dropped within 0.1 s on beat 272, so
         // the change of look made there happens behind it. Beats 332 and 336 repeat the pair for
         // the way back.
         tweenTo(s.need(s.c.stage.scenery().whiteStuff, "whiteStuff"), "alpha", 1, 1.0, VxEase::quadOut);
     }},
    {272,
     [](EventScene& s) {
         tweenTo(s.need(s.c.stage.scenery().vignette, "vignette"), "alpha", 0.7, 0.4, VxEase::quadOut);
         blocks::play(s.c.boyfriend.get(), "singDOWN-ALT", true);
         // Red and blue move by equal amounts in opposite directions while green stays, which
         // splits the picture's colours at the edges.
         chromOffsets(s, 0.003, 0.0, -0.003);
         s.c.stage.posOffset = 5;
         tweenTo(s.need(s.c.stage.scenery().whiteStuff, "whiteStuff"), "alpha", 0, 0.1, VxEase::quadOut);
         // Both suffixes stay on "-ALT" until beat 336 sets them to "-normal".
         bothAlt(s, "-ALT", "-ALT");
         // Set at once rather than tweened, because the white cover is up. The HUD returns with
         // the one-second fade on beat 300.
         if (s.c.stage.camHUD()) s.c.stage.camHUD()->set_alpha(0);
         if (s.c.boyfriend) s.c.boyfriend->getParticlesLocation();
         s.c.stage.dadCamZoom = 0.8;
         s.c.stage.bfCamZoom = 0.9;
         darkTitleBar(false);
     }},
    {277, chat},
    {283, chat},
    {287, chat},
    {300, [](EventScene& s) { tweenTo(s.c.stage.camHUD(), "alpha", 1, 1.0, VxEase::quadOut); }},
    {332,
     [](EventScene& s) {
         tweenTo(s.need(s.c.stage.scenery().whiteStuff, "whiteStuff"), "alpha", 1, 1.0, VxEase::quadOut);
     }},
    {336,
     [](EventScene& s) {
         tweenTo(s.need(s.c.stage.scenery().whiteStuff, "whiteStuff"), "alpha", 0, 0.1, VxEase::quadOut);
         tweenTo(s.need(s.c.stage.scenery().vignette, "vignette"), "alpha", 0, 0.1, VxEase::quadOut);
         s.c.stage.posOffset = 15;
         // Undoes the colour split of beat 272, together with the vignette fade above and the
         // suffixes below.
         chromOffsets(s, 0.0, 0.0, 0.0);
         bothAlt(s, "-normal", "-normal");
         if (s.c.boyfriend) s.c.boyfriend->getParticlesLocation();
         s.c.stage.bfCamZoom = 1.5;
         darkTitleBar(true);
     }},
    {368, charge},
    {370, assistedBlock},
    {372, strike},
    {376, charge},
    {378, assistedBlock},
    {380, strike},
    {384, charge},
    {386, assistedBlock},
    {388, strike},
    {396, charge},
    {398, assistedBlock},
    {400, strike},
    {401, chat},
    {405, chat},
    {411, chat},
    {423, chat},
    {483,
     [](EventScene& s) {
         tweenTo(s.need(s.c.stage.scenery().blackStuff, "blackStuff"), "alpha", 1, 1.0, VxEase::quadOut);
     }},
    {484, charge},
    {486, assistedBlock},
    {487, [](EventScene& s) { tweenTo(s.c.dad, "alpha", 1, 0.3, VxEase::quadOut); }},
    {488, strike},
    {490,
     [](EventScene& s) {
         tweenTo(s.need(s.c.stage.scenery().blackStuff, "blackStuff"), "alpha", 1, 1.0, VxEase::quadOut);
     }},
};
static_assert(sortedRows(ROWS));

}  // namespace

void blocks::deepDarkBeat(EventScene& s) { runRows(ROWS, s.beat, s); }

// [SECTION] Snowballs

namespace {

// Swaps the scene for the closing picture and then starts the fade-out. A missing picture or
// singer is skipped, but the fade-out runs regardless, so the song still ends.
void outro(SongEvents& events) {
    PlayContext& c = events.context();
    for (vexel::VxSprite* o : {c.stage.scenery().deepDarkBG.get(), static_cast<vexel::VxSprite*>(c.dad.get()),
                               static_cast<vexel::VxSprite*>(c.boyfriend.get())})
        if (o) o->set_visible(false);
    if (vexel::VxSprite* picture = c.stage.scenery().deepDarkOutro.get()) {
        picture->set_alpha(1);
        // With a scroll factor of zero the picture ignores camera scrolling, so the centred
        // position set next holds wherever the camera has moved.
        picture->scrollFactor->set(0, 0);
        picture->setPosition((VxG::width - picture->width) / 2, (VxG::height - picture->height) / 2);
        blocks::play(picture, "idle");
    }
    events.deepDarkFadeOut();
}

}  // namespace

// Uses up one item, plays the throw and opens the time window that strike checks. A refused throw
// returns before anything changes, so it costs no item and starts no timer.
void SongEvents::snowBall() {
    PlayVitals& v = ctx_.vitals;
    if (!flags_.canDoSnowball || v.itemCount == 0) return;
    if (vexel::VxSprite* prompt = ctx_.stage.pressSpace.get()) blocks::play(prompt, "pressed");
    v.itemCount -= 1;
    // Going from two items to one takes the number off the screen. The label object itself is
    // kept, so setting its text further down still works.
    if (v.itemCount == 1 && v.slot2count) ctx_.screen.remove(v.slot2count.get(), false);
    if (v.itemCount == 0) {
        if (v.slot2) v.slot2->set_visible(false);
        // In this mode the throw that uses the last item ends the song. Setting both flags here
        // makes the next block skip, so outro runs once for this throw.
        if (ctx_.stage.kind() == StageKind::DEEP_DARK && ctx_.stage.deepDarkAltMode()) {
            outro(*this);
            ctx_.botPlay = true;
            flags_.alreadyDidLastSnowball = true;
            flags_.needToDoLastSnowball = false;
        }
    }
    // The throw armed on beat 484. Clearing canDoSnowball refuses later throws even when items
    // remain, while the rest of this one still plays out.
    if (flags_.needToDoLastSnowball && !flags_.alreadyDidLastSnowball) {
        flags_.alreadyDidLastSnowball = true;
        flags_.needToDoLastSnowball = false;
        outro(*this);
        flags_.canDoSnowball = false;
    }
    if (v.slot2count) v.slot2count->set_text(std::to_string(v.itemCount));
    for (Character* c : {static_cast<Character*>(ctx_.boyfriend.get()), ctx_.dad.get()})
        if (c) c->playAnim("snowball", true);
    // Nonzero values make danceOnBeat leave both singers in the throw animation.
    if (ctx_.boyfriend) ctx_.boyfriend->specialAnim = 1;
    if (ctx_.dad) ctx_.dad->specialAnim = 2;
    if (VxG::sound) VxG::sound->play(Paths::sound("snow discraction"), 0.75);
    if (v.slotSelect && v.slot2 && v.slot1) {
        // The selector jumps to the second slot and returns to the first after 0.2 s. The callback
        // holds a plain pointer, so the vitals must outlive that delay; the slots are checked
        // again because they may be gone by then.
        v.slotSelect->x = v.slot2->x - 12;
        PlayVitals* vitals = &v;
        platform::makeRef<vexel::VxTimer>()->start(0.2, [vitals](vexel::VxTimer*) {
            if (vitals->slotSelect && vitals->slot1) vitals->slotSelect->x = vitals->slot1->x - 12;
        });
    }
    // Four beats in seconds: a crochet of 500 ms gives 2 s. Another throw restarts the window.
    if (v.actionTimer) v.actionTimer->start(Conductor::crochet * 4 / 1000);
}

// [SECTION] The fade-out

void SongEvents::deepDarkFadeOut() {
    ctx_.stage.canChangeDefaultZoom = false;
    tweenTo(ctx_.stage.camHUD(), "alpha", 0, 0.5, nullptr);
    ctx_.flow.canPause = false;
    ctx_.flow.canVoicesVolumeChange = false;
    if (ctx_.flow.vocals) ctx_.flow.vocals->fadeOut(0.5, 0);
    // A later call's fade replaces this one (its completion never runs); so does its timer.
    if (fadeOutTimer_) fadeOutTimer_->cancel();
    fadeOutTimer_ = nullptr;
    // Without music there is no fade to wait for: end is called directly and the song finishes
    // after the 0.5 s timer alone.
    Ref<vexel::VxSound> music = VxG::sound ? VxG::sound->music : nullptr;
    SongFlow* flow = &ctx_.flow;
    SongEvents* self = this;
    // Runs when the music fade completes and adds a half-second pause before finishSong. It
    // captures plain pointers, so this part and the flow must outlive both the fade and the timer.
    auto end = [flow, self](vexel::VxTween*) {
        self->fadeOutTimer_ = platform::makeRef<vexel::VxTimer>();
        self->fadeOutTimer_->start(0.5, [flow](vexel::VxTimer*) { flow->finishSong(); });
    };
    if (music)
        music->fadeOut(2, 0, end);
    else
        end(nullptr);
}

}  // namespace game
