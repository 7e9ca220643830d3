#pragma once

#include <functional>
#include <vector>

#include "vexel/VxBasic.h"
#include "vexel/tweens/VxTween.h"

namespace vexel {

class NumTween;

// Keeps the tweens, advances every active one once per step and ends the runs that
// finished, in the order they finished. The global manager drops all its tweens when a
// state switch begins.
class VxTweenManager : public VxBasic {
    VX_PROPERTIES(VxTweenManager)
public:
    VxTweenManager();
    ~VxTweenManager() override;

    std::vector<Ref<VxTween>> _tweens;

    Ref<NumTween> num(Float fromValue, Float toValue, Float duration = 1, VxTweenOptions* options = nullptr,
                      std::function<void(Float)> tweenFunction = nullptr);

    template <class T>
    Ref<T> add(const Ref<T>& tween, Bool start = false) {
        if (!tween) return nullptr;
        _tweens.push_back(tween);
        if (start) tween->start();
        return tween;
    }
    // Deactivates (and by default destroys) the tween and moves the last tween into its
    // place.
    VxTween* remove(VxTween* tween, Bool destroy = true);
    // Deactivates and destroys every tween; no callback runs.
    void clear();
    void completeAll();
    void forEach(const std::function<void(VxTween*)>& function);

    void update(Float elapsed) override;
    void destroy() override;

private:
    std::vector<Ref<VxTween>> _finished;
    Int _updating = 0;
    Bool _listening = false;
};

}  // namespace vexel
