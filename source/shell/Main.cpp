#include "source/shell/Main.h"

#include "platform/app/Application.h"
#include "platform/display/Stage.h"

namespace game {

namespace {
Main* running = nullptr;
}

Main::Main() { running = this; }

Main::~Main() {
    if (running == this) running = nullptr;
}

Main* Main::current() { return running; }

namespace {
platform::Stage* mainStage(const Main& m) {
    if (platform::Stage* s = m.get_stage()) return s;
    platform::Application* app = platform::Application::current();
    return app ? &app->stage() : nullptr;
}
}  // namespace

void Main::setFPSCap(platform::Float cap) {
    if (!(cap > 0)) return;
    if (platform::Stage* s = mainStage(*this)) s->set_frameRate(cap);
}

// The frame-rate display comes with the game's set-up; until it exists there is nothing to
// colour.
void Main::changeFPSColor(uint32_t) {}

platform::Float Main::getFPSCap() const {
    platform::Stage* s = mainStage(*this);
    return s ? s->get_frameRate() : 0;
}

}  // namespace game
