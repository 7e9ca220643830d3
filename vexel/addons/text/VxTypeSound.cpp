#include "vexel/addons/text/VxTypeSound.h"

#include "vexel/system/VxEmbeddedSounds.h"

namespace vexel {

// The block named resourceName is the engine's embedded tick.
TypeSound::TypeSound() {
    loadCompressedDataFromByteArray(VxEmbeddedSounds::typeSound, VxEmbeddedSounds::typeSoundSize);
}

}  // namespace vexel
