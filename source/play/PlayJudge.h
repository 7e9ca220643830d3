#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "source/notes/NoteKind.h"
#include "source/play/HitDisplay.h"
#include "source/play/HitHealth.h"
#include "source/play/HitStage.h"
#include "source/play/JudgeResult.h"
#include "source/play/PlayPartTypes.h"
#include "source/play/ScoreProcessor.h"
#include "source/play/ShieldMiss.h"

namespace game {

// The lanes and the judge of the play screen: the notes in flight and still to come, the
// key binds of the lanes, the press and release state and the score of the run (points,
// accuracy, notes per second, mashing). The counters by rating are the screen's statics.
class PlayJudge : public ShieldMiss {
public:
    using Sprite = Ref<vexel::VxSprite>;
    using Text = Ref<vexel::VxText>;
    using SpriteGroup = Ref<vexel::VxTypedGroup<vexel::VxSprite>>;

    // The part lives as long as the screen that made it and is handed that screen's context.
    explicit PlayJudge(PlayContext& context);
    ~PlayJudge();
    PlayJudge(const PlayJudge&) = delete;
    PlayJudge& operator=(const PlayJudge&) = delete;

    // The part's members by name; the play screen's registry forwards each of them here.
    static const vexel::VxPropertyRegistry& properties();

    // What takes the judge's results besides the score: the health, the HUD and the stage.
    // The screen connects them once, before the first frame; they outlive the judge's use.
    void connect(HitHealth& health, HitDisplay& display, HitStage& stage);
    // The notes and their splashes take the HUD camera.
    void showOn(const Ref<vexel::VxCameraList>& hud);

    Ref<vexel::VxTypedGroup<Note>> notes;
    // Every note of the chart in time order; spawning walks it (spawnedCount).
    std::vector<Ref<Note>> unspawnNotes;
    // Invisible marker at the receptors' height; never added to the state.
    Sprite strumLine;
    Float strumLineCinematicOffset = 0;
    // Hit splashes; empty until the splash sprites exist.
    SpriteGroup grpNoteSplashes;

    // The chart section the notes were made up to.
    Int daSection() const { return daSection_; }
    // Whether hit splashes show (the save's "splash", read when the screen is built).
    Bool noteSplashOp() const { return noteSplashOp_; }
    // The keys of each lane, from the save's binds.
    const std::vector<std::vector<Int>>& keysArray() const { return keysArray_; }
    // The note types whose hit harms the player (poison, wither).
    const std::vector<Int>& badNoteHit() const { return badNoteHit_; }
    // The times of the player's notes hit, in hit order (two decimals).
    const std::vector<Float>& saveNotes() const { return saveNotes_; }
    // How long after its time a note leaves (350 ms at speed 1; set each frame).
    Float noteKillOffset() const { return noteKillOffset_; }
    // Notes hit in the last second, and the most so far.
    Int nps() const { return nps_; }
    Int maxNPS() const { return maxNPS_; }
    // Presses of a mashing streak that hit nothing; 13 kicks the player.
    Int mashViolations() const { return mashViolations_; }

    // The priority of the screen's key listeners on the stage: below the engine's key
    // manager (0), so the key state has seen an event before a press asks whether its key
    // was just pressed, whichever of the two was registered first.
    static constexpr int keyListenerPriority = -1;

    // Whether a hit bounces its receptor (the song events turn it on and off).
    Bool receptorBounce() const { return receptorBounce_; }
    void setReceptorBounce(Bool on) { receptorBounce_ = on; }

    // The score, the accuracy and their sums, as the score rules keep them.
    const ScoreTotals& score() const { return score_.totals(); }
    void setSongScore(Int score);

    // Entries of unspawnNotes added to `notes` so far.
    size_t spawnedCount() const { return spawnCursor_; }

    // [SECTION] The judge's part of the frame, in its order
    // Spectator play or the automatic player, for the whole frame.
    void beginFrame(Bool autoPlay);
    // The notes-per-second figures at the platform clock's now.
    void countNotesPerSecond(double nowMs);
    // The song position and the platform clock of this frame (a press between frames is timed
    // from them), and whether the music played.
    void takeFrameClock(Float songPos, double clockMs, Bool musicPlaying);
    // Spawning (at most one note a frame), the per-note step and the opponent's receptors.
    void updateNotes();

    // [SECTION] Operations
    // The invisible marker at the receptors' height: at x, near the top (the foot in
    // down-scroll), centred and moved right in middle scroll.
    void buildStrumLine(Float x, Bool down, Bool middle);
    // The lanes' controls and the keys of each lane from the save (which is read again).
    void bindLanes();
    // The splash group with its first splash, in the first lane's colours; the screen adds it.
    const SpriteGroup& buildSplashes();
    void generateSong(const String& dataPath);
    void generateStaticArrows(Int player);
    void regenStaticArrows(Int player, const std::optional<String>& style, const std::optional<String>& skin);
    // One live note's step of the frame: placement against its receptor, trimming of held
    // pieces, the opponent's and the automatic player's hits, removal when late. crochet is
    // the beat length of the frame.
    void updateNote(Note& note, Float crochet);
    // The lane of a key code: the first lane whose keys hold it, -1 for none.
    Int getKeyFromEvent(Int key) const;
    // The held state of LEFT, DOWN, UP and RIGHT (with the suffix: "_P", "_R") of player 1.
    std::vector<Bool> parseKeys(const std::optional<String>& suffix = String());
    void onKeyPress(platform::KeyboardEvent& event);
    void onKeyRelease(platform::KeyboardEvent& event);
    // The held-key poll of the frame: held pieces of held lanes are hit, the idle pose returns.
    void pollHeldKeys();
    Int getKeyPresses(Note* note);
    void noteCheck(const std::vector<Bool>& controlArray, Note* note);
    // The song clock at a moment of the platform clock: the music's heard position (before
    // the music runs, the frame's song position) moved on by the time since this frame's
    // position was taken. A timestamp that is not a number means now.
    Float songTimeAt(double clockMs) const;
    // A hit judged now (at the song clock's position)...
    void goodNoteHit(Note* note, std::optional<Bool> resetMashViolation = std::nullopt);
    // ...or at the song time `at`: a press is judged at its own moment, not at the frame's.
    void goodNoteHit(Note* note, std::optional<Bool> resetMashViolation, Float at);
    void popUpScore(Note* note);
    void popUpScore(Note* note, Float at);
    // The effects of a rated note head in their order: the points and the accuracy sums, the
    // health (or the harmful note's drain), the splash.
    void applyHeadRating(const JudgeResult& result);
    void updateAccuracy();
    void opponentNoteHit(Note* note);
    void EnemyHealthDamage();
    void noteMiss(Int direction = 1, Note* note = nullptr, Float multiplier = 1);
    // A miss at the song time `at` (a press that hit nothing, an arrow the shield let by).
    void noteMiss(Int direction, Note* note, Float multiplier, Float at);
    // Kills the note, splices it out of `notes` and destroys it; a note already gone is left.
    void removeNote(Note* note);
    // An arrow the shield could not block: a miss of its lane at three quarters of the damage.
    void unblocked(Note* note, Float at) override;

private:
    // Reached by name only (the by-name table reads and writes them).
    Int curSection = 0;
    String dadNoteStyle = "default";
    std::vector<String> singAnimations{"singLEFT", "singDOWN", "singUP", "singRIGHT"};
    Int currentFrames = 0;
    Bool fc = true;
    Int mashing = 0;
    Bool mashed = false;
    Float lastmashedTime = 0;
    std::vector<String> controlArray;
    String blockSuffix;
    std::vector<Float> notesHitArray;
    Float offsetTest = 0;

    Int daSection_ = 1;
    Bool noteSplashOp_ = false;
    std::vector<std::vector<Int>> keysArray_;
    std::vector<Int> badNoteHit_{NoteKind::POISON, NoteKind::WITHER};
    std::vector<Float> saveNotes_;
    Float noteKillOffset_ = 350;
    Int nps_ = 0;
    Int maxNPS_ = 0;
    Int mashViolations_ = 0;

    Bool receptorBounce_ = false;
    // Spectator play or the automatic player, read once a frame.
    Bool frameAutoPlay_ = false;
    // The next entry of unspawnNotes to spawn.
    size_t spawnCursor_ = 0;
    // The song position and the platform clock when this frame's song clock was set; a key
    // press between frames is timed from them.
    Float frameSongPos_ = 0;
    double frameClockMs_ = 0;
    Bool frameMusicPlaying_ = false;
    // Scratch lists of one press, kept for their storage.
    std::vector<Note*> candidates_;
    std::vector<Note*> pressedNotes_;
    // The chart's speed and tempo of this frame (a bad value reads as 1 and the beat tempo).
    Float frameSpeed_ = 1;
    Float frameBpm_ = 100;
    Bool speedWarned_ = false;

    // The chart's speed, a positive number (1 for a chart whose speed is not one).
    Float chartSpeed();
    PlayContext& ctx_;
    ScoreProcessor score_;
    HitHealth* health_ = nullptr;
    HitDisplay* display_ = nullptr;
    HitStage* stage_ = nullptr;
};

}  // namespace game
