// After every test the play screen's statics and the song clock are as a fresh game has
// them: a test that ran a play screen (as the engine's first state, through the menus or a
// root) leaves no chart, opponent, player or song position for the next.
#include <gtest/gtest.h>

#include "source/data/Conductor.h"
#include "source/play/PlayState.h"

namespace {

class GameStaticsReset : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override {
        game::PlayState::initStatics();
        game::Conductor::seek(0);
        game::Conductor::lastSongPos = 0;
        game::Conductor::changeBPM(100);
        game::Conductor::bpmChangeMap.clear();
    }
};

const bool installed = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new GameStaticsReset);
    return true;
}();

}  // namespace
