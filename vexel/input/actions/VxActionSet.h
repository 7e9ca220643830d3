#pragma once

#include <vector>

#include "vexel/VxTypes.h"
#include "vexel/input/actions/VxActionAnalog.h"
#include "vexel/input/actions/VxActionDigital.h"
#include "vexel/util/IVxDestroyable.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

// A named group of digital and analog actions that update together. A set outside an action
// manager is always active; a manager sets the flag of the sets it owns. The set owns its
// actions: destroy destroys them (an action shared with another set is destroyed once).
class VxActionSet : public RefCounted, public IVxDestroyable {
public:
    VX_PROPERTIES_ROOT(VxActionSet)

    explicit VxActionSet(const String& name, std::vector<Ref<VxActionDigital>> digitalActions = {},
                         std::vector<Ref<VxActionAnalog>> analogActions = {})
        : name(name), digitalActions(std::move(digitalActions)), analogActions(std::move(analogActions)) {}

    String name;
    std::vector<Ref<VxActionDigital>> digitalActions;
    std::vector<Ref<VxActionAnalog>> analogActions;
    // While false, update does nothing.
    Bool active = true;

    // Into the list that the action's type names; false when already there or when the
    // action is not of the class its type calls for.
    Bool add(const Ref<VxAction>& action);
    // Takes the first occurrence out; destroys it when asked.
    Bool remove(const Ref<VxAction>& action, Bool destroy = true);
    // Digital actions first, then analog ones, each list in order.
    virtual void update();
    void destroy() override;
    // Gives every action with a Steam handle a binding for that controller, or takes it away.
    void attachSteamController(Int handle, Bool attach = true);
    void attachSteamControllerSub(Int handle, Bool attach, VxInputType type);
    // The set with its actions as records, pretty-printed with one tab per level.
    String toJson() const;
    // A set from the name-list form the action manager writes; null without data or "name".
    static Ref<VxActionSet> fromJson(const Dynamic& data, VxActionDigital::Callback digitalCallback = nullptr,
                                     VxActionAnalog::Callback analogCallback = nullptr);
};

}  // namespace vexel
