#pragma once

#include <memory>
#include <vector>

#include "source/menus/Alphabet.h"
#include "source/menus/AssetPreload.h"
#include "source/menus/WidgetButtonFwd.h"
#include "source/states/MusicBeatState.h"
#include "source/updating/UpdateCheck.h"
#include "vexel/VxCamera.h"
#include "vexel/VxSprite.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/system/VxSound.h"
#include "vexel/util/VxTimer.h"

namespace game {

// The first screen: it does the start-up work every later screen relies on (controls,
// presence, the game's save record and its defaults, language, scores, colour filter, key
// scheme), plays the beat-scripted intro of sprite-letter lines on the menu music (in full
// on the first visit, skipped on later ones), shows the title layer and, once confirmed,
// runs the update check on its worker thread and switches to the screen it leads to.
class TitleState : public MusicBeatState {
    VX_CLASS_NAME(TitleState, "TitleState");
    VX_PROPERTIES(TitleState)
public:
    // Where the update check leads.
    enum class NextScreen { MAIN_MENU, FIRST_LAUNCH, UPDATE_NOTICE };

    // The first intro of the process has started; never reset.
    static inline Bool initialized = false;
    // The first line of beat 1.
    static inline const String CREDIT_LINE = "The Pellox team";

    TitleState();
    ~TitleState() override;

    Ref<vexel::VxCamera> camBG, camBG2, camAlphabet, camChars, camOther;
    Ref<vexel::VxSprite> otherCoolBG, coolBG;
    Ref<vexel::VxSprite> aspectBars, logoBl, mobs;
    Ref<WidgetButton> startButton;
    // The cover planes and every intro line.
    Ref<vexel::VxGroup> credGroup;
    // The intro lines only; not on the screen itself.
    Ref<vexel::VxTypedGroup<Alphabet>> textGroup;
    Ref<vexel::VxSprite> blackStuff, whiteStuff;
    Ref<vexel::VxSprite> ngSpr, crew;
    std::vector<String> curWacky;
    Int linesAdded = 0;
    Bool endMore = false;
    Bool skippedIntro = false;
    Bool transitioning = false;
    Float cameraZoom = 1.0;
    Bool doRotate = true;
    Float oldYpos = 0;

    void create() override;
    void update(Float elapsed) override;
    void beatHit() override;
    void stepHit() override;
    void destroy() override;

    // Starts decoding the pictures and making the full-screen fills of the first visit's
    // create, for a game of that size (from the start-up, before the game exists); that
    // create waits for those still running and takes them all.
    static void preloadFirstVisit(Int width, Int height);
    // What the create loads: the pictures of its scene.
    static std::vector<String> sceneImages();
    // The start-up's decodes until the first visit's create takes them; null after.
    static AssetPreload* firstVisitPreload();

    void startIntro();
    // The intro file's lines, each split at "--"; a missing or empty file gives one empty
    // line.
    static std::vector<std::vector<String>> loadIntroTexts();
    void createCoolText(const std::vector<String>& lines);
    void addMoreText(const String& text);
    void deleteCoolText();
    void skipIntro();
    void launchGame();

    // The evaluation of a version list, with the current update source (worker thread).
    static UpdateOutcome onUpdateData(const String& list);
    // The screen an outcome leads to, by the save's "firstLaunch" and whether the notice
    // was left already (main thread).
    static NextScreen chooseNextScreen(const UpdateOutcome& outcome);
    // Writes the check's trace lines and requests the switch (main thread).
    void finishUpdateCheck(const UpdateOutcome& outcome);

private:
    // A white flash of camOther.
    void flash(Float seconds);
    Ref<vexel::VxSprite> picture(const String& key, Float y);
    void startUpdateCheck();
    // The music's time in milliseconds, counted on across its loops.
    Float musicPosition(const Ref<vexel::VxSound>& music);

    // Cancelled with the screen, so neither reaches a screen that is gone.
    Ref<vexel::VxTimer> _introTimer;
    // The menu music and the intro's pictures, decoded while the intro's first second runs;
    // the main menu's pictures, while the confirm timer runs.
    std::unique_ptr<AssetPreload> _introPreload, _menuPreload;
    Ref<vexel::VxTimer> _confirmTimer;
    // The music last seen, its time at the last update and the length of its loops heard
    // since.
    Ref<vexel::VxSound> _music;
    Float _lastMusicTime = 0;
    Float _loopedTime = 0;
};

}  // namespace game
