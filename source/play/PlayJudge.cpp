/*
 * Sets up the judge, links it to the parts that show and apply its results, and opens its members
 * to access by name. The constructor keeps the screen's context and gives the score processor the
 * counts handed over in it; connect then has to run before the first hit or miss, as those go
 * straight through the three pointers. The figures of the score live in the score processor, so
 * setSongScore and the by-name setters copy its totals, change one figure and write the whole set
 * back. The name table is built once and shared by all judges.
 */
#include "source/play/PlayJudge.h"

#include "source/play/PlayContext.h"

#include "source/characters/Character.h"
#include "source/characters/HealthIcon.h"
#include "source/characters/PotionParticle.h"
#include "source/notes/Note.h"
#include "source/play/DialogueBox.h"
#include "source/play/PlayFacade.h"
#include "vexel/VxCamera.h"
#include "vexel/VxCameraList.h"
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

PlayJudge::PlayJudge(PlayContext& context) : ctx_(context), score_(context.handOver.counts) {}

// Groups that do not exist yet are passed over, so the cameras reach only what is already built; a
// group made later needs another call.
void PlayJudge::showOn(const Ref<vexel::VxCameraList>& hud) {
    if (grpNoteSplashes) grpNoteSplashes->set_cameras(hud);
    if (notes) notes->set_cameras(hud);
}

void PlayJudge::setSongScore(Int score) {
    ScoreTotals t = score_.totals();
    t.songScore = score;
    score_.setTotals(t);
}

PlayJudge::~PlayJudge() = default;

// Keeps plain addresses and takes no ownership of the three parts.
void PlayJudge::connect(HitHealth& health, HitDisplay& display, HitStage& stage) {
    health_ = &health;
    display_ = &display;
    stage_ = &stage;
}

// [SECTION] Members by name (the play screen's registry forwards each of them here)

const vexel::VxPropertyRegistry& PlayJudge::properties() {
    // The lambda runs on the first call only, and later calls get the same table. It holds no
    // judge: the accessors take the judge to act on as their argument.
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("PlayJudge");
        vexel::VxPropertyRegistry::Builder<PlayJudge> b(reg);
        // A figure of the score, read and written through the score rules.
        auto total = [&b]<class T>(const char* name, T ScoreTotals::*member) {
            // T follows from the member pointer, so one helper serves figures of different types.
            // Setting "accuracy", for example, reads all totals, replaces that one and hands the
            // others back unchanged.
            b.prop(
                name, [member](PlayJudge& s) -> T { return s.score_.totals().*member; },
                [member](PlayJudge& s, T v) {
                    ScoreTotals t = s.score_.totals();
                    t.*member = std::move(v);
                    s.score_.setTotals(t);
                });
        };
        // An entry's name may differ from the member behind it: "hahaNoteBoing" reaches
        // receptorBounce_. Renaming a member needs a change here only, while renaming an entry
        // breaks whoever asks for it by name. The note and splash groups are given a getter alone;
        // strumLine has a setter too.
        b.object<vexel::VxTypedGroupBase>(
             "notes", [](PlayJudge& s) { return static_cast<vexel::VxTypedGroupBase*>(s.notes.get()); })
            .readOnlyList("unspawnNotes",
                          [](PlayJudge& s) -> const std::vector<Ref<Note>>& { return s.unspawnNotes; })
            .object<vexel::VxSprite>(
                "strumLine", [](PlayJudge& s) { return s.strumLine.get(); },
                [](PlayJudge& s, vexel::VxSprite* o) { facade::assign(s.strumLine, o, "strumLine"); })
            .field("strumLineCinematicOffset", &PlayJudge::strumLineCinematicOffset)
            .field("curSection", &PlayJudge::curSection)
            .field("daSection", &PlayJudge::daSection_)
            .field("hahaNoteBoing", &PlayJudge::receptorBounce_)
            .field("dadNoteStyle", &PlayJudge::dadNoteStyle)
            .object<vexel::VxTypedGroupBase>(
                "grpNoteSplashes",
                [](PlayJudge& s) { return static_cast<vexel::VxTypedGroupBase*>(s.grpNoteSplashes.get()); })
            .field("noteSplashOp", &PlayJudge::noteSplashOp_)
            .list("keysArray", &PlayJudge::keysArray_)
            .list("controlArray", &PlayJudge::controlArray)
            .list("singAnimations", &PlayJudge::singAnimations)
            .list("badNoteHit", &PlayJudge::badNoteHit_)
            .list("saveNotes", &PlayJudge::saveNotes_)
            .field("blockSuffix", &PlayJudge::blockSuffix)
            .field("noteKillOffset", &PlayJudge::noteKillOffset_);
        // These figures are not members of the judge, so field cannot reach them. Calling total
        // also interrupts the chain, which starts again from b afterwards.
        total("songScore", &ScoreTotals::songScore);
        total("songScoreDef", &ScoreTotals::songScoreDef);
        total("accuracy", &ScoreTotals::accuracy);
        total("accuracyDefault", &ScoreTotals::accuracyDefault);
        total("totalNotesHit", &ScoreTotals::totalNotesHit);
        total("totalNotesHitDefault", &ScoreTotals::totalNotesHitDefault);
        total("totalPlayed", &ScoreTotals::totalPlayed);
        b.list("notesHitArray", &PlayJudge::notesHitArray)
            .field("nps", &PlayJudge::nps_)
            .field("maxNPS", &PlayJudge::maxNPS_)
            .field("currentFrames", &PlayJudge::currentFrames)
            .field("fc", &PlayJudge::fc);
        // This one belongs to the score totals, while fc just above is a field of the judge
        // itself.
        total("ss", &ScoreTotals::ss);
        // Methods that take a note receive a VxBasic pointer and cast it, so an object of another
        // class arrives as null. goodNoteHit, popUpScore and opponentNoteHit return on null;
        // noteMiss takes it as a miss without a note.
        b.field("offsetTest", &PlayJudge::offsetTest)
            .field("mashing", &PlayJudge::mashing)
            .field("mashed", &PlayJudge::mashed)
            .field("mashViolations", &PlayJudge::mashViolations_)
            .field("lastmashedTime", &PlayJudge::lastmashedTime)
            // [SECTION] Methods
            .method("generateStaticArrows", &PlayJudge::generateStaticArrows)
            .method("regenStaticArrows",
                    [](PlayJudge& s, Int player, std::optional<String> style, std::optional<String> skin) {
                        s.regenStaticArrows(player, style, skin);
                    })
            .method("keyShit", &PlayJudge::pollHeldKeys)
            .method("getKeyFromEvent", [](PlayJudge& s, Int key) { return s.getKeyFromEvent(key); })
            .method("goodNoteHit",
                    [](PlayJudge& s, vexel::VxBasic* n, std::optional<Bool> reset) {
                        s.goodNoteHit(dynamic_cast<Note*>(n), reset);
                    })
            .method("popUpScore",
                    [](PlayJudge& s, vexel::VxBasic* n) { s.popUpScore(dynamic_cast<Note*>(n)); })
            .method("opponentNoteHit",
                    [](PlayJudge& s, vexel::VxBasic* n) { s.opponentNoteHit(dynamic_cast<Note*>(n)); })
            .method(
                "noteMiss",
                [](PlayJudge& s, std::optional<Int> direction, vexel::VxBasic* n, std::optional<Float> mult) {
                    // Arguments left out become direction 1 and multiplier 1. Like the goodNoteHit
                    // and popUpScore entries, this uses the overload without a time, which works
                    // at Conductor::songPosition.
                    s.noteMiss(direction.value_or(1), dynamic_cast<Note*>(n), mult.value_or(1));
                })
            .method("getKeyPresses",
                    [](PlayJudge& s, vexel::VxBasic* n) { return s.getKeyPresses(dynamic_cast<Note*>(n)); })
            .method("updateAccuracy", &PlayJudge::updateAccuracy)
            .method("EnemyHealthDamage", &PlayJudge::EnemyHealthDamage);
        return reg;
    }();
    return r;
}

}  // namespace game
