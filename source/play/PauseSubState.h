#pragma once

#include <vector>

#include "source/states/MusicBeatSubstate.h"

namespace platform {
class Sound;
}  // namespace platform
namespace vexel {
class VxSound;
class VxText;
class VxTween;
}  // namespace vexel

namespace game {

using platform::Bool;
using platform::Float;
using platform::Int;
using platform::Ref;
using platform::String;

// The pause menu over the play screen: it darkens the view and hides the HUD, shows the
// song and difficulty, the chapter's pause track with a slow fade-in, and the buttons to
// resume, restart (with or without the cutscene), go back to the song list or to the main
// menu, while the game camera slowly zooms in. ACCEPT and BACK resume too.
class PauseSubState : public MusicBeatSubstate {
    VX_CLASS_NAME(PauseSubState, "PauseSubState");
    VX_PROPERTIES(PauseSubState)
public:
    // x and y (the player's screen position) are not used; week picks the pause tracks:
    // 1 the "overworld" ones, 2 the "nether" ones, any other value none.
    PauseSubState(Float x, Float y, Int week);
    ~PauseSubState() override;

    // The pause screen of the running play screen: built at its first pause and, at every
    // later one, set back to what the constructor leaves (latch, zoom, its members' alphas and
    // places, a new pause track) instead of built anew. dropKept lets it go (the play screen
    // does as it goes).
    static Ref<PauseSubState> forPlay(Float x, Float y, Int week);
    static void dropKept();

    Int musicNum = 0;
    String songName = "NO SONG FOR UUU";
    String artistName = "MWA HAHA HA";
    String folderToCheck;
    Ref<vexel::VxText> nowPlaying;
    Ref<vexel::VxText> levelInfo;
    // While set, update eases the game camera's zoom toward zoomTo.
    Bool changeZoom = false;
    Float oldZoom = 0;
    Float zoomTo = 0;
    // Set by the first button that leaves the song; from then on nothing else acts.
    Bool selectedSomethin = false;

    // The one pause-track player of the game, made on first use and kept for the process:
    // each pause screen loads into it, and closing a pause screen only stops it and drops
    // what it loaded.
    static const Ref<vexel::VxSound>& get_pauseMusic();
    // [title (also the file name), artist] per track.
    static std::vector<std::vector<String>> week1Musics;
    static std::vector<std::vector<String>> week2Musics;
    // The pause musics of a week as the play screen loads them (none for weeks without).
    static std::vector<String> musicIds(Int week);
    // Loads every track of the chapter once, playing nothing.
    static void preloadChapterTracks(Int week);
    // Both chapters' tracks leave the asset cache and the player (the play screen is left for
    // a menu; the menus' preload decodes them again beside the next song's tracks).
    static void dropChapterTracks();

    // Picks a random track of the chapter and starts it, silent, at a random point of its
    // first half.
    void playPauseMusic(Int week);
    // Fades the screen out and the HUD back in, zooms the camera back and then closes.
    void daClose();

    void create() override;
    void update(Float elapsed) override;
    void destroy() override;

    // [SECTION] Button actions
    void resume();
    void restart();
    void restartCutscene();
    void backToList();
    void exitToMenu();

private:
    void addButtons();
    // The fade-in of the background and the two lines, and the zoom target.
    void startOpening();
    // Alpha 0 for the play screen's HUD; create does it, and the first update of a reopened
    // screen (create runs once).
    void hideHud();
    void reopen(Int week);
    // Each member's alpha and place as the constructor left them.
    struct Look {
        vexel::VxSprite* sprite;
        Float alpha, x, y;
    };
    std::vector<Look> looks_;
    Ref<vexel::VxSprite> background_;
    Ref<vexel::VxText> levelDifficulty_;
    Int week_ = 0;
    // The kept screen of forPlay: closing it keeps its members.
    Bool kept_ = false;
    Bool reopened_ = false;
    static Ref<PauseSubState> keptScreen_;
    static const void* keptFor_;
    // The chapter's tracks as the table lists them (null where one is not in the game), taken
    // once, and the now-playing line's text, written in place.
    std::vector<Ref<platform::Sound>> tracks_;
    String nowPlayingText_;
    Ref<vexel::VxTween> zoomTween_;
    // The screen whose completion callback the pause-track player holds.
    static const PauseSubState* musicOwner_;
    // Until the first update has run.
    Bool opening_ = true;
    static Ref<vexel::VxSound> pauseMusic_;
    // The restart and restart-cutscene steps after the latch.
    void restartSong();
};

}  // namespace game
