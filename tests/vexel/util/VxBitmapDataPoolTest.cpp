/*
 * Checks a bitmap pool kept as a doubly linked list in static state. Putting adds at the head and
 * disposes from the tail once the maximum is passed; getting searches from the head for a bitmap
 * that fits, unlinks it and hands it over, or makes a new one if none does. Since the state
 * outlives a test, the fixture empties the pool and resets its maximum both before and after.
 */
#include <gtest/gtest.h>

#include <vector>

#include "vexel/util/VxBitmapDataPool.h"

using namespace vexel;
using platform::BitmapData;

namespace {

class BitmapDataPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        VxBitmapDataPool::clear();
        VxBitmapDataPool::set_maxLength(8);
    }
    void TearDown() override {
        VxBitmapDataPool::clear();
        VxBitmapDataPool::set_maxLength(8);
    }

    static Ref<BitmapData> bitmap(Int w, Int h, bool transparent = true) {
        // The fill colour differs from those the tests ask for, so pixels left from before can be
        // told from newly filled ones.
        return makeRef<BitmapData>(w, h, transparent, 0xFF336699);
    }
    // The pooled bitmaps, most recent first; checks the back links on the way.
    static std::vector<BitmapData*> list() {
        std::vector<BitmapData*> out;
        const VxBitmapDataPoolNode* prev = nullptr;
        // Follows next while checking prev, then compares the last node reached with the tail. A
        // link that was only half updated therefore fails here, and an empty pool must have a null
        // tail.
        for (const VxBitmapDataPoolNode* n = VxBitmapDataPool::get_head(); n; n = n->next) {
            EXPECT_EQ(n->prev, prev);
            out.push_back(n->bmd.get());
            prev = n;
        }
        EXPECT_EQ(VxBitmapDataPool::get_tail(), prev);
        EXPECT_EQ(static_cast<Int>(out.size()), VxBitmapDataPool::get_length());
        return out;
    }
};

}  // namespace

TEST_F(BitmapDataPoolTest, AFullPoolDisposesTheOldestAndGetTakesTheMostRecentThatFits) {
    std::vector<Ref<BitmapData>> put;
    // The widths 16 to 24 mark the order of the puts. Nine bitmaps go into a pool of eight, so the
    // first, 16 wide, is disposed and the list then reads from 24 down to 17.
    for (Int i = 0; i < 9; ++i) {
        put.push_back(bitmap(16 + i, 16));
        VxBitmapDataPool::put(put.back());
    }
    EXPECT_TRUE(put[0]->get_disposed());
    std::vector<BitmapData*> expected;
    for (Int i = 8; i >= 1; --i) {
        EXPECT_FALSE(put[i]->get_disposed());
        expected.push_back(put[i].get());
    }
    EXPECT_EQ(list(), expected);

    // Every pooled bitmap is big enough, so the search ends at the head, which is 24 wide. The
    // exact request for width 20 has to pass over 23, 22 and 21 first.
    EXPECT_EQ(VxBitmapDataPool::get(16, 16), put[8]);
    // Taken from the middle and from the tail: the neighbours link up.
    EXPECT_EQ(VxBitmapDataPool::get(20, 16, true, std::nullopt, true), put[4]);
    EXPECT_EQ(VxBitmapDataPool::get(17, 16, true, std::nullopt, true), put[1]);
    EXPECT_EQ(list(), (std::vector<BitmapData*>{put[7].get(), put[6].get(), put[5].get(), put[3].get(),
                                                put[2].get()}));
}

TEST_F(BitmapDataPoolTest, GetMatchesTransparencyAndSizeAndFillsOnlyTheAskedArea) {
    auto opaque = bitmap(32, 32, false);
    auto large = bitmap(32, 32);
    // The large bitmap goes in first so that the opaque one sits at the head and the later search
    // has to go past it.
    VxBitmapDataPool::put(large);
    VxBitmapDataPool::put(opaque);

    // Exact size skips the larger bitmap and makes a new one, white when no colour is given.
    uint64_t made = BitmapData::get_createdCount();
    Ref<BitmapData> exact = VxBitmapDataPool::get(16, 8, true, std::nullopt, true);
    EXPECT_EQ(BitmapData::get_createdCount(), made + 1);
    EXPECT_EQ(exact->get_width(), 16);
    EXPECT_EQ(exact->get_height(), 8);
    EXPECT_EQ(exact->getPixel32(3, 3), 0xFFFFFFFFu);
    // A bitmap that was handed out does not count until it is put back, so the length still covers
    // just the two pooled ones.
    EXPECT_EQ(VxBitmapDataPool::get_length(), 2);

    // The opaque bitmap is the most recent but has the wrong transparency.
    Ref<BitmapData> reused = VxBitmapDataPool::get(16, 8, true, 0x80FF0000u);
    EXPECT_EQ(reused, large);
    EXPECT_EQ(reused->get_width(), 32);  // larger than asked
    // Pixel (15, 7) is the last one inside the 16 by 8 fill; (16, 7) and (15, 8) are its nearest
    // neighbours outside.
    EXPECT_EQ(reused->getPixel32(15, 7), 0x80FF0000u);
    EXPECT_EQ(reused->getPixel32(16, 7), 0xFF336699u);  // old pixels outside the filled part
    EXPECT_EQ(reused->getPixel32(15, 8), 0xFF336699u);
    EXPECT_EQ(VxBitmapDataPool::get(8, 8, false), opaque);
    EXPECT_EQ(VxBitmapDataPool::get_length(), 0);
}

TEST_F(BitmapDataPoolTest, LoweringTheMaximumDisposesTheOldestAndClearDisposesAll) {
    std::vector<Ref<BitmapData>> put;
    for (Int i = 0; i < 5; ++i) {
        put.push_back(bitmap(4, 4));
        VxBitmapDataPool::put(put.back());
    }
    // The new limit acts at once and not on the next put: of five bitmaps the three oldest go.
    EXPECT_EQ(VxBitmapDataPool::set_maxLength(2), 2);
    for (Int i = 0; i < 3; ++i) EXPECT_TRUE(put[i]->get_disposed()) << i;
    EXPECT_EQ(list(), (std::vector<BitmapData*>{put[4].get(), put[3].get()}));

    VxBitmapDataPool::clear();
    EXPECT_TRUE(put[3]->get_disposed());
    EXPECT_TRUE(put[4]->get_disposed());
    EXPECT_EQ(VxBitmapDataPool::get_head(), nullptr);
    EXPECT_EQ(VxBitmapDataPool::get_tail(), nullptr);
    EXPECT_EQ(VxBitmapDataPool::get_length(), 0);
}

TEST_F(BitmapDataPoolTest, APoolWithoutRoomDisposesWhatItIsGiven) {
    // A negative maximum must act like 0.
    for (Int max : {0, -3}) {
        VxBitmapDataPool::set_maxLength(max);
        auto given = bitmap(4, 4);
        VxBitmapDataPool::put(given);
        EXPECT_TRUE(given->get_disposed()) << max;
        EXPECT_EQ(VxBitmapDataPool::get_length(), 0) << max;
        EXPECT_EQ(VxBitmapDataPool::get_head(), nullptr) << max;
        // Still hands out new bitmaps.
        EXPECT_EQ(VxBitmapDataPool::get(4, 4)->get_width(), 4) << max;
    }
}

TEST_F(BitmapDataPoolTest, NullAndDisposedBitmapsAreNotPooled) {
    VxBitmapDataPool::put(nullptr);
    auto gone = bitmap(4, 4);
    gone->dispose();
    // Were a disposed bitmap linked in, a later get could hand it out, so put has to refuse it.
    VxBitmapDataPool::put(gone);
    EXPECT_EQ(VxBitmapDataPool::get_length(), 0);
}

TEST_F(BitmapDataPoolTest, AWarmPoolCreatesNoBitmap) {
    VxBitmapDataPool::put(VxBitmapDataPool::get(20, 20));
    // The pooled 20 by 20 bitmap is too narrow for this request, so a second one is made here.
    VxBitmapDataPool::put(VxBitmapDataPool::get(30, 10));
    const uint64_t made = BitmapData::get_createdCount();
    for (Int i = 0; i < 100; ++i) {
        // Both are taken before either goes back, so the pool runs empty in each round. Neither
        // size fits inside the other, so the order of the list cannot cause a miss.
        Ref<BitmapData> a = VxBitmapDataPool::get(20, 20, true, 0u);
        Ref<BitmapData> b = VxBitmapDataPool::get(30, 10, true, 0u);
        VxBitmapDataPool::put(a);
        VxBitmapDataPool::put(b);
    }
    EXPECT_EQ(BitmapData::get_createdCount(), made);
    EXPECT_EQ(VxBitmapDataPool::get_length(), 2);
}
