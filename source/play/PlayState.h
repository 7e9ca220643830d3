#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Types.h"
#include "source/data/PlayHandOver.h"
#include "source/notes/PixelZoom.h"
#include "source/play/PlayContext.h"
#include "source/play/PlayHud.h"
#include "source/play/PlayJudge.h"
#include "source/play/PlayStage.h"
#include "source/play/PlayVitals.h"
#include "source/play/SongEvents.h"
#include "source/play/SongFlow.h"
#include "source/states/MusicBeatState.h"

namespace vexel {
class VxBar;
class VxCamera;
class VxGraphicsShader;
class VxObject;
class VxSound;
class VxSprite;
class VxSubState;
class VxText;
class VxTimer;
class VxTween;
template <class T>
class VxTypedGroup;
template <class T>
class VxTypedSpriteGroup;
}  // namespace vexel

namespace game {

class Boyfriend;
struct SongTraits;
class Character;
class DeadCharacter;
class DialogueBox;
class HealthIcon;
class Note;
class PotionParticle;
class Song;
class StrumNote;

using platform::Bool;
using platform::Float;
using platform::Int;
using platform::Ref;
using platform::String;

// The play screen: one exists while a song is played. Menus fill the game's hand-over record
// (the chart, story mode, chapter, difficulty; PlayHandOver) and then switch to a new one,
// whose context carries it; the screen keeps its own state in its members and publishes
// itself through `instance`, so the script host and the sub-states reach it, and every member
// and static below by name (the registry answers numbers, flags and texts by value and
// objects as handles).
//
// The state owns everything it shows through its group and the Ref members below: an
// object that is destroyed while a member still names it stays valid memory until the
// last Ref goes, and destroyed objects are neither updated nor drawn.
//
// The screen's own work is split by subject: the record and its accessors (PlayState.cpp),
// the screen build (PlayStateCreate.cpp), the frame and the parts' countdown
// (PlayStateLoop.cpp), pause and focus (PlayStatePause.cpp) and the members by name
// (PlayStateProperties.cpp). Each part's files carry its name: the judge's notes, presses and
// hits (PlayJudgeNotes.cpp, PlayJudgeInput.cpp, PlayJudgeHits.cpp), the HUD's frame, build and
// chat (PlayHud.cpp, PlayHudBuild.cpp, PlayHudChat.cpp), the vitals' build, hearts and effects
// (PlayVitalsBuild.cpp, PlayVitalsHealth.cpp, PlayVitalsEffects.cpp), the song's start and end
// (SongFlowStartEnd.cpp).
//
// The parts take each other's results through narrow interfaces the screen connects when it
// makes them: the judge hands hits and misses to the health (HitHealth), the HUD (HitDisplay)
// and the stage (HitStage); the vitals see the HUD's experience bar (VitalsDisplay) and hand
// the shield's misses back to the judge (ShieldMiss); the HUD reads the health as a view
// handed each frame (HealthView).
class PlayState : public MusicBeatState {
    VX_CLASS_NAME(PlayState, "PlayState");
    VX_PROPERTIES(PlayState)
public:
    using Sprite = Ref<vexel::VxSprite>;
    using Text = Ref<vexel::VxText>;
    using SpriteGroup = Ref<vexel::VxTypedGroup<vexel::VxSprite>>;

    // [SECTION] Statics
    // Set to their start values by initStatics, which the entry point calls once, before the
    // first state; nothing else resets them except the writers named beside them.

    // The running play screen, set by create and cleared when that screen is destroyed.
    static PlayState* instance;
    // Views of the game's hand-over record (PlayHandOver::game), by the names the menus and
    // the members by name use.
    // The chart being played: set by the menus (and by endSong for a chapter's next song).
    static Ref<Song>& SONG;
    static Bool& isStoryMode;
    static Int& storyWeek;
    static std::vector<String>& storyPlaylist;
    static Int& storyDifficulty;
    static Int& campaignScore;
    // The menu that started the song: "freeplay", "story" or "pigomania".
    static String& previousState;
    static Bool& chartingMode;
    static Bool& offsetTesting;
    static Bool& seenCutscene;
    static Bool& botPlay;
    static Bool& botPlayWasUsed;
    // Reset by every create.
    static Int& combo;
    static Int& misses;
    static Int& sicks;
    static Int& goods;
    static Int& bads;
    static Int& shits;
    // The song's script host; none until the script host exists.
    static Ref<vexel::VxBasic> luaModchart;
    static Ref<Character> dad;
    static Ref<Character> gf;
    static Ref<Boyfriend> boyfriend;
    static Ref<DeadCharacter> bfDead;
    static Ref<vexel::VxCamera> camGame;
    // The previous chapter song's camera target, taken over (and cleared) by create.
    static Ref<vexel::VxObject> prevCamFollow;
    static Ref<vexel::VxTypedGroup<StrumNote>> strumLineNotes;
    static Ref<vexel::VxTypedGroup<StrumNote>> playerStrums;
    static Ref<vexel::VxTypedGroup<StrumNote>> opponentStrums;
    // The song position bar; reset by create and destroy, so it never outlives its screen.
    static Ref<vexel::VxBar> songPosBar;
    // Milliseconds from the song's offset file; every song starts again from 0.
    static Float songOffset;
    static String curStage;
    static Int STRUM_X;
    static Int STRUM_X_MIDDLESCROLL;
    // Pixel-art sprites are cut from grids and scaled by this.
    static Float& daPixelZoom;
    // Reachable by name only.
    static Ref<Song> duoDadSONG;
    static Int weekSong;
    static Bool loadRep;
    static std::vector<Bool> noteBools;
    static Float songRate;
    static Bool theFunne;
    static Float timeCurrently;
    static Float timeCurrentlyR;
    static Int repPresses;
    static Int repReleases;

    // The pause screen for the player's screen position and the chapter: a PauseSubState
    // unless replaced.
    static std::function<Ref<vexel::VxSubState>(Float x, Float y, Int week)> pauseMenu;
    // The game-over screen for the player's screen position, the score and the death reason
    // (a DeathSubState unless replaced), and the screen after the mashing kick (a
    // SpammingSubState). Without one, a death or a kick leaves for the menus with a trace line.
    static std::function<Ref<vexel::VxSubState>(Float x, Float y, Int score,
                                                const std::optional<String>& reason)>
        deathScreen;
    static std::function<Ref<vexel::VxSubState>()> spammingScreen;

    // The start values of every static above.
    static void initStatics();

    // [SECTION] Life cycle

    // Reads SONG (which menus set first): the title text is made from its song name.
    explicit PlayState(Ref<vexel::TransitionData> transIn = nullptr,
                       Ref<vexel::TransitionData> transOut = nullptr);
    ~PlayState() override;

    void create() override;
    void update(Float elapsed) override;
    void destroy() override;
    void openSubState(const Ref<vexel::VxSubState>& subState) override;
    void closeSubState() override;
    void onFocusLost() override;
    // A fresh play screen of the same statics (what resetState switches to).
    Ref<vexel::VxState> newInstance() const override;
    void onFocus() override;
    void stepHit() override;
    void beatHit() override;

    // [SECTION] Parts
    // Each part owns its own members; the screen makes them, wires them and forwards to them,
    // and every name the registry gives reaches the part that holds it.
    SongFlow& flow() { return flow_; }
    const SongFlow& flow() const { return flow_; }
    PlayJudge& judge() { return judge_; }
    const PlayJudge& judge() const { return judge_; }
    PlayHud& hud() { return hud_; }
    const PlayHud& hud() const { return hud_; }
    PlayVitals& vitals() { return vitals_; }
    const PlayVitals& vitals() const { return vitals_; }
    PlayStage& stage() { return stage_; }
    const PlayStage& stage() const { return stage_; }
    SongEvents& events() { return events_; }
    SongEvents& songEvents() { return events_; }
    const SongEvents& songEvents() const { return events_; }

    Float get_defaultCamZoom() const { return stage_.defaultCamZoom(); }
    // Stores the value only while canChangeDefaultZoom is set; returns the value either way.
    Float set_defaultCamZoom(Float value);

    // [SECTION] Accessors of the script host
    // Adds to the state's members.
    void addObject(const Ref<vexel::VxBasic>& object);
    // Empties the object's slot (the member count stays); a non-member changes nothing.
    void removeObject(vexel::VxBasic* object);

    // [SECTION] Screen build (PlayStateCreate.cpp)

    // [SECTION] The notes' order (PlayStateLoop.cpp)
    static int compareStrumTime(const Note* a, const Note* b);
    static int sortHitNotes(const Note* a, const Note* b) { return compareStrumTime(a, b); }

    // [SECTION] Pause, focus and sub-states (PlayStatePause.cpp)
    static Int parseAnyToInt(const platform::Dynamic& value);

    // [SECTION] Neighbouring operations: other screens of the game fill these in.

    // [SECTION] Helpers shared by the files of the screen
    // The chart's song name in lower case ("" without a chart).
    static String lowerSongName();
    // Trace line and presence update of the play screen: details, state and small image.
    static void changePresence(const String& details, const std::optional<String>& state,
                               const std::optional<String>& smallImage, Bool hasStartTimestamp = false,
                               std::optional<Float> endTimestamp = std::nullopt);
    // The song's display title for the window title, the presence and the title card.
    static String getSongPlaying(const String& lowerSong);
    // The window title; a no-op without a window.
    static void setWindowTitle(const String& title);
    // The dark title bar (a log line on this platform).
    static void setWindowDarkMode(Bool dark);

    // [SECTION] Frame update and note movement (PlayStateLoop.cpp)
    // Entries of unspawnNotes added to `notes` so far; the ones after them are still to come.
    // The list keeps every note in time order (the chart's notes all exist from the start, so
    // keeping the spawned ones costs no more than the start did).
    size_t spawnedCount() const { return judge_.spawnedCount(); }

    // [SECTION] Camera and screenshots: other parts of the game fill these in.

    // Presences sent by the play screen so far.
    static uint64_t presencesSent() { return presencesSent_; }
    using Bind = PlayKeyBind;
    // Whether the save's key bind of that name was just pressed (read by name on first use).
    Bool bindJustPressed(Bind& bind, const char* saveKey);

private:
    // [SECTION] The steps of update, in their order
    void updateKeys();
    void updateHud(Float elapsed);
    void updateSongClock();
    void updateCameras(Float elapsed);

    // The parts' start of the countdown: the health displays of the play's kind, the strum
    // lines with the opponent's hidden, the hearts and the effect timers.
    void startPartsCountdown();

    // [SECTION] The steps of create, in their order
    void createRecord(const String& song);
    void readChatLines(const String& song);
    void warmHardNoteSkin();
    void createStageAndCast(const SongTraits& traits, Float& camPosX, Float& camPosY);
    void createStrumLines();
    void createHudAndOpening(const SongTraits& traits);
    void createListeners();
    void createLastParts();

    PlayContext context_;
    SongFlow flow_;
    PlayJudge judge_;
    PlayHud hud_;
    PlayVitals vitals_;
    PlayStage stage_;
    SongEvents events_;
    Bool listening_ = false;

    // [SECTION] Play loop state
    // Presences sent by the play screen so far.
    static inline uint64_t presencesSent_ = 0;
    // Key binds read from the save by name, with their codes.
    Bind screenShotBind_, actionKeyBind_;
    // [SECTION] Heart health and effects
};

}  // namespace game
