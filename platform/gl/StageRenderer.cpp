/*
 * Rebuilds the queue it owns from the stage and hands it to the subclass's play, either on a
 * direct call or from the application's hook, which captures this renderer by bare pointer.
 */
#include "platform/gl/StageRenderer.h"

#include "platform/app/Application.h"
#include "platform/display/Stage.h"

namespace platform {

StageRenderer::~StageRenderer() = default;

void StageRenderer::render(const Stage& stage, Int width, Int height) {
    walker_.build(stage, width, height, queue_);
    play(queue_);
}

void StageRenderer::install(Application& app) {
    app.renderHook = [this](Application& a) {
        Int w = a.stage().stageWidth, h = a.stage().stageHeight;
        if (a.window()) a.window()->drawableSize(w, h);
        render(a.stage(), w, h);
    };
}

void StageRenderer::uninstall(Application& app) { app.renderHook = nullptr; }

}  // namespace platform
