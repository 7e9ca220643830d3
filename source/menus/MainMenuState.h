#pragma once

#include <functional>
#include <vector>

#include "source/menus/AssetPreload.h"
#include "source/menus/MenuScreens.h"
#include "source/menus/WidgetButtonFwd.h"
#include "source/states/MusicBeatState.h"
#include "vexel/VxCamera.h"
#include "vexel/addons/display/VxBackdrop.h"
#include "vexel/text/VxText.h"

namespace game {

class TerravoxButton;

// The hub after the title screen: a scrolling panorama under the logo, four themed buttons
// (story mode, free play, options, quit), the language button and the hidden random-song
// button, a pulsing splash text and the version line. Choices are made with the mouse; the
// keyboard serves BACK (to the title screen) and a hidden four-letter word.
class MainMenuState : public MusicBeatState {
    VX_CLASS_NAME(MainMenuState, "MainMenuState");
    VX_PROPERTIES(MainMenuState)
public:
    // The panorama's x when the menu was left; its scroll goes on from there.
    static inline Float& panoramaX = MenuScreens::panoramaX;
    // Chosen by the title screen.
    static inline String& panoramaImage = MenuScreens::panoramaImage;
    static inline String& playedMusic = MenuScreens::playedMusic;
    static inline String quillexEngineVer = "1.0";
    static inline String gameVer = "1.19";

    // With firstStart the menu fades in without an in-transition and takes input only
    // after its one-second fade.
    explicit MainMenuState(Bool firstStart = false);
    ~MainMenuState() override;

    Bool firstStart = false;
    // A choice was made or the opening fade runs: further choices and BACK are ignored.
    Bool selectedSomethin = false;
    // The secret word: Q, U, O, I.
    std::vector<Int> entityKeys{81, 85, 79, 73};
    Int pressCount = 0;
    // Declared for other screens; it has no behaviour here.
    Int curSelected = 0;
    Ref<vexel::VxText> splashText;
    Ref<vexel::VxCamera> camBG;
    Ref<vexel::VxCamera> camMenu;
    std::function<void()> setPanoX;

    Ref<vexel::VxBackdrop> panorama;
    Ref<vexel::VxSprite> logo;
    Ref<TerravoxButton> storyButton, freeplayButton, optionsButton, quitButton;
    Ref<WidgetButton> languageButton, randomButton;
    Ref<vexel::VxText> versionText;

    void create() override;
    void update(Float elapsed) override;
    void destroy() override;

    static std::vector<String> loadSplashTexts();
    // What create decodes, for a screen that opens the menu to decode ahead: the menu music
    // when no music plays, the panorama and the logo.
    static AssetPreload::Ids assetIds();
    // The opening the main menu and the first-launch screen share: the presence line, the menu
    // music (faded in when it plays, else started at 125 BPM), the mouse, the panorama camera
    // under a transparent menu camera that draws by default, and the scrolling panorama added
    // to `screen`, whose x `setPanoX` keeps in panoramaX.
    static void openMenuScene(vexel::VxState& screen, Ref<vexel::VxCamera>& camBG,
                              Ref<vexel::VxCamera>& camMenu, Ref<vexel::VxBackdrop>& panorama,
                              std::function<void()>& setPanoX);
    void updateSplashFormat();
    // 38 for a text shorter than 36 characters, else the nearest whole number to 1350
    // over its length.
    static Int splashSize(const String& text);

    // [SECTION] Choices (button callbacks)
    void chooseStoryMode();
    void chooseFreeplay();
    void chooseOptions();
    void chooseLanguage();
    // Writes the save and ends the process with exit code 0.
    void quitGame();
    // The hidden song; it does not lock the menu.
    void randomSong();

private:
    Ref<WidgetButton> squareButton(const String& image);
};

}  // namespace game
