#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

// A screen-wide shader pass, kept only so that code written for one builds: nothing is
// captured or drawn. Camera-wide shader effects go through the cameras' filters.
class PostProcess : public RefCounted {
public:
    // The shader's name is not kept.
    explicit PostProcess(const String& shaderName);

    void enable(const Ref<PostProcess>& to = nullptr);
    void capture();
    void rebuild(Int width, Int height);
    void update(Float elapsed);
    void render();
    void setUniform(const String& uniform, Float value);
    // The pass that would follow this one; nothing is chained.
    Ref<PostProcess> set_to(const Ref<PostProcess>& value);
};

}  // namespace vexel
