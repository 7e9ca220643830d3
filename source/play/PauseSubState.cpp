/*
 * Runs the pause menu from opening to closing. The constructor builds the texts and buttons and
 * starts a track, update raises the volume and eases the zoom, and daClose tweens everything back
 * before it closes. forPlay keeps one screen and reopens it, so destroy has two paths: a kept
 * screen only loses its track, a dropped one gives up its members too. One music player serves
 * every pause screen, and musicOwner_ tells whose completion callback it holds. The actions that
 * leave the song latch selectedSomethin, which blocks the others until reopen clears it.
 */
#include "source/play/PauseSubState.h"
#include "source/modchart/ModchartHooks.h"

#include <cctype>
#include <cmath>
#include <optional>
#include <string>

#include "platform/assets/AssetCache.h"
#include "platform/assets/Assets.h"
#include "platform/core/Dynamic.h"
#include "platform/media/Sound.h"
#include "source/data/Language.h"
#include "source/data/SaveValue.h"
#include "source/data/Song.h"
#include "source/menus/TerravoxButton.h"
#include "source/notes/Note.h"
#include "source/notes/StrumNote.h"
#include "source/play/InPlayScreen.h"
#include "source/play/PlayState.h"
#include "source/play/SongExit.h"
#include "source/shell/CoolUtil.h"
#include "source/shell/Paths.h"
#include "vexel/VxCamera.h"
#include "vexel/VxCameraList.h"
#include "vexel/VxG.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/math/VxRandom.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/VxSoundAsset.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/ui/VxBar.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using platform::makeRef;
using vexel::VxG;

namespace {

// The composer of every pause track.
const String ARTIST = "Maren Holt";

// Works byte by byte. The cast is needed because toupper accepts only unsigned char values and
// EOF, while a plain char above 127 may be negative.
String upper(String s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Every HUD part of the play screen the pause screen hides and brings back, with the alpha
// it comes back to.
template <class F>
void forEachHudPart(F&& f) {
    // Without a play screen there is nothing to visit, so hiding and fading back both become
    // no-ops.
    PlayState* play = PlayState::instance;
    if (!play) return;
    if (play->hud().scoreTxt) f(play->hud().scoreTxt.get(), 1.0);
    if (PlayState::songPosBar) f(PlayState::songPosBar.get(), 1.0);
    if (play->hud().songName) f(play->hud().songName.get(), 1.0);
    if (play->judge().grpNoteSplashes && SaveValue::flag("splash"))
        play->judge().grpNoteSplashes->forEachOfType<vexel::VxSprite>([&](vexel::VxSprite* s) { f(s, 1.0); },
                                                                      true);
    // The alphas passed on are fixed, not read from the parts: a sustain piece comes back to 0.6
    // and any other note to 1. Empty slots in the group are passed over.
    if (play->judge().notes)
        for (const Ref<Note>& n : play->judge().notes->members)
            if (n) f(n.get(), n->isSustainNote ? 0.6 : 1.0);
    // If a receptor sits in more than one of these groups, f gets it more than once, so f has to
    // be harmless when repeated.
    for (const auto& group : {PlayState::playerStrums, PlayState::opponentStrums, PlayState::strumLineNotes})
        if (group)
            for (const Ref<StrumNote>& r : group->members)
                if (r) f(r.get(), 1.0);
}

}  // namespace

Ref<vexel::VxSound> PauseSubState::pauseMusic_;

// musicNum indexes both this table and tracks_, which is filled from musicIds in the same order.
// Each row therefore needs at least its title: musicIds skips an empty row, and the indices after
// it would no longer match.
std::vector<std::vector<String>> PauseSubState::week1Musics = {{"Lantern Hum", ARTIST},
                                                               {"Moss Steps", ARTIST},
                                                               {"Northwind", ARTIST},
                                                               {"Still Water", ARTIST},
                                                               {"Old Strings", ARTIST}};
std::vector<std::vector<String>> PauseSubState::week2Musics = {
    {"Ember Drift", ARTIST}, {"Basalt Halls", ARTIST}, {"Hearthglow", ARTIST}};

const Ref<vexel::VxSound>& PauseSubState::get_pauseMusic() {
    if (!pauseMusic_) pauseMusic_ = makeRef<vexel::VxSound>();
    return pauseMusic_;
}

// [SECTION] Construction

PauseSubState::PauseSubState(Float, Float, Int week) : week_(week) {
    // Decoded with the play screen (preloadChapterTracks); an id the game lacks is null.
    for (const String& id : musicIds(week)) tracks_.push_back(vexel::VxSoundAsset::getCached(id));
    // Made ahead of the other members because playPauseMusic writes the track's name into it; it
    // is styled and added further down.
    nowPlaying = makeRef<vexel::VxText>(20, 15, 0, String(), 20);

    // In this class only resuming, by button or by key, clears this again.
    if (PlayState::camGame) PlayState::camGame->pauseScrolling = true;

    auto bg = makeRef<vexel::VxSprite>();
    // Opaque black with alpha 0; startOpening brings it to 0.6, which is what darkens the view.
    bg->makeGraphic(VxG::width, VxG::height, 0xFF000000u);
    bg->set_alpha(0);
    bg->scrollFactor->set(0, 0);
    add(bg);
    background_ = bg;

    levelInfo = makeRef<vexel::VxText>(20, 15, 0, String(), 32);
    const String song = PlayState::SONG ? PlayState::SONG->get_song() : String();
    levelInfo->set_text(levelInfo->text + CoolUtil::toTitleCase(song));
    InPlayScreen::styleText(*levelInfo, 32, "center");
    levelInfo->updateHitbox();
    add(levelInfo);

    auto levelDifficulty = makeRef<vexel::VxText>(20, 47, 0, String(), 32);
    levelDifficulty->set_text(levelDifficulty->text + upper(CoolUtil::difficultyString()));
    InPlayScreen::styleText(*levelDifficulty, 32, "center");
    levelDifficulty->updateHitbox();
    add(levelDifficulty);
    levelDifficulty_ = levelDifficulty;

    for (vexel::VxText* line : {levelInfo.get(), levelDifficulty.get()}) {
        line->set_alpha(0);
        line->set_x(VxG::width - (line->get_width() + 20));
    }

    auto title = makeRef<vexel::VxText>(0, 0, 0, Language::gameMenu, 32);
    InPlayScreen::styleText(*title, 32, "center");
    title->updateHitbox();
    InPlayScreen::centre(*title, -150);
    add(title);

    InPlayScreen::styleText(*nowPlaying, 32, "left");
    nowPlaying->updateHitbox();
    add(nowPlaying);

    // Each track's completion plays the next one (playPauseMusic sets the callback with every load).
    playPauseMusic(week);

    addButtons();
    startOpening();
}

// The zoom tween's completion captures this screen, so it is cancelled before the screen goes. The
// player's callback is cleared only while this screen owns it, since a newer pause screen may
// already have put its own there.
PauseSubState::~PauseSubState() {
    if (zoomTween_) zoomTween_->cancel();
    if (musicOwner_ == this) {
        if (pauseMusic_) pauseMusic_->onComplete = nullptr;
        musicOwner_ = nullptr;
    }
}

// Compared by address and never dereferenced, so it does not keep the screen alive.
const PauseSubState* PauseSubState::musicOwner_ = nullptr;

void PauseSubState::startOpening() {
    // At 0.01 s the darkening is practically immediate; the two lines follow after 0.3 s and 0.5
    // s.
    InPlayScreen::tween(background_, {{"alpha", 0.6}}, 0.01, vexel::VxEase::quartInOut);
    InPlayScreen::tween(levelInfo, {{"alpha", 1}, {"y", 20}}, 0.4, vexel::VxEase::quartInOut, 0.3);
    // The target is relative, 47 + 5 = 52 on a first opening. A reopened screen has to be put back
    // to 47 first, or the line would sink by 5 at each pause.
    InPlayScreen::tween(levelDifficulty_, {{"alpha", 1}, {"y", levelDifficulty_->y + 5}}, 0.4,
                        vexel::VxEase::quartInOut, 0.5);

    // Read at every opening, so closing returns to the zoom this pause found. A zoom of 1.05 gives
    // a target of 1.45; without a camera 1 stands in.
    const Ref<vexel::VxCamera> camera = VxG::get_camera();
    oldZoom = camera ? camera->zoom : 1;
    zoomTo = oldZoom + 0.4;
    changeZoom = true;
}

Ref<PauseSubState> PauseSubState::keptScreen_;
// The address of the play screen that keptScreen_ was built for, used only for comparison. A later
// play screen could be allocated at the same address, so dropKept has to run when a play screen
// goes.
const void* PauseSubState::keptFor_ = nullptr;

Ref<PauseSubState> PauseSubState::forPlay(Float x, Float y, Int week) {
    // The week has to match too, because tracks_ holds the sounds of the week the screen was made
    // for.
    if (keptScreen_ && keptFor_ == PlayState::instance && keptScreen_->week_ == week) {
        keptScreen_->reopen(week);
        return keptScreen_;
    }
    // A kept screen that did not match is torn down fully before the new one takes its place.
    dropKept();
    keptScreen_ = makeRef<PauseSubState>(x, y, week);
    // Has to be set before the screen first closes, otherwise destroy would take its members and
    // nothing would be left to reopen.
    keptScreen_->kept_ = true;
    // Taken before any frame has stepped the opening tweens (not in the constructor: a walk
    // of the members holds the screen, whose count is still zero there).
    keptScreen_->forEachOfType<vexel::VxSprite>(
        [](vexel::VxSprite* s) {
            // The sprite is a plain pointer, so the list must not outlive the screen's members;
            // destroy empties it before calling the base class.
            keptScreen_->looks_.push_back({s, s->alpha, s->x, s->y});
        },
        true);
    keptFor_ = PlayState::instance;
    return keptScreen_;
}

// The static is emptied before destroy runs, and the local reference keeps the screen alive until
// the function ends. Clearing kept_ is what sends destroy down its full path. With no kept screen
// this only resets keptFor_.
void PauseSubState::dropKept() {
    const Ref<PauseSubState> screen = std::move(keptScreen_);
    keptFor_ = nullptr;
    if (!screen) return;
    screen->kept_ = false;
    screen->destroy();
}

void PauseSubState::reopen(Int week) {
    selectedSomethin = false;
    // Treated as a first update again, so the key press that reopened the screen does not close it
    // at once.
    opening_ = true;
    reopened_ = true;
    // Undoes what the closing fade and the last opening did to alphas and places. This has to
    // precede startOpening, which computes the difficulty line's target from its current y.
    for (const Look& l : looks_) {
        l.sprite->set_alpha(l.alpha);
        l.sprite->set_x(l.x);
        l.sprite->set_y(l.y);
    }
    if (PlayState::camGame) PlayState::camGame->pauseScrolling = true;
    playPauseMusic(week);
    startOpening();
}

// The buttons, centred under the title; then the screen and its buttons go to the top camera.
void PauseSubState::addButtons() {
    auto resumeButton = TerravoxButton::create(0, 240, 3, Language::resume, [this] { resume(); });
    // The width is known only once the button exists, so it is made at x 0 and centred afterwards.
    // Its left edge then lines up the restart, cutscene and list buttons.
    resumeButton->set_x((VxG::width - resumeButton->get_width()) * 0.5);
    add(resumeButton);
    const Float left = resumeButton->x;

    auto restartButton = TerravoxButton::create(left, 300, 3, Language::restart, [this] { restart(); });
    add(restartButton);

    // Made in every case, since the camera loop at the end uses it, but shown only when the song
    // has a cutscene.
    auto cutsceneButton = TerravoxButton::create(restartButton->x, 360, 3, Language::restartCutscene,
                                                 [this] { restartCutscene(); });
    if (PlayState::instance && PlayState::instance->flow().hasCutscene) add(cutsceneButton);

    // A song started from this state gets no list button, and the exit button takes its place at
    // the left edge. The list button is still made, as the camera loop below uses it.
    const bool hiddenSong = SongExit::previousState() == "pigomania";
    auto listButton =
        TerravoxButton::create(left, 480, 0, SongExit::songListLabel(), [this] { backToList(); });
    if (!hiddenSong) add(listButton);

    Ref<TerravoxButton> exitButton;
    if (hiddenSong) {
        exitButton = TerravoxButton::create(left, 480, 3, Language::exit2Menu, [this] { exitToMenu(); });
    } else {
        exitButton = TerravoxButton::create(0, 480, 0, Language::exit2Menu, [this] { exitToMenu(); });
        // Makes the pair span the resume button's width. With left 440, a resume button 400 wide
        // and a list button 190 wide, x is 440 + 400 - 190 = 650; an exit button as wide as the
        // list button then ends at 840, level with the resume button's right edge.
        exitButton->set_x(left + resumeButton->get_width() - listButton->get_width());
    }
    add(exitButton);

    const Ref<vexel::VxCameraList> top = InPlayScreen::topCamera();
    set_cameras(top);
    for (vexel::VxBasic* b :
         std::initializer_list<vexel::VxBasic*>{exitButton.get(), listButton.get(), cutsceneButton.get(),
                                                resumeButton.get(), restartButton.get()})
        b->set_cameras(top);
}

// [SECTION] Music

void PauseSubState::playPauseMusic(Int week) {
    // For any other week the pointer stays null: the names keep what they had, and the player is
    // emptied below.
    std::vector<std::vector<String>>* table = week == 1 ? &week1Musics : week == 2 ? &week2Musics : nullptr;
    if (table) {
        folderToCheck = week == 1 ? "overworld" : "nether";
        // Five tracks give the bounds 0 and 4. The draw does not look at the previous track, so
        // the same one may come twice in a row.
        musicNum = table->empty() ? 0 : VxG::random->int_(0, Int(table->size()) - 1);
        // An empty table leaves the defaults.
        if (size_t(musicNum) < table->size()) {
            const std::vector<String>& entry = (*table)[size_t(musicNum)];
            artistName = entry.size() > 1 ? entry[1] : String();
            songName = entry.empty() ? String() : entry[0];
        }
    }
    vexel::VxSound& music = *get_pauseMusic();
    // The track as this screen took it (the tracks of the week a screen was made for); any
    // other leaves the player empty, as loading an id no asset has does.
    const bool ownWeek = week == week_ && table && size_t(musicNum) < tracks_.size();
    const Ref<platform::Sound> track = ownWeek ? tracks_[size_t(musicNum)] : nullptr;
    // A load replaces the completion callback, so every load sets it again: otherwise the second
    // track would loop for ever. The player outlives this screen, whose destructor takes the
    // callback back.
    musicOwner_ = this;
    // There are three cases. A track this screen holds is loaded directly. A week other than the
    // screen's own, possible because this method can be called by name, or an index beyond tracks_
    // is loaded by path. No table, or a track of this week that is null, empties the player.
    if (track)
        music.loadEmbedded(vexel::VxSoundAsset(track), true, true, [this, week] { playPauseMusic(week); });
    else if (table && !ownWeek)
        music.loadEmbedded(
            Paths::getPath("music/" + folderToCheck + "/" + songName + ".ogg", "MUSIC", std::nullopt), true,
            true, [this, week] { playPauseMusic(week); });
    else
        music.reset();
    // Starts silent; update raises the volume from here, so each new track fades in again.
    music.set_volume(0);
    // A length of 120000 gives a start between 0 and 60000, which leaves at least half of the
    // track to hear.
    music.play(false, VxG::random->int_(0, Int(music.get_length() / 2)));
    nowPlayingText_.assign(Language::nowPlaying)
        .append(" ")
        .append(songName)
        .append("\nBy: ")
        .append(artistName);
    nowPlaying->set_text(nowPlayingText_);
}

// Returns the ids in table order. The third track of week 2 is asked for as
// "music/nether/Hearthglow.ogg", and getPath turns that into the id.
std::vector<String> PauseSubState::musicIds(Int week) {
    const std::vector<std::vector<String>>* table = week == 1   ? &week1Musics
                                                    : week == 2 ? &week2Musics
                                                                : nullptr;
    std::vector<String> ids;
    if (!table) return ids;
    const String folder = week == 1 ? "overworld/" : "nether/";
    for (const std::vector<String>& entry : *table)
        if (!entry.empty())
            ids.push_back(Paths::getPath("music/" + folder + entry[0] + ".ogg", "MUSIC", std::nullopt));
    return ids;
}

void PauseSubState::preloadChapterTracks(Int week) {
    if (week != 1 && week != 2) return;
    // Only one chapter's tracks stay decoded: the other chapter's leave the asset cache
    // (resolved in that chapter's level, as its play screen and the menus' preload name them).
    const Int other = week == 1 ? 2 : 1;
    // The level is switched only to resolve the other chapter's ids. It has to be back before the
    // loop below, which resolves this week's ids in the level the caller had set.
    const std::optional<String> level = Paths::currentLevel;
    Paths::setCurrentLevel("week" + std::to_string(other));
    for (const String& id : musicIds(other)) platform::Assets::cache().removeSound(id);
    Paths::currentLevel = level;
    vexel::VxSound& music = *get_pauseMusic();
    for (const String& id : musicIds(week)) {
        // Each load replaces the one before it in the player. What counts is that the sounds are
        // decoded into the asset cache, where the constructor looks them up.
        music.loadEmbedded(id, true, true);
        music.set_volume(0);
    }
}

void PauseSubState::dropChapterTracks() {
    // Each week's ids are resolved in that week's own level, so the level is saved here and put
    // back after both.
    const std::optional<String> level = Paths::currentLevel;
    for (Int week : {1, 2}) {
        Paths::setCurrentLevel("week" + std::to_string(week));
        for (const String& id : musicIds(week)) platform::Assets::cache().removeSound(id);
    }
    Paths::currentLevel = level;
    // Tests the member instead of calling get_pauseMusic, which would create a player just to stop
    // it.
    if (pauseMusic_) {
        pauseMusic_->stop();
        pauseMusic_->destroy();
    }
}

// [SECTION] Frame

void PauseSubState::hideHud() {
    forEachHudPart([](vexel::VxSprite* s, Float) { s->set_alpha(0); });
}

void PauseSubState::create() {
    hideHud();
    MusicBeatSubstate::create();
}

void PauseSubState::update(Float elapsed) {
    // Runs before the base update, so the HUD is hidden from the first frame of a reopened screen.
    if (reopened_) {
        reopened_ = false;
        hideHud();
    }
    vexel::VxSound& music = *get_pauseMusic();
    // At 0.01 per second the way from 0 to 0.5 takes about 50 seconds. The test comes before the
    // step, so the volume can pass 0.5 by one step at most.
    if (music.get_volume() < 0.5) music.set_volume(music.get_volume() + 0.01 * elapsed);

    MusicBeatSubstate::update(elapsed);

    // Shrinks the distance to the target by a share that grows with the frame time. With zoom 1,
    // target 1.4 and elapsed 0.1 the factor is 0.95, so the zoom becomes 1.4 - 0.4 * 0.95 = 1.02.
    // The bound keeps the factor from going negative in a frame longer than 2 seconds, which would
    // carry the zoom past its target.
    if (changeZoom)
        if (const Ref<vexel::VxCamera> camera = VxG::get_camera())
            camera->set_zoom(zoomTo + (camera->zoom - zoomTo) * CoolUtil::boundTo(1 - 0.5 * elapsed, 0, 1));

    // Enter and Escape pause as well as accept and go back: the press that opened the
    // screen, still just pressed in its first update, does not close it again.
    const Bool opening = opening_;
    opening_ = false;
    Controls* controls = get_controls();
    if (!opening && controls && (controls->get_ACCEPT() || controls->get_BACK()) && !selectedSomethin) {
        if (PlayState::camGame) PlayState::camGame->pauseScrolling = false;
        daClose();
    }
}

void PauseSubState::daClose() {
    // Stops the easing in update, which would otherwise pull the zoom toward zoomTo while the
    // tween below brings it back.
    changeZoom = false;

    auto fadeOut = [](vexel::VxBasic* b) {
        InPlayScreen::tween(b, {{"alpha", 0}}, 0.1, vexel::VxEase::circOut);
    };
    forEachOfType<TerravoxButton>([&](TerravoxButton* b) { fadeOut(b); }, true);
    forEachOfType<vexel::VxSprite>([&](vexel::VxSprite* s) { fadeOut(s); }, true);
    forEachOfType<vexel::VxText>([&](vexel::VxText* t) { fadeOut(t); }, true);

    // Brings the HUD back over the same 0.1 s as the screen fades, each part to the alpha
    // forEachHudPart names for it.
    forEachHudPart([](vexel::VxSprite* s, Float alpha) {
        InPlayScreen::tween(s, {{"alpha", alpha}}, 0.1, vexel::VxEase::circOut);
    });

    const Ref<vexel::VxCamera> camera = VxG::get_camera();
    // Closing normally hangs on the end of the zoom tween. Without a camera there is no such
    // tween, so the screen closes right away.
    if (!camera) {
        close();
        return;
    }
    // Held, so that the screen can cancel it when it goes before the zoom is back.
    zoomTween_ = InPlayScreen::tween(camera, {{"zoom", oldZoom}}, 0.1, vexel::VxEase::circOut, std::nullopt,
                                     [this](vexel::VxTween*) { close(); });
}

void PauseSubState::destroy() {
    // The player is kept for the next pause; only this screen's track goes (its volume and
    // pan object stay with it).
    if (pauseMusic_) {
        pauseMusic_->stop();
        pauseMusic_->reset();
    }
    // The kept screen opens again with its members.
    if (kept_) return;
    // A tween still running would call close on a screen that has already given up its members.
    if (zoomTween_) zoomTween_->cancel();
    zoomTween_ = nullptr;
    looks_.clear();
    // These references keep the decoded sounds alive even after the asset cache has let them go.
    tracks_.clear();
    background_ = nullptr;
    levelDifficulty_ = nullptr;
    MusicBeatSubstate::destroy();
}

// [SECTION] Button actions

void PauseSubState::resume() {
    // Only tests the latch and does not set it, since resuming does not leave the song.
    if (selectedSomethin) return;
    if (PlayState::camGame) PlayState::camGame->pauseScrolling = false;
    daClose();
}

// Expects the caller to have tested the latch. It sets the latch first, so further presses during
// the fade do nothing.
void PauseSubState::restartSong() {
    selectedSomethin = true;
    VxG::sound->play(Paths::sound("confirmMenu"));
    if (const Ref<vexel::VxCamera> camera = VxG::get_camera())
        camera->fade(vexel::VxColor(0xFF000000u), 0.1, true);
    ModchartHooks::closeHeld();
    VxG::resetState();
}

void PauseSubState::restart() {
    if (selectedSomethin) return;
    restartSong();
}

void PauseSubState::restartCutscene() {
    if (selectedSomethin) return;
    // Cleared before restartSong resets the state. The flag is static, so it outlives this play
    // screen and the next one finds it false.
    PlayState::seenCutscene = false;
    restartSong();
}

// Latches first, so a second press cannot start another exit; SongExit decides which list to go
// to.
void PauseSubState::backToList() {
    if (selectedSomethin) return;
    selectedSomethin = true;
    VxG::sound->play(Paths::sound("confirmMenu"));
    if (const Ref<vexel::VxCamera> camera = VxG::get_camera())
        camera->fade(vexel::VxColor(0xFF000000u), 0.1, true);
    SongExit::toSongList();
}

// Works like backToList but starts no camera fade of its own.
void PauseSubState::exitToMenu() {
    if (selectedSomethin) return;
    selectedSomethin = true;
    VxG::sound->play(Paths::sound("confirmMenu"));
    SongExit::toMainMenu();
}

// [SECTION] Members by name

namespace {

// A track table as rows of [title, artist].
std::vector<platform::Dynamic> table(const std::vector<std::vector<String>>& rows) {
    // Builds fresh arrays at every call, so changing the returned rows does not alter the track
    // tables.
    std::vector<platform::Dynamic> out;
    for (const std::vector<String>& row : rows) {
        platform::Dynamic entry = platform::Dynamic::array();
        for (const String& cell : row) entry.push_back(cell);
        out.push_back(std::move(entry));
    }
    return out;
}

}  // namespace

// Built once, on the first call, and chained to the parent's registry. The strings are the names
// outside callers use, so renaming a C++ member must leave its string alone; preloadChapterTracks,
// for one, is reached under a different name. Reading pauseMusic goes through get_pauseMusic and
// so creates the player if there is none yet.
const vexel::VxPropertyRegistry& PauseSubState::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        using C = PauseSubState;
        vexel::VxPropertyRegistry reg(vxClassName, &MusicBeatSubstate::staticProperties(),
                                      &vexel::vxToParent<C, MusicBeatSubstate>);
        vexel::VxPropertyRegistry::Builder<C>(reg)
            .field("musicNum", &C::musicNum)
            .field("songName", &C::songName)
            .field("artistName", &C::artistName)
            .field("folderToCheck", &C::folderToCheck)
            .object<vexel::VxText>(
                "nowPlaying", [](C& c) { return c.nowPlaying.get(); },
                [](C& c, vexel::VxText* t) { c.nowPlaying = Ref<vexel::VxText>(t); }, false)
            .object<vexel::VxText>(
                "levelInfo", [](C& c) { return c.levelInfo.get(); },
                [](C& c, vexel::VxText* t) { c.levelInfo = Ref<vexel::VxText>(t); }, false)
            .field("changeZoom", &C::changeZoom)
            .field("oldZoom", &C::oldZoom)
            .field("zoomTo", &C::zoomTo)
            .field("selectedSomethin", &C::selectedSomethin)
            .method("daClose", &C::daClose)
            .method("playPauseMusic", [](C& c, Int week) { c.playPauseMusic(week); })
            .staticObject<vexel::VxSound>("pauseMusic", [] { return get_pauseMusic().get(); })
            .staticReadOnlyList("week1Musics", [] { return table(week1Musics); })
            .staticReadOnlyList("week2Musics", [] { return table(week2Musics); })
            .staticMethod("preloadShit", [](Int week) { preloadChapterTracks(week); });
        return reg;
    }();
    return r;
}

}  // namespace game
