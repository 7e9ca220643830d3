/*
 * Decides whether an input is pressed, just pressed or just released by joining up to three
 * answers: the device test, the combos and the forbiddens. The device test runs first, and the
 * code lists are consulted only when it passes. These tests are virtual and false in the base, so
 * an input gives a positive answer only through a subclass. An absent list counts as passed
 * without asking the subclass. The property registry at the end offers the same calls by name.
 */
#include "vexel/addons/ui/VxBaseMultiInput.h"

#include <algorithm>
#include <typeinfo>

#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

namespace {

// Every code of `mine` is in `theirs`.
Bool containedIn(const std::vector<Int>& mine, const std::vector<Int>& theirs) {
    // Order and duplicates do not matter, and an empty list is contained in any other.
    for (Int code : mine)
        if (std::find(theirs.begin(), theirs.end(), code) == theirs.end()) return false;
    return true;
}

// Returns a reference in both cases: to the input's own list or to one shared empty list. So by
// name an absent list looks the same as an empty one.
const std::vector<Int>& orEmpty(const VxBaseMultiInput::Codes& codes) {
    static const std::vector<Int> empty;
    return codes ? *codes : empty;
}

}  // namespace

void VxBaseMultiInput::destroy() {
    // An absent list passes, so afterwards the device test alone decides the answers.
    combos.reset();
    forbiddens.reset();
}

Bool VxBaseMultiInput::pressed() { return checkPressed() && combosPass() && forbiddensPass(); }

Bool VxBaseMultiInput::justPressed() { return checkJustPressed() && combosPass() && forbiddensPass(); }

Bool VxBaseMultiInput::justReleased() { return checkJustReleased() && forbiddensPass(); }

Bool VxBaseMultiInput::passCombosAndForbiddens(Bool combosValue, Bool forbiddensValue) {
    // The arguments choose the state each list must be in; the defaults ask for a combo held and
    // no forbidden held. An absent list passes whatever the argument.
    return (!combos || checkCombos(combosValue)) && (!forbiddens || checkForbiddens(forbiddensValue));
}

Bool VxBaseMultiInput::equals(const VxBaseMultiInput* other) const {
    // Compares the dynamic types, so inputs of different subclasses never match even with the same
    // code.
    if (!other || typeid(*other) != typeid(*this) || other->input != input) return false;
    if (combos.has_value() != other->combos.has_value()) return false;
    if (forbiddens.has_value() != other->forbiddens.has_value()) return false;
    // The has_value() comparisons above make it valid to dereference the other list. With combos
    // {1} against {1, 2} this passes; the other way round it fails.
    if (combos && !containedIn(*combos, *other->combos)) return false;
    if (forbiddens && !containedIn(*forbiddens, *other->forbiddens)) return false;
    return true;
}

const VxPropertyRegistry& VxBaseMultiInput::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.addons.ui.VxBaseMultiInput");
        VxPropertyRegistry::Builder<VxBaseMultiInput>(reg)
            .field("input", &VxBaseMultiInput::input)
            .readOnlyList("combos",
                          [](VxBaseMultiInput& m) -> const std::vector<Int>& { return orEmpty(m.combos); })
            .readOnlyList(
                "forbiddens",
                [](VxBaseMultiInput& m) -> const std::vector<Int>& { return orEmpty(m.forbiddens); })
            .method("destroy", [](VxBaseMultiInput& m) { m.destroy(); })
            .method("pressed", [](VxBaseMultiInput& m) { return m.pressed(); })
            .method("justPressed", [](VxBaseMultiInput& m) { return m.justPressed(); })
            .method("justReleased", [](VxBaseMultiInput& m) { return m.justReleased(); })
            .method("passCombosAndForbiddens",
                    [](VxBaseMultiInput& m, std::optional<Bool> c, std::optional<Bool> f) {
                        // Arguments left out by a caller by name get the same values as the
                        // defaults in the C++ declaration.
                        return m.passCombosAndForbiddens(c.value_or(true), f.value_or(false));
                    })
            .method("equals", [](VxBaseMultiInput& m, VxBaseMultiInput* other) { return m.equals(other); })
            .method("checkJustPressed", [](VxBaseMultiInput& m) { return m.checkJustPressed(); })
            .method("checkJustReleased", [](VxBaseMultiInput& m) { return m.checkJustReleased(); })
            .method("checkPressed", [](VxBaseMultiInput& m) { return m.checkPressed(); })
            .method("checkCombos", [](VxBaseMultiInput& m, Bool v) { return m.checkCombos(v); })
            .method("checkForbiddens", [](VxBaseMultiInput& m, Bool v) { return m.checkForbiddens(v); });
        return reg;
    }();
    return r;
}

}  // namespace vexel
