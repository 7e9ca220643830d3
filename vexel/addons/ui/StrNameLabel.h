#pragma once

#include <optional>

#include "vexel/VxTypes.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

// An internal name paired with the label shown for it (the items of drop-down menus and of
// layout lists). Neither is ever null.
class StrNameLabel : public RefCounted {
    VX_PROPERTIES_ROOT(StrNameLabel)

public:
    String name;
    String label;

    explicit StrNameLabel(const std::optional<String>& name = String(),
                          const std::optional<String>& label = String())
        : name(name.value_or(String())), label(label.value_or(String())) {}

    Ref<StrNameLabel> copy() const { return makeRef<StrNameLabel>(name, label); }
    String toString() const;

    // -1, 0 or 1 by character codes (no locale, no case folding), for sorting.
    static Int sortByName(const StrNameLabel& a, const StrNameLabel& b);
    static Int sortByLabel(const StrNameLabel& a, const StrNameLabel& b);
};

}  // namespace vexel
