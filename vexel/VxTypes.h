#pragma once

// The platform's value and handle types, as the engine spells them. Dynamic is only
// declared here: code that makes or reads records includes platform/core/Dynamic.h.
#include "platform/core/DynamicFwd.h"
#include "platform/core/Error.h"
#include "platform/core/Num.h"
#include "platform/core/RefCounted.h"
#include "platform/core/Trace.h"
#include "platform/core/Types.h"

namespace vexel {

using platform::Bool;
using platform::Dynamic;
using platform::Error;
using platform::Float;
using platform::Int;
using platform::makeRef;
using platform::Ref;
using platform::RefCounted;
using platform::String;
using platform::WeakRef;
namespace num = platform::num;

}  // namespace vexel
