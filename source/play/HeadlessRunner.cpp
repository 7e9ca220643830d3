/*
 * Plays one song without a window on a clock moved by hand, then reports the outcome as JSON. main
 * checks the arguments and the chart, builds the game and hands it to a runner, whose step sends
 * due key events, moves the clock by one frame, runs that frame and observes the result. Keys come
 * from a recorded file or, for autoplay, from the chart once the play screen appears. Judgements,
 * rated presses and deaths arrive through the play report callbacks. finish fixes the exit code
 * once, and report gathers the figures.
 */
#include "source/play/HeadlessRunner.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <set>

#include "platform/app/Application.h"
#include "platform/app/SdlInput.h"
#include "platform/assets/AssetCache.h"
#include "platform/assets/Assets.h"
#include "platform/core/Ascii.h"
#include "platform/core/Clock.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "platform/gl/StageRenderer.h"
#include "platform/media/Sound.h"
#include "source/data/Conductor.h"
#include "source/data/Highscore.h"
#include "source/data/SaveValue.h"
#include "source/data/Song.h"
#include "source/data/SongTraits.h"
#include "source/notes/Note.h"
#include "source/play/PlayRoute.h"
#include "source/play/PlayStage.h"
#include "source/play/PlayState.h"
#include "source/play/SongFlow.h"
#include "source/shell/ApplicationMain.h"
#include "source/shell/ManifestResources.h"
#include "source/shell/Paths.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxSprite.h"
#include "vexel/VxSubState.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/math/VxRandom.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxClass.h"

namespace game {

namespace {

using platform::Dynamic;

// [SECTION] Keys

// The SDL key that gives each platform key code: the first scancode (US positions) that
// translates to it, first without modifiers, then with NumLock (the numpad digits).
struct SdlKeyOf {
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    // The modifiers under which the scancode gives the key code; inject must send both, or a
    // numpad digit would translate to another key.
    uint16_t mod = 0;
};

const std::map<uint32_t, SdlKeyOf>& sdlKeys() {
    static const std::map<uint32_t, SdlKeyOf> keys = [] {
        std::map<uint32_t, SdlKeyOf> m;
        // emplace leaves an existing entry alone, so a key found without modifiers is not replaced
        // by its NumLock variant, nor a lower scancode by a higher one.
        for (uint16_t mod : {uint16_t(0), uint16_t(KMOD_NUM)})
            for (int s = 1; s < SDL_NUM_SCANCODES; ++s) {
                const platform::SdlKey k = platform::translateSdlKey(s, 0, mod);
                if (k.keyCode != 0) m.emplace(k.keyCode, SdlKeyOf{static_cast<SDL_Scancode>(s), mod});
            }
        return m;
    }();
    return keys;
}

// The class name without its package or namespace.
String shortName(const String& name) {
    // For example, "game::PlayState" becomes "PlayState".
    const size_t cut = name.find_last_of(".:");
    return cut == String::npos ? name : name.substr(cut + 1);
}

template <class T>
String classNameOf(const T& object) {
    return shortName(vexel::VxClass::of(object).name());
}

using platform::ascii::lower;

// The unit sets the precision: 1000 keeps three decimals, so 12.34567 becomes 12.346, and 1e6
// keeps six.
double rounded(double v, double unit = 1000) { return std::round(v * unit) / unit; }

// [SECTION] Arguments

const String& valueOf(const std::vector<String>& args, size_t& i) {
    // Moves the caller's index onto the value, so the loop in parse steps past it. Whatever
    // follows the option is taken as its value, even another option.
    if (i + 1 >= args.size()) throw platform::Error(args[i] + " needs a value");
    return args[++i];
}

}  // namespace

bool HeadlessRunner::wanted(const std::vector<String>& args) {
    return std::find(args.begin(), args.end(), "--headless") != args.end();
}

String HeadlessRunner::usage() {
    return "usage: pellox --headless --play <song> --difficulty <0..3> (--autoplay | --input <file>)\n"
           "              [--seed <n>] [--frame-ms <ms>] [--report <file>]\n"
           "exit codes: 0 song ended, 1 error, 2 bad arguments, 3 game over, 4 kicked, 5 clock stalled\n";
}

// Throws platform::Error on the first problem it meets. When an option is repeated, the last one
// counts.
HeadlessRunner::Options HeadlessRunner::parse(const std::vector<String>& args) {
    Options o;
    // A separate flag, because 0 is a valid difficulty and cannot stand for a missing one.
    bool haveDifficulty = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const String& a = args[i];
        if (a == "--headless") continue;
        if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--play") {
            o.song = lower(valueOf(args, i));
            if (o.song.empty()) throw platform::Error("--play needs a song name");
        } else if (a == "--difficulty") {
            const String& v = valueOf(args, i);
            const std::optional<Int> d = platform::num::parseInt(v);
            // Turning the number back into text must give the same characters, so "02" is refused
            // although it reads as 2.
            if (!d || *d < 0 || *d > 3 || platform::num::toString(*d) != v)
                throw platform::Error("--difficulty takes 0 to 3, not \"" + v + "\"");
            o.difficulty = *d;
            haveDifficulty = true;
        } else if (a == "--input") {
            o.inputPath = valueOf(args, i);
            if (o.inputPath.empty()) throw platform::Error("--input needs a file");
        } else if (a == "--seed") {
            const String& v = valueOf(args, i);
            const std::optional<Int> s = platform::num::parseInt(v);
            if (!s || platform::num::toString(*s) != v)
                throw platform::Error("--seed takes a whole number, not \"" + v + "\"");
            o.seed = *s;
        } else if (a == "--frame-ms") {
            const String& v = valueOf(args, i);
            char* end = nullptr;
            const double ms = std::strtod(v.c_str(), &end);
            // An empty text needs its own test, since strtod then stops at the terminating zero as
            // it does after a full number. The range test is written as a negation so that NaN
            // fails it too.
            if (v.empty() || *end != '\0' || !(ms >= 0.1 && ms <= 1000))
                throw platform::Error("--frame-ms takes milliseconds from 0.1 to 1000, not \"" + v + "\"");
            o.frameMs = ms;
        } else if (a == "--report") {
            o.reportPath = valueOf(args, i);
            if (o.reportPath.empty()) throw platform::Error("--report needs a file");
        } else {
            throw platform::Error("unknown option \"" + a + "\"");
        }
    }
    if (o.song.empty()) throw platform::Error("--play <song> is needed");
    if (!haveDifficulty) throw platform::Error("--difficulty <0..3> is needed");
    // Both sides are equal when both options are given (true, true) or neither is (false, false),
    // so exactly one gets through.
    if (o.autoplay == !o.inputPath.empty())
        throw platform::Error("one of --autoplay and --input <file> is needed");
    return o;
}

vexel::VxStateFactory HeadlessRunner::firstState(const Options& options) {
    vexel::VxStateFactory route = PlayRoute::firstState(
        {"--play", options.song, "--difficulty", platform::num::toString(options.difficulty)});
    const Int seed = options.seed;
    // The listener is added when the state is made and drops out after one reset, so later resets
    // keep the seeds they draw.
    return [route, seed] {
        // The game's reset, which follows this, draws a new seed; ours comes after it.
        vexel::VxG::signals->postGameReset.addOnce([seed] { vexel::VxG::random->set_initialSeed(seed); });
        return route();
    };
}

// [SECTION] The process

namespace {

// The key file of the run, which must be recorded on the song and difficulty asked for.
bool loadInput(const HeadlessRunner::Options& options, std::optional<PlayInput>& input) {
    try {
        input = PlayInput::load(options.inputPath);
    } catch (const platform::Error& e) {
        std::fprintf(stderr, "pellox: %s\n", e.what());
        return false;
    }
    // A recording without a song name is accepted for any song, but its difficulty must still
    // match. options.song is already lower case from parse.
    if ((!input->song.empty() && lower(input->song) != options.song) ||
        input->difficulty != options.difficulty) {
        std::fprintf(stderr, "pellox: %s was recorded on %s at difficulty %d, not %s at %d\n",
                     options.inputPath.c_str(), input->song.c_str(), input->difficulty, options.song.c_str(),
                     options.difficulty);
        return false;
    }
    return true;
}

// The report goes to standard output, or whole into its file (through a temporary one).
bool writeReport(const HeadlessRunner::Options& options, const String& report) {
    if (options.reportPath.empty()) {
        std::fwrite(report.data(), 1, report.size(), stdout);
        std::fflush(stdout);
        return true;
    }
    // Renaming a finished file means that a failed write leaves an earlier report untouched and
    // removes the partial one.
    const String temp = options.reportPath + ".tmp";
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << report;
    out.close();
    // The stream is closed before this test so that an error in writing out its last buffered data
    // is noticed as well.
    if (!out || std::rename(temp.c_str(), options.reportPath.c_str()) != 0) {
        std::remove(temp.c_str());
        std::fprintf(stderr, "pellox: cannot write the report %s\n", options.reportPath.c_str());
        return false;
    }
    return true;
}

}  // namespace

// Bad arguments, an unusable key file or an unreadable chart end the run without a report. An
// error thrown while the game runs still produces one.
int HeadlessRunner::main(const std::vector<String>& args) {
    Options options;
    try {
        options = parse(args);
    } catch (const platform::Error& e) {
        std::fprintf(stderr, "pellox: %s\n%s", e.what(), usage().c_str());
        return USAGE;
    }
    std::optional<PlayInput> input;
    if (!options.autoplay && !loadInput(options, input)) return FAILED;

    // The clock turns manual before the application and game exist, so they start at time 0 and
    // time moves only when this code sets it. It turns real again after they are gone.
    platform::Clock::useManual(0);
    int code = FAILED;
    String report;
    {
        platform::Application::Config config;
        config.headless = true;
        // Frame length to frames per second: 16 ms gives 62.5.
        config.frameRate = 1000.0 / options.frameMs;
        config.window.width = 1280;
        config.window.height = 720;
        platform::Application app(config);
        platform::RecordingRenderer renderer;
        renderer.install(app);

        ManifestResources::init(nullptr);
        for (const String& name : ManifestResources::preloadLibraryNames) platform::Assets::loadLibrary(name);
        ManifestResources::registerFonts();
        ApplicationMain::registerAssets();

        bool chartReadable = true;
        // A trial load whose result is dropped: a bad chart is reported here, before a game is
        // built around it.
        try {
            Song::loadFromJson(Highscore::formatSong(options.song, options.difficulty), options.song);
        } catch (const platform::Error& e) {
            std::fprintf(stderr, "pellox: the chart of %s cannot be played: %s\n", options.song.c_str(),
                         e.what());
            chartReadable = false;
        }
        if (chartReadable) {
            auto game =
                platform::makeRef<vexel::VxGame>(1280, 720, firstState(options), 1.0, 120, 120, true, false);
            app.stage().addChild(game);
            {
                // The inner scope ends the runner, which holds a reference to the play screen and
                // listens to the game's signals, before the game leaves the stage. The report is
                // taken inside it because the runner owns the data.
                HeadlessRunner runner(app, options);
                try {
                    if (input) runner.setInput(std::move(*input));
                    code = runner.run();
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "pellox: %s\n", e.what());
                    code = FAILED;
                }
                report = runner.report().dump(1) + "\n";
            }
            app.stage().removeChild(game.get());
        }
        // The renderer is declared after the application and so is destroyed first; it is
        // uninstalled here so that the application is not left using it.
        platform::StageRenderer::uninstall(app);
        while (app.stage().get_numChildren() > 0) app.stage().removeChildAt(0);
    }
    platform::Clock::useReal();
    if (report.empty()) return code;

    // A report that cannot be written turns even a finished song into a failure.
    return writeReport(options, report) ? code : FAILED;
}

// [SECTION] The run

HeadlessRunner::HeadlessRunner(platform::Application& app, Options options)
    : app_(app), options_(std::move(options)) {
    PlayReport::install(this);
    // Both stall limits count from here: the wait for the play screen and the wait for the song
    // clock to move.
    startMs_ = lastProgressMs_ = platform::Clock::nowMs();
    if (vexel::VxG::signals) vexel::VxG::signals->preStateSwitch.add(this, &HeadlessRunner::onStateSwitch);
}

HeadlessRunner::~HeadlessRunner() {
    // Clears the receiver only if it is still this runner, so a later one stays installed.
    if (PlayReport::active() == this) PlayReport::install(nullptr);
    if (vexel::VxG::signals) vexel::VxG::signals->preStateSwitch.remove(this, &HeadlessRunner::onStateSwitch);
}

// Takes the results while the play screen is still the current state, since its counters are
// static and the next screen may reset them. Only the first switch away from that screen counts.
void HeadlessRunner::onStateSwitch() {
    if (!screen_ || final_ || vexel::VxG::get_state() != screen_) return;
    maxCombo_ = std::max(maxCombo_, PlayState::combo);
    final_ = figures();
    finalSongPos_ = Conductor::songPosition;
    if (vexel::VxG::game && vexel::VxG::game->get_requestedState())
        nextState_ = classNameOf(*vexel::VxG::game->get_requestedState());
}

// The counters are static and readable at any time; score, health and the rest need the screen and
// keep their defaults before it has appeared.
HeadlessRunner::Figures HeadlessRunner::figures() const {
    Figures f;
    f.misses = PlayState::misses;
    f.combo = PlayState::combo;
    f.sicks = PlayState::sicks;
    f.goods = PlayState::goods;
    f.bads = PlayState::bads;
    f.shits = PlayState::shits;
    if (const PlayState* s = screen_) {
        f.score = s->judge().score().songScore;
        f.scoreDef = s->judge().score().songScoreDef;
        f.heartHealth = s->vitals().terravoxHealth;
        f.accuracy = s->judge().score().accuracy;
        f.health = s->vitals().health;
        f.deathReason = s->vitals().deathReason;
    }
    return f;
}

void HeadlessRunner::setInput(PlayInput input) {
    // Every key is checked before the input is accepted, so inject can look it up with at()
    // without a throw in mid-run.
    for (const PlayInput::Event& e : input.events)
        if (!sdlKeys().count(static_cast<uint32_t>(e.keyCode)))
            throw platform::Error("Input file: no key gives \"" + vexel::VxKey::toString(e.keyCode) + "\"");
    input_ = std::move(input);
    nextEvent_ = 0;
}

int HeadlessRunner::run() {
    while (step()) {
    }
    return exitCode();
}

// Runs one frame and returns false once an outcome is fixed. An exception becomes the FAILED
// outcome, with its text kept for the report.
bool HeadlessRunner::step() {
    if (exit_) return false;
    try {
        // Keys go in first, because inject moves the clock to each event's own moment within the
        // coming frame. Setting the clock to the frame's end before that would leave those moments
        // in the past.
        feedKeys();
        // Frame times are counted from the start, so they do not drift by rounding.
        platform::Clock::set(startMs_ + static_cast<double>(frames_ + 1) * options_.frameMs);
        app_.frame();
        ++frames_;
        observe();
    } catch (const std::exception& e) {
        failure_ = e.what();
        std::fprintf(stderr, "pellox: %s\n", e.what());
        finish(FAILED);
    }
    // An application that quits before any other outcome counts as failed; an outcome already
    // fixed stays.
    if (app_.quitting() && !exit_) finish(FAILED);
    return !exit_;
}

// Runs once, when observe first sees the play screen. The counted reference keeps the screen
// object alive after the game moves on, so screen_ can still be read for the report.
void HeadlessRunner::attach(PlayState& screen) {
    screen_ = &screen;
    screenRef_ = Ref<vexel::VxState>(&screen);
    chartNotes_.clear();
    chartPieces_.clear();
    notesToAvoid_ = 0;
    // Harmful notes are left alone, by autoplay as by a player who reads them.
    const std::vector<Int>& harmful = screen.judge().badNoteHit();
    for (const Ref<Note>& n : screen.judge().unspawnNotes) {
        // Only the notes the player must hit are of interest here.
        if (!n || !n->mustPress) continue;
        // A harmful hold counts once, by its head; its sustain pieces add nothing.
        if (std::find(harmful.begin(), harmful.end(), n->noteType) != harmful.end())
            notesToAvoid_ += n->isSustainNote ? 0 : 1;
        else
            (n->isSustainNote ? chartPieces_ : chartNotes_)
                .push_back({n->strumTime, n->noteData, n->sustainLength});
    }
    // What the run records grows with the chart; made room for now, so recording in the
    // frames allocates nothing.
    judgements_.reserve(chartNotes_.size() + chartPieces_.size() + notesToAvoid_ + 16);
    presses_.reserve(chartNotes_.size() + 16);
    // The song's length is known once it starts; the chart's last note is known now.
    double lastMs = screen.flow().songLength;
    for (const Ref<Note>& n : screen.judge().unspawnNotes)
        if (n) lastMs = std::max(lastMs, n->strumTime + n->sustainLength);
    // The test keeps a zero or negative length out of the cast to an unsigned size; 64 more places
    // cover samples past the last note.
    if (lastMs > 0) samples_.reserve(static_cast<size_t>(lastMs / sampleMs) + 64);
    if (options_.autoplay) {
        // The arrow keys are defaults; a lane with bindings uses its first bound key instead.
        std::array<Int, 4> keys = {vexel::VxKey::LEFT, vexel::VxKey::DOWN, vexel::VxKey::UP,
                                   vexel::VxKey::RIGHT};
        for (size_t lane = 0; lane < 4 && lane < screen.judge().keysArray().size(); ++lane)
            if (!screen.judge().keysArray()[lane].empty())
                keys[lane] = screen.judge().keysArray()[lane].front();
        PlayInput perfect = PlayInput::perfect(chartNotes_, keys);
        perfect.song = options_.song;
        perfect.difficulty = options_.difficulty;
        setInput(std::move(perfect));
        actionKey_ = 0;
        answeringCharge_ = false;
        // The action key stays 0, meaning no answers, when nothing is bound or no SDL key gives
        // it. The check is needed because addTap puts events in without the test in setInput.
        if (screen.flow().traits().snowballs) {
            const platform::Dynamic* bound = SaveValue::get("actionKeyBind");
            const Int key = bound && bound->is_string()
                                ? vexel::VxKey::fromString(bound->get_ref<const String&>())
                                : vexel::VxKey::NONE;
            if (key != vexel::VxKey::NONE && sdlKeys().count(static_cast<uint32_t>(key))) actionKey_ = key;
            // Room for the answers, so adding one in a frame allocates nothing.
            input_->events.reserve(input_->events.size() + 64);
        }
    }
}

void HeadlessRunner::answerPrompts(PlayState& screen) {
    if (!options_.autoplay || !input_ || actionKey_ == 0) return;
    // A warden's charge shows the "press space" prompt until its strike, and a snowball thrown
    // in between blocks the strike for four beats. The autoplay throws two beats after it sees
    // the prompt, as the game's assisted block does, which leaves two beats either side.
    const vexel::VxSprite* prompt = screen.stage().pressSpace.get();
    const bool announced = prompt && prompt->visible && prompt->exists;
    // Acts only in the frame where the prompt appears, so one prompt gets one tap. With the song
    // at 10000 and a crochet of 500, the tap goes in at 11000.
    if (announced && !answeringCharge_) addTap(actionKey_, Conductor::songPosition + 2 * Conductor::crochet);
    answeringCharge_ = announced;
}

// Adds a press and, tapMs later, its release, keeping the list in time order. The search starts at
// nextEvent_, so events already sent do not move and the index stays right; at equal times the new
// event goes last.
void HeadlessRunner::addTap(Int key, double timeMs) {
    std::vector<PlayInput::Event>& events = input_->events;
    for (const PlayInput::Event e : {PlayInput::Event{timeMs, key, true, false},
                                     PlayInput::Event{timeMs + PlayInput::tapMs, key, false, false}}) {
        const auto at =
            std::upper_bound(events.begin() + static_cast<std::ptrdiff_t>(nextEvent_), events.end(), e.timeMs,
                             [](double t, const PlayInput::Event& x) { return t < x.timeMs; });
        events.insert(at, e);
    }
}

void HeadlessRunner::feedKeys() {
    if (!screen_ || !input_) return;
    const double frameMs = options_.frameMs;
    // The song clock moves about one frame per frame; an event due before the next frame
    // goes in at its own time between the two.
    // The song time a key gets is the screen's song clock at the key's moment, which moves
    // on with the platform clock until the next frame: an event goes in where that clock
    // reaches its time.
    const double now = platform::Clock::nowMs();
    const double songNow = screen_->judge().songTimeAt(now);
    const std::vector<PlayInput::Event>& events = input_->events;
    // With the song at 1000 and frames of 16 ms, an event at 1010 goes in 10 ms from now, an
    // overdue one at 990 goes in at once, and one at 1020 waits for the next frame.
    while (nextEvent_ < events.size() && events[nextEvent_].timeMs <= songNow + frameMs) {
        const PlayInput::Event& e = events[nextEvent_++];
        inject(e, now + std::clamp(e.timeMs - songNow, 0.0, frameMs));
    }
}

void HeadlessRunner::inject(const PlayInput::Event& event, double atMs) {
    const SdlKeyOf key = sdlKeys().at(static_cast<uint32_t>(event.keyCode));
    // Moves the clock forward only, so several events due at the same moment share one time.
    if (atMs > platform::Clock::nowMs()) platform::Clock::set(atMs);
    SDL_Event e{};
    e.type = event.down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.timestamp = static_cast<Uint32>(std::max(0.0, atMs));
    e.key.state = event.down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = event.repeat ? 1 : 0;
    e.key.keysym.scancode = key.scancode;
    e.key.keysym.sym = SDL_SCANCODE_TO_KEYCODE(key.scancode);
    e.key.keysym.mod = key.mod;
    // Holds the exact time of the event while it is being handled, so that a pressRated call made
    // during handling can store it. It is cleared right after, so that later calls fall back to
    // the time they are given.
    if (event.down) injectedPressMs_ = event.timeMs;
    app_.handleSdlEvent(e);
    injectedPressMs_.reset();
}

// The order of the checks decides the outcome: a death comes before a change of screen, and that
// comes before a stall, so a death that also leaves the screen is not reported as a normal end.
void HeadlessRunner::observe() {
    vexel::VxState* current = vexel::VxG::get_state();
    if (!screen_) {
        if (auto* screen = dynamic_cast<PlayState*>(current)) attach(*screen);
    }
    const double now = platform::Clock::nowMs();
    if (!screen_) {
        // The play screen has not appeared within stallMs of the start.
        if (now - startMs_ > stallMs) finish(STALLED);
        return;
    }

    PlayState& s = *screen_;
    // Once final_ is set, the static combo may belong to another screen.
    if (!final_) maxCombo_ = std::max(maxCombo_, PlayState::combo);
    const double songPos = Conductor::songPosition;
    // Only a new highest position counts as progress, so a song clock that stands still or jumps
    // back runs into the stall limit.
    if (songPos > lastSongPos_) {
        lastSongPos_ = songPos;
        lastProgressMs_ = now;
    }
    // One frame can cross several sample points; each gets its own time but the same current
    // values.
    while (songPos >= nextSampleMs_) {
        samples_.push_back({nextSampleMs_, s.vitals().health, PlayState::combo, s.vitals().terravoxHealth});
        nextSampleMs_ += sampleMs;
    }
    // A sub-state asked for in this frame opens in the next one; it counts as opened now.
    for (const Ref<vexel::VxSubState>& sub : {s.subState, s.get_requestedSubState()})
        if (sub && (subStates_.empty() || subStates_.back() != classNameOf(*sub)))
            subStates_.push_back(classNameOf(*sub));
    if (vexel::VxG::sound) {
        watchSound(vexel::VxG::sound->music.get());
        if (vexel::VxG::sound->list)
            for (const Ref<vexel::VxSound>& sound : vexel::VxG::sound->list->members) watchSound(sound.get());
    }

    if (deathWord_) {
        finish(*deathWord_ == "kick" ? KICKED : DIED);
        return;
    }
    if (current == &s) answerPrompts(s);
    vexel::VxGame* game = vexel::VxG::game.get();
    if (game && game->get_requestedState() && game->get_requestedState().get() != current && current == &s) {
        // The song is over: the screen asks for what follows it.
        nextState_ = classNameOf(*game->get_requestedState());
        finish(ENDED);
        return;
    }
    // The switch already happened inside this frame. The name may have been stored by
    // onStateSwitch; otherwise the current state gives it.
    if (current != &s) {
        if (!nextState_) nextState_ = current ? classNameOf(*current) : String();
        finish(ENDED);
        return;
    }
    // Past the song's end by stallMs: the music's length, or for a song without one its last note.
    const std::vector<Ref<Note>>& notes = s.judge().unspawnNotes;
    const double end = s.flow().songLength > 0 ? s.flow().songLength
                       : notes.empty()         ? 0
                                               : notes.back()->strumTime;
    // Two ways to stall: the song clock has made no progress for stallMs, or it keeps running that
    // far past the end without the screen leaving.
    if (now - lastProgressMs_ > stallMs || (s.flow().songStarted && songPos > end + stallMs)) finish(STALLED);
}

void HeadlessRunner::watchSound(const vexel::VxSound* sound) {
    if (!sound) return;
    // A sound seen for the first time gets a record that says not playing, so one that is already
    // playing is logged at once.
    Watched& w = watched_[sound];
    const bool playing = sound->get_playing();
    // A sound that starts, or starts over (recycled), counts as played.
    if (playing && (!w.playing || sound->get_time() + 1 < w.time))
        sounds_.push_back({Conductor::songPosition, soundId(sound->get_sound().get())});
    w.playing = playing;
    w.time = sound->get_time();
}

// Finds the asset name by comparing the sound's address with those in the cache. The first match
// wins, and the answer is remembered, even an empty one, so the full search runs once per sound.
String HeadlessRunner::soundId(const platform::Sound* sound) {
    if (!sound) return "";
    if (auto it = soundIds_.find(sound); it != soundIds_.end()) return it->second;
    String id;
    platform::AssetCache& cache = platform::Assets::cache();
    for (const char* type : {"SOUND", "MUSIC"})
        for (const String& candidate : platform::Assets::list(type))
            if (id.empty() && cache.get(platform::AssetCache::SOUND, candidate).get() == sound)
                id = candidate;
    soundIds_[sound] = id;
    return id;
}

// The first outcome stays; later calls do nothing.
void HeadlessRunner::finish(int code) {
    if (exit_) return;
    exit_ = code;
    // The screen's end may already have made the next screen, which sets the clock anew.
    endSongPos_ = final_ ? finalSongPos_ : lastSongPos_ > -1e300 ? lastSongPos_ : Conductor::songPosition;
    if (screen_) {
        const String song = PlayState::SONG ? PlayState::SONG->get_song() : options_.song;
        const auto it = Highscore::songScores.find(Highscore::formatSong(song, options_.difficulty));
        if (it != Highscore::songScores.end()) savedScore_ = it->second;
    }
}

// [SECTION] Play report

void HeadlessRunner::noteJudged(double noteTimeMs, int lane, std::string_view rating, double diffMs) {
    judgements_.push_back({noteTimeMs, diffMs, lane, String(rating)});
    // Taken here as well as in observe, since the combo can rise and break again within one frame.
    maxCombo_ = std::max(maxCombo_, PlayState::combo);
}

void HeadlessRunner::pressRated(int lane, double /*eventClockMs*/, double songMs) {
    // The event's own time and the time of rating are stored side by side; their difference
    // becomes the latency in the report.
    presses_.push_back({injectedPressMs_.value_or(songMs), songMs, lane});
}

void HeadlessRunner::death(std::string_view reason) {
    // Only the first reason is kept; observe turns "kick" into KICKED and any other word into
    // DIED.
    if (!deathWord_) deathWord_ = String(reason);
}

Dynamic HeadlessRunner::report() const {
    Dynamic r = Dynamic::object();
    r["song"] = options_.song;
    r["difficulty"] = options_.difficulty;
    r["input"] = options_.autoplay ? String("autoplay") : options_.inputPath;
    r["seed"] = options_.seed;
    r["frameMs"] = options_.frameMs;
    // Indexed by exit code, so the order must match the codes that usage lists: 0 is "ended" and 5
    // is "stalled".
    static const char* const outcomes[] = {"ended", "error", "usage", "died", "kicked", "stalled"};
    const int code = exitCode();
    r["outcome"] = code >= 0 && code <= STALLED ? outcomes[code] : "error";
    r["exitCode"] = code;
    if (!failure_.empty()) r["error"] = failure_;
    r["frames"] = frames_;
    r["songPosition"] = rounded(exit_ ? endSongPos_ : Conductor::songPosition);

    // Prefers the figures frozen when the screen was left, as the live counters may have been
    // reset since.
    const Figures f = final_ ? *final_ : figures();
    r["notes"] = chartNotes_.size();
    r["sustainPieces"] = chartPieces_.size();
    r["notesToAvoid"] = notesToAvoid_;
    // Notes of the chart with a judgement other than a miss, by lane and time.
    std::set<std::pair<int, int64_t>> hits;
    // Times become whole hundredths of a millisecond so that they compare exactly: 1234.567 gives
    // 123457. The lane is part of the key because notes in different lanes can share a time.
    auto keyOf = [](int lane, double timeMs) { return std::pair(lane, std::llround(timeMs * 100)); };
    for (const Judgement& j : judgements_)
        if (j.rating != "miss") hits.insert(keyOf(j.lane, j.timeMs));
    // Counts chart notes without a hit, so a note that was never judged counts the same as a miss.
    auto notHit = [&](const std::vector<PlayInput::ChartNote>& notes) {
        return std::count_if(notes.begin(), notes.end(), [&](const PlayInput::ChartNote& n) {
            return !hits.count(keyOf(n.lane, n.timeMs));
        });
    };
    Dynamic judged = Dynamic::array();
    for (const Judgement& j : judgements_)
        judged.push_back({{"time", rounded(j.timeMs)},
                          {"lane", j.lane},
                          {"rating", j.rating},
                          {"diff", rounded(j.diffMs)}});
    r["judgements"] = std::move(judged);
    // Each rated press: the song time of its event and how much later it was rated.
    Dynamic presses = Dynamic::array();
    // Adding 0.0 turns a negative zero, which rounding a tiny negative latency such as -0.0001
    // would give, into a plain 0.
    for (const Press& p : presses_)
        presses.push_back({{"time", rounded(p.timeMs)},
                           {"lane", p.lane},
                           {"latency", rounded(p.ratedMs - p.timeMs) + 0.0}});
    r["presses"] = std::move(presses);
    r["notesNotHit"] = notHit(chartNotes_);
    r["sustainPiecesNotHit"] = notHit(chartPieces_);
    r["score"] = f.score;
    r["scoreDef"] = f.scoreDef;
    r["misses"] = f.misses;
    r["combo"] = f.combo;
    r["maxCombo"] = maxCombo_;
    r["accuracy"] = rounded(f.accuracy);
    r["ratings"] = {{"sick", f.sicks}, {"good", f.goods}, {"bad", f.bads}, {"shit", f.shits}};
    r["health"] = rounded(f.health, 1e6);
    r["heartHealth"] = f.heartHealth;
    r["death"] = deathWord_ ? Dynamic(*deathWord_) : Dynamic();
    r["deathReason"] = f.deathReason ? Dynamic(*f.deathReason) : Dynamic();
    Dynamic samples = Dynamic::array();
    for (const Sample& x : samples_)
        samples.push_back({{"time", x.timeMs},
                           {"combo", x.combo},
                           {"health", rounded(x.health, 1e6)},
                           {"heartHealth", x.heartHealth}});
    r["samples"] = std::move(samples);
    // Only the last sub-state is reported, and null if none opened.
    r["subState"] = subStates_.empty() ? Dynamic() : Dynamic(subStates_.back());
    r["nextState"] = nextState_ ? Dynamic(*nextState_) : Dynamic();
    Dynamic sounds = Dynamic::array();
    for (const SoundPlayed& p : sounds_) sounds.push_back({{"time", rounded(p.timeMs)}, {"id", p.id}});
    r["sounds"] = std::move(sounds);
    // Null when the score table holds no entry for this song and difficulty at the end of the run.
    r["savedScore"] = savedScore_ ? Dynamic(*savedScore_) : Dynamic();
    return r;
}

}  // namespace game
