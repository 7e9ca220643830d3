/*
 * Exercises VxSave, which ties a named record to a JSON file below a save root, from bind through
 * flush, erase, close and destroy. The tests run against a temporary folder and look at the
 * returned result, the callback, the bound data and the files on disk. Bound objects stay in
 * memory between binds, so a test that wants to see what was really stored calls setSaveRoot again
 * before it binds a second save.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/core/Dynamic.h"
#include "platform/storage/SharedObject.h"
#include "support/TempDir.h"
#include "vexel/util/VxSave.h"

using namespace vexel;
using platform::SharedObject;
namespace fs = std::filesystem;

namespace {

class VxSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        SharedObject::setSaveRoot(dir.str());
        // setTraceSink hands back the sink it replaces. TearDown must restore it, or later tests
        // would keep tracing into this empty lambda.
        previousSink = platform::setTraceSink([](const platform::TraceLine&) {});
    }
    void TearDown() override { platform::setTraceSink(previousSink); }

    TempDir dir;
    platform::TraceSink previousSink;
};

struct CallbackProbe {
    int calls = 0;
    std::optional<bool> last;
    // The closure holds a raw this, so the probe must outlive any operation that may still report
    // to it. An empty last means "never called", which differs from "called with false".
    VxSave::Callback fn() {
        return [this](bool ok) {
            ++calls;
            last = ok;
        };
    }
};

}  // namespace

TEST_F(VxSaveTest, UnboundSaveWritesNothingAndCallsNoCallback) {
    VxSave save;
    CallbackProbe probe;
    EXPECT_EQ(save.data, nullptr);
    EXPECT_FALSE(save.flush(0, probe.fn()));
    EXPECT_FALSE(save.erase());
    EXPECT_FALSE(save.close(0, probe.fn()));
    EXPECT_EQ(probe.calls, 0);
    EXPECT_EQ(save.data, nullptr);
}

TEST_F(VxSaveTest, RefusedNamesLeaveTheSaveUnboundAndTouchNoFile) {
    for (const char* name : {"has space", "has:colon", "", "../../x", "a/b", "/abs", "bell\a"}) {
        VxSave save;
        // Binding a valid name first shows that a refused bind also drops the earlier binding.
        ASSERT_TRUE(save.bind("vexel"));
        EXPECT_FALSE(save.bind(name)) << name;
        EXPECT_EQ(save.data, nullptr) << name;
        EXPECT_TRUE(save.name.empty()) << name;
        EXPECT_FALSE(save.flush()) << name;
    }
    VxSave save;
    EXPECT_FALSE(save.bind("zorble", "../escape"));
    EXPECT_FALSE(save.bind("zorble", "/tmp"));
    // Counts the entries directly below the root: neither the refused names nor the unflushed
    // "vexel" binds may create one.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 0);
}

TEST_F(VxSaveTest, RebindingToANameGivesBackItsObjectOfThisRun) {
    VxSave save;
    ASSERT_TRUE(save.bind("vexel"));
    (*save.data)["volume"] = 0.4;
    ASSERT_TRUE(save.bind("zorble", "tessmorrow"));
    EXPECT_EQ(save.name, "zorble");
    EXPECT_EQ(save.path, "tessmorrow");
    EXPECT_FALSE(save.data->contains("volume"));
    ASSERT_TRUE(save.bind("vexel"));
    // The 0.4 was never flushed, so it can only come from the object kept in memory while the save
    // was bound elsewhere.
    EXPECT_EQ((*save.data)["volume"], 0.4);
    // Let go without being written: stored only once flushed.
    EXPECT_FALSE(fs::exists(dir / "vexel.json"));
    EXPECT_TRUE(save.flush());
    EXPECT_TRUE(fs::exists(dir / "vexel.json"));
}

TEST_F(VxSaveTest, FlushReportsThroughResultAndCallback) {
    VxSave save;
    ASSERT_TRUE(save.bind("zorble", "tessmorrow"));
    (*save.data)["downscroll"] = true;
    CallbackProbe probe;
    EXPECT_TRUE(save.flush(0, probe.fn()));
    EXPECT_EQ(probe.calls, 1);
    EXPECT_EQ(probe.last, true);
    // A later flush without a callback clears the earlier one.
    EXPECT_TRUE(save.flush());
    EXPECT_EQ(probe.calls, 1);

    // Setting even the same root again drops the objects in memory, so next has to load the file.
    SharedObject::setSaveRoot(dir.str());
    VxSave next;
    ASSERT_TRUE(next.bind("zorble", "tessmorrow"));
    EXPECT_EQ((*next.data)["downscroll"], true);
}

TEST_F(VxSaveTest, FailedWriteKeepsTheSaveBoundAndItsData) {
    // A regular file as the root makes the write fail without relying on folder permissions.
    SharedObject::setSaveRoot(dir.write("not-a-folder", "").string());
    VxSave save;
    ASSERT_TRUE(save.bind("vexel"));
    (*save.data)["mute"] = true;
    CallbackProbe probe;
    EXPECT_FALSE(save.flush(0, probe.fn()));
    EXPECT_EQ(probe.last, false);
    ASSERT_NE(save.data, nullptr);
    EXPECT_EQ((*save.data)["mute"], true);

    // close unbinds whatever the outcome.
    EXPECT_FALSE(save.close(0, probe.fn()));
    // One report from the failed flush and one from the failed close.
    EXPECT_EQ(probe.calls, 2);
    EXPECT_EQ(save.data, nullptr);
}

TEST_F(VxSaveTest, CloseWritesThenUnbinds) {
    VxSave save;
    ASSERT_TRUE(save.bind("vexel"));
    (*save.data)["volume"] = 1.0;
    CallbackProbe probe;
    EXPECT_TRUE(save.close(0, probe.fn()));
    EXPECT_EQ(probe.last, true);
    EXPECT_EQ(save.data, nullptr);
    EXPECT_TRUE(save.name.empty());
    EXPECT_TRUE(fs::exists(dir / "vexel.json"));

    // A close on an unbound save is remembered only until the next bind.
    EXPECT_FALSE(save.close());
    ASSERT_TRUE(save.bind("vexel"));
    EXPECT_TRUE(save.flush());
    // Had the close request survived the bind, the flush above would have unbound the save.
    EXPECT_NE(save.data, nullptr);
}

TEST_F(VxSaveTest, EraseEmptiesTheRecordAndTheNextFlushStoresNewFields) {
    VxSave save;
    ASSERT_TRUE(save.bind("zorble", "tessmorrow"));
    (*save.data)["songScores"] = platform::Dynamic::object({{"fortress", 1000}});
    ASSERT_TRUE(save.flush());
    EXPECT_TRUE(save.erase());
    // erase deletes the file but keeps the binding, so the same data object can be filled again.
    ASSERT_NE(save.data, nullptr);
    EXPECT_TRUE(save.data->empty());
    EXPECT_FALSE(fs::exists(dir / "tessmorrow/zorble.json"));

    (*save.data)["firstLaunch"] = false;
    ASSERT_TRUE(save.flush());
    SharedObject::setSaveRoot(dir.str());
    VxSave next;
    ASSERT_TRUE(next.bind("zorble", "tessmorrow"));
    // Comparing the whole object also catches a songScores field left over from before the erase.
    EXPECT_EQ(*next.data, platform::Dynamic::object({{"firstLaunch", false}}));
}

TEST_F(VxSaveTest, DestroyLetsTheRecordGoWithoutTouchingIt) {
    VxSave save;
    ASSERT_TRUE(save.bind("vexel"));
    (*save.data)["volume"] = 0.5;
    ASSERT_TRUE(save.flush());
    (*save.data)["volume"] = 0.1;
    // The 0.1 was set after the flush. destroy must not write it, so the file still holds 0.5.
    save.destroy();
    EXPECT_EQ(save.data, nullptr);
    EXPECT_FALSE(save.flush());
    SharedObject::setSaveRoot(dir.str());
    VxSave next;
    ASSERT_TRUE(next.bind("vexel"));
    EXPECT_EQ((*next.data)["volume"], 0.5);
}

TEST_F(VxSaveTest, BackgroundFlushIsWaitedForWhenTheRecordIsLetGo) {
    VxSave save;
    EXPECT_FALSE(save.flushInBackground());
    ASSERT_TRUE(save.bind("vexel"));
    (*save.data)["volume"] = 0.25;
    EXPECT_TRUE(save.flushInBackground());
    // The write may still be running here, so the file is checked only after destroy has waited
    // for it.
    save.destroy();
    EXPECT_TRUE(fs::exists(dir / "vexel.json"));
    {
        VxSave other;
        ASSERT_TRUE(other.bind("vexel"));
        (*other.data)["volume"] = 0.75;
        // Leaving the block lets the record go without a destroy call, and that path has to wait
        // for the write too.
        EXPECT_TRUE(other.flushInBackground());
    }
    EXPECT_NE(TempDir::read(dir / "vexel.json").find("0.75"), std::string::npos);
}
