// The composed frame a headless run captures: the cameras' quads drawn on the CPU.
#include <gtest/gtest.h>

#include "platform/display/BitmapData.h"
#include "support/VxTestEngine.h"
#include "vexel/VxCamera.h"
#include "vexel/VxCameraList.h"
#include "vexel/VxSprite.h"
#include "vexel/VxState.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"

using namespace vexel;

namespace {

// One pixel to check in the captured frame: a label for the failure message, the position in frame
// pixels and the expected ARGB colour.
struct Probe {
    const char* where;
    Int x, y;
    uint32_t argb;
};

// Returns the largest difference found in a single one of the four channels, so small errors in
// several channels do not add up. The bytes become signed before the subtraction, since an
// unsigned one would wrap when b is larger.
uint32_t channelDistance(uint32_t a, uint32_t b) {
    uint32_t most = 0;
    for (int s = 0; s < 32; s += 8) {
        const int d = int((a >> s) & 0xFF) - int((b >> s) & 0xFF);
        most = std::max(most, uint32_t(d < 0 ? -d : d));
    }
    return most;
}

// Adds the sprite to the current state, so a state must already be running. The position is in
// world units, before any camera scroll.
Ref<VxSprite> box(Float x, Float y, Int w, Int h, uint32_t argb) {
    auto s = makeRef<VxSprite>(x, y);
    s->makeGraphic(w, h, argb, true);
    VxG::get_state()->add(s);
    return s;
}

}  // namespace

TEST(FrameCapture, AHeadlessCaptureShowsWhatTheCamerasDraw) {
    test::VxTestEngine engine;
    engine.start();
    // One frame runs first so that the state exists before box() adds to it.
    engine.frame(10);
    ASSERT_TRUE(VxG::get_state());
    Ref<VxCamera> cam = VxG::get_camera();
    cam->bgColor = VxColor(0xFF203040);
    cam->scroll->x = 50;  // everything on it moves 50 pixels left

    box(200, 100, 100, 50, 0xFFFF0000);
    Ref<VxSprite> faded = box(600, 300, 40, 40, 0xFF0000FF);
    // At half alpha over 0x203040, blue gives (0x40 + 0xFF) / 2, about 0xA0, and the other
    // channels halve to 0x10 and 0x18.
    faded->set_alpha(0.5);
    Ref<VxSprite> tinted = box(800, 100, 30, 30, 0xFF000000);
    tinted->setColorTransform(1, 1, 1, 1, 255, 255, 0, 0);  // black made yellow by its offsets
    Ref<VxSprite> scaled = box(1000, 400, 10, 10, 0xFF00FF00);
    scaled->scale->set(4, 2);  // about its centre: 985..1025 × 395..415 on the game

    // A second camera over the whole game, zoomed in twice about the centre, clear, with one
    // sprite of its own: world (x, y) shows at (2x − 640, 2y − 360).
    auto zoomed = makeRef<VxCamera>(0, 0, 0, 0, 2);
    // With an alpha of zero the background fill of this camera leaves the first camera's picture
    // visible.
    zoomed->bgColor = VxColor(0x00000000);
    VxG::cameras->add(zoomed, false);
    Ref<VxSprite> onZoomed = box(400, 300, 20, 20, 0xFFFFFFFF);  // 160..200 × 240..280
    onZoomed->set_cameras(makeRef<VxCameraList>(std::initializer_list<Ref<VxCamera>>{zoomed}));

    Ref<platform::BitmapData> frame;
    // The request is made before the frame it should catch. The callback receives a reference, so
    // the pixels are cloned to be read after it returns.
    engine.app.captureNextFrame([&](const platform::BitmapData& f) { frame = f.clone(); });
    engine.frame(10);
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->get_width(), 1280);
    ASSERT_EQ(frame->get_height(), 720);

    // Positions include the scroll of 50. The red box covers 150 to 249 by 100 to 149, and the
    // scaled one spans 935 to 975, so 937 and 973 are inside and 977 is not.
    const Probe probes[] = {
        {"the camera's background", 20, 20, 0xFF203040},
        {"a red box, scrolled", 160, 120, 0xFFFF0000},
        {"left of the red box", 145, 120, 0xFF203040},
        {"the red box's last column", 249, 149, 0xFFFF0000},
        {"below the red box", 160, 151, 0xFF203040},
        {"half a blue box over the background", 570, 320, 0xFF1018A0},
        {"a black box made yellow", 760, 110, 0xFFFFFF00},
        {"a scaled box's left end", 937, 405, 0xFF00FF00},
        {"a scaled box's right end", 973, 405, 0xFF00FF00},
        {"past the scaled box", 977, 405, 0xFF203040},
        {"the zoomed camera's sprite", 162, 242, 0xFFFFFFFF},
        {"the zoomed camera's sprite's far corner", 198, 278, 0xFFFFFFFF},
        {"past the zoomed camera's sprite", 201, 260, 0xFF203040},
        {"the zoomed camera lets the first show", 100, 600, 0xFF203040},
    };
    // A difference of two per channel is accepted for rounding in blending and tinting; the label
    // and the actual colour in hex are printed on failure.
    for (const Probe& p : probes)
        EXPECT_LE(channelDistance(frame->getPixel32(p.x, p.y), p.argb), 2u)
            << p.where << " at " << p.x << "," << p.y << ": " << std::hex << frame->getPixel32(p.x, p.y);
}
