#pragma once

#include "platform/core/RefCounted.h"
#include "vexel/VxTypes.h"
#include "vexel/input/VxKeyManager.h"
#include "vexel/util/VxClass.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

// Whether any key, or no key, of a key manager is in one input state. It keeps nothing
// of its own: every answer reads the manager's inputs. The manager owns the list; the
// list only refers to it, and answers as for a manager without keys once it is gone.
class VxBaseKeyList : public RefCounted {
    VX_CLASS_NAME(VxBaseKeyList, "vexel.input.VxBaseKeyList");
    VX_PROPERTIES_ROOT(VxBaseKeyList)
public:
    VxBaseKeyList(Int status, VxKeyManager* keyManager);

    // The state this list answers for.
    Int status;
    WeakRef<VxKeyManager> keyManager;

    Bool get_ANY() const;
    Bool get_NONE() const { return !get_ANY(); }
    // Whether the key of this code is in the state; false for a code without an input.
    Bool check(Int keyCode) const {
        VxKeyManager* m = keyManager.get();
        return m && m->checkStatusUnsafe(keyCode, status);
    }
};

}  // namespace vexel
