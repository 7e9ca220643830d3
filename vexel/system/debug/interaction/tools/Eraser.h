#pragma once

#include "vexel/VxBasic.h"
#include "vexel/group/VxTypedGroupBase.h"
#include "vexel/system/debug/interaction/tools/Tool.h"

namespace vexel {

// Kills the selection on DELETE (with SHIFT also takes it out of the state's groups);
// works whatever tool is active. It has no button.
class Eraser : public Tool {
public:
    Tool* init(Interaction* brain) override;
    void update() override;
    void activate() override;

    void doDeletion(Bool remove);
    void findAndDelete(VxTypedGroupBase& items, Bool remove = false);
    // Empties the item's slots (without splicing) in the group and the groups below it;
    // sprite groups are not searched.
    static void removeFromMemory(VxBasic* item, VxTypedGroupBase* parentGroup);
};

}  // namespace vexel
