/*
 * Runs the release helpers against the platform's own bitmaps and display containers. They return
 * null so that a caller can clear its field in the same statement, except that a bitmap of the
 * requested size is handed back undisposed.
 */
#include <gtest/gtest.h>

#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "vexel/util/VxDestroyUtil.h"

using namespace vexel;
using platform::BitmapData;
using platform::makeRef;
using platform::Ref;
using platform::Shape;
using platform::Sprite;

TEST(VxDestroyUtilDisplay, DisposesPlatformBitmaps) {
    auto bmp = makeRef<BitmapData>(64, 32, true, 0);
    EXPECT_EQ(VxDestroyUtil::disposeIfNotEqual(bmp, 64, 32), bmp);
    EXPECT_FALSE(bmp->get_disposed());
    // One differing dimension is enough to dispose the bitmap. The local reference keeps the
    // object alive, so its flag can still be read.
    EXPECT_EQ(VxDestroyUtil::disposeIfNotEqual(bmp, 64, 33), nullptr);
    EXPECT_TRUE(bmp->get_disposed());
    EXPECT_EQ(VxDestroyUtil::disposeIfNotEqual(Ref<BitmapData>(), 64, 32), nullptr);

    auto other = makeRef<BitmapData>(2, 2, true, 0);
    Ref<BitmapData> field = other;
    field = VxDestroyUtil::dispose(field);
    EXPECT_EQ(field, nullptr);
    EXPECT_TRUE(other->get_disposed());
    EXPECT_EQ(VxDestroyUtil::dispose(Ref<BitmapData>()), nullptr);
}

TEST(VxDestroyUtilDisplay, RemovesChildrenOfPlatformContainers) {
    auto root = makeRef<Sprite>();
    auto middle = makeRef<Sprite>();
    auto leaf = makeRef<Shape>();
    auto stranger = makeRef<Shape>();
    root->addChild(middle);
    middle->addChild(leaf);

    Ref<Shape> field = stranger;
    // The stranger was never added to this tree; the call does nothing but still returns null to
    // clear the field.
    EXPECT_EQ(VxDestroyUtil::removeChild(root, field), nullptr);
    // A descendant that is not a direct child is handed to the parent, which leaves it.
    EXPECT_EQ(VxDestroyUtil::removeChild(root, leaf), nullptr);
    EXPECT_EQ(leaf->get_parent(), middle.get());
    EXPECT_EQ(VxDestroyUtil::removeChild(middle, leaf), nullptr);
    EXPECT_EQ(leaf->get_parent(), nullptr);
    EXPECT_EQ(VxDestroyUtil::removeChild(root, Ref<Sprite>(root)), nullptr);
    EXPECT_EQ(VxDestroyUtil::removeChild(Ref<Sprite>(), middle), nullptr);
    // The calls with a grandchild, the root itself and a null container have left the middle
    // sprite in place.
    EXPECT_EQ(root->get_numChildren(), 1);
    EXPECT_EQ(VxDestroyUtil::removeChild(root, middle), nullptr);
    EXPECT_EQ(root->get_numChildren(), 0);
}
