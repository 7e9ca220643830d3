#include "vexel/addons/ui/VxUITypedButton.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

// The two forms the widgets use are compiled once here.
template class VxUITypedButton<VxSprite>;
template class VxUITypedButton<VxUIText>;

}  // namespace vexel
