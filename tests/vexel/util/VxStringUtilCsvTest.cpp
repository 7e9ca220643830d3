/*
 * Checks how VxStringUtil turns pixels into rows of comma-separated numbers: from a bitmap in
 * memory, through a colour map, and from an image found by asset identifier or class. The bitmap
 * from sample() feeds most of the cases, so the same two rows come back in each form. The fixture
 * tests list or write that picture under several names and expect an empty string for each
 * identifier the library does not list.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "vexel/graphics/GraphicsTestUtil.h"
#include "vexel/util/VxStringUtil.h"

using namespace vexel;
using platform::BitmapData;

namespace {

// Black then white, drawn by the default constructor, so the class alone is enough to give "1, 0".
class Tiles : public BitmapData {
    VX_CLASS_NAME(Tiles, "tests.Tiles");
    Tiles() : BitmapData(2, 1, true, 0xFF000000) { setPixel32(1, 0, 0xFFFFFFFF); }
};

class NotAnImage : public RefCounted {
    VX_CLASS_NAME(NotAnImage, "tests.NotAnImage");
};

// Black on the diagonal of a 3 by 2 bitmap, white elsewhere, a red pixel at (2, 1).
Ref<BitmapData> sample() {
    auto b = makeRef<BitmapData>(3, 2, true, 0xFFFFFFFF);
    b->setPixel32(0, 0, 0xFF000000);
    b->setPixel32(1, 1, 0x00000000);  // transparent black is black too
    b->setPixel32(2, 1, 0x80FF0000);
    return b;
}

using CsvTest = test::GraphicsTest;

}  // namespace

TEST(VxStringUtilCsv, BitmapsGiveOneValuePerPixel) {
    EXPECT_EQ(VxStringUtil::bitmapToCSV(sample()), "1, 0, 0\n0, 1, 0");
    EXPECT_EQ(VxStringUtil::bitmapToCSV(sample(), true), "0, 1, 1\n1, 0, 1");
    // A scale of 2 repeats each value across and each row down, so 3 by 2 pixels become 6 by 4
    // values.
    EXPECT_EQ(VxStringUtil::bitmapToCSV(sample(), false, 2),
              "1, 1, 0, 0, 0, 0\n1, 1, 0, 0, 0, 0\n0, 0, 1, 1, 0, 0\n0, 0, 1, 1, 0, 0");
    EXPECT_EQ(VxStringUtil::bitmapToCSV(sample(), false, 0), VxStringUtil::bitmapToCSV(sample()));
    EXPECT_EQ(VxStringUtil::bitmapToCSV(nullptr), "");
    EXPECT_EQ(VxStringUtil::bitmapToCSV(makeRef<BitmapData>(0, 0)), "");
    // This scale would ask for 3145728 by 2097152 values, so the call has to throw instead of
    // building the text.
    EXPECT_THROW(VxStringUtil::bitmapToCSV(sample(), false, 1 << 20), platform::Error);
}

TEST(VxStringUtilCsv, AColourMapGivesIndicesAndIsCutToRGB) {
    std::vector<VxColor> map = {VxColor(0xFFFFFFFFu), VxColor(0x12FF0000u)};
    // White is entry 0 and red entry 1; black is not in the map and gives -1. The red pixel has
    // alpha 0x80 and its entry 0x12, yet they match because alpha is left out.
    EXPECT_EQ(VxStringUtil::bitmapToCSV(sample(), false, 1, &map), "-1, 0, 0\n0, -1, 1");
    // The map is changed in place through the pointer, so the caller's own colours lose their
    // alpha byte.
    EXPECT_EQ(map[0].value, 0x00FFFFFFu);
    EXPECT_EQ(map[1].value, 0x00FF0000u);
    // invert has no effect with a map.
    EXPECT_EQ(VxStringUtil::bitmapToCSV(sample(), true, 1, &map), "-1, 0, 0\n0, -1, 1");
}

TEST_F(CsvTest, ImagesComeFromListedAssetsOrImageClasses) {
    addImage("images/map.png", sample());
    EXPECT_EQ(VxStringUtil::imageToCSV("images/map.png"), "1, 0, 0\n0, 1, 0");
    EXPECT_EQ(VxStringUtil::imageToCSV("default:images/map.png", true), "0, 1, 1\n1, 0, 1");
    EXPECT_EQ(VxStringUtil::imageToCSV(VxClass::get<Tiles>(), false, 1), "1, 0");
    EXPECT_EQ(VxStringUtil::imageToCSV(VxClass::get<NotAnImage>()), "");
    EXPECT_EQ(VxStringUtil::imageToCSV("images/missing.png"), "");
}

TEST_F(CsvTest, IdentifiersNeverReachFilesThatNoManifestLists) {
    // Real images on disk, inside and beside the asset root, none of them listed.
    std::vector<uint8_t> png = sample()->encodePNG();
    auto write = [&](const std::filesystem::path& p) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    };
    TempDir outside;
    write(dir / "unlisted.png");
    write(outside / "secret.png");
    const String relative =
        std::filesystem::relative(outside / "secret.png", std::filesystem::canonical(dir.path())).string();

    // The same picture is asked for by bare name, with the library prefix, by a path that climbs
    // out of the root, by absolute path and with dot segments.
    for (const String& id :
         {String("unlisted.png"), String("default:unlisted.png"), relative, String("default:") + relative,
          (outside / "secret.png").string(), String("./unlisted.png"), String("images/../unlisted.png")})
        EXPECT_EQ(VxStringUtil::imageToCSV(id), "") << id;

    // Listing the file is what makes it readable.
    ASSERT_TRUE(library->addFile("tiles/level.png", "IMAGE", "unlisted.png"));
    EXPECT_EQ(VxStringUtil::imageToCSV("tiles/level.png"), "1, 0, 0\n0, 1, 0");
}
