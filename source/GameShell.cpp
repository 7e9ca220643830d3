#include "source/GameShell.h"

#include "platform/app/Application.h"

namespace game {

int runGame(int, char**) {
    platform::Application::Config config;
    config.window.title = "Quaverly: Pellox";
    config.window.width = 1280;
    config.window.height = 720;
    config.frameRate = 120;
    platform::Application app(config);
    return app.exec();
}

}  // namespace game
