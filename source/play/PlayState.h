#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Types.h"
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

// The play screen: one exists while a song is played. Menus fill its statics (the chart,
// story mode, chapter, difficulty) and then switch to a new one; the screen keeps its own
// state in its members and publishes itself through `instance`, so the script host and the
// sub-states reach it, and every member and static below by name (the registry answers
// numbers, flags and texts by value and objects as handles).
//
// The state owns everything it shows through its group and the Ref members below: an
// object that is destroyed while a member still names it stays valid memory until the
// last Ref goes, and destroyed objects are neither updated nor drawn.
//
// The work is split by subject: the record and its accessors (PlayState.cpp), the screen
// build with the default stage and the characters (PlayStateCreate.cpp), the HUD
// (PlayStateHud.cpp), chart to notes, the strum lines and the countdown
// (PlayStateNotes.cpp), song start and end (PlayStateSong.cpp), pause and focus
// (PlayStatePause.cpp) and the members by name (PlayStateProperties.cpp).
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
    // The chart being played: set by the menus (and by endSong for a chapter's next song).
    static Ref<Song> SONG;
    static Bool isStoryMode;
    static Int storyWeek;
    static std::vector<String> storyPlaylist;
    static Int storyDifficulty;
    static Int campaignScore;
    // The menu that started the song: "freeplay", "story" or "pigomania".
    static String previousState;
    static Bool chartingMode;
    static Bool offsetTesting;
    static Bool seenCutscene;
    // The song's script host; none until the script host exists.
    static Ref<vexel::VxBasic> luaModchart;
    static Bool botPlay;
    static Bool botPlayWasUsed;
    // Reset by every create.
    static Int combo;
    static Int misses;
    static Int sicks;
    static Int goods;
    static Int bads;
    static Int shits;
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
    static Float daPixelZoom;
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

    // [SECTION] Song, music and flow
    Float songLength = 0;
    Ref<vexel::VxSound> vocals;
    String curSong;
    String curSongName;
    Bool generatedMusic = false;
    Bool startingSong = false;
    Bool songStarted = false;
    Bool songFinished = false;
    Bool endingSong = false;
    Float songTime = 0;
    Int previousFrameTime = 0;
    Int lastReportedPlayheadPosition = 0;
    Float songPositionBar = 0;
    Float songPositionIntroMult = 1;
    Text songName;
    Bool paused = false;
    Bool startedCountdown = false;
    Bool canPause = true;
    Bool inProgress = false;
    Bool skipCountDown = false;
    Bool canVoicesVolumeChange = true;
    Bool perfectMode = false;
    Bool titleStartedShit = false;
    String introText;
    String baseTitle = "Quaverly: Pellox";
    String swagTitle;

    // [SECTION] Rich-presence texts
    String storyDifficultyText;
    String detailsText;
    String detailsPausedText;
    String iconRPC;

    // [SECTION] Notes, strum lines and keys
    Ref<vexel::VxTypedGroup<Note>> notes;
    // Every note of the chart in time order; spawning walks it (spawnedCount).
    std::vector<Ref<Note>> unspawnNotes;
    // Invisible marker at the receptors' height; never added to the state.
    Sprite strumLine;
    Float strumLineCinematicOffset = 0;
    Int curSection = 0;
    Int daSection = 1;
    String dadNoteStyle = "default";
    // Hit splashes; empty until the splash sprites exist.
    SpriteGroup grpNoteSplashes;
    Bool noteSplashOp = false;
    std::vector<std::vector<Int>> keysArray;
    std::vector<String> controlArray;
    std::vector<String> singAnimations{"singLEFT", "singDOWN", "singUP", "singRIGHT"};
    std::vector<Int> badNoteHit{2, 3};
    std::vector<Float> saveNotes;
    String blockSuffix;
    Float noteKillOffset = 350;

    // [SECTION] Score and judgement
    Int songScore = 0;
    Int songScoreDef = 0;
    Float accuracy = -1;
    Float accuracyDefault = 0;
    Float totalNotesHit = 0;
    Float totalNotesHitDefault = 0;
    Int totalPlayed = 0;
    std::vector<Float> notesHitArray;
    Int nps = 0;
    Int maxNPS = 0;
    Int currentFrames = 0;
    Bool fc = true;
    Bool ss = false;
    Text scoreTxt;
    Float offsetTest = 0;
    Int mashing = 0;
    Bool mashed = false;
    Int mashViolations = 0;
    Float lastmashedTime = 0;
    std::optional<String> deathReason;

    // [SECTION] Classic health and themed heart health
    Float health = 1;
    Ref<vexel::VxBar> healthBar;
    Sprite healthBarBG;
    Sprite healthBarFront;
    Sprite healthBarDad;
    Bool useTerravoxHealth = false;
    Int terravoxHealth = 20;
    SpriteGroup terravoxHealthBar;
    std::vector<Float> terravoxHealthBarY;
    Float terravoxHealthBarYinit = 0;
    Bool shitExists = true;
    Bool canTakeDamage = true;
    Bool canDieFromResetButton = true;
    Bool oneTimeUse = false;
    Bool canOpenDeath = true;
    Int missHealthView = 0;
    Int missHealthTimersNum = 0;
    Int saturation = 0;
    Bool hasMadePotionTween = false;
    Sprite regenIconStatus;
    Sprite poisonIconStatus;
    Sprite witherIconStatus;
    Text regenIconLevel;
    Text poisonIconLevel;
    Text witherIconLevel;
    Text regenIconTimer;
    Text poisonIconTimer;
    Text witherIconTimer;
    std::vector<Int> particleColors;
    Ref<vexel::VxBar> xpBar;
    Text xpText;
    Text xpTextCombo;
    Sprite hotbar;
    Sprite slot1;
    Sprite slot2;
    Sprite slot3;
    Text slot2count;
    Sprite slotSelect;
    Int itemCount = 16;
    Float durability = 1;
    // Rows of (low bound, high bound, colour) of the durability bar.
    std::vector<std::array<Float, 3>> durabilityColor;
    Bool canUseObject2 = true;
    Sprite barInnerSprite;
    Sprite barOuterSprite;
    SpriteGroup grpDurabilityBar;

    // [SECTION] HUD objects
    Ref<HealthIcon> iconP1;
    Ref<HealthIcon> iconP2;
    Ref<HealthIcon> duoDadIcon;
    Ref<HealthIcon> duoBFIcon;
    Text botplayTxt;
    Float botplaySine = 0;
    // The in-game debug page; none until it exists.
    Ref<vexel::VxBasic> debugText;
    Text ssText;
    Text SpectatorModeState;
    Sprite awesomeCombo;
    Bool canDoComboAnim = false;
    Ref<vexel::VxTypedSpriteGroup<vexel::VxSprite>> chatGroup;
    std::vector<Ref<vexel::VxTween>> chatTweens;
    Ref<vexel::VxTimer> scoreTimer;
    std::vector<String> dialogueChat;
    Int dialogueCount = 0;
    Bool stupidFlickerFix = false;
    String saveFormat = ".png";

    // [SECTION] Cameras and camera control
    Ref<vexel::VxCamera> camHUD;
    Ref<vexel::VxCamera> camOther;
    Ref<vexel::VxCamera> camMenu;
    Ref<vexel::VxObject> camFollow;
    Ref<vexel::VxObject> camStatic;
    Ref<vexel::VxObject> camHudStatic;
    Bool camZooming = false;
    Float get_defaultCamZoom() const { return defaultCamZoom_; }
    // Stores the value only while canChangeDefaultZoom is set; returns the value either way.
    Float set_defaultCamZoom(Float value);
    Bool canChangeDefaultZoom = true;
    Float dadCamZoom = 1.05;
    Float bfCamZoom = 1.05;
    Float defaultCamAngle = 0;
    Float camAngle = 0;
    Float damageCamAngle = 0;
    Float camMovement = 0.09;
    Int dadCamPosX = 0;
    Int dadCamPosY = 0;
    Int bfCamPosX = 0;
    Int dadnoteMovementXoffset = 0;
    Int dadnoteMovementYoffset = 0;
    Int bfnoteMovementXoffset = 0;
    Int bfnoteMovementYoffset = 0;
    Int posOffset = 40;
    Int angleShit = 1;
    Int angleVar = 1;
    Bool canTween = false;
    // Screen shaders of the stages that use them; none on the default stage.
    Ref<vexel::VxGraphicsShader> chrom;
    Ref<vexel::VxGraphicsShader> butVignetteShader;
    Ref<vexel::VxGraphicsShader> desatShader;

    // [SECTION] Characters and their flags
    Ref<Character> duoDad;
    Ref<Character> duoBF;
    Bool hasDuoDad = false;
    Bool hasDuoBF = false;
    std::vector<Ref<Character>> dadArray;
    std::vector<Ref<Character>> boyfriendArray;
    Int gfSpeed = 1;
    Bool bfcanDance = true;
    Bool gfcanDance = true;
    Bool dadcanDance = true;
    Bool piglinCanDance = false;
    Bool doAltAnimGF = false;
    Bool doAltSkellyShit = false;
    Float oldBfPos = 0;
    Bool canWalkBack = true;
    Bool pigsDoTheDanceyDance = false;
    String pigosALT;
    Bool hahaBoing = false;
    Bool hahaNoteBoing = false;

    // [SECTION] Stage objects
    Sprite blackLow, blackTop, blackStuff, whiteStuff, vignette, bgtrevvin, trevvin, batolomew, netherBG;
    // The fall video of one stage; none elsewhere.
    Sprite videoFall;
    Sprite fortressbg, piglingbg, gfbastion, batolomewbastion, raidbg, raidfg, daPressButton, pressSpace, bg3,
        walkBG, daStupidPillagers, jukebox, baldoAndGF, bgRunning, deepDarkBG, deepDarkIntro, deepDarkOutro,
        bg, bg2;
    Bool otherShitExists = false;

    // [SECTION] Cutscenes, dialogue and script
    std::vector<String> dialogue{"dad:blah blah blah", "bf:coolswag"};
    // The box built from `dialogue`; never shown (the song's lines become chat lines). The
    // screen owns it and destroys it with itself, which stops its timers.
    Ref<DialogueBox> dialogueBox;
    Bool talking = true;
    Bool inCutscene = false;
    Bool hasCutscene = false;
    std::function<void()> syncCutsene;
    Bool executeModchart = false;
    Ref<vexel::VxTimer> startTimer;
    Bool forceMiddleScroll = false;
    Bool deepDarkAltMode = false;
    Bool canDoSnowball = true;
    Bool alreadyDidLastSnowball = false;
    Bool needToDoLastSnowball = false;

    // [SECTION] Effect timers: made by the constructor, never replaced.
    Ref<vexel::VxTimer> regenTimer, poisonTimer, witherTimer, particleTimer, damageTimer, actionTimer;

    // [SECTION] Members no operation touches after construction (reachable by name only)
    Sprite SplashNote;
    Ref<vexel::VxTypedGroup<Note>> duoDadNotes;
    Bool usesDuoDadChart = false;
    std::vector<Int> noteToHit{0, 1, 11, 12, 13, 14, 15};
    std::vector<Float> hits;
    Ref<vexel::VxGraphicsShader> chromHUD;
    Ref<vexel::VxTween> scoreTxTMovement, bfTween, dadTween, tween;
    Text uehText, currentTimingShown;
    Sprite bgskeletons, totem, achievementBlock, fortress, funneEffect, red, walkBgMobs, walkFgMobs, logo;
    Bool canNoteCamMove = true, bfcanAlt = true, useCamChange = true, piglinCamChange = true,
         dadCanTween = true, bfCanTween = true;
    Bool detectAttack = false, canDoAngleShit = false, triggeredAlready = false, allowedToHeadbang = false,
         lookOnBF = false, cancelBF = false, cancelDad = false, scrollBgMobs = false, scrollFgMobs = false,
         scroll = false, pressedHit = false, upHold = false, downHold = false, rightHold = false,
         leftHold = false, healthBarColorActive = false;
    Int bfCamPosY = 0, debugNum = 0, timeShown = 0, etternaModeScore = 0;
    Float floatvalue = 0, runvalue = 0, oldChatY = 0, evenOlderChatY = 0, healthLost = 0, healthGain = 0;

    // [SECTION] Accessors of the script host
    // Adds to the state's members.
    void addObject(const Ref<vexel::VxBasic>& object);
    // Empties the object's slot (the member count stays); a non-member changes nothing.
    void removeObject(vexel::VxBasic* object);
    // Makes the four pausable effect timers active exactly when unfinished, or inactive.
    void activeTimers(Bool active);
    // Marks all six effect timers finished.
    void setupTimers();

    // [SECTION] Screen build (PlayStateCreate.cpp)
    // Layer 1 of the stage: chooses curStage from the chart, its camera values, the back scenery.
    void buildStageBack();
    void buildStageMiddle();
    void buildStageFront();
    // The letterbox bars and the full-screen fades, on every stage.
    void buildStageOverlays();
    // The singers and their placement; fills the camera start point.
    void buildCharacters(Float& camPosX, Float& camPosY);

    // [SECTION] HUD (PlayStateHud.cpp)
    void buildHud();
    void buildHudCameras();
    void buildBotplayText();
    void buildDurabilityBar();

    // [SECTION] Notes, strum lines and countdown (PlayStateNotes.cpp)
    void generateSong(const String& dataPath);
    static int sortByShit(const Note* a, const Note* b);
    static int sortHitNotes(const Note* a, const Note* b) { return sortByShit(a, b); }
    void generateStaticArrows(Int player);
    void regenStaticArrows(Int player, const std::optional<String>& style, const std::optional<String>& skin);
    void startCountdown();

    // [SECTION] Song start and end (PlayStateSong.cpp)
    void startSong();
    void songStartLikeJukebox();
    void finishSong();
    void endSong();

    // [SECTION] Pause, focus and sub-states (PlayStatePause.cpp)
    void openPauseMenu();
    void resyncVocals();
    void openChartEditor();
    static Int parseAnyToInt(const platform::Dynamic& value);

    // [SECTION] Neighbouring operations: other screens of the game fill these in.
    // A line of the themed chat overlay (PlayStateChat.cpp); a missing message is an empty
    // line.
    void addChatMessage(const std::optional<String>& message);
    // The opening cutscene or closing video of a song; without the cutscene player the
    // song goes on (opening: the countdown, closing: the song end) with a trace line.
    void playCutsceneOf(const String& name, const std::optional<Bool>& endsSong);
    // Builds the ten hearts (full) at the left edge of the XP bar.
    void generateTerravoxHealthBar();
    // The shield's durability (cut to 1). 0 or less breaks a usable shield once, with its
    // sound; a broken one keeps 0. Returns the value the assignment yields.
    Float set_durability(Float value);
    // The camera starts close on the opponent.
    void tweenCamIn();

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
    // One live note's step of the frame: placement against its receptor, trimming of held
    // pieces, the opponent's and the automatic player's hits, removal when late. crochet is
    // the beat length of the frame.
    void updateNote(Note& note, Float crochet);
    // The game-over test, the reset key and the mashing kick, in that order.
    void checkDeathResetAndKick();
    // Stops the run and opens the game-over screen; reset is the reset key's kill.
    void runDeathSequence(Bool reset);
    void openGameOver();
    void openKickScreen();
    // Entries of unspawnNotes added to `notes` so far; the ones after them are still to come.
    // The list keeps every note in time order (the chart's notes all exist from the start, so
    // keeping the spawned ones costs no more than the start did).
    size_t spawnedCount() const { return spawnCursor_; }

    // [SECTION] Key input (PlayStateInput.cpp)
    // The lane of a key code: the first lane whose keys hold it, -1 for none.
    Int getKeyFromEvent(Int key) const;
    // The held state of LEFT, DOWN, UP and RIGHT (with the suffix: "_P", "_R") of player 1.
    std::vector<Bool> parseKeys(const std::optional<String>& suffix = String());
    void onKeyPress(platform::KeyboardEvent& event);
    void onKeyRelease(platform::KeyboardEvent& event);
    // The held-key poll of the frame: held pieces of held lanes are hit, the idle pose returns.
    void keyShit();
    Int getKeyPresses(Note* note);
    void noteCheck(const std::vector<Bool>& controlArray, Note* note);
    // The song clock at a moment of the platform clock: the music's heard position (before
    // the music runs, the frame's song position) moved on by the time since this frame's
    // position was taken. A timestamp that is not a number means now.
    Float songTimeAt(double clockMs) const;

    // [SECTION] Hits, scoring and misses (PlayStateJudge.cpp)
    void goodNoteHit(Note* note, std::optional<Bool> resetMashViolation = std::nullopt);
    void popUpScore(Note* note);
    void updateAccuracy();
    void updateText();
    void womboComboShit();
    void opponentNoteHit(Note* note);
    void EnemyHealthDamage();
    void noteMiss(Int direction = 1, Note* note = nullptr, Float multiplier = 1);
    // The experience bar emptied (with emptyBar) and the combo-break text faded in and out.
    void comboBreak(Bool emptyBar);
    // Kills the note, splices it out of `notes` and destroys it; a note already gone is left.
    void removeNote(Note* note);

    // [SECTION] Heart health (PlayStateHealth.cpp)
    // The heart health changes only through this; it acts only with useTerravoxHealth. The
    // amount is in half hearts; a gain past 20 is dropped whole, a loss has no floor.
    void updateHealth(const platform::Dynamic& amount, const String& cause = "miss");
    // Every heart takes the style's sheet ("normal", "poison", "wither"), keeping its
    // animation and frame.
    void changeQZHeart(const String& style = "normal");
    // One hit towards the next half heart healed (25, 100, 200 hits by difficulty; never on 3).
    void updateSaturation();
    // Whether the shield blocked an arrow note; an arrow it cannot block is a weighted miss.
    Bool block(Note* note);
    // The death figure in the player's place and the camera on it.
    void getDeathAnimation();

    // [SECTION] Status effects and the potion (PlayStateEffects.cpp)
    // The level is read from the XP bar, not from the argument.
    void Regen(Int level);
    void PoisonDrain();
    void WitherDrain();
    // Adds the colour to the particles' and starts the emitter unless it runs.
    void ParticleSpawn(Int color);

    // [SECTION] Camera and screenshots: other parts of the game fill these in.
    void moveCam();
    void screenshot();
    void snowBall();
    // The potion key and the potion's ready pulse of the frame.
    void potionKeys();
    void potionReadyPulse();

private:
    Float defaultCamZoom_ = 1.05;
    Bool listening_ = false;
    // The timers that type the window title; cancelled when the screen goes.
    std::vector<Ref<vexel::VxTimer>> titleTimers_;

    // [SECTION] Play loop state
    // Presences sent by the play screen so far.
    static inline uint64_t presencesSent_ = 0;
    // The chart's song name in lower case, taken when the notes are made.
    String curSongLower_;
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
    // What the score line was last made from; it is remade only when one of them changes.
    struct ScoreInputs {
        Int score = 0, scoreDef = 0, nps = 0, maxNPS = 0;
        Float accuracy = 0;
        Bool valid = false;
        bool operator==(const ScoreInputs&) const = default;
    } scoreShown_;
    String scoreLine_;
    // The presence the hooks publish, cached so that an unchanged one is not sent again.
    String presenceDetails_, presenceDifficulty_, presenceLine_;
    uint64_t presenceSerial_ = 0;
    int64_t presenceEndSecond_ = 0;
    // Key binds read from the save by name, with their codes.
    struct Bind {
        String name;
        Int code = -1;
    };
    Bind screenShotBind_, actionKeyBind_;
    // The chart's speed and tempo of this frame (a bad value reads as 1 and the beat tempo).
    Float frameSpeed_ = 1;
    Float frameBpm_ = 100;
    Bool speedWarned_ = false;
    // [SECTION] Heart health and effects
    Bind regenPotionBind_;
    // The two-second loss display timers, made on first need and reused.
    std::array<Ref<vexel::VxTimer>, 16> lossTimers_;
    // The repeating damage and healing of each effect, and the hotbar's return after a drink.
    Ref<vexel::VxTimer> poisonRepeat_, witherRepeat_, regenRepeat_, potionSelect_;
    // The particles in the state's members; each leaves them when its animation has ended.
    std::vector<Ref<PotionParticle>> particles_;
    // Spent particles out of the members, reused by the next ones so a running effect
    // allocates none once warm.
    std::vector<Ref<PotionParticle>> particlePool_;
    enum class Effect { Poison, Wither, Regen };
    String heartSheet(const String& style) const;
    void startLossTimer();
    void damageHit(const String& cause);
    void startHarm(Bool poison);
    // A second of an effect's countdown; after its last, the effect ends.
    void effectTick(Effect effect, vexel::VxTimer* countdown);
    void emitParticle();
    void dropSpentParticles();
    // Stops every effect timer: their callbacks hold the screen.
    void cancelEffectTimers();

    // The "Playing a song" presence of the beat and step hooks.
    void publishPlayingPresence();
    Bool bindJustPressed(Bind& bind, const char* saveKey);
    // The chart's speed, a positive number (1 for a chart whose speed is not one).
    Float chartSpeed();
};

}  // namespace game
