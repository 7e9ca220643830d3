/*
 * Runs the updater against a throwaway install folder whose _cache holds new files and a
 * SHA256SUMS list. Install prepares both sides, a test or case then lists the digests and may
 * spoil something, and run() returns the exit status, the error text and the pid of the started
 * program. The success tests expect replaced files, no _cache and a relaunch; the failure tests
 * expect the old files and the cache to stay. The digest list has to be written after the cache
 * files it covers, because it hashes what is on disk at that moment.
 */
#include "source/shell/PostUpdate.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>

#include "support/TempDir.h"

using game::PostUpdate;
namespace fs = std::filesystem;

namespace {

// An install folder with the game's files, a _cache with an update for them, and a helper
// program that records how it was started (the relaunch target).
struct Install {
    // No digest list is written here, so a test calls writeDigests() itself once its cache is
    // complete.
    Install() {
        install.write("pellox", "old binary");
        install.write("assets/data/a.txt", "old a");
        install.write("keep.txt", "untouched");
        // The script writes its own path and each argument, each followed by "|", to argv.txt
        // beside itself. A start with one argument x would leave "<path>|x|".
        helper = install.write("relaunch.sh",
                               "#!/bin/sh\nprintf '%s|' \"$0\" \"$@\" > \"$(dirname \"$0\")/argv.txt\"\n");
        fs::permissions(helper, fs::perms::owner_all);
        update("pellox", "new binary");
        update("assets/data/a.txt", "new a");
        update("assets/data/new/b.txt", "new b");
    }

    // Also notes the file in the map that writeDigests() walks. A cache file written straight
    // through install.write stays unlisted, which some cases rely on.
    void update(const std::string& path, const std::string& content) {
        install.write("_cache/" + path, content);
        files[path] = content;
    }
    // Writes the digest list of the files, with extra lines when given.
    void writeDigests(const std::string& extra = "") {
        // Each line is the digest, two spaces and the path relative to _cache. The list file
        // itself is not among the entries.
        std::string list;
        for (const auto& [path, content] : files)
            list += PostUpdate::sha256File((install / ("_cache/" + path)).string()) + "  " + path + "\n";
        install.write("_cache/SHA256SUMS", list + extra);
    }

    struct Outcome {
        int status;
        std::string err;
        int pid;
    };
    Outcome run() {
        testing::internal::CaptureStderr();
        // Stays 0 unless the updater reports a started process.
        int pid = 0;
        int status = PostUpdate::run(install.str(), helper.string(), &pid);
        return {status, testing::internal::GetCapturedStderr(), pid};
    }
    // Needs _cache/pellox to be present, so it does not fit a case that removes that file.
    void expectUntouched() {
        EXPECT_EQ(TempDir::read(install / "pellox"), "old binary");
        EXPECT_EQ(TempDir::read(install / "assets/data/a.txt"), "old a");
        EXPECT_FALSE(fs::exists(install / "assets/data/new"));
        EXPECT_EQ(TempDir::read(install / "_cache/pellox"), "new binary");
        EXPECT_FALSE(fs::exists(install / "argv.txt"));
    }

    TempDir install;
    // Stands for a place beyond the install folder, for the case with a link that leads there.
    TempDir outside;
    fs::path helper;
    std::map<std::string, std::string> files;
};

// The install is a base class of its own so that tests can use its members directly, while the
// table test below can also create a separate Install for each case.
class PostUpdateTest : public ::testing::Test, public Install {};

TEST_F(PostUpdateTest, AVerifiedCacheReplacesTheFilesAndStartsTheGameAgain) {
    writeDigests();
    Outcome o = run();
    ASSERT_EQ(o.status, 0) << o.err;
    // Must hold before the wait: waitpid with 0 or -1 would wait for other children instead of
    // this one.
    ASSERT_GT(o.pid, 0);
    int wstatus = 0;
    // The relaunched script writes argv.txt in its own process, so its end has to be awaited
    // before the file is read.
    ASSERT_EQ(waitpid(o.pid, &wstatus, 0), o.pid);
    EXPECT_EQ(TempDir::read(install / "pellox"), "new binary");
    EXPECT_EQ(TempDir::read(install / "assets/data/a.txt"), "new a");
    EXPECT_EQ(TempDir::read(install / "assets/data/new/b.txt"), "new b");
    EXPECT_EQ(TempDir::read(install / "keep.txt"), "untouched");
    EXPECT_FALSE(fs::exists(install / "_cache"));
    // Only the program's path is recorded, so it was started without arguments.
    EXPECT_EQ(TempDir::read(install / "argv.txt"), helper.string() + "|");
    // No temporary copy, such as .a.txt.update, may be left anywhere in the install.
    for (const auto& e : fs::recursive_directory_iterator(install.path()))
        EXPECT_EQ(e.path().filename().string().find(".update"), std::string::npos) << e.path();
}

TEST_F(PostUpdateTest, TheExecutableIsReplacedByANewFileNotRewritten) {
    writeDigests();
    struct stat before {};
    ASSERT_EQ(stat((install / "pellox").c_str(), &before), 0);
    Outcome o = run();
    ASSERT_EQ(o.status, 0) << o.err;
    waitpid(o.pid, nullptr, 0);
    struct stat after {};
    ASSERT_EQ(stat((install / "pellox").c_str(), &after), 0);
    // Writing into the old file would keep its inode number; a different one shows that a new file
    // took over the name. On Linux this matters because a program that is running cannot be opened
    // for writing.
    EXPECT_NE(before.st_ino, after.st_ino);
}

TEST_F(PostUpdateTest, AnythingUnverifiedLeavesInstallAndCacheAlone) {
    // Each spoil step runs after a valid digest list was written, so it introduces the one defect
    // that the reason text must name.
    struct Case {
        const char* name;
        std::function<void(Install&)> spoil;
        const char* reason;
    } cases[] = {
        {"no digest list", [](Install& t) { fs::remove(t.install / "_cache/SHA256SUMS"); }, "no digest list"},
        {"a wrong digest", [](Install& t) { t.install.write("_cache/assets/data/a.txt", "tampered"); },
         "assets/data/a.txt does not match its digest"},
        {"an unlisted file", [](Install& t) { t.install.write("_cache/extra.so", "x"); },
         "extra.so is not in SHA256SUMS"},
        {"a listed file that is missing", [](Install& t) { fs::remove(t.install / "_cache/pellox"); },
         "pellox is listed but missing"},
        {"a symbolic link",
         [](Install& t) { fs::create_symlink("/etc/passwd", t.install / "_cache/assets/passwd"); },
         "refusing the symbolic link assets/passwd"},
        {"a .. entry", [](Install& t) { t.writeDigests(std::string(64, '0') + "  ../outside.txt\n"); },
         "unsafe path \"../outside.txt\""},
        {"an absolute entry", [](Install& t) { t.writeDigests(std::string(64, '0') + "  /etc/passwd\n"); },
         "unsafe path \"/etc/passwd\""},
        {"a malformed line", [](Install& t) { t.writeDigests("nonsense\n"); }, "is not \"<sha256>  <path>\""},
        {"a file under the temporary name of another",
         [](Install& t) {
             // The file is listed with a correct digest, so its name alone causes the refusal:
             // copying a.txt would use the same path for its temporary file.
             t.update("assets/data/.a.txt.update", "not a");
             t.writeDigests();
         },
         "lists \"assets/data/.a.txt.update\", the temporary name of \"assets/data/a.txt\""},
        {"a folder that leads outside",
         [](Install& t) {
             // Holds the same text as the file it stands in for, so expectUntouched(), reading
             // through the link, still sees "old a" unless the updater wrote outside the install.
             t.outside.write("data/a.txt", "old a");
             fs::remove_all(t.install / "assets/data");
             fs::create_directory_symlink(t.outside.path() / "data", t.install / "assets/data");
         },
         "leads outside the install"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new install per case, since the spoil steps damage the folder.
        Install t;
        t.writeDigests();
        c.spoil(t);
        Outcome o = t.run();
        EXPECT_EQ(o.status, 1);
        EXPECT_NE(o.err.find(c.reason), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("nothing was replaced"), std::string::npos) << o.err;
        // That case deleted _cache/pellox, which expectUntouched() reads. The name is made a
        // std::string so that the text is compared and not the pointers.
        if (std::string(c.name) != "a listed file that is missing") t.expectUntouched();
        EXPECT_TRUE(fs::exists(t.install / "_cache"));
    }
}

TEST_F(PostUpdateTest, AFailedCopyKeepsTheCacheAndDoesNotRelaunch) {
    // A file where the update needs a folder: its files cannot be put there.
    update("keep.txt/inner.txt", "x");
    // The digests are valid, so checking passes and the failure comes from the copying.
    writeDigests();
    Outcome o = run();
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("could not be copied"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("keep.txt/inner.txt"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("Could not copy"), std::string::npos) << o.err;
    // One file that cannot be copied holds back the others too: pellox and a.txt stay old, and the
    // folder assets/data/new is not left behind.
    expectUntouched();
    EXPECT_TRUE(fs::exists(install / "_cache/SHA256SUMS"));
}

TEST(PostUpdateNoCache, WithoutACacheNothingHappens) {
    // Uses a bare folder instead of the fixture, because Install always creates a _cache.
    TempDir install;
    testing::internal::CaptureStderr();
    EXPECT_EQ(PostUpdate::run(install.str(), "/bin/false"), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no _cache folder"), std::string::npos);
}

TEST(PostUpdateDigest, Sha256OfKnownTexts) {
    TempDir dir;
    EXPECT_EQ(PostUpdate::sha256File(dir.write("abc", "abc").string()),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(PostUpdate::sha256File(dir.write("empty", "").string()),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // A file that cannot be found yields no digest, while an empty file has a real one, so the two
    // cases stay distinct.
    EXPECT_EQ(PostUpdate::sha256File((dir / "missing").string()), "");
}

}  // namespace
