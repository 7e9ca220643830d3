#pragma once

#include <optional>
#include <vector>

#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxTypes.h"
#include "vexel/input/actions/VxActionInput.h"
#include "vexel/input/actions/VxInputType.h"
#include "vexel/util/IVxDestroyable.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

// One thing the player can do, bound to any number of inputs. check asks the inputs at most
// once per frame (keyed on VxG.game.ticks) and answers later calls of the same frame from
// that result. The action owns its inputs.
class VxAction : public RefCounted, public IVxDestroyable {
public:
    VX_PROPERTIES_ROOT(VxAction)

    VxAction(VxInputType type, const String& name) : type(type), name(name) {}

private:
    // What a cached check reads and writes, side by side.
    Int _timestamp = 0;
    Bool _checked = false;

public:
    // The answer of the latest check.
    Bool triggered = false;

protected:
    // The values reported this check by the analog input that fired.
    std::optional<Float> _x;
    std::optional<Float> _y;

public:
    // The first analog input that fires in a check reports its values; later ones keep them.
    void reportAnalog(Float x, Float y) {
        if (!_x) _x = x;
        if (!_y) _y = y;
    }
    // Whether an analog input reported values since the last reset.
    Bool hasAnalogValues() const { return _x.has_value(); }
    VxInputType type;
    Int steamHandle = -1;
    Bool steamOriginsChanged = false;
    String name;
    // In the order added; empty after destroy.
    std::vector<Ref<VxActionInput>> inputs;

    // Whether any input fired this frame.
    virtual Bool check() { return checkOncePerFrame(); }
    virtual void update() { check(); }
    // Destroys the inputs; a second call does nothing more.
    void destroy() override;

    VxAction& addGenericInput(const Ref<VxActionInput>& input);
    Bool checkExists(const VxActionInput* input) const;
    // Takes the input out; with destroy it is destroyed even when it was not in the action.
    void remove(const Ref<VxActionInput>& input, Bool destroy = false);
    // Removes every input, last first.
    void removeAll(Bool destroy = true);
    // Equal name and Steam handle.
    Bool match(const VxAction& other) const { return name == other.name && steamHandle == other.steamHandle; }
    virtual String toString() const;
    Int getFirstSteamOrigin() const { return 0; }
    std::vector<Int>& getSteamOrigins(std::vector<Int>& list) const { return list; }

protected:
    // The base check. The common case, this frame's answer with no values to clear, costs one
    // branch; the rest is out of line.
    Bool checkOncePerFrame() {
        const Int ticks = *VxG::gameTicks;
        const unsigned other = static_cast<unsigned>(_timestamp ^ ticks) |
                               static_cast<unsigned>(_x.has_value()) | static_cast<unsigned>(_y.has_value());
        if (other != 0) [[unlikely]]
            return checkUncached(ticks);
        triggered = _checked;
        return _checked;
    }
    // Clears the values, then answers from the cache or examines the inputs of a new frame.
    [[gnu::noinline]] Bool checkUncached(Int ticks);

    // The shared check of the subclasses: the base check, then the callback when it fired. A
    // callback may destroy the action (its function is dropped once it returns); a check made
    // from inside the callback answers without calling it again.
    template <class A, class F>
    static Bool checkAndCall(A& self, F& callback) {
        const Bool fired = self.checkOncePerFrame();
        if (fired) [[unlikely]]
            runCallback(self, callback);
        return fired;
    }
    template <class A, class F>
    [[gnu::noinline]] static void runCallback(A& self, F& callback) {
        if (!callback || self.calling_) return;
        struct Done {
            A& action;
            F& callback;
            ~Done() {
                action.calling_ = false;
                if (action.dropCallback_) callback = nullptr;
                action.dropCallback_ = false;
            }
        } done{self, callback};
        self.calling_ = true;
        callback(self);
    }
    // Drops the callback now, or once it returns when it is running.
    template <class F>
    void releaseCallback(F& callback) {
        if (calling_)
            dropCallback_ = true;
        else
            callback = nullptr;
    }

private:
    Bool calling_ = false;
    Bool dropCallback_ = false;
};

}  // namespace vexel
