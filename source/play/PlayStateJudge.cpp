// Hits of the player's notes with their rating and score, the opponent's hits with their
// drain, and the player's misses.
#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Num.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/characters/HealthIcon.h"
#include "source/characters/NoteSplash.h"
#include "source/data/Conductor.h"
#include "source/data/ConvertScore.h"
#include "source/data/EtternaFunctions.h"
#include "source/data/HelperFunctions.h"
#include "source/data/Language.h"
#include "source/data/Ratings.h"
#include "source/data/SaveValue.h"
#include "source/data/Section.h"
#include "source/data/Song.h"
#include "source/notes/Note.h"
#include "source/notes/StrumNote.h"
#include "source/play/PlayReport.h"
#include "source/play/PlayState.h"
#include "source/shell/GameConfig.h"
#include "source/shell/Paths.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRandom.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/ui/VxBar.h"
#include "vexel/util/VxTimer.h"

namespace game {

using vexel::VxG;
namespace num = platform::num;

namespace {

// Gives back a reference, not a copy: either the current animation's own name or one shared empty
// string, so callers can compare without a null check. Use the result before anything switches the
// animation, since the reference belongs to the animation that was current at the call.
const String& animName(const vexel::VxSprite* sprite) {
    static const String none;
    const vexel::VxAnimation* anim = sprite && sprite->animation ? sprite->animation->get_curAnim() : nullptr;
    return anim && anim->name ? *anim->name : none;
}

Bool endsWith(const String& s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Types 13 to 15 are the ones that can be blocked; both hit handlers ask this before they call
// block().
Bool isArrow(Int type) { return type >= 13 && type <= 15; }

const Section* currentSection(Int step) {
    // Negative steps are refused here because the cast to size_t below would turn them into huge
    // indexes. A section spans 16 steps, so step 35 gives index 2; past the last section, or at an
    // empty entry, the result is null.
    if (!PlayState::SONG || step < 0) return nullptr;
    const auto& sections = PlayState::SONG->get_notes();
    const size_t index = static_cast<size_t>(step / 16);
    return index < sections.size() && sections[index] ? sections[index].get() : nullptr;
}

// A missing or non-numeric saved value counts as 0. Mode 0 gives fixed weights by rating in
// popUpScore, mode 1 adds the wife3 result there and takes a point off for a miss in noteMiss.
Int accuracyMod() {
    const platform::Dynamic* v = SaveValue::get("accuracyMod");
    return v && platform::dynamicIsNumber(*v) ? platform::dynamicToInt(*v) : 0;
}

void shake(vexel::VxCamera* camera, Float intensity) {
    if (camera) camera->shake(intensity, 0.05);
}

// The camera shift while a singer holds a lane: left, down, up, right.
void laneShift(Int lane, Int offset, Int& x, Int& y) {
    // Screen y grows downwards, so lane 1 gets a positive y and lane 2 a negative one. A lane
    // outside 0 to 3 leaves x and y as they were, which keeps the last shift.
    switch (lane) {
        case 0: x = -offset, y = 0; break;
        case 1: x = 0, y = offset; break;
        case 2: x = 0, y = -offset; break;
        case 3: x = offset, y = 0; break;
        default: break;
    }
}

const char* const singNames[] = {"singLEFT", "singDOWN", "singUP", "singRIGHT"};

}  // namespace

// [SECTION] Removing a note

void PlayState::removeNote(Note* note) {
    if (!note) return;
    // The group may hold the last reference, so this one keeps the note alive until destroy() has
    // run. Removing it with true closes the gap in the group, which the index loop in
    // PlayJudge::updateNotes has to reckon with.
    Ref<Note> keep(note);
    note->kill();
    if (notes) notes->remove(note, true);
    note->destroy();
}

// [SECTION] The player's hits

void PlayState::goodNoteHit(Note* note, std::optional<Bool>) {
    if (!note) return;
    Ref<Note> keep(note);
    // blockSuffix is a member and outlives the call. Without the reset, a note after a blocked one
    // would still sing with "-BLOCK".
    blockSuffix.clear();
    const char* missSuffix = "";
    const Int type = note->noteType;

    if (isArrow(type)) {
        if (block(note)) {
            blockSuffix = "-BLOCK";
            if (slotSelect && slot2) slotSelect->x = slot2->x - 12;
            if (curSongLower_ == "raid") {
                shake(camGame.get(), 0.002);
                shake(camHUD.get(), 0.002);
            }
        }
    } else if (boyfriend && endsWith(animName(boyfriend.get()), "-BLOCK") && slotSelect && slot1) {
        // An ordinary note ends the block pose: the slot marker goes back from slot 2 to slot 1.
        // The test has to come before playAnim below, which replaces the animation whose name it
        // reads.
        slotSelect->x = slot1->x - 12;
    }
    // Durability grows for note heads alone, while the health gain on the next line also goes to
    // sustain pieces of types 0 and 1, so a long note heals by its number of pieces.
    if (!isArrow(type) && !note->isSustainNote) set_durability(durability + 0.035);
    if (type == 0 || type == 1) health += 0.0175;

    // Types listed in badNoteHit are harmful to hit: the hit counts as a miss, plays the "miss"
    // variant of the singing animation and resets the combo. comboBreak must come before combo is
    // zeroed, because its condition reads the old value.
    if (std::find(badNoteHit.begin(), badNoteHit.end(), type) != badNoteHit.end()) {
        missSuffix = "miss";
        if (combo > 60) comboBreak(true);
        ++misses;
        combo = 0;
    } else {
        if (!note->isSustainNote) {
            if (xpBar && VxG::random) xpBar->set_value(xpBar->get_value() + VxG::random->float_(0.25, 1.75));
            updateText();
            // Called before ++combo further down, so it sees the number of hits before this one.
            // The award starts on the hit that finds combo at 60 and then raises it to 61.
            womboComboShit();
        }
        updateSaturation();
    }
    mashing = 0;
    // The rating must be set before the report and popUpScore, which both read note->rating. It
    // depends on the distance in time alone, so early and late hits are rated alike.
    note->rating = Ratings::CalculateRating(std::abs(note->strumTime - Conductor::songPosition));
    // New stamps go in at the front, which leaves the oldest at the back, where the
    // notes-per-second count takes them off. Sustain pieces are left out so that one long note
    // counts as one press.
    if (!note->isSustainNote) notesHitArray.insert(notesHitArray.begin(), platform::Clock::nowMs());
    // A note already marked as hit stops here, before it is reported, scored, added to saveNotes
    // or removed again.
    if (note->wasGoodHit) return;
    // The report gets the signed offset, positive for an early hit: a note at 1000 hit at 980 is
    // reported with 20.
    if (note->mustPress)
        if (PlayReport* r = PlayReport::active())
            r->noteJudged(note->strumTime, note->noteData, note->rating,
                          note->strumTime - Conductor::songPosition);

    if (!note->isSustainNote) {
        popUpScore(note);
        ++combo;
    } else {
        // A sustain piece has no rating of its own and counts as a full hit in either accuracy
        // mode. updateAccuracy at the end adds one to totalPlayed as well, so a held piece pulls
        // the percentage up.
        totalNotesHit += 1;
    }

    const Int lane = std::abs(note->noteData);
    // While the boyfriend plays "block", neither his animation nor the camera shift changes; the
    // receptor and the scoring carry on as usual.
    if (boyfriend && animName(boyfriend.get()) != "block") {
        if (type != 12) {
            if (static_cast<size_t>(lane) < singAnimations.size()) {
                boyfriend->holdTimer = 0;
                // The name is put together from the lane, the block suffix and the miss suffix, as
                // in "singLEFT" with "-BLOCK". Forcing the restart makes repeated notes on one
                // lane visible as separate hits.
                boyfriend->playAnim(singAnimations[static_cast<size_t>(lane)] + blockSuffix + missSuffix,
                                    true);
            }
        } else {
            static const char* const comboNames[] = {"ooh", "singLEFT-COMBO", "yea", "ooh"};
            if (lane <= 3) boyfriend->playAnim(comboNames[lane], true);
        }
        laneShift(lane, posOffset, bfnoteMovementXoffset, bfnoteMovementYoffset);
    }
    if (note->mustPress) saveNotes.push_back(HelperFunctions::truncateFloat(note->strumTime, 2));

    if (playerStrums) {
        const Bool autoPlay = SaveValue::flag("SpectatorMode") || botPlay;
        for (const Ref<StrumNote>& spr : playerStrums->members) {
            if (!spr || spr->ID != lane) continue;
            if (hahaNoteBoing && !note->isSustainNote) {
                // Running tweens are completed before the targets are computed from the receptor's
                // position and scale. Otherwise quick hits would start from a half-moved receptor
                // and the offsets would add up.
                vexel::VxTween::completeTweensOf(spr);
                vexel::VxTweenOptions options;
                options.ease = vexel::VxEase::quadOut;
                options.type = vexel::VxTween::BACKWARD;
                platform::Dynamic to;
                switch (lane) {
                    case 0: to = {{"x", spr->x - 20}, {"y", spr->y + 5}, {"angle", -10}}; break;
                    case 1:
                        to = {{"y", spr->y + 20},
                              {"scale.x", spr->scale->x * 1.2},
                              {"scale.y", spr->scale->y * 0.8}};
                        break;
                    case 2:
                        to = {{"y", spr->y - 20},
                              {"scale.x", spr->scale->x * 0.8},
                              {"scale.y", spr->scale->y * 1.2}};
                        break;
                    default: to = {{"x", spr->x + 20}, {"y", spr->y + 5}, {"angle", 10}}; break;
                }
                vexel::VxTween::tween(spr, to, 0.2, &options);
            }
            spr->playAnim(String("confirm"), true);
            if (isArrow(type)) {
                const GameConfig::ColorTriple& rgb = GameConfig::shieldRGB;
                spr->updateRgb({vexel::VxColor(rgb[0]), vexel::VxColor(rgb[1]), vexel::VxColor(rgb[2])});
            }
            // Under autoplay no key release sets the receptor back, so a timer does it. A sustain
            // piece gets 0.4 instead of 0.2 to bridge the gap to the next piece, except for the
            // end piece, which has none after it.
            if (autoPlay) {
                spr->resetAnim = 0.2;
                if (note->isSustainNote && !endsWith(animName(note), "end")) spr->resetAnim += 0.2;
            }
        }
    }
    note->wasGoodHit = true;
    if (canVoicesVolumeChange && vocals) vocals->set_volume(1);
    removeNote(note);
    // The camera follows the side whose section it is: here the player's, in opponentNoteHit the
    // opponent's.
    if (const Section* section = currentSection(curStep); section && section->get_mustHitSection()) moveCam();
    // Has to come last, since it divides totalNotesHit, which the scoring above has just changed.
    updateAccuracy();
}

void PlayState::popUpScore(Note* note) {
    if (!note) return;
    // Works out the note's effect from the rating goodNoteHit has already stored in it. The
    // absolute distance d also feeds wife3 and the second score, songScoreDef, which don't depend
    // on that rating.
    const Float d = std::abs(Conductor::songPosition - note->strumTime);
    const Float w = EtternaFunctions::wife3(d, Conductor::timeScale);
    if (canVoicesVolumeChange && vocals) vocals->set_volume(1);
    Float score = 350;
    const Int mod = accuracyMod();
    // Mode 1 adds the wife3 value whatever the rating, so the branches below must add their fixed
    // weights in mode 0 alone, or a hit would count twice.
    if (mod == 1) totalNotesHit += w;
    const Int type = note->noteType;
    // Types 2 and 3 drain instead of heal: type 2 through PoisonDrain, type 3 through WitherDrain.
    // With the top three ratings they leave the rating counters and the fixed accuracy weights
    // untouched.
    const Bool harmful = type == 2 || type == 3;
    const String& rating = note->rating;
    const Bool entity = curSongLower_ == "entity";
    auto drain = [&] { type == 2 ? PoisonDrain() : WitherDrain(); };
    if (rating == "sick") {
        if (harmful) {
            drain();
        } else {
            ++sicks;
            // The song "entity" heals far less, but without the limit at 2. Elsewhere the limit is
            // tested before the gain, so 1.99 can still become 2.03, while a value of 2 stays.
            if (entity)
                health += 0.005;
            else if (health < 2)
                health += 0.04;
            if (mod == 0) totalNotesHit += 1;
        }
    } else if (rating == "good") {
        if (harmful) {
            drain();
        } else {
            ++goods;
            ss = false;
            score = 200;
            if (entity)
                health += 0.002;
            else if (health < 2)
                health += 0.02;
            if (mod == 0) totalNotesHit += 0.75;
        }
    } else if (rating == "bad") {
        if (harmful) {
            drain();
        } else {
            ++bads;
            ss = false;
            score = 0;
            if (mod == 0) totalNotesHit += 0.5;
        }
    } else if (rating == "shit") {
        ++shits;
        ss = false;
        score = -300;
        if (canTakeDamage) health -= 0.01;
        if (mod == 0) totalNotesHit += 0.25;
    }
    // Splashes reward the best rating on harmless notes. The group stores plain sprites, so the
    // recycled one is cast back to NoteSplash before its setup.
    if (rating == "sick" && !harmful && noteSplashOp && grpNoteSplashes) {
        const Ref<vexel::VxSprite> recycled =
            grpNoteSplashes->recycle([] { return Ref<vexel::VxSprite>(platform::makeRef<NoteSplash>()); });
        if (auto* splash = dynamic_cast<NoteSplash*>(recycled.get())) {
            std::optional<String> texture;
            if (type == 7 || type == 8) texture = "QZFE";
            splash->setupNoteSplash(note->x, note->y, note->noteData, texture, note);
            grpNoteSplashes->add(recycled);
        }
    }
    // Adding 0.5 and flooring rounds to the nearest whole number, for negative scores too: -300
    // gives floor(-299.5), which is -300.
    songScore = num::add(songScore, num::toInt(std::floor(score + 0.5)));
    songScoreDef = num::add(songScoreDef, ConvertScore::convertScore(d));
    // Despite its name, this goes up by one for a scored note and not for a chart section.
    ++curSection;
}

void PlayState::updateAccuracy() {
    // Counting first means that the first note divides by 1 and not by 0. With 3.75 points out of
    // 4 played notes the result is 93.75. The lower limit of 0 matters because misses in mode 1
    // can push totalNotesHit below zero.
    ++totalPlayed;
    accuracy = std::max<Float>(0, totalNotesHit / totalPlayed * 100);
    accuracyDefault = std::max<Float>(0, totalNotesHitDefault / totalPlayed * 100);
}

void PlayState::updateText() {
    // Three units of the bar make one shown level, rounded down: a value of 10 shows 3.
    if (xpText && xpBar) xpText->set_text(num::toString(std::floor(xpBar->get_value() / 3)));
}

void PlayState::womboComboShit() {
    // canDoComboAnim works as a latch: true means that the award has already been shown. It blocks
    // a repeat until the breakCombo step in noteMiss clears it after a combo above 60.
    if (combo != 60 || canDoComboAnim) return;
    if (boyfriend) boyfriend->comboAnim = true;
    if (awesomeCombo && awesomeCombo->animation) awesomeCombo->animation->play(String("combo"), true);
    if (VxG::sound) VxG::sound->play(Paths::sound("misc/awesomecombo"), 0.5);
    canDoComboAnim = true;
}

void PlayState::comboBreak(Bool emptyBar) {
    // With emptyBar the experience is lost too, as after hitting a harmful note; noteMiss passes
    // false and keeps the bar. The text is refreshed after the bar is set because it is computed
    // from the bar's value.
    if (emptyBar) {
        if (xpBar) xpBar->set_value(0);
        hasMadePotionTween = false;
        updateText();
    }
    if (!xpTextCombo) return;
    vexel::VxTweenOptions in;
    in.ease = vexel::VxEase::quadOut;
    Ref<vexel::VxText> text = xpTextCombo;
    // The text fades in over 0.5, waits 0.5 and fades out over 1. The second tween starts from the
    // first one's completion so that the two don't fight over alpha, and the captured reference
    // keeps the text alive until then.
    in.onComplete = [text](vexel::VxTween*) {
        vexel::VxTweenOptions out;
        out.ease = vexel::VxEase::quadOut;
        out.startDelay = 0.5;
        vexel::VxTween::tween(text, platform::Dynamic{{"alpha", 0}}, 1, &out);
    };
    vexel::VxTween::tween(text, platform::Dynamic{{"alpha", 1}}, 0.5, &in);
}

// [SECTION] The opponent's hits

void PlayState::opponentNoteHit(Note* note) {
    if (!note) return;
    // removeNote near the end takes the note out of its group, so this reference keeps it valid
    // for the whole handler.
    Ref<Note> keep(note);
    if (SONG && SONG->get_song() != "Tutorial") camZooming = true;
    const Section* section = currentSection(curStep);
    const char* alt = section && section->getBool("altAnim") ? "-alt" : "";
    const Int lane = std::abs(note->noteData);
    // A special animation of 2 is not interrupted by singing, and the camera shift is held back
    // with it.
    if (dad && dad->specialAnim != 2 && lane <= 3) {
        dad->playAnim(String(singNames[lane]) + alt, true);
        laneShift(lane, posOffset, dadnoteMovementXoffset, dadnoteMovementYoffset);
    }
    if (iconP2 && animName(iconP2.get()) == "warden" && (!deepDarkAltMode || itemCount != 0)) {
        // Without a random source r is 0 and falls into the first branch. Otherwise about a
        // quarter of the hits zoom in by 0.015 and the rest zoom the main camera out by 0.025 and
        // the HUD by 0.015.
        const Float r = VxG::random ? VxG::random->float_(0, 100) : 0;
        Ref<vexel::VxCamera> camera = VxG::get_camera();
        if (r < 25) {
            if (camera) camera->set_zoom(camera->zoom + 0.015);
            if (camHUD) camHUD->set_zoom(camHUD->zoom + 0.015);
        } else {
            if (camera) camera->set_zoom(camera->zoom - 0.025);
            if (camHUD) camHUD->set_zoom(camHUD->zoom - 0.015);
        }
        shake(camGame.get(), 0.002);
        shake(camHUD.get(), 0.002);
    }
    if (isArrow(note->noteType) && block(note)) {
        if (slotSelect && slot2) slotSelect->x = slot2->x - 12;
        if (curSongLower_ == "raid") {
            shake(camGame.get(), 0.002);
            shake(camHUD.get(), 0.002);
        }
        // This runs after the opponent's own animation and is his opposite number's answer to the
        // blocked arrow. It indexes with the signed noteData, hence the range check on both ends.
        if (boyfriend && note->noteData >= 0 && note->noteData <= 3)
            boyfriend->playAnim(String(singNames[note->noteData]) + "-BLOCK", true);
    }
    if (opponentStrums) {
        for (const Ref<StrumNote>& spr : opponentStrums->members) {
            if (!spr) continue;
            if (spr->ID == lane) spr->animation->play(String("confirm"), true);
            // Offsets are recentred before the 13 pixel correction. Without that step the
            // correction would pile up with each hit while "confirm" is showing.
            spr->centerOffsets();
            if (dadNoteStyle != "default" && animName(spr.get()) == "confirm") {
                spr->offset->x -= 13;
                spr->offset->y -= 13;
            }
        }
    }
    if (dad) dad->holdTimer = 0;
    if (SONG && SONG->get_needsVoices() && canVoicesVolumeChange && vocals) vocals->set_volume(1);
    note->active = false;
    removeNote(note);
    EnemyHealthDamage();
    if (section && !section->get_mustHitSection()) moveCam();
}

void PlayState::EnemyHealthDamage() {
    static const Float byDifficulty[] = {0, 0.001, 0.005, 0.01, 0.015};
    // Two drains add up, one by difficulty and one by opponent: difficulty 3 against "warden"
    // costs 0.01 + 0.0575 = 0.0675. A difficulty outside 0 to 4 adds nothing.
    if (storyDifficulty >= 0 && storyDifficulty <= 4) health -= byDifficulty[storyDifficulty];
    if (health < 0.001) health = 0.001;
    const String who = dad ? dad->curCharacter : String();
    health -= who == "piglin"                        ? 0.0375
              : who == "skelly" || who == "zombolio" ? 0.03
              : who == "warden"                      ? 0.0575
                                                     : 0.025;
    // The floor keeps this drain from killing the player: at 0.02 a loss of 0.025 would give
    // -0.005, and 0.001 is stored instead.
    if (health < 0.001) health = 0.001;
}

// [SECTION] Misses

void PlayState::noteMiss(Int direction, Note* note, Float multiplier) {
    // The note may be null, for a miss with no note behind it. The direction picks the miss
    // animation, while the reported lane comes from the note itself.
    Ref<Note> keep(note);
    if (note && note->mustPress)
        if (PlayReport* r = PlayReport::active())
            r->noteJudged(note->strumTime, note->noteData, "miss", note->strumTime - Conductor::songPosition);
    const Int mod = accuracyMod();
    // Must be called while combo still holds the old value, so both uses stand before combo = 0.
    // Clearing canDoComboAnim lets the combo award be earned again.
    auto breakCombo = [this] {
        if (combo <= 60) return;
        if (boyfriend) boyfriend->comboAnim = false;
        canDoComboAnim = false;
        hasMadePotionTween = false;
        comboBreak(false);
    };
    // With damage off the miss is counted here in full, accuracy included, because the return
    // after the "sad" animation skips the shared counting further down.
    if (!canTakeDamage) {
        if (canVoicesVolumeChange && vocals) vocals->set_volume(0);
        breakCombo();
        ++misses;
        combo = 0;
        if (mod == 1) totalNotesHit -= 1;
        ++totalPlayed;
        songScore = num::add(songScore, -10);
        accuracy = std::max<Float>(0, totalNotesHit / totalPlayed * 100);
        accuracyDefault = std::max<Float>(0, totalNotesHitDefault / totalPlayed * 100);
    }
    // While the boyfriend is stunned, a miss costs no health and plays no animation.
    if (boyfriend && boyfriend->stunned) return;

    const Bool lower = storyDifficulty <= 1;
    const Int type = note ? note->noteType : -1;
    auto shoot = [this](Bool snowballed) {
        if (dad) dad->playAnim("shoot", true);
        if (snowballed && boyfriend) boyfriend->playAnim("snowballed", true);
    };
    // Health loss by kind of miss. An arrow type outside its own song matches none of the branches
    // and costs nothing. The multiplier scales misses without a note and the two damaging arrows;
    // an ordinary note costs a fixed 0.03.
    if (!note) {
        if (canTakeDamage) health -= 0.03 * multiplier;
        updateHealth(num::toInt((lower ? -1 : -2) * multiplier), "miss");
    } else if (type == 13 && curSongLower_ == "onward") {
        shoot(true);
        if (canTakeDamage) {
            health -= 0.01 * multiplier;
            updateHealth(num::toInt(-1 * multiplier), "shoot");
        }
        // The reason is stored when this very hit used up the health, so that the death can be
        // blamed on it.
        if (health <= 0) deathReason = Language::deathSnowball;
    } else if (type == 14 && curSongLower_ == "raid") {
        shake(camGame.get(), 0.005);
        shake(camHUD.get(), 0.005);
        shoot(false);
        if (canTakeDamage) {
            health -= 0.4 * multiplier;
            updateHealth(num::toInt((lower ? -3 : -6) * multiplier), "shoot");
        }
        if (health <= 0) deathReason = Language::deathShot;
    } else if (type == 15 && curSongLower_ == "onward") {
        shoot(true);
    } else if (!isArrow(type) && canTakeDamage) {
        health -= 0.03;
        updateHealth(lower ? -1 : -2, "miss");
    }
    // The combo is read here, before it is reset below: a lost streak of 6 or more saddens her,
    // provided that she has such an animation.
    if (gf && combo > 5 && gf->animOffsets.count("sad")) gf->playAnim("sad");
    if (!canTakeDamage) return;

    if (xpBar && VxG::random) xpBar->set_value(xpBar->get_value() - VxG::random->float_(0.25, 0.75));
    breakCombo();
    ++misses;
    combo = 0;
    if (health > 0 && !useTerravoxHealth) damageCamAngle = 5;
    if (mod == 1) totalNotesHit -= 1;
    songScore = num::add(songScore, -10);
    if (VxG::sound) VxG::sound->play(Paths::soundRandom("misc/hit", 1, 3), 0.75);
    if (boyfriend && slotSelect && slot1 && endsWith(animName(boyfriend.get()), "-BLOCK"))
        slotSelect->x = slot1->x - 12;

    static const char* const missNames[] = {"singLEFTmiss", "singDOWNmiss", "singUPmiss", "singRIGHTmiss"};
    // A direction outside 0 to 3 gives an empty name. has() then reports false, and singOrTint
    // falls back to colouring the sprite.
    const String m = direction >= 0 && direction <= 3 ? missNames[direction] : "";
    auto has = [&m](Character* c) { return c && !m.empty() && c->animation && c->animation->exists(m); };
    auto tint = [](vexel::VxSprite* s) {
        if (s) s->set_color(vexel::VxColor(0xFFFF8888u));
    };
    auto singOrTint = [&](Character* c) {
        if (!c) return;
        if (has(c))
            c->playAnim(m, true);
        else
            tint(c);
    };
    // The pose is read before the calls below can start a miss animation; "block" and "mid song
    // event" are not interrupted by one.
    const String& current = animName(boyfriend.get());
    const Bool posing = current == "block" || current == "mid song event";
    Bool reset = false, resetDuo = false;
    if (!note) {
        if (!posing) {
            singOrTint(boyfriend.get());
            tint(iconP1.get());
        }
        reset = true;
    } else if (hasDuoBF) {
        // With two players the type decides who suffers: 11 hits both, 8 the second one alone, and
        // other types the boyfriend unless he is posing.
        if (type == 11) {
            singOrTint(boyfriend.get());
            singOrTint(duoBF.get());
            tint(iconP1.get());
            tint(duoBFIcon.get());
        } else if (type == 8) {
            singOrTint(duoBF.get());
            tint(duoBFIcon.get());
        } else if (!posing) {
            singOrTint(boyfriend.get());
            tint(iconP1.get());
        }
        reset = resetDuo = true;
    } else if (type == 15 && has(boyfriend.get())) {
        boyfriend->playAnim(m, true);
    }
    if (reset && damageTimer) {
        vexel::VxSprite* targets[] = {boyfriend.get(), iconP1.get(), resetDuo ? duoBF.get() : nullptr,
                                      resetDuo ? duoBFIcon.get() : nullptr};
        // The list owns references, so the sprites still exist when the timer fires 0.3 later and
        // takes the tint off. The second player and his icon are included just when the duo branch
        // ran.
        std::vector<Ref<vexel::VxSprite>> back;
        for (vexel::VxSprite* s : targets)
            if (s) back.emplace_back(s);
        damageTimer->start(0.3, [back](vexel::VxTimer*) {
            for (const Ref<vexel::VxSprite>& s : back) s->set_color(vexel::VxColor(0xFFFFFFFFu));
        });
    }
    // Comes after totalNotesHit has been lowered, so the percentage includes this miss. The path
    // with damage off returned earlier and did this sum itself.
    updateAccuracy();
}

}  // namespace game
