/*
 * Ties the shared state of a play screen to the references its parts work through. Nothing is
 * copied: the song, story state and counters are bound to fields of the hand-over record, the
 * singers, receptors and camera to PlayState's statics, so a write through the context changes the
 * original.
 */
#include "source/play/PlayContext.h"

#include "source/play/PlayState.h"

namespace game {

// Members are initialised in the order the class declares them, not in the order of this list, so
// handOver has to stay declared above the references taken from it. A Ref bound here may still be
// null; the parts see whatever is put there later.
PlayContext::PlayContext(PlayState& screen, SongFlow& flow, PlayJudge& judge, PlayHud& hud,
                         PlayVitals& vitals, PlayStage& stage)
    : screen(screen),
      flow(flow),
      judge(judge),
      hud(hud),
      vitals(vitals),
      stage(stage),
      handOver(PlayHandOver::game),
      SONG(handOver.song),
      isStoryMode(handOver.isStoryMode),
      storyWeek(handOver.storyWeek),
      storyPlaylist(handOver.storyPlaylist),
      storyDifficulty(handOver.storyDifficulty),
      campaignScore(handOver.campaignScore),
      previousState(handOver.previousState),
      chartingMode(handOver.chartingMode),
      offsetTesting(handOver.offsetTesting),
      seenCutscene(handOver.seenCutscene),
      luaModchart(PlayState::luaModchart),
      botPlay(handOver.botPlay),
      botPlayWasUsed(handOver.botPlayWasUsed),
      combo(handOver.counts.combo),
      misses(handOver.counts.misses),
      sicks(handOver.counts.sicks),
      goods(handOver.counts.goods),
      bads(handOver.counts.bads),
      shits(handOver.counts.shits),
      dad(PlayState::dad),
      gf(PlayState::gf),
      boyfriend(PlayState::boyfriend),
      bfDead(PlayState::bfDead),
      camGame(PlayState::camGame),
      prevCamFollow(PlayState::prevCamFollow),
      strumLineNotes(PlayState::strumLineNotes),
      playerStrums(PlayState::playerStrums),
      opponentStrums(PlayState::opponentStrums),
      songPosBar(PlayState::songPosBar),
      songOffset(PlayState::songOffset),
      curStage(PlayState::curStage),
      STRUM_X(PlayState::STRUM_X),
      STRUM_X_MIDDLESCROLL(PlayState::STRUM_X_MIDDLESCROLL),
      daPixelZoom(PlayState::daPixelZoom) {}

}  // namespace game
