/*
 * Sorts actions into a digital and an analog list by their type field, and runs both lists on
 * update while the set is active. Adding, removing and updating work on the actions' identity, not
 * on their names. Steam controller support goes through the same lists, giving or taking one
 * binding per action that carries a Steam handle. The JSON side has two forms: toJson writes a
 * record for each action, while fromJson builds fresh actions from lists of names.
 */
#include "vexel/input/actions/VxActionSet.h"

#include <algorithm>

#include "platform/core/Dynamic.h"
#include "vexel/input/actions/VxActionInputAnalogSteam.h"
#include "vexel/input/actions/VxActionInputDigitalSteam.h"
#include "vexel/input/gamepad/VxOrdinal.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

namespace {

// Compares addresses, so two separate actions with the same name can both be in a set.
template <class A>
Bool contains(const std::vector<Ref<A>>& list, const VxAction* action) {
    return std::any_of(list.begin(), list.end(), [action](const Ref<A>& a) { return a.get() == action; });
}

// Erasing drops the list's reference, so a caller that still needs the action must hold a Ref of
// its own.
template <class A>
Bool removeFirst(std::vector<Ref<A>>& list, const VxAction* action) {
    auto it = std::find_if(list.begin(), list.end(), [action](const Ref<A>& a) { return a.get() == action; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// The names of a JSON array in their string form; anything else gives none, with a trace line.
template <class F>
void forEachName(const Dynamic& data, const char* key, F&& f) {
    auto it = data.find(key);
    // A missing or null list counts as empty and leaves no trace; a value of another kind is
    // traced below.
    if (it == data.end() || it->is_null()) return;
    if (!it->is_array()) {
        VX_TRACE("VxActionSet", "fromJson",
                 String("\"") + key + "\" is not an array; no actions are read from it");
        return;
    }
    for (const Dynamic& element : *it)
        f(element.is_string() ? element.get<String>() : platform::dynamicToString(element));
}

// Since the length is read again on each turn, an action appended by a callback still runs in the
// same pass. Null entries are skipped.
template <class A>
void updateAll(const std::vector<Ref<A>>& list) {
    // Callbacks may change the list: re-read its length, hold each action while it runs.
    for (size_t i = 0; i < list.size(); ++i) {
        Ref<A> action = list[i];
        if (action) action->update();
    }
}

template <class A>
void destroyAll(std::vector<Ref<A>>& list) {
    // The member list is emptied before the first destroy runs, so a callback that edits the set
    // cannot disturb this loop. An action added meanwhile lands in the new list and is not
    // destroyed here.
    std::vector<Ref<A>> old;
    old.swap(list);
    for (Ref<A>& a : old)
        if (a) a->destroy();
}

}  // namespace

// The type field picks the list and the cast confirms the class; both must agree. An action whose
// type is DIGITAL but which is not a VxActionDigital is refused, as is a null one.
Bool VxActionSet::add(const Ref<VxAction>& action) {
    if (!action) return false;
    switch (action->type) {
        case VxInputType::DIGITAL: {
            auto* digital = dynamic_cast<VxActionDigital*>(action.get());
            if (!digital || contains(digitalActions, digital)) return false;
            digitalActions.emplace_back(digital);
            return true;
        }
        case VxInputType::ANALOG: {
            auto* analog = dynamic_cast<VxActionAnalog*>(action.get());
            if (!analog || contains(analogActions, analog)) return false;
            analogActions.emplace_back(analog);
            return true;
        }
    }
    // Reached when type holds a value outside the two enumerators.
    return false;
}

Bool VxActionSet::remove(const Ref<VxAction>& given, Bool destroy) {
    // A copy: the argument may be an element of the list it is taken out of.
    Ref<VxAction> action = given;
    if (!action) return false;
    Bool removed = false;
    switch (action->type) {
        case VxInputType::DIGITAL: removed = removeFirst(digitalActions, action.get()); break;
        case VxInputType::ANALOG: removed = removeFirst(analogActions, action.get()); break;
    }
    // An action that was not in this set is left alone even when destroy is asked for. The removal
    // comes first, so the set no longer lists the action while its destroy runs.
    if (removed && destroy) action->destroy();
    return removed;
}

// The flag is tested once, before the pass: an action that clears it in a callback does not stop
// the actions after it until the next update.
void VxActionSet::update() {
    if (!active) return;
    updateAll(digitalActions);
    updateAll(analogActions);
}

// Leaves the name and the active flag as they are. A second call finds empty lists and does
// nothing.
void VxActionSet::destroy() {
    destroyAll(digitalActions);
    destroyAll(analogActions);
}

void VxActionSet::attachSteamController(Int handle, Bool attach) {
    attachSteamControllerSub(handle, attach, VxInputType::DIGITAL);
    attachSteamControllerSub(handle, attach, VxInputType::ANALOG);
}

void VxActionSet::attachSteamControllerSub(Int handle, Bool attach, VxInputType type) {
    auto work = [handle, attach, type](VxAction& action) {
        // A handle of -1 marks an action with no Steam counterpart, so there is nothing to bind.
        if (action.steamHandle == -1) return;
        // Holds the last matching binding by Ref and acts after the scan, because removing it
        // inside the loop would change the list being walked.
        Ref<VxActionInput> last;
        for (const Ref<VxActionInput>& input : action.inputs)
            if (input && input->device == VxInputDevice::STEAM_CONTROLLER && input->deviceID == handle)
                last = input;
        // Attaching when a match exists, or detaching when none does, changes nothing. Detaching
        // takes away one binding, the last match.
        if (!attach && last) {
            action.remove(last);
        } else if (attach && !last) {
            // The digital binding triggers on the press itself, the analog one for as long as the
            // state is PRESSED, on either axis.
            if (type == VxInputType::DIGITAL)
                action.addGenericInput(makeRef<VxActionInputDigitalSteam>(
                    action.steamHandle, VxInputState::JUST_PRESSED, handle));
            else
                action.addGenericInput(makeRef<VxActionInputAnalogSteam>(
                    action.steamHandle, VxInputState::PRESSED, AnalogAxisMode::ANY_AXIS, handle));
        }
    };
    if (type == VxInputType::DIGITAL) {
        for (size_t i = 0; i < digitalActions.size(); ++i)
            if (Ref<VxActionDigital> a = digitalActions[i]) work(*a);
    } else {
        for (size_t i = 0; i < analogActions.size(); ++i)
            if (Ref<VxActionAnalog> a = analogActions[i]) work(*a);
    }
}

// Both lists are written even when empty, and null entries are left out. The handles and the
// active flag are for readers of the text: fromJson does not read them.
String VxActionSet::toJson() const {
    auto record = [](const VxAction& a) {
        Dynamic r = Dynamic::object();
        r["steamHandle"] = a.steamHandle;
        r["name"] = a.name;
        r["type"] = a.type == VxInputType::ANALOG ? 1 : 0;
        return r;
    };
    Dynamic data = Dynamic::object();
    data["name"] = name;
    data["digitalActions"] = Dynamic::array();
    for (const Ref<VxActionDigital>& a : digitalActions)
        if (a) data["digitalActions"].push_back(record(*a));
    data["analogActions"] = Dynamic::array();
    for (const Ref<VxActionAnalog>& a : analogActions)
        if (a) data["analogActions"].push_back(record(*a));
    data["active"] = active;
    return data.dump(1, '\t');
}

Ref<VxActionSet> VxActionSet::fromJson(const Dynamic& data, VxActionDigital::Callback digitalCallback,
                                       VxActionAnalog::Callback analogCallback) {
    if (data.is_null()) return nullptr;
    if (!data.is_object()) {
        VX_TRACE("VxActionSet", "fromJson",
                 "an action set must be a JSON object, not " + platform::dynamicToString(data));
        return nullptr;
    }
    // The actions are built before the name is checked; when the name turns out to be missing,
    // they are released with these vectors and no set is made.
    std::vector<Ref<VxActionDigital>> digital;
    std::vector<Ref<VxActionAnalog>> analog;
    forEachName(data, "digitalActions",
                [&](const String& n) { digital.push_back(makeRef<VxActionDigital>(n, digitalCallback)); });
    forEachName(data, "analogActions",
                [&](const String& n) { analog.push_back(makeRef<VxActionAnalog>(n, analogCallback)); });
    auto it = data.find("name");
    if (it == data.end() || it->is_null()) return nullptr;
    String setName = it->is_string() ? it->get<String>() : platform::dynamicToString(*it);
    return makeRef<VxActionSet>(setName, std::move(digital), std::move(analog));
}

const VxPropertyRegistry& VxActionSet::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.input.actions.VxActionSet");
        // Through the registry fromJson takes the data alone, so actions made that way start with
        // null callbacks.
        VxPropertyRegistry::Builder<VxActionSet>(reg)
            .field("name", &VxActionSet::name)
            .list("digitalActions", &VxActionSet::digitalActions)
            .list("analogActions", &VxActionSet::analogActions)
            .field("active", &VxActionSet::active)
            .method("add", &VxActionSet::add)
            .method("remove",
                    [](VxActionSet& s, Ref<VxAction> action, std::optional<Bool> destroy) {
                        // A member pointer carries no default arguments, so the header's default
                        // of true is repeated here and must change along with it.
                        return s.remove(action, destroy.value_or(true));
                    })
            .method("toJson", &VxActionSet::toJson)
            .method("update", &VxActionSet::update)
            .method("destroy", &VxActionSet::destroy)
            .method("attachSteamController",
                    [](VxActionSet& s, Int handle, std::optional<Bool> attach) {
                        s.attachSteamController(handle, attach.value_or(true));
                    })
            .method("attachSteamControllerSub",
                    [](VxActionSet& s, Int handle, Bool attach, Int type) {
                        // The 2 is the number of VxInputType values and has to grow with the enum.
                        s.attachSteamControllerSub(handle, attach, vxOrdinal<VxInputType>(type, 2, "type"));
                    })
            .staticMethod("fromJson", [](const Dynamic& data) { return VxActionSet::fromJson(data); });
        return reg;
    }();
    return r;
}

}  // namespace vexel
