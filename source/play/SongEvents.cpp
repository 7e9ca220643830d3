#include "source/play/SongEvents.h"

#include "source/characters/Character.h"
#include "source/characters/HealthIcon.h"
#include "source/characters/PotionParticle.h"
#include "source/notes/Note.h"
#include "source/play/DialogueBox.h"
#include "source/play/FilterMap.h"
#include "source/play/PlayFacade.h"
#include "vexel/VxCamera.h"
#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/group/VxTypedSpriteGroup.h"
#include "vexel/system/VxSound.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/ui/VxBar.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxTimer.h"
#include "vexel/util/VxValueProperties.h"

namespace game {

SongEvents::SongEvents(PlayContext& context) : ctx_(context) {}

SongEvents::~SongEvents() = default;

// [SECTION] Members by name (the play screen's registry forwards each of them here)

const vexel::VxPropertyRegistry& SongEvents::properties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("SongEvents");
        vexel::VxPropertyRegistry::Builder<SongEvents>(reg)
            .field("angleShit", &SongEvents::tiltDirection)
            .field("angleVar", &SongEvents::angleVar)
            .field("canTween", &SongEvents::canTween)
            .field("gfSpeed", &SongEvents::gfSpeed)
            .field("bfcanDance", &SongEvents::bfcanDance)
            .field("gfcanDance", &SongEvents::gfcanDance)
            .field("dadcanDance", &SongEvents::dadcanDance)
            .field("piglinCanDance", &SongEvents::piglinCanDance)
            .field("doAltAnimGF", &SongEvents::doAltAnimGF)
            .field("doAltSkellyShit", &SongEvents::skellyAltAnims)
            .field("oldBfPos", &SongEvents::oldBfPos)
            .field("canWalkBack", &SongEvents::canWalkBack)
            .field("pigsDoTheDanceyDance", &SongEvents::pigsDoTheDanceyDance)
            .field("pigosALT", &SongEvents::pigosALT)
            .field("hahaBoing", &SongEvents::hahaBoing)
            .field("hahaNoteBoing", &SongEvents::hahaNoteBoing)
            .field("canDoSnowball", &SongEvents::canDoSnowball)
            .field("alreadyDidLastSnowball", &SongEvents::alreadyDidLastSnowball)
            .field("needToDoLastSnowball", &SongEvents::needToDoLastSnowball)
            .object<vexel::VxSprite>(
                "SplashNote", [](SongEvents& s) { return s.SplashNote.get(); },
                [](SongEvents& s, vexel::VxSprite* o) { facade::assign(s.SplashNote, o, "SplashNote"); })
            .object<vexel::VxTypedGroupBase>(
                "duoDadNotes",
                [](SongEvents& s) { return static_cast<vexel::VxTypedGroupBase*>(s.duoDadNotes.get()); })
            .field("usesDuoDadChart", &SongEvents::usesDuoDadChart)
            .list("noteToHit", &SongEvents::noteToHit)
            .list("hits", &SongEvents::hits)
            .list("filters", &SongEvents::filters)
            .object<FilterMap>(
                "filterMap", [](SongEvents& s) { return s.filterMap.get(); },
                [](SongEvents& s, FilterMap* o) { facade::assign(s.filterMap, o, "filterMap"); })
            .object<vexel::VxGraphicsShader>(
                "chromHUD", [](SongEvents& s) { return s.chromHUD.get(); },
                [](SongEvents& s, vexel::VxGraphicsShader* o) { facade::assign(s.chromHUD, o, "chromHUD"); })
            .object<vexel::VxTween>(
                "scoreTxTMovement", [](SongEvents& s) { return s.scoreTxTMovement.get(); },
                [](SongEvents& s, vexel::VxTween* o) {
                    facade::assign(s.scoreTxTMovement, o, "scoreTxTMovement");
                })
            .object<vexel::VxTween>(
                "bfTween", [](SongEvents& s) { return s.bfTween.get(); },
                [](SongEvents& s, vexel::VxTween* o) { facade::assign(s.bfTween, o, "bfTween"); })
            .object<vexel::VxTween>(
                "dadTween", [](SongEvents& s) { return s.dadTween.get(); },
                [](SongEvents& s, vexel::VxTween* o) { facade::assign(s.dadTween, o, "dadTween"); })
            .object<vexel::VxTween>(
                "tween", [](SongEvents& s) { return s.tween.get(); },
                [](SongEvents& s, vexel::VxTween* o) { facade::assign(s.tween, o, "tween"); })
            .object<vexel::VxText>(
                "uehText", [](SongEvents& s) { return s.uehText.get(); },
                [](SongEvents& s, vexel::VxText* o) { facade::assign(s.uehText, o, "uehText"); })
            .object<vexel::VxText>(
                "currentTimingShown", [](SongEvents& s) { return s.currentTimingShown.get(); },
                [](SongEvents& s, vexel::VxText* o) {
                    facade::assign(s.currentTimingShown, o, "currentTimingShown");
                })
            .object<vexel::VxSprite>(
                "bgskeletons", [](SongEvents& s) { return s.bgskeletons.get(); },
                [](SongEvents& s, vexel::VxSprite* o) { facade::assign(s.bgskeletons, o, "bgskeletons"); })
            .object<vexel::VxSprite>(
                "totem", [](SongEvents& s) { return s.totem.get(); },
                [](SongEvents& s, vexel::VxSprite* o) { facade::assign(s.totem, o, "totem"); })
            .object<vexel::VxSprite>(
                "achievementBlock", [](SongEvents& s) { return s.achievementBlock.get(); },
                [](SongEvents& s, vexel::VxSprite* o) {
                    facade::assign(s.achievementBlock, o, "achievementBlock");
                })
            .object<vexel::VxSprite>(
                "fortress", [](SongEvents& s) { return s.fortress.get(); },
                [](SongEvents& s, vexel::VxSprite* o) { facade::assign(s.fortress, o, "fortress"); })
            .object<vexel::VxSprite>(
                "funneEffect", [](SongEvents& s) { return s.funneEffect.get(); },
                [](SongEvents& s, vexel::VxSprite* o) { facade::assign(s.funneEffect, o, "funneEffect"); })
            .object<vexel::VxSprite>(
                "red", [](SongEvents& s) { return s.red.get(); },
                [](SongEvents& s, vexel::VxSprite* o) { facade::assign(s.red, o, "red"); })
            .object<vexel::VxSprite>(
                "walkBgMobs", [](SongEvents& s) { return s.walkBgMobs.get(); },
                [](SongEvents& s, vexel::VxSprite* o) { facade::assign(s.walkBgMobs, o, "walkBgMobs"); })
            .object<vexel::VxSprite>(
                "walkFgMobs", [](SongEvents& s) { return s.walkFgMobs.get(); },
                [](SongEvents& s, vexel::VxSprite* o) { facade::assign(s.walkFgMobs, o, "walkFgMobs"); })
            .object<vexel::VxSprite>(
                "logo", [](SongEvents& s) { return s.logo.get(); },
                [](SongEvents& s, vexel::VxSprite* o) { facade::assign(s.logo, o, "logo"); })
            .field("canNoteCamMove", &SongEvents::canNoteCamMove)
            .field("bfcanAlt", &SongEvents::bfcanAlt)
            .field("useCamChange", &SongEvents::useCamChange)
            .field("piglinCamChange", &SongEvents::piglinCamChange)
            .field("dadCanTween", &SongEvents::dadCanTween)
            .field("bfCanTween", &SongEvents::bfCanTween)
            .field("detectAttack", &SongEvents::detectAttack)
            .field("canDoAngleShit", &SongEvents::canTiltOnBeat)
            .field("triggeredAlready", &SongEvents::triggeredAlready)
            .field("allowedToHeadbang", &SongEvents::allowedToHeadbang)
            .field("lookOnBF", &SongEvents::lookOnBF)
            .field("cancelBF", &SongEvents::cancelBF)
            .field("cancelDad", &SongEvents::cancelDad)
            .field("scrollBgMobs", &SongEvents::scrollBgMobs)
            .field("scrollFgMobs", &SongEvents::scrollFgMobs)
            .field("scroll", &SongEvents::scroll)
            .field("pressedHit", &SongEvents::pressedHit)
            .field("upHold", &SongEvents::upHold)
            .field("downHold", &SongEvents::downHold)
            .field("rightHold", &SongEvents::rightHold)
            .field("leftHold", &SongEvents::leftHold)
            .field("healthBarColorActive", &SongEvents::healthBarColorActive)
            .field("bfCamPosY", &SongEvents::bfCamPosY)
            .field("debugNum", &SongEvents::debugNum)
            .field("timeShown", &SongEvents::timeShown)
            .field("etternaModeScore", &SongEvents::etternaModeScore)
            .field("floatvalue", &SongEvents::floatvalue)
            .field("runvalue", &SongEvents::runvalue)
            .field("oldChatY", &SongEvents::oldChatY)
            .field("evenOlderChatY", &SongEvents::evenOlderChatY)
            .field("healthLost", &SongEvents::healthLost)
            .field("healthGain", &SongEvents::healthGain);
        return reg;
    }();
    return r;
}

}  // namespace game
