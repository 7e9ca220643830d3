/*
 * Runs the generator on a tiny contract in temporary folders and looks at what reaches the output
 * folder. Producers are claimed with add() before run(); a bad claim throws from add() at once,
 * while a fault found during the run shows as a return value of 1. The stale file and the stray
 * write are checked on disk, not just through the result.
 */
#include "tools/packgen/core/Generator.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

using namespace packgen;

namespace {

// A repository with a two-row contract, and a generator writing into a folder of its own.
struct Fixture {
    TempDir repo, out;
    Fixture() {
        // The manifest row needs no claim, because run() writes that file itself. The pending mark
        // on b.txt lets a run succeed with no producer for it, so a.txt is the one row a test has
        // to claim.
        repo.write("tools/packgen/contract.json", R"({"libraries": {"default": "assets"}, "entries": [
            {"path": "manifest/default.json", "kind": "manifest", "req": "S!"},
            {"path": "assets/data/a.txt", "kind": "text", "req": "R"},
            {"path": "assets/data/b.txt", "kind": "text", "req": "R", "pending": "later"}]})");
    }
    Generator make() {
        Generator::Options o;
        o.sourceDir = repo.path();
        o.outDir = out.path();
        o.contractFile = repo / "tools/packgen/contract.json";
        o.jobs = 2;
        return Generator(o);
    }
};

// Returns the message of what f throws, or "no error", so an accepted claim shows up as a text
// mismatch.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& ex) {
        return ex.what();
    }
    return "no error";
}

}  // namespace

TEST(GeneratorTest, WritesClaimedRowsAndTheManifestAndRemovesStaleFiles) {
    Fixture fx;
    // Planted before the run at a path the contract does not list, so it must vanish from both the
    // folder and the manifest.
    fx.out.write("assets/data/old.txt", "left from an earlier run");
    Generator g = fx.make();
    g.add("t", "assets/data/a.txt", [](Output& out) { out.write("assets/data/a.txt", "one\n"); });
    ASSERT_EQ(g.run(), 0);
    EXPECT_EQ(TempDir::read(fx.out / "assets/data/a.txt"), "one\n");
    EXPECT_FALSE(std::filesystem::exists(fx.out / "assets/data/old.txt"));
    std::string manifest = TempDir::read(fx.out / "manifest/default.json");
    EXPECT_NE(manifest.find("\"assets/data/a.txt\""), std::string::npos) << manifest;
    EXPECT_EQ(manifest.find("old.txt"), std::string::npos) << manifest;
}

TEST(GeneratorTest, ClaimsAndWritesOutsideTheContractAreRefused) {
    Fixture fx;
    {
        Generator g = fx.make();
        EXPECT_EQ(errorOf([&] { g.add("t", "assets/data/zzz.txt", [](Output&) {}); }),
                  "t: claims assets/data/zzz.txt, which the contract does not list");
        // This claim is valid and succeeds; it is what makes the next one, by "u", a duplicate.
        // This generator is never run.
        g.add("t", "assets/data/a.txt", [](Output&) {});
        EXPECT_EQ(errorOf([&] { g.add("u", "assets/data/a.txt", [](Output&) {}); }),
                  "u: claims assets/data/a.txt, claimed already by t");
    }
    // A row that is neither pending nor claimed, a write outside the claim, a file not written.
    Generator unclaimed = fx.make();
    EXPECT_EQ(unclaimed.run(), 1);
    Generator strays = fx.make();
    // The path written is in the contract but not in this producer's claim, so being listed is not
    // enough to allow a write. The claimed a.txt is left unwritten as well.
    strays.add("t", "assets/data/a.txt", [](Output& out) { out.write("assets/data/b.txt", "x"); });
    EXPECT_EQ(strays.run(), 1);
    EXPECT_FALSE(std::filesystem::exists(fx.out / "assets/data/b.txt"));
}
