#pragma once

#include <memory>
#include <vector>

#include "platform/core/Types.h"

namespace game {

class LuaBridge;

// The script functions for the program's window ("setWindowPos" to "getScreenHeight").
// Sizes are kept between MIN_SIZE and the usable bounds of the window's display, a moved
// window keeps at least a KEEP_VISIBLE square on some display, and in full screen both
// calls change nothing. Nothing is put back when the song ends.
class ModchartWindow {
public:
    static constexpr platform::Int MIN_SIZE = 160;
    static constexpr platform::Int KEEP_VISIBLE = 64;

    struct Rect {
        platform::Int x = 0;
        platform::Int y = 0;
        platform::Int width = 0;
        platform::Int height = 0;
    };

    // What the functions use of the window: the platform window unless a test puts its own.
    class Access {
    public:
        virtual ~Access() = default;
        // False without a window: the calls change nothing and the reads give 0.
        virtual bool available() const = 0;
        virtual bool fullscreen() const = 0;
        virtual Rect frame() const = 0;
        virtual void move(platform::Int x, platform::Int y) = 0;
        virtual void resize(platform::Int width, platform::Int height) = 0;
        // The usable bounds of every display.
        virtual std::vector<Rect> displays() const = 0;
        // The size of the display mode of the window's display.
        virtual Rect displayMode() const = 0;
    };
    // Null puts the platform window back.
    static void setAccess(std::shared_ptr<Access> access);
    static Access& access();

    static void registerFunctions(LuaBridge& bridge);

    // [SECTION] The clamps
    // The size within MIN_SIZE and the usable bounds of the display the window is on.
    static void clampSize(platform::Int& width, platform::Int& height, const Rect& frame,
                          const std::vector<Rect>& displays);
    // The position, moved as little as needed to keep a KEEP_VISIBLE square on a display.
    static void clampPosition(platform::Int& x, platform::Int& y, platform::Int width, platform::Int height,
                              const std::vector<Rect>& displays);
};

}  // namespace game
