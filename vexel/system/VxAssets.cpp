/*
 * Draws the engine's own images in code, lists them with the embedded sounds in asset libraries,
 * and turns the accepted image forms into bitmaps and keys. Registration encodes each drawn image
 * as PNG bytes, so later lookups read it like any other asset. Library images and sounds go into
 * the library passed in; images built into the program go into one found or created from the
 * prefix of their resource name. Lookups by id therefore find the engine's assets only after
 * registration.
 */
#include "vexel/system/VxAssets.h"

#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/display/Shape.h"
#include "vexel/addons/transition/GraphicDiagonalGradient.h"
#include "vexel/addons/transition/GraphicTransTileCircle.h"
#include "vexel/addons/transition/GraphicTransTileDiamond.h"
#include "vexel/addons/transition/GraphicTransTileSquare.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/system/VxEmbeddedSounds.h"
#include "vexel/system/VxVirtualInputImage.h"

namespace vexel {

using platform::BitmapData;

namespace {

// [SECTION] The engine's images

Ref<BitmapData> drawShape(Int width, Int height, const Ref<platform::Shape>& shape,
                          const platform::Matrix* matrix) {
    auto bitmap = makeRef<BitmapData>(width, height, true, 0);
    bitmap->draw(shape.get(), matrix, nullptr, platform::BlendMode::NORMAL, nullptr, true);
    return bitmap;
}

// The placeholder a sprite shows without a frame: the logo, 16 pixels square.
Ref<BitmapData> logoImage() {
    auto shape = makeRef<platform::Shape>();
    VxAssets::drawLogo(*shape->get_graphics());
    // The logo is drawn in a 100 by 100 box, so a scale of 0.16 brings it to the 16 pixels of the
    // bitmap.
    platform::Matrix scale(0.16, 0, 0, 0.16);
    return drawShape(16, 16, shape, &scale);
}

// The default button: three 80 by 20 states stacked (normal, highlighted, pressed).
Ref<BitmapData> buttonImage() {
    auto shape = makeRef<platform::Shape>();
    platform::Graphics& g = *shape->get_graphics();
    struct State {
        uint32_t face, light, edge;
    } states[] = {
        {0xB8B8B8, 0xD8D8D8, 0x5A5A5A}, {0xD0D0D0, 0xF0F0F0, 0x6A6A6A}, {0x9A9A9A, 0x8A8A8A, 0x4A4A4A}};
    for (Int i = 0; i < 3; ++i) {
        const State& s = states[i];
        // Each state takes its own band of 20 rows: the edge colour fills it, the face is inset by
        // one pixel so that a border stays visible, and a two-pixel strip goes on top. For i = 1
        // the band starts at 20, the face at 21 and the strip at 22. The order of the fills
        // matters, as each covers part of the one before.
        Float top = i * 20;
        g.beginFill(s.edge);
        g.drawRoundRect(0, top, 80, 20, 6);
        g.endFill();
        g.beginFill(s.face);
        g.drawRoundRect(1, top + 1, 78, 18, 4);
        g.endFill();
        g.beginFill(s.light);
        g.drawRect(3, top + 2, 74, 2);
        g.endFill();
    }
    return drawShape(80, 60, shape, nullptr);
}

void addImage(platform::AssetLibrary& library, const char* id, const Ref<BitmapData>& image) {
    library.addBytes(id, platform::AssetType::IMAGE, image->encodePNG());
}

// Images built into the program under their resource names ("library:path"), in a library
// of their own that holds bytes only (its root, the given one, is never read).
void addEmbeddedImage(const String& root, const char* resource, const Ref<BitmapData>& image) {
    String name, path;
    platform::Assets::splitId(resource, name, path);
    // The first image with a given prefix creates and registers the library; later ones with the
    // same prefix find it here and add to it.
    Ref<platform::AssetLibrary> embedded = platform::Assets::getLibrary(name);
    if (!embedded) {
        String error;
        embedded = platform::AssetLibrary::create(name, root, error);
        // A failure is only traced, and start-up goes on without this image.
        if (!embedded) {
            VX_TRACE("VxAssets", "registerEngineAssets", "The built-in images cannot be listed: " + error);
            return;
        }
        platform::Assets::registerLibrary(name, embedded);
    }
    embedded->addBytes(path, platform::AssetType::IMAGE, image->encodePNG());
}

void addSound(platform::AssetLibrary& library, const String& id, const unsigned char* bytes, size_t size) {
    // The extension is added here and again in getSound, so the two must change together. The
    // vector takes its own copy of the bytes.
    library.addBytes(id + ".ogg", platform::AssetType::SOUND, std::vector<uint8_t>(bytes, bytes + size));
}

}  // namespace

Ref<BitmapData> VxAssets::getBitmapData(const String& id) {
    if (!platform::Assets::exists(id)) return nullptr;
    return platform::Assets::getBitmapData(id, false);
}

Ref<BitmapData> VxAssets::getBitmapFromClass(const VxClass& source) { return source.createAs<BitmapData>(); }

Ref<platform::Sound> VxAssets::getSound(const String& id) { return platform::Assets::getSound(id + ".ogg"); }

Ref<VxAtlasFrames> VxAssets::getVirtualInputFrames() {
    Ref<VxGraphic> graphic = VxGraphic::fromBitmapData(makeRef<VxVirtualInputImage>());
    return VxAtlasFrames::fromSpriteSheetPacker(graphic, String(VxVirtualInputImage::DESCRIPTION));
}

Ref<BitmapData> VxAssets::resolveBitmapData(const VxGraphicAsset& source) {
    // The first form present decides the result. A class that yields no bitmap, or an id that is
    // not found, gives null without trying the forms after it.
    if (Ref<BitmapData> bitmap = source.bitmap()) return bitmap;
    if (Ref<VxGraphic> graphic = source.graphic()) return graphic->bitmap;
    if (const VxClass* cls = source.bitmapClass()) return getBitmapFromClass(*cls);
    if (const String* id = source.assetId()) return getBitmapData(*id);
    return nullptr;
}

std::optional<String> VxAssets::resolveKey(const VxGraphicAsset& source, const std::optional<String>& key) {
    // The test is for presence, not content, so an empty key that was passed in is still used. A
    // bitmap or graphic without a key gets none, having no name to derive one from.
    if (key) return key;
    if (const VxClass* cls = source.bitmapClass()) return cls->name();
    if (const String* id = source.assetId()) return *id;
    return std::nullopt;
}

void VxAssets::drawLogo(platform::Graphics& graphics) {
    struct Polygon {
        uint32_t color;
        std::vector<std::pair<Float, Float>> points;
    };
    // Built once, on the first call. Each outline repeats its first point at the end to close
    // itself, and must hold at least one point because the drawing loop starts from points[0].
    static const Polygon polygons[] = {
        {0x00B922,
         {{50, 13}, {51, 13}, {87, 50}, {87, 51}, {51, 87}, {50, 87}, {13, 51}, {13, 50}, {50, 13}}},
        {0xFFC132, {{0, 0}, {25, 0}, {50, 13}, {13, 50}, {0, 25}, {0, 0}}},
        {0xF5274E, {{100, 0}, {75, 0}, {51, 13}, {87, 50}, {100, 25}, {100, 0}}},
        {0x3641FF, {{0, 100}, {25, 100}, {50, 87}, {13, 51}, {0, 75}, {0, 100}}},
        {0x04CDFB, {{100, 100}, {75, 100}, {51, 87}, {87, 51}, {100, 75}, {100, 100}}},
    };
    for (const Polygon& p : polygons) {
        graphics.beginFill(p.color, 1);
        graphics.moveTo(p.points[0].first, p.points[0].second);
        for (size_t i = 1; i < p.points.size(); ++i) graphics.lineTo(p.points[i].first, p.points[i].second);
        graphics.endFill();
    }
}

void VxAssets::registerEngineAssets(platform::AssetLibrary& library) {
    addImage(library, IMAGE_LOGO, logoImage());
    addImage(library, IMAGE_BUTTON, buttonImage());
    // The embedded images reuse this library's root merely because creating a library asks for
    // one.
    const String& root = library.get_root();
    addEmbeddedImage(root, GraphicTransTileDiamond::RESOURCE, makeRef<GraphicTransTileDiamond>());
    addEmbeddedImage(root, GraphicTransTileCircle::RESOURCE, makeRef<GraphicTransTileCircle>());
    addEmbeddedImage(root, GraphicTransTileSquare::RESOURCE, makeRef<GraphicTransTileSquare>());
    addEmbeddedImage(root, GraphicDiagonalGradient::RESOURCE, makeRef<GraphicDiagonalGradient>());
    addSound(library, SOUND_BEEP, VxEmbeddedSounds::beep, VxEmbeddedSounds::beepSize);
    addSound(library, SOUND_SPLASH, VxEmbeddedSounds::vexel, VxEmbeddedSounds::vexelSize);
}

}  // namespace vexel
