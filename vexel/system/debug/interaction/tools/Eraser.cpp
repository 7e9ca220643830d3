/*
 * Kills the selected game objects, and with Shift held also takes them out of the state's groups.
 * Both ways in, the Delete key and choosing the tool, lead to one deletion pass over the
 * selection, which is emptied afterwards. Groups in the selection are passed over.
 */
#include "vexel/system/debug/interaction/tools/Eraser.h"

#include "vexel/VxG.h"
#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"
#include "vexel/VxState.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/system/debug/interaction/Interaction.h"

namespace vexel {

namespace {

// A slot emptied without splicing, in groups of the engine's member kinds.
bool emptySlot(VxTypedGroupBase* group, VxBasic* item) {
    if (auto* g = dynamic_cast<VxTypedGroup<VxBasic>*>(group)) return g->remove(item) != nullptr;
    if (auto* g = dynamic_cast<VxTypedGroup<VxObject>*>(group))
        return g->remove(dynamic_cast<VxObject*>(item)) != nullptr;
    if (auto* g = dynamic_cast<VxTypedGroup<VxSprite>*>(group))
        return g->remove(dynamic_cast<VxSprite*>(item)) != nullptr;
    return false;
}

// A group by the engine's kind code (a sprite group is a sprite, not a group).
VxTypedGroupBase* asGroup(VxBasic* b) {
    return b && b->vexelType == VxObjectKind::GROUP ? dynamic_cast<VxTypedGroupBase*>(b) : nullptr;
}

}  // namespace

Tool* Eraser::init(Interaction* brain) {
    Tool::init(brain);
    _name = "Eraser";
    return this;
}

void Eraser::update() {
    // Interaction updates its inactive tools too, so the key works without choosing the eraser.
    // Shift is read now, not at the moment Delete was released.
    if (_brain->keyJustPressed(VxKey::DELETE)) doDeletion(_brain->keyPressed(VxKey::SHIFT));
}

void Eraser::activate() {
    doDeletion(_brain->keyPressed(VxKey::SHIFT));
    // A one-shot tool: it switches itself off from within its own activation.
    _brain->setActiveTool(nullptr);
}

void Eraser::doDeletion(Bool remove) {
    if (!_brain->selectedItems) return;
    findAndDelete(*_brain->selectedItems, remove);
    _brain->selectedItems->clear();
}

void Eraser::findAndDelete(VxTypedGroupBase& items, Bool remove) {
    for (Int i = 0; i < items.length; ++i) {
        // The reference keeps the member alive while removeFromMemory empties the slots that hold
        // it.
        Ref<VxBasic> member(items.basicMemberAt(i));
        if (!member || asGroup(member.get())) continue;
        member->kill();
        if (remove) removeFromMemory(member.get(), VxG::get_state());
    }
}

void Eraser::removeFromMemory(VxBasic* item, VxTypedGroupBase* parentGroup) {
    if (!parentGroup) return;
    // Does not stop at a match, so an item in several groups leaves each one reached. Slots are
    // emptied, not spliced, so the index stays valid.
    for (Int i = 0; i < parentGroup->length; ++i) {
        VxBasic* entry = parentGroup->basicMemberAt(i);
        if (!entry) continue;
        if (VxTypedGroupBase* group = asGroup(entry))
            removeFromMemory(item, group);
        else if (entry == item)
            emptySlot(parentGroup, item);
    }
}

}  // namespace vexel
