// The judge's hits of the player's notes with their rating and score, the opponent's hits
// with their drain, and the player's misses.
#include <algorithm>
#include <array>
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
#include "source/modchart/ModchartHooks.h"
#include "source/notes/Note.h"
#include "source/notes/NoteKind.h"
#include "source/notes/StrumNote.h"
#include "source/play/AnimName.h"
#include "source/play/HealthRules.h"
#include "source/play/HitJudge.h"
#include "source/play/HitTiming.h"
#include "source/play/PlayReport.h"
#include "source/play/PlayState.h"
#include "source/play/SustainClip.h"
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
#include "vexel/system/VxSoundAsset.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/ui/VxBar.h"
#include "vexel/util/VxTimer.h"

namespace game {

namespace {

// Hit sound n (1 to 3), its id made again only when the asset level changes: a miss plays
// one without building its path.
const vexel::VxSoundAsset& hitSound(Int n) {
    static std::optional<String> level;
    static std::array<vexel::VxSoundAsset, 3> sounds;
    // Refills all three entries when the first holds no id or the level has changed since the last
    // fill; both values are kept between calls.
    if (!sounds[0].isId || level != Paths::currentLevel) {
        level = Paths::currentLevel;
        for (size_t i = 0; i < sounds.size(); ++i)
            sounds[i] = vexel::VxSoundAsset(Paths::sound("misc/hit" + std::to_string(i + 1)));
    }
    // A number outside 1 to 3 takes the nearest sound: 0 gives index 0 and 7 gives index 2.
    return sounds[static_cast<size_t>(std::clamp<Int>(n, 1, 3) - 1)];
}

}  // namespace

using vexel::VxG;
namespace num = platform::num;

namespace {

Bool endsWith(const String& s, std::string_view suffix) {
    // The length test comes first, because the subtraction would wrap around for a text shorter
    // than the suffix. "singLEFT-BLOCK" has 14 characters, so "-BLOCK" is compared from position
    // 8.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

const Section* currentSection(Int step) {
    // A section is 16 steps long, so step 35 lies in index 2. The result is null before the song
    // starts, past the last section and for an empty entry, and callers test for that. The song
    // keeps ownership of the section.
    if (!PlayState::SONG || step < 0) return nullptr;
    const auto& sections = PlayState::SONG->get_notes();
    const size_t index = static_cast<size_t>(step / 16);
    return index < sections.size() && sections[index] ? sections[index].get() : nullptr;
}

Int accuracyMod() {
    const platform::Dynamic* v = SaveValue::get("accuracyMod");
    // A setting that is missing or not a number counts as 0.
    return v && platform::dynamicIsNumber(*v) ? platform::dynamicToInt(*v) : 0;
}

// Indexed by lane, with four entries; opponentNoteHit checks for 0 to 3 before each use.
const char* const singNames[] = {"singLEFT", "singDOWN", "singUP", "singRIGHT"};

}  // namespace

// [SECTION] Removing a note

void PlayJudge::removeNote(Note* note) {
    if (!note) return;
    // Taking the note out of the group may drop the last other reference, so this one keeps it
    // alive for the two calls that follow.
    Ref<Note> keep(note);
    note->kill();
    if (notes) notes->remove(note, true);
    // Done before destroy, while the note is still whole.
    sustainClip::giveBack(*note);
    note->destroy();
}

namespace {

// An arrow note the shield may block (the block pose takes the shield's slot); any other
// note after a block takes the first slot again.
void takeArrow(PlayContext& ctx, HitHealth& health, HitStage& stage, Note* note, Int type, Float at,
               String& blockSuffix) {
    // The suffix set here is what goodNoteHit later appends to the singing pose. The other branch
    // looks at the pose left by an earlier hit, so this has to run before the new pose is played.
    if (NoteKind::isArrow(type)) {
        if (health.blockArrow(note, at)) {
            blockSuffix = "-BLOCK";
            if (ctx.flow.traits().shakesOnBlock) stage.shake(0.002);
        }
    } else if (ctx.boyfriend && endsWith(animName(ctx.boyfriend.get()), "-BLOCK")) {
        health.selectFirstSlot();
    }
}

// The player's receptor of the lane confirms the hit (with the bounce where it is on).
void confirmReceptor(PlayContext& ctx, Note* note, Int lane, Int type, Bool bounce) {
    if (ctx.playerStrums) {
        const Bool autoPlay = SaveValue::flag("SpectatorMode") || ctx.botPlay;
        for (const Ref<StrumNote>& spr : ctx.playerStrums->members) {
            if (!spr || spr->ID != lane) continue;
            if (bounce && !note->isSustainNote) {
                // Finishes a bounce that is still running, so that the position and scale read
                // below are those at rest. Otherwise quick hits would start from a shifted
                // receptor and it would drift.
                vexel::VxTween::completeTweensOf(spr);
                vexel::VxTweenOptions options;
                options.ease = vexel::VxEase::quadOut;
                // Removed once back (a backward tween alone persists, one more listed per hit).
                options.type = vexel::VxTween::BACKWARD | vexel::VxTween::ONESHOT;
                vexel::VxTweenFields to;
                // The values are where the bounce starts, since the tween runs backward to the
                // present state. In lane 0 a receptor at x 100, y 50 jumps to 80, 55 with angle
                // -10 and comes back; lanes 1 and 2 move along y and are squashed or stretched,
                // and the last case mirrors lane 0.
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
            // Forced, so a second hit restarts the animation even while it is still playing.
            spr->playAnim(String("confirm"), true);
            if (NoteKind::isArrow(type)) {
                const GameConfig::ColorTriple& rgb = GameConfig::shieldRGB;
                spr->updateRgb({vexel::VxColor(rgb[0]), vexel::VxColor(rgb[1]), vexel::VxColor(rgb[2])});
            }
            // Only spectator and automatic play set this value: 0.2 for a head or a tail piece,
            // and 0.4 for a held piece whose animation name does not end in "end".
            if (autoPlay) {
                spr->resetAnim = 0.2;
                if (note->isSustainNote && !endsWith(animName(note), "end")) spr->resetAnim += 0.2;
            }
        }
    }
}

}  // namespace

// [SECTION] The splashes

const PlayJudge::SpriteGroup& PlayJudge::buildSplashes() {
    // The first splash gives the group a member from the start; applyHeadRating asks the group for
    // further ones through recycle.
    grpNoteSplashes = platform::makeRef<vexel::VxTypedGroup<vexel::VxSprite>>();
    auto firstSplash = platform::makeRef<NoteSplash>(100, 100);
    const auto& lane0 = GameConfig::arrowRGB[0];
    firstSplash->updateRgb({vexel::VxColor(lane0[0]), vexel::VxColor(lane0[1]), vexel::VxColor(lane0[2])});
    grpNoteSplashes->add(firstSplash);
    // applyHeadRating wants both this flag and the group, so without this call no splash is shown.
    noteSplashOp_ = true;
    return grpNoteSplashes;
}

// [SECTION] The player's hits

void PlayJudge::goodNoteHit(Note* note, std::optional<Bool> resetMashViolation) {
    goodNoteHit(note, resetMashViolation, Conductor::songPosition);
}

void PlayJudge::goodNoteHit(Note* note, std::optional<Bool>, Float at) {
    if (!note) return;
    // removeNote destroys the note near the end; this reference holds the object until the hit is
    // finished.
    Ref<Note> keep(note);
    // Cleared for each hit, so a block does not carry its suffix over to the next note; takeArrow
    // sets it again when needed.
    blockSuffix.clear();
    const char* missSuffix = "";
    const Int type = note->noteType;

    takeArrow(ctx_, *health_, *stage_, note, type, at, blockSuffix);
    health_->noteHit(type, note->isSustainNote);

    // Harmful types turn the pose into a miss pose and break the combo display only above 60, so a
    // combo of exactly 60 passes without it. Other types feed the player, and only a head tells
    // the display.
    if (std::find(badNoteHit_.begin(), badNoteHit_.end(), type) != badNoteHit_.end()) {
        missSuffix = "miss";
        if (ctx_.combo > 60) {
            health_->comboBroken();
            display_->harmfulBreak();
        }
        score_.applyHarmful();
    } else {
        if (!note->isSustainNote) display_->headHit();
        health_->fed();
    }
    mashing = 0;
    const JudgeResult result = HitJudge::judge(note, note->strumTime, at);
    // Kept on the note, because popUpScore reads the rating from there instead of judging again.
    note->rating = result.rating;
    // Heads only, with the newest time at the front. The stamp is from the platform clock, not the
    // song clock, to suit a count per real second.
    if (!note->isSustainNote) notesHitArray.insert(notesHitArray.begin(), platform::Clock::nowMs());
    // The flag is set further down, so the points, the pose and the removal below are done once
    // for a note.
    if (note->wasGoodHit) return;
    if (note->mustPress)
        if (PlayReport* r = PlayReport::active())
            r->noteJudged(note->strumTime, note->noteData, Ratings::name(result.rating), result.offset);

    // Heads are rated and raise the combo; held pieces go through a rule of their own and get no
    // rating effects.
    if (!note->isSustainNote) {
        applyHeadRating(result);
        score_.addCombo();
    } else {
        score_.applySustain();
    }

    const Int lane = std::abs(note->noteData);
    // A running "block" pose is left alone, and the singer's shift is skipped with it.
    if (ctx_.boyfriend && animName(ctx_.boyfriend.get()) != "block") {
        if (type != NoteKind::COMBO) {
            // singAnimations can be changed by name through the registry, so its present size is
            // checked rather than a fixed four.
            if (static_cast<size_t>(lane) < singAnimations.size()) {
                ctx_.boyfriend->holdTimer = 0;
                // Built where it keeps its room from hit to hit.
                static String sing;
                // Base name, then block suffix, then miss suffix: lane 0 gives "singLEFT" for a
                // plain hit, "singLEFT-BLOCK" for a blocked arrow and "singLEFTmiss" for a harmful
                // note.
                sing.assign(singAnimations[static_cast<size_t>(lane)]).append(blockSuffix).append(missSuffix);
                ctx_.boyfriend->playAnim(sing, true);
            }
        } else {
            // COMBO notes take their pose from this table and ignore both suffixes; a lane above 3
            // plays none.
            static const char* const comboNames[] = {"ooh", "singLEFT-COMBO", "yea", "ooh"};
            if (lane <= 3) ctx_.boyfriend->playAnim(comboNames[lane], true);
        }
        stage_->singerShift(true, lane);
    }
    // Called while the note is still in play, before it is marked as hit and destroyed.
    ModchartHooks::playerHit(ctx_, *note);
    if (note->mustPress) saveNotes_.push_back(HelperFunctions::truncateFloat(note->strumTime, 2));

    // Has to come before removeNote, as it reads the note's sustain flag and animation name.
    confirmReceptor(ctx_, note, lane, type, receptorBounce());
    note->wasGoodHit = true;
    // Brings the voices back after a miss that set their volume to 0.
    if (ctx_.flow.canVoicesVolumeChange && ctx_.flow.vocals) ctx_.flow.vocals->set_volume(1);
    removeNote(note);
    // The section comes from the screen's current step, not from the note's time, so a hit near a
    // border follows the section that is playing.
    if (const Section* section = currentSection(ctx_.screen.curStep);
        section && section->get_mustHitSection())
        stage_->followSection();
    // Last, so that the accuracy includes the sums this hit has added.
    updateAccuracy();
}

void PlayJudge::popUpScore(Note* note) { popUpScore(note, Conductor::songPosition); }

void PlayJudge::popUpScore(Note* note, Float at) {
    if (!note) return;
    // Only the offset is worked out for the given time; the rating is the one already stored on
    // the note.
    applyHeadRating({note, hitDiffMs(note->strumTime, at), note->rating});
}

void PlayJudge::applyHeadRating(const JudgeResult& result) {
    Note* note = result.note;
    const Rating rating = result.rating;
    if (ctx_.flow.canVoicesVolumeChange && ctx_.flow.vocals) ctx_.flow.vocals->set_volume(1);
    const Int type = note->noteType;
    const Bool harmful = NoteKind::isHarmful(type);
    // The offset goes in without its sign, so a hit 30 ms early is scored like one 30 ms late.
    score_.applyHead(rating, std::abs(result.offset), harmful, accuracyMod(), Conductor::timeScale);
    health_->ratingHealth(rating, type, ctx_.flow.traits().entityRatings);
    // A splash needs the best rating on a harmless note, with splashes built and switched on.
    if (rating == Rating::SICK && !harmful && noteSplashOp_ && grpNoteSplashes) {
        // Reuses a splash that has finished, if there is one, and calls the lambda to make a new
        // one otherwise. The group holds plain sprites, hence the cast below before the splash can
        // be set up.
        const Ref<vexel::VxSprite> recycled =
            grpNoteSplashes->recycle([] { return Ref<vexel::VxSprite>(platform::makeRef<NoteSplash>()); });
        if (auto* splash = dynamic_cast<NoteSplash*>(recycled.get())) {
            std::optional<String> texture;
            if (type == NoteKind::DUO || type == NoteKind::DUO_SECOND) texture = "QZFE";
            splash->setupNoteSplash(note->x, note->y, note->noteData, texture, note);
            grpNoteSplashes->add(recycled);
        }
    }
    ++curSection;
}

void PlayJudge::updateAccuracy() { score_.updateAccuracy(); }

// [SECTION] The opponent's hits

void PlayJudge::opponentNoteHit(Note* note) {
    if (!note) return;
    // Keeps the note valid to the end, past removeNote.
    Ref<Note> keep(note);
    // The tutorial is the one song in which an opponent hit does not start the zooming.
    if (ctx_.SONG && ctx_.SONG->get_song() != "Tutorial") stage_->startZooming();
    const Section* section = currentSection(ctx_.screen.curStep);
    // In a section marked altAnim, lane 0 plays "singLEFT-alt"; without a section the plain name
    // is used.
    const char* alt = section && section->getBool("altAnim") ? "-alt" : "";
    const Int lane = std::abs(note->noteData);
    // A specialAnim of 2 keeps its animation: the note is still handled, but the opponent neither
    // sings nor shifts. The lane limit protects the four-entry name table.
    if (ctx_.dad && ctx_.dad->specialAnim != 2 && lane <= 3) {
        ctx_.dad->playAnim(String(singNames[lane]) + alt, true);
        stage_->singerShift(false, lane);
    }
    // Needs the warden icon, and in the deepDarkAlt case at least one item left as well. Without a
    // random source the zoom gets 0.
    if (display_->wardenIcon() && (!stage_->deepDarkAlt() || health_->itemsLeft() != 0)) {
        stage_->wardenZoom(VxG::random ? VxG::random->float_(0, 100) : 0);
        stage_->shake(0.002);
    }
    // The player can block an arrow from the opponent's side too. There is no key press to take a
    // time from, so the song position is used, and the block pose is played here directly.
    if (NoteKind::isArrow(note->noteType) && health_->blockArrow(note, Conductor::songPosition)) {
        if (ctx_.flow.traits().shakesOnBlock) stage_->shake(0.002);
        if (ctx_.boyfriend && note->noteData >= 0 && note->noteData <= 3)
            ctx_.boyfriend->playAnim(String(singNames[note->noteData]) + "-BLOCK", true);
    }
    if (ctx_.opponentStrums) {
        for (const Ref<StrumNote>& spr : ctx_.opponentStrums->members) {
            if (!spr) continue;
            if (spr->ID == lane) spr->animation->play(String("confirm"), true);
            // Runs for all receptors, not just the one hit. It sets the offset afresh, so the 13
            // pixels taken off below for another note style do not add up from hit to hit.
            spr->centerOffsets();
            if (dadNoteStyle != "default" && animName(spr.get()) == "confirm") {
                spr->offset->x -= 13;
                spr->offset->y -= 13;
            }
        }
    }
    ModchartHooks::opponentHit(ctx_, *note);
    if (ctx_.dad) ctx_.dad->holdTimer = 0;
    if (ctx_.SONG && ctx_.SONG->get_needsVoices() && ctx_.flow.canVoicesVolumeChange && ctx_.flow.vocals)
        ctx_.flow.vocals->set_volume(1);
    note->active = false;
    removeNote(note);
    // The drain comes after the note is gone and applies to held pieces as well as heads, since
    // nothing here tells them apart.
    EnemyHealthDamage();
    // The counterpart of the test in goodNoteHit: the camera follows here only in a section that
    // is not the player's.
    if (section && !section->get_mustHitSection()) stage_->followSection();
}

void PlayJudge::EnemyHealthDamage() {
    // Without an opponent the drain rule gets an empty character name.
    health_->opponentDrain(ctx_.storyDifficulty, ctx_.dad ? ctx_.dad->curCharacter : String());
}

namespace {

// The player's (and the second player's) miss pose or red tint, and the tint's end.
void reactToMiss(PlayContext& ctx, HitHealth& health, HitDisplay& display, HitStage& stage, Int direction,
                 Note* note, Int type) {
    static const char* const missNames[] = {"singLEFTmiss", "singDOWNmiss", "singUPmiss", "singRIGHTmiss"};
    // A direction outside 0 to 3 leaves the name empty, has then returns false, and the character
    // is tinted instead of posed.
    const String m = direction >= 0 && direction <= 3 ? missNames[direction] : "";
    auto has = [&m](Character* c) { return c && !m.empty() && c->animation && c->animation->exists(m); };
    auto tint = [](vexel::VxSprite* s) {
        if (s) s->set_color(vexel::VxColor(0xFFFF8888u));
    };
    // Characters that lack the miss animation show the miss by colour, so the reaction is visible
    // either way.
    auto singOrTint = [&](Character* c) {
        if (!c) return;
        if (has(c))
            c->playAnim(m, true);
        else
            tint(c);
    };
    const String& current = animName(ctx.boyfriend.get());
    // These two poses are not to be broken off by a miss, so the branches below skip the player's
    // own reaction during them.
    const Bool posing = current == "block" || current == "mid song event";
    Bool reset = false, resetDuo = false;
    if (!note) {
        if (!posing) {
            singOrTint(ctx.boyfriend.get());
            tint(display.playerIcon());
        }
        reset = true;
    } else if (stage.hasSecondPlayer()) {
        // With two players the note type picks who reacts: BOTH means both, DUO_SECOND the second
        // alone, and any other type the first.
        if (type == NoteKind::BOTH) {
            singOrTint(ctx.boyfriend.get());
            singOrTint(stage.secondPlayer());
            tint(display.playerIcon());
            tint(display.secondPlayerIcon());
        } else if (type == NoteKind::DUO_SECOND) {
            singOrTint(stage.secondPlayer());
            tint(display.secondPlayerIcon());
        } else if (!posing) {
            singOrTint(ctx.boyfriend.get());
            tint(display.playerIcon());
        }
        // Both players are put back to white, whichever was tinted; that does no harm to one with
        // its normal colour.
        reset = resetDuo = true;
    } else if (type == NoteKind::ARROW_THREE && has(ctx.boyfriend.get())) {
        // Pose only and no tint, so the colour timer is not started.
        ctx.boyfriend->playAnim(m, true);
    }
    vexel::VxTimer* timer = health.tintTimer();
    if (reset && timer) {
        vexel::VxSprite* targets[] = {ctx.boyfriend.get(), display.playerIcon(),
                                      resetDuo ? stage.secondPlayer() : nullptr,
                                      resetDuo ? display.secondPlayerIcon() : nullptr};
        // The callback holds its own references, so the sprites still exist when it runs 0.3
        // seconds later, even if the screen has let go of them.
        std::vector<Ref<vexel::VxSprite>> back;
        for (vexel::VxSprite* s : targets)
            if (s) back.emplace_back(s);
        timer->start(0.3, [back](vexel::VxTimer*) {
            for (const Ref<vexel::VxSprite>& s : back) s->set_color(vexel::VxColor(0xFFFFFFFFu));
        });
    }
}

}  // namespace

// [SECTION] Misses

void PlayJudge::unblocked(Note* note, Float at) { noteMiss(note ? note->noteData : 1, note, 0.75, at); }

void PlayJudge::noteMiss(Int direction, Note* note, Float multiplier) {
    noteMiss(direction, note, multiplier, Conductor::songPosition);
}

void PlayJudge::noteMiss(Int direction, Note* note, Float multiplier, Float at) {
    // The note may be null, for a press that hit nothing; the lines that use it test for that.
    Ref<Note> keep(note);
    if (note && note->mustPress)
        if (PlayReport* r = PlayReport::active())
            r->noteJudged(note->strumTime, note->noteData, Ratings::name(Rating::MISS),
                          hitDiffMs(note->strumTime, at));
    const Int mod = accuracyMod();
    // Does nothing up to a combo of 60, the same threshold as for harmful notes in goodNoteHit.
    auto breakCombo = [this] {
        if (ctx_.combo <= 60) return;
        if (ctx_.boyfriend) ctx_.boyfriend->comboAnim = false;
        health_->comboBroken();
        display_->comboLost();
    };
    // With damage off the miss is counted here, because the later part of the method is left
    // before its own scoring. With damage on, combo and score follow further down, after the
    // health loss.
    if (!health_->damageOn()) {
        if (ctx_.flow.canVoicesVolumeChange && ctx_.flow.vocals) ctx_.flow.vocals->set_volume(0);
        breakCombo();
        score_.countMiss(mod);
    }
    // A stunned player takes no further effect: no damage, sound or pose.
    if (ctx_.boyfriend && ctx_.boyfriend->stunned) return;

    // Difficulties 0 and 1 lose half as many hearts as higher ones: 1 instead of 2 for a plain
    // miss, 3 instead of 6 for a shot.
    const Bool lower = ctx_.storyDifficulty <= 1;
    // The value -1 marks a miss without a note.
    const Int type = note ? note->noteType : -1;
    auto shoot = [this](Bool snowballed) {
        if (ctx_.dad) ctx_.dad->playAnim("shoot", true);
        if (snowballed && ctx_.boyfriend) ctx_.boyfriend->playAnim("snowballed", true);
    };
    const SongTraits::Arrows arrows = ctx_.flow.traits().arrows;
    HitHealth& health = *health_;
    // Arrow notes act by the song's arrow style as well as their type. The multiplier scales the
    // loss: an arrow that passed the shield comes with 0.75, so a shot costs 0.4 * 0.75 = 0.3
    // instead of 0.4.
    if (!note) {
        // The hearts take a miss without a note even while damage is off.
        health.hurt(0.03 * multiplier, num::toInt((lower ? -1 : -2) * multiplier), "miss");
    } else if (type == NoteKind::ARROW && arrows == SongTraits::Arrows::SNOWBALLS) {
        shoot(true);
        if (health.damageOn()) health.hurt(0.01 * multiplier, num::toInt(-1 * multiplier), "shoot");
        // Set even with damage off, so the cause of death names the last arrow that struck.
        health.blameDeath(Language::deathSnowball);
    } else if (type == NoteKind::ARROW_TWO && arrows == SongTraits::Arrows::SHOTS) {
        stage_->shake(0.005);
        shoot(false);
        if (health.damageOn())
            health.hurt(0.4 * multiplier, num::toInt((lower ? -3 : -6) * multiplier), "shoot");
        health.blameDeath(Language::deathShot);
    } else if (type == NoteKind::ARROW_THREE && arrows == SongTraits::Arrows::SNOWBALLS) {
        // This arrow plays the animations but takes no health here.
        shoot(true);
    } else if (!NoteKind::isArrow(type) && health.damageOn()) {
        // Reached by plain notes; an arrow that matches none of the branches above costs nothing
        // here.
        health.hurt(0.03, lower ? -1 : -2, "miss");
    }
    // With damage on, this sees the combo as it stood before the miss, since breakCombo and
    // applyMiss come later. The count test makes sure the character has a "sad" entry.
    if (ctx_.gf && ctx_.combo > 5 && ctx_.gf->animOffsets.count("sad")) ctx_.gf->playAnim("sad");
    if (!health.damageOn()) return;

    display_->missShown();
    // Reads the combo, so it stays ahead of the score's own miss step.
    breakCombo();
    score_.applyMiss(mod);
    if (health.tiltsOnMiss()) stage_->missTilt();
    if (VxG::sound && VxG::random) VxG::sound->play(hitSound(VxG::random->int_(1, 3)), 0.75);
    // Has to look at the pose before reactToMiss, which may replace the block pose.
    if (ctx_.boyfriend && endsWith(animName(ctx_.boyfriend.get()), "-BLOCK")) health.selectFirstSlot();

    reactToMiss(ctx_, health, *display_, *stage_, direction, note, type);
    // The hook gets the direction rather than the note, so it also works for a miss without one.
    ModchartHooks::playerMiss(ctx_, direction);
    updateAccuracy();
}

}  // namespace game
