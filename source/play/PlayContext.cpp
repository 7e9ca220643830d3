#include "source/play/PlayContext.h"

#include "source/play/PlayState.h"

namespace game {

PlayContext::PlayContext(PlayState& screen, SongFlow& flow, PlayJudge& judge, PlayHud& hud,
                         PlayVitals& vitals, PlayStage& stage, SongEvents& events)
    : screen(screen),
      flow(flow),
      judge(judge),
      hud(hud),
      vitals(vitals),
      stage(stage),
      events(events),
      SONG(PlayState::SONG),
      isStoryMode(PlayState::isStoryMode),
      storyWeek(PlayState::storyWeek),
      storyPlaylist(PlayState::storyPlaylist),
      storyDifficulty(PlayState::storyDifficulty),
      campaignScore(PlayState::campaignScore),
      previousState(PlayState::previousState),
      chartingMode(PlayState::chartingMode),
      offsetTesting(PlayState::offsetTesting),
      seenCutscene(PlayState::seenCutscene),
      luaModchart(PlayState::luaModchart),
      botPlay(PlayState::botPlay),
      botPlayWasUsed(PlayState::botPlayWasUsed),
      combo(PlayState::combo),
      misses(PlayState::misses),
      sicks(PlayState::sicks),
      goods(PlayState::goods),
      bads(PlayState::bads),
      shits(PlayState::shits),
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
