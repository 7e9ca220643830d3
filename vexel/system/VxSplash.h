#pragma once

#include <functional>
#include <vector>

#include "vexel/VxState.h"
#include "vexel/util/VxColor.h"

namespace platform {
class Graphics;
class Sprite;
class TextField;
}  // namespace platform

namespace vexel {

class VxTimer;
class VxTween;

// The engine's start-up splash state, shown first when the game is not told to skip it: the
// five parts of the logo appear one after another on the stage with the engine's name
// under them and a jingle, then everything fades out and the next state starts. While it
// runs the cameras' background is black, the time step is variable, auto-pause is off and
// the keyboard is switched off; all of it is restored when it ends.
class VxSplash : public VxState {
public:
    // The state started when the splash ends; empty at start.
    static inline VxStateFactory nextState;
    // No jingle when set.
    static inline Bool muted = false;

    // When each part shows, its colour (RRGGBB) and its drawing, part by part.
    static constexpr Int PARTS = 5;
    static constexpr Float PART_TIMES[PARTS] = {0.041, 0.184, 0.334, 0.495, 0.636};
    static constexpr Int PART_COLORS[PARTS] = {0x00B922, 0xFFC132, 0xF5274E, 0x3641FF, 0x04CDFB};
    // Seconds of the fade that starts with the last part.
    static constexpr Float FADE_TIME = 3;

    VxSplash();

    void create() override;
    // Centres the logo and the text in the stage and scales them by the game's scale.
    void onResize(Int width, Int height) override;
    void destroy() override;

    // Shows the next part; the last one starts the fade.
    void timerCallback(VxTimer* timer);
    // Restores what the splash changed, takes its drawings off the stage and switches to
    // the next state.
    void onComplete(VxTween* tween);

    void drawGreen();
    void drawYellow();
    void drawRed();
    void drawBlue();
    void drawLightBlue();

    // The logo and the engine's name on the stage (null once the splash is destroyed).
    const Ref<platform::Sprite>& get_logo() const { return _sprite; }
    const Ref<platform::TextField>& get_text() const { return _text; }

private:
    Ref<platform::Sprite> _sprite;
    Ref<platform::Graphics> _gfx;
    Ref<platform::TextField> _text;
    std::vector<Float> _times;
    std::vector<Int> _colors;

    std::vector<std::function<void()>> _functions;
    // The parts shown so far.
    Int _curPart = 0;
    VxColor _cachedBgColor = VxColor(0xFF000000u);
    Bool _cachedTimestep = true;
    Bool _cachedAutoPause = true;

    // One filled polygon of the logo in the part's colour, relative to the logo's centre.
    void drawPolygon(Int color, std::initializer_list<std::pair<Float, Float>> points);
};

}  // namespace vexel
