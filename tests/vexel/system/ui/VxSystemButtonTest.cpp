/*
 * Sends mouse events straight to a system button and checks its press, toggle and hover handling,
 * its icon child and its state after destroy.
 */
#include <gtest/gtest.h>

#include "platform/core/Event.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "vexel/system/ui/VxSystemButton.h"

using namespace vexel;

TEST(VxSystemButton, CompletedPressesToggleAndCallTheHandler) {
    Int ups = 0;
    auto icon = makeRef<platform::BitmapData>(8, 8, true, 0xFF00FF00u);
    // The last argument turns on toggling: the first completed press dims the button to 0.3, the
    // second restores it to 1.
    auto button = makeRef<VxSystemButton>(
        icon, [&] { ++ups; }, true);
    auto send = [&](const char* type) {
        platform::Event e(type);
        button->dispatchEvent(e);
    };
    auto* shown = dynamic_cast<platform::Bitmap*>(button->getChildAt(0));  // the icon child
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->bitmapData, icon);
    // Without a press before it, the release is ignored.
    send(platform::MouseEvent::MOUSE_UP);  // a press that started elsewhere
    EXPECT_EQ(ups, 0);
    for (Float alpha : {0.3, 1.0}) {
        send(platform::MouseEvent::MOUSE_DOWN);
        send(platform::MouseEvent::MOUSE_UP);
        EXPECT_DOUBLE_EQ(button->get_alpha(), alpha);
    }
    EXPECT_EQ(ups, 2);
    send(VxSystemButton::MOUSE_OVER);
    EXPECT_DOUBLE_EQ(button->get_alpha(), 0.8);
    send(VxSystemButton::MOUSE_OUT);
    EXPECT_DOUBLE_EQ(button->get_alpha(), 1.0);

    auto other = makeRef<platform::BitmapData>(4, 4);
    button->changeIcon(other);
    // The new icon replaces the old child instead of joining it.
    EXPECT_EQ(button->get_numChildren(), 1);
    EXPECT_EQ(dynamic_cast<platform::Bitmap*>(button->getChildAt(0))->bitmapData, other);
    // The reference keeps the object alive, so events can still be sent, but the handler no longer
    // runs.
    button->destroy();
    send(platform::MouseEvent::MOUSE_DOWN);
    send(platform::MouseEvent::MOUSE_UP);
    EXPECT_EQ(ups, 2);
}
