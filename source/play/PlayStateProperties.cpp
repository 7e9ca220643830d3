// Every member and static of the play screen by name: numbers, flags and texts by value
// (type-checked on write), objects as handles of their own class, lists as lists. Timers,
// shaders, the chart record and the cutscene clock starter have no members by name of their
// own and are not listed; the cutscene clock starter is reached as the method "syncCutsene".
#include "platform/core/Trace.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/characters/DeadCharacter.h"
#include "source/characters/HealthIcon.h"
#include "source/notes/Note.h"
#include "source/notes/StrumNote.h"
#include "source/play/PlayState.h"
#include "vexel/VxCamera.h"
#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/group/VxTypedSpriteGroup.h"
#include "vexel/system/VxSound.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/ui/VxBar.h"

namespace game {

namespace {

// An object written by name must already be shared: a new owner of an unowned object
// would free it when it lets go.
template <class M, class O>
void assign(Ref<M>& member, O* object, const char* name) {
    if (object && object->refCount() == 0) {
        VX_TRACE("PlayState", "setObject", String("refused an object that nothing holds for ") + name);
        return;
    }
    member = Ref<M>(object);
}

}  // namespace

const vexel::VxPropertyRegistry& PlayState::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg(vxClassName, &MusicBeatState::staticProperties(),
                                      &vexel::vxToParent<PlayState, MusicBeatState>);
        vexel::VxPropertyRegistry::Builder<PlayState>(reg)
            // [SECTION] Members
            .field("songLength", &PlayState::songLength)
            .object<vexel::VxSound>("vocals", [](PlayState& s) { return s.vocals.get(); })
            .field("curSong", &PlayState::curSong)
            .field("curSongName", &PlayState::curSongName)
            .field("generatedMusic", &PlayState::generatedMusic)
            .field("startingSong", &PlayState::startingSong)
            .field("songStarted", &PlayState::songStarted)
            .field("songFinished", &PlayState::songFinished)
            .field("endingSong", &PlayState::endingSong)
            .field("songTime", &PlayState::songTime)
            .field("previousFrameTime", &PlayState::previousFrameTime)
            .field("lastReportedPlayheadPosition", &PlayState::lastReportedPlayheadPosition)
            .field("songPositionBar", &PlayState::songPositionBar)
            .field("songPositionIntroMult", &PlayState::songPositionIntroMult)
            .object<vexel::VxText>(
                "songName", [](PlayState& s) { return s.songName.get(); },
                [](PlayState& s, vexel::VxText* o) { assign(s.songName, o, "songName"); })
            .field("paused", &PlayState::paused)
            .field("startedCountdown", &PlayState::startedCountdown)
            .field("canPause", &PlayState::canPause)
            .field("inProgress", &PlayState::inProgress)
            .field("skipCountDown", &PlayState::skipCountDown)
            .field("canVoicesVolumeChange", &PlayState::canVoicesVolumeChange)
            .field("perfectMode", &PlayState::perfectMode)
            .field("titleStartedShit", &PlayState::titleStartedShit)
            .field("introText", &PlayState::introText)
            .field("baseTitle", &PlayState::baseTitle)
            .field("swagTitle", &PlayState::swagTitle)
            .field("storyDifficultyText", &PlayState::storyDifficultyText)
            .field("detailsText", &PlayState::detailsText)
            .field("detailsPausedText", &PlayState::detailsPausedText)
            .field("iconRPC", &PlayState::iconRPC)
            .object<vexel::VxTypedGroupBase>(
                "notes", [](PlayState& s) { return static_cast<vexel::VxTypedGroupBase*>(s.notes.get()); })
            .readOnlyList("unspawnNotes",
                          [](PlayState& s) -> const std::vector<Ref<Note>>& { return s.unspawnNotes; })
            .object<vexel::VxSprite>(
                "strumLine", [](PlayState& s) { return s.strumLine.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.strumLine, o, "strumLine"); })
            .field("strumLineCinematicOffset", &PlayState::strumLineCinematicOffset)
            .field("curSection", &PlayState::curSection)
            .field("daSection", &PlayState::daSection)
            .field("dadNoteStyle", &PlayState::dadNoteStyle)
            .object<vexel::VxTypedGroupBase>(
                "grpNoteSplashes",
                [](PlayState& s) { return static_cast<vexel::VxTypedGroupBase*>(s.grpNoteSplashes.get()); })
            .field("noteSplashOp", &PlayState::noteSplashOp)
            .list("keysArray", &PlayState::keysArray)
            .list("controlArray", &PlayState::controlArray)
            .list("singAnimations", &PlayState::singAnimations)
            .list("badNoteHit", &PlayState::badNoteHit)
            .list("saveNotes", &PlayState::saveNotes)
            .field("blockSuffix", &PlayState::blockSuffix)
            .field("noteKillOffset", &PlayState::noteKillOffset)
            .field("songScore", &PlayState::songScore)
            .field("songScoreDef", &PlayState::songScoreDef)
            .field("accuracy", &PlayState::accuracy)
            .field("accuracyDefault", &PlayState::accuracyDefault)
            .field("totalNotesHit", &PlayState::totalNotesHit)
            .field("totalNotesHitDefault", &PlayState::totalNotesHitDefault)
            .field("totalPlayed", &PlayState::totalPlayed)
            .list("notesHitArray", &PlayState::notesHitArray)
            .field("nps", &PlayState::nps)
            .field("maxNPS", &PlayState::maxNPS)
            .field("currentFrames", &PlayState::currentFrames)
            .field("fc", &PlayState::fc)
            .field("ss", &PlayState::ss)
            .object<vexel::VxText>(
                "scoreTxt", [](PlayState& s) { return s.scoreTxt.get(); },
                [](PlayState& s, vexel::VxText* o) { assign(s.scoreTxt, o, "scoreTxt"); })
            .field("offsetTest", &PlayState::offsetTest)
            .field("mashing", &PlayState::mashing)
            .field("mashed", &PlayState::mashed)
            .field("mashViolations", &PlayState::mashViolations)
            .field("lastmashedTime", &PlayState::lastmashedTime)
            .prop(
                "deathReason", [](PlayState& s) { return s.deathReason; },
                [](PlayState& s, const std::optional<String>& v) { s.deathReason = v; })
            .field("health", &PlayState::health)
            .object<vexel::VxBar>(
                "healthBar", [](PlayState& s) { return s.healthBar.get(); },
                [](PlayState& s, vexel::VxBar* o) { assign(s.healthBar, o, "healthBar"); })
            .object<vexel::VxSprite>(
                "healthBarBG", [](PlayState& s) { return s.healthBarBG.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.healthBarBG, o, "healthBarBG"); })
            .object<vexel::VxSprite>(
                "healthBarFront", [](PlayState& s) { return s.healthBarFront.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.healthBarFront, o, "healthBarFront"); })
            .object<vexel::VxSprite>(
                "healthBarDad", [](PlayState& s) { return s.healthBarDad.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.healthBarDad, o, "healthBarDad"); })
            .field("useTerravoxHealth", &PlayState::useTerravoxHealth)
            .field("terravoxHealth", &PlayState::terravoxHealth)
            .object<vexel::VxTypedGroupBase>(
                "terravoxHealthBar",
                [](PlayState& s) { return static_cast<vexel::VxTypedGroupBase*>(s.terravoxHealthBar.get()); })
            .list("terravoxHealthBarY", &PlayState::terravoxHealthBarY)
            .field("terravoxHealthBarYinit", &PlayState::terravoxHealthBarYinit)
            .field("shitExists", &PlayState::shitExists)
            .field("canTakeDamage", &PlayState::canTakeDamage)
            .field("canDieFromResetButton", &PlayState::canDieFromResetButton)
            .field("oneTimeUse", &PlayState::oneTimeUse)
            .field("canOpenDeath", &PlayState::canOpenDeath)
            .field("missHealthView", &PlayState::missHealthView)
            .field("missHealthTimersNum", &PlayState::missHealthTimersNum)
            .field("saturation", &PlayState::saturation)
            .field("hasMadePotionTween", &PlayState::hasMadePotionTween)
            .object<vexel::VxSprite>(
                "regenIconStatus", [](PlayState& s) { return s.regenIconStatus.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.regenIconStatus, o, "regenIconStatus"); })
            .object<vexel::VxSprite>(
                "poisonIconStatus", [](PlayState& s) { return s.poisonIconStatus.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.poisonIconStatus, o, "poisonIconStatus"); })
            .object<vexel::VxSprite>(
                "witherIconStatus", [](PlayState& s) { return s.witherIconStatus.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.witherIconStatus, o, "witherIconStatus"); })
            .object<vexel::VxText>(
                "regenIconLevel", [](PlayState& s) { return s.regenIconLevel.get(); },
                [](PlayState& s, vexel::VxText* o) { assign(s.regenIconLevel, o, "regenIconLevel"); })
            .object<vexel::VxText>(
                "poisonIconLevel", [](PlayState& s) { return s.poisonIconLevel.get(); },
                [](PlayState& s, vexel::VxText* o) { assign(s.poisonIconLevel, o, "poisonIconLevel"); })
            .object<vexel::VxText>(
                "witherIconLevel", [](PlayState& s) { return s.witherIconLevel.get(); },
                [](PlayState& s, vexel::VxText* o) { assign(s.witherIconLevel, o, "witherIconLevel"); })
            .object<vexel::VxText>(
                "regenIconTimer", [](PlayState& s) { return s.regenIconTimer.get(); },
                [](PlayState& s, vexel::VxText* o) { assign(s.regenIconTimer, o, "regenIconTimer"); })
            .object<vexel::VxText>(
                "poisonIconTimer", [](PlayState& s) { return s.poisonIconTimer.get(); },
                [](PlayState& s, vexel::VxText* o) { assign(s.poisonIconTimer, o, "poisonIconTimer"); })
            .object<vexel::VxText>(
                "witherIconTimer", [](PlayState& s) { return s.witherIconTimer.get(); },
                [](PlayState& s, vexel::VxText* o) { assign(s.witherIconTimer, o, "witherIconTimer"); })
            .list("particleColors", &PlayState::particleColors)
            .object<vexel::VxBar>(
                "xpBar", [](PlayState& s) { return s.xpBar.get(); },
                [](PlayState& s, vexel::VxBar* o) { assign(s.xpBar, o, "xpBar"); })
            .object<vexel::VxText>(
                "xpText", [](PlayState& s) { return s.xpText.get(); },
                [](PlayState& s, vexel::VxText* o) { assign(s.xpText, o, "xpText"); })
            .object<vexel::VxText>(
                "xpTextCombo", [](PlayState& s) { return s.xpTextCombo.get(); },
                [](PlayState& s, vexel::VxText* o) { assign(s.xpTextCombo, o, "xpTextCombo"); })
            .object<vexel::VxSprite>(
                "hotbar", [](PlayState& s) { return s.hotbar.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.hotbar, o, "hotbar"); })
            .object<vexel::VxSprite>(
                "slot1", [](PlayState& s) { return s.slot1.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.slot1, o, "slot1"); })
            .object<vexel::VxSprite>(
                "slot2", [](PlayState& s) { return s.slot2.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.slot2, o, "slot2"); })
            .object<vexel::VxSprite>(
                "slot3", [](PlayState& s) { return s.slot3.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.slot3, o, "slot3"); })
            .object<vexel::VxText>(
                "slot2count", [](PlayState& s) { return s.slot2count.get(); },
                [](PlayState& s, vexel::VxText* o) { assign(s.slot2count, o, "slot2count"); })
            .object<vexel::VxSprite>(
                "slotSelect", [](PlayState& s) { return s.slotSelect.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.slotSelect, o, "slotSelect"); })
            .field("itemCount", &PlayState::itemCount)
            .prop(
                "durability", [](PlayState& s) { return s.durability; },
                [](PlayState& s, const Float& v) { s.set_durability(v); })
            .field("canUseObject2", &PlayState::canUseObject2)
            .object<vexel::VxSprite>(
                "barInnerSprite", [](PlayState& s) { return s.barInnerSprite.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.barInnerSprite, o, "barInnerSprite"); })
            .object<vexel::VxSprite>(
                "barOuterSprite", [](PlayState& s) { return s.barOuterSprite.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.barOuterSprite, o, "barOuterSprite"); })
            .object<vexel::VxTypedGroupBase>(
                "grpDurabilityBar",
                [](PlayState& s) { return static_cast<vexel::VxTypedGroupBase*>(s.grpDurabilityBar.get()); })
            .object<HealthIcon>(
                "iconP1", [](PlayState& s) { return s.iconP1.get(); },
                [](PlayState& s, HealthIcon* o) { assign(s.iconP1, o, "iconP1"); })
            .object<HealthIcon>(
                "iconP2", [](PlayState& s) { return s.iconP2.get(); },
                [](PlayState& s, HealthIcon* o) { assign(s.iconP2, o, "iconP2"); })
            .object<HealthIcon>(
                "duoDadIcon", [](PlayState& s) { return s.duoDadIcon.get(); },
                [](PlayState& s, HealthIcon* o) { assign(s.duoDadIcon, o, "duoDadIcon"); })
            .object<HealthIcon>(
                "duoBFIcon", [](PlayState& s) { return s.duoBFIcon.get(); },
                [](PlayState& s, HealthIcon* o) { assign(s.duoBFIcon, o, "duoBFIcon"); })
            .object<vexel::VxText>(
                "botplayTxt", [](PlayState& s) { return s.botplayTxt.get(); },
                [](PlayState& s, vexel::VxText* o) { assign(s.botplayTxt, o, "botplayTxt"); })
            .field("botplaySine", &PlayState::botplaySine)
            .object<vexel::VxBasic>(
                "debugText", [](PlayState& s) { return s.debugText.get(); },
                [](PlayState& s, vexel::VxBasic* o) { assign(s.debugText, o, "debugText"); })
            .object<vexel::VxText>(
                "ssText", [](PlayState& s) { return s.ssText.get(); },
                [](PlayState& s, vexel::VxText* o) { assign(s.ssText, o, "ssText"); })
            .object<vexel::VxText>(
                "SpectatorModeState", [](PlayState& s) { return s.SpectatorModeState.get(); },
                [](PlayState& s, vexel::VxText* o) { assign(s.SpectatorModeState, o, "SpectatorModeState"); })
            .object<vexel::VxSprite>(
                "awesomeCombo", [](PlayState& s) { return s.awesomeCombo.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.awesomeCombo, o, "awesomeCombo"); })
            .field("canDoComboAnim", &PlayState::canDoComboAnim)
            .object<vexel::VxSprite>(
                "chatGroup", [](PlayState& s) { return static_cast<vexel::VxSprite*>(s.chatGroup.get()); })
            .readOnlyList(
                "chatTweens",
                [](PlayState& s) -> const std::vector<Ref<vexel::VxTween>>& { return s.chatTweens; })
            .list("dialogueChat", &PlayState::dialogueChat)
            .field("dialogueCount", &PlayState::dialogueCount)
            .field("stupidFlickerFix", &PlayState::stupidFlickerFix)
            .field("saveFormat", &PlayState::saveFormat)
            .object<vexel::VxCamera>("camHUD", [](PlayState& s) { return s.camHUD.get(); })
            .object<vexel::VxCamera>("camOther", [](PlayState& s) { return s.camOther.get(); })
            .object<vexel::VxCamera>("camMenu", [](PlayState& s) { return s.camMenu.get(); })
            .object<vexel::VxObject>(
                "camFollow", [](PlayState& s) { return s.camFollow.get(); },
                [](PlayState& s, vexel::VxObject* o) { assign(s.camFollow, o, "camFollow"); })
            .object<vexel::VxObject>(
                "camStatic", [](PlayState& s) { return s.camStatic.get(); },
                [](PlayState& s, vexel::VxObject* o) { assign(s.camStatic, o, "camStatic"); })
            .object<vexel::VxObject>(
                "camHudStatic", [](PlayState& s) { return s.camHudStatic.get(); },
                [](PlayState& s, vexel::VxObject* o) { assign(s.camHudStatic, o, "camHudStatic"); })
            .field("camZooming", &PlayState::camZooming)
            .field("canChangeDefaultZoom", &PlayState::canChangeDefaultZoom)
            .field("dadCamZoom", &PlayState::dadCamZoom)
            .field("bfCamZoom", &PlayState::bfCamZoom)
            .field("defaultCamAngle", &PlayState::defaultCamAngle)
            .field("camAngle", &PlayState::camAngle)
            .field("damageCamAngle", &PlayState::damageCamAngle)
            .field("camMovement", &PlayState::camMovement)
            .field("dadCamPosX", &PlayState::dadCamPosX)
            .field("dadCamPosY", &PlayState::dadCamPosY)
            .field("bfCamPosX", &PlayState::bfCamPosX)
            .field("dadnoteMovementXoffset", &PlayState::dadnoteMovementXoffset)
            .field("dadnoteMovementYoffset", &PlayState::dadnoteMovementYoffset)
            .field("bfnoteMovementXoffset", &PlayState::bfnoteMovementXoffset)
            .field("bfnoteMovementYoffset", &PlayState::bfnoteMovementYoffset)
            .field("posOffset", &PlayState::posOffset)
            .field("angleShit", &PlayState::angleShit)
            .field("angleVar", &PlayState::angleVar)
            .field("canTween", &PlayState::canTween)
            .object<Character>(
                "duoDad", [](PlayState& s) { return s.duoDad.get(); },
                [](PlayState& s, Character* o) { assign(s.duoDad, o, "duoDad"); })
            .object<Character>(
                "duoBF", [](PlayState& s) { return s.duoBF.get(); },
                [](PlayState& s, Character* o) { assign(s.duoBF, o, "duoBF"); })
            .field("hasDuoDad", &PlayState::hasDuoDad)
            .field("hasDuoBF", &PlayState::hasDuoBF)
            .readOnlyList("dadArray",
                          [](PlayState& s) -> const std::vector<Ref<Character>>& { return s.dadArray; })
            .readOnlyList("boyfriendArray",
                          [](PlayState& s) -> const std::vector<Ref<Character>>& { return s.boyfriendArray; })
            .field("gfSpeed", &PlayState::gfSpeed)
            .field("bfcanDance", &PlayState::bfcanDance)
            .field("gfcanDance", &PlayState::gfcanDance)
            .field("dadcanDance", &PlayState::dadcanDance)
            .field("piglinCanDance", &PlayState::piglinCanDance)
            .field("doAltAnimGF", &PlayState::doAltAnimGF)
            .field("doAltSkellyShit", &PlayState::doAltSkellyShit)
            .field("oldBfPos", &PlayState::oldBfPos)
            .field("canWalkBack", &PlayState::canWalkBack)
            .field("pigsDoTheDanceyDance", &PlayState::pigsDoTheDanceyDance)
            .field("pigosALT", &PlayState::pigosALT)
            .field("hahaBoing", &PlayState::hahaBoing)
            .field("hahaNoteBoing", &PlayState::hahaNoteBoing)
            .object<vexel::VxSprite>(
                "blackLow", [](PlayState& s) { return s.blackLow.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.blackLow, o, "blackLow"); })
            .object<vexel::VxSprite>(
                "blackTop", [](PlayState& s) { return s.blackTop.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.blackTop, o, "blackTop"); })
            .object<vexel::VxSprite>(
                "blackStuff", [](PlayState& s) { return s.blackStuff.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.blackStuff, o, "blackStuff"); })
            .object<vexel::VxSprite>(
                "whiteStuff", [](PlayState& s) { return s.whiteStuff.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.whiteStuff, o, "whiteStuff"); })
            .object<vexel::VxSprite>(
                "vignette", [](PlayState& s) { return s.vignette.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.vignette, o, "vignette"); })
            .object<vexel::VxSprite>(
                "bgtrevvin", [](PlayState& s) { return s.bgtrevvin.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.bgtrevvin, o, "bgtrevvin"); })
            .object<vexel::VxSprite>(
                "trevvin", [](PlayState& s) { return s.trevvin.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.trevvin, o, "trevvin"); })
            .object<vexel::VxSprite>(
                "batolomew", [](PlayState& s) { return s.batolomew.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.batolomew, o, "batolomew"); })
            .object<vexel::VxSprite>(
                "netherBG", [](PlayState& s) { return s.netherBG.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.netherBG, o, "netherBG"); })
            .object<vexel::VxSprite>(
                "videoFall", [](PlayState& s) { return s.videoFall.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.videoFall, o, "videoFall"); })
            .object<vexel::VxSprite>(
                "fortressbg", [](PlayState& s) { return s.fortressbg.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.fortressbg, o, "fortressbg"); })
            .object<vexel::VxSprite>(
                "piglingbg", [](PlayState& s) { return s.piglingbg.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.piglingbg, o, "piglingbg"); })
            .object<vexel::VxSprite>(
                "gfbastion", [](PlayState& s) { return s.gfbastion.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.gfbastion, o, "gfbastion"); })
            .object<vexel::VxSprite>(
                "batolomewbastion", [](PlayState& s) { return s.batolomewbastion.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.batolomewbastion, o, "batolomewbastion"); })
            .object<vexel::VxSprite>(
                "raidbg", [](PlayState& s) { return s.raidbg.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.raidbg, o, "raidbg"); })
            .object<vexel::VxSprite>(
                "raidfg", [](PlayState& s) { return s.raidfg.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.raidfg, o, "raidfg"); })
            .object<vexel::VxSprite>(
                "daPressButton", [](PlayState& s) { return s.daPressButton.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.daPressButton, o, "daPressButton"); })
            .object<vexel::VxSprite>(
                "pressSpace", [](PlayState& s) { return s.pressSpace.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.pressSpace, o, "pressSpace"); })
            .object<vexel::VxSprite>(
                "bg3", [](PlayState& s) { return s.bg3.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.bg3, o, "bg3"); })
            .object<vexel::VxSprite>(
                "walkBG", [](PlayState& s) { return s.walkBG.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.walkBG, o, "walkBG"); })
            .object<vexel::VxSprite>(
                "daStupidPillagers", [](PlayState& s) { return s.daStupidPillagers.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.daStupidPillagers, o, "daStupidPillagers"); })
            .object<vexel::VxSprite>(
                "jukebox", [](PlayState& s) { return s.jukebox.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.jukebox, o, "jukebox"); })
            .object<vexel::VxSprite>(
                "baldoAndGF", [](PlayState& s) { return s.baldoAndGF.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.baldoAndGF, o, "baldoAndGF"); })
            .object<vexel::VxSprite>(
                "bgRunning", [](PlayState& s) { return s.bgRunning.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.bgRunning, o, "bgRunning"); })
            .object<vexel::VxSprite>(
                "deepDarkBG", [](PlayState& s) { return s.deepDarkBG.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.deepDarkBG, o, "deepDarkBG"); })
            .object<vexel::VxSprite>(
                "deepDarkIntro", [](PlayState& s) { return s.deepDarkIntro.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.deepDarkIntro, o, "deepDarkIntro"); })
            .object<vexel::VxSprite>(
                "deepDarkOutro", [](PlayState& s) { return s.deepDarkOutro.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.deepDarkOutro, o, "deepDarkOutro"); })
            .object<vexel::VxSprite>(
                "bg", [](PlayState& s) { return s.bg.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.bg, o, "bg"); })
            .object<vexel::VxSprite>(
                "bg2", [](PlayState& s) { return s.bg2.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.bg2, o, "bg2"); })
            .field("otherShitExists", &PlayState::otherShitExists)
            .list("dialogue", &PlayState::dialogue)
            .field("talking", &PlayState::talking)
            .field("inCutscene", &PlayState::inCutscene)
            .field("hasCutscene", &PlayState::hasCutscene)
            .field("executeModchart", &PlayState::executeModchart)
            .field("forceMiddleScroll", &PlayState::forceMiddleScroll)
            .field("deepDarkAltMode", &PlayState::deepDarkAltMode)
            .field("canDoSnowball", &PlayState::canDoSnowball)
            .field("alreadyDidLastSnowball", &PlayState::alreadyDidLastSnowball)
            .field("needToDoLastSnowball", &PlayState::needToDoLastSnowball)
            .object<vexel::VxSprite>(
                "SplashNote", [](PlayState& s) { return s.SplashNote.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.SplashNote, o, "SplashNote"); })
            .object<vexel::VxTypedGroupBase>(
                "duoDadNotes",
                [](PlayState& s) { return static_cast<vexel::VxTypedGroupBase*>(s.duoDadNotes.get()); })
            .field("usesDuoDadChart", &PlayState::usesDuoDadChart)
            .list("noteToHit", &PlayState::noteToHit)
            .list("hits", &PlayState::hits)
            .object<vexel::VxTween>(
                "scoreTxTMovement", [](PlayState& s) { return s.scoreTxTMovement.get(); },
                [](PlayState& s, vexel::VxTween* o) { assign(s.scoreTxTMovement, o, "scoreTxTMovement"); })
            .object<vexel::VxTween>(
                "bfTween", [](PlayState& s) { return s.bfTween.get(); },
                [](PlayState& s, vexel::VxTween* o) { assign(s.bfTween, o, "bfTween"); })
            .object<vexel::VxTween>(
                "dadTween", [](PlayState& s) { return s.dadTween.get(); },
                [](PlayState& s, vexel::VxTween* o) { assign(s.dadTween, o, "dadTween"); })
            .object<vexel::VxTween>(
                "tween", [](PlayState& s) { return s.tween.get(); },
                [](PlayState& s, vexel::VxTween* o) { assign(s.tween, o, "tween"); })
            .object<vexel::VxText>(
                "uehText", [](PlayState& s) { return s.uehText.get(); },
                [](PlayState& s, vexel::VxText* o) { assign(s.uehText, o, "uehText"); })
            .object<vexel::VxText>(
                "currentTimingShown", [](PlayState& s) { return s.currentTimingShown.get(); },
                [](PlayState& s, vexel::VxText* o) { assign(s.currentTimingShown, o, "currentTimingShown"); })
            .object<vexel::VxSprite>(
                "bgskeletons", [](PlayState& s) { return s.bgskeletons.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.bgskeletons, o, "bgskeletons"); })
            .object<vexel::VxSprite>(
                "totem", [](PlayState& s) { return s.totem.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.totem, o, "totem"); })
            .object<vexel::VxSprite>(
                "achievementBlock", [](PlayState& s) { return s.achievementBlock.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.achievementBlock, o, "achievementBlock"); })
            .object<vexel::VxSprite>(
                "fortress", [](PlayState& s) { return s.fortress.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.fortress, o, "fortress"); })
            .object<vexel::VxSprite>(
                "funneEffect", [](PlayState& s) { return s.funneEffect.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.funneEffect, o, "funneEffect"); })
            .object<vexel::VxSprite>(
                "red", [](PlayState& s) { return s.red.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.red, o, "red"); })
            .object<vexel::VxSprite>(
                "walkBgMobs", [](PlayState& s) { return s.walkBgMobs.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.walkBgMobs, o, "walkBgMobs"); })
            .object<vexel::VxSprite>(
                "walkFgMobs", [](PlayState& s) { return s.walkFgMobs.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.walkFgMobs, o, "walkFgMobs"); })
            .object<vexel::VxSprite>(
                "logo", [](PlayState& s) { return s.logo.get(); },
                [](PlayState& s, vexel::VxSprite* o) { assign(s.logo, o, "logo"); })
            .field("canNoteCamMove", &PlayState::canNoteCamMove)
            .field("bfcanAlt", &PlayState::bfcanAlt)
            .field("useCamChange", &PlayState::useCamChange)
            .field("piglinCamChange", &PlayState::piglinCamChange)
            .field("dadCanTween", &PlayState::dadCanTween)
            .field("bfCanTween", &PlayState::bfCanTween)
            .field("detectAttack", &PlayState::detectAttack)
            .field("canDoAngleShit", &PlayState::canDoAngleShit)
            .field("triggeredAlready", &PlayState::triggeredAlready)
            .field("allowedToHeadbang", &PlayState::allowedToHeadbang)
            .field("lookOnBF", &PlayState::lookOnBF)
            .field("cancelBF", &PlayState::cancelBF)
            .field("cancelDad", &PlayState::cancelDad)
            .field("scrollBgMobs", &PlayState::scrollBgMobs)
            .field("scrollFgMobs", &PlayState::scrollFgMobs)
            .field("scroll", &PlayState::scroll)
            .field("pressedHit", &PlayState::pressedHit)
            .field("upHold", &PlayState::upHold)
            .field("downHold", &PlayState::downHold)
            .field("rightHold", &PlayState::rightHold)
            .field("leftHold", &PlayState::leftHold)
            .field("healthBarColorActive", &PlayState::healthBarColorActive)
            .field("bfCamPosY", &PlayState::bfCamPosY)
            .field("debugNum", &PlayState::debugNum)
            .field("timeShown", &PlayState::timeShown)
            .field("etternaModeScore", &PlayState::etternaModeScore)
            .field("floatvalue", &PlayState::floatvalue)
            .field("runvalue", &PlayState::runvalue)
            .field("oldChatY", &PlayState::oldChatY)
            .field("evenOlderChatY", &PlayState::evenOlderChatY)
            .field("healthLost", &PlayState::healthLost)
            .field("healthGain", &PlayState::healthGain)
            .prop("defaultCamZoom", &PlayState::get_defaultCamZoom, &PlayState::set_defaultCamZoom)
            .readOnlyList("durabilityColor",
                          [](PlayState& s) {
                              std::vector<platform::Dynamic> rows;
                              rows.reserve(s.durabilityColor.size());
                              for (const auto& row : s.durabilityColor)
                                  rows.push_back(platform::Dynamic::array({row[0], row[1], row[2]}));
                              return rows;
                          })
            // [SECTION] Statics
            .staticObject<PlayState>("instance", [] { return PlayState::instance; })
            .staticProp(
                "isStoryMode", [] { return PlayState::isStoryMode; },
                [](const Bool& v) { PlayState::isStoryMode = v; })
            .staticProp(
                "storyWeek", [] { return PlayState::storyWeek; },
                [](const Int& v) { PlayState::storyWeek = v; })
            .staticReadOnlyList("storyPlaylist",
                                []() -> const std::vector<String>& { return PlayState::storyPlaylist; })
            .staticProp(
                "storyDifficulty", [] { return PlayState::storyDifficulty; },
                [](const Int& v) { PlayState::storyDifficulty = v; })
            .staticProp(
                "campaignScore", [] { return PlayState::campaignScore; },
                [](const Int& v) { PlayState::campaignScore = v; })
            .staticProp(
                "previousState", [] { return PlayState::previousState; },
                [](const String& v) { PlayState::previousState = v; })
            .staticProp(
                "chartingMode", [] { return PlayState::chartingMode; },
                [](const Bool& v) { PlayState::chartingMode = v; })
            .staticProp(
                "offsetTesting", [] { return PlayState::offsetTesting; },
                [](const Bool& v) { PlayState::offsetTesting = v; })
            .staticProp(
                "seenCutscene", [] { return PlayState::seenCutscene; },
                [](const Bool& v) { PlayState::seenCutscene = v; })
            .staticObject<vexel::VxBasic>("luaModchart", [] { return PlayState::luaModchart.get(); })
            .staticProp(
                "botPlay", [] { return PlayState::botPlay; }, [](const Bool& v) { PlayState::botPlay = v; })
            .staticProp(
                "botPlayWasUsed", [] { return PlayState::botPlayWasUsed; },
                [](const Bool& v) { PlayState::botPlayWasUsed = v; })
            .staticProp(
                "combo", [] { return PlayState::combo; }, [](const Int& v) { PlayState::combo = v; })
            .staticProp(
                "misses", [] { return PlayState::misses; }, [](const Int& v) { PlayState::misses = v; })
            .staticProp(
                "sicks", [] { return PlayState::sicks; }, [](const Int& v) { PlayState::sicks = v; })
            .staticProp(
                "goods", [] { return PlayState::goods; }, [](const Int& v) { PlayState::goods = v; })
            .staticProp(
                "bads", [] { return PlayState::bads; }, [](const Int& v) { PlayState::bads = v; })
            .staticProp(
                "shits", [] { return PlayState::shits; }, [](const Int& v) { PlayState::shits = v; })
            .staticObject<Character>("dad", [] { return PlayState::dad.get(); })
            .staticObject<Character>("gf", [] { return PlayState::gf.get(); })
            .staticObject<Boyfriend>("boyfriend", [] { return PlayState::boyfriend.get(); })
            .staticObject<DeadCharacter>("bfDead", [] { return PlayState::bfDead.get(); })
            .staticObject<vexel::VxCamera>("camGame", [] { return PlayState::camGame.get(); })
            .staticObject<vexel::VxObject>("prevCamFollow", [] { return PlayState::prevCamFollow.get(); })
            .staticObject<vexel::VxTypedGroupBase>(
                "strumLineNotes",
                [] { return static_cast<vexel::VxTypedGroupBase*>(PlayState::strumLineNotes.get()); })
            .staticObject<vexel::VxTypedGroupBase>(
                "playerStrums",
                [] { return static_cast<vexel::VxTypedGroupBase*>(PlayState::playerStrums.get()); })
            .staticObject<vexel::VxTypedGroupBase>(
                "opponentStrums",
                [] { return static_cast<vexel::VxTypedGroupBase*>(PlayState::opponentStrums.get()); })
            .staticObject<vexel::VxBar>("songPosBar", [] { return PlayState::songPosBar.get(); })
            .staticProp(
                "songOffset", [] { return PlayState::songOffset; },
                [](const Float& v) { PlayState::songOffset = v; })
            .staticProp(
                "curStage", [] { return PlayState::curStage; },
                [](const String& v) { PlayState::curStage = v; })
            .staticProp(
                "STRUM_X", [] { return PlayState::STRUM_X; }, [](const Int& v) { PlayState::STRUM_X = v; })
            .staticProp(
                "STRUM_X_MIDDLESCROLL", [] { return PlayState::STRUM_X_MIDDLESCROLL; },
                [](const Int& v) { PlayState::STRUM_X_MIDDLESCROLL = v; })
            .staticProp(
                "daPixelZoom", [] { return PlayState::daPixelZoom; },
                [](const Float& v) { PlayState::daPixelZoom = v; })
            .staticProp(
                "weekSong", [] { return PlayState::weekSong; }, [](const Int& v) { PlayState::weekSong = v; })
            .staticProp(
                "loadRep", [] { return PlayState::loadRep; }, [](const Bool& v) { PlayState::loadRep = v; })
            .staticReadOnlyList("noteBools",
                                []() -> const std::vector<Bool>& { return PlayState::noteBools; })
            .staticProp(
                "songRate", [] { return PlayState::songRate; },
                [](const Float& v) { PlayState::songRate = v; })
            .staticProp(
                "theFunne", [] { return PlayState::theFunne; },
                [](const Bool& v) { PlayState::theFunne = v; })
            .staticProp(
                "timeCurrently", [] { return PlayState::timeCurrently; },
                [](const Float& v) { PlayState::timeCurrently = v; })
            .staticProp(
                "timeCurrentlyR", [] { return PlayState::timeCurrentlyR; },
                [](const Float& v) { PlayState::timeCurrentlyR = v; })
            .staticProp(
                "repPresses", [] { return PlayState::repPresses; },
                [](const Int& v) { PlayState::repPresses = v; })
            .staticProp(
                "repReleases", [] { return PlayState::repReleases; },
                [](const Int& v) { PlayState::repReleases = v; })
            // [SECTION] Methods
            .method("addObject", [](PlayState& s, const Ref<vexel::VxBasic>& o) { s.addObject(o); })
            .method("removeObject", [](PlayState& s, vexel::VxBasic* o) { s.removeObject(o); })
            .method("set_defaultCamZoom", &PlayState::set_defaultCamZoom)
            .method("activeTimers", &PlayState::activeTimers)
            .method("setupTimers", &PlayState::setupTimers)
            .method("set_durability", &PlayState::set_durability)
            .method("startCountdown", &PlayState::startCountdown)
            .method("startSong", &PlayState::startSong)
            .method("songStartLikeJukebox", &PlayState::songStartLikeJukebox)
            .method("finishSong", &PlayState::finishSong)
            .method("endSong", &PlayState::endSong)
            .method("openPauseMenu", &PlayState::openPauseMenu)
            .method("resyncVocals", &PlayState::resyncVocals)
            .method("openChartEditor", &PlayState::openChartEditor)
            .method("generateStaticArrows", &PlayState::generateStaticArrows)
            .method("regenStaticArrows",
                    [](PlayState& s, Int player, std::optional<String> style, std::optional<String> skin) {
                        s.regenStaticArrows(player, style, skin);
                    })
            .method("playCutsceneOf", [](PlayState& s, const String& name,
                                         std::optional<Bool> endsSong) { s.playCutsceneOf(name, endsSong); })
            .method("syncCutsene",
                    [](PlayState& s) {
                        if (s.syncCutsene) s.syncCutsene();
                    })
            .method("keyShit", &PlayState::keyShit)
            .method("getKeyFromEvent", [](PlayState& s, Int key) { return s.getKeyFromEvent(key); })
            .method("goodNoteHit",
                    [](PlayState& s, vexel::VxBasic* n, std::optional<Bool> reset) {
                        s.goodNoteHit(dynamic_cast<Note*>(n), reset);
                    })
            .method("popUpScore",
                    [](PlayState& s, vexel::VxBasic* n) { s.popUpScore(dynamic_cast<Note*>(n)); })
            .method("opponentNoteHit",
                    [](PlayState& s, vexel::VxBasic* n) { s.opponentNoteHit(dynamic_cast<Note*>(n)); })
            .method(
                "noteMiss",
                [](PlayState& s, std::optional<Int> direction, vexel::VxBasic* n, std::optional<Float> mult) {
                    s.noteMiss(direction.value_or(1), dynamic_cast<Note*>(n), mult.value_or(1));
                })
            .method("getKeyPresses",
                    [](PlayState& s, vexel::VxBasic* n) { return s.getKeyPresses(dynamic_cast<Note*>(n)); })
            .method("updateAccuracy", &PlayState::updateAccuracy)
            .method("updateText", &PlayState::updateText)
            .method("womboComboShit", &PlayState::womboComboShit)
            .method("EnemyHealthDamage", &PlayState::EnemyHealthDamage)
            .method("updateHealth",
                    [](PlayState& s, const platform::Dynamic& amount, std::optional<String> cause) {
                        s.updateHealth(amount, cause.value_or("miss"));
                    })
            .method("generateTerravoxHealthBar", &PlayState::generateTerravoxHealthBar)
            .method("changeQZHeart",
                    [](PlayState& s, std::optional<String> style) { s.changeQZHeart(style.value_or("normal")); })
            .method("updateSaturation", &PlayState::updateSaturation)
            .method("block", [](PlayState& s, vexel::VxBasic* n) { return s.block(dynamic_cast<Note*>(n)); })
            .method("getDeathAnimation", &PlayState::getDeathAnimation)
            .method("Regen", [](PlayState& s, std::optional<Int> level) { s.Regen(level.value_or(1)); })
            .method("PoisonDrain", &PlayState::PoisonDrain)
            .method("WitherDrain", &PlayState::WitherDrain)
            .method("ParticleSpawn", &PlayState::ParticleSpawn)
            .staticMethod("parseAnyToInt",
                          [](const platform::Dynamic& v) { return PlayState::parseAnyToInt(v); });
        return reg;
    }();
    return r;
}

}  // namespace game
