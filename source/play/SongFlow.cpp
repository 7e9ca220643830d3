/*
 * Carries a song from the build of its screen through a cutscene or countdown into play, pause and
 * leaving. The build methods fill the texts, and beginOpening picks the cutscene or
 * startCountdown; from then on updateSongClock moves the time, starts the song when it reaches
 * zero and afterwards follows the music. Conductor::songPosition is the shared time that the
 * resync, the presence and the position bar read. The flags startingSong, songFinished and paused
 * decide which steps act, so the order in which they are set matters.
 */
#include "source/play/SongFlow.h"

#include <cmath>

#include "platform/assets/Assets.h"
#include "platform/core/Clock.h"
#include "platform/core/Trace.h"
#include "platform/media/VideoPlayer.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/characters/HealthIcon.h"
#include "source/characters/PotionParticle.h"
#include "source/data/Conductor.h"
#include "source/data/SaveValue.h"
#include "source/editor/ChartingState.h"
#include "source/menus/AssetPreload.h"
#include "source/modchart/ModchartHooks.h"
#include "source/notes/Note.h"
#include "source/play/ChatOverlay.h"
#include "source/play/CutsceneHandler.h"
#include "source/play/CutscenePlayer.h"
#include "source/play/DialogueBox.h"
#include "source/play/PlayFacade.h"
#include "source/play/PlayState.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"
#include "vexel/VxSubState.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/group/VxTypedSpriteGroup.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/math/VxPoint.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/VxVideoSprite.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/ui/VxBar.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxTimer.h"

namespace game {

using vexel::VxG;

SongFlow::SongFlow(PlayContext& context)
    : introText(" | " + PlayState::getSongPlaying(PlayState::lowerSongName())), ctx_(context) {}

// [SECTION] The build

void SongFlow::useModchart(Bool found, const String& path) {
    executeModchart = found;
    VX_TRACE("PlayState", "create", "Mod chart: " + platform::num::toString(executeModchart) + " - " + path);
}

void SongFlow::buildPresence(const String& song) {
    // A difficulty outside 0 to 3 leaves the text as it was, which is empty in a new part.
    switch (ctx_.storyDifficulty) {
        case 0: storyDifficultyText = "Peaceful"; break;
        case 1: storyDifficultyText = "Hard"; break;
        case 2: storyDifficultyText = "Hardcore"; break;
        case 3: storyDifficultyText = "Ultra Hardcore"; break;
        default: break;
    }
    // This text must be set first, because the paused text and the presence line below are both
    // built from it.
    detailsText =
        ctx_.isStoryMode ? "Story Mode: Chapter " + platform::num::toString(ctx_.storyWeek) : "Freeplay";
    detailsPausedText = "Paused - " + detailsText;
    PlayState::changePresence(
        "Playing a song", PlayState::getSongPlaying(song) + " | " + detailsText + " | " + storyDifficultyText,
        iconRPC);
}

void SongFlow::takeTraits(const SongTraits& traits) {
    // The flag is only ever raised here, so traits that do not skip the countdown leave an earlier
    // true in place.
    if (traits.skipsCountdown) skipCountDown = true;
}

void SongFlow::buildDialogueBox() {
    dialogueBox = platform::makeRef<DialogueBox>(false, std::make_shared<std::vector<String>>(dialogue));
    dialogueBox->scrollFactor->set(0, 0);
    dialogueBox->finishThing = [this] { startCountdown(); };
}

void SongFlow::beginOpening(const SongTraits& traits) {
    // Set before either opening runs, so that updateSongClock stays in its run-up branch and does
    // not follow the music yet.
    startingSong = true;
    // The dereference below relies on opensWithCutscene, which answers true only when
    // openingCutscene holds a name.
    if (opensWithCutscene(traits))
        playCutsceneOf(*traits.openingCutscene, std::nullopt);
    else
        startCountdown();
}

SongFlow::~SongFlow() = default;

// [SECTION] The black-screen opening

void SongFlow::schoolIntro(const Ref<DialogueBox>& dialogueBox) {
    PlayState& screen = ctx_.screen;
    // Each cover is twice the game's width and height and has a zero scroll factor, so camera
    // scrolling does not move it.
    auto cover = [](uint32_t color) {
        auto s = platform::makeRef<vexel::VxSprite>(0, 0);
        s->makeGraphic(VxG::width * 2, VxG::height * 2, color);
        s->scrollFactor->set(0, 0);
        return s;
    };
    Ref<vexel::VxSprite> black = cover(0xFF000000u);
    screen.add(black);
    Ref<vexel::VxSprite> red = cover(0xFFFF1B31u);
    const SongTraits::IntroCover kind = SongTraits::of(PlayState::lowerSongName()).introCover;
    // Without the black cover the sprite leaves the screen but the timer below still counts on its
    // alpha, so the dialogue or countdown comes after the same wait for each kind of cover.
    if (kind != SongTraits::IntroCover::BLACK) screen.remove(black.get(), false);
    if (kind == SongTraits::IntroCover::RED) screen.add(red);

    auto timer = platform::makeRef<vexel::VxTimer>();
    introTimers_.push_back(timer);
    timer->start(0.3, [this, &screen, black, dialogueBox](vexel::VxTimer* t) {
        // From 1.0 the alpha goes 0.85, 0.70, 0.55, 0.40, 0.25 and 0.10 in six ticks; the seventh
        // leaves nothing above 0 and the opening moves on.
        black->set_alpha(black->alpha - 0.15);
        if (black->alpha > 0) {
            // Restarts this same timer for another 0.3 s, which is what makes a single-shot start
            // repeat until the cover has faded.
            t->reset(0.3);
            return;
        }
        if (dialogueBox) {
            // Raised before the box is added; startCountdown lowers it again when the dialogue
            // ends.
            inCutscene = true;
            screen.add(dialogueBox);
        } else {
            startCountdown();
        }
        screen.remove(black.get(), false);
    });
}

// [SECTION] Members by name (the play screen's registry forwards each of them here)

const vexel::VxPropertyRegistry& SongFlow::properties() {
    // The table is built once, on the first call, and the same object is returned afterwards. The
    // strings are the names that lookups use, so renaming a C++ member is harmless as long as its
    // string stays: "titleStartedShit" already maps to titleTypingStarted.
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("SongFlow");
        // Of the two object entries, vocals has a getter only, while startTimer also has a setter
        // that goes through facade::assign.
        vexel::VxPropertyRegistry::Builder<SongFlow>(reg)
            .field("songLength", &SongFlow::songLength)
            .object<vexel::VxSound>("vocals", [](SongFlow& s) { return s.vocals.get(); })
            .field("curSong", &SongFlow::curSong)
            .field("curSongName", &SongFlow::curSongName)
            .field("generatedMusic", &SongFlow::generatedMusic)
            .field("startingSong", &SongFlow::startingSong)
            .field("songStarted", &SongFlow::songStarted)
            .field("songFinished", &SongFlow::songFinished)
            .field("endingSong", &SongFlow::endingSong)
            .field("songTime", &SongFlow::songTime)
            .field("previousFrameTime", &SongFlow::previousFrameTime)
            .field("lastReportedPlayheadPosition", &SongFlow::lastReportedPlayheadPosition)
            .field("songPositionBar", &SongFlow::songPositionBar)
            .field("songPositionIntroMult", &SongFlow::songPositionIntroMult)
            .field("paused", &SongFlow::paused)
            .field("startedCountdown", &SongFlow::startedCountdown)
            .field("canPause", &SongFlow::canPause)
            .field("skipCountDown", &SongFlow::skipCountDown)
            .field("canVoicesVolumeChange", &SongFlow::canVoicesVolumeChange)
            .field("perfectMode", &SongFlow::perfectMode)
            .field("titleStartedShit", &SongFlow::titleTypingStarted)
            .field("introText", &SongFlow::introText)
            .field("baseTitle", &SongFlow::baseTitle)
            .field("swagTitle", &SongFlow::swagTitle)
            .field("storyDifficultyText", &SongFlow::storyDifficultyText)
            .field("detailsText", &SongFlow::detailsText)
            .field("detailsPausedText", &SongFlow::detailsPausedText)
            .field("iconRPC", &SongFlow::iconRPC)
            .list("dialogue", &SongFlow::dialogue)
            .field("talking", &SongFlow::talking)
            .field("inCutscene", &SongFlow::inCutscene)
            .field("hasCutscene", &SongFlow::hasCutscene)
            .field("executeModchart", &SongFlow::executeModchart)
            .object<vexel::VxTimer>(
                "startTimer", [](SongFlow& s) { return s.startTimer.get(); },
                [](SongFlow& s, vexel::VxTimer* o) { facade::assign(s.startTimer, o, "startTimer"); })
            .field("forceMiddleScroll", &SongFlow::forceMiddleScroll)
            // [SECTION] Methods
            .method("startCountdown", &SongFlow::startCountdown)
            .method("startSong", &SongFlow::startSong)
            .method("songStartLikeJukebox", &SongFlow::songStartLikeJukebox)
            .method("finishSong", &SongFlow::finishSong)
            .method("endSong", &SongFlow::endSong)
            .method("openPauseMenu", &SongFlow::openPauseMenu)
            .method("resyncVocals", &SongFlow::resyncVocals)
            .method("openChartEditor", &SongFlow::openChartEditor)
            .method("playCutsceneOf", [](SongFlow& s, const String& name,
                                         std::optional<Bool> endsSong) { s.playCutsceneOf(name, endsSong); })
            .method("schoolIntro",
                    [](SongFlow& s, const Ref<DialogueBox>& dialogueBox) { s.schoolIntro(dialogueBox); });
        return reg;
    }();
    return r;
}

namespace {

// Milliseconds left on the song clock; the result is negative once the clock has passed
// songLength.
Float remaining(Float songLength) { return songLength - Conductor::songPosition; }

// Toggles the pause of the fall video's player once the video has played at least a
// millisecond (a video still waiting at its start stays as it is).
void toggleFallVideo(const Ref<vexel::VxSprite>& fall) {
    // A null sprite, or one that is not a video, gives a null video and so a null player, and the
    // test below returns before it reads the time.
    auto* video = dynamic_cast<vexel::VxVideoSprite*>(fall.get());
    const platform::VideoPlayer* player = video ? video->get_player() : nullptr;
    if (!player || video->get_time() < 1) return;
    if (player->get_paused())
        video->resume();
    else
        video->pause();
}

}  // namespace

String SongFlow::presenceState() {
    // The method is static and reads the texts through the running screen; without an instance
    // they are empty and only the separators remain.
    return PlayState::getSongPlaying(PlayState::lowerSongName()) + " | " +
           (PlayState::instance ? PlayState::instance->flow().detailsText : String()) + " | " +
           (PlayState::instance ? PlayState::instance->flow().storyDifficultyText : String());
}

// [SECTION] Cutscenes

Bool SongFlow::opensWithCutscene(const SongTraits& traits) {
    return traits.openingCutscene && (PlayState::isStoryMode || SaveValue::flag("dialoguesFreeplay"));
}

void SongFlow::playCutsceneOf(const String& name, const std::optional<Bool>& endsSong) {
    // The context lends the player callbacks and pointers into this part, the HUD and the screen,
    // so that it can change the flags in place. They are valid only while those objects live.
    CutscenePlayer::Context c;
    PlayState& screen = ctx_.screen;
    c.add = [&screen](const Ref<vexel::VxBasic>& o) { screen.add(o); };
    c.remove = [&screen](vexel::VxBasic* o) { screen.remove(o, false); };
    c.camHUD = ctx_.stage.camHUD();
    c.camOther = ctx_.stage.camOther();
    c.camMenu = ctx_.stage.camMenu();
    c.blackStuff = ctx_.stage.scenery().blackStuff;
    PlayHud& hud = ctx_.hud;
    c.addChatMessage = [&hud](const std::optional<String>& line) { hud.addChatMessage(line); };
    c.completeChatFades = [&hud] {
        if (hud.chatGroup) ChatOverlay::completeFades(*hud.chatGroup);
    };
    c.dialogueChat = &hud.dialogueChat;
    c.dialogueCount = &hud.dialogueCount;
    c.hasCutscene = &hasCutscene;
    c.inCutscene = &inCutscene;
    c.seenCutscene = &ctx_.seenCutscene;
    c.syncCutsene = &syncCutsene;
    c.startCountdown = [this] { startCountdown(); };
    c.endSong = [this] { endSong(); };
    c.publishPresence = [](Float lengthMs) {
        PlayState::changePresence("Watching a cutscene", std::nullopt, String(), true, lengthMs);
    };
    c.videoFile = [](const String& id) { return platform::Assets::getPath(id); };
    // A missing endsSong counts as false, the case of an opening cutscene.
    CutscenePlayer::playCutsceneOf(c, name, endsSong.value_or(false));
}

// [SECTION] Leaving

void SongFlow::leaving() {
    PlayState::setWindowTitle(baseTitle);
    PlayState::setWindowDarkMode(false);
    // The timer is null until startCountdown has run, and the screen may go before that.
    if (startTimer) startTimer->cancel();
    cancelTitleTimers();
}

// [SECTION] Presence

void SongFlow::publishPlayingPresence() {
    // A paused screen shows its pause presence until it resumes.
    if (paused) return;
    // The line is rebuilt only when one of its texts changed or it was not yet made. Setting the
    // serial to 0 then forces a send, even if the end second is the same.
    if (presenceDetails_ != detailsText || presenceDifficulty_ != storyDifficultyText ||
        presenceLine_.empty()) {
        presenceDetails_ = detailsText;
        presenceDifficulty_ = storyDifficultyText;
        presenceLine_ =
            PlayState::getSongPlaying(curSongLower_) + " | " + detailsText + " | " + storyDifficultyText;
        presenceSerial_ = 0;
    }
    // The presence counts down to the song's end in whole seconds: while that end stays and
    // nothing else was published meanwhile, the same presence is not sent again.
    const Float left = songLength - Conductor::songPosition;
    // While the song runs at normal speed this stays constant: at 100000 ms with 60500 left it is
    // 160, and a second later 101000 plus 59500 gives 160 again. A pause or a seek moves it, and
    // the presence is sent anew.
    const int64_t endSecond = static_cast<int64_t>(std::floor((platform::Clock::nowMs() + left) / 1000));
    if (presenceSerial_ != 0 && presenceSerial_ == PlayState::presencesSent() &&
        endSecond == presenceEndSecond_)
        return;
    PlayState::changePresence("Playing a song", presenceLine_, iconRPC, true, left);
    // Read after the send so that it counts this presence too; a different count later means that
    // something else was published in between and this one must go out again.
    presenceSerial_ = PlayState::presencesSent();
    presenceEndSecond_ = endSecond;
}

// [SECTION] Pause, resync and the chart editor

void SongFlow::pauseOpened() {
    if (paused) {
        if (VxG::sound->music) {
            VxG::sound->music->pause();
            if (vocals) vocals->pause();
        }
        if (VxG::mouse) VxG::mouse->set_visible(true);
        PlayState::changePresence("Paused", presenceState(), iconRPC);
        // An inactive timer keeps its progress, so the countdown goes on from the same point when
        // pauseClosed sets it active.
        if (startTimer && !startTimer->finished) startTimer->active = false;
    }
}

void SongFlow::pauseClosed() {
    if (paused) {
        // While the song is still starting, a resync would play the music during the countdown,
        // because resyncVocals calls play() on it.
        if (VxG::sound->music && !startingSong) resyncVocals();
        ctx_.vitals.activeTimers(true);
        // The toggle pairs with the one in openPauseMenu: that call paused a running video, this
        // one resumes it.
        toggleFallVideo(ctx_.stage.videoFall());
        if (startTimer && !startTimer->finished) startTimer->active = true;
        paused = false;
        // Without a timer, or with one still counting, the text is "Starting Song". This presence
        // follows the one resyncVocals may have sent and adds the time left.
        PlayState::changePresence(startTimer && startTimer->finished ? "Playing a song" : "Starting Song",
                                  presenceState(), iconRPC, true, remaining(songLength));
    }
}

void SongFlow::openPauseMenu() {
    // Refuses before the countdown has started, while pausing is barred, and when already paused,
    // since a second pass would toggle the video back on.
    if (!startedCountdown || !canPause || paused) return;
    if (!PlayState::pauseMenu) {
        VX_TRACE("PlayState", "openPauseMenu", "no pause screen yet; the song goes on");
        return;
    }
    ctx_.screen.persistentUpdate = false;
    ctx_.screen.persistentDraw = true;
    // Must be set before openSubState, because pauseOpened does nothing unless the flag is already
    // up.
    paused = true;
    ctx_.vitals.activeTimers(false);
    toggleFallVideo(ctx_.stage.videoFall());
    // These stay 0, 0 when there is no player to take the place from.
    Float x = 0, y = 0;
    playerOnScreen(x, y);
    ctx_.screen.openSubState(PlayState::pauseMenu(x, y, ctx_.storyWeek));
}

void SongFlow::resyncVocals() {
    // Holds its own reference for the whole resync; without music the method returns before it
    // touches the vocals or the clock.
    Ref<vexel::VxSound> music = VxG::sound->music;
    if (!music) return;
    if (vocals) vocals->pause();
    music->play();
    // The music leads: the clock is set from it first and the vocals are then placed from the
    // clock, so swapping these steps would put the vocals at the old time.
    Conductor::seek(music->get_time());
    if (vocals) {
        vocals->set_time(Conductor::songPosition);
        vocals->play();
    }
    PlayState::changePresence("Playing a song", presenceState(), iconRPC);
}

void SongFlow::openChartEditor() {
    PlayState::changePresence("Chart Editor", std::nullopt, std::nullopt, true);
    VxG::switchState(platform::makeRef<ChartingState>());
    ModchartHooks::close(ctx_);
}

// [SECTION] The song clock

void SongFlow::beginFrame() { perfectMode = false; }

Bool SongFlow::updateSongClock() {
    // The song clock follows the music's heard position once it plays (it never steps back
    // and jumps only on seeks); before that and without music it runs on frame time.
    Ref<vexel::VxSound> music = VxG::sound ? VxG::sound->music : nullptr;
    Bool musicPlaying = false;
    if (startingSong) {
        // Polled ahead of startSong, so that an instrumental finished in this very frame is
        // already in the cache when the song loads it.
        takeInstrumental();
        if (startedCountdown) {
            // The elapsed time is in seconds and the clock in milliseconds. startCountdown sets
            // the clock to minus five beats, so with 500 ms beats it climbs from -2500 and the
            // song starts at 0.
            Conductor::advance(VxG::elapsed * 1000);
            if (Conductor::songPosition >= 0) startSong();
        }
    } else if (!songFinished) {
        music = VxG::sound ? VxG::sound->music : nullptr;
        if (music && music->get_playing()) {
            // The frame time is passed along with the music's position, so the clock can move on
            // between two updates of that position.
            Conductor::followMusic(VxG::elapsed * 1000, music->get_time());
            musicPlaying = true;
        } else if (!paused) {
            // A paused song without playing music gets no advance, which holds the clock still.
            Conductor::advance(VxG::elapsed * 1000);
        }
        finishWithoutMusic();
        songPositionBar = Conductor::songPosition * songPositionIntroMult;
        if (!paused) {
            const Int ticks = VxG::game ? VxG::game->ticks : 0;
            songTime += ticks - previousFrameTime;
            previousFrameTime = ticks;
            if (Conductor::songPosition != Conductor::lastSongPos) {
                // Averaging pulls the tick-based time halfway to the clock: 1000 plus a 16 ms
                // frame is 1016, and with the clock at 1040 the result is 1028. It is skipped when
                // the clock has not moved since the last frame.
                songTime = (songTime + Conductor::songPosition) / 2;
                Conductor::lastSongPos = Conductor::songPosition;
            }
        }
    }
    return musicPlaying;
}

void SongFlow::resyncIfDrifted(const vexel::VxSound* music) {
    // The offset is taken off before comparing with the tracks. With the clock at 5000 and an
    // offset of 30, t is 4970: music at 4995 is 25 ms away and resyncs, music at 4985 is left
    // alone.
    const Float t = Conductor::songPosition - Conductor::offset;
    // Only music that plays can be drifted from (a song without an instrumental would be
    // put back to its start on every step), and only vocals that have not ended.
    const Bool vocalsRunning = vocals && vocals->get_length() > 0 && t < vocals->get_length();
    if (music && music->get_playing() &&
        (std::abs(music->get_time() - t) > 20 || (ctx_.SONG && ctx_.SONG->get_needsVoices() &&
                                                  vocalsRunning && std::abs(vocals->get_time() - t) > 20)))
        resyncVocals();
}

void SongFlow::publishPlaying(const vexel::VxSound* music) {
    // Without music the earlier length stays and the presence is still published.
    if (music) songLength = music->get_length();
    publishPlayingPresence();
}

}  // namespace game
