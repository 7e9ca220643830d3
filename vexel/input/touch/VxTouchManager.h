#pragma once

#include <unordered_map>
#include <vector>

#include "platform/core/Event.h"
#include "vexel/input/IVxInputManager.h"
#include "vexel/input/touch/VxTouch.h"
#include "vexel/util/VxPropertyTarget.h"

namespace platform {
class Stage;
}

namespace vexel {

// The touch input (VxG.touches): one VxTouch per finger on the screen, from the stage's
// touch events. Released touches go to a pool and serve the next new finger. SDL also
// turns touches into mouse events, so on the desktop a finger drives VxG.mouse as well.
class VxTouchManager : public IVxInputManager {
    VX_CLASS_NAME(VxTouchManager, "vexel.input.touch.VxTouchManager");
    VX_PROPERTIES_ROOT(VxTouchManager)

public:
    // The most fingers the platform reports at once; 0 until a manager exists.
    static Int maxTouchPoints;
    // The class's statics by name (the registry takes a null object).
    static const VxPropertyRegistry& classStatics();

    // Listens to VxG.stage.
    VxTouchManager();
    explicit VxTouchManager(platform::Stage* stage);
    ~VxTouchManager() override;
    VxTouchManager(const VxTouchManager&) = delete;
    VxTouchManager& operator=(const VxTouchManager&) = delete;

    // The active touches, oldest first.
    std::vector<Ref<VxTouch>> list;

private:
    // Released touches kept for reuse.
    std::vector<Ref<VxTouch>> _inactiveTouches;
    // The active touches by touch point id.
    std::unordered_map<Int, Ref<VxTouch>> _touchesCache;

public:
    VxTouch* getByID(Int touchPointID) const;
    VxTouch* getFirst() const { return list.empty() ? nullptr : list.front().get(); }
    // The touches of list that are JUST_PRESSED (JUST_RELEASED), in list order, put into
    // the given array after emptying it.
    std::vector<Ref<VxTouch>>& justStarted(std::vector<Ref<VxTouch>>& touches) const;
    std::vector<Ref<VxTouch>> justStarted() const;
    std::vector<Ref<VxTouch>>& justReleased(std::vector<Ref<VxTouch>>& touches) const;
    std::vector<Ref<VxTouch>> justReleased() const;

    // Updates the touches from the newest to the oldest; one that has settled back to
    // RELEASED goes to the pool.
    void update() override;
    // Forgets every touch; fingers still down count again from their next touchBegin.
    void reset() override;
    void onFocus() override {}
    void onFocusLost() override { reset(); }
    // Destroys every touch; touch events that still arrive are ignored.
    void destroy() override;

    VxTouch* add(const Ref<VxTouch>& touch);
    // A pooled touch made ready (or a new one), added.
    VxTouch* recycle(Int x, Int y, Int pointID);

    void handleTouchBegin(platform::TouchEvent& event);
    void handleTouchMove(platform::TouchEvent& event);
    void handleTouchEnd(platform::TouchEvent& event);

private:
    Ref<platform::Stage> _stage;
    Bool _destroyed = false;
    void listen(const char* type, void (VxTouchManager::*handler)(platform::TouchEvent&));
};

}  // namespace vexel
