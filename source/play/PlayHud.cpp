#include "source/play/PlayHud.h"

#include <cmath>

#include "source/characters/Character.h"
#include "source/characters/HealthIcon.h"
#include "source/characters/PotionParticle.h"
#include "source/framerate/DebugText.h"
#include "source/notes/Note.h"
#include "source/play/DialogueBox.h"
#include "source/play/PlayFacade.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/group/VxTypedSpriteGroup.h"
#include "vexel/input/VxInputState.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/math/VxPoint.h"
#include "vexel/system/VxSound.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/ui/VxBar.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxTimer.h"

namespace game {

using vexel::VxG;
using vexel::VxKey;

PlayHud::PlayHud(PlayContext& context) : scoreTimer(platform::makeRef<vexel::VxTimer>()), ctx_(context) {}

PlayHud::~PlayHud() = default;

// [SECTION] The frame

namespace {

Bool justPressed(Int code) {
    return VxG::keys && VxG::keys->checkStatus(code, vexel::VxInputState::JUST_PRESSED);
}

void setIconFrame(HealthIcon* icon, Int frame) {
    vexel::VxAnimation* anim = icon && icon->animation ? icon->animation->get_curAnim() : nullptr;
    if (anim && anim->curFrame != frame) anim->set_curFrame(frame);
}

}  // namespace

void PlayHud::updateKeys(Bool spectator, vexel::VxCamera* camHUD) {
    if (spectator && !stupidFlickerFix && camHUD) {
        camHUD->set_visible(!camHUD->visible);
        stupidFlickerFix = true;
    }
    if (justPressed(VxKey::F3) && debugText) {
        debugText->set_visible(!debugText->visible);
        DebugText::on = debugText->visible;
    }
    if (justPressed(VxKey::NINE) && iconP1) setIconFrame(iconP1.get(), 3);
}

void PlayHud::followHealth(const HealthView& health) {
    if (healthBar) healthBar->set_value(health.health + (healthBar->get_value() - health.health) * 0.95);
}

void PlayHud::update(Float elapsed) {
    if (botplayTxt && botplayTxt->visible) {
        botplaySine += 180 * elapsed;
        botplayTxt->set_alpha(1 - std::sin(botplaySine * M_PI / 180));
    }
}

void PlayHud::placeDuoIcons() {
    if (!duoBFIcon || !duoDadIcon || !iconP1 || !iconP2) return;
    duoBFIcon->ogPos->x = iconP1->ogPos->x + 100;
    duoDadIcon->ogPos->x = iconP2->ogPos->x - 100;
}

void PlayHud::hideBarForHearts(Bool heartHealth) {
    if (!heartHealth) return;
    for (vexel::VxSprite* s : {healthBarFront.get(), static_cast<vexel::VxSprite*>(healthBar.get()),
                               healthBarDad.get(), healthBarBG.get()})
        if (s) s->set_visible(false);
}

void PlayHud::showHealthDisplays(Bool shown, Bool heartHealth) {
    auto show = [](vexel::VxBasic* b, Bool visible) {
        if (b) b->set_visible(visible);
    };
    for (vexel::VxBasic* part :
         {static_cast<vexel::VxBasic*>(healthBarBG.get()), static_cast<vexel::VxBasic*>(healthBar.get()),
          static_cast<vexel::VxBasic*>(healthBarFront.get()),
          static_cast<vexel::VxBasic*>(healthBarDad.get())})
        show(part, shown && !heartHealth);
    show(iconP1.get(), shown);
    show(iconP2.get(), shown);
    show(scoreTxt.get(), shown);
}

void PlayHud::showIconFrames(const HealthView& health) {
    Int p1 = 0;
    if (health.heartHealth)
        p1 = health.hearts < 5 ? 1 : health.hearts >= 17 ? 2 : 0;
    else if (const Float percent = healthBar ? healthBar->get_percent() : -1; healthBar)
        p1 = percent < 20 ? 1 : percent > 80 ? 2 : 0;
    else
        return;
    setIconFrame(iconP1.get(), p1);
    setIconFrame(iconP2.get(), p1 == 1 ? 2 : p1 == 2 ? 1 : 0);
}

// [SECTION] Members by name (the play screen's registry forwards each of them here)

const vexel::VxPropertyRegistry& PlayHud::properties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("PlayHud");
        vexel::VxPropertyRegistry::Builder<PlayHud>(reg)
            .object<vexel::VxText>(
                "songName", [](PlayHud& s) { return s.songName.get(); },
                [](PlayHud& s, vexel::VxText* o) { facade::assign(s.songName, o, "songName"); })
            .object<vexel::VxText>(
                "scoreTxt", [](PlayHud& s) { return s.scoreTxt.get(); },
                [](PlayHud& s, vexel::VxText* o) { facade::assign(s.scoreTxt, o, "scoreTxt"); })
            .object<vexel::VxBar>(
                "healthBar", [](PlayHud& s) { return s.healthBar.get(); },
                [](PlayHud& s, vexel::VxBar* o) { facade::assign(s.healthBar, o, "healthBar"); })
            .object<vexel::VxSprite>(
                "healthBarBG", [](PlayHud& s) { return s.healthBarBG.get(); },
                [](PlayHud& s, vexel::VxSprite* o) { facade::assign(s.healthBarBG, o, "healthBarBG"); })
            .object<vexel::VxSprite>(
                "healthBarFront", [](PlayHud& s) { return s.healthBarFront.get(); },
                [](PlayHud& s, vexel::VxSprite* o) { facade::assign(s.healthBarFront, o, "healthBarFront"); })
            .object<vexel::VxSprite>(
                "healthBarDad", [](PlayHud& s) { return s.healthBarDad.get(); },
                [](PlayHud& s, vexel::VxSprite* o) { facade::assign(s.healthBarDad, o, "healthBarDad"); })
            .object<vexel::VxBar>(
                "xpBar", [](PlayHud& s) { return s.xpBar.get(); },
                [](PlayHud& s, vexel::VxBar* o) { facade::assign(s.xpBar, o, "xpBar"); })
            .object<vexel::VxText>(
                "xpText", [](PlayHud& s) { return s.xpText.get(); },
                [](PlayHud& s, vexel::VxText* o) { facade::assign(s.xpText, o, "xpText"); })
            .object<vexel::VxText>(
                "xpTextCombo", [](PlayHud& s) { return s.xpTextCombo.get(); },
                [](PlayHud& s, vexel::VxText* o) { facade::assign(s.xpTextCombo, o, "xpTextCombo"); })
            .object<HealthIcon>(
                "iconP1", [](PlayHud& s) { return s.iconP1.get(); },
                [](PlayHud& s, HealthIcon* o) { facade::assign(s.iconP1, o, "iconP1"); })
            .object<HealthIcon>(
                "iconP2", [](PlayHud& s) { return s.iconP2.get(); },
                [](PlayHud& s, HealthIcon* o) { facade::assign(s.iconP2, o, "iconP2"); })
            .object<HealthIcon>(
                "duoDadIcon", [](PlayHud& s) { return s.duoDadIcon.get(); },
                [](PlayHud& s, HealthIcon* o) { facade::assign(s.duoDadIcon, o, "duoDadIcon"); })
            .object<HealthIcon>(
                "duoBFIcon", [](PlayHud& s) { return s.duoBFIcon.get(); },
                [](PlayHud& s, HealthIcon* o) { facade::assign(s.duoBFIcon, o, "duoBFIcon"); })
            .object<vexel::VxText>(
                "botplayTxt", [](PlayHud& s) { return s.botplayTxt.get(); },
                [](PlayHud& s, vexel::VxText* o) { facade::assign(s.botplayTxt, o, "botplayTxt"); })
            .field("botplaySine", &PlayHud::botplaySine)
            .object<vexel::VxBasic>(
                "debugText", [](PlayHud& s) { return s.debugText.get(); },
                [](PlayHud& s, vexel::VxBasic* o) { facade::assign(s.debugText, o, "debugText"); })
            .object<vexel::VxText>(
                "ssText", [](PlayHud& s) { return s.ssText.get(); },
                [](PlayHud& s, vexel::VxText* o) { facade::assign(s.ssText, o, "ssText"); })
            .object<vexel::VxText>(
                "SpectatorModeState", [](PlayHud& s) { return s.SpectatorModeState.get(); },
                [](PlayHud& s, vexel::VxText* o) {
                    facade::assign(s.SpectatorModeState, o, "SpectatorModeState");
                })
            .object<vexel::VxSprite>(
                "awesomeCombo", [](PlayHud& s) { return s.awesomeCombo.get(); },
                [](PlayHud& s, vexel::VxSprite* o) { facade::assign(s.awesomeCombo, o, "awesomeCombo"); })
            .field("canDoComboAnim", &PlayHud::canDoComboAnim)
            .object<vexel::VxSprite>(
                "chatGroup", [](PlayHud& s) { return static_cast<vexel::VxSprite*>(s.chatGroup.get()); })
            .readOnlyList("chatTweens",
                          [](PlayHud& s) -> const std::vector<Ref<vexel::VxTween>>& { return s.chatTweens; })
            .list("dialogueChat", &PlayHud::dialogueChat)
            .field("dialogueCount", &PlayHud::dialogueCount)
            .field("stupidFlickerFix", &PlayHud::stupidFlickerFix)
            .field("saveFormat", &PlayHud::saveFormat)
            .object<vexel::VxTimer>("scoreTimer", [](PlayHud& s) { return s.scoreTimer.get(); })
            // [SECTION] Methods
            .method("updateText", &PlayHud::updateText)
            .method("womboComboShit", &PlayHud::tryAwesomeCombo);
        return reg;
    }();
    return r;
}

}  // namespace game
