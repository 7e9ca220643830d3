#pragma once

#include <vector>

#include "source/menus/WidgetButtonFwd.h"
#include "source/states/MusicBeatState.h"
#include "vexel/VxCamera.h"
#include "vexel/addons/display/VxBackdrop.h"
#include "vexel/text/VxText.h"

namespace game {

using platform::Bool;
using platform::String;

// The update notice: the running build is older than the newest one published. Shows the
// versions and the changelog in a pane that scrolls by wheel and by dragging its thumb,
// and offers Download Update (opens the download page, stays) and Cancel (goes on to the
// first-launch screen or the main menu, as the title screen would have).
class UpdateAvailableScreen : public MusicBeatState {
    VX_CLASS_NAME(UpdateAvailableScreen, "UpdateAvailableScreen");
    VX_PROPERTIES(UpdateAvailableScreen)
public:
    // The player has left the notice in this process; later checks do not open it again.
    static inline bool leftState = false;

    UpdateAvailableScreen(std::vector<String> files, String ver, String changelog);
    ~UpdateAvailableScreen() override;

    Ref<vexel::VxCamera> camOptions, camMenu, camTop, camTransition;
    String fontUsed;
    Float maxScroll = 0;
    // Once set, input is ignored: the screen is being left.
    Bool selectedSomethin = false;
    Ref<vexel::VxBackdrop> darkDirtBG;
    Ref<vexel::VxSprite> scrollBar;
    Ref<vexel::VxSprite> scrollTrack;
    Ref<vexel::VxText> titleText;
    Ref<vexel::VxText> changelogText;
    // The change lines handed over; kept, not shown.
    std::vector<String> files;
    String ver;
    String changelog;
    Ref<WidgetButton> cancelButton, downloadButton;
    // While the thumb is dragged: the mouse y in the pane and the thumb y when it began.
    Bool mouseClickScrolling = false;
    Float startMousePos = 0;
    Float startBarOffset = 0;

    Float get_scroll() const { return _scroll; }
    // Limits the value to 0..maxScroll and moves the pane's background, the thumb (unless
    // it is being dragged) and the changelog with it.
    Float set_scroll(Float value);

    // The thumb's travel: track height less thumb height, 0 when the thumb fills the track.
    Float thumbTravel() const;

    void create() override;
    void update(Float elapsed) override;

    void cancel();
    void download();
    // The download page, with "https://" put in front when it names no scheme; empty when it
    // names a scheme other than http or https.
    static String downloadAddress(const String& url);

private:
    Ref<WidgetButton> makeButton(const String& text, std::function<void()> action);
    // Leaves for the next screen; sound: the click is played (Cancel).
    void leave(Bool sound);
    Float _scroll = 0;
    Float trackHeight() const;
};

}  // namespace game
