#pragma once

#include "source/options/OptionPage.h"

namespace game {

// The video settings: the frame-rate cap, stepped by its button and applied to the engine
// and the stage at once, five toggle buttons and a done button. Done and the back control
// write the save and return to the hub.
class VideoMenu : public MusicBeatState {
    VX_CLASS_NAME(VideoMenu, "VideoMenu");
    VX_PROPERTIES(VideoMenu)
public:
    // Shown after a cap equal to the display's refresh rate.
    static inline const String VSYNC_SUFFIX = "Hz (V-Sync)";

    VideoMenu();
    ~VideoMenu() override;

    // The five toggles, in button order after the cap.
    static const std::vector<optionPage::Setting>& settings();
    // The refresh rate of the window's display in whole hertz; an unknown rate (none, or
    // not above 0) counts as 60.
    static Int refreshRate();
    // The cap a press gives from cap c on a display of rate r.
    static Float nextCap(Float c, Int r);
    // The cap button's label for the stored cap.
    static String capText();

    void create() override;
    void update(Float elapsed) override;

    WidgetButton* capButton() const { return _cap; }
    WidgetButton* doneButton() const { return _done; }
    // Click, step the stored cap, apply it to the engine and the stage, relabel.
    void stepCap();

private:
    WidgetButton* _cap = nullptr;
    WidgetButton* _done = nullptr;
};

}  // namespace game
