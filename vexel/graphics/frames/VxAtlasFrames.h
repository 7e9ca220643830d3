#pragma once

#include <cstddef>
#include <optional>

#include "platform/core/DynamicFwd.h"
#include "vexel/VxTypes.h"
#include "vexel/graphics/frames/VxFramesCollection.h"
#include "vexel/system/VxGraphicAsset.h"

namespace vexel {

// The named frames of one graphic read from a texture-atlas description: Sparrow XML, the
// sprite-sheet packer text, TexturePacker JSON (array and hash forms) and generic XML, and
// LibGDX text. Each frame keeps its rectangle, turn, mirroring, trim offset and untrimmed size.
//
// Every reader resolves the graphic through the cache and returns the atlas collection the
// graphic already has, whatever the description says; a description is read once per
// graphic. The description is the text of the asset with that id when a loaded library has
// one, else the text itself. XML is read without document types or external entities, and no
// description may be larger than MAX_DESCRIPTION_SIZE.
//
// A broken description (malformed XML or JSON, no root element, a missing attribute or
// record, empty text) raises an Error and leaves nothing registered on the graphic.
class VxAtlasFrames : public VxFramesCollection {
    VX_PROPERTIES(VxAtlasFrames)

public:
    static constexpr size_t MAX_DESCRIPTION_SIZE = 32u << 20;

    // The numbers of a LibGDX "name: x, y" line; none where a part has no digits.
    struct Dimensions {
        std::optional<Int> x;
        std::optional<Int> y;
    };

    explicit VxAtlasFrames(VxGraphic* parent, Ref<VxPoint> border = nullptr);

    static Ref<VxAtlasFrames> fromSparrow(const VxGraphicAsset& source,
                                          const std::optional<String>& description);
    static Ref<VxAtlasFrames> fromSpriteSheetPacker(const VxGraphicAsset& source,
                                                    const std::optional<String>& description);
    // The description is a text (an asset id or the JSON itself), a document already parsed,
    // or null. Of a multi-atlas file ("textures", one page each) it reads the page whose
    // "image" the graphic names, or the only page; naming none of several is an error.
    static Ref<VxAtlasFrames> fromTexturePackerJson(const VxGraphicAsset& source, const Dynamic& description);
    static Ref<VxAtlasFrames> fromTexturePackerXml(const VxGraphicAsset& source,
                                                   const std::optional<String>& description);
    // Reads the page whose image name ends the graphic's asset id (or key); the first page,
    // with a trace line, when none does. Region lines are read by their field names (both of
    // libGDX's layouts); one it cannot read is an error.
    static Ref<VxAtlasFrames> fromLibGdx(const VxGraphicAsset& source,
                                         const std::optional<String>& description);

    // The graphic's first atlas collection with that border ((0, 0) when null), or null.
    static Ref<VxAtlasFrames> findFrame(const Ref<VxGraphic>& graphic, const Ref<VxPoint>& border = nullptr);
    // Adds the frame of one TexturePacker JSON record.
    static void texturePackerHelper(const std::optional<String>& frameName, const Dynamic& frameData,
                                    const Ref<VxAtlasFrames>& frames);
    static Dimensions getDimensions(std::string_view line);

    Ref<VxFramesCollection> addBorder(const Ref<VxPoint>& border) override;
};

}  // namespace vexel
