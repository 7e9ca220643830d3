#pragma once

#include "platform/core/Trace.h"
#include "platform/core/Types.h"
#include "vexel/util/VxPropertyTarget.h"

namespace game {

// The play screen's members by name are held by its parts: each part has a table of its own
// members (built on the part's class) and the screen's registry forwards every name of it to
// the part, so a name reads and writes the same as when the screen held the member.
namespace facade {

// Finds the part in the screen.
using PartOf = void* (*)(void* screen);

// Adds each member and method of the part's table to the screen's registry, reached through
// the part.
void forward(vexel::VxPropertyRegistry& screen, const vexel::VxPropertyRegistry& part, PartOf partOf);

// An object written by name must already be shared: a new owner of an unowned object would
// free it when it lets go. The trace names the owner's class.
template <class M, class O>
void assign(platform::Ref<M>& member, O* object, const char* name, const char* owner = "PlayState") {
    if (object && object->refCount() == 0) {
        VX_TRACE(owner, "setObject", platform::String("refused an object that nothing holds for ") + name);
        return;
    }
    member = platform::Ref<M>(object);
}

}  // namespace facade
}  // namespace game
