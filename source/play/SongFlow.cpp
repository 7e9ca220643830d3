#include "source/play/SongFlow.h"

#include "source/characters/Character.h"
#include "source/characters/HealthIcon.h"
#include "source/characters/PotionParticle.h"
#include "source/menus/AssetPreload.h"
#include "source/notes/Note.h"
#include "source/play/DialogueBox.h"
#include "source/play/PlayFacade.h"
#include "source/play/PlayState.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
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

SongFlow::SongFlow(PlayContext& context) : ctx_(context) {}

SongFlow::~SongFlow() = default;

// [SECTION] The black-screen opening

void SongFlow::schoolIntro(const Ref<DialogueBox>& dialogueBox) {
    PlayState& screen = ctx_.screen;
    auto cover = [](uint32_t color) {
        auto s = platform::makeRef<vexel::VxSprite>(0, 0);
        s->makeGraphic(vexel::VxG::width * 2, vexel::VxG::height * 2, color);
        s->scrollFactor->set(0, 0);
        return s;
    };
    Ref<vexel::VxSprite> black = cover(0xFF000000u);
    screen.add(black);
    Ref<vexel::VxSprite> red = cover(0xFFFF1B31u);
    const SongTraits::IntroCover kind = SongTraits::of(PlayState::lowerSongName()).introCover;
    if (kind != SongTraits::IntroCover::BLACK) screen.remove(black.get(), false);
    if (kind == SongTraits::IntroCover::RED) screen.add(red);

    auto timer = platform::makeRef<vexel::VxTimer>();
    introTimers_.push_back(timer);
    timer->start(0.3, [this, &screen, black, dialogueBox](vexel::VxTimer* t) {
        black->set_alpha(black->alpha - 0.15);
        if (black->alpha > 0) {
            t->reset(0.3);
            return;
        }
        if (dialogueBox) {
            inCutscene = true;
            screen.add(dialogueBox);
        } else {
            startCountdown();
        }
        screen.remove(black.get(), false);
    });
}

// [SECTION] Members by name (the play screen's registry forwards each of them here)

const vexel::VxPropertyRegistry& SongFlow::properties() {
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("SongFlow");
        vexel::VxPropertyRegistry::Builder<SongFlow>(reg)
            .field("songLength", &SongFlow::songLength)
            .object<vexel::VxSound>("vocals", [](SongFlow& s) { return s.vocals.get(); })
            .field("curSong", &SongFlow::curSong)
            .field("curSongName", &SongFlow::curSongName)
            .field("generatedMusic", &SongFlow::generatedMusic)
            .field("startingSong", &SongFlow::startingSong)
            .field("songStarted", &SongFlow::songStarted)
            .field("songFinished", &SongFlow::songFinished)
            .field("endingSong", &SongFlow::endingSong)
            .field("songTime", &SongFlow::songTime)
            .field("previousFrameTime", &SongFlow::previousFrameTime)
            .field("lastReportedPlayheadPosition", &SongFlow::lastReportedPlayheadPosition)
            .field("songPositionBar", &SongFlow::songPositionBar)
            .field("songPositionIntroMult", &SongFlow::songPositionIntroMult)
            .field("paused", &SongFlow::paused)
            .field("startedCountdown", &SongFlow::startedCountdown)
            .field("canPause", &SongFlow::canPause)
            .field("inProgress", &SongFlow::inProgress)
            .field("skipCountDown", &SongFlow::skipCountDown)
            .field("canVoicesVolumeChange", &SongFlow::canVoicesVolumeChange)
            .field("perfectMode", &SongFlow::perfectMode)
            .field("titleStartedShit", &SongFlow::titleTypingStarted)
            .field("introText", &SongFlow::introText)
            .field("baseTitle", &SongFlow::baseTitle)
            .field("swagTitle", &SongFlow::swagTitle)
            .field("storyDifficultyText", &SongFlow::storyDifficultyText)
            .field("detailsText", &SongFlow::detailsText)
            .field("detailsPausedText", &SongFlow::detailsPausedText)
            .field("iconRPC", &SongFlow::iconRPC)
            .list("dialogue", &SongFlow::dialogue)
            .field("talking", &SongFlow::talking)
            .field("inCutscene", &SongFlow::inCutscene)
            .field("hasCutscene", &SongFlow::hasCutscene)
            .field("executeModchart", &SongFlow::executeModchart)
            .object<vexel::VxTimer>(
                "startTimer", [](SongFlow& s) { return s.startTimer.get(); },
                [](SongFlow& s, vexel::VxTimer* o) { facade::assign(s.startTimer, o, "startTimer"); })
            .field("forceMiddleScroll", &SongFlow::forceMiddleScroll)
            // [SECTION] Methods
            .method("startCountdown", &SongFlow::startCountdown)
            .method("startSong", &SongFlow::startSong)
            .method("songStartLikeJukebox", &SongFlow::songStartLikeJukebox)
            .method("finishSong", &SongFlow::finishSong)
            .method("endSong", &SongFlow::endSong)
            .method("openPauseMenu", &SongFlow::openPauseMenu)
            .method("resyncVocals", &SongFlow::resyncVocals)
            .method("openChartEditor", &SongFlow::openChartEditor)
            .method("playCutsceneOf", [](SongFlow& s, const String& name,
                                         std::optional<Bool> endsSong) { s.playCutsceneOf(name, endsSong); })
            .method("schoolIntro",
                    [](SongFlow& s, const Ref<DialogueBox>& dialogueBox) { s.schoolIntro(dialogueBox); });
        return reg;
    }();
    return r;
}

}  // namespace game
