/*
 * Spells out a collection kind as its constant's name, for debug text; a value cast from an
 * integer outside the listed kinds falls past the switch to "null".
 */
#include "vexel/graphics/frames/VxFrameCollectionType.h"

namespace vexel {

const char* toString(VxFrameCollectionType type) {
    switch (type) {
        case VxFrameCollectionType::IMAGE: return "IMAGE";
        case VxFrameCollectionType::TILES: return "TILES";
        case VxFrameCollectionType::ATLAS: return "ATLAS";
        case VxFrameCollectionType::FONT: return "FONT";
        case VxFrameCollectionType::USER: return "USER";
        case VxFrameCollectionType::FILTER: return "FILTER";
    }
    return "null";
}

}  // namespace vexel
