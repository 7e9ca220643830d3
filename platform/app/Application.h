#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/FramePacer.h"
#include "platform/app/Window.h"
#include "platform/core/EventDispatcher.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/geom/Matrix.h"

union SDL_Event;

namespace platform {

// The application: the stage, the window (none when headless) and the event loop that
// turns SDL events into stage events on the main thread. It dispatches "exit" when it shuts
// down, before the window goes (save records and other services listen).
class Application {
public:
    struct Config {
        Window::Config window;
        Float frameRate = 60;
        bool headless = false;  // no window: tests drive frames themselves
    };

    // Throws Error when the window cannot be opened. Only one application exists at a time.
    // Starts the sound output unless one runs (the audio device; the manual output, following
    // the clock, when headless) and stops what it started when it shuts down.
    explicit Application(const Config& config);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* current();

    Stage& stage() { return *stage_; }
    const Ref<Stage>& stageRef() const { return stage_; }
    Window* window() { return window_.get(); }
    bool headless() const { return !window_; }

    // Runs frames until quit() or the window closes; returns the exit code.
    int exec();
    // One pass of the loop: handles waiting input events, then runs a frame when one is
    // due by the platform clock. Returns false once the application should stop.
    bool pump();
    // Runs one frame now: the sound pump (completions), "enterFrame", then the render hook,
    // then presents. An error that escapes the frame (or an input event's listeners) goes
    // to the stage's "uncaughtError" listeners as an UncaughtErrorEvent; with none it is
    // thrown on to the caller.
    void frame();
    // Headless helper: advances the manual clock by one frame interval and runs a frame,
    // n times.
    void runFrames(int n);

    // Listeners of "exit". The application belongs to its entry point and is shared with
    // nobody, so its listeners are kept by a dispatcher of their own.
    EventDispatcher::ListenerId addEventListener(std::string_view type, EventDispatcher::Listener listener,
                                                 int priority = 0, const void* owner = nullptr) {
        return events_->addEventListener(type, std::move(listener), priority, owner);
    }
    void removeEventListener(EventDispatcher::ListenerId id) { events_->removeEventListener(id); }

    void quit(int code = 0);
    bool quitting() const { return quit_; }
    // Dispatches "exit" once and closes the window.
    void shutdown();

    // Draws the frame after "enterFrame" (the renderer installs one); the default clears
    // to the stage colour.
    std::function<void(Application&)> renderHook;

    // Feeds one SDL event through the translation (tests inject events this way). Key
    // events carry their scancode, layout keycode and modifier state; mouse positions are
    // window positions, made stage pixels here; touch positions are SDL's 0..1 fractions
    // of the window. SDL also turns touches into mouse events, so a touch moves the mouse
    // as well.
    void handleSdlEvent(const SDL_Event& e);

    uint64_t framesRun() const { return frames_; }

    // Draws the whole stage into `target` through the matrix (the stage's top left moved by
    // tx, ty). With a window the stage is rendered again into the back buffer, which is read
    // back; that frame is not presented. Headless the software renderer draws it.
    void captureStage(BitmapData& target, const Matrix& matrix);

    // Hands the composed frame to `done` once, right after the next frame renders (before
    // it is presented): the window's pixels read back, or headless the stage drawn into a
    // bitmap by the software renderer. An error thrown by `done` is delivered as uncaught.
    void captureNextFrame(std::function<void(const BitmapData&)> done);

private:
    std::vector<std::function<void(const BitmapData&)>> captures_;
    void runCaptures();
    Ref<EventDispatcher> events_ = makeRef<EventDispatcher>();
    Ref<Stage> stage_;
    std::unique_ptr<Window> window_;
    FramePacer pacer_;
    bool quit_ = false;
    bool shutDown_ = false;
    bool ownsSound_ = false;
    int exitCode_ = 0;
    uint64_t frames_ = 0;
    // The fingers down, by touch point id (the index); a lifted finger frees its slot.
    struct Finger {
        int64_t device = 0;
        int64_t id = 0;
        bool down = false;
    };
    std::vector<Finger> fingers_;
    void clearToStageColor();
    void runFrame();
    // Runs f; an error escaping it is delivered as uncaught (see frame).
    template <class F>
    void guarded(F&& f);
    void syncDisplayState();
    void handleTouch(const SDL_Event& e);
    // Window positions to stage pixels (1 without a window).
    Float stageScaleX() const;
    Float stageScaleY() const;
};

// Shows an error or alert message box over the window; when no display can show it the
// text goes to the console instead. Always also written to the console.
void showMessageBox(const std::string& title, const std::string& text);

// Whether dialogs and browser windows may open: a display is named (DISPLAY or
// WAYLAND_DISPLAY), and neither PELLOX_HEADLESS nor CI=true asks for an unattended run.
bool desktopAvailable();

}  // namespace platform
