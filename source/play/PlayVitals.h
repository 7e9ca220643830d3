#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/DynamicFwd.h"
#include "source/play/HitHealth.h"
#include "source/play/PlayContext.h"
#include "source/play/PlayPartTypes.h"
#include "source/play/ShieldMiss.h"
#include "source/play/VitalsDisplay.h"

namespace game {

struct SongTraits;

// Health and its effects: the classic health, the ten hearts with their loss display, the
// hotbar with the potion and the shield, the status effects and their timers.
class PlayVitals : public HitHealth {
public:
    using Sprite = Ref<vexel::VxSprite>;
    using Text = Ref<vexel::VxText>;
    using SpriteGroup = Ref<vexel::VxTypedGroup<vexel::VxSprite>>;

    // The part lives as long as the screen that made it and is handed that screen's context.
    explicit PlayVitals(PlayContext& context);
    ~PlayVitals();
    PlayVitals(const PlayVitals&) = delete;
    PlayVitals& operator=(const PlayVitals&) = delete;

    // The part's members by name; the play screen's registry forwards each of them here.
    static const vexel::VxPropertyRegistry& properties();

    std::optional<String> deathReason;
    Float health = 1;
    Bool useTerravoxHealth = false;
    Int terravoxHealth = 20;
    SpriteGroup terravoxHealthBar;
    Bool bgDances = true;
    Bool canTakeDamage = true;
    Bool canDieFromResetButton = true;
    Bool canOpenDeath = true;
    Int missHealthView = 0;
    Int missHealthTimersNum = 0;
    Int saturation = 0;
    Sprite regenIconStatus;
    Sprite poisonIconStatus;
    Sprite witherIconStatus;
    Text regenIconLevel;
    Text regenIconTimer;
    Text poisonIconTimer;
    Text witherIconTimer;
    std::vector<Int> particleColors;
    Sprite hotbar;
    Sprite slot1;
    Sprite slot2;
    Sprite slot3;
    Text slot2count;
    Sprite slotSelect;
    Int itemCount = 16;
    Float durability = 1;
    // Rows of (low bound, high bound, colour) of the durability bar.
    std::vector<std::array<Float, 3>> durabilityColor;
    Sprite barInnerSprite;
    Sprite barOuterSprite;
    SpriteGroup grpDurabilityBar;
    Ref<vexel::VxTimer> regenTimer, poisonTimer, witherTimer, particleTimer, damageTimer, actionTimer;

    // What the vitals show of the HUD (the experience bar and the player's icon), connected
    // by the screen once, before the first frame,
    // and the judge that takes the shield's misses.
    void connect(VitalsDisplay& display, ShieldMiss& misses) {
        display_ = &display;
        misses_ = &misses;
    }

    // The health as the HUD shows it.
    HealthView view() const { return {health, terravoxHealth, useTerravoxHealth}; }

    // [SECTION] The build, in its order between the HUD's steps (PlayVitalsBuild.cpp)
    // The hotbar, centred at the foot of the screen (or below the experience bar in
    // down-scroll); returns its top.
    Float buildHotbar(Bool down);
    // The song's items in the hotbar's slots and the selection frame.
    void buildItems(const SongTraits& traits);
    // The group the hearts fill at the countdown, 30 above the experience bar.
    void buildHeartRow(Float xpBarY);
    void buildStatusIcons();
    // The vitals' displays take the HUD camera.
    void showOn(const Ref<vexel::VxCameraList>& hud);

    // The hearts' resting heights by their ID, and the row's own.
    const std::vector<Float>& heartHeights() const { return terravoxHealthBarY; }
    Float heartRestHeight() const { return terravoxHealthBarYinit; }
    // Whether the potion was drunk (or may not be), and whether the shield still blocks.
    Bool potionUsed() const { return oneTimeUse; }
    Bool shieldUsable() const { return canUseObject2; }

    // [SECTION] The play's start (PlayVitalsHealth.cpp)
    // Whether the hearts count instead of the classic health.
    void useHearts(Bool hearts) { useTerravoxHealth = hearts; }
    // A plain death's reason, in the player's language.
    void resetDeathReason();
    // The classic health full.
    void fillHealth() { health = 2; }

    // [SECTION] The frame (PlayVitalsHealth.cpp)
    // The player walked off the screen's left edge: the hearts are gone.
    void walkedOff();
    // The hearts rest at their heights, jittering while two or fewer are left.
    void shakeHearts();
    // Without the hearts, their row is hidden.
    void hideUnusedHearts();
    // The script's layout: the hearts shown (when they count) or hidden.
    void showHearts(Bool shown);
    // The classic health is at most full, and stays full while the hearts count.
    void capHealth();

    // [SECTION] Operations
    // Makes the four pausable effect timers active exactly when unfinished, or inactive.
    void activeTimers(Bool active);
    // Marks all six effect timers finished.
    void setupTimers();
    void buildDurabilityBar();
    // Builds the ten hearts (full) at the left edge of the XP bar.
    void generateTerravoxHealthBar();
    // The shield's durability (cut to 1). 0 or less breaks a usable shield once, with its
    // sound; a broken one keeps 0. Returns the value the assignment yields.
    Float set_durability(Float value);
    // The heart health changes only through this; it acts only with useTerravoxHealth. The
    // amount is in half hearts; a gain past 20 is dropped whole, a loss has no floor.
    void updateHealth(const platform::Dynamic& amount, const String& cause = "miss");
    void updateHealth(Float amount, const String& cause = "miss");
    // Every heart takes the style's sheet ("normal", "poison", "wither"), keeping its
    // animation and frame.
    void changeQZHeart(const String& style = "normal");
    // One hit towards the next half heart healed (25, 100, 200 hits by difficulty; never on 3).
    void updateSaturation();
    // Whether the shield blocked an arrow note; an arrow it cannot block is a weighted miss.
    Bool block(Note* note);
    // The same for a press at the song time `at`.
    Bool block(Note* note, Float at);
    // The death figure in the player's place and the camera on it.
    void getDeathAnimation();
    // The level is read from the XP bar, not from the argument.
    void Regen(Int level);
    void PoisonDrain();
    void WitherDrain();
    // Adds the colour to the particles' and starts the emitter unless it runs.
    void ParticleSpawn(Int color);
    // The potion key and the potion's ready pulse of the frame.
    void potionKeys();
    void potionReadyPulse();
    // The particles whose animation has ended leave the screen for the pool.
    void dropSpentParticles();
    // Stops every effect timer: their callbacks hold the screen.
    void cancelEffectTimers();

    // [SECTION] The judge's results (PlayVitalsHealth.cpp)
    Bool damageOn() const override { return canTakeDamage; }
    Bool blockArrow(Note* note, Float at) override;
    void selectFirstSlot() override;
    void noteHit(Int type, Bool sustain) override;
    void fed() override { updateSaturation(); }
    void ratingHealth(Rating rating, Int type, Bool entityRatings) override;
    void opponentDrain(Int difficulty, const String& opponent) override;
    void comboBroken() override { hasMadePotionTween = false; }
    void hurt(Float classic, Float halfHearts, const char* cause) override;
    void blameDeath(const String& reason) override;
    Bool tiltsOnMiss() const override { return health > 0 && !useTerravoxHealth; }
    Int itemsLeft() const override { return itemCount; }
    vexel::VxTimer* tintTimer() override { return damageTimer.get(); }

private:
    // Reached by name only (the by-name table reads and writes them).
    std::vector<Float> terravoxHealthBarY;
    Float terravoxHealthBarYinit = 0;
    Bool oneTimeUse = false;
    Bool hasMadePotionTween = false;
    Bool canUseObject2 = true;
    Text poisonIconLevel;
    Text witherIconLevel;

    // The two-second loss display timers, made on first need and reused.
    std::array<Ref<vexel::VxTimer>, 16> lossTimers_;
    // The repeating damage and healing of each effect, and the hotbar's return after a drink.
    Ref<vexel::VxTimer> poisonRepeat_, witherRepeat_, regenRepeat_, potionSelect_;
    // The particles in the state's members; each leaves them when its animation has ended.
    std::vector<Ref<PotionParticle>> particles_;
    // Spent particles out of the members, reused by the next ones so a running effect
    // allocates none once warm.
    std::vector<Ref<PotionParticle>> particlePool_;

    enum class Effect { Poison, Wither, Regen };
    PlayKeyBind regenPotionBind_;
    String heartSheet(const String& style) const;
    void startLossTimer();
    void damageHit(const String& cause);
    void startHarm(Bool poison);
    // A second of an effect's countdown; after its last, the effect ends.
    void effectTick(Effect effect, vexel::VxTimer* countdown);
    void emitParticle();
    PlayContext& ctx_;
    VitalsDisplay* display_ = nullptr;
    ShieldMiss* misses_ = nullptr;
};

}  // namespace game
