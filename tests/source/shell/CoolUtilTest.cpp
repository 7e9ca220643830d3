/*
 * Pins down the small helpers shared across the game: number and text formatting, easing factors,
 * text files, folder deletion and opening web pages. Most cases are plain input and output pairs,
 * with the edge values chosen so that a change in rounding or limits shows up. Several helpers
 * read global state such as the elapsed time, the language names, the chosen difficulty or
 * environment variables, so those tests set it before the call.
 */
#include "source/shell/CoolUtil.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/app/Url.h"
#include "source/data/Language.h"
#include "source/data/PlayHandOver.h"
#include "source/shell/GameFolder.h"
#include "vexel/VxG.h"

using game::CoolUtil;
namespace fs = std::filesystem;

namespace {

// getSizeString() moves to the next unit only above 1024, so 1024 is still "1024.00B", and past TB
// the number simply grows. getSizeLabel() reads a negative number as unsigned 32-bit: -1 becomes
// 4294967295 bytes, which rounds to "4 GB". It also drops trailing zeros, giving "1.5 KB" and not
// "1.50 KB".
TEST(CoolUtilTest, NumberAndTextFormatting) {
    struct Case {
        std::string got, want;
    } cases[] = {
        {CoolUtil::addZeros("7", 3), "007"},
        {CoolUtil::addZeros("1234", 3), "1234"},
        {CoolUtil::getSizeString(1536), "1.50KB"},
        {CoolUtil::getSizeString(1536, true), "1.50 KB"},
        {CoolUtil::getSizeString(0.5), "0.50B"},
        {CoolUtil::getSizeString(1023), "1023.00B"},
        {CoolUtil::getSizeString(1024), "1024.00B"},
        {CoolUtil::getSizeString(1024.0 * 1024 * 1024 * 1024 * 2048), "2048.00TB"},
        {CoolUtil::getSizeLabel(1536), "1.5 KB"},
        {CoolUtil::getSizeLabel(1024), "1024 B"},
        {CoolUtil::getSizeLabel(-1), "4 GB"},
        {CoolUtil::getSizeLabel(1000000), "976.56 KB"},
        {CoolUtil::toTitleCase("hELLO wORLD"), "Hello World"},
        {CoolUtil::toTitleCase("two  blanks"), "Two  Blanks"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(CoolUtilTest, ArithmeticHelpers) {
    EXPECT_EQ(CoolUtil::quantize(7, 5), 5);
    EXPECT_EQ(CoolUtil::quantize(7.5, 5), 10);
    // The results fit adding a half and cutting towards zero: 7 / 5 + 0.5 = 1.9 gives 1, so 5,
    // while -7 / 5 + 0.5 = -0.9 gives 0.
    EXPECT_EQ(CoolUtil::quantize(-7, 5), 0);
    // With the bounds swapped the lower one wins: 5 is first limited to 0 and then raised to 10.
    EXPECT_EQ(CoolUtil::boundTo(5, 10, 0), 10);
    EXPECT_EQ(CoolUtil::boundTo(-1, 0, 10), 0);
    EXPECT_EQ(CoolUtil::boundTo(11, 0, 10), 10);
    EXPECT_EQ(CoolUtil::numberArray(3), (std::vector<platform::Int>{0, 1, 2}));
    // The end comes first and is exclusive, the start second. A start beyond the end gives an
    // empty list.
    EXPECT_EQ(CoolUtil::numberArray(5, 2), (std::vector<platform::Int>{2, 3, 4}));
    EXPECT_TRUE(CoolUtil::numberArray(2, 5).empty());
}

TEST(CoolUtilTest, FrameRateIndependentFactors) {
    vexel::VxG::elapsed = 1.0 / 60;
    // At 60 frames a second the ratio is used as it is: 10 + (20 - 10) * 0.1 = 11.
    EXPECT_DOUBLE_EQ(CoolUtil::fpsLerp(10, 20, 0.1), 11);
    EXPECT_DOUBLE_EQ(CoolUtil::camLerpFactor(0.5), 0.5);
    vexel::VxG::elapsed = 0.5;
    // Half a second is worth 30 such frames, so the ratio would be 3. fpsLerp() caps it at 1 and
    // lands on the target, but camLerpFactor() has no cap and returns 0.5 * 30 = 15.
    EXPECT_DOUBLE_EQ(CoolUtil::fpsLerp(10, 20, 0.1), 20);
    EXPECT_DOUBLE_EQ(CoolUtil::camLerpFactor(0.5), 15);
}

TEST(CoolUtilTest, DifficultyNamesComeFromTheLanguage) {
    game::Language::difficultyPeaceful = "Peaceful";
    game::Language::difficultyHard = "Hard";
    game::Language::difficultyHardcore = "Hardcore";
    game::Language::difficultyUltraHardcore = "Ultra";
    const std::pair<platform::Int, std::string> cases[] = {{0, "Peaceful"}, {1, "Hard"}, {2, "Hardcore"},
                                                           {3, "Ultra"},    {4, "Hard"}, {-1, "Hard"}};
    // Numbers outside 0 to 3 fall back to the "Hard" name.
    for (const auto& [d, name] : cases) {
        game::PlayHandOver::game.storyDifficulty = d;
        EXPECT_EQ(CoolUtil::difficultyString(), name) << d;
    }
    // The hand-over is global, so it is not left at the last case's -1 for the tests that follow.
    game::PlayHandOver::game.storyDifficulty = 1;
}

TEST(CoolUtilTest, TextFilesAreTrimmedLineByLine) {
    GameFolder folder;
    folder.add("assets/data/list.txt", "\n  first\r\n\tsecond  \r\n\r\nthird\r\n\n");
    ASSERT_TRUE(folder.load());
    // Blank lines at both ends vanish with the trimming of the whole text, but one in the middle
    // stays as an empty entry. Carriage returns and tabs go too.
    EXPECT_EQ(CoolUtil::coolTextFile("assets/data/list.txt"),
              (std::vector<std::string>{"first", "second", "", "third"}));
    // A missing file gives a list with one empty string, so callers cannot use empty() to detect
    // it.
    EXPECT_EQ(CoolUtil::coolTextFile("assets/data/missing.txt"), (std::vector<std::string>{""}));
    EXPECT_EQ(CoolUtil::coolStringFile("a\nb"), (std::vector<std::string>{"a", "b"}));
}

TEST(CoolUtilTest, GarbledTextKeepsWidthClassesBlanksAndLength) {
    const std::string input = "Hi, it's 42 lol! \xC3\xA9";
    // The output is random, so one good result proves little; the rules are checked on twenty.
    for (int i = 0; i < 20; ++i) {
        std::string out = CoolUtil::randomQZtext(input);
        ASSERT_EQ(out.size(), input.size());
        for (size_t k = 0; k < input.size(); ++k) {
            for (const std::string* set :
                 {&CoolUtil::thinLetters, &CoolUtil::midLetters, &CoolUtil::wideLetters})
                if (set->find(input[k]) != std::string::npos) {
                    EXPECT_NE(set->find(out[k]), std::string::npos);
                }
            // Bytes from 0x80 up belong to multi-byte UTF-8 characters, here the two of the final
            // accented letter, and replacing one would break the text.
            if (input[k] == ' ' || static_cast<unsigned char>(input[k]) >= 0x80) {
                EXPECT_EQ(out[k], input[k]);
            }
        }
    }
    EXPECT_EQ(CoolUtil::randomQZtext().size(), 3u);
}

TEST(CoolUtilTest, DeleteFolderEmptiesItAndNeverFollowsLinks) {
    TempDir dir;
    dir.write("outside/keep.txt", "keep");
    dir.write("cache/a.txt", "a");
    dir.write("cache/sub/b.txt", "b");
    dir.write("cache/sub/deeper/c.txt", "c");
    // A link inside the folder that leads out of it: the link has to go, but the file behind it
    // must survive.
    fs::create_directory_symlink(dir / "outside", dir / "cache/link");
    EXPECT_TRUE(CoolUtil::deleteFolder((dir / "cache").string()));
    EXPECT_TRUE(fs::is_directory(dir / "cache"));
    EXPECT_TRUE(fs::is_empty(dir / "cache"));
    EXPECT_EQ(TempDir::read(dir / "outside/keep.txt"), "keep");
    // A folder that does not exist counts as success, as there is nothing left to delete.
    EXPECT_TRUE(CoolUtil::deleteFolder((dir / "nothing-here").string()));
}

// Makes a file undeletable: a read-only folder for ordinary users, the immutable flag for
// root (who may delete from read-only folders). False when neither can be had here.
bool lock(const fs::path& file, bool on) {
    // Deleting a file needs write permission on its folder, not on the file, so the parent's mode
    // is changed.
    if (geteuid() != 0) return chmod(file.parent_path().c_str(), on ? 0555 : 0755) == 0;
    int fd = open(file.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    // The current flags are read first so that only the immutable bit changes. If reading fails,
    // nothing is written back.
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return ok;
}

TEST(CoolUtilTest, DeleteFolderTracesWhatStaysAndGoesOn) {
    GameFolder traces;
    TempDir dir;
    dir.write("cache/locked/file.txt", "x");
    dir.write("cache/free.txt", "x");
    if (!lock(dir / "cache/locked/file.txt", true)) GTEST_SKIP() << "no way to make a file undeletable here";
    EXPECT_FALSE(CoolUtil::deleteFolder((dir / "cache").string()));
    // Unlocked straight after the call, before the checks, because the temporary folder could not
    // be cleaned up otherwise.
    lock(dir / "cache/locked/file.txt", false);
    EXPECT_FALSE(fs::exists(dir / "cache/free.txt"));
    EXPECT_TRUE(traces.traced("Could not delete " + (dir / "cache").string() + "/locked/file.txt"));
    // The folder around the locked file stays as well, since it is not empty, and gets its own
    // trace line.
    EXPECT_TRUE(traces.traced("Could not delete " + (dir / "cache").string() + "/locked"));
}

TEST(CoolUtilTest, BrowserLoadOpensOnlyWebAddresses) {
    std::vector<std::string> opened;
    // Records the addresses without starting a browser. The lambda refers to a local list, so the
    // previous opener has to be put back before the test ends.
    platform::UrlOpener previous = platform::setUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // Makes the process look like a desktop session, with a display and neither of the markers
    // that would keep pages from opening.
    setenv("DISPLAY", ":99", 1);
    unsetenv("PELLOX_HEADLESS");
    unsetenv("CI");
    GameFolder traces;
    CoolUtil::browserLoad("example.org/page");
    CoolUtil::browserLoad("HTTP://example.org");
    CoolUtil::browserLoad("https://example.org/a");
    CoolUtil::browserLoad("file:///etc/passwd");
    CoolUtil::browserLoad("javascript:alert(1)");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/page", "HTTP://example.org",
                                                "https://example.org/a"}));
    setenv("CI", "true", 1);
    CoolUtil::browserLoad("https://example.org/ci");
    // Still three entries: with CI set, even a valid web address is not opened.
    EXPECT_EQ(opened.size(), 3u);
    setenv("PELLOX_HEADLESS", "1", 1);
    unsetenv("CI");
    platform::setUrlOpener(previous);
}

}  // namespace
