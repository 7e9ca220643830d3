/*
 * Answers a key list's any-key question through its manager and registers the list's members by
 * name for property access.
 */
#include "vexel/input/VxBaseKeyList.h"

#include "vexel/input/VxKeyManager.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

VxBaseKeyList::VxBaseKeyList(Int status_, VxKeyManager* keyManager_)
    : status(status_), keyManager(keyManager_) {}

Bool VxBaseKeyList::get_ANY() const {
    VxKeyManager* m = keyManager.get();
    // Matching follows VxInput::hasState, so a list for PRESSED also counts a key at JUST_PRESSED.
    // With the manager gone this is false, which makes NONE true.
    return m && m->anyKeyHas(status);
}

const VxPropertyRegistry& VxBaseKeyList::staticProperties() {
    // Built on the first call and shared by later ones.
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName);
        VxPropertyRegistry::Builder<VxBaseKeyList>(reg)
            .readOnly("ANY", &VxBaseKeyList::get_ANY)
            .readOnly("NONE", &VxBaseKeyList::get_NONE)
            .field("status", &VxBaseKeyList::status)
            .object<VxKeyManager>(
                "keyManager", [](VxBaseKeyList& l) { return l.keyManager.get(); },
                [](VxBaseKeyList& l, VxKeyManager* m) { l.keyManager.reset(m); })
            .method("check", &VxBaseKeyList::check)
            .method("get_ANY", &VxBaseKeyList::get_ANY)
            .method("get_NONE", &VxBaseKeyList::get_NONE);
        return reg;
    }();
    return r;
}

}  // namespace vexel
