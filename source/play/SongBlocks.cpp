/*
 * Sends each beat and step of a play to the scripted blocks of its song and stage. matchNames
 * turns both names into enum values, which the two switches then choose by. beatBlocks runs the
 * stage's dances first and the song's block after them, handing the same EventScene to both. The
 * HUD switches at the end collect the current HUD objects for HudFades, and song scripts call them
 * through SongEvents.
 */
#include "source/play/SongBlocks.h"

#include <cmath>

#include "platform/core/Ascii.h"
#include "source/characters/HealthIcon.h"
#include "source/data/Song.h"
#include "source/data/SongTraits.h"
#include "source/play/HudFades.h"
#include "source/play/PlayHud.h"
#include "source/play/PlayStage.h"
#include "source/play/PlayState.h"
#include "source/play/PlayVitals.h"
#include "source/play/SongEvents.h"
#include "vexel/VxSprite.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/text/VxText.h"
#include "vexel/ui/VxBar.h"

namespace game {

namespace blocks {

// A missing sprite or animation controller is passed over, so callers can hand in raw pointers
// unchecked.
void play(vexel::VxSprite* sprite, const char* name, bool forced) {
    if (sprite && sprite->animation) sprite->animation->play(String(name), forced);
}

void danceLeftRight(EventScene& s, vexel::VxSprite* sprite) {
    const Int speed = s.ev.gfSpeed;
    // The test for 0 must come before the remainder, which would otherwise divide by zero. With
    // speed 2 the sprite moves on beats 0, 2, 4 and 6: "right", "left", "right", "left".
    if (!sprite || speed == 0 || s.beat % speed != 0) return;
    play(sprite, s.beat % (2 * speed) != 0 ? "left" : "right");
}

}  // namespace blocks

void SongEvents::matchNames() {
    const void* record = ctx_.SONG.get();
    // Called on each beat and step, so it returns early while song and stage are the same. The
    // song is compared by address: a new name inside the same object goes unnoticed. matched_
    // forces the work on the first call, whatever the seen fields hold.
    if (matched_ && record == seenSong_ && ctx_.curStage == seenStage_) return;
    matched_ = true;
    seenSong_ = record;
    seenStage_ = ctx_.curStage;
    // Names are lowered first, so their case does not matter; without a song the result is NONE
    // and no song block runs.
    song_ = ctx_.SONG ? SongTraits::of(platform::ascii::lower(ctx_.SONG->get_song())).events : Song::NONE;
    stage_ = static_cast<Int>(PlayStage::kindOf(platform::ascii::lower(seenStage_)));
}

void SongEvents::beatBlocks() {
    matchNames();
    EventScene s = scene("beatHit", ctx_.screen.curBeat, ctx_.screen.curStep);
    const auto stage = static_cast<StageKind>(stage_);
    // Chosen by stage and not by song, which is why Song::ONWARD does nothing in the switch below.
    if (stage == StageKind::ONWARD) blocks::onwardBeat(s);
    // The stage dances of the nether and the bastion.
    if (stage == StageKind::NETHER && ctx_.vitals.bgDances && flags_.gfSpeed != 0 &&
        s.beat % flags_.gfSpeed == 0)
        blocks::danceLeftRight(s, ctx_.stage.scenery().netherBG.get());
    // This runs before the song's block, so a flag that the block raises can count here only from
    // the next beat: the bastion's gfcanDance of beat 71 shows on 72. "idle" is asked for on every
    // beat, while "left" and "right" follow gfSpeed.
    if (stage == StageKind::BASTION && flags_.gfcanDance) {
        vexel::VxSprite* gf = ctx_.stage.scenery().gfbastion.get();
        vexel::VxSprite* bat = ctx_.stage.scenery().batolomewbastion.get();
        if (flags_.doAltAnimGF) {
            blocks::danceLeftRight(s, gf);
            blocks::danceLeftRight(s, bat);
        } else {
            blocks::play(gf, "idle");
            blocks::play(bat, "idle");
        }
    }
    switch (song_) {
        case Song::DEEP_DARK:
            // The name is set before the block runs, so whatever receives the scene sees which
            // block it belongs to.
            s.block = "deep dark";
            blocks::deepDarkBeat(s);
            break;
        case Song::PORTAL:
            s.block = "portal";
            blocks::portalBeat(s);
            break;
        case Song::RAID:
            s.block = "raid";
            blocks::raidBeat(s);
            break;
        case Song::PIGOMANIA:
            s.block = "pigomania";
            blocks::pigomaniaBeat(s);
            break;
        case Song::BASTION:
            s.block = "bastion";
            blocks::bastionBeat(s);
            break;
        case Song::FORTRESS:
            s.block = "fortress";
            blocks::fortressBeat(s);
            break;
        case Song::SPAWNERS:
            s.block = "spawners";
            blocks::spawnersBeat(s);
            break;
        case Song::ONWARD:
        case Song::NONE: break;
    }
}

Bool SongEvents::stepBlocks() {
    matchNames();
    EventScene s = scene("stepHit", ctx_.screen.curBeat, ctx_.screen.curStep);
    switch (song_) {
        case Song::PORTAL:
            s.block = "portal";
            blocks::portalStep(s);
            break;
        case Song::FORTRESS:
            s.block = "fortress";
            blocks::fortressStep(s);
            break;
        // Raid alone decides the answer itself; the other songs, with or without a step block, end
        // in true.
        case Song::RAID: s.block = "raid"; return blocks::raidStep(s);
        case Song::SPAWNERS:
            s.block = "spawners";
            blocks::spawnersStep(s);
            break;
        case Song::ONWARD:
            s.block = "onward";
            blocks::onwardStep(s);
            break;
        default: break;
    }
    return true;
}

// [SECTION] HUD visibility

namespace {

// Gathers borrowed pointers and owns none of them. The list is built anew on each call, so an
// object replaced in between is not kept by an old pointer. Hearts, durability bar and black bars
// go only into fields of their own, while scoreTxt is in the list as well.
HudFades hudFades(PlayContext& c) {
    HudFades f;
    PlayHud& h = c.hud;
    PlayVitals& v = c.vitals;
    f.objects = {h.iconP2.get(),      h.iconP1.get(),       v.hotbar.get(),    h.xpBar.get(),
                 h.xpText.get(),      h.healthBarDad.get(), h.healthBar.get(), h.healthBarFront.get(),
                 h.healthBarBG.get(), h.scoreTxt.get(),     v.slot1.get(),     v.slot2.get(),
                 v.slot3.get(),       v.slotSelect.get()};
    f.scoreTxt = h.scoreTxt.get();
    f.hearts = v.terravoxHealthBar.get();
    f.durabilityBar = v.grpDurabilityBar.get();
    f.blackLow = c.stage.scenery().blackLow.get();
    f.blackTop = c.stage.scenery().blackTop.get();
    return f;
}

}  // namespace

void SongEvents::turnOffHUD() { hudFades(ctx_).turnOffHUD(); }

void SongEvents::turnOnHUD() { hudFades(ctx_).turnOnHUD(); }

}  // namespace game
