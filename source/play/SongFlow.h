#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "source/data/SongTraits.h"
#include "source/play/PlayPartTypes.h"

namespace game {

class AssetPreload;

// The song's flow: the music and the vocals, the countdown, the start and the end, the
// cutscene and dialogue state, the titles and the presence texts.
class SongFlow {
public:
    using Sprite = Ref<vexel::VxSprite>;
    using Text = Ref<vexel::VxText>;
    using SpriteGroup = Ref<vexel::VxTypedGroup<vexel::VxSprite>>;

    // The part lives as long as the screen that made it and is handed that screen's context.
    explicit SongFlow(PlayContext& context);
    ~SongFlow();
    SongFlow(const SongFlow&) = delete;
    SongFlow& operator=(const SongFlow&) = delete;

    // The part's members by name; the play screen's registry forwards each of them here.
    static const vexel::VxPropertyRegistry& properties();

    Float songLength = 0;
    // A song without its instrumental has no music to complete: it ends on the song clock here,
    // this long after its last note (0 while the song has music).
    static constexpr Float TAIL_WITHOUT_MUSIC = 2000;
    Float endWithoutMusic = 0;
    Ref<vexel::VxSound> vocals;
    String curSong;
    String curSongName;
    Bool generatedMusic = false;
    Bool startingSong = false;
    Bool songStarted = false;
    Bool songFinished = false;
    Bool endingSong = false;
    Bool paused = false;
    Bool startedCountdown = false;
    Bool canPause = true;
    Bool skipCountDown = false;
    Bool canVoicesVolumeChange = true;
    String introText;
    String baseTitle = "Quaverly: Pellox";
    String swagTitle;
    // The box built from `dialogue`; never shown (the song's lines become chat lines). The
    // screen owns it and destroys it with itself, which stops its timers.
    Ref<DialogueBox> dialogueBox;
    Bool inCutscene = false;
    Bool hasCutscene = false;
    std::function<void()> syncCutsene;
    // The other parts' work when the countdown starts (the health displays of the play's kind,
    // the strum lines, the hearts and the effect timers), set by the screen when it makes them.
    std::function<void()> countdownStarts;
    Bool executeModchart = false;
    Ref<vexel::VxTimer> startTimer;
    Bool forceMiddleScroll = false;

    // The chart's song name in lower case, taken when the notes are made.
    const String& lowerSong() const { return curSongLower_; }
    // The song's own behaviour, looked up when the song name is set.
    const SongTraits& traits() const { return *traits_; }
    void setLowerSong(String lower) {
        curSongLower_ = std::move(lower);
        traits_ = &SongTraits::of(curSongLower_);
    }

    // [SECTION] The build, in the screen's order
    // Whether the song's script file is there (its path for the trace line).
    void useModchart(Bool found, const String& path);
    // The difficulty and mode texts of the presence, and the first "Playing a song" one.
    void buildPresence(const String& song);
    // What the song's traits say of the flow (a song that skips the countdown).
    void takeTraits(const SongTraits& traits);
    // The dialogue box of the song's lines (made, never shown); its end starts the countdown.
    void buildDialogueBox();
    // The song is starting: its opening cutscene or, without one, the countdown.
    void beginOpening(const SongTraits& traits);

    // [SECTION] Operations
    // Decodes the song's instrumental on a thread while the dialogue and the countdown run.
    // takeInstrumental() puts it into the asset cache once it is done, where startSong's load
    // finds it; one not done by the song's start is dropped and decoded there as before.
    void preloadInstrumental();
    void takeInstrumental();
    void startCountdown();
    // The dances of a countdown tick, given by the screen when it makes its parts.
    void setCountdownDances(std::function<void(Int)> dances) { countdownDances_ = std::move(dances); }
    void startSong();
    void songStartLikeJukebox();
    void finishSong();
    // The end of a song without its instrumental, once the song clock reaches it.
    void finishWithoutMusic();
    void endSong();
    // [SECTION] The flow's part of the frame and of the hooks
    // Clears the frame's perfect flag, before the beat and step hooks.
    void beginFrame();
    // The song clock of the frame: the countdown's run-up and the song's start, then the
    // music's heard position (or frame time without music), the end without music, the
    // position bar and the song time. Answers whether the music played.
    Bool updateSongClock();
    // The step hook: the music and vocals put back on the song clock when either drifts by
    // more than 20 ms (music: the track that was playing when the step began).
    void resyncIfDrifted(const vexel::VxSound* music);
    // The song's length from the music (when there is one) and the "Playing a song" presence.
    void publishPlaying(const vexel::VxSound* music);

    void openPauseMenu();
    // A sub-state opening over the paused song pauses the tracks and the countdown and shows
    // the pause presence; its closing resumes them (nothing changes while not paused).
    void pauseOpened();
    void pauseClosed();
    void resyncVocals();
    void openChartEditor();
    // Whether the screen opens with the song's cutscene rather than the countdown: chapter
    // play, or free play with the saved "dialoguesFreeplay", for a song that has one.
    static Bool opensWithCutscene(const SongTraits& traits);
    // The opening cutscene or closing video of a song; without the cutscene player the
    // song goes on (opening: the countdown, closing: the song end) with a trace line.
    void playCutsceneOf(const String& name, const std::optional<Bool>& endsSong);
    // The black-screen opening: a black cover that loses 0.15 of alpha every 0.3 s, then the
    // box (the screen shows it and the dialogue runs) or, without one, the countdown; from
    // full black that is 2.1 s. Some songs have no cover, or a red one that stays.
    void schoolIntro(const Ref<DialogueBox>& dialogueBox);
    // The game-over test, the reset key and the mashing kick, in that order.
    void checkDeathResetAndKick();
    // Stops the run and opens the game-over screen; reset is the reset key's kill.
    void runDeathSequence(Bool reset);
    void openGameOver();
    void openKickScreen();
    // The "Playing a song" presence of the beat and step hooks.
    void publishPlayingPresence();
    // Stops the timers that type the window title and run the black-screen opening (the
    // screen is going).
    void cancelTitleTimers();
    // The screen is going: the plain window title, the countdown and the title timers stop.
    void leaving();

private:
    // Reached by name only (the by-name table reads and writes them).
    Float songTime = 0;
    Int previousFrameTime = 0;
    Float songPositionBar = 0;
    Float songPositionIntroMult = 1;
    Bool perfectMode = false;
    String storyDifficultyText;
    String detailsText;
    String detailsPausedText;
    String iconRPC;
    std::vector<String> dialogue{"dad:blah blah blah", "bf:coolswag"};

    // The player's place on the screen, where the pause and game-over screens open (left as
    // given without a player).
    void playerOnScreen(Float& x, Float& y) const;
    // The song, mode and difficulty line of the running screen's presence.
    static String presenceState();
    Int lastReportedPlayheadPosition = 0;
    Bool titleTypingStarted = false;
    Bool talking = true;

    std::function<void(Int)> countdownDances_;
    // The instrumental decoding for the song's start; null once taken or dropped.
    std::unique_ptr<AssetPreload> instrumental_;
    // The timers that type the window title, and those of the black-screen opening;
    // cancelled when the screen goes.
    std::vector<Ref<vexel::VxTimer>> titleTimers_;
    std::vector<Ref<vexel::VxTimer>> introTimers_;
    // The chart's song name in lower case, taken when the notes are made.
    String curSongLower_;
    const SongTraits* traits_ = &SongTraits::of("");
    // The presence the hooks publish, cached so that an unchanged one is not sent again.
    String presenceDetails_, presenceDifficulty_, presenceLine_;
    uint64_t presenceSerial_ = 0;
    int64_t presenceEndSecond_ = 0;

    PlayContext& ctx_;
};

}  // namespace game
