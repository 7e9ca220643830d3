/*
 * Drives the preloader on a headless stage with a hand-advanced clock and inspects the display
 * objects it builds. Some tests call update() with a chosen fraction to look at one phase; others
 * let app.frame() run the preloader until it sends UNLOAD and destroys itself. The parts are found
 * by their stacking index, so the Part enum must follow the order in which the preloader adds
 * them.
 */
#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/core/Clock.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/text/TextField.h"
#include "vexel/VxG.h"
#include "vexel/system/VxPreloader.h"

using namespace vexel;

namespace {

// A preloader on a headless 1280 by 720 stage with the manual clock.
struct PreloaderStage : ::testing::Test {
    // Declared before app, so manual time is already in force while the application is built and
    // real time returns after it is torn down.
    struct Clock {
        Clock() { platform::Clock::useManual(0); }
        ~Clock() { platform::Clock::useReal(); }
    } clock;
    platform::Application app{[] {
        platform::Application::Config c;
        c.headless = true;
        c.window.width = 1280;
        c.window.height = 720;
        return c;
    }()};
    Int unloads = 0;

    Ref<VxPreloader> show(Float minDisplayTime) {
        auto p = makeRef<VxPreloader>(minDisplayTime);
        p->addEventListener(DefaultPreloader::UNLOAD, [this](platform::Event&) { ++unloads; });
        app.stage().addChild(p);
        return p;
    }
    void frame(double ms) {
        platform::Clock::advance(ms);
        app.frame();
    }
    // The parts of the picture, in the order they are stacked in its one container.
    enum Part { BACKGROUND, LIGHT, BAR, TEXT, LOGO, GLOW, CORNERS, SCAN_LINES };
    // Null once the preloader has dropped its children, which is how the tests see that it was
    // destroyed.
    static platform::DisplayObjectContainer* picture(const VxPreloader& p) {
        return p.get_numChildren() > 0 ? dynamic_cast<platform::DisplayObjectContainer*>(p.getChildAt(0))
                                       : nullptr;
    }
    template <class T = platform::DisplayObject>
    static T* part(const VxPreloader& p, Part which) {
        // A missing part and a part of another type both give null, so the ASSERT_NE checks cover
        // existence and type together.
        platform::DisplayObjectContainer* c = picture(p);
        return c && which < c->get_numChildren() ? dynamic_cast<T*>(c->getChildAt(which)) : nullptr;
    }
    static String percentOf(const VxPreloader& p) {
        // Takes what follows the last space of the text, such as "50%".
        const String& t = part<platform::TextField>(p, TEXT)->get_text();
        return t.substr(t.rfind(' ') + 1);
    }
};

}  // namespace

TEST_F(PreloaderStage, LaysOutItsPictureAtDoublePixelSize) {
    Ref<VxPreloader> p = show(0);
    EXPECT_EQ(app.stage().scaleMode, "noScale");
    ASSERT_NE(picture(*p), nullptr);
    EXPECT_EQ(picture(*p)->get_numChildren(), 8);
    EXPECT_DOUBLE_EQ(picture(*p)->get_scaleX(), 2);
    // 640 by 360 picture pixels.
    auto* background = part<platform::Bitmap>(*p, BACKGROUND);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->bitmapData->get_width(), 640);
    EXPECT_EQ(background->bitmapData->get_height(), 360);
    ASSERT_NE(part<platform::Bitmap>(*p, BAR), nullptr);
    EXPECT_EQ(part(*p, BAR)->get_y(), 349);
    ASSERT_NE(part<platform::TextField>(*p, TEXT), nullptr);
    EXPECT_EQ(part(*p, TEXT)->get_y(), 338);
    EXPECT_DOUBLE_EQ(part(*p, LOGO)->get_scaleX(), 1.8);
    // Centres a width of 180 in 640 picture pixels: x = 230.
    EXPECT_DOUBLE_EQ(part(*p, LOGO)->get_x(), (640 - 180) * 0.5);
    EXPECT_EQ(part(*p, GLOW)->blendMode, platform::BlendMode::SCREEN);
}

TEST_F(PreloaderStage, ShowsProgressInPhases) {
    Ref<VxPreloader> p = show(0);
    p->update(0.5);
    // The glow's expected alpha is (0.5 - 0.45) / 0.45, about 0.11.
    EXPECT_NEAR(part(*p, GLOW)->get_alpha(), 0.05 / 0.45, 1e-12);
    EXPECT_EQ(part(*p, LOGO)->get_alpha(), 1);
    EXPECT_EQ(percentOf(*p), "50%");
    // The bar is scaled to its length: half of the 632 it reaches at 100%.
    EXPECT_EQ(part(*p, BAR)->get_scaleX(), 316);
    p->update(0.75);  // only the bar and the text change
    EXPECT_NEAR(part(*p, GLOW)->get_alpha(), 0.05 / 0.45, 1e-12);
    EXPECT_EQ(part(*p, LOGO)->get_alpha(), 1);
    EXPECT_EQ(percentOf(*p), "75%");
    p->update(0.85);
    EXPECT_NEAR(part(*p, GLOW)->get_alpha(), 0.5, 1e-9);
    EXPECT_EQ(part(*p, LOGO)->get_alpha(), 0);
    // Going back to a low percent turns the glow off again, and the whole picture is still opaque;
    // its own fade shows at 0.95.
    p->update(0.05);
    EXPECT_EQ(part(*p, GLOW)->get_alpha(), 0);
    EXPECT_EQ(picture(*p)->get_alpha(), 1);
    p->update(0.95);
    EXPECT_NEAR(picture(*p)->get_alpha(), 0.5, 1e-9);
}

TEST_F(PreloaderStage, WithoutAMinimumTimeItFinishesOnItsFirstFrameAt100Percent) {
    Ref<VxPreloader> p = show(0);
    EXPECT_TRUE(p->get_loaded());
    EXPECT_EQ(p->get_percent(), 1);
    // These references keep the parts alive past the preloader's destruction, so their final state
    // can still be read after the frame.
    Ref<platform::DisplayObjectContainer> buffer(picture(*p));
    Ref<platform::Bitmap> bar(part<platform::Bitmap>(*p, BAR));
    Ref<platform::TextField> text(part<platform::TextField>(*p, TEXT));
    frame(16);
    EXPECT_EQ(unloads, 1);
    EXPECT_TRUE(p->get_destroyed());
    EXPECT_EQ(picture(*p), nullptr);
    EXPECT_EQ(buffer->get_parent(), nullptr);
    EXPECT_EQ(bar->get_scaleX(), 632);
    EXPECT_EQ(text->get_text().substr(text->get_text().size() - 4), "100%");
    // The fade out ends on a rounding residue just above zero, hence two bounds instead of an
    // exact comparison.
    EXPECT_GT(buffer->get_alpha(), 0);
    EXPECT_LT(buffer->get_alpha(), 1e-15);
    // A further frame must not send UNLOAD again.
    frame(16);
    EXPECT_EQ(unloads, 1);
}

TEST_F(PreloaderStage, AMinimumTimeHoldsTheShownPercentToTheClock) {
    Ref<VxPreloader> p = show(2);
    // 500 ms of the 2 second minimum is 25%, and 1500 ms is 75%, although loading itself is long
    // done.
    frame(500);
    EXPECT_EQ(percentOf(*p), "25%");
    frame(1000);
    EXPECT_EQ(percentOf(*p), "75%");
    EXPECT_EQ(unloads, 0);
    // 1999 ms in total is still too early; the next millisecond completes the 2 seconds.
    frame(499);
    EXPECT_EQ(unloads, 0);
    frame(1);
    EXPECT_EQ(unloads, 1);
    EXPECT_TRUE(p->get_destroyed());
}
