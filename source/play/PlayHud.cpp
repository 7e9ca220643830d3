#include "source/play/PlayHud.h"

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

PlayHud::PlayHud(PlayContext& context) : ctx_(context) {}

PlayHud::~PlayHud() = default;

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
