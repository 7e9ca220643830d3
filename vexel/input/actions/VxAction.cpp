/*
 * Polls an action's inputs at most once per tick and keeps the result, so repeated checks in one
 * frame agree. The inline check in the header hands over to checkUncached when the tick has
 * changed or axis values are still held. The input list is the shared state: checking walks it
 * from the end, adding appends to it, and destroying or removing takes entries out before they are
 * destroyed. The registry at the end exposes the same fields and methods by name.
 */
#include "vexel/input/actions/VxAction.h"

#include <algorithm>

#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/input/gamepad/VxOrdinal.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

Bool VxAction::checkUncached(Int ticks) {
    _x.reset();
    _y.reset();
    if (_timestamp == ticks) {
        triggered = _checked;
        return _checked;
    }
    // Stamped before the inputs run, so a check of this action made from inside an input's update
    // gets the result so far instead of starting a second walk.
    _timestamp = ticks;
    _checked = false;
    // Backwards, so destroyed inputs can be dropped on the way; the most recently added
    // analog input that fires is the one whose values are reported.
    for (size_t j = inputs.size(); j-- > 0;) {
        // An input's update or check may shorten the list, so the index is tested again on each
        // pass.
        if (j >= inputs.size()) continue;
        // The copied reference keeps the input alive even if it is taken out of the list while it
        // runs.
        Ref<VxActionInput> input = inputs[j];
        if (!input) continue;
        if (input->destroyed) {
            // Only entries already visited move down. With A, B, C and B destroyed, C slides to
            // index 1 and the walk goes on to A at index 0.
            inputs.erase(inputs.begin() + static_cast<std::ptrdiff_t>(j));
            continue;
        }
        input->update();
        // The walk does not stop at the first hit, so the remaining inputs still get their update
        // this frame.
        if (input->check(*this)) _checked = true;
    }
    triggered = _checked;
    return _checked;
}

void VxAction::destroy() {
    // Taken out first, so a destroy reached again from an input finds nothing left.
    std::vector<Ref<VxActionInput>> old;
    old.swap(inputs);
    for (Ref<VxActionInput>& input : old)
        if (input) input->destroy();
}

VxAction& VxAction::addGenericInput(const Ref<VxActionInput>& input) {
    // Null and an object already in the list are ignored without an error.
    if (input && !checkExists(input.get())) inputs.push_back(input);
    return *this;
}

// Compares by identity, so two separate bindings with the same key and trigger count as different.
Bool VxAction::checkExists(const VxActionInput* input) const {
    return std::any_of(inputs.begin(), inputs.end(),
                       [input](const Ref<VxActionInput>& i) { return i.get() == input; });
}

void VxAction::remove(const Ref<VxActionInput>& given, Bool destroy) {
    // A copy: the argument may be an element of the list it is taken out of.
    Ref<VxActionInput> input = given;
    if (!input) return;
    auto it = std::find_if(inputs.begin(), inputs.end(),
                           [&input](const Ref<VxActionInput>& i) { return i.get() == input.get(); });
    if (it != inputs.end()) inputs.erase(it);
    if (destroy) input->destroy();
}

void VxAction::removeAll(Bool destroy) {
    while (!inputs.empty()) {
        // Moved out and popped before destroy runs, so code reached from destroy sees a list
        // without this input.
        Ref<VxActionInput> input = std::move(inputs.back());
        inputs.pop_back();
        if (destroy && input) input->destroy();
    }
}

String VxAction::toString() const { return "VxAction(" + String(vxInputTypeName(type)) + ") name:" + name; }

const VxPropertyRegistry& VxAction::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.input.actions.VxAction");
        // Pointers to members carry no default arguments, so methods with defaults are wrapped in
        // lambdas that fill them in: remove leaves the input undestroyed, removeAll destroys.
        VxPropertyRegistry::Builder<VxAction>(reg)
            .prop(
                "type", [](VxAction& a) { return static_cast<Int>(a.type); },
                [](VxAction& a, Int v) { a.type = vxOrdinal<VxInputType>(v, 2, "type"); })
            .field("name", &VxAction::name)
            .field("steamHandle", &VxAction::steamHandle)
            .field("triggered", &VxAction::triggered)
            .field("_x", &VxAction::_x)
            .field("_y", &VxAction::_y)
            .field("_timestamp", &VxAction::_timestamp)
            .field("_checked", &VxAction::_checked)
            .field("steamOriginsChanged", &VxAction::steamOriginsChanged)
            .list("inputs", &VxAction::inputs)
            .method("check", &VxAction::check)
            .method("update", &VxAction::update)
            .method("destroy", &VxAction::destroy)
            .method("addGenericInput", &VxAction::addGenericInput)
            .method("checkExists", [](VxAction& a, VxActionInput* input) { return a.checkExists(input); })
            .method("remove", [](VxAction& a, Ref<VxActionInput> input,
                                 std::optional<Bool> destroy) { a.remove(input, destroy.value_or(false)); })
            .method("removeAll",
                    [](VxAction& a, std::optional<Bool> destroy) { a.removeAll(destroy.value_or(true)); })
            .method("match", &VxAction::match)
            .method("toString", &VxAction::toString)
            .method("getFirstSteamOrigin", &VxAction::getFirstSteamOrigin)
            .method("getSteamOrigins", [](VxAction&, std::optional<std::vector<Int>> list) {
                // The given list comes back as a copy, or an empty one when none was passed.
                return list.value_or(std::vector<Int>{});
            });
        return reg;
    }();
    return r;
}

}  // namespace vexel
