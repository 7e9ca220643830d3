/*
 * Defines the constructor and destructor where BitmapData is a complete type.
 */
#include "platform/display/ShaderInput.h"

#include "platform/display/BitmapData.h"

namespace platform {

ShaderInput::ShaderInput() = default;
ShaderInput::~ShaderInput() = default;

}  // namespace platform
