// Song start with the window title, the position bar and the title card; song end with the
// score save and what follows (the chapter's next song, or a menu).
#include <algorithm>
#include <cctype>

#include "platform/assets/AssetType.h"
#include "platform/core/Ascii.h"
#include "platform/core/Error.h"
#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "source/characters/Character.h"
#include "source/data/Conductor.h"
#include "source/data/Highscore.h"
#include "source/data/Language.h"
#include "source/data/SaveValue.h"
#include "source/data/Song.h"
#include "source/menus/AssetPreload.h"
#include "source/menus/MenuScreens.h"
#include "source/modchart/ModchartHooks.h"
#include "source/notes/ColorSwap.h"
#include "source/notes/Note.h"
#include "source/notes/StrumNote.h"
#include "source/options/OptionsMenu.h"
#include "source/play/PlayState.h"
#include "source/shell/LoadingState.h"
#include "source/shell/Main.h"
#include "source/shell/Paths.h"
#include "source/shell/ShadowText.h"
#include "vexel/VxCamera.h"
#include "vexel/VxCameraList.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/addons/transition/VxTransitionableState.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/NumTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/ui/VxBar.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxSave.h"
#include "vexel/util/VxTimer.h"

namespace game {

using vexel::VxColor;
using vexel::VxG;
using vexel::VxText;
using vexel::VxTextBorderStyle;
namespace num = platform::num;

namespace {

// Starts a song and closes it. startSong launches the music, types the credit line into the window
// title and sets up the position bar; it also arranges the ending, through the music's onComplete
// or, when there is no length, through a time that finishWithoutMusic watches. Both ways meet in
// finishSong, which stops the sound and either plays a closing cutscene or calls endSong. endSong
// stores a valid score and picks the next screen by mode: chart editor, options, the chapter's
// next song or its end, or a menu. Modes and chapter progress live in the shared play context.
void fadeIn(const Ref<vexel::VxBasic>& object, Float seconds) {
    vexel::VxTweenOptions options;
    options.ease = vexel::VxEase::cubeInOut;
    vexel::VxTween::tween(object.get(), {{"alpha", 1}}, seconds, &options);
}

using platform::ascii::lower;

// The menu music, as every way back to the menus starts it.
void menuMusic(Float volume) {
    VxG::sound->playMusic(Paths::music("freakyMenu"), volume, true);
    // The recorded name and the tempo belong to the track just started, so a change of music must
    // change all three.
    MenuScreens::playedMusic = "freakyMenu";
    Conductor::changeBPM(130);
}

// The chart of a chapter's next song is named after it with the difficulty's suffix.
const char* difficultySuffix(Int difficulty) {
    // Difficulty 1 and unknown values get no suffix: after the caller's lower-casing, "Foo" at
    // difficulty 2 becomes foo-hardcore and at 1 plain foo.
    switch (difficulty) {
        case 0: return "-peaceful";
        case 2: return "-hardcore";
        case 3: return "-ultrahardcore";
        default: return "";
    }
}

// The chapter goes on with the next song of its playlist (back to the chapter list when that
// chart cannot be read).
void playNextStorySong(PlayContext& c) {
    const String next = lower(c.storyPlaylist.front());
    const String chart = next + difficultySuffix(c.storyDifficulty);
    VX_TRACE("PlayState", "endSong", "LOADING NEXT SONG");
    VX_TRACE("PlayState", "endSong", chart);
    vexel::VxTransitionableState::skipNextTransIn = true;
    vexel::VxTransitionableState::skipNextTransOut = true;
    // The camera target is kept for the next song and dropped again below if the chart fails to
    // load.
    c.prevCamFollow = c.stage.camFollow();
    try {
        // The first argument is the lower-case chart name with its suffix, the second the
        // playlist's own spelling. front() needs a playlist that is not empty, which endSong
        // checks before calling.
        c.SONG = Song::loadFromJson(chart, c.storyPlaylist.front());
    } catch (const platform::Error& e) {
        VX_TRACE("PlayState", "endSong", String("the next song cannot be played: ") + e.what());
        c.prevCamFollow = nullptr;
        // The chapter is given up: this path stores no chapter score and unlocks nothing.
        c.storyPlaylist.clear();
        menuMusic(1);
        VxG::switchState(MenuScreens::storyMenu());
        return;
    }
    if (VxG::sound->music) VxG::sound->music->stop();
    c.seenCutscene = false;
    VxG::switchState(LoadingState::getNextState(platform::makeRef<PlayState>(), false));
}

// The chapter's last song is over: unlock the next chapter, store the chapter's score, go back
// to the chapter list (the credits after the third chapter).
void endChapter(PlayContext& c, Bool validScore) {
    c.screen.transIn = vexel::VxTransitionableState::defaultTransIn;
    c.screen.transOut = vexel::VxTransitionableState::defaultTransOut;
    // The switch takes place at the next frame, so the chapter's records below are kept first.
    const Int week = c.storyWeek;
    // Weeks count from 0, so 2 is the third chapter. It goes to the credits roll, and the menu
    // music is not started for it here.
    if (week != 2) menuMusic(1);
    ModchartHooks::close(c);
    std::vector<bool>& unlocked = MenuScreens::weekUnlocked;
    // An empty list would give std::clamp an upper bound of -1, below its lower bound of 0, which
    // it does not allow. Otherwise the last entry is the ceiling: with three entries, week 0
    // unlocks index 1, while week 2 asks for 3 and gets 2.
    if (!unlocked.empty())
        unlocked[static_cast<size_t>(
            std::clamp<Int>(c.storyWeek + 1, 0, static_cast<Int>(unlocked.size()) - 1))] = true;
    // playNextStorySong leaves botPlayWasUsed alone, so what endSong noted is passed on here; it
    // is cleared below, after the score has been handed over.
    if (validScore)
        Highscore::saveWeekScore(c.storyWeek, c.campaignScore, c.storyDifficulty, c.botPlayWasUsed);
    SaveValue::set("weekUnlocked", unlocked);
    if (VxG::save) VxG::save->flush();
    c.botPlay = false;
    c.botPlayWasUsed = false;
    if (week != 2)
        VxG::switchState(MenuScreens::storyMenu());
    else
        VxG::switchState(MenuScreens::creditsRoll());
}

}  // namespace

// [SECTION] Song start

void SongFlow::preloadInstrumental() {
    instrumental_ =
        std::make_unique<AssetPreload>(std::vector<String>{Paths::inst(PlayState::lowerSongName())});
}

// Lets go of the preload once it reports ready and keeps one that is still loading. startSong
// makes this call and then drops the preload whatever its state.
void SongFlow::takeInstrumental() {
    if (instrumental_ && instrumental_->ready()) instrumental_.reset();
}

void SongFlow::startSong() {
    VX_TRACE("PlayState", "startSong", "song started");
    takeInstrumental();
    instrumental_.reset();
    startingSong = false;
    songStarted = true;
    previousFrameTime = VxG::game ? VxG::game->ticks : 0;
    lastReportedPlayheadPosition = 0;
    const String song = PlayState::lowerSongName();
    // A paused game gets neither music nor vocals here, though the rest of the setup still runs.
    if (!paused) {
        VxG::sound->playMusic(Paths::inst(song), 1, false);
        if (vocals) vocals->play();
    }

    // The credit line is typed after the base title, ten characters a second.
    if (!titleTypingStarted) {
        // Keeps a second call of startSong from typing the line twice.
        titleTypingStarted = true;
        for (size_t i = 0; i < introText.size(); ++i) {
            auto timer = platform::makeRef<vexel::VxTimer>();
            titleTimers_.push_back(timer);
            // Character i appears after i / 10 seconds: the first at once, the eleventh at 1.0 s.
            // The timers are kept in titleTimers_ because their callbacks hold a bare this, and
            // cancelTitleTimers must be able to stop those still waiting.
            timer->start(static_cast<Float>(i) / 10, [this, i](vexel::VxTimer*) {
                swagTitle += introText[i];
                PlayState::setWindowTitle(baseTitle + swagTitle);
            });
        }
    }

    Ref<vexel::VxSound> music = VxG::sound->music;
    if (music) {
        music->onComplete = [this] { finishSong(); };
        songLength = music->get_length();
    }
    // Zero means no end time is set; finishWithoutMusic acts on positive values alone.
    endWithoutMusic = 0;
    if (songLength <= 0) {
        const std::vector<Ref<Note>>& notes = ctx_.judge.unspawnNotes;
        // The last entry of unspawnNotes is taken as the latest note, so the list must be in time
        // order. If that note lies at 60000 ms and the position is 0, the end is 60000 plus
        // TAIL_WITHOUT_MUSIC. With no notes, the tail counts from 0 or the current position,
        // whichever is later.
        endWithoutMusic =
            std::max<Float>(notes.empty() ? 0 : notes.back()->strumTime, Conductor::songPosition) +
            TAIL_WITHOUT_MUSIC;
        VX_TRACE("PlayState", "startSong",
                 "the song \"" + song + "\" has no instrumental; it ends at " +
                     num::toString(endWithoutMusic) + " ms, after its last note");
    }

    if (SaveValue::flag("songPosition")) {
        // A song of a second or less still gets a range: the bar divides by it.
        const Float max = std::max<Float>(songLength - 1000, 1);
        // A song of 120000 ms gives a bar from 0 to 119000; one of 800 ms would give -200 and gets
        // 1 instead.
        ctx_.songPosBar = platform::makeRef<vexel::VxBar>(0, 25, vexel::VxBarFillDirection::LEFT_TO_RIGHT,
                                                          182, 5, &ctx_.screen, "songPositionBar", 0, max);
        ctx_.songPosBar->scale->set(3, 3);
        ctx_.songPosBar->set_numDivisions(1000);
        ctx_.songPosBar->scrollFactor->set(0, 0);
        const String prefix = ctx_.dad ? ctx_.dad->barPrefix : String("blue");
        ctx_.songPosBar->createImageBar(
            Paths::getPath("images/bossbars/" + prefix + "-bar.png", platform::AssetType::IMAGE, "shared"),
            Paths::getPath("images/bossbars/" + prefix + "-fullbar.png", platform::AssetType::IMAGE,
                           "shared"),
            VxColor(0xFF000000u), VxColor(0xFFFFFFFFu));
        ctx_.songPosBar->x = (VxG::width - ctx_.songPosBar->width) / 2;
        // Downscroll moves the bar towards the bottom: with a height of 720 that is 648 + 45 =
        // 693, against 45 otherwise. The song name sits 37 above the bar either way.
        ctx_.songPosBar->y = SaveValue::flag("downscroll") ? VxG::height * 0.9 + 45 : 45;

        ctx_.hud.songName =
            platform::makeRef<VxText>(0, ctx_.songPosBar->y - 37, VxG::width, curSongName, 16);
        shadowText(*ctx_.hud.songName, 24, 2.4);
        ctx_.hud.songName->antialiasing = false;
        ctx_.songPosBar->set_cameras(vexel::VxCameraList::of(ctx_.stage.camHUD()));
        ctx_.hud.songName->set_cameras(vexel::VxCameraList::of(ctx_.stage.camHUD()));
        // Both start invisible so that the fadeIn calls below have something to raise.
        ctx_.songPosBar->set_alpha(0);
        ctx_.hud.songName->set_alpha(0);
        // Both draw beneath the receptors.
        auto slotOf = [this](const vexel::VxBasic* object) {
            const auto at =
                std::find_if(ctx_.screen.members.begin(), ctx_.screen.members.end(),
                             [object](const Ref<vexel::VxBasic>& m) { return m.get() == object; });
            return at == ctx_.screen.members.end() ? ctx_.screen.length
                                                   : static_cast<Int>(at - ctx_.screen.members.begin());
        };
        // The second insert looks up the bar's slot after the first has placed it. With the
        // receptors at 12 the bar asks for 11 and the name for 10, so the name lies beneath the
        // bar. An object that is not found counts as standing at the end of the list.
        ctx_.screen.insert(std::max<Int>(0, slotOf(ctx_.strumLineNotes.get()) - 1), ctx_.songPosBar);
        ctx_.screen.insert(std::max<Int>(0, slotOf(ctx_.songPosBar.get()) - 1), ctx_.hud.songName);
        fadeIn(ctx_.songPosBar, 0.5);
        fadeIn(ctx_.hud.songName, 0.5);
    }

    if (traits().jukeboxCard) songStartLikeJukebox();
    ctx_.screen.beatHit();
    PlayState::changePresence(
        "Playing a song", PlayState::getSongPlaying(song) + " | " + detailsText + " | " + storyDifficultyText,
        iconRPC);
}

// Shows the song's title for four seconds: alpha rises during the first second, rests at 1 for
// another and falls from second 2 to second 4, while the hue runs from 0 to 2 over the same time.
// startSong calls it for songs with the jukeboxCard trait; the fortress song's beat table calls it
// at beat 16.
void SongFlow::songStartLikeJukebox() {
    // The card is held by this list only: its fade-out destroys it and empties the slot.
    auto card = std::make_shared<std::vector<Ref<VxText>>>();
    card->push_back(platform::makeRef<VxText>(0, 0, VxG::width, "", 20));
    VxText& text = *card->front();
    text.setFormat(Language::fontPath(), 20, VxColor(0xFFFF0000u), String("center"),
                   VxTextBorderStyle::SHADOW, VxColor(0xFF2A0000u));
    text.set_borderSize(2);
    text.set_borderQuality(0);
    text.antialiasing = false;
    auto swap = platform::makeRef<ColorSwap>();
    text.shader = swap->get_shader();
    text.set_cameras(vexel::VxCameraList::of(ctx_.stage.camOther()));
    text.set_text(Language::nowPlaying + PlayState::getSongPlaying(PlayState::lowerSongName()));
    text.scrollFactor->set(0, 0);
    text.set_alpha(0);
    text.updateHitbox();
    text.x = (VxG::width - text.width) / 2;
    text.y = (VxG::height - text.height) / 2;
    text.y += 170;
    text.scale->set(1.5, 1.5);
    ctx_.screen.add(card->front());

    vexel::VxTweenOptions linear;
    // The lambda holds its own reference to swap, since the local one ends with this method while
    // the tween runs on.
    vexel::VxTween::num(0, 2, 4, &linear, [swap](Float hue) { swap->set_hue(hue); });
    vexel::VxTweenOptions in;
    in.ease = vexel::VxEase::cubeInOut;
    vexel::VxTween::tween(card->front(), {{"alpha", 1}}, 1, &in);
    vexel::VxTweenOptions out;
    out.ease = vexel::VxEase::cubeInOut;
    out.startDelay = 2;
    out.onComplete = [card](vexel::VxTween*) {
        // Destroying the text and emptying the slot go together: an empty slot makes a later call
        // return early.
        if (card->empty() || !card->front()) return;
        card->front()->destroy();
        card->front() = nullptr;
    };
    vexel::VxTween::tween(card->front(), {{"alpha", 0}}, 2, &out);
}

// [SECTION] Song end

void SongFlow::finishWithoutMusic() {
    // Without the songFinished test, each later call past the end time would finish the song
    // again.
    if (endWithoutMusic > 0 && songStarted && !songFinished && Conductor::songPosition >= endWithoutMusic)
        finishSong();
}

void SongFlow::finishSong() {
    songFinished = true;
    // A missing cap, or one of 290 or less, is left alone; 400 becomes 290.
    if (const std::optional<platform::Float> cap = SaveValue::number("fpsCap"); cap && *cap > 290)
        if (Main* main = Main::current()) main->setFPSCap(290);
    ModchartHooks::close(ctx_);
    canPause = false;
    if (Ref<vexel::VxSound> music = VxG::sound->music) {
        music->set_volume(0);
        music->stop();
    }
    if (vocals) {
        vocals->stop();
        if (canVoicesVolumeChange) vocals->set_volume(0);
    }
    if (const std::optional<const char*>& closing = traits().closingCutscene;
        closing && (SaveValue::flag("dialoguesFreeplay") || ctx_.isStoryMode)) {
        // With a closing cutscene endSong is not called from here, so this method has stored no
        // score when the cutscene starts.
        playCutsceneOf(*closing, true);
        return;
    }
    endSong();
}

void SongFlow::endSong() {
    // Bot play and spectator play store no score.
    if (ctx_.botPlay) ctx_.botPlayWasUsed = true;
    // The screen that follows may load another chart: what this one says is read first.
    const Bool validScore = ctx_.SONG && ctx_.SONG->get_validScore();
    if (validScore)
        Highscore::saveScore(ctx_.SONG->get_song(), num::roundInt(ctx_.judge.score().songScore),
                             ctx_.storyDifficulty, ctx_.botPlayWasUsed);

    // Each of the next three branches returns, so their order is a ranking: charting comes before
    // offset testing, and offset testing before story mode. A valid score has already been stored
    // by then.
    if (ctx_.chartingMode) {
        openChartEditor();
        return;
    }
    if (ctx_.offsetTesting) {
        menuMusic(1);
        ctx_.offsetTesting = false;
        // The offset the player set stays: the test measures nothing to replace it with.
        LoadingState::loadAndSwitchState(platform::makeRef<OptionsMenu>());
        return;
    }
    if (ctx_.isStoryMode) {
        ctx_.campaignScore = num::add(ctx_.campaignScore, num::roundInt(ctx_.judge.score().songScore));
        // The finished song stands at the front of the playlist. From [A, B, C] this leaves [B, C]
        // and B is next; from [C] it leaves nothing and the chapter ends.
        if (!ctx_.storyPlaylist.empty()) ctx_.storyPlaylist.erase(ctx_.storyPlaylist.begin());
        if (!ctx_.storyPlaylist.empty())
            playNextStorySong(ctx_);
        else
            endChapter(ctx_, validScore);
        return;
    }
    ctx_.seenCutscene = false;
    const String from = lower(ctx_.previousState);
    VX_TRACE("PlayState", "endSong", "WENT BACK TO " + from + "??");
    // A song started from anywhere else goes back to the free-play list.
    if (from == "pigomania")
        VxG::switchState(MenuScreens::mainMenu());
    else
        VxG::switchState(MenuScreens::freeplay());
    menuMusic(0.7);
    // Cleared after saveScore has used them, so that they do not carry over to the next song
    // chosen from the menus.
    ctx_.botPlay = false;
    ctx_.botPlayWasUsed = false;
}

// Stops the callbacks still waiting before it empties the lists. Clearing alone would drop the
// handles needed to cancel them, and the title callbacks write to this object, so they must not
// outlive it.
void SongFlow::cancelTitleTimers() {
    for (const Ref<vexel::VxTimer>& t : titleTimers_) t->cancel();
    titleTimers_.clear();
    for (const Ref<vexel::VxTimer>& t : introTimers_) t->cancel();
    introTimers_.clear();
}

}  // namespace game
