// Atlas descriptions: the first byte picks the reader (Sparrow, sprite-sheet packer text,
// packer JSON, packer XML, LibGDX), the rest is the description. Any text gives frames or a
// clear error; the line readers' frame names never carry line ends (JSON and XML names are
// the document's strings, escaped line ends included).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "platform/display/BitmapData.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

using namespace vexel;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    VxG::initStatics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const String text(reinterpret_cast<const char*>(data + 1), size - 1);
    Ref<VxGraphic> graphic =
        VxGraphic::fromBitmapData(makeRef<platform::BitmapData>(64, 64, true, 0xFF336699u), true);
    Ref<VxAtlasFrames> frames;
    try {
        switch (data[0] % 5) {
            case 0: frames = VxAtlasFrames::fromSparrow(graphic, text); break;
            case 1: frames = VxAtlasFrames::fromSpriteSheetPacker(graphic, text); break;
            case 2: frames = VxAtlasFrames::fromTexturePackerJson(graphic, Dynamic(text)); break;
            case 3: frames = VxAtlasFrames::fromTexturePackerXml(graphic, text); break;
            default: frames = VxAtlasFrames::fromLibGdx(graphic, text); break;
        }
    } catch (const platform::Error&) {
    }
    const bool lineReader = data[0] % 5 == 1 || data[0] % 5 == 4;
    if (frames) {
        if (lineReader)
            for (const Ref<VxFrame>& f : frames->frames)
                if (f->name && f->name->find_first_of("\r\n") != String::npos) std::abort();
        frames->destroy();
    }
    // Through the cache, which would otherwise keep every input's graphic.
    VxG::bitmap->remove(graphic);
    return 0;
}
