#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "support/VxTestEngine.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/addons/transition/TransitionData.h"
#include "vexel/addons/transition/VxTransitionableState.h"

namespace vexel::test {

// A screen with transitions that counts its creations.
struct Screen : VxTransitionableState {
    using VxTransitionableState::VxTransitionableState;
    static inline int created = 0;
    void create() override {
        ++created;
        VxTransitionableState::create();
    }
};

// A started engine (1280 by 720, 120 steps a second) whose frames run one step each.
struct TransitionTestEngine : VxTestEngine {
    static constexpr double STEP_MS = 1000.0 / 120;

    explicit TransitionTestEngine(VxStateFactory initial = nullptr) {
        Screen::created = 0;
        start(std::move(initial));
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) frame(STEP_MS);
    }
    // Steps until the condition holds; false when it does not within the limit.
    bool stepUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
};

inline Ref<TransitionData> fade(Float duration, Float dirX = 0, Float dirY = 0) {
    return makeRef<TransitionData>(String("fade"), VxColor(0xFF000000u), duration,
                                   makeRef<VxPoint>(dirX, dirY));
}
inline Ref<TransitionData> tiles(Float duration, Float dirX = 1, Float dirY = 0,
                                 std::optional<TransitionTileData> tile = std::nullopt) {
    return makeRef<TransitionData>(String("tiles"), VxColor(0xFF000000u), duration,
                                   makeRef<VxPoint>(dirX, dirY), std::move(tile));
}

}  // namespace vexel::test
