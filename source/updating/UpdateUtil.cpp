/*
 * Builds the addresses of change files from three mutable static strings and offers the same
 * strings by name through a property registry, so a value written through the registry shows in
 * the next address built.
 */
#include "source/updating/UpdateUtil.h"

#include "vexel/util/VxPropertyRegistry.h"

namespace game {

platform::String UpdateUtil::changesAddress(const platform::String& file) {
    // The base address has to end in its own slash, as none is added before the owner.
    return baseAddress + repoOwner + "/" + repoName + "/main/_changes/" + file;
}

const vexel::VxPropertyRegistry& UpdateUtil::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        using platform::String;
        vexel::VxPropertyRegistry reg("UpdateUtil");
        struct S {};
        vexel::VxPropertyRegistry::Builder<S>(reg)
            .staticProp(
                "baseAddress", [] { return baseAddress; }, [](String v) { baseAddress = std::move(v); })
            .staticProp(
                "repoOwner", [] { return repoOwner; }, [](String v) { repoOwner = std::move(v); })
            .staticProp(
                "repoName", [] { return repoName; }, [](String v) { repoName = std::move(v); });
        return reg;
    }();
    return r;
}

}  // namespace game
