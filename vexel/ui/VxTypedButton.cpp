#include "vexel/ui/VxTypedButton.h"

namespace vexel {

// The two closed forms are compiled once here.
template class VxTypedButton<VxSprite>;
template class VxTypedButton<VxText>;

}  // namespace vexel
