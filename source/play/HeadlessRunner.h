#pragma once

#include <map>
#include <optional>
#include <vector>

#include "platform/core/DynamicFwd.h"
#include "platform/core/Types.h"
#include "source/play/PlayInput.h"
#include "source/play/PlayReport.h"
#include "vexel/VxState.h"

namespace platform {
class Application;
class Sound;
}  // namespace platform

namespace vexel {
class VxSound;
}

namespace game {

class PlayState;

// Plays one song without a window, as fast as the machine goes, and reports what happened
// in JSON:
//
//   pellox --headless --play <song> --difficulty <0..3> (--autoplay | --input <file>)
//          [--seed <n>] [--frame-ms <ms>] [--report <file>]
//
// The run is the game's own: the manual platform clock, the manual sound output following
// it (the music plays its real decoded length and completes at its end), the recording
// renderer in place of GL, the engine's random numbers seeded, saves where the game keeps
// them (PELLOX_SAVE_DIR). Keys reach the game as SDL key events through the application,
// each at its own time between the two frames around it; --autoplay makes those events
// from the chart (a press at every player note, held through its sustain, none at a harmful
// note) and from what the screen asks of the player (the action key after each warden's
// charge), so judgement, score and the score save run as for a player.
class HeadlessRunner : public PlayReport {
public:
    struct Options {
        String song;
        Int difficulty = 1;
        bool autoplay = false;
        String inputPath;
        Int seed = 1;
        Float frameMs = 1000.0 / 120;
        // Empty: the report goes to standard output.
        String reportPath;
    };

    // Exit codes of the process.
    enum Exit : int {
        ENDED = 0,    // the song ended (the score save ran)
        FAILED = 1,   // an error: chart, input file, report file, a failure during a frame
        USAGE = 2,    // bad arguments
        DIED = 3,     // game over
        KICKED = 4,   // kicked for mashing
        STALLED = 5,  // the song clock stopped moving (or ran far past the song's end)
    };

    // Whether the arguments ask for a headless run.
    static bool wanted(const std::vector<String>& args);
    // Throws platform::Error with what is wrong; usage() says what is right.
    static Options parse(const std::vector<String>& args);
    static String usage();
    // The whole process: application, libraries, the run, the report. Expects the engine's
    // and the play screen's statics made (the entry does that first).
    static int main(const std::vector<String>& args);
    // The first state of a run: the route's start-up work and the play screen, with the
    // engine's random numbers seeded once the game has reset them.
    static vexel::VxStateFactory firstState(const Options& options);

    // A run on an application whose game is on the stage (or about to get its first
    // state). Installs itself as the play report until destroyed.
    HeadlessRunner(platform::Application& app, Options options);
    ~HeadlessRunner() override;
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    // The keys to play; with autoplay, the presses are made from the notes once the play
    // screen has built them, and this is not needed. Throws platform::Error for a key that
    // no SDL key gives.
    void setInput(PlayInput input);
    // Frames until the run is over; returns the exit code.
    int run();
    // One frame with the key events due before it; false once the run is over.
    bool step();
    // Gives the application the key events due before the next frame (step does this first).
    void feedKeys();
    // Takes in what the frame just run did: the screen once it is there, the figures, the
    // sounds started, the prompts autoplay answers, the end of the run (step does this last).
    void observe();
    bool over() const { return exit_.has_value(); }
    int exitCode() const { return exit_.value_or(STALLED); }
    // What happened so far (or in all, once over).
    platform::Dynamic report() const;

    // [SECTION] Play report
    void noteJudged(double noteTimeMs, int lane, std::string_view rating, double diffMs) override;
    void death(std::string_view reason) override;
    void pressRated(int lane, double eventClockMs, double songMs) override;

    // Longest time the song clock may stand still before the run counts as stalled.
    static constexpr double stallMs = 10000;
    // How far apart the combo and health samples lie on the song clock.
    static constexpr double sampleMs = 250;

private:
    struct Judgement {
        double timeMs, diffMs;
        int lane;
        String rating;
    };
    // A key press the judge rated: the song time its event stands for and the one it got.
    struct Press {
        double timeMs, ratedMs;
        int lane;
    };
    struct Sample {
        double timeMs, health;
        Int combo, heartHealth;
    };
    struct SoundPlayed {
        double timeMs;
        String id;
    };
    // The play screen's figures, taken before anything that follows it can reset them.
    struct Figures {
        Int score = 0, scoreDef = 0, misses = 0, combo = 0, heartHealth = 0;
        Int sicks = 0, goods = 0, bads = 0, shits = 0;
        Float accuracy = 0, health = 0;
        std::optional<String> deathReason;
    };
    struct Watched {
        bool playing = false;
        Float time = 0;
    };

    platform::Application& app_;
    Options options_;
    std::optional<PlayInput> input_;
    size_t nextEvent_ = 0;
    // The play screen of the run, once it exists (held so a switch cannot free it under us).
    platform::Ref<vexel::VxState> screenRef_;
    PlayState* screen_ = nullptr;
    std::optional<int> exit_;
    String failure_;
    uint64_t frames_ = 0;
    double startMs_ = 0;
    double lastProgressMs_ = 0;
    double lastSongPos_ = -1e300;
    double nextSampleMs_ = 0;
    double endSongPos_ = 0;
    double finalSongPos_ = 0;
    Int maxCombo_ = 0;
    std::vector<PlayInput::ChartNote> chartNotes_;
    std::vector<PlayInput::ChartNote> chartPieces_;
    // The player's harmful notes (heads), which the notes above leave out.
    size_t notesToAvoid_ = 0;
    std::vector<Judgement> judgements_;
    std::vector<Press> presses_;
    // The song time of the key-down being handed to the application.
    std::optional<double> injectedPressMs_;
    std::vector<Sample> samples_;
    std::vector<SoundPlayed> sounds_;
    std::vector<String> subStates_;
    std::optional<String> nextState_;
    std::optional<String> deathWord_;
    std::optional<Int> savedScore_;
    // Set once the game leaves the screen; until then the figures are read live.
    std::optional<Figures> final_;
    // The action key as the save binds it (0: none), and whether the warden's charge the
    // autoplay answered is still announced.
    Int actionKey_ = 0;
    bool answeringCharge_ = false;
    std::map<const vexel::VxSound*, Watched> watched_;
    std::map<const platform::Sound*, String> soundIds_;

    void attach(PlayState& screen);
    Figures figures() const;
    // The game is about to switch states: the screen's figures are final.
    void onStateSwitch();
    void inject(const PlayInput::Event& event, double atMs);
    // Autoplay's answer to what the screen shows: the action key once per charge.
    void answerPrompts(PlayState& screen);
    // A press and release of `key` at song time `timeMs`, among the input still to come.
    void addTap(Int key, double timeMs);
    void watchSound(const vexel::VxSound* sound);
    String soundId(const platform::Sound* sound);
    void finish(int code);
};

}  // namespace game
