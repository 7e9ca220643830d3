/*
 * Checks how NotePath loads, tracks and releases note graphics. Two static lists carry the state:
 * localTrackedAssets gains an entry for each successful hand-out, while currentTrackedAssets holds
 * a loaded key once and decides what the clean-up spares. The last test also reaches the same
 * functions and lists by name through the property registry.
 */
#include <gtest/gtest.h>

#include "source/notes/NotePath.h"
#include "source/notes/NoteSheets.h"
#include "support/VxTestEngine.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace game;

namespace {
// The full cache key, library prefix included, under which the hardcore skin is stored.
const String HARD = "shared:assets/shared/images/noteSkins/hardcore/funky.png";

// The libraries are built before the constructor body starts the engine. Building and destroying
// them resets the static lists, so no test inherits entries.
class NotePathTest : public ::testing::Test {
protected:
    vexel::test::VxTestEngine engine;
    note_sheets::Libraries libraries;
    NotePathTest() { engine.start(); }
};
}  // namespace

TEST_F(NotePathTest, AnImageIsLoadedOnceKeptAndEachHandOutTracked) {
    Ref<vexel::VxGraphic> a = NotePath::image("noteSkins/hardcore/funky", String("shared"));
    Ref<vexel::VxGraphic> b = NotePath::image("noteSkins/hardcore/funky", String("shared"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a->persist);
    EXPECT_EQ(NotePath::localTrackedAssets, (std::vector<String>{HARD, HARD}));
    EXPECT_EQ(NotePath::currentTrackedAssets.size(), 1u);
    // A state switch's cache clearing keeps it.
    vexel::VxG::bitmap->clearCache();
    // The graphic survives because NotePath marked it persistent.
    EXPECT_EQ(vexel::VxG::bitmap->get(HARD), a);
}

// Only a graphic loaded through NotePath is spared; those added straight to the bitmap cache are
// removed and disposed.
TEST_F(NotePathTest, TheCleanUpDropsEveryOtherGraphicAndForgetsTheHandOuts) {
    Ref<vexel::VxGraphic> kept = NotePath::image("noteSkins/hardcore/funky", String("shared"));
    Ref<vexel::VxGraphic> other =
        vexel::VxG::bitmap->add(String("shared:assets/shared/images/noteSkins/funky.png"));
    Ref<vexel::VxGraphic> made = vexel::VxG::bitmap->create(4, 4, 0xFFFFFFFFu, false, String("solid"));
    other->persist = true;  // persistence alone does not save it here
    ASSERT_TRUE(other && made);
    NotePath::clearStoredMemory();
    EXPECT_EQ(vexel::VxG::bitmap->get(HARD), kept);
    EXPECT_TRUE(kept->bitmap && !kept->bitmap->get_disposed());
    EXPECT_FALSE(vexel::VxG::bitmap->checkCache("solid"));
    EXPECT_FALSE(vexel::VxG::bitmap->checkCache("shared:assets/shared/images/noteSkins/funky.png"));
    EXPECT_TRUE(other->bitmap->get_disposed());
    EXPECT_TRUE(NotePath::localTrackedAssets.empty());
    // The key of the kept graphic stays listed, so the next clean-up spares it too.
    EXPECT_EQ(NotePath::currentTrackedAssets.size(), 1u);
}

TEST_F(NotePathTest, AMissingImageIsNoneAndChangesNothing) {
    EXPECT_EQ(NotePath::image("noteSkins/nothing", String("shared")), nullptr);
    EXPECT_EQ(NotePath::getSparrowAtlas("noteSkins/nothing", String("shared")), nullptr);
    EXPECT_TRUE(NotePath::localTrackedAssets.empty());
    EXPECT_TRUE(NotePath::currentTrackedAssets.empty());
    // One trace from each of the two failed calls.
    EXPECT_EQ(libraries.tracesWith("oh no its returning null NOOOO"), 2u);

    // By name.
    const vexel::VxPropertyRegistry& reg = NotePath::staticProperties();
    EXPECT_TRUE(reg.call(nullptr, "image", {vexel::VxValue(String("noteSkins/nothing"))}).isNull());
    EXPECT_TRUE(reg.call(nullptr, "image",
                         {vexel::VxValue(String("noteSkins/funky")), vexel::VxValue(String("shared"))})
                    .isObject());
    // Only the successful call was recorded; the missing image left no entry.
    EXPECT_EQ(reg.getList(nullptr, "localTrackedAssets").size(), 1u);
    // Assigning no list empties it and leaves the other list alone.
    reg.setList(nullptr, "localTrackedAssets", std::nullopt);
    EXPECT_TRUE(NotePath::localTrackedAssets.empty());
    EXPECT_EQ(reg.getList(nullptr, "currentTrackedAssets").size(), 1u);
}
