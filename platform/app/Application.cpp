/*
 * Runs the program's main loop and stands between SDL and the stage. exec repeats pump, which
 * turns waiting SDL events into stage events and, when the pacer says so, runs a frame: queued
 * main-thread work, sound, "enterFrame", drawing, captures, then presenting. Listener code reached
 * from the loop runs inside guarded, which hands escaping errors to the stage. An empty window_ is
 * what marks a headless run, and most methods branch on it. quit only sets a flag that the loops
 * check, while shutdown does the closing.
 */
#include "platform/app/Application.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/app/GameInput.h"
#include "platform/app/Heap.h"
#include "platform/app/MainThread.h"
#include "platform/app/Mouse.h"
#include "platform/app/Multitouch.h"
#include "platform/app/SdlInput.h"
#include "platform/app/SdlVideo.h"
#include "platform/core/Clock.h"
#include "platform/core/Error.h"
#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "platform/media/SoundMixer.h"

namespace platform {

namespace {
// Not an owner. Set as the constructor's last step, so a construction that throws leaves it null
// and another can be tried.
Application* currentApp = nullptr;
}

Application* Application::current() { return currentApp; }

Application::Application(const Config& config) {
    if (currentApp) throw Error("Only one application can exist at a time");
    heap::configure();
    stage_ = makeRef<Stage>(config.window.width, config.window.height, config.frameRate);
    // Headless, the stage keeps the configured size; with a window it takes the size the window
    // really got, which can differ from the one asked for.
    if (!config.headless) {
        window_ = std::make_unique<Window>(config.window);
        stage_->displayState = config.window.fullscreen ? "fullScreenInteractive" : "normal";
        stage_->resize(window_->width(), window_->height());
        SDL_StartTextInput();
        Mouse::apply();
    }
    // A mixer that already runs is left as it is, and ownsSound_ stays false so that shutdown does
    // not stop it either.
    if (!SoundMixer::running()) {
        SoundMixer::start(config.headless ? SoundMixer::Output::MANUAL : SoundMixer::Output::DEVICE);
        ownsSound_ = true;
    }
    currentApp = this;
}

Application::~Application() {
    // Before currentApp is cleared, so "exit" listeners can still reach the application through
    // current().
    shutdown();
    if (currentApp == this) currentApp = nullptr;
}

void Application::shutdown() {
    if (shutDown_) return;
    // Set before the dispatch: a listener that calls shutdown again returns at once, and the
    // destructor's call after exec does nothing.
    shutDown_ = true;
    // A failing listener is traced and not passed on, so the sound and window below are still
    // closed. This also runs from the destructor, where an escaping exception would end the
    // program.
    try {
        events_->dispatch(Event::EXIT);
    } catch (const std::exception& e) {
        VX_TRACE("Application", "shutdown", std::string("exit listener failed: ") + e.what());
    }
    if (ownsSound_) SoundMixer::stop();
    // Last, so "exit" listeners still find the window. From here on window() is null and
    // headless() answers true.
    window_.reset();
}

// Only leaves a note: the frame or event in progress finishes, then pump or runFrames stops. When
// called more than once, the last code wins.
void Application::quit(int code) {
    quit_ = true;
    exitCode_ = code;
}

// Needs a window whose GL context is current; both callers see to that first. The viewport uses
// the drawable size, which on high-density displays is larger than the window size.
void Application::clearToStageColor() {
    Int w = 0, h = 0;
    window_->drawableSize(w, h);
    glViewport(0, 0, w, h);
    uint32_t c = stage_->color;
    // Splits 0xRRGGBB into fractions: 0xFF8000 gives 1.0, about 0.502 and 0. Alpha is fixed at 1.
    glClearColor(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Application::captureStage(BitmapData& target, const Matrix& matrix) {
    if (!window_) {
        target.draw(stage_.get(), &matrix);
        return;
    }
    window_->makeCurrent();
    if (renderHook)
        renderHook(*this);
    else
        clearToStageColor();
    Int dw = 0, dh = 0;
    window_->drawableSize(dw, dh);
    // The part of the window the target covers.
    const Int x0 = std::max<Int>(0, num::toInt(-matrix.tx)), y0 = std::max<Int>(0, num::toInt(-matrix.ty));
    const Int x1 = std::min<Int>(dw, num::toInt(-matrix.tx) + target.get_width());
    const Int y1 = std::min<Int>(dh, num::toInt(-matrix.ty) + target.get_height());
    // The target lies wholly outside the window and keeps its pixels, as do the parts of any
    // target that the window does not cover.
    if (x1 <= x0 || y1 <= y0) return;
    const std::vector<uint32_t> pixels = window_->readPixels(x0, y0, x1 - x0, y1 - y0);
    // Where the first pixel read lands in the target. With tx -100 and a target 50 wide, columns
    // 100 to 149 are read and ox is 0; with tx 5, reading starts at column 0 and ox is 5.
    const Int ox = x0 + num::toInt(matrix.tx), oy = y0 + num::toInt(matrix.ty);
    for (Int y = y0; y < y1; ++y)
        for (Int x = x0; x < x1; ++x)
            target.setPixel32(x - x0 + ox, y - y0 + oy,
                              pixels[size_t(y - y0) * size_t(x1 - x0) + size_t(x - x0)]);
}

// Error has its own handler first, so listeners get the original object; other standard exceptions
// are wrapped in a new Error holding just their message. The bare throw passes on the original
// exception. What an "uncaughtError" listener throws is not caught here.
template <class F>
void Application::guarded(F&& f) {
    try {
        f();
    } catch (Error& e) {
        e.passedThrough();
        if (!stage_->hasEventListener(UncaughtErrorEvent::UNCAUGHT_ERROR)) throw;
        UncaughtErrorEvent event(e);
        stage_->dispatchEvent(event);
    } catch (const std::exception& e) {
        if (!stage_->hasEventListener(UncaughtErrorEvent::UNCAUGHT_ERROR)) throw;
        UncaughtErrorEvent event{Error(e.what())};
        stage_->dispatchEvent(event);
    }
}

void Application::frame() {
    // Counted before the work, so a frame that fails counts too.
    ++frames_;
    guarded([this] { runFrame(); });
}

// The order matters: pending main-thread work runs first, so "enterFrame" listeners see its
// results. An error in any step skips the rest of the frame, presenting included.
void Application::runFrame() {
    MainThread::runPending();
    SoundMixer::pump();
    stage_->dispatch(Event::ENTER_FRAME);
    if (!window_) {
        if (renderHook) renderHook(*this);
        runCaptures();
        return;
    }
    // After "enterFrame" and before drawing, so a display state written by this frame's listeners
    // takes effect in the same frame.
    syncDisplayState();
    window_->makeCurrent();
    if (renderHook)
        renderHook(*this);
    else
        clearToStageColor();
    // Before present, because the back buffer's content is not dependable once it has been
    // swapped.
    runCaptures();
    window_->present();
}

void Application::captureNextFrame(std::function<void(const BitmapData&)> done) {
    // An empty function is dropped here, as calling it later would throw. Several requests may
    // wait; they all get the same frame.
    if (done) captures_.push_back(std::move(done));
}

void Application::runCaptures() {
    if (captures_.empty()) return;
    std::vector<std::function<void(const BitmapData&)>> waiting;
    // Takes the list out first: a callback may call captureNextFrame again, which then waits for
    // the next frame instead of changing the vector being walked.
    waiting.swap(captures_);
    Ref<BitmapData> frame;
    if (window_) {
        Int w = 0, h = 0;
        window_->drawableSize(w, h);
        // The drawable can be 0 by 0, so the bitmap is at least 1 by 1 and stays opaque black when
        // there is nothing to read.
        frame = makeRef<BitmapData>(std::max<Int>(1, w), std::max<Int>(1, h), false, 0xFF000000u);
        if (w > 0 && h > 0) {
            const std::vector<uint32_t> pixels = window_->readPixels(0, 0, w, h);
            uint32_t* out = frame->mutableData();
            // Forces full alpha, whatever the back buffer holds there: 0x00123456 becomes
            // 0xFF123456.
            for (size_t i = 0; i < pixels.size(); ++i) out[i] = pixels[i] | 0xFF000000u;
        }
    } else {
        // The stage on the CPU over its colour, as the window clears to it.
        frame =
            makeRef<BitmapData>(std::max<Int>(1, stage_->stageWidth), std::max<Int>(1, stage_->stageHeight),
                                false, 0xFF000000u | (stage_->color & 0xFFFFFFu));
        frame->draw(stage_.get());
    }
    // The callbacks share one bitmap, which this method lets go of on return; one that needs the
    // pixels later should copy them.
    for (const auto& done : waiting) done(*frame);
}

void Application::syncDisplayState() {
    // The stage's display state is what the game writes; the window follows it once per frame.
    bool wantFull = stage_->displayState != "normal";
    if (wantFull != window_->get_fullscreen()) {
        window_->set_fullscreen(wantFull);
        // When the window did not follow, the stage is set back to the window's real state.
        // Otherwise the two would still differ and the switch would be tried again every frame.
        if (window_->get_fullscreen() != wantFull)
            stage_->displayState = window_->get_fullscreen() ? "fullScreenInteractive" : "normal";
    }
}

void Application::runFrames(int n) {
    // Times are computed from the start, not summed, so rounding does not drift.
    double start = Clock::nowMs();
    // Read once, so a rate changed during the run does not alter the spacing. At 120 frames a
    // second the third frame is set to start + 25 ms. On the real clock the frames run back to
    // back without waiting.
    double interval = 1000.0 / stage_->get_frameRate();
    for (int i = 0; i < n && !quit_; ++i) {
        if (Clock::isManual()) Clock::set(start + (i + 1) * interval);
        frame();
    }
}

namespace {
void fillModifiers(MouseEvent& m) {
    // SDL's mouse events carry no modifier state, so the present one is asked for; key events use
    // the state they bring along.
    SDL_Keymod mod = SDL_GetModState();
    m.ctrlKey = (mod & KMOD_CTRL) != 0;
    m.altKey = (mod & KMOD_ALT) != 0;
    m.shiftKey = (mod & KMOD_SHIFT) != 0;
}
}  // namespace

namespace {
// SDL stamps events with its own millisecond tick; the age of the event on that tick is
// taken off the platform clock now. The manual clock is set to an injected event's time
// before it is handled, so there the event happened now.
double keyEventTime(uint32_t sdlTimestamp) {
    const double now = Clock::nowMs();
    if (Clock::isManual() || sdlTimestamp == 0) return now;
    // With the tick at 5000 and a stamp of 4980, the age is 20 ms. Across the wrap, tick 5 and
    // stamp 0xFFFFFFFB still give 10. A stamp ahead of the tick gives a huge age, caught by the
    // next line, which then answers now.
    const uint32_t age = SDL_GetTicks() - sdlTimestamp;  // wraps like the tick itself
    return age < 0x80000000u ? now - static_cast<double>(age) : now;
}
}  // namespace

Float Application::stageScaleX() const {
    Int w = window_ ? window_->width() : 0;
    // A stage 1280 wide in a window 640 wide gives 2, so window x 100 is stage x 200. The test
    // also keeps a zero width out of the division.
    return w > 0 ? static_cast<Float>(stage_->stageWidth) / w : 1.0;
}

Float Application::stageScaleY() const {
    Int h = window_ ? window_->height() : 0;
    return h > 0 ? static_cast<Float>(stage_->stageHeight) / h : 1.0;
}

// Does not catch errors itself; pump and exec wrap it in guarded, so a direct caller gets what
// listeners throw.
void Application::handleSdlEvent(const SDL_Event& e) {
    Stage& stage = *stage_;
    switch (e.type) {
        case SDL_QUIT: quit(0); break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: GameInput::dispatchSdlEvent(e); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                // SDL sends this one for sizes changed by the program as well as by the user, so
                // fullscreen switches reach the stage too.
                case SDL_WINDOWEVENT_SIZE_CHANGED: stage.resize(e.window.data1, e.window.data2); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    // Set before the dispatch so that listeners read the new state.
                    stage.focused = true;
                    stage.dispatch(Event::ACTIVATE);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    stage.focused = false;
                    stage.dispatch(Event::DEACTIVATE);
                    break;
                case SDL_WINDOWEVENT_LEAVE: stage.dispatch(Event::MOUSE_LEAVE); break;
                case SDL_WINDOWEVENT_CLOSE: quit(0); break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Repeats of a held key arrive as further key-downs.
            KeyboardEvent k(e.type == SDL_KEYDOWN ? KeyboardEvent::KEY_DOWN : KeyboardEvent::KEY_UP);
            const SDL_Keysym& sym = e.key.keysym;
            SdlKey key = translateSdlKey(sym.scancode, sym.sym, sym.mod);
            k.keyCode = key.keyCode;
            k.charCode = key.charCode;
            k.keyLocation = key.location;
            k.ctrlKey = (sym.mod & KMOD_CTRL) != 0;
            k.altKey = (sym.mod & KMOD_ALT) != 0;
            k.shiftKey = (sym.mod & KMOD_SHIFT) != 0;
            k.repeat = e.key.repeat != 0;
            k.timestamp = keyEventTime(e.key.timestamp);
            stage.dispatchEvent(k);
            break;
        }
        case SDL_TEXTINPUT: {
            TextEvent t(TextEvent::TEXT_INPUT);
            t.text = e.text.text;
            stage.dispatchEvent(t);
            break;
        }
        case SDL_MOUSEMOTION: {
            MouseEvent m(MouseEvent::MOUSE_MOVE);
            // The stage's own position is updated before listeners run, and the wheel case below
            // reads it back. Local equals stage position because the event is dispatched on the
            // stage itself.
            stage.mouseX = m.stageX = m.localX = e.motion.x * stageScaleX();
            stage.mouseY = m.stageY = m.localY = e.motion.y * stageScaleY();
            m.buttonDown = (e.motion.state & SDL_BUTTON_LMASK) != 0;
            fillModifiers(m);
            stage.dispatchEvent(m);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            const char* type = nullptr;
            switch (e.button.button) {
                case SDL_BUTTON_LEFT: type = down ? MouseEvent::MOUSE_DOWN : MouseEvent::MOUSE_UP; break;
                case SDL_BUTTON_RIGHT:
                    type = down ? MouseEvent::RIGHT_MOUSE_DOWN : MouseEvent::RIGHT_MOUSE_UP;
                    break;
                case SDL_BUTTON_MIDDLE:
                    type = down ? MouseEvent::MIDDLE_MOUSE_DOWN : MouseEvent::MIDDLE_MOUSE_UP;
                    break;
                default: break;  // the side buttons are not the stage's
            }
            if (!type) break;
            MouseEvent m(type);
            stage.mouseX = m.stageX = m.localX = e.button.x * stageScaleX();
            stage.mouseY = m.stageY = m.localY = e.button.y * stageScaleY();
            m.buttonDown = down && e.button.button == SDL_BUTTON_LEFT;
            fillModifiers(m);
            stage.dispatchEvent(m);
            break;
        }
        case SDL_MOUSEWHEEL: {
            // Positive turns away from the user; sideways-only turns are not reported.
            Int delta = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            if (delta == 0) break;
            MouseEvent m(MouseEvent::MOUSE_WHEEL);
            m.stageX = m.localX = stage.mouseX;
            m.stageY = m.localY = stage.mouseY;
            m.delta = delta;
            fillModifiers(m);
            stage.dispatchEvent(m);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: handleTouch(e); break;
        default: break;
    }
}

void Application::handleTouch(const SDL_Event& e) {
    if (Multitouch::inputMode != Multitouch::TOUCH_POINT) return;
    const SDL_TouchFingerEvent& f = e.tfinger;
    Int slot = -1;
    // Device and finger id are compared together, since two devices may use the same finger id.
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i].down && fingers_[i].device == f.touchId && fingers_[i].id == f.fingerId)
            slot = Int(i);
    if (slot < 0) {
        // Moves and lifts of fingers whose touch was not reported are dropped.
        if (e.type != SDL_FINGERDOWN) return;
        // The lowest free slot is reused: fingers A and B get 0 and 1, A lifts, and the next
        // finger gets 0 while B keeps 1.
        for (size_t i = 0; i < fingers_.size() && slot < 0; ++i)
            if (!fingers_[i].down) slot = Int(i);
        if (slot < 0) {
            // A finger beyond the limit gets no slot, so its later moves and lift are dropped by
            // the test above.
            if (fingers_.size() >= size_t(Multitouch::maxTouchPoints)) return;
            slot = Int(fingers_.size());
            fingers_.push_back({});
        }
        fingers_[size_t(slot)] = {f.touchId, f.fingerId, true};
    }
    const char* type = e.type == SDL_FINGERDOWN ? TouchEvent::TOUCH_BEGIN
                       : e.type == SDL_FINGERUP ? TouchEvent::TOUCH_END
                                                : TouchEvent::TOUCH_MOVE;
    // Freed before the dispatch, so the slot is released even if a listener throws; the event
    // still carries its number.
    if (e.type == SDL_FINGERUP) fingers_[size_t(slot)].down = false;
    TouchEvent t(type);
    t.touchPointID = slot;
    t.stageX = Float(f.x) * stage_->stageWidth;
    t.stageY = Float(f.y) * stage_->stageHeight;
    stage_->dispatchEvent(t);
}

bool Application::pump() {
    if (window_) {
        // Each event is guarded on its own, so an error handled by a listener does not stop the
        // events behind it.
        SDL_Event e;
        while (SDL_PollEvent(&e)) guarded([&] { handleSdlEvent(e); });
    }
    // Checked after the input, so a close request ends the loop without one more frame.
    if (quit_) return false;
    if (pacer_.due(Clock::nowMs(), stage_->get_frameRate())) frame();
    return !quit_;
}

int Application::exec() {
    // Pacing starts from now, not from whenever the application was constructed.
    pacer_.reset(Clock::nowMs());
    while (pump()) {
        double wait = pacer_.wait(Clock::nowMs());
        // From 2 ms up the timeout below is at least 1 ms: a wait of 6 sleeps for up to 5. Without
        // a window, or on the manual clock, the loop does not sleep.
        if (wait >= 2 && window_ && !Clock::isManual()) {
            // Sleep until the frame is due or input arrives; the last millisecond is spun
            // away by the next pump so frames stay on time.
            SDL_Event e;
            // The wait takes the event off the queue, so it must be handled here; the next pump
            // would not see it.
            if (SDL_WaitEventTimeout(&e, num::toInt(wait - 1))) guarded([&] { handleSdlEvent(e); });
        }
    }
    shutdown();
    return exitCode_;
}

bool desktopAvailable() {
    // Being set is enough, even to an empty value, whereas CI must be exactly "true" and the
    // display names must not be empty.
    if (std::getenv("PELLOX_HEADLESS")) return false;
    if (const char* ci = std::getenv("CI"); ci && std::string_view(ci) == "true") return false;
    auto named = [](const char* var) {
        const char* v = std::getenv(var);
        return v && *v;
    };
    return named("DISPLAY") || named("WAYLAND_DISPLAY");
}

void showMessageBox(const std::string& title, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    if (!desktopAvailable()) return;
    // Stays null when there is no application or window, so a message can be shown before start-up
    // has finished or after shutdown.
    SDL_Window* parent = nullptr;
    if (Application* app = Application::current(); app && app->window()) parent = app->window()->sdlWindow();
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), parent);
}

}  // namespace platform
