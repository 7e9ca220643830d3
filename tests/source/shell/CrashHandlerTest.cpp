/*
 * Tests the crash handler first in pieces, then as the end of a whole process. The CrashDump tests
 * call its stamp, text, folder and writing steps directly, while the CrashDeathTest ones let a
 * child process exit with status 1 and then read, in the parent, what it left on disk. Parent and
 * child share one folder through an environment variable, which has to be set before the child
 * starts. The environment, the clock hook and the save root belong to the whole process, so a
 * change made inside the child's block does not reach the parent.
 */
#include "source/shell/CrashHandler.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "platform/app/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Dynamic.h"
#include "platform/storage/SharedObject.h"
#include "source/shell/Main.h"
#include "support/TempDir.h"
#include "vexel/VxG.h"

using game::CrashHandler;
namespace fs = std::filesystem;

namespace {

// 5 March 2024, 14:07:09 UTC.
constexpr std::time_t kMoment = 1709647629;

// Holds the process on UTC while it lives, so the expected stamp does not depend on the time zone
// of the machine.
struct UtcZone {
    UtcZone() {
        // Copied into a string because the pointer from getenv may go stale once setenv changes
        // the same variable.
        if (const char* tz = std::getenv("TZ")) saved = tz;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    ~UtcZone() {
        if (saved.empty())
            unsetenv("TZ");
        else
            setenv("TZ", saved.c_str(), 1);
        tzset();
    }
    std::string saved;
};

// A folder of its own for one death test. The child runs the test again from the start, so it
// takes the parent's folder from the environment instead of making another; two runs of the
// suite at once (two build trees) never share one.
struct DeathTestFolder {
    // The tag is part of the variable's name, so two death tests in one process do not pick up
    // each other's folder.
    explicit DeathTestFolder(const char* tag) : var(std::string("PELLOX_DEATH_TEST_FOLDER_") + tag) {
        if (const char* dir = std::getenv(var.c_str())) {
            path = dir;
            child = true;
        } else {
            // mkdtemp replaces the six X characters in place, so the pattern must be a writable
            // string; afterwards it holds the real path.
            std::string pattern =
                (fs::path(testing::TempDir()) / (std::string("pellox-") + tag + "-XXXXXX")).string();
            if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make " << pattern;
            path = pattern;
            setenv(var.c_str(), pattern.c_str(), 1);
        }
        // The child empties the folder too, which does no harm: that happens before its death-test
        // block runs, and the parent reads the folder only after the child has ended.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~DeathTestFolder() {
        // The child must leave the folder alone because the parent still has to read it. The
        // parent clears the variable as well, or a repeated run in this process would take itself
        // for a child.
        if (child) return;
        fs::remove_all(path);
        unsetenv(var.c_str());
    }
    DeathTestFolder(const DeathTestFolder&) = delete;
    DeathTestFolder& operator=(const DeathTestFolder&) = delete;
    std::string str() const { return path.string(); }

    std::string var;
    fs::path path;
    bool child = false;
};

TEST(CrashDump, StampAndTextAreThoseOfTheFormat) {
    UtcZone utc;
    EXPECT_EQ(CrashHandler::stamp(kMoment), "2024-03-05_14'07'09");
    // The two numbers are counted from where they stand: + 1 names the statement that builds the
    // error, - 2 the one that calls passedThrough. A row added between these statements breaks the
    // match.
    const int line = __LINE__ + 1;
    platform::Error e("Null access");
    e.passedThrough(std::source_location::current());
    const std::string text = CrashHandler::dumpText(e);
    const int boundary = __LINE__ - 2;
    // The place of the error comes first, then the place it passed through, then a blank line and
    // the message. There is no newline at the end here; writeDump adds it.
    EXPECT_EQ(text, "tests/source/shell/CrashHandlerTest.cpp (line " + std::to_string(line) + ")\n" +
                        "tests/source/shell/CrashHandlerTest.cpp (line " + std::to_string(boundary) + ")\n" +
                        "\nUncaught Error: Null access\nSkill issue lmao");
}

TEST(CrashDump, GoesIntoTheDataFolderOfTheGame) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    std::string keep = saved ? saved : "";
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(CrashHandler::crashFolder(), "/data/home/pellox/crash");
    // A relative XDG_DATA_HOME is ignored, and the folder falls back to .local/share under the
    // home folder.
    setenv("XDG_DATA_HOME", "relative", 1);
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    if (!home.empty()) {
        EXPECT_EQ(CrashHandler::crashFolder(), home + "/.local/share/pellox/crash");
    }
    if (saved)
        setenv("XDG_DATA_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST(CrashDump, WritingMakesTheFolderRefusesLinksAndCapsTheSize) {
    TempDir dir;
    std::string why;
    const std::string folder = (dir / "a/b/crash").string();
    auto path = CrashHandler::writeDump(folder, "Pellox_x.txt", "hello", why);
    ASSERT_TRUE(path) << why;
    EXPECT_EQ(TempDir::read(*path), "hello\n");
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    ASSERT_EQ(stat(path->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    // If the write followed the link, it would replace the text of a file outside the crash
    // folder.
    const fs::path victim = dir.write("victim.txt", "precious");
    fs::create_symlink(victim, fs::path(folder) / "Pellox_link.txt");
    EXPECT_FALSE(CrashHandler::writeDump(folder, "Pellox_link.txt", "overwrite", why));
    EXPECT_EQ(TempDir::read(victim), "precious");

    // 3 << 20 is 3145728 bytes, more than the cap. The dump is cut to exactly MAX_DUMP_BYTES
    // rather than refused.
    path = CrashHandler::writeDump(folder, "big.txt", std::string(3 << 20, 'x'), why);
    ASSERT_TRUE(path);
    EXPECT_EQ(fs::file_size(*path), CrashHandler::MAX_DUMP_BYTES);

    dir.write("file-not-folder", "x");
    EXPECT_FALSE(CrashHandler::writeDump((dir / "file-not-folder/crash").string(), "n.txt", "x", why));
}

// The whole road: an error forced in a frame of the running game reaches the handler,
// which writes the dump, prints it, shows the alert (standard error only when headless)
// and ends the process with status 1.
TEST(CrashDeathTest, AForcedFrameErrorWritesTheDumpAndEndsWithStatus1) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const DeathTestFolder data("crash-death");
    UtcZone utc;
    setenv("XDG_DATA_HOME", data.str().c_str(), 1);
    setenv("PELLOX_HEADLESS", "1", 1);
    CrashHandler::now = [] { return kMoment; };
    // The block runs in the child alone. Frame 2 of the five raises the error, so runFrames does
    // not get to its end, and the pattern is matched against the child's standard error.
    EXPECT_EXIT(
        {
            setenv("PELLOX_FORCE_ERROR", "2", 1);
            platform::SharedObject::setSaveRoot(data.str() + "/saves");
            vexel::VxG::initStatics();
            platform::Clock::useManual(0);
            platform::Application::Config config;
            config.headless = true;
            platform::Application app(config);
            app.stage().addChild(platform::makeRef<game::Main>());
            app.runFrames(5);
        },
        testing::ExitedWithCode(1), "Error!: .*\nUncaught Error: Forced error in frame 2\nSkill issue lmao");
    unsetenv("PELLOX_FORCE_ERROR");
    const fs::path dump = data.path / "pellox/crash/Pellox_2024-03-05_14'07'09.txt";
    ASSERT_TRUE(fs::exists(dump));
    const std::string text = TempDir::read(dump);
    EXPECT_EQ(text.find("source/shell/Main.cpp (line "), 0u) << text;
    EXPECT_NE(text.find("platform/app/Application.cpp (line "), std::string::npos) << text;
    // Comparing from the blank line to the end of the file also proves that nothing follows the
    // final newline.
    EXPECT_EQ(text.substr(text.find("\n\nUncaught")),
              "\n\nUncaught Error: Forced error in frame 2\nSkill issue lmao\n");
    EXPECT_EQ(text.find(data.str()), std::string::npos);
    // The hook is static, so a fixed moment left in it would reach later tests.
    CrashHandler::now = [] { return std::time(nullptr); };
}

// Records handed to the save thread just before the error are on disk when the process ends:
// the end waits for the thread (the alert is not shown without a desktop).
TEST(CrashDeathTest, SavesStillBeingWrittenAreOnDiskBeforeTheEnd) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const DeathTestFolder data("crash-save");
    const fs::path& folder = data.path;
    setenv("XDG_DATA_HOME", folder.c_str(), 1);
    setenv("PELLOX_HEADLESS", "1", 1);
    constexpr int records = 12;
    // Twelve records of 256 KiB make 3 MiB, work that can outlast the loop that queues it.
    const std::string filler(256 * 1024, 'x');
    EXPECT_EXIT(
        {
            platform::SharedObject::setSaveRoot((folder / "saves").string());
            for (int i = 0; i < records; ++i) {
                platform::Ref<platform::SharedObject> so =
                    platform::SharedObject::getLocal("record" + std::to_string(i), "scores");
                so->data()["score"] = 1000 + i;
                so->data()["filler"] = filler;
                so->flushInBackground();
            }
            CrashHandler::handle(platform::Error("escaped a frame"));
        },
        testing::ExitedWithCode(1), "Uncaught Error: escaped a frame");
    // The child's save root was set in another process, so the parent has to point at the same
    // folder before it can read the records, and put its own root back afterwards.
    const std::string root = platform::SharedObject::get_saveRoot();
    platform::SharedObject::setSaveRoot((folder / "saves").string());
    for (int i = 0; i < records; ++i) {
        const std::string name = "record" + std::to_string(i);
        ASSERT_TRUE(fs::exists(folder / "saves/scores" / (name + ".json"))) << name;
        const platform::Ref<platform::SharedObject> so = platform::SharedObject::getLocal(name, "scores");
        EXPECT_EQ(so->data().value("score", platform::Dynamic()), 1000 + i) << name;
    }
    platform::SharedObject::setSaveRoot(root);
}

}  // namespace
