#pragma once

#include "vexel/VxState.h"

namespace game {

// The first state until the title screen exists: it does the title screen's start-up work
// (player 1's controls, the game's save record bound and its defaults filled, the language
// texts, the high scores and the key-binding defaults) and shows nothing.
class BootState : public vexel::VxState {
public:
    static constexpr const char* SAVE_NAME = "zorble";
    static constexpr const char* SAVE_PATH = "tessmorrow";

    void create() override;
};

}  // namespace game
