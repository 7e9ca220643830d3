/*
 * Gives Lua scripts six functions that read, move and resize the program's window. They go through
 * a replaceable Access object, which by default asks the platform for its window at each call. The
 * two functions that change something first leave when there is no window or it is in full screen,
 * then pass the script's numbers through clampSize or clampPosition before applying them. The
 * clamps work on plain rectangles and touch no window themselves.
 */
#include "source/modchart/ModchartWindow.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "source/modchart/LuaBridge.h"

namespace game {

using platform::Int;

namespace {

// The application's one window, when there is one.
class PlatformWindow : public ModchartWindow::Access {
public:
    bool available() const override { return window() != nullptr; }
    bool fullscreen() const override { return window() && window()->get_fullscreen(); }
    // A zero rectangle stands for no window, which is how the getters come to return 0.
    ModchartWindow::Rect frame() const override {
        platform::Window* w = window();
        if (!w) return {};
        return {w->get_x(), w->get_y(), w->width(), w->height()};
    }
    void move(Int x, Int y) override {
        if (platform::Window* w = window()) w->setPosition(x, y);
    }
    void resize(Int width, Int height) override {
        if (platform::Window* w = window()) w->resize(width, height);
    }
    // Stays empty without a window; the position clamp then changes nothing and the size clamp
    // keeps just its lower bound.
    std::vector<ModchartWindow::Rect> displays() const override {
        std::vector<ModchartWindow::Rect> out;
        if (platform::Window* w = window())
            for (const platform::Window::DisplayBounds& d : w->displayUsableBounds())
                out.push_back({d.x, d.y, d.width, d.height});
        return out;
    }
    ModchartWindow::Rect displayMode() const override {
        platform::Window* w = window();
        if (!w) return {};
        const platform::Window::DisplayBounds m = w->displayModeSize();
        return {0, 0, m.width, m.height};
    }

private:
    // Looked up afresh each time and not stored, since both the application and its window may be
    // absent.
    static platform::Window* window() {
        platform::Application* app = platform::Application::current();
        return app ? app->window() : nullptr;
    }
};

std::shared_ptr<ModchartWindow::Access>& accessSlot() {
    static std::shared_ptr<ModchartWindow::Access> slot;
    return slot;
}

// The display holding the frame's centre, else the first; none without displays.
const ModchartWindow::Rect* displayOf(const ModchartWindow::Rect& frame,
                                      const std::vector<ModchartWindow::Rect>& displays) {
    // The ranges below leave out the far edge, so side by side displays don't both claim the
    // centre. A window at x 1500 that is 1000 wide has its centre at 2000 and belongs to a display
    // starting at 1920. The returned pointer points into displays and is valid only as long as
    // that vector.
    const Int cx = frame.x + frame.width / 2, cy = frame.y + frame.height / 2;
    for (const ModchartWindow::Rect& d : displays)
        if (cx >= d.x && cx < d.x + d.width && cy >= d.y && cy < d.y + d.height) return &d;
    return displays.empty() ? nullptr : &displays.front();
}

// Raises hi to lo when it is smaller, because std::clamp is undefined for a reversed range.
Int clampInt(int64_t v, int64_t lo, int64_t hi) {
    return static_cast<Int>(std::clamp(v, lo, std::max(lo, hi)));
}

void setWindowPos(LuaCall& c) {
    ModchartWindow::Access& w = ModchartWindow::access();
    if (!w.available() || w.fullscreen()) return;
    // The size is needed as well as the position: how far the corner may leave a display depends
    // on it.
    const ModchartWindow::Rect f = w.frame();
    Int x = c.toInt(0), y = c.toInt(1);
    ModchartWindow::clampPosition(x, y, f.width, f.height, w.displays());
    w.move(x, y);
}
void getWindowX(LuaCall& c) { c.returnInt(ModchartWindow::access().frame().x); }
void getWindowY(LuaCall& c) { c.returnInt(ModchartWindow::access().frame().y); }
void resizeWindow(LuaCall& c) {
    ModchartWindow::Access& w = ModchartWindow::access();
    if (!w.available() || w.fullscreen()) return;
    const ModchartWindow::Rect f = w.frame();
    const std::vector<ModchartWindow::Rect> displays = w.displays();
    Int width = c.toInt(0), height = c.toInt(1);
    ModchartWindow::clampSize(width, height, f, displays);
    w.resize(width, height);
    // A window grown past a display's edge is brought back into view.
    Int x = f.x, y = f.y;
    // Uses the clamped size and the old corner instead of reading the frame again. With one
    // display starting at 0, a window at x -500 shrunk from 600 to 200 wide would end at -300, out
    // of view; it is moved to 64 - 200 = -136.
    ModchartWindow::clampPosition(x, y, width, height, displays);
    if (x != f.x || y != f.y) w.move(x, y);
}
// Comes from the display mode, not from the usable bounds that limit resizeWindow, so the two can
// differ.
void getScreenWidth(LuaCall& c) { c.returnInt(ModchartWindow::access().displayMode().width); }
void getScreenHeight(LuaCall& c) { c.returnInt(ModchartWindow::access().displayMode().height); }

}  // namespace

void ModchartWindow::setAccess(std::shared_ptr<Access> access) { accessSlot() = std::move(access); }

// Builds the platform access on first use and again after setAccess was given null. The slot owns
// the object, so the reference should not be kept across a call to setAccess.
ModchartWindow::Access& ModchartWindow::access() {
    std::shared_ptr<Access>& slot = accessSlot();
    if (!slot) slot = std::make_shared<PlatformWindow>();
    return *slot;
}

// On a display with 1920 x 1040 usable, a request for 5000 x 100 becomes 1920 x 160. The frame
// passed in is the one before the resize, and it decides which display counts.
void ModchartWindow::clampSize(Int& width, Int& height, const Rect& frame,
                               const std::vector<Rect>& displays) {
    const Rect* d = displayOf(frame, displays);
    const Int maxW = d ? std::max(MIN_SIZE, d->width) : std::numeric_limits<Int>::max();
    const Int maxH = d ? std::max(MIN_SIZE, d->height) : std::numeric_limits<Int>::max();
    width = clampInt(width, MIN_SIZE, maxW);
    height = clampInt(height, MIN_SIZE, maxH);
}

void ModchartWindow::clampPosition(Int& x, Int& y, Int width, Int height, const std::vector<Rect>& displays) {
    if (displays.empty()) return;
    // A window smaller than KEEP_VISIBLE has to stay visible in full. The sums below use 64 bits
    // so that extreme positions from a script can't overflow.
    const int64_t keepW = std::min<int64_t>(KEEP_VISIBLE, width),
                  keepH = std::min<int64_t>(KEEP_VISIBLE, height);
    int64_t bestX = x, bestY = y, bestCost = std::numeric_limits<int64_t>::max();
    for (const Rect& d : displays) {
        // The window overlaps the display by keepW and keepH when its corner lies in these ranges.
        const int64_t nx =
            std::clamp<int64_t>(x, int64_t(d.x) - width + keepW, int64_t(d.x) + d.width - keepW);
        const int64_t ny =
            std::clamp<int64_t>(y, int64_t(d.y) - height + keepH, int64_t(d.y) + d.height - keepH);
        // The cost is the horizontal plus the vertical shift. A position that already fits some
        // display costs 0 and stays as it is; on a tie the earlier display wins. For a 1280 wide
        // window and a 1920 wide display at 0, x may run from -1216 to 1856, so 3000 becomes 1856
        // at a cost of 1144.
        const int64_t cost = std::llabs(nx - x) + std::llabs(ny - y);
        if (cost < bestCost) {
            bestCost = cost;
            bestX = nx;
            bestY = ny;
        }
    }
    x = static_cast<Int>(bestX);
    y = static_cast<Int>(bestY);
}

void ModchartWindow::registerFunctions(LuaBridge& bridge) {
    bridge.registerFunction("setWindowPos", setWindowPos);
    bridge.registerFunction("getWindowX", getWindowX);
    bridge.registerFunction("getWindowY", getWindowY);
    bridge.registerFunction("resizeWindow", resizeWindow);
    bridge.registerFunction("getScreenWidth", getScreenWidth);
    bridge.registerFunction("getScreenHeight", getScreenHeight);
}

}  // namespace game
