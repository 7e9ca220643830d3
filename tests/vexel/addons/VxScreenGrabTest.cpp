/*
 * Checks the PNG writer byte by byte and follows a screenshot from key release to file on disk.
 * The helpers split an encoded file into chunks and unpack the pixel data, so the tests can spell
 * out the bytes they expect. In the plugin test a released key captures and opens the dialog,
 * whose answer is only queued; the file is looked for after the main-thread queue has run. The
 * clock, the last screenshot and the current dialog are shared by the whole process, so the tests
 * put back or clear what they set.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/app/FileDialog.h"
#include "platform/app/MainThread.h"
#include "platform/display/BitmapData.h"
#include "support/TempDir.h"
#include "vexel/VxG.h"
#include "vexel/addons/plugin/screengrab/VxScreenGrab.h"
#include "vexel/addons/util/PNGEncoder.h"
#include "vexel/input/InputTestEngine.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/system/frontEnds/PluginFrontEnd.h"

// Last: zlib's configuration defines words the engine uses.
#include <zlib.h>

using namespace vexel;

namespace {

// PNG stores numbers with the highest byte first, so 00 00 01 02 reads as 258. The casts come
// before the shifts because a byte would otherwise widen to a signed int, which 0x89 << 24 does
// not fit. Four bytes must exist from at onwards.
uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// The chunks of a PNG file by type, data only.
std::vector<std::pair<std::string, std::vector<uint8_t>>> chunks(const std::vector<uint8_t>& png) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
    // The first chunk follows the 8-byte signature.
    size_t at = 8;
    // A chunk takes 12 bytes besides its data: length, type and CRC, 4 each. A 13-byte IHDR
    // therefore moves at from 8 to 33.
    while (at + 12 <= png.size()) {
        const uint32_t length = be32(png, at);
        out.push_back(
            {std::string(png.begin() + long(at) + 4, png.begin() + long(at) + 8),
             std::vector<uint8_t>(png.begin() + long(at) + 8, png.begin() + long(at + 8 + length))});
        at += 12 + length;
    }
    return out;
}

// The size is an upper limit, not the exact length: n goes in as the room available and comes back
// as the bytes written, and the result is cut to that. A limit of 64 can so serve a 5-byte row;
// too small a limit fails the expectation.
std::vector<uint8_t> inflate(const std::vector<uint8_t>& packed, size_t size) {
    std::vector<uint8_t> out(size);
    uLongf n = uLongf(size);
    EXPECT_EQ(uncompress(out.data(), &n, packed.data(), uLong(packed.size())), Z_OK);
    out.resize(n);
    return out;
}

// Answers every save with a path in its folder (the typed name, fixed), on the main thread.
struct TestDialog : platform::FileDialog {
    std::filesystem::path folder;
    String typed = "shot";
    // Tells a save that reached the dialog from one that stopped before it.
    int calls = 0;
    void browse(Type, const String& filter, const String&, const String&, NameFix fixName,
                Answer answer) override {
        ++calls;
        EXPECT_EQ(filter, "*.png");
        String path = (folder / typed).string();
        if (fixName) path = fixName(path);
        // The answer is queued, not called from here, so browse returns before the path arrives.
        // Both captures are copies because the locals are gone by then.
        platform::MainThread::post([answer, path] { answer(path); });
    }
};

}  // namespace

TEST(PNGEncoder, WritesTheLayoutAndChunksOfTheFormat) {
    platform::BitmapData one(1, 1, true, 0x80FF0000u);
    const std::vector<uint8_t> png = PNGEncoder::encode(one);
    ASSERT_GE(png.size(), 8u);
    EXPECT_EQ(be32(png, 0), 0x89504E47u);
    EXPECT_EQ(be32(png, 4), 0x0D0A1A0Au);
    auto c = chunks(png);
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].first, "IHDR");
    // Width 1 and height 1 in four bytes each, then 8 bits per channel, colour type 6 (RGBA), and
    // zero for compression, filter and interlace.
    EXPECT_EQ(c[0].second, (std::vector<uint8_t>{0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0}));
    EXPECT_EQ(c[1].first, "IDAT");
    // Each row starts with a filter byte, here 0. The pixel changes from ARGB to RGBA order: 80 FF
    // 00 00 is written as FF 00 00 80.
    EXPECT_EQ(inflate(c[1].second, 64), (std::vector<uint8_t>{0x00, 0xFF, 0x00, 0x00, 0x80}));
    // IEND: no data and the well-known CRC.
    EXPECT_EQ(std::vector<uint8_t>(png.end() - 12, png.end()),
              (std::vector<uint8_t>{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));
    EXPECT_TRUE(PNGEncoder::get_crcTableComputed());
    EXPECT_EQ(PNGEncoder::get_crcTable()[1], 0x77073096u);

    // An opaque bitmap always carries alpha 0xFF; any decoder reads the file back.
    platform::BitmapData opaque(2, 1, false, 0x12345678u);
    const std::vector<uint8_t> p2 = PNGEncoder::encode(opaque);
    // The 0x12 in the alpha place of the fill colour is dropped, and one filter byte serves both
    // pixels of the row.
    EXPECT_EQ(inflate(chunks(p2)[1].second, 64),
              (std::vector<uint8_t>{0, 0x34, 0x56, 0x78, 0xFF, 0x34, 0x56, 0x78, 0xFF}));
    EXPECT_EQ(platform::BitmapData::fromPNG(p2)->getPixel32(1, 0), 0xFF345678u);
}

TEST(ScreenGrab, FixFilenameAddsTheExtensionAndDatesAnEmptyName) {
    const char* oldTz = std::getenv("TZ");
    // Copied because setenv may invalidate the text getenv points to; afterwards oldTz only tells
    // whether the variable was set.
    const String saved = oldTz ? oldTz : "";
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    std::tm t{};
    // Years count from 1900 and months from 0, so month 4 is May.
    t.tm_year = 2026 - 1900;
    t.tm_mon = 4;
    t.tm_mday = 3;
    t.tm_hour = 14;
    t.tm_min = 5;
    t.tm_sec = 9;
    const std::time_t fixed = ::timegm(&t);
    auto oldNow = VxScreenGrab::now;
    VxScreenGrab::now = [fixed] { return fixed; };
    EXPECT_EQ(VxScreenGrab::fixFilename(""), "grab-2026-05-03 14-05-09.png");
    VxScreenGrab::now = oldNow;
    // An unset TZ and an empty one are different states, so each is restored in its own way.
    if (oldTz)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();

    // The ending is compared with its case and in full, so "SHOT.PNG" and "a.pn" both get another
    // extension.
    const std::pair<String, String> cases[] = {
        {"shot", "shot.png"}, {"shot.png", "shot.png"}, {"SHOT.PNG", "SHOT.PNG.png"}, {"a.pn", "a.pn.png"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(VxScreenGrab::fixFilename(in), out) << in;
}

TEST(ScreenGrab, HotKeysCaptureOnReleaseAndSaveAtomicallyUnderTheFixedName) {
    test::InputTestEngine engine;
    TempDir dir;
    auto dialog = std::make_unique<TestDialog>();
    dialog->folder = dir.path();
    // Taken before the pointer is moved away; the dialog itself stays at its address, so its
    // counter can still be read.
    TestDialog& d = *dialog;
    platform::FileDialog::setCurrent(std::move(dialog));
    VxScreenGrab::screenshot = nullptr;
    auto plugin = VxG::plugins->add(makeRef<VxScreenGrab>());

    // Nothing before there is a capture, and no key without hot keys.
    VxScreenGrab::save();
    EXPECT_EQ(d.calls, 0);
    engine.key(SDL_SCANCODE_P, true);
    // Press and release get a step each, so that the engine sees them in separate frames.
    engine.step();
    engine.key(SDL_SCANCODE_P, false);
    engine.step();
    EXPECT_FALSE(VxScreenGrab::screenshot);

    VxScreenGrab::defineHotKeys({VxKey::P}, true);
    VxScreenGrab::defineCaptureRegion(0, 0, 10, 20);
    engine.key(SDL_SCANCODE_P, true);
    engine.step();
    EXPECT_FALSE(VxScreenGrab::screenshot) << "a press does not capture";
    engine.key(SDL_SCANCODE_P, false);
    engine.step();
    ASSERT_TRUE(VxScreenGrab::screenshot);
    EXPECT_EQ(VxScreenGrab::screenshot->bitmapData->get_width(), 10);
    EXPECT_EQ(VxScreenGrab::screenshot->bitmapData->get_height(), 20);
    // The dialog opens in the step that captures, but its answer still waits in the queue.
    EXPECT_EQ(d.calls, 1);
    platform::MainThread::runPending();
    // The typed "shot" became "shot.png"; no temporary file is left beside it.
    EXPECT_TRUE(std::filesystem::exists(dir / "shot.png"));
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
    EXPECT_EQ(platform::BitmapData::fromPNGFile((dir / "shot.png").string())->get_width(), 10);

    // A fractional width is cut to whole columns; grab without saving opens no dialog.
    const platform::Rectangle part(0, 0, 10.7, 5);
    EXPECT_EQ(VxScreenGrab::grab(&part)->bitmapData->get_width(), 10);
    EXPECT_EQ(d.calls, 1);

    plugin->destroy();
    VxScreenGrab::screenshot = nullptr;
    platform::FileDialog::setCurrent(nullptr);
}
