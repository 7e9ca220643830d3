#include "platform/storage/AtomicFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Files in the folder other than the given names (temporary files left behind).
std::vector<std::string> strays(const TempDir& dir, std::initializer_list<std::string> keep) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        if (std::find(keep.begin(), keep.end(), name) == keep.end()) out.push_back(name);
    }
    return out;
}

// A chart-like text of about `bytes` bytes whose every line names `tag`, so a mix of two
// texts is told apart from either.
std::string bigText(char tag, size_t bytes) {
    std::string s = "{\"song\": {\"song\": \"";
    s += tag;
    s += "\", \"notes\": [\n";
    while (s.size() < bytes) s += std::string("\t[1234.5, 3, 0, 0, \"") + tag + "\"],\n";
    s += "]}}\n";
    return s;
}

struct FaultGuard {
    ~FaultGuard() { platform::setAtomicWriteFault(nullptr); }
};

}  // namespace

TEST(AtomicFile, WritesReplacesAndKeepsTheOldFileAsBak) {
    TempDir dir;
    const std::string path = (dir / "song.json").string();

    platform::AtomicWriteResult first = platform::writeFileAtomically(path, "one");
    ASSERT_TRUE(first.ok) << first.message();
    EXPECT_EQ(first.message(), "");
    EXPECT_EQ(TempDir::read(path), "one");

    platform::AtomicWriteOptions backup;
    backup.keepBackup = true;
    ASSERT_TRUE(platform::writeFileAtomically(path, "two", backup).ok);
    EXPECT_EQ(TempDir::read(path), "two");
    EXPECT_EQ(TempDir::read(dir / "song.json.bak"), "one");
    ASSERT_TRUE(platform::writeFileAtomically(path, "three", backup).ok);
    EXPECT_EQ(TempDir::read(dir / "song.json.bak"), "two") << "the .bak is the file just replaced";

    // Without the option no .bak is touched; nothing else is left in the folder.
    ASSERT_TRUE(platform::writeFileAtomically(path, "four").ok);
    EXPECT_EQ(TempDir::read(dir / "song.json.bak"), "two");
    EXPECT_TRUE(strays(dir, {"song.json", "song.json.bak"}).empty());

    // A folder that does not exist or a path that names no file fails at "open".
    for (const std::string& bad : {(dir / "missing" / "x.json").string(), (dir / "..").string()}) {
        platform::AtomicWriteResult r = platform::writeFileAtomically(bad, "x");
        EXPECT_FALSE(r.ok) << bad;
        EXPECT_EQ(r.step, "open") << bad;
        EXPECT_NE(r.message().find(bad), std::string::npos);
    }
}

TEST(AtomicFile, AFailedStepLeavesTheOldFileAndNoTemporaryFile) {
    FaultGuard guard;
    for (const char* step : {"open", "write", "sync", "backup", "rename"}) {
        TempDir dir;
        const std::string path = (dir / "song.json").string();
        ASSERT_TRUE(platform::writeFileAtomically(path, "old").ok);
        platform::setAtomicWriteFault([step](std::string_view s) { return s == step ? ENOSPC : 0; });
        platform::AtomicWriteOptions options;
        options.keepBackup = true;
        platform::AtomicWriteResult r = platform::writeFileAtomically(path, "new", options);
        platform::setAtomicWriteFault(nullptr);
        EXPECT_FALSE(r.ok) << step;
        EXPECT_EQ(r.step, step);
        EXPECT_EQ(r.reason, std::strerror(ENOSPC)) << step;
        EXPECT_EQ(r.message(), "Could not write " + path + " (" + step + "): " + std::strerror(ENOSPC));
        EXPECT_EQ(TempDir::read(path), "old") << step;
        // A failure after the backup leaves the backup, a copy of the same old file.
        EXPECT_TRUE(strays(dir, {"song.json", "song.json.bak"}).empty()) << step;
        if (fs::exists(dir / "song.json.bak")) {
            EXPECT_EQ(TempDir::read(dir / "song.json.bak"), "old");
        }
    }
}

// A child saves two multi-megabyte texts alternately over one file and is killed at random
// moments: after each kill the file is one whole text.
TEST(AtomicFile, AKilledWriterLeavesOneWholeFile) {
    TempDir dir;
    const std::string path = (dir / "chart.json").string();
    const std::string a = bigText('A', 3u << 20);
    const std::string b = bigText('B', 4u << 20);
    ASSERT_TRUE(platform::writeFileAtomically(path, a).ok);

    std::mt19937 random(65);
    int sawA = 0, sawB = 0;
    for (int round = 0; round < 24; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            platform::AtomicWriteOptions options;
            options.keepBackup = true;
            for (unsigned i = 0;; ++i) platform::writeFileAtomically(path, i % 2 ? a : b, options);
        }
        ::usleep(useconds_t(std::uniform_int_distribution<int>(1000, 60000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const std::string now = TempDir::read(path);
        ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
        (now == a ? sawA : sawB) += 1;
        // What a killed writer leaves beside it is only its temporary file.
        for (const std::string& stray : strays(dir, {"chart.json", "chart.json.bak"}))
            fs::remove(dir / stray);
    }
    EXPECT_GT(sawB, 0) << "the child never finished a write";
}
