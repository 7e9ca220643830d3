#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

// The default shader of quad batches; every graphic owns one. Its sources and parameters
// come with the batch items, which are not built yet: until then it carries nothing and the
// renderer draws quads with its own default program.
class VxGraphicsShader : public RefCounted {};

}  // namespace vexel
