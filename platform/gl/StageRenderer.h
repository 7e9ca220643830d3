#pragma once

#include "platform/core/Types.h"
#include "platform/gl/DisplayListRenderer.h"
#include "platform/gl/RenderQueue.h"

namespace platform {

class Application;
class Stage;

// Draws the stage's display list once per frame. The walk of the display list into a
// RenderQueue is shared; backends differ in what they do with the queue: GLRenderer plays
// it with OpenGL, RecordingRenderer keeps it for inspection (tests, CPU benchmarks).
class StageRenderer {
public:
    virtual ~StageRenderer();

    // The stage for a target of width × height pixels.
    void render(const Stage& stage, Int width, Int height);
    // Becomes the application's render hook: each frame, after "enterFrame", the stage is
    // drawn at the window's drawable size (the stage's size when headless). The renderer
    // must outlive the application's frames, or be uninstalled.
    void install(Application& app);
    static void uninstall(Application& app);

    // The last frame's queue and its counts.
    const RenderQueue& lastFrame() const { return queue_; }
    const RenderStats& stats() const { return queue_.stats(); }
    DisplayListRenderer& walker() { return walker_; }

protected:
    virtual void play(const RenderQueue& queue) = 0;

private:
    DisplayListRenderer walker_;
    RenderQueue queue_;
};

// Does no drawing: the queue of each frame stays for reading.
class RecordingRenderer : public StageRenderer {
protected:
    void play(const RenderQueue&) override {}
};

}  // namespace platform
