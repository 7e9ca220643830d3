#pragma once

#include <cstddef>

#include <functional>

#include "vexel/VxBasic.h"

namespace vexel {

class VxCamera;

// What code that does not know a group's member type sees of it: the slot counts and each
// slot as a basic object. Overlap tests, the quad tree and recursive walks reach nested
// groups of any member type through it.
class VxTypedGroupBase : public VxBasic {
    VX_PROPERTIES(VxTypedGroupBase)
public:
    using OverlapCallback =
        std::function<Bool(VxBasic* member, Float x, Float y, Bool inScreenSpace, VxCamera* camera)>;

    // Number of slots in use; member loops run over 0 .. length - 1.
    Int length = 0;
    // Capacity, 0 for unlimited; written through set_maxSize.
    Int maxSize = 0;

protected:
    // Next slot handed out by the rolling recycle of a bounded group.
    Int _marker = 0;

public:
    virtual Int set_maxSize(Int size) = 0;
    // The slot as a basic object; null for an empty slot or an index out of range.
    virtual VxBasic* basicMemberAt(Int index) const = 0;

    // The object itself when it is a group, a sprite group's inner group, else null.
    static VxTypedGroupBase* resolveGroup(VxBasic* objectOrGroup);
    // True as soon as the callback is true for a member (the length is read once).
    static Bool overlaps(const OverlapCallback& callback, VxTypedGroupBase* group, Float x, Float y,
                         Bool inScreenSpace, VxCamera* camera);

    // [SECTION] Hints of the member walks
    // The walk over thousands of members waits on memory at each unless it asks ahead, in
    // steps a few members apart, each once the lines the step reads have arrived: the
    // member's first lines (its type and the handles the passes follow), then its own fields
    // the pass reads, then what those point at. A group of fewer members finds what a pass
    // reads still in the caches from the pass before, and the hints would cost more than they
    // save. Out of line, so that the policy changes without the group's users.
    struct PrefetchPlan {
        // Whether a walk over that many members asks ahead.
        bool (*asksAhead)(size_t members);
        // How far ahead each step is given.
        size_t far, mid, near;
    };
    // The plan of a walk over that many members. A walk too long for the shared cache waits on
    // memory for each line, longer still on a busy machine, and asks further ahead.
    static const PrefetchPlan& prefetchPlan(size_t members);
    // The steps for the members `far`, `mid` and `near` places ahead (each may be null).
    static void prefetchMembers(const VxBasic* far, const VxBasic* mid, const VxBasic* near, Bool forDraw);
};

}  // namespace vexel
