/*
 * Starts the engine's static state, opens the window, puts the game object on the stage and runs
 * the application until it ends. Teardown goes in reverse: the game leaves the stage and is
 * released before the engine's statics are destroyed.
 */
#include "source/GameShell.h"

#include "platform/app/Application.h"
#include "platform/display/Stage.h"
#include "platform/gl/GLRenderer.h"
#include "source/play/PlayState.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxState.h"

namespace game {

int runGame(int, char**) {
    // The engine's statics come first, before the application and its window.
    vexel::VxG::initStatics();
    PlayState::initStatics();

    platform::Application::Config config;
    config.window.title = "Quaverly: Pellox";
    config.window.width = 1280;
    config.window.height = 720;
    config.frameRate = 120;
    platform::Application app(config);
    platform::GLRenderer renderer;
    renderer.install(app);

    auto root = platform::makeRef<vexel::VxGame>(1280, 720, vexel::vxStateClass<vexel::VxState>(), 1.0, 120,
                                                 120, true, false);
    app.stage().addChild(root);
    int code = app.exec();
    app.stage().removeChild(root.get());
    // Dropped by hand, because root would otherwise hold its reference until after destroyStatics.
    root = nullptr;
    vexel::VxG::destroyStatics();
    return code;
}

}  // namespace game
