/*
 * Creates the timers behind the player's status effects, switches them as groups, and publishes
 * the vitals' members by name. The constructor makes the six main timers and the loss timers, and
 * the group methods work on those same objects. The finished flag links two of them: setupTimers()
 * raises it, and activeTimers() wakes only timers whose flag is down. cancelEffectTimers() ends
 * the cycle when the play screen is destroyed. The table from properties() is shared by all
 * instances and is reached through the play screen's own registry, which supplies the instance.
 */
#include "source/play/PlayVitals.h"

#include "platform/core/Dynamic.h"
#include "source/characters/Character.h"
#include "source/characters/HealthIcon.h"
#include "source/characters/PotionParticle.h"
#include "source/notes/Note.h"
#include "source/play/DialogueBox.h"
#include "source/play/PlayFacade.h"
#include "vexel/VxCamera.h"
#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/group/VxTypedSpriteGroup.h"
#include "vexel/system/VxSound.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/ui/VxBar.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxTimer.h"

namespace game {

// The context is kept as a reference, so it must outlive this part. The repeat timers and
// potionSelect_ stay null here, as do display_ and misses_ until connect() is called.
PlayVitals::PlayVitals(PlayContext& context) : ctx_(context) {
    // The list holds addresses of the members so that the assignment reaches the members
    // themselves. After this loop the six are non-null, which activeTimers() and setupTimers()
    // rely on when they dereference them untested.
    for (Ref<vexel::VxTimer>* t :
         {&regenTimer, &poisonTimer, &witherTimer, &particleTimer, &damageTimer, &actionTimer})
        *t = platform::makeRef<vexel::VxTimer>();
    // Rows ascend from 0 to 1 in steps of an eighth, except that the last eighth is split at 0.95.
    // The colour is 0xAARRGGBB, stored as a Float because a row is an array of one type. A
    // durability of 0.3 lies in the row from 0.25 to 0.374, a red; the starting value 1 lies in
    // the last row, a green.
    durabilityColor = {{0, 0.124, 0xFF000000u},     {0.125, 0.249, 0xFFD00000u}, {0.25, 0.374, 0xFFF20D00u},
                       {0.375, 0.499, 0xFFBA4500u}, {0.5, 0.624, 0xFF9C6300u},   {0.625, 0.749, 0xFF7D8200u},
                       {0.75, 0.874, 0xFF5BA400u},  {0.875, 0.949, 0xFF3DC200u}, {0.95, 1, 0xFF04FF00u}};
    // Made with the screen, so that the first losses of a song make none.
    for (Ref<vexel::VxTimer>& t : lossTimers_) t = platform::makeRef<vexel::VxTimer>();
}

// Defined here, where the sprite, timer and particle classes are included, because the header only
// refers to them. It cancels no timer; PlayState::destroy() has to call cancelEffectTimers()
// beforehand.
PlayVitals::~PlayVitals() = default;

// [SECTION] Members by name (the play screen's registry forwards each of them here)

const vexel::VxPropertyRegistry& PlayVitals::properties() {
    // Built once, on the first call. The accessors take the instance as an argument, so nothing in
    // the table belongs to one particular PlayVitals.
    static const vexel::VxPropertyRegistry r = [] {
        // Only a name is given and no parent table, unlike the screen's registry, so what is to be
        // reached by name must be listed below.
        vexel::VxPropertyRegistry reg("PlayVitals");
        // The key, not the member's name, is what callers use: "shitExists" reads and writes
        // bgDances, so renaming the member leaves callers unaffected. Plain fields are written
        // directly, whereas "durability" is a property because its setter also handles the
        // breaking shield.
        vexel::VxPropertyRegistry::Builder<PlayVitals>(reg)
            .prop(
                "deathReason", [](PlayVitals& s) { return s.deathReason; },
                [](PlayVitals& s, const std::optional<String>& v) { s.deathReason = v; })
            .field("health", &PlayVitals::health)
            .field("useTerravoxHealth", &PlayVitals::useTerravoxHealth)
            .field("terravoxHealth", &PlayVitals::terravoxHealth)
            .object<vexel::VxTypedGroupBase>(
                "terravoxHealthBar",
                [](PlayVitals& s) {
                    // Upcast to the group base without a template parameter, so that a caller
                    // needs no knowledge of the element type. With only a getter, the group cannot
                    // be replaced by name.
                    return static_cast<vexel::VxTypedGroupBase*>(s.terravoxHealthBar.get());
                })
            .list("terravoxHealthBarY", &PlayVitals::terravoxHealthBarY)
            .field("terravoxHealthBarYinit", &PlayVitals::terravoxHealthBarYinit)
            .field("shitExists", &PlayVitals::bgDances)
            .field("canTakeDamage", &PlayVitals::canTakeDamage)
            .field("canDieFromResetButton", &PlayVitals::canDieFromResetButton)
            .field("oneTimeUse", &PlayVitals::oneTimeUse)
            .field("canOpenDeath", &PlayVitals::canOpenDeath)
            .field("missHealthView", &PlayVitals::missHealthView)
            .field("missHealthTimersNum", &PlayVitals::missHealthTimersNum)
            .field("saturation", &PlayVitals::saturation)
            .field("hasMadePotionTween", &PlayVitals::hasMadePotionTween)
            .object<vexel::VxSprite>(
                "regenIconStatus", [](PlayVitals& s) { return s.regenIconStatus.get(); },
                [](PlayVitals& s, vexel::VxSprite* o) {
                    // The setter receives a raw pointer while the member is a counted reference,
                    // so the change goes through the shared helper. The text passed to it repeats
                    // the key above and must be changed along with it.
                    facade::assign(s.regenIconStatus, o, "regenIconStatus");
                })
            .object<vexel::VxSprite>(
                "poisonIconStatus", [](PlayVitals& s) { return s.poisonIconStatus.get(); },
                [](PlayVitals& s, vexel::VxSprite* o) {
                    facade::assign(s.poisonIconStatus, o, "poisonIconStatus");
                })
            .object<vexel::VxSprite>(
                "witherIconStatus", [](PlayVitals& s) { return s.witherIconStatus.get(); },
                [](PlayVitals& s, vexel::VxSprite* o) {
                    facade::assign(s.witherIconStatus, o, "witherIconStatus");
                })
            .object<vexel::VxText>(
                "regenIconLevel", [](PlayVitals& s) { return s.regenIconLevel.get(); },
                [](PlayVitals& s, vexel::VxText* o) {
                    facade::assign(s.regenIconLevel, o, "regenIconLevel");
                })
            .object<vexel::VxText>(
                "poisonIconLevel", [](PlayVitals& s) { return s.poisonIconLevel.get(); },
                [](PlayVitals& s, vexel::VxText* o) {
                    // This member is private and has no accessor in the class. The lambda may
                    // touch it because it is written inside a member function.
                    facade::assign(s.poisonIconLevel, o, "poisonIconLevel");
                })
            .object<vexel::VxText>(
                "witherIconLevel", [](PlayVitals& s) { return s.witherIconLevel.get(); },
                [](PlayVitals& s, vexel::VxText* o) {
                    facade::assign(s.witherIconLevel, o, "witherIconLevel");
                })
            .object<vexel::VxText>(
                "regenIconTimer", [](PlayVitals& s) { return s.regenIconTimer.get(); },
                [](PlayVitals& s, vexel::VxText* o) {
                    facade::assign(s.regenIconTimer, o, "regenIconTimer");
                })
            .object<vexel::VxText>(
                "poisonIconTimer", [](PlayVitals& s) { return s.poisonIconTimer.get(); },
                [](PlayVitals& s, vexel::VxText* o) {
                    facade::assign(s.poisonIconTimer, o, "poisonIconTimer");
                })
            .object<vexel::VxText>(
                "witherIconTimer", [](PlayVitals& s) { return s.witherIconTimer.get(); },
                [](PlayVitals& s, vexel::VxText* o) {
                    facade::assign(s.witherIconTimer, o, "witherIconTimer");
                })
            .list("particleColors", &PlayVitals::particleColors)
            .object<vexel::VxSprite>(
                "hotbar", [](PlayVitals& s) { return s.hotbar.get(); },
                [](PlayVitals& s, vexel::VxSprite* o) { facade::assign(s.hotbar, o, "hotbar"); })
            .object<vexel::VxSprite>(
                "slot1", [](PlayVitals& s) { return s.slot1.get(); },
                [](PlayVitals& s, vexel::VxSprite* o) { facade::assign(s.slot1, o, "slot1"); })
            .object<vexel::VxSprite>(
                "slot2", [](PlayVitals& s) { return s.slot2.get(); },
                [](PlayVitals& s, vexel::VxSprite* o) { facade::assign(s.slot2, o, "slot2"); })
            .object<vexel::VxSprite>(
                "slot3", [](PlayVitals& s) { return s.slot3.get(); },
                [](PlayVitals& s, vexel::VxSprite* o) { facade::assign(s.slot3, o, "slot3"); })
            .object<vexel::VxText>(
                "slot2count", [](PlayVitals& s) { return s.slot2count.get(); },
                [](PlayVitals& s, vexel::VxText* o) { facade::assign(s.slot2count, o, "slot2count"); })
            .object<vexel::VxSprite>(
                "slotSelect", [](PlayVitals& s) { return s.slotSelect.get(); },
                [](PlayVitals& s, vexel::VxSprite* o) { facade::assign(s.slotSelect, o, "slotSelect"); })
            .field("itemCount", &PlayVitals::itemCount)
            .field("canUseObject2", &PlayVitals::canUseObject2)
            .object<vexel::VxSprite>(
                "barInnerSprite", [](PlayVitals& s) { return s.barInnerSprite.get(); },
                [](PlayVitals& s, vexel::VxSprite* o) {
                    facade::assign(s.barInnerSprite, o, "barInnerSprite");
                })
            .object<vexel::VxSprite>(
                "barOuterSprite", [](PlayVitals& s) { return s.barOuterSprite.get(); },
                [](PlayVitals& s, vexel::VxSprite* o) {
                    facade::assign(s.barOuterSprite, o, "barOuterSprite");
                })
            .object<vexel::VxTypedGroupBase>(
                "grpDurabilityBar",
                [](PlayVitals& s) { return static_cast<vexel::VxTypedGroupBase*>(s.grpDurabilityBar.get()); })
            .readOnlyList("durabilityColor",
                          [](PlayVitals& s) {
                              // Callers by name need dynamic values, so the typed rows are
                              // converted anew at each read. Changing the returned list does not
                              // change durabilityColor.
                              std::vector<platform::Dynamic> rows;
                              rows.reserve(s.durabilityColor.size());
                              // Each row becomes a list of three: the last one reads 0.95, 1 and
                              // its colour. The fixed indices are in range because a row is an
                              // array of exactly three.
                              for (const auto& row : s.durabilityColor)
                                  rows.push_back(platform::Dynamic::array({row[0], row[1], row[2]}));
                              return rows;
                          })
            .object<vexel::VxTimer>("regenTimer", [](PlayVitals& s) { return s.regenTimer.get(); })
            .object<vexel::VxTimer>("poisonTimer", [](PlayVitals& s) { return s.poisonTimer.get(); })
            .object<vexel::VxTimer>("witherTimer", [](PlayVitals& s) { return s.witherTimer.get(); })
            .object<vexel::VxTimer>("particleTimer", [](PlayVitals& s) { return s.particleTimer.get(); })
            .object<vexel::VxTimer>("damageTimer", [](PlayVitals& s) { return s.damageTimer.get(); })
            .object<vexel::VxTimer>("actionTimer", [](PlayVitals& s) { return s.actionTimer.get(); })
            // [SECTION] Methods
            .prop(
                "durability", [](PlayVitals& s) { return s.durability; },
                [](PlayVitals& s, const Float& v) { s.set_durability(v); })
            .method("activeTimers", &PlayVitals::activeTimers)
            .method("setupTimers", &PlayVitals::setupTimers)
            .method("set_durability", &PlayVitals::set_durability)
            .method("updateHealth",
                    [](PlayVitals& s, const platform::Dynamic& amount, std::optional<String> cause) {
                        // Default arguments are lost in a call by name, so the "miss" of the
                        // declaration is repeated here and must stay equal to it. The lambda also
                        // settles which of the two updateHealth() overloads is meant.
                        s.updateHealth(amount, cause.value_or("miss"));
                    })
            .method("generateTerravoxHealthBar", &PlayVitals::generateTerravoxHealthBar)
            .method(
                "changeQZHeart",
                [](PlayVitals& s, std::optional<String> style) { s.changeQZHeart(style.value_or("normal")); })
            .method("updateSaturation", &PlayVitals::updateSaturation)
            .method("block", [](PlayVitals& s, vexel::VxBasic* n) { return s.block(dynamic_cast<Note*>(n)); })
            .method("getDeathAnimation", &PlayVitals::getDeathAnimation)
            .method("Regen", [](PlayVitals& s, std::optional<Int> level) { s.Regen(level.value_or(1)); })
            .method("PoisonDrain", &PlayVitals::PoisonDrain)
            .method("WitherDrain", &PlayVitals::WitherDrain)
            .method("ParticleSpawn", &PlayVitals::ParticleSpawn);
        return reg;
    }();
    // PlayState's registry asks for this table while building its own, so this one is completed
    // first and, as a local static, destroyed later.
    return r;
}

// Pauses or resumes the effects as a group. Resuming never wakes an ended one: with regeneration
// unfinished and poison finished, activeTimers(true) gives true for the first and true && false,
// hence false, for the second.
void PlayVitals::activeTimers(Bool active) {
    // particleTimer, damageTimer and the repeat timers are left out, so a pause through this
    // method does not touch them.
    for (vexel::VxTimer* t : {regenTimer.get(), poisonTimer.get(), witherTimer.get(), actionTimer.get()})
        t->active = active && !t->finished;
}

// PlayState::destroy() calls this before the base class tears the screen down, so that no callback
// fires into a screen that is going away.
void PlayVitals::cancelEffectTimers() {
    // The null test is needed for the last four, which the constructor does not make; they are
    // still null if their effect never ran. The pointers are only borrowed, and the members go on
    // owning the timers.
    for (vexel::VxTimer* t : {regenTimer.get(), poisonTimer.get(), witherTimer.get(), particleTimer.get(),
                              damageTimer.get(), actionTimer.get(), poisonRepeat_.get(), witherRepeat_.get(),
                              regenRepeat_.get(), potionSelect_.get()})
        if (t) t->cancel();
    for (const Ref<vexel::VxTimer>& t : lossTimers_)
        if (t) t->cancel();
}

// Puts the timers in the state of effects that are not running. After it, activeTimers(true)
// leaves its four inactive until something lowers their finished flag.
void PlayVitals::setupTimers() {
    // All six are covered here, including the two that activeTimers() skips. Only the flag is
    // written; no timer is cancelled by this.
    for (vexel::VxTimer* t : {regenTimer.get(), poisonTimer.get(), witherTimer.get(), particleTimer.get(),
                              damageTimer.get(), actionTimer.get()})
        t->finished = true;
}

}  // namespace game
