#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "platform/core/Trace.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/SaveEncoding.h"
#include "platform/storage/SharedObject.h"
#include "support/TempDir.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class SharedObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        SharedObject::setSaveRoot(dir.str());
        previousSink = setTraceSink([this](const TraceLine& line) { traces.push_back(line.message); });
    }
    void TearDown() override {
        setTraceSink(previousSink);
        SharedObject::setSaveRoot(dir.str());
    }

    // A new run: the objects handed out so far are forgotten and records are read again.
    void restart() { SharedObject::setSaveRoot(dir.str()); }

    std::vector<fs::path> filesBelow(const fs::path& p) const {
        std::vector<fs::path> out;
        if (!fs::exists(p)) return out;
        for (auto& e : fs::recursive_directory_iterator(p)) out.push_back(e.path());
        return out;
    }

    TempDir dir;
    std::vector<std::string> traces;
    TraceSink previousSink;
};

}  // namespace

TEST_F(SharedObjectTest, RecordComesBackInTheNextRunWithEveryKindKept) {
    Ref<SharedObject> so = SharedObject::getLocal("zorble", "tessmorrow");
    so->data()["downscroll"] = true;
    so->data()["fpsCap"] = 120;
    so->data()["volume"] = 1.0;
    so->data()["offset"] = -12.5;
    so->data()["best"] = std::nan("");
    so->data()["worst"] = -INFINITY;
    so->data()["name"] = "P\xc3\xa9llox \"1\"";
    so->data()["binds"] = Dynamic::array({"A", "S", "W", "D"});
    ASSERT_EQ(so->flush(), SharedObject::FLUSHED);
    fs::path file = dir / "tessmorrow/zorble.json";
    EXPECT_EQ(so->get_filePath(), file.string());
    EXPECT_EQ(fs::file_size(file), static_cast<uintmax_t>(so->get_size()));
    // Only the record itself is left: no temporary files.
    EXPECT_EQ(filesBelow(dir.path() / "tessmorrow").size(), 1u);

    restart();
    Ref<SharedObject> again = SharedObject::getLocal("zorble", "tessmorrow");
    ASSERT_NE(again.get(), so.get());
    const Dynamic& d = again->data();
    EXPECT_EQ(d["downscroll"], true);
    EXPECT_TRUE(d["fpsCap"].is_number_integer());
    EXPECT_EQ(d["fpsCap"].get<int>(), 120);
    EXPECT_TRUE(d["volume"].is_number_float());
    EXPECT_EQ(d["volume"].get<double>(), 1.0);
    EXPECT_EQ(d["offset"].get<double>(), -12.5);
    EXPECT_TRUE(std::isnan(d["best"].get<double>()));
    EXPECT_EQ(d["worst"].get<double>(), -INFINITY);
    EXPECT_EQ(d["name"], "P\xc3\xa9llox \"1\"");
    EXPECT_EQ(d["binds"], Dynamic::array({"A", "S", "W", "D"}));
    EXPECT_TRUE(traces.empty());
}

TEST_F(SharedObjectTest, OneObjectPerNameAndPathDuringARun) {
    Ref<SharedObject> a = SharedObject::getLocal("vexel");
    a->data()["volume"] = 0.3;
    EXPECT_EQ(SharedObject::getLocal("vexel").get(), a.get());
    EXPECT_NE(SharedObject::getLocal("vexel", "other").get(), a.get());
    EXPECT_NE(SharedObject::getLocal("vexel2").get(), a.get());
    // Nothing is stored before a flush.
    EXPECT_FALSE(fs::exists(dir / "vexel.json"));
}

TEST_F(SharedObjectTest, EmptyRecordIsNotWrittenAndClearDeletesTheStoredCopy) {
    Ref<SharedObject> so = SharedObject::getLocal("rec");
    EXPECT_EQ(so->flush(), SharedObject::FLUSHED);
    EXPECT_FALSE(fs::exists(dir / "rec.json"));

    so->data()["a"] = 1;
    ASSERT_EQ(so->flush(), SharedObject::FLUSHED);
    std::string stored = TempDir::read(dir / "rec.json");
    // A record emptied by hand keeps the stored copy as it was.
    so->data() = Dynamic::object();
    EXPECT_EQ(so->flush(), SharedObject::FLUSHED);
    EXPECT_EQ(TempDir::read(dir / "rec.json"), stored);
    EXPECT_EQ(so->get_size(), 0);

    so->data()["a"] = 2;
    so->clear();
    EXPECT_TRUE(so->data().is_object());
    EXPECT_TRUE(so->data().empty());
    EXPECT_FALSE(fs::exists(dir / "rec.json"));
    restart();
    EXPECT_TRUE(SharedObject::getLocal("rec")->data().empty());
}

TEST_F(SharedObjectTest, RefusedNamesAndPathsTouchNoFile) {
    // The save folder does not exist yet; a refused pair must not even make it.
    fs::path root = dir / "saves";
    SharedObject::setSaveRoot(root.string());
    const std::string refusedNames[] = {
        "",
        "a b",
        "a\"b",
        "a~b",
        "a%b",
        "a&b",
        "a\\b",
        "a;b",
        "a:b",
        "a'b",
        "a,b",
        "a<b",
        "a>b",
        "a?b",
        "a#b",
        "a|b",
        "a/b",
        "../x",
        "..",
        ".",
        "/etc/x",
        "/tmp",
        "a\nb",
        "a\tb",
        "a\x7f"
        "b",
        "\x1b[31m",
        std::string("a\0b", 3),
    };
    for (const std::string& name : refusedNames) {
        EXPECT_FALSE(SharedObject::isValidName(name)) << name;
        try {
            SharedObject::getLocal(name);
            ADD_FAILURE() << "accepted the name " << name;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Error #2134: Cannot create SharedObject.");
        }
    }
    const std::string refusedPaths[] = {
        "..", ".", "a/b", "../..", "/tmp", "/", "x/../..", "a b", "a:b", "a\nb", std::string("a\0b", 3),
    };
    for (const std::string& path : refusedPaths) {
        EXPECT_THROW(SharedObject::getLocal("ok", path), Error) << path;
    }
    EXPECT_FALSE(fs::exists(root));
    EXPECT_EQ(filesBelow(dir.path()).size(), 0u);

    // What the game and the engine use, and other plain names, are taken.
    for (const char* name : {"vexel", "zorble", "tessmorrow", "a.b", "-x", "..x", "caf\xc3\xa9", "x_y-z"}) {
        EXPECT_NO_THROW(SharedObject::getLocal(name, "tessmorrow")) << name;
    }
}

TEST_F(SharedObjectTest, DamagedFileIsKeptAsideAndReadAsEmpty) {
    const std::string damaged[] = {
        "{\"volume\": 0.5, \"mute\": fal",  // cut off mid-write
        std::string("\0\0\0\0\0\0", 6),     // zeroed blocks after a crash
        "[1, 2, 3]",                        // not a record
        "",                                 // empty file
        "{\"a\": 1}}",                      // stray bytes
        "\x89PNG\r\n\x1a\n",                // something else entirely
    };
    for (const std::string& content : damaged) {
        SCOPED_TRACE(testing::PrintToString(content));
        TempDir local;
        SharedObject::setSaveRoot(local.str());
        fs::path file = local.write("game/rec.json", content);
        traces.clear();

        Ref<SharedObject> so = SharedObject::getLocal("rec", "game");
        EXPECT_TRUE(so->data().is_object());
        EXPECT_TRUE(so->data().empty());
        ASSERT_EQ(traces.size(), 1u);
        EXPECT_NE(traces[0].find(file.string()), std::string::npos) << traces[0];
        EXPECT_NE(traces[0].find("rec.json.damaged"), std::string::npos) << traces[0];
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(TempDir::read(local / "game/rec.json.damaged"), content);

        // New data goes to the record's own name; the damaged copy stays as it was.
        so->data()["volume"] = 0.25;
        ASSERT_EQ(so->flush(), SharedObject::FLUSHED);
        EXPECT_EQ(TempDir::read(local / "game/rec.json.damaged"), content);

        // A second damaged file does not replace the first copy.
        local.write("game/rec.json", "{oops");
        SharedObject::setSaveRoot(local.str());
        EXPECT_TRUE(SharedObject::getLocal("rec", "game")->data().empty());
        EXPECT_EQ(TempDir::read(local / "game/rec.json.damaged"), content);
        EXPECT_EQ(TempDir::read(local / "game/rec.json.damaged-2"), "{oops");
    }
}

TEST_F(SharedObjectTest, LinksOutOfTheSaveFolderAreNotFollowed) {
    TempDir outside;
    fs::path secret = outside.write("rec.json", "{\"secret\": 1}\n");
    fs::create_directory_symlink(outside.path(), dir / "linked");
    fs::create_symlink(secret, dir / "rec.json");

    // A path entry that is a link is not entered, for reading or writing.
    Ref<SharedObject> viaFolder = SharedObject::getLocal("rec", "linked");
    EXPECT_TRUE(viaFolder->data().empty());
    viaFolder->data()["x"] = 1;
    EXPECT_EQ(viaFolder->flush(), SharedObject::PENDING);

    // A record file that is a link is not read through; the link is moved aside.
    Ref<SharedObject> viaFile = SharedObject::getLocal("rec");
    EXPECT_TRUE(viaFile->data().empty());
    viaFile->data()["x"] = 2;
    EXPECT_EQ(viaFile->flush(), SharedObject::FLUSHED);
    EXPECT_TRUE(fs::is_symlink(dir / "rec.json.damaged"));

    EXPECT_EQ(TempDir::read(secret), "{\"secret\": 1}\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(outside.path()), fs::directory_iterator()), 1);
}

TEST_F(SharedObjectTest, FailedWriteIsPendingAndReported) {
    // The save folder's place is taken by a file.
    fs::path blocked = dir.write("blocked", "");
    SharedObject::setSaveRoot(blocked.string());
    Ref<SharedObject> so = SharedObject::getLocal("rec");
    so->data()["a"] = 1;
    traces.clear();
    EXPECT_EQ(so->flush(), SharedObject::PENDING);
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_NE(traces[0].find("not written"), std::string::npos);
    EXPECT_EQ(so->data()["a"], 1);
}

TEST_F(SharedObjectTest, EveryRecordIsWrittenWhenTheApplicationExits) {
    Application::Config config;
    config.headless = true;
    {
        Application app(config);
        SharedObject::getLocal("vexel")->data()["volume"] = 0.5;
        SharedObject::getLocal("zorble", "tessmorrow")->data()["firstLaunch"] = false;
        SharedObject::getLocal("unused");
        EXPECT_FALSE(fs::exists(dir / "vexel.json"));
    }
    restart();
    EXPECT_EQ(SharedObject::getLocal("vexel")->data()["volume"], 0.5);
    EXPECT_EQ(SharedObject::getLocal("zorble", "tessmorrow")->data()["firstLaunch"], false);
    EXPECT_FALSE(fs::exists(dir / "unused.json"));

    // Without an application, flushAll does the same.
    SharedObject::getLocal("vexel")->data()["volume"] = 0.75;
    SharedObject::flushAll();
    restart();
    EXPECT_EQ(SharedObject::getLocal("vexel")->data()["volume"], 0.75);
}

// A child flushes a large record in a loop and is killed at a random moment; the record
// must then read whole, as one of the values the child wrote (or the one from before).
TEST_F(SharedObjectTest, KillDuringAWriteLeavesTheOldOrTheNewRecord) {
    const std::string payload(256 * 1024, 'x');
    Ref<SharedObject> so = SharedObject::getLocal("rec");
    so->data()["round"] = 0;
    so->data()["payload"] = payload + "0";
    ASSERT_EQ(so->flush(), SharedObject::FLUSHED);

    // PELLOX_TEST_SEED=<seed> replays the kill times of a failed run.
    const char* given = std::getenv("PELLOX_TEST_SEED");
    const unsigned seed = given ? unsigned(std::strtoul(given, nullptr, 10)) : std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (replay with PELLOX_TEST_SEED=" + std::to_string(seed) +
                 ")");
    std::mt19937 rng(seed);
    int lastSeen = 0;
    for (int attempt = 0; attempt < 12; ++attempt) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setTraceSink([](const TraceLine&) {});
            for (int round = lastSeen + 1;; ++round) {
                so->data()["round"] = round;
                so->data()["payload"] = payload + std::to_string(round);
                if (so->flush() != SharedObject::FLUSHED) _exit(3);
            }
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(500, 40000)(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << WEXITSTATUS(status);

        restart();
        traces.clear();
        Ref<SharedObject> back = SharedObject::getLocal("rec");
        ASSERT_TRUE(traces.empty()) << traces[0];
        ASSERT_TRUE(back->data()["round"].is_number_integer());
        int round = back->data()["round"].get<int>();
        EXPECT_GE(round, lastSeen);
        EXPECT_EQ(back->data()["payload"], payload + std::to_string(round));
        lastSeen = round;
        so = back;
    }
}

// Background writes: the last state queued is what lands, a synchronous flush or a clear is
// never undone by an older background write, and a read of the record, flushAll (quitting)
// or waitForWrite sees every write queued before it.
TEST_F(SharedObjectTest, BackgroundWritesLandInOrderAndAreWaitedFor) {
    const std::string payload(64 * 1024, 'x');
    Ref<SharedObject> so = SharedObject::getLocal("rec", "sub");
    so->data()["payload"] = payload;
    for (int round = 1; round <= 20; ++round) {
        so->data()["round"] = round;
        ASSERT_TRUE(so->flushInBackground());
    }
    restart();
    Ref<SharedObject> back = SharedObject::getLocal("rec", "sub");
    EXPECT_EQ(back->data()["round"], 20);
    EXPECT_EQ(back->data()["payload"], payload);

    // A synchronous flush right after a background one wins.
    back->data()["round"] = 21;
    ASSERT_TRUE(back->flushInBackground());
    back->data()["round"] = 22;
    ASSERT_EQ(back->flush(), SharedObject::FLUSHED);
    SharedObject::waitForWrites();
    restart();
    EXPECT_EQ(SharedObject::getLocal("rec", "sub")->data()["round"], 22);

    // A clear right after a background write leaves no file.
    Ref<SharedObject> cleared = SharedObject::getLocal("rec", "sub");
    cleared->data()["round"] = 23;
    ASSERT_TRUE(cleared->flushInBackground());
    cleared->clear();
    SharedObject::waitForWrites();
    EXPECT_FALSE(fs::exists(dir / "sub/rec.json"));

    // Quitting right after a background write keeps it.
    Ref<SharedObject> quit = SharedObject::getLocal("quit");
    quit->data()["score"] = 7;
    ASSERT_TRUE(quit->flushInBackground());
    quit->data()["score"] = 8;
    SharedObject::flushAll();
    EXPECT_NE(TempDir::read(dir / "quit.json").find("8"), std::string::npos);
    Ref<SharedObject> waited = SharedObject::getLocal("waited");
    waited->data()["score"] = 9;
    ASSERT_TRUE(waited->flushInBackground());
    waited->waitForWrite();
    EXPECT_TRUE(fs::exists(dir / "waited.json"));
    EXPECT_TRUE(traces.empty()) << traces[0];
}

TEST_F(SharedObjectTest, FailedBackgroundWriteIsReportedAndKeepsTheStoredCopy) {
    Ref<SharedObject> so = SharedObject::getLocal("rec");
    so->data()["a"] = 1;
    ASSERT_EQ(so->flush(), SharedObject::FLUSHED);
    for (const char* step : {"write", "sync", "rename"}) {
        SCOPED_TRACE(step);
        traces.clear();
        so->data()["a"] = 2;
        setAtomicWriteFault([step](std::string_view s) { return s == step ? ENOSPC : 0; });
        EXPECT_TRUE(so->flushInBackground());
        SharedObject::waitForWrites();
        setAtomicWriteFault(nullptr);
        ASSERT_EQ(traces.size(), 1u);
        EXPECT_NE(traces[0].find("not written (" + std::string(step) + ")"), std::string::npos) << traces[0];
        EXPECT_EQ(so->data()["a"], 2);
        restart();
        EXPECT_EQ(SharedObject::getLocal("rec")->data()["a"], 1);
        EXPECT_EQ(filesBelow(dir.path()).size(), 1u);
    }

    // What flush refuses is refused at once.
    so->data() = Dynamic::array({1});
    traces.clear();
    EXPECT_FALSE(so->flushInBackground());
    EXPECT_EQ(traces.size(), 1u);
}
