#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/app/Application.h"
#include "platform/display/BitmapData.h"
#include "platform/display/GraphicsShader.h"
#include "platform/display/Sprite.h"
#include "platform/gl/GLRenderer.h"

using namespace platform;

namespace {

constexpr Int W = 320;
constexpr Int H = 256;

// A large quad of a mostly transparent bitmap is drawn as the texel cells it keeps: the
// pixels must be those of the whole quad, for both filters, enlarged or reduced, at whole
// and fractional positions, over a background it blends with.
class TexelCellsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::Config config;
        config.window.width = W;
        config.window.height = H;
        config.window.resizable = false;
        app = std::make_unique<Application>(config);
        renderer = std::make_unique<GLRenderer>();
        canvas = makeRef<Sprite>();
        app->stage().addChild(canvas);
        // 384 x 320 texels, transparent but for a half-transparent block, single texels on
        // both sides of cell edges (what linear filtering reads across) and an opaque corner.
        bitmap = makeRef<BitmapData>(384, 320, true, 0);
        bitmap->fillRect(Rectangle(70, 80, 100, 60), 0x80FF8000);
        for (auto [x, y] : {std::pair{63, 10}, {64, 200}, {191, 127}, {256, 128}, {300, 255}, {319, 256}})
            bitmap->setPixel32(x, y, 0xFFFFFFFF);
        bitmap->fillRect(Rectangle(320, 0, 64, 64), 0xFF2040FF);
    }
    void TearDown() override {
        renderer.reset();
        app.reset();
    }
    std::vector<uint32_t> frame() {
        renderer->render(app->stage(), W, H);
        return app->window()->readPixels(0, 0, W, H);
    }

    std::unique_ptr<Application> app;
    std::unique_ptr<GLRenderer> renderer;
    Ref<Sprite> canvas;
    Ref<BitmapData> bitmap;
};

}  // namespace

TEST_F(TexelCellsTest, ALargeQuadDrawnByItsCellsGivesTheSamePixels) {
    struct Case {
        const char* name;
        bool smooth;
        bool shaderFill;
        std::vector<Float> rect;       // texels of the bitmap the quad shows
        std::vector<Float> transform;  // where the quad goes
    };
    const Case cases[] = {
        {"whole, 1:1, nearest", false, true, {0, 0, 384, 320}, {1, 0, 0, 1, -40, -30}},
        {"whole, reduced, fractional, linear", true, true, {0, 0, 384, 320}, {0.81, 0, 0, 0.79, 3.3, 1.7}},
        {"part, enlarged, linear", true, false, {37.5, 21, 250, 230}, {1.3, 0, 0, 1.1, -6.25, 2.5}},
        {"part, enlarged, nearest", false, false, {60, 70, 260, 190}, {1.7, 0, 0, 1.3, -90.4, -41.6}},
    };
    for (const Case& c : cases) {
        Graphics& g = *canvas->get_graphics();
        g.clear();
        g.beginFill(0x336699);
        g.drawRect(0, 0, W, H);
        if (c.shaderFill) {
            auto shader = makeRef<GraphicsShader>();
            shader->get_bitmap()->input = bitmap;
            shader->get_bitmap()->filter = c.smooth ? TextureFilter::LINEAR : TextureFilter::NEAREST;
            g.beginShaderFill(shader, true);
        } else {
            g.beginBitmapFill(bitmap, nullptr, false, c.smooth);
        }
        g.drawQuads(c.rect, nullptr, &c.transform);
        g.endFill();

        renderer->walker().setCellSkipping(false);
        const std::vector<uint32_t> whole = frame();
        ASSERT_EQ(renderer->lastFrame().draws().back().vertexCount, 4u) << c.name;
        renderer->walker().setCellSkipping(true);
        frame();  // a bitmap's cells are found once its pixels stay the same for a frame
        const std::vector<uint32_t> cells = frame();
        EXPECT_GT(renderer->lastFrame().draws().back().vertexCount, 4u) << c.name;
        size_t differ = 0;
        for (size_t i = 0; i < whole.size(); ++i) differ += whole[i] != cells[i];
        EXPECT_EQ(differ, 0u) << c.name;
    }
}
