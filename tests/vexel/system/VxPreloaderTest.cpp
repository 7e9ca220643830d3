#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/core/Clock.h"
#include "vexel/VxG.h"
#include "vexel/system/VxPreloader.h"

using namespace vexel;

namespace {

// A preloader on a headless 1280 by 720 stage with the manual clock.
struct PreloaderStage : ::testing::Test {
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
    static String percentOf(const VxPreloader& p) {
        const String& t = p._text->get_text();
        return t.substr(t.rfind(' ') + 1);
    }
};

}  // namespace

TEST_F(PreloaderStage, LaysOutItsPictureAtDoublePixelSize) {
    Ref<VxPreloader> p = show(0);
    EXPECT_EQ(app.stage().scaleMode, "noScale");
    EXPECT_EQ(p->_width, 640);
    EXPECT_EQ(p->_height, 360);
    EXPECT_EQ(p->_bmpBar->get_y(), 349);
    EXPECT_EQ(p->_text->get_y(), 338);
    EXPECT_DOUBLE_EQ(p->_logo->get_scaleX(), 1.8);
    EXPECT_DOUBLE_EQ(p->_logo->get_x(), (640 - 180) * 0.5);
    EXPECT_EQ(p->_logoGlow->blendMode, platform::BlendMode::SCREEN);
    EXPECT_EQ(p->_buffer->get_numChildren(), 8);
}

TEST_F(PreloaderStage, ShowsProgressInPhases) {
    Ref<VxPreloader> p = show(0);
    p->update(0.5);
    EXPECT_NEAR(p->_logoGlow->get_alpha(), 0.05 / 0.45, 1e-12);
    EXPECT_EQ(p->_logo->get_alpha(), 1);
    EXPECT_EQ(percentOf(*p), "50%");
    EXPECT_EQ(p->_bmpBar->get_scaleX(), 316);
    p->update(0.75);  // only the bar and the text change
    EXPECT_NEAR(p->_logoGlow->get_alpha(), 0.05 / 0.45, 1e-12);
    EXPECT_EQ(p->_logo->get_alpha(), 1);
    EXPECT_EQ(percentOf(*p), "75%");
    p->update(0.85);
    EXPECT_NEAR(p->_logoGlow->get_alpha(), 0.5, 1e-9);
    EXPECT_EQ(p->_logo->get_alpha(), 0);
    p->update(0.05);
    EXPECT_EQ(p->_logoGlow->get_alpha(), 0);
    EXPECT_EQ(p->_buffer->get_alpha(), 1);
    p->update(0.95);
    EXPECT_NEAR(p->_buffer->get_alpha(), 0.5, 1e-9);
}

TEST_F(PreloaderStage, WithoutAMinimumTimeItFinishesOnItsFirstFrameAt100Percent) {
    Ref<VxPreloader> p = show(0);
    EXPECT_TRUE(p->get_loaded());
    EXPECT_EQ(p->get_percent(), 1);
    Ref<platform::Sprite> buffer = p->_buffer;
    Ref<platform::Bitmap> bar = p->_bmpBar;
    Ref<platform::TextField> text = p->_text;
    frame(16);
    EXPECT_EQ(unloads, 1);
    EXPECT_TRUE(p->get_destroyed());
    EXPECT_EQ(p->_buffer, nullptr);
    EXPECT_EQ(buffer->get_parent(), nullptr);
    EXPECT_EQ(bar->get_scaleX(), 632);
    EXPECT_EQ(text->get_text().substr(text->get_text().size() - 4), "100%");
    EXPECT_GT(buffer->get_alpha(), 0);
    EXPECT_LT(buffer->get_alpha(), 1e-15);
    frame(16);
    EXPECT_EQ(unloads, 1);
}

TEST_F(PreloaderStage, AMinimumTimeHoldsTheShownPercentToTheClock) {
    Ref<VxPreloader> p = show(2);
    frame(500);
    EXPECT_EQ(percentOf(*p), "25%");
    frame(1000);
    EXPECT_EQ(percentOf(*p), "75%");
    EXPECT_EQ(unloads, 0);
    frame(499);
    EXPECT_EQ(unloads, 0);
    frame(1);
    EXPECT_EQ(unloads, 1);
    EXPECT_TRUE(p->get_destroyed());
}
