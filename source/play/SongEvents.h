#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "platform/display/BitmapFilter.h"
#include "source/data/SongTraits.h"
#include "source/notes/NoteKind.h"
#include "source/play/PlayPartTypes.h"
#include "source/play/SongEventFlags.h"

namespace game {

class FilterMap;
struct EventScene;
enum class StageKind;

// The song's per-beat behaviour: the flags and objects the beat and step events of a song
// use, and the members a script reaches by name only.
class SongEvents {
public:
    using Sprite = Ref<vexel::VxSprite>;
    using Text = Ref<vexel::VxText>;
    using SpriteGroup = Ref<vexel::VxTypedGroup<vexel::VxSprite>>;

    // The part lives as long as the screen that made it and is handed that screen's context.
    explicit SongEvents(PlayContext& context);
    ~SongEvents();
    SongEvents(const SongEvents&) = delete;
    SongEvents& operator=(const SongEvents&) = delete;

    // The part's members by name; the play screen's registry forwards each of them here.
    static const vexel::VxPropertyRegistry& properties();

    // The flags the events keep between their steps (read only: the events' steps write them).
    const SongEventFlags& flags() const { return flags_; }
    // A step of these events running under the block's name (for trace lines).
    EventScene scene(const char* block, Int beat = 0, Int step = 0);

    // After the stage build: an opponent the stage's row keeps still does not dance, and on
    // the stage where the singers stand in the scenery nobody does.
    void stageBuilt(StageKind stage, Bool opponentDances);
    // The dances of one countdown tick (the singers, the spare singers and the stage's own).
    void countdownDances(Int tick);

    // [SECTION] The events' part of the frame and of the beat hook, in the screen's order
    // Before the hooks: a runner pushed off the left edge loses (the walking songs).
    void checkRunnerLeft(const SongTraits& traits);
    // After the cameras: the runner drifts back towards where the run started, the faster
    // the less health is left.
    void pushRunnerBack(const SongTraits& traits);
    // After the stage's beat: the singers' hop while bouncing is on.
    void bounceOnBeat();
    // After the icons' bump: the dances of the beat, then the song's blocks of the beat.
    void danceOnBeat(Int beat);

    // [SECTION] Operations
    // The stage and song blocks of the beat hook, after its common work, for curBeat.
    void beatBlocks();
    // The song blocks of the step hook for curStep; false when the step ends the hook at
    // once (nothing after the blocks runs for it).
    Bool stepBlocks();
    // The HUD's scripted fades (the HUD's objects, hearts, durability bar and the bars).
    void turnOffHUD();
    void turnOnHUD();
    // One snowball thrown, when throws are allowed and one is left.
    void snowBall();
    // The HUD, the vocals and the music fade out and the song ends 2.5 s later.
    void deepDarkFadeOut();

    // The songs and stages with events of their own, matched once per change of name.
    using Song = SongTraits::Events;
    Song song() { return matchNames(), song_; }
    PlayContext& context() { return ctx_; }

private:
    SongEventFlags flags_;
    // Members a script reaches by name only (the by-name table reads and writes them).
    std::vector<Ref<platform::BitmapFilter>> filters;
    Ref<FilterMap> filterMap;
    Ref<vexel::VxGraphicsShader> chromHUD;
    Sprite SplashNote;
    Ref<vexel::VxTypedGroup<Note>> duoDadNotes;
    Bool usesDuoDadChart = false;
    std::vector<Int> noteToHit{NoteKind::ORDINARY,   NoteKind::ORDINARY_ALT, NoteKind::BOTH,
                               NoteKind::COMBO,      NoteKind::ARROW,        NoteKind::ARROW_TWO,
                               NoteKind::ARROW_THREE};
    std::vector<Float> hits;
    Ref<vexel::VxTween> scoreTxTMovement, bfTween, dadTween, tween;
    Text uehText, currentTimingShown;
    Sprite bgskeletons, totem, achievementBlock, fortress, funneEffect, red, walkBgMobs, walkFgMobs, logo;
    Bool canNoteCamMove = true, bfcanAlt = true, useCamChange = true, piglinCamChange = true,
         dadCanTween = true, bfCanTween = true;
    Bool detectAttack = false, canTiltOnBeat = false, triggeredAlready = false, allowedToHeadbang = false,
         lookOnBF = false, cancelBF = false, cancelDad = false, scrollBgMobs = false, scrollFgMobs = false,
         scroll = false, pressedHit = false, upHold = false, downHold = false, rightHold = false,
         leftHold = false, healthBarColorActive = false;
    Int bfCamPosY = 0, debugNum = 0, timeShown = 0, etternaModeScore = 0;
    Float floatvalue = 0, runvalue = 0, oldChatY = 0, evenOlderChatY = 0, healthLost = 0, healthGain = 0;

    // Lower-cases and matches SONG's name and curStage when either differs from the last seen.
    void matchNames();
    const void* seenSong_ = nullptr;
    String seenStage_;
    bool matched_ = false;
    Song song_ = Song::NONE;
    Int stage_ = 0;
    // The fade-out's end: a second call cancels the first's music fade, so one runs.
    Ref<vexel::VxTimer> fadeOutTimer_;

    PlayContext& ctx_;
};

}  // namespace game
