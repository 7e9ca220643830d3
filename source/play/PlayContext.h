#pragma once

#include <vector>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"
#include "source/data/PlayHandOver.h"
#include "source/data/Ratings.h"

namespace vexel {
class VxBar;
class VxBasic;
class VxCamera;
class VxObject;
template <class T>
class VxTypedGroup;
}  // namespace vexel

namespace game {

class Boyfriend;
class Character;
class DeadCharacter;
class PlayHud;
class PlayJudge;
class PlayStage;
class PlayState;
class PlayVitals;
class Song;
class SongFlow;
class StrumNote;

using platform::Bool;
using platform::Float;
using platform::Int;
using platform::Ref;
using platform::String;

// A key bound in the save by name ("screenShotBind"), with its code once read.
struct PlayKeyBind {
    String name;
    Int code = -1;
};

// What the parts of one play screen are handed when the screen makes them: the screen (the
// state whose group holds what they show), the other parts, and the play's shared state:
// the chart, the story hand-over, the counters and the singers and receptors. The shared
// state is the screen's statics, which keep their names for the menus and the members by
// name; the parts read and write them only through here.
class PlayContext {
public:
    PlayContext(PlayState& screen, SongFlow& flow, PlayJudge& judge, PlayHud& hud, PlayVitals& vitals,
                PlayStage& stage);
    PlayContext(const PlayContext&) = delete;
    PlayContext& operator=(const PlayContext&) = delete;

    PlayState& screen;
    SongFlow& flow;
    PlayJudge& judge;
    PlayHud& hud;
    PlayVitals& vitals;
    PlayStage& stage;

    // The game's hand-over record: the chart, the story state, the counters and the screen
    // that started the song. The references below name its fields and the screen's statics.
    PlayHandOver& handOver;
    // The rating counters and the combo, as the score line and the rank take them.
    const RatingCounts& counts() const { return handOver.counts; }

    // [SECTION] The play's shared state
    Ref<Song>& SONG;
    Bool& isStoryMode;
    Int& storyWeek;
    std::vector<String>& storyPlaylist;
    Int& storyDifficulty;
    Int& campaignScore;
    String& previousState;
    Bool& chartingMode;
    Bool& offsetTesting;
    Bool& seenCutscene;
    Ref<vexel::VxBasic>& luaModchart;
    Bool& botPlay;
    Bool& botPlayWasUsed;
    Int& combo;
    Int& misses;
    Int& sicks;
    Int& goods;
    Int& bads;
    Int& shits;
    Ref<Character>& dad;
    Ref<Character>& gf;
    Ref<Boyfriend>& boyfriend;
    Ref<DeadCharacter>& bfDead;
    Ref<vexel::VxCamera>& camGame;
    Ref<vexel::VxObject>& prevCamFollow;
    Ref<vexel::VxTypedGroup<StrumNote>>& strumLineNotes;
    Ref<vexel::VxTypedGroup<StrumNote>>& playerStrums;
    Ref<vexel::VxTypedGroup<StrumNote>>& opponentStrums;
    Ref<vexel::VxBar>& songPosBar;
    Float& songOffset;
    String& curStage;
    Int& STRUM_X;
    Int& STRUM_X_MIDDLESCROLL;
    Float& daPixelZoom;
};

}  // namespace game
