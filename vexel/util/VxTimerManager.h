#pragma once

#include <functional>
#include <vector>

#include "vexel/VxBasic.h"
#include "vexel/util/VxTimer.h"

namespace vexel {

// Holds the running timers and advances them by each update step's elapsed time: all
// timers count first, then the callbacks of those that completed a loop run, in list
// order. The global manager drops all its timers when a state switch begins.
class VxTimerManager : public VxBasic {
    VX_PROPERTIES(VxTimerManager)
public:
    VxTimerManager();
    ~VxTimerManager() override;

    // The running timers, in update order.
    const std::vector<Ref<VxTimer>>& get_timers() const { return _timers; }

    void update(Float elapsed) override;
    void add(VxTimer* timer);
    // Moves the last timer into the removed one's place.
    void remove(VxTimer* timer);
    // Completes every remaining loop of each active timer with a loop count, with its
    // callbacks.
    void completeAll();
    // Drops every timer without calling it; a dropped timer can be started again.
    void clear();
    void forEach(const std::function<void(VxTimer*)>& function);
    void destroy() override;

private:
    std::vector<Ref<VxTimer>> _timers;
    std::vector<Ref<VxTimer>> _looped;
    Int _updating = 0;
    Bool _listening = false;
    void dropAll();
};

}  // namespace vexel
