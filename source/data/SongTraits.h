#pragma once

#include <optional>
#include <string_view>

#include "platform/core/Types.h"

namespace game {

// What a song of the pack does differently, by its lower-case name: one table, looked up
// once when the song is set (a song not in it has the defaults). The play screen, the song
// menus and the characters take their per-song choices from here.
struct SongTraits {
    // The song's scripted beat and step events.
    enum class Events { NONE, DEEP_DARK, PORTAL, RAID, PIGOMANIA, BASTION, FORTRESS, SPAWNERS, ONWARD };
    Events events = Events::NONE;
    // The screen opens with the song's cutscene in chapter play (or with the saved
    // "dialoguesFreeplay"); none opens with the countdown.
    std::optional<const char*> openingCutscene;
    bool skipsCountdown = false;
    // The song closes with this cutscene in chapter play (or with the saved
    // "dialoguesFreeplay") before the song ends.
    std::optional<const char*> closingCutscene;
    // The song's start shows the jukebox title card.
    bool jukeboxCard = true;
    // The hearts are on whatever the menu chose.
    bool alwaysHearts = false;
    // The hearts take the hardcore sheet at every difficulty.
    bool hardHearts = false;
    // Game over respawns: the song goes on to its end.
    bool respawns = false;
    // The player's receptors sit further left (the two left lanes more).
    bool shiftedPlayerStrums = false;
    // The player's own sheet ("bf") is drawn at 0.4 of its size.
    bool smallPlayer = false;
    // The game and HUD cameras start hidden.
    bool startsDark = false;
    // The opponent and the HUD start hidden, with full health.
    bool hiddenOpponent = false;
    bool hidesOpponentIcon = false;
    // The vignette is drawn on the overlay camera.
    bool vignetteOverlay = false;
    // [SECTION] Hotbar and damage
    const char* firstItem = "mic";
    bool hidesFirstItem = false;
    const char* secondItem = "sheild";
    bool showsSecondItem = false;
    // Snowballs: the second item shows its count, the action key throws one, "press space"
    // shows and the window turns dark; the reset key cannot kill.
    bool snowballs = false;
    bool noDamage = false;
    // The potion can be drunk once and its slot is hidden.
    bool singlePotion = false;
    // [SECTION] Play
    // The player walks through the song: walking off the left edge kills, the beat bounce
    // pushes, and the potion's particles are left behind while walking.
    bool walking = false;
    // The potion's particles take the cold tint.
    bool coldParticles = false;
    // Blocks shake the cameras.
    bool shakesOnBlock = false;
    bool entityRatings = false;
    // What a missed arrow note does: snowballs (the first kind hurts a little, the third only
    // throws) or shots (the second kind hurts a lot and shakes the cameras).
    enum class Arrows { NONE, SNOWBALLS, SHOTS } arrows = Arrows::NONE;
    // [SECTION] The dialogue box
    bool dialogueHidesPortrait = false;
    // Dark portrait and drop shadow on white text; the music fades out with the last line.
    bool darkDialogue = false;
    // The black-screen opening before the box: a black cover that fades in steps, none, or
    // none and a red cover that stays for the rest of the song.
    enum class IntroCover { BLACK, NONE, RED } introCover = IntroCover::BLACK;

    // [SECTION] The song menus
    // Free play hides the second chapter's disc and jukebox while the song is selected.
    bool hidesChapterArt = false;
    // Free play starts the song through the video preload even without "dialoguesFreeplay".
    bool needsVideos = false;

    static const SongTraits& of(std::string_view lowerSong);
};

}  // namespace game
