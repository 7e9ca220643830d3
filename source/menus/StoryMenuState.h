#pragma once

#include <memory>
#include <vector>

#include "source/menus/AssetPreload.h"
#include "source/menus/MenuScreens.h"
#include "source/menus/SongLoader.h"
#include "source/menus/WidgetButtonFwd.h"
#include "source/states/MusicBeatState.h"
#include "vexel/VxCamera.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/text/VxText.h"
#include "vexel/util/VxTimer.h"

namespace game {

using platform::Bool;
using platform::String;

// The chapter selection of story mode: one full-screen picture per chapter in a sliding
// carousel, the chapter's songs, its best score, a start button, arrows, a peaceful box and
// a back button. Starting a chapter fills the play screen's story statics and, one second
// later, opens the play screen; the first chart is read on a loader thread meanwhile, and a
// chart that cannot be read leaves the menu selectable with a notice.
class StoryMenuState : public MusicBeatState {
    VX_CLASS_NAME(StoryMenuState, "StoryMenuState");
    VX_PROPERTIES(StoryMenuState)
public:
    // One entry per chapter index; a chapter may be started when its entry is true.
    static inline std::vector<bool>& weekUnlocked = MenuScreens::weekUnlocked;

    // The chart name suffix of a difficulty: 0 "-peaceful", 2 "-hardcore", others none.
    static String difficultySuffix(Int difficulty);

    explicit StoryMenuState(Ref<vexel::TransitionData> transIn = nullptr,
                            Ref<vexel::TransitionData> transOut = nullptr);
    ~StoryMenuState() override;

    // Per chapter index, its songs.
    std::vector<std::vector<String>> weekData;
    Int curWeek = 0;
    // 1 normal, 0 peaceful.
    Int curDifficulty = 1;
    Bool selectedSomethin = false;
    Int lerpScore = 0;
    Int intendedScore = 0;
    Ref<vexel::VxTypedGroup<vexel::VxSprite>> menuItems;
    Ref<vexel::VxSprite> chapter;
    Ref<vexel::VxCamera> camBG;
    Ref<vexel::VxCamera> camOther;
    Ref<vexel::VxText> scoreText;
    Ref<vexel::VxText> txtTracklist;
    Ref<vexel::VxText> cantPlayText;
    Ref<vexel::VxText> startButtonLabbel;
    Ref<vexel::VxSprite> aspectBars;
    Ref<WidgetButton> leftArrow, rightArrow, checkBox, backButton, startButton;
    Ref<vexel::VxSprite> checkMark;
    Ref<vexel::VxText> peacefulText;

    void create() override;
    void update(Float elapsed) override;
    void beatHit() override;
    void destroy() override;

    void changeItem(Int change = 0);
    void selectWeek();
    void updateText();
    // Shows a notice in the middle of the screen that fades after half a second.
    void showNotice(const String& text);

    // The box's callback: alternates peaceful and normal.
    void togglePeaceful();
    // The back button's callback.
    void leave();

private:
    // The one-second wait is over: enter the song once its chart is read.
    void enterSong();

    std::unique_ptr<SongLoader> _loader;
    uint64_t _generation = 0;
    Ref<vexel::VxTimer> _startTimer;
    Bool _waitOver = false;
    Bool _chartLanded = false;
    // The first song's tracks, decoded during the wait, and the images of its stage and
    // cast, from when its chart lands.
    std::unique_ptr<AssetPreload> _tracks, _images;
    platform::DynamicBox _chart;
    SectionNoteLists _chartNotes;
    String _chartError;
    // The score the text shows; the text is rebuilt only when it changes.
    Int _shownScore = 0;
};

}  // namespace game
