/*
 * Parses small contracts written inline and checks the two things callers get from them: a refusal
 * that names the faulty row, or rows that can be looked up by path. The refusal table goes through
 * errorOf, which turns the exception from Contract::parse into text, so a case matches the whole
 * message. The lookup test uses one valid contract to check the files, animations and library
 * derived from a path.
 */
#include "tools/packgen/core/Contract.h"

#include <gtest/gtest.h>

using namespace packgen;

namespace {

// The argument is pasted inside the entries array, so it may hold several rows separated by
// commas, as the duplicate case needs. Text that parses without throwing gives "no error", which
// makes a wrongly accepted row fail the comparison readably.
std::string errorOf(const std::string& entries) {
    try {
        Contract::parse(R"({"libraries": {"default": "assets", "shared": "assets/shared"}, "entries": [)" +
                        entries + "]}");
    } catch (const std::exception& ex) {
        return ex.what();
    }
    return "no error";
}

}  // namespace

TEST(ContractTest, MalformedRowsAreRefusedWithTheirPath) {
    struct Case {
        const char* entries;
        const char* error;
    };
    // Each fragment has one fault, so the message can only come from the rule under test. In the
    // cell case the width fits (20 / 20 = 1) but the height does not (50 / 20 = 2.5).
    const Case cases[] = {
        {R"({"path": "a.png", "kind": "picture", "req": "R"})", "contract: a.png: unknown kind \"picture\""},
        {R"({"path": "a.png", "kind": "png", "req": "maybe"})",
         "contract: a.png: req is one of S!, R!, R, O"},
        {R"({"path": "a.xml", "kind": "sparrow", "req": "R"})",
         "contract: a.xml: a Sparrow atlas is named by its PNG"},
        {R"({"path": "g.png", "kind": "grid", "req": "R", "size": [20, 60]})",
         "contract: g.png: a grid needs its cell"},
        {R"({"path": "g.png", "kind": "grid", "req": "R", "size": [20, 50], "cell": [20, 20]})",
         "contract: g.png: the size is not a whole number of cells"},
        {R"({"path": "g.png", "kind": "png", "req": "R", "size": [0, 5]})",
         "contract: g.png: a size is [width, height], both positive integers"},
        {R"({"path": "a.png", "kind": "png", "req": "R"}, {"path": "a.png", "kind": "png", "req": "O"})",
         "contract: a.png: listed twice"},
        {R"({"kind": "png", "req": "R"})", "contract: an entry without a path"},
    };
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.entries), c.error) << c.entries;
}

TEST(ContractTest, AtlasFilesAndLibraries) {
    Contract c = Contract::parse(
        R"({"libraries": {"default": "assets", "shared": "assets/shared", "songs": "assets/songs"},
        "entries": [{"path": "assets/shared/images/x.png", "kind": "sparrow", "req": "R",
                     "animations": [{"prefix": "x idle", "frames": 3, "indices": [0, 2]}]}]})");
    const Entry* e = c.find("assets/shared/images/x.png");
    ASSERT_TRUE(e);
    // A sparrow row lists only its PNG; the XML beside it is derived, so one row stands for two
    // files.
    EXPECT_EQ(e->files(),
              (std::vector<std::string>{"assets/shared/images/x.png", "assets/shared/images/x.xml"}));
    ASSERT_EQ(e->animations.size(), 1u);
    EXPECT_EQ(e->animations[0].minFrames, 3);
    EXPECT_EQ(e->animations[0].indices, (std::vector<int>{0, 2}));
    EXPECT_EQ(c.libraryOf("assets/shared/images/x.png"), "shared");
    // A library's folder matches only as a whole path segment: "assets/sharedx" begins with the
    // text "assets/shared" but falls back to default's wider "assets". A path under no library
    // folder gives an empty name.
    EXPECT_EQ(c.libraryOf("assets/sharedx/a.png"), "default");
    EXPECT_EQ(c.libraryOf("assets/songs/a/Inst.ogg"), "songs");
    EXPECT_EQ(c.libraryOf("manifest/default.json"), "");
}
