#pragma once

#include "platform/core/Types.h"

// Every interface text the game shows, one per key of a language file, named exactly
// like the key.
// clang-format off
#define PELLOX_LANGUAGE_KEYS(X) \
    X(pressToPlay) \
    X(welcomeText) \
    X(controls) \
    X(accessibility) \
    X(language) \
    X(done) \
    X(storyMode) \
    X(freeplay) \
    X(options) \
    X(quit) \
    X(weekScore) \
    X(tracks) \
    X(chapter) \
    X(difficultyPeaceful) \
    X(songScore) \
    X(healthType) \
    X(healthTypeChangeInfo) \
    X(difficultyHard) \
    X(difficultyHardcore) \
    X(difficultyUltraHardcore) \
    X(nowPlaying) \
    X(difficultyEasy) \
    X(difficultyNormal) \
    X(gameMenu) \
    X(resume) \
    X(restart) \
    X(restartCutscene) \
    X(exit2Menu) \
    X(youDied) \
    X(respawn) \
    X(retry) \
    X(score) \
    X(deathRegular) \
    X(connectionLost) \
    X(kickedForSpam) \
    X(gameplay) \
    X(graphics) \
    X(cerdits) \
    X(audioOffset) \
    X(spectatorModeSett) \
    X(on) \
    X(off) \
    X(gameplaySett) \
    X(middleScroll) \
    X(downScroll) \
    X(resetButton) \
    X(ghostTapping) \
    X(accuracyMode) \
    X(accurate) \
    X(complex) \
    X(dialoguesInGame) \
    X(framerate) \
    X(shaders) \
    X(distractions) \
    X(songPos) \
    X(noteSplashes) \
    X(npsDisplay) \
    X(colourblindFilter) \
    X(none) \
    X(protanopia) \
    X(protanomaly) \
    X(deuteranopia) \
    X(tritanopia) \
    X(tritanomaly) \
    X(achromatopsia) \
    X(achromatomaly) \
    X(keyBinds) \
    X(notes) \
    X(up) \
    X(down) \
    X(left) \
    X(right) \
    X(misc) \
    X(regenPotionKey) \
    X(actionKey) \
    X(screenShot) \
    X(fullscreen) \
    X(defaultKey) \
    X(forceUnicode) \
    X(comboLoss) \
    X(cantDie) \
    X(cutsceneInfo) \
    X(cutsceneResume) \
    X(screenshotTaken) \
    X(nps) \
    X(misses) \
    X(accuracy) \
    X(combo) \
    X(spectatorMode) \
    X(perfect) \
    X(great) \
    X(good) \
    X(alright) \
    X(clear) \
    X(notPerfect) \
    X(doingGreat) \
    X(doingGood) \
    X(doingAlright) \
    X(keepTrying) \
    X(gotSpirit) \
    X(meh) \
    X(practice) \
    X(howTheFu) \
    X(deathReset) \
    X(deathCrushed) \
    X(deathWither) \
    X(deathSlain) \
    X(deathShot) \
    X(deathSnowball) \
    X(deathLeft) \
    X(boyfriendName) \
    X(girlfriendName) \
    X(pillagerName) \
    X(zombieName) \
    X(skeletonName) \
    X(skeletonWithGuittarName) \
    X(wardenName) \
    X(witherSkeletonName) \
    X(zombiePigName) \
    X(piglinName) \
    X(bruteName) \
    X(languageName) \
    X(extras) \
    X(poem) \
    X(enableBotPlay) \
    X(disableBotPlay) \
    X(noteSkins) \
    X(note) \
    X(yes) \
    X(no) \
    X(back) \
    X(disabled) \
    X(notesDefault) \
    X(notesDDR) \
    X(notesCircle) \
    X(notesRhombus) \
    X(notesSquare) \
    X(notesBar) \
    X(keyRefused) \
    X(keyUnknown) \
    X(keySavedUnknown) \
    X(keyShared)
// clang-format on

namespace game {

// The interface texts of the chosen language, one static text per key of its language
// file "languages/<code>.json", and the font every screen draws them with
// ("assets/fonts/" + fontUsed). A text the file does not give is empty. Never
// instantiated; screens read the fields when they build their texts.
class Language {
public:
    static inline platform::String fontUsed;
    // The path of that font, "assets/fonts/" + fontUsed.
    static platform::String fontPath() { return "assets/fonts/" + fontUsed; }
#define PELLOX_LANGUAGE_FIELD(name) static inline platform::String name;
    PELLOX_LANGUAGE_KEYS(PELLOX_LANGUAGE_FIELD)
#undef PELLOX_LANGUAGE_FIELD

    // Loads the texts of the save's "language". A code with no file (or one that is no
    // language code) is reset to "en-us", in the save too, with the trace line "reset to
    // en-us, cause <code> is missing". A file that cannot be read or parsed is traced and
    // "en-us" is tried; when that fails too every text is empty. The font is "unifont.ttf"
    // when the file's "usesUnicode" or the save's "forceUnicode" is set, else
    // "terravox.ttf".
    static void regenerateLang();
};

}  // namespace game
