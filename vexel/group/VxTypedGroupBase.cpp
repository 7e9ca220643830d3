#include "vexel/group/VxTypedGroupBase.h"

#include "vexel/group/VxTypedSpriteGroupBase.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

VxTypedGroupBase* VxTypedGroupBase::resolveGroup(VxBasic* objectOrGroup) {
    if (!objectOrGroup) return nullptr;
    // The kind code is a public field, so the class is checked as well.
    if (objectOrGroup->vexelType == VxObjectKind::GROUP)
        return dynamic_cast<VxTypedGroupBase*>(objectOrGroup);
    if (objectOrGroup->vexelType == VxObjectKind::SPRITE_GROUP) {
        auto* spriteGroup = dynamic_cast<VxTypedSpriteGroupBase*>(objectOrGroup);
        return spriteGroup ? spriteGroup->get_innerGroup() : nullptr;
    }
    return nullptr;
}

Bool VxTypedGroupBase::overlaps(const OverlapCallback& callback, VxTypedGroupBase* group, Float x, Float y,
                                Bool inScreenSpace, VxCamera* camera) {
    if (!group) return false;
    Ref<VxTypedGroupBase> held(group);
    Int n = group->length;
    for (Int i = 0; i < n; ++i) {
        Ref<VxBasic> m(group->basicMemberAt(i));
        if (m && callback(m.get(), x, y, inScreenSpace, camera)) return true;
    }
    return false;
}

const VxPropertyRegistry& VxTypedGroupBase::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.group.VxTypedGroup", &VxBasic::staticProperties(),
                               &vxToParent<VxTypedGroupBase, VxBasic>);
        VxPropertyRegistry::Builder<VxTypedGroupBase>(reg)
            .readOnlyField("length", &VxTypedGroupBase::length)
            .prop("maxSize", &VxTypedGroupBase::maxSize, &VxTypedGroupBase::set_maxSize);
        return reg;
    }();
    return r;
}

// [SECTION] Hints of the member walks

namespace {
// Sprites walked 1,000 to 5,000 at a time go faster without the hints, 10,000 and more with
// them.
bool asksAheadFrom(size_t members) { return members >= 8192; }
// 50,000 sprites (beyond the shared cache) go about a tenth faster with the far steps, 10,000
// a few hundredths slower.
constexpr size_t FAR_STEPS_FROM = 32768;
}  // namespace

const VxTypedGroupBase::PrefetchPlan& VxTypedGroupBase::prefetchPlan(size_t members) {
    static constexpr PrefetchPlan plan{asksAheadFrom, 10, 6, 3};
    static constexpr PrefetchPlan farPlan{asksAheadFrom, 32, 18, 9};
    return members >= FAR_STEPS_FROM ? farPlan : plan;
}

void VxTypedGroupBase::prefetchMembers(const VxBasic* far, const VxBasic* mid, const VxBasic* near,
                                       Bool forDraw) {
    constexpr size_t HEAD_BYTES = 128;
    prefetchBytes(far, HEAD_BYTES);
    if (mid) mid->prefetchOwn(forDraw);
    if (near) near->prefetch(forDraw);
}

}  // namespace vexel
