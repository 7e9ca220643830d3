// The timed status effects (poison, wither, regeneration), the potion keys and pulse, and the
// particle emitter the effects share.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/core/Num.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/HealthIcon.h"
#include "source/characters/PotionParticle.h"
#include "source/play/AnimName.h"
#include "source/play/PlayState.h"
#include "source/shell/Paths.h"
#include "vexel/VxG.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/input/VxInputState.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRandom.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/NumTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/ui/VxBar.h"
#include "vexel/util/VxColor.h"
#include "vexel/util/VxTimer.h"

namespace game {

using vexel::VxG;
using vexel::VxSprite;
using vexel::VxTimer;
namespace num = platform::num;

namespace {

// These colours are also keys: ParticleSpawn stores one in particleColors and effectTick looks up
// the same value to remove it. Start and end of an effect must therefore use the same constant.
constexpr Int POISON_COLOR = static_cast<Int>(0xFF4D9130u);
constexpr Int WITHER_COLOR = static_cast<Int>(0xFF342927u);
constexpr Int REGEN_COLOR = static_cast<Int>(0xFFFF75A7u);

void showNumber(vexel::VxText* text, Int value) {
    if (text) text->set_text(num::toString(value));
}

void showText(vexel::VxText* text, const char* value) {
    if (text) text->set_text(String(value));
}

// Each sprite steps right by `by` and slides back where it was, and shows.
void slideIn(std::initializer_list<VxSprite*> sprites, Float by) {
    for (VxSprite* s : sprites) {
        if (!s) continue;
        // The resting x is read before the shift, so the tween ends where the sprite stood. With x
        // 1208 and a step of 72 the sprite starts at 1280 and slides left for 0.2 s.
        const Float home = s->x;
        s->x = home + by;
        vexel::VxTweenOptions options;
        options.ease = vexel::VxEase::cubeOut;
        vexel::VxTween::tween(s, {{"x", home}}, 0.2, &options);
        s->set_visible(true);
    }
}

// A relative move, so each shift needs its opposite later: Regen adds the icon's height and
// effectTick takes the same height off again.
void moveDown(std::initializer_list<VxSprite*> sprites, Float by) {
    for (VxSprite* s : sprites)
        if (s) s->y += by;
}

Bool endsWith(const String& s, std::string_view suffix) {
    // The length test comes first because the subtraction is unsigned and would wrap round for a
    // string shorter than the suffix.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// An effect runs while its timer has not finished; one never started (before the countdown
// marks them finished) does not run either.
Bool idle(const VxTimer& t) { return t.finished || !t.get_inManager(); }

// A channel moved 30 % of the way towards the same channel of another colour.
Int blend30(Int from, Int to) { return num::toInt(from + (to - from) * 0.3); }

}  // namespace

// [SECTION] Poison and wither

void PlayVitals::damageHit(const String& cause) {
    if (VxG::sound) VxG::sound->play(Paths::soundRandom("misc/hit", 1, 3), 0.75);
    // Takes one half heart. The cause travels along because updateHealth picks the camera jolt and
    // the death reason from it.
    updateHealth(-1, cause);
    const vexel::VxColor hurt(0xFFFF8888u);
    if (ctx_.boyfriend) ctx_.boyfriend->set_color(hurt);
    if (VxSprite* icon = display_->playerIcon()) icon->set_color(hurt);
    // The player and the icon are looked up again when the timer fires, so the tint is cleared
    // from whichever ones are present then, and a missing one is skipped.
    damageTimer->start(0.3, [this](VxTimer*) {
        if (ctx_.boyfriend) ctx_.boyfriend->set_color(vexel::VxColor(0xFFFFFFFFu));
        if (VxSprite* icon = display_->playerIcon()) icon->set_color(vexel::VxColor(0xFFFFFFFFu));
    });
}

void PlayVitals::PoisonDrain() { startHarm(true); }

void PlayVitals::WitherDrain() { startHarm(false); }

// Two timers run an effect. The countdown ticks once a second, updates the number and ends the
// effect through effectTick; the repeat timer deals the damage and stops by itself once it finds
// the countdown idle.
void PlayVitals::startHarm(Bool poison) {
    const Ref<VxTimer>& countdown = poison ? poisonTimer : witherTimer;
    vexel::VxText* number = poison ? poisonIconTimer.get() : witherIconTimer.get();
    const Int seconds = poison ? 15 : 20;
    // The full number is written at once, since the first tick comes a second later.
    showNumber(number, seconds);
    // Running already: the full duration counts again from now, nothing else changes.
    if (!idle(*countdown)) {
        countdown->reset();
        return;
    }
    VxSprite* icon = poison ? poisonIconStatus.get() : witherIconStatus.get();
    slideIn({icon, number}, icon ? icon->width : 0);
    changeQZHeart(poison ? "poison" : "wither");
    // This may come before the countdown starts, because the particle timer first checks for
    // running effects 0.1 s later.
    ParticleSpawn(poison ? POISON_COLOR : WITHER_COLOR);
    countdown->start(
        1, [this, poison](VxTimer* t) { effectTick(poison ? Effect::Poison : Effect::Wither, t); }, seconds);

    // A reference to the member, so the timer made on first use is kept and serves later runs of
    // the same effect.
    Ref<VxTimer>& repeat = poison ? poisonRepeat_ : witherRepeat_;
    if (!repeat) repeat = platform::makeRef<VxTimer>();
    if (useTerravoxHealth) {
        // The first hit tests neither the pause nor the damage flag.
        if (!poison || terravoxHealth >= 2) damageHit(poison ? "poison" : "wither");
        // A single-shot timer that re-arms itself. Returning without reset ends the chain, which
        // is how the damage stops. Poison lasts 15 s at 1.2 s a step, so about 13 hits at most,
        // counting the immediate one.
        repeat->start(poison ? 1.2 : 2, [this, poison](VxTimer* t) {
            if (idle(*(poison ? poisonTimer : witherTimer))) return;
            // Poison never takes the last half heart.
            if (!ctx_.flow.paused && (!poison || terravoxHealth >= 2))
                damageHit(poison ? "poison" : "wither");
            // Re-arms even when the hit was skipped: a pause or a last half heart costs the effect
            // that hit but does not end it, so poison bites again if the hearts have healed
            // meanwhile.
            t->reset();
        });
    } else {
        // The classic bar loses small steps instead. Poison takes 0.05 while health is above 0.1,
        // so it cannot empty the bar: 0.12 becomes 0.07 and stays there. Wither has no such floor
        // and can bring health to zero.
        repeat->start(poison ? 0.3 : 0.75, [this, poison](VxTimer* t) {
            if (idle(*(poison ? poisonTimer : witherTimer))) return;
            if (!ctx_.flow.paused && canTakeDamage) {
                if (!poison)
                    health -= 0.125;
                else if (health > 0.1)
                    health -= 0.05;
            }
            t->reset();
        });
    }
}

// Runs at each tick of an effect's countdown. The earlier ticks refresh the number; the last one
// also undoes what starting the effect set up.
void PlayVitals::effectTick(Effect effect, VxTimer* countdown) {
    vexel::VxText* number = effect == Effect::Poison   ? poisonIconTimer.get()
                            : effect == Effect::Wither ? witherIconTimer.get()
                                                       : regenIconTimer.get();
    // After the first of 15 ticks this shows 14, and 0 at the end.
    showNumber(number, countdown->get_loopsLeft());
    if (!countdown->finished) return;
    const Int color = effect == Effect::Poison   ? POISON_COLOR
                      : effect == Effect::Wither ? WITHER_COLOR
                                                 : REGEN_COLOR;
    // The search result is tested because erasing the end iterator is undefined. Once the colour
    // is gone the emitter stops choosing it, while effects still running keep theirs.
    if (auto it = std::find(particleColors.begin(), particleColors.end(), color); it != particleColors.end())
        particleColors.erase(it);
    if (effect == Effect::Regen) {
        for (VxSprite* s : {regenIconStatus.get(), static_cast<VxSprite*>(regenIconLevel.get()),
                            static_cast<VxSprite*>(regenIconTimer.get())})
            if (s) s->set_visible(false);
        // Undoes the shift made in Regen, with the same height and the opposite sign. The return
        // that follows skips the heart reset, since regeneration did not change the hearts' sheet.
        moveDown(
            {poisonIconStatus.get(), poisonIconTimer.get(), witherIconStatus.get(), witherIconTimer.get()},
            regenIconStatus ? -regenIconStatus->height : 0);
        return;
    }
    // Either harmful effect's end gives the hearts their own look back.
    changeQZHeart("normal");
    VxSprite* icon = effect == Effect::Poison ? poisonIconStatus.get() : witherIconStatus.get();
    if (icon) icon->set_visible(false);
    if (number) number->set_visible(false);
}

// [SECTION] The potion

void PlayVitals::Regen(Int) {
    // The level comes from the experience, not from the argument, so it has to be read before
    // spendExperience below.
    const Int level = display_->experience() == 90 ? 2 : 1;
    showText(regenIconLevel.get(), level == 2 ? "II" : "");
    // Closes potionKeys to further drinks.
    oneTimeUse = true;
    display_->spendExperience();
    const Float width = regenIconStatus ? regenIconStatus->width : 0;
    slideIn({regenIconStatus.get(), regenIconLevel.get(), regenIconTimer.get()}, width);
    // The harm icons move down whether or not they are showing, so one that appears during the
    // regeneration is already in its lower place.
    moveDown({poisonIconStatus.get(), poisonIconTimer.get(), witherIconStatus.get(), witherIconTimer.get()},
             regenIconStatus ? regenIconStatus->height : 0);
    // The stronger potion lasts about half as long. With hearts it heals twice as often; on the
    // classic bar the level changes just the duration.
    const Int seconds = level == 2 ? 22 : 45;
    showNumber(regenIconTimer.get(), seconds);
    ParticleSpawn(REGEN_COLOR);
    regenTimer->start(
        1, [this](VxTimer* t) { effectTick(Effect::Regen, t); }, seconds);

    if (!regenRepeat_) regenRepeat_ = platform::makeRef<VxTimer>();
    if (useTerravoxHealth) {
        updateHealth(1, "regen");
        // The heart wave: one raised heart runs along the row twice in each 2.5 s cycle,
        // and the hearts heal once (level I) or twice (level II) per cycle.
        regenRepeat_->start(
            0.05,
            [this, level](VxTimer* t) {
                // The wave may stop with a heart still raised by 6, so all heights go back to rest
                // before the timer is cancelled.
                if (idle(*regenTimer)) {
                    std::fill(terravoxHealthBarY.begin(), terravoxHealthBarY.end(), terravoxHealthBarYinit);
                    t->cancel();
                    return;
                }
                const Int n = t->get_elapsedLoops();
                if (!ctx_.flow.paused) {
                    if (n % (50 / level) == 0) updateHealth(1, "regen");
                    // Heart i is raised when n % 25 equals i, counting from 1. At step 28 the
                    // remainder is 3, so the third heart is up; remainders of 0 or above 10 raise
                    // none of the ten, which leaves a gap between waves. shakeHearts copies these
                    // heights to the sprites.
                    for (size_t i = 1; i <= terravoxHealthBarY.size(); ++i)
                        terravoxHealthBarY[i - 1] = static_cast<Int>(i) == n % 25 ? terravoxHealthBarYinit - 6
                                                                                  : terravoxHealthBarYinit;
                }
                // The timer is given 51 loops but is reset at the 50th, when one is left. It
                // therefore does not run out by itself, and the step count starts over every 2.5
                // s.
                if (t->get_loopsLeft() == 1) t->reset();
            },
            51);
    } else {
        // Adds at most 0.0005 / 0.0075, about 0.067 of health a second; capHealth cuts what goes
        // above 2.
        regenRepeat_->start(0.0075, [this](VxTimer* t) {
            if (idle(*regenTimer)) return;
            if (!ctx_.flow.paused) health += 0.0005;
            t->reset();
        });
    }

    // The selector rests on the potion for half a second. The timer then moves it back and swaps
    // in the bottle picture.
    if (slotSelect && slot3) slotSelect->x = slot3->x - 12;
    if (!potionSelect_) potionSelect_ = platform::makeRef<VxTimer>();
    potionSelect_->start(0.5, [this](VxTimer*) {
        // The slot is chosen when the timer fires, not when the potion was drunk: a player whose
        // animation then ends in "-BLOCK" gets the selector on the second slot.
        VxSprite* slot =
            ctx_.boyfriend && endsWith(animName(ctx_.boyfriend.get()), "-BLOCK") ? slot2.get() : slot1.get();
        if (slotSelect && slot) slotSelect->x = slot->x - 12;
        if (slot3)
            slot3->loadGraphic(Paths::getPath("images/hudTerravox/items/bottle.png", "IMAGE", "shared"));
    });
}

void PlayVitals::potionKeys() {
    // Songs with this trait have the potion marked as used on each call, so the key tests below
    // fail and the slot stays hidden.
    if (ctx_.flow.traits().singlePotion) {
        oneTimeUse = true;
        if (slot3) slot3->set_visible(false);
    }
    if (!display_->hasExperience()) return;
    auto drink = [this](Int level) {
        display_->potionTaken();
        if (VxG::sound) VxG::sound->play(Paths::sound("misc/drink"), 0.75);
        Regen(level);
    };
    // Needs more than 45, so exactly 45 is not enough. A press at 90 passes here too; Regen then
    // finds level II from the experience, and the flag it sets stops the next test from drinking
    // again.
    if (!oneTimeUse && display_->experience() > 45 &&
        ctx_.screen.bindJustPressed(regenPotionBind_, "regenPotionBind"))
        drink(1);
    if (!oneTimeUse && display_->experience() == 90 &&
        ctx_.screen.bindJustPressed(regenPotionBind_, "regenPotionBind"))
        drink(2);
}

void PlayVitals::potionReadyPulse() {
    // Runs when the experience stands at exactly 90; the flag keeps later calls from restarting
    // the pulse.
    if (!slot3 || hasMadePotionTween || display_->experience() != 90) return;
    hasMadePotionTween = true;
    // The scale before the pulse is kept so that it can return to it: from 3 the slot jumps to 3.6
    // and shrinks back to 3 in 0.1 s. The callbacks test slot3 again because they run later.
    const Float s = slot3->scale->x;
    slot3->scale->set(1.2 * s, 1.2 * s);
    vexel::VxTweenOptions options;
    options.onComplete = [this, s](vexel::VxTween*) {
        if (slot3) slot3->scale->set(s, s);
    };
    vexel::VxTween::num(1.2 * s, s, 0.1, &options, [this](Float v) {
        if (slot3) slot3->scale->set(v, v);
    });
}

// [SECTION] Particles

void PlayVitals::ParticleSpawn(Int color) {
    // A colour is listed once however often its effect is renewed, so emitParticle picks among the
    // running effects with equal chance.
    if (std::find(particleColors.begin(), particleColors.end(), color) == particleColors.end())
        particleColors.push_back(color);
    // One timer serves all effects. If it already runs, the colour just added is enough, and the
    // next particles can use it.
    if (!idle(*particleTimer)) return;
    if (ctx_.boyfriend) ctx_.boyfriend->getParticlesLocation();
    particleTimer->start(0.1, [this](VxTimer* t) {
        // When no effect is left the timer is not re-armed. It then counts as idle, which lets the
        // next ParticleSpawn start it again.
        if (idle(*regenTimer) && idle(*poisonTimer) && idle(*witherTimer)) return;
        // These tests are what emitParticle relies on: it dereferences the player and the random
        // generator, and picks an index up to size - 1, which an empty list would make -1.
        if (!ctx_.flow.paused && ctx_.boyfriend && !particleColors.empty() && VxG::random) emitParticle();
        t->reset();
    });
}

void PlayVitals::emitParticle() {
    vexel::VxRandom& random = *VxG::random;
    // About 65 of 100 ticks go on, so at ten ticks a second roughly 6 or 7 particles appear each
    // second.
    if (random.float_(0, 100) >= 65) return;
    const Float x = random.float_(ctx_.boyfriend->minPartX, ctx_.boyfriend->maxPartX);
    const Float y = random.float_(ctx_.boyfriend->minPartY, ctx_.boyfriend->maxPartY);
    const Int color =
        particleColors[static_cast<size_t>(random.int_(0, static_cast<Int>(particleColors.size()) - 1))];
    Ref<PotionParticle> particle;
    // Particles that dropSpentParticles has retired are set up afresh; a new one is made when the
    // pool is empty.
    if (particlePool_.empty()) {
        particle = platform::makeRef<PotionParticle>(x, y, color, ctx_.boyfriend->partScale);
    } else {
        particle = std::move(particlePool_.back());
        particlePool_.pop_back();
        particle->setupParticle(x, y, color, ctx_.boyfriend->partScale);
    }
    if (ctx_.flow.traits().coldParticles) {
        // The colour is copied before set_color replaces it. Each channel goes 30 % of the way to
        // its target: a red of 200 moves towards 0 and becomes 140.
        const vexel::VxColor c = particle->color;
        particle->set_color(vexel::VxColor::fromRGB(blend30(c.get_red(), 0), blend30(c.get_green(), 119),
                                                    blend30(c.get_blue(), 170), blend30(c.get_alpha(), 255)));
    }
    if (ctx_.flow.traits().walking && ctx_.boyfriend->curCharacter == "bf walk") particle->velocity->x -= 500;
    // The player's index is searched for each time, since other members come and go. Inserting at
    // that index puts the particle behind him, one further puts it in front, which happens about
    // 65 times in 100.
    const auto found = std::find(ctx_.screen.members.begin(), ctx_.screen.members.end(), ctx_.boyfriend);
    const Int at =
        found == ctx_.screen.members.end() ? -1 : static_cast<Int>(found - ctx_.screen.members.begin());
    // In front of the player or behind.
    if (at < 0)
        ctx_.screen.add(particle);
    else
        ctx_.screen.insert(random.float_(0, 100) < 65 ? at + 1 : at, particle);
    // This list is what dropSpentParticles walks; a particle left out of it would not return to
    // the pool.
    particles_.push_back(particle);
}

void PlayVitals::dropSpentParticles() {
    if (particles_.empty()) return;
    // The index moves on just for a particle that stays. A removal fills the gap with the last
    // entry, which must be tested next: with A, B, C and B spent, C lands at index 1 and the loop
    // looks at 1 again.
    for (size_t i = 0; i < particles_.size();) {
        PotionParticle* p = particles_[i].get();
        // A particle whose sheet has no animation can never end: it goes at once.
        if (p->alive && p->exists && p->animation->get_curAnim()) {
            ++i;
            continue;
        }
        // The particle leaves the screen before it enters the pool, so a reused one is not a
        // member twice. The raw pointer stays valid because the list still holds the particle
        // here.
        ctx_.screen.remove(p, true);
        particlePool_.push_back(std::move(particles_[i]));
        particles_[i] = std::move(particles_.back());
        particles_.pop_back();
    }
}

}  // namespace game
