/*
 * Answers how a song differs from the defaults, given its lower-case name. The first lookup builds
 * one static table whose rows pair a name with a complete SongTraits, made from the header's
 * defaults with some fields changed. Songs with longer lists of changes have a builder function of
 * their own; the others pass a small lambda through a shared helper. Later lookups just scan the
 * table and hand out references into it.
 */
#include "source/data/SongTraits.h"

#include <utility>

namespace game {

namespace {

SongTraits bastion() {
    SongTraits t;
    t.events = SongTraits::Events::BASTION;
    t.openingCutscene = "bastion";
    t.closingCutscene = "bastion-outro";
    t.respawns = true;
    t.skipsCountdown = true;
    t.hidesOpponentIcon = true;
    t.noDamage = true;
    return t;
}

SongTraits deepDark() {
    SongTraits t;
    t.events = SongTraits::Events::DEEP_DARK;
    t.openingCutscene = "deepdark";
    t.shiftedPlayerStrums = true;
    t.skipsCountdown = true;
    t.vignetteOverlay = true;
    // The name, the showing and the throwing of the second item are separate fields, so all three
    // have to be set; naming the item alone would leave it off the hotbar.
    t.secondItem = "snowball";
    t.showsSecondItem = true;
    t.snowballs = true;
    t.noDamage = true;
    t.coldParticles = true;
    return t;
}

SongTraits onward() {
    SongTraits t;
    t.events = SongTraits::Events::ONWARD;
    t.openingCutscene = "intro";
    t.skipsCountdown = true;
    t.noDamage = true;
    t.walking = true;
    // Independent of the snowballs flag, which stays false here: this sets what missed arrow notes
    // do, not what the player can throw.
    t.arrows = SongTraits::Arrows::SNOWBALLS;
    return t;
}

SongTraits portal() {
    SongTraits t;
    t.events = SongTraits::Events::PORTAL;
    t.skipsCountdown = true;
    t.jukeboxCard = false;
    t.hidesChapterArt = true;
    t.alwaysHearts = true;
    t.firstItem = "stick";
    t.noDamage = true;
    t.singlePotion = true;
    return t;
}

SongTraits raid() {
    SongTraits t;
    t.events = SongTraits::Events::RAID;
    t.skipsCountdown = true;
    t.jukeboxCard = false;
    t.showsSecondItem = true;
    t.shakesOnBlock = true;
    t.arrows = SongTraits::Arrows::SHOTS;
    return t;
}

SongTraits spawners() {
    SongTraits t;
    t.events = SongTraits::Events::SPAWNERS;
    t.openingCutscene = "raid-outro";
    t.skipsCountdown = true;
    t.jukeboxCard = false;
    t.startsDark = true;
    return t;
}

// Takes a plain function pointer, so the lambdas passed in must not capture anything.
SongTraits with(void (*set)(SongTraits&)) {
    SongTraits t;
    set(t);
    return t;
}

}  // namespace

// The text is compared exactly, case included: "raid" finds its row, while "Raid" falls through to
// the defaults.
const SongTraits& SongTraits::of(std::string_view lowerSong) {
    static const std::pair<const char*, SongTraits> table[] = {
        {"bastion", bastion()},
        {"borins", with([](SongTraits& t) { t.hidesFirstItem = true; })},
        {"craft away", with([](SongTraits& t) {
             t.dialogueHidesPortrait = true;
             t.introCover = IntroCover::NONE;
         })},
        {"deep dark", deepDark()},
        {"entity", with([](SongTraits& t) {
             t.entityRatings = true;
             t.hardHearts = true;
         })},
        {"espionage", with([](SongTraits& t) { t.hiddenOpponent = true; })},
        {"fortress", with([](SongTraits& t) {
             t.events = SongTraits::Events::FORTRESS;
             t.skipsCountdown = true;
             t.jukeboxCard = false;
             t.firstItem = "golden_mic";
             t.needsVideos = true;
         })},
        {"onward", onward()},
        {"pigomania", with([](SongTraits& t) {
             t.events = SongTraits::Events::PIGOMANIA;
             t.skipsCountdown = true;
             t.smallPlayer = true;
         })},
        {"portal", portal()},
        {"practice", with([](SongTraits& t) { t.singlePotion = true; })},
        {"raid", raid()},
        {"spawners", spawners()},
        {"thorns", with([](SongTraits& t) {
             t.darkDialogue = true;
             t.introCover = IntroCover::RED;
         })},
    };
    // Static because it is returned by reference; a local object would be gone before the caller
    // could read it.
    static const SongTraits none;
    for (const auto& [name, traits] : table)
        if (lowerSong == name) return traits;
    return none;
}

}  // namespace game
