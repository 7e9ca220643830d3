#pragma once

#include <functional>

#include "vexel/tweens/VxTween.h"

namespace vexel {

// Tweens a free-standing number and hands each new value to a function, on every update
// the manager gives it (during the start delay too, with the start value).
class NumTween : public VxTween {
    VX_PROPERTIES(NumTween)
public:
    using VxTween::VxTween;

    Float value = 0;

private:
    std::function<void(Float)> _tweenFunction;
    Float _start = 0;
    Float _range = 0;

public:
    NumTween* tween(Float fromValue, Float toValue, Float duration,
                    std::function<void(Float)> tweenFunction = nullptr);
    void update(Float elapsed) override;
    void destroy() override;
};

}  // namespace vexel
