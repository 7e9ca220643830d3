// Every member and static of the play screen by name: numbers, flags and texts by value
// (type-checked on write), objects as handles of their own class, lists as lists. The members
// the parts hold come from the parts' own tables (beside each part); this is the facade that
// forwards them, with the statics and the methods of the screen. The cutscene clock starter,
// a function, is reached as the method "syncCutsene".
#include "platform/core/Dynamic.h"
#include "platform/core/Trace.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/characters/DeadCharacter.h"
#include "source/characters/HealthIcon.h"
#include "source/data/Song.h"
#include "source/notes/Note.h"
#include "source/notes/StrumNote.h"
#include "source/play/PlayFacade.h"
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
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

// Gives the one table through which the play screen is reached by name. It is assembled in three
// stages: the registry starts from the parent screen's table, the tables of the six parts are
// forwarded into it, and the builder then adds what belongs to the screen itself. A name such as
// "health" is therefore defined in PlayVitals::properties(), while "misses" is defined here.
const vexel::VxPropertyRegistry& PlayState::staticProperties() {
    // The lambda is called on the spot, so the whole table is built on the first call and that
    // same object is returned afterwards; the language guarantees a single initialisation even
    // with several threads. Nothing run inside the lambda may call PlayState::staticProperties()
    // again, because re-entering the initialisation of a local static is undefined behaviour.
    static const vexel::VxPropertyRegistry r = [] {
        // The parent's table is handed over by address, so it has to be a lasting object and not a
        // temporary. The conversion function goes with it because entries of that table expect a
        // MusicBeatState, and the address of a base inside an object need not equal the address of
        // the object.
        vexel::VxPropertyRegistry reg(vxClassName, &MusicBeatState::staticProperties(),
                                      &vexel::vxToParent<PlayState, MusicBeatState>);
        // [SECTION] The parts' own tables
        facade::forward(reg, SongFlow::properties(),
                        [](void* s) -> void* { return &static_cast<PlayState*>(s)->flow_; });
        // The lambda gets the screen as an untyped pointer. A static_cast from void* adjusts
        // nothing, so the pointer must have been made from a PlayState* and not from a pointer to
        // one of its bases.
        facade::forward(reg, PlayJudge::properties(),
                        [](void* s) -> void* { return &static_cast<PlayState*>(s)->judge_; });
        // The part's address is worked out from the screen passed in, not stored in the table. One
        // table can thus serve successive screens, and the address is good only as long as that
        // screen lives.
        facade::forward(reg, PlayHud::properties(),
                        [](void* s) -> void* { return &static_cast<PlayState*>(s)->hud_; });
        // A read of "health" takes two steps: this lambda turns the screen into its vitals_, then
        // the accessor in the part's own table reads the member. Rules in that table still hold,
        // so a write to "durability" goes through set_durability() and can break the shield.
        facade::forward(reg, PlayVitals::properties(),
                        [](void* s) -> void* { return &static_cast<PlayState*>(s)->vitals_; });
        // Table and member have to be paired by hand. The lambda returns void*, so giving
        // PlayStage's table the address of another part would compile and then treat the wrong
        // object as a PlayStage.
        facade::forward(reg, PlayStage::properties(),
                        [](void* s) -> void* { return &static_cast<PlayState*>(s)->stage_; });
        // The last of the six parts. A further part needs its own pair of table and address here
        // before its members can be reached through the screen.
        facade::forward(reg, SongEvents::properties(),
                        [](void* s) -> void* { return &static_cast<PlayState*>(s)->events_; });
        // One chained expression, so the temporary builder lives until the final semicolon. The
        // static accessors take no screen and work with none alive. Entries made with staticObject
        // have only a getter here: a caller can use the object but not put another in its place,
        // and must expect null, as "boyfriend" is after destroy() has left for a menu. The
        // counters are written straight to the static, so setting "misses" to 0 runs no other rule
        // of the screen.
        vexel::VxPropertyRegistry::Builder<PlayState>(reg)
            // [SECTION] Members the screen answers itself
            .prop("defaultCamZoom", &PlayState::get_defaultCamZoom, &PlayState::set_defaultCamZoom)
            // [SECTION] Statics
            .staticObject<PlayState>("instance", [] { return PlayState::instance; })
            .staticObject<Song>("SONG", [] { return PlayState::SONG.get(); })
            .staticObject<Song>("duoDadSONG", [] { return PlayState::duoDadSONG.get(); })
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
            .method("syncCutsene",
                    [](PlayState& s) {
                        // The starter is held in a member that may be unset. The test turns a call
                        // by name into a no-op in that case, and since nothing is returned the
                        // caller cannot tell the two apart.
                        if (s.flow_.syncCutsene) s.flow_.syncCutsene();
                    })
            .staticMethod("parseAnyToInt",
                          [](const platform::Dynamic& v) { return PlayState::parseAnyToInt(v); });
        // The table leaves the lambda by value and becomes r. No entry may keep the address of
        // reg, which can be gone once r exists.
        return reg;
    }();
    // Const from here on: the initialiser never runs a second time, so a new name has to be added
    // in the chain above.
    return r;
}

}  // namespace game
