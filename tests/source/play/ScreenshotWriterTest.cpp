/*
 * Checks how screenshots are named, encoded and stored, and how a capture reports its result. The
 * static clock is replaced by a fixed time, which makes file names predictable and lets two shots
 * collide on purpose. Most tests call write() directly with a bitmap; the last goes through
 * capture(), which answers by callback once frames have run.
 */
#include "source/play/ScreenshotWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/display/BitmapData.h"
#include "platform/storage/SharedObject.h"
#include "support/TempDir.h"
#include "support/TraceCapture.h"
#include "support/VxTestEngine.h"

using game::ScreenshotWriter;
namespace fs = std::filesystem;

namespace {

// The tm structure counts years from 1900 and months from 0, so May 2024 is stored as 124 and 4.
std::tm at(int year, int month, int day, int h, int m, int s) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = h;
    t.tm_min = m;
    t.tm_sec = s;
    return t;
}

std::string bytesOf(const fs::path& p) {
    // Binary mode keeps the bytes as they are on disk; text mode could translate line endings on
    // some platforms.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ScreenshotWriterTest : public ::testing::Test {
protected:
    TempDir dir;
    // Saved while the fixture is constructed, before SetUp() replaces the shared clock, so
    // TearDown() can put the real one back.
    std::function<std::tm()> previousClock = ScreenshotWriter::localTime;
    void SetUp() override {
        ScreenshotWriter::localTime = [] { return at(2024, 5, 1, 13, 5, 9); };
    }
    void TearDown() override { ScreenshotWriter::localTime = previousClock; }
};

TEST_F(ScreenshotWriterTest, TheNameIsTheLocalDateAndTimeWithTheFormat) {
    struct Case {
        std::tm time;
        const char* format;
        const char* name;
    } cases[] = {
        {at(2024, 5, 1, 13, 5, 9), ".png", "Screenshot 2024-05-01 13-05-09.png"},
        {at(1999, 12, 31, 23, 59, 58), ".jpg", "Screenshot 1999-12-31 23-59-58.jpg"},
        {at(2030, 1, 2, 0, 0, 0), ".jpeg", "Screenshot 2030-01-02 00-00-00.jpeg"},
    };
    // Fields below ten are padded to two digits, and the time uses hyphens because Windows does
    // not allow colons in file names.
    for (const Case& c : cases) EXPECT_EQ(ScreenshotWriter::fileName(c.time, c.format), c.name);
}

TEST_F(ScreenshotWriterTest, WritesPngOrJpegAndASecondShotOfTheSameSecondReplacesTheFirst) {
    platform::BitmapData image(40, 30, true, 0xFF2080C0u);
    // The test creates neither of these two folder levels itself, so write() has to make both.
    const std::string folder = dir.str() + "/data/screenshots";
    const std::optional<std::string> png = ScreenshotWriter::write(image, ".png", folder);
    ASSERT_TRUE(png);
    EXPECT_EQ(*png, "Screenshot 2024-05-01 13-05-09.png");
    const std::string pngBytes = bytesOf(fs::path(folder) / *png);
    ASSERT_GE(pngBytes.size(), 8u);
    // A PNG signature has one non-text byte before these three letters, hence the start at index
    // 1.
    EXPECT_EQ(pngBytes.substr(1, 3), "PNG");

    const std::optional<std::string> jpg = ScreenshotWriter::write(image, ".jpg", folder);
    ASSERT_TRUE(jpg);
    const std::string jpgBytes = bytesOf(fs::path(folder) / *jpg);
    ASSERT_GE(jpgBytes.size(), 4u);
    // A JPEG opens with FF D8 and closes with FF D9, so the last two bytes show that the file was
    // written to its end. The casts matter where char is signed and 0xFF would compare as -1.
    EXPECT_EQ(uint8_t(jpgBytes[0]), 0xFF);
    EXPECT_EQ(uint8_t(jpgBytes[1]), 0xD8);
    EXPECT_EQ(uint8_t(jpgBytes[jpgBytes.size() - 2]), 0xFF);
    EXPECT_EQ(uint8_t(jpgBytes[jpgBytes.size() - 1]), 0xD9);

    // Size and colour both differ from the first image, so equal bytes afterwards would mean the
    // old file was kept.
    platform::BitmapData other(80, 60, true, 0xFFFF0000u);
    ASSERT_TRUE(ScreenshotWriter::write(other, ".png", folder));
    EXPECT_NE(bytesOf(fs::path(folder) / *png), pngBytes);
    // Two files and no temporary ones left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

TEST_F(ScreenshotWriterTest, AFolderThatCannotBeMadeIsTracedAndTheNextShotStillWorks) {
    // A regular file occupies the parent's name, so no folder can be created beneath it.
    dir.write("blocked", "a file where the folder would go");
    platform::BitmapData image(8, 8, true, 0xFF000000u);
    TraceCapture traces;
    EXPECT_FALSE(ScreenshotWriter::write(image, ".png", dir.str() + "/blocked/screenshots"));
    ASSERT_EQ(traces.lines.size(), 1u);
    EXPECT_NE(traces.lines[0].find("could not be made"), std::string::npos);
    // A format that would leave the folder is refused the same way.
    EXPECT_FALSE(ScreenshotWriter::write(image, "/../../escape.png", dir.str() + "/shots"));
    // One more line than before: each refusal is traced once, and neither stops the write that
    // follows.
    EXPECT_EQ(traces.lines.size(), 2u);
    EXPECT_TRUE(ScreenshotWriter::write(image, ".png", dir.str() + "/shots"));
}

TEST_F(ScreenshotWriterTest, HeadlessTheStageIsDrawnIntoTheFileAfterTheFrame) {
    vexel::test::VxTestEngine engine;
    platform::SharedObject::setSaveRoot(dir.str() + "/saves");
    int calls = 0;
    std::optional<std::string> written;
    ScreenshotWriter::capture(&engine.app, ".png", [&](const std::optional<std::string>& name) {
        ++calls;
        written = name;
    });
    // The request alone does not answer; the callback waits for a frame.
    EXPECT_EQ(calls, 0);
    engine.frame(10);
    engine.frame(10);
    // Two frames have run but the callback came once, so a capture does not repeat.
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(written);
    EXPECT_TRUE(fs::is_regular_file(fs::path(ScreenshotWriter::folder()) / *written));
    EXPECT_EQ(ScreenshotWriter::folder(), dir.str() + "/saves/screenshots");

    // Without an application the answer comes at once, empty.
    ScreenshotWriter::capture(nullptr, ".png", [&](const std::optional<std::string>& name) {
        ++calls;
        written = name;
    });
    // No frame ran in between, so this second call was made inside capture() itself. It also
    // overwrote the earlier name with an empty result.
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(written);
}

}  // namespace
