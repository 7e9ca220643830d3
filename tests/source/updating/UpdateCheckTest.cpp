/*
 * Runs UpdateCheck against a source scripted in memory and compares the outcome: kind, change
 * lines, newest version, changelog, traces and the order of the fetches. A table drives the
 * decision cases. Separate tests cover the address built from UpdateUtil, the outcome when there
 * is no address, and the rule of one worker at a time. Two of the tests change state shared by the
 * process, the base address and the source set in UpdateCheck, and put it back or clear it at
 * their end.
 */
#include <gtest/gtest.h>

#include "source/updating/NoAddressSource.h"
#include "source/updating/UpdateCheck.h"
#include "source/updating/UpdateUtil.h"
#include "tests/source/updating/ScriptedSource.h"

using game::UpdateCheck;
using game::UpdateOutcome;
using Kind = game::UpdateOutcome::Kind;

namespace {

const UpdateCheck::Target target{"https://raw.example/owner/repo/main/_changes/", "1.0.9"};
// Must stay below target: objects at namespace scope in one file are initialised in the order they
// are written.
const std::string base = target.changesPrefix;

// One row: scripted replies and the outcome expected from them. A file missing from texts stands
// for a fetch that fails, while an empty text is a fetch that succeeds, so an empty list ends in
// CURRENT and a missing one in FETCH_FAILED.
struct Case {
    const char* name;
    std::map<std::string, std::string> texts;  // file below the prefix -> text
    Kind kind;
    // Change lines of all newer versions in order of first appearance, without repeats: a, b
    // followed by b, c, a gives a, b, c.
    std::vector<std::string> files;
    // The last version kept from the list; empty for an empty list and for a failed fetch.
    std::string newest;
    // The order is fixed: the list, one change file for each newer version, then the changelog.
    std::vector<std::string> fetchedFiles;
    // Left empty, the row does not compare traces; it does not mean that none are expected.
    std::vector<std::string> traces;
};

// The number among the traces is the index of 1.0.9 in the list: 1 in the first row, -1 where it
// is not listed. Entries after it are newer, so when it is missing the whole list counts as newer.
TEST(UpdateCheck, DecidesFromTheVersionListAndTheChangeFiles) {
    const std::vector<Case> cases = {
        {"newer build listed",
         {{"list_win.txt", "1.0.8\n1.0.9\n1.1.0\n"},
          {"1.1.0.txt", "a.png\n\nb.ogg\n"},
          {"changelog.txt", "log"}},
         Kind::OLDER,
         {"a.png", "b.ogg"},
         "1.1.0",
         {"list_win.txt", "1.1.0.txt", "changelog.txt"},
         {"1", "Number of versions: 3\nAll versions: [1.0.8,1.0.9,1.1.0]"}},
        {"running build not listed",
         {{"list_win.txt", "1.1.0\n1.2.0"},
          {"1.1.0.txt", "a.png\nb.ogg"},
          {"1.2.0.txt", "b.ogg\nc.xml\na.png"},
          {"changelog.txt", "log"}},
         Kind::OLDER,
         {"a.png", "b.ogg", "c.xml"},
         "1.2.0",
         {"list_win.txt", "1.1.0.txt", "1.2.0.txt", "changelog.txt"},
         {"-1", "Number of versions: 2\nAll versions: [1.1.0,1.2.0]"}},
        {"running build last, blank lines",
         {{"list_win.txt", "1.0.8\n \n1.0.9\n\n"}, {"changelog.txt", "log"}},
         Kind::CURRENT,
         {},
         "1.0.9",
         {"list_win.txt", "changelog.txt"},
         {"1", "Number of versions: 2\nAll versions: [1.0.8,1.0.9]"}},
        {"empty list",
         {{"list_win.txt", ""}, {"changelog.txt", ""}},
         Kind::CURRENT,
         {},
         "",
         {"list_win.txt", "changelog.txt"},
         {"-1", "Number of versions: 0\nAll versions: []"}},
        {"list not fetched", {}, Kind::FETCH_FAILED, {}, "", {"list_win.txt"}, {}},
        {"change file not fetched",
         {{"list_win.txt", "1.0.9\n1.1.0\n1.2.0"}, {"1.2.0.txt", "c.xml"}, {"changelog.txt", "log"}},
         Kind::OLDER,
         {"c.xml"},
         "1.2.0",
         {"list_win.txt", "1.1.0.txt", "1.2.0.txt", "changelog.txt"},
         {"1.1.0 data is incorrect", "0", "Number of versions: 3\nAll versions: [1.0.9,1.1.0,1.2.0]"}},
        {"changelog not fetched",
         {{"list_win.txt", "1.0.9\n1.1.0"}, {"1.1.0.txt", "a.png"}},
         Kind::FETCH_FAILED,
         {},
         "",
         {"list_win.txt", "1.1.0.txt", "changelog.txt"},
         {}},
        // Lines are trimmed, so Windows line ends neither hide the running version nor
        // reach an address.
        {"windows line ends",
         {{"list_win.txt", "1.0.9\r\n1.1.0\r\n"}, {"1.1.0.txt", "y\r\n\tz \r\ny\r\n"}, {"changelog.txt", ""}},
         Kind::OLDER,
         {"y", "z"},
         "1.1.0",
         {"list_win.txt", "1.1.0.txt", "changelog.txt"},
         {}},
        // Version lines become parts of addresses: only plain tokens are kept.
        {"hostile version lines",
         {{"list_win.txt", "1.0.9\n../../etc\n1.1.0?x=1\nhttps://evil.example/a\n.\n..\n#frag\n" +
                               std::string(33, '1') + "\n1.2.0"},
          {"1.2.0.txt", "c"},
          {"changelog.txt", ""}},
         Kind::OLDER,
         {"c"},
         "1.2.0",
         {"list_win.txt", "1.2.0.txt", "changelog.txt"},
         {}},
    };
    for (const Case& c : cases) {
        // A new source for each row, so that fetched() holds the addresses of this row alone.
        ScriptedSource source;
        for (const auto& [file, text] : c.texts) source.texts[base + file] = text;
        UpdateOutcome out = UpdateCheck::run(source, target);
        EXPECT_EQ(out.kind, c.kind) << c.name;
        EXPECT_EQ(out.files, c.files) << c.name;
        EXPECT_EQ(out.newestVersion, c.newest) << c.name;
        std::vector<std::string> fetched;
        for (const std::string& url : source.fetched()) fetched.push_back(url.substr(base.size()));
        EXPECT_EQ(fetched, c.fetchedFiles) << c.name;
        if (!c.traces.empty()) {
            EXPECT_EQ(out.traces, c.traces) << c.name;
        }
        // A failure has to leave a trace even where the row lists none to compare.
        if (c.kind == Kind::FETCH_FAILED) {
            EXPECT_FALSE(out.traces.empty()) << c.name;
        } else {
            // at() throws when the key is absent, so a row with any other kind must script a
            // changelog, even an empty one.
            EXPECT_EQ(out.changelog, c.texts.at("changelog.txt")) << c.name;
        }
    }
}

TEST(UpdateCheck, AddressesComeFromTheSettings) {
    // Tests in this process share the static base address. EXPECT carries on after a mismatch, so
    // the line that restores it is still reached.
    const std::string saved = game::UpdateUtil::baseAddress;
    game::UpdateUtil::baseAddress = "https://raw.example/";
    EXPECT_EQ(UpdateCheck::listAddress(UpdateCheck::currentTarget()),
              "https://raw.example/" + game::UpdateUtil::repoOwner + "/" + game::UpdateUtil::repoName +
                  "/main/_changes/list_win.txt");
    EXPECT_EQ(UpdateCheck::currentTarget().runningVersion, "1.0.9");
    game::UpdateUtil::baseAddress = saved;
}

TEST(UpdateCheck, WithoutAnAddressTheCheckFailsAtOnce) {
    game::NoAddressSource none;
    UpdateOutcome out = UpdateCheck::run(none, UpdateCheck::currentTarget());
    EXPECT_EQ(out.kind, Kind::NOT_CHECKED);
    // ASSERT, because the next line reads traces[0].
    ASSERT_EQ(out.traces.size(), 1u);
    EXPECT_NE(out.traces[0].find(game::NoAddressSource::ERROR_TEXT), std::string::npos);
}

TEST(UpdateCheck, OneWorkerAtATime) {
    auto source = std::make_shared<ScriptedSource>();
    // Held before the start; otherwise the worker could end before the checks below, and the
    // second start would be accepted.
    source->hold();
    UpdateCheck::setSource(source);
    // Atomic, so the count holds even when the callback runs on the worker's thread.
    std::atomic<int> delivered{0};
    EXPECT_TRUE(UpdateCheck::start([&](UpdateOutcome) { ++delivered; }));
    EXPECT_TRUE(UpdateCheck::running());
    // A refused start must not deliver later either, which is why the count below is 1 and not 2.
    EXPECT_FALSE(UpdateCheck::start([&](UpdateOutcome) { ++delivered; }));
    source->release();
    // Comes after release(), since joining a worker that is still held would not return.
    UpdateCheck::join();
    EXPECT_FALSE(UpdateCheck::running());
    EXPECT_EQ(delivered, 1);
    // A later check may start once the first has ended.
    EXPECT_TRUE(UpdateCheck::start([&](UpdateOutcome) { ++delivered; }));
    // The callback refers to a local counter, so the worker has to end before the test does.
    UpdateCheck::join();
    EXPECT_EQ(delivered, 2);
    // Keeps this test's source out of later tests.
    UpdateCheck::setSource(nullptr);
}

}  // namespace
