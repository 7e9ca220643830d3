/*
 * Empty bodies accept each call and change nothing; set_to hands its argument back without storing
 * it, so assignment-style code still gets its value.
 */
#include "vexel/effects/postprocess/PostProcess.h"

namespace vexel {

PostProcess::PostProcess(const String&) {}

void PostProcess::enable(const Ref<PostProcess>&) {}

void PostProcess::capture() {}

void PostProcess::rebuild(Int, Int) {}

void PostProcess::update(Float) {}

void PostProcess::render() {}

void PostProcess::setUniform(const String&, Float) {}

Ref<PostProcess> PostProcess::set_to(const Ref<PostProcess>& value) { return value; }

}  // namespace vexel
