#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/text/FontTable.h"
#include "support/ErrorOf.h"
#include "support/TempDir.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/XmlNode.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

namespace vexel::test {

using platform::BitmapData;

// Collects trace lines while it lives.
struct TraceCapture {
    std::vector<String> lines;
    platform::TraceSink previous;
    TraceCapture() {
        previous =
            platform::setTraceSink([this](const platform::TraceLine& l) { lines.push_back(l.message); });
    }
    ~TraceCapture() { platform::setTraceSink(previous); }
};

// A fresh engine cache and an empty "default" asset library over a temporary folder, which
// tests fill with images, texts and fonts.
class UITest : public ::testing::Test {
protected:
    TempDir dir;
    Ref<platform::AssetLibrary> library;

    UITest() {
        VxG::initStatics();
        platform::Assets::reset();
        String error;
        library = platform::AssetLibrary::create("default", dir.str(), error);
        if (!library) throw std::runtime_error(error);
        platform::Assets::registerLibrary("default", library);
    }
    ~UITest() override {
        platform::Assets::reset();
        VxG::destroyStatics();
    }

    void addImage(const String& id, const Ref<BitmapData>& bitmap) {
        ASSERT_TRUE(library->addBytes(id, platform::AssetType::IMAGE, bitmap->encodePNG()));
    }
    void addText(const String& id, const String& text) {
        ASSERT_TRUE(
            library->addBytes(id, platform::AssetType::TEXT, std::vector<uint8_t>(text.begin(), text.end())));
    }
    // The fonts the build installs, under "assets/fonts/", as the game's manifest lists them.
    void addInstalledFonts() {
        std::filesystem::create_directories(dir / "assets/fonts");
        for (const platform::FontTable::Row& row : platform::FontTable::rows()) {
            const String rel = "assets/fonts/" + String(row.asset);
            if (!std::filesystem::exists(dir / rel)) std::filesystem::copy_file(row.system, dir / rel);
            ASSERT_TRUE(library->addFile(rel, platform::AssetType::FONT, rel));
        }
    }
};

// A picture whose every pixel differs: opaque, y in green, x in blue.
inline Ref<BitmapData> picture(Int width, Int height) {
    auto b = makeRef<BitmapData>(width, height, true, 0);
    for (Int y = 0; y < height; ++y)
        for (Int x = 0; x < width; ++x)
            b->setPixel32(
                x, y, 0xFF400000u | static_cast<uint32_t>(y & 0xFF) << 8 | static_cast<uint32_t>(x & 0xFF));
    return b;
}

inline XmlNode parseXml(const String& text) { return XmlNode::parse(text); }

}  // namespace vexel::test
