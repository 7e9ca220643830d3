#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "platform/app/Application.h"
#include "platform/display/BitmapData.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/GraphicsShader.h"
#include "platform/display/ShaderFilter.h"
#include "platform/display/Sprite.h"
#include "platform/gl/GLInfo.h"
#include "platform/gl/GLRenderer.h"

using namespace platform;

namespace {

constexpr Int W = 64;
constexpr Int H = 64;

// A batch shader in the engine's dialect: per-vertex alpha and colour transform, and the
// two flags that switch them on.
const char* const kBatchVertex = R"(attribute float opal_Alpha;
attribute vec4 opal_ColorMultiplier;
attribute vec4 opal_ColorOffset;
attribute vec4 opal_Position;
attribute vec2 opal_TextureCoord;
varying float opal_Alphav;
varying vec4 opal_ColorMultiplierv;
varying vec4 opal_ColorOffsetv;
varying vec2 opal_TextureCoordv;
uniform mat4 opal_Matrix;
uniform bool opal_HasColorTransform;
uniform vec2 opal_TextureSize;
attribute float alpha;
attribute vec4 colorMultiplier;
attribute vec4 colorOffset;
uniform bool hasColorTransform;
void main(void) {
    opal_Alphav = opal_Alpha;
    opal_TextureCoordv = opal_TextureCoord;
    if (opal_HasColorTransform) {
        opal_ColorMultiplierv = opal_ColorMultiplier;
        opal_ColorOffsetv = opal_ColorOffset / 255.0;
    }
    gl_Position = opal_Matrix * opal_Position;
    opal_Alphav = opal_Alpha * alpha;
    if (hasColorTransform) {
        opal_ColorOffsetv = colorOffset / 255.0;
        opal_ColorMultiplierv = colorMultiplier;
    }
}
)";
const char* const kBatchFragment = R"(varying float opal_Alphav;
varying vec4 opal_ColorMultiplierv;
varying vec4 opal_ColorOffsetv;
varying vec2 opal_TextureCoordv;
uniform bool opal_HasColorTransform;
uniform vec2 opal_TextureSize;
uniform sampler2D bitmap;
uniform bool hasTransform;
uniform bool hasColorTransform;
vec4 batchTexture(sampler2D bitmap, vec2 coord) {
    vec4 color = texture2D(bitmap, coord);
    if (!hasTransform) return color;
    if (color.a == 0.0) return vec4(0.0, 0.0, 0.0, 0.0);
    if (!hasColorTransform) return color * opal_Alphav;
    color = vec4(color.rgb / color.a, color.a);
    color = clamp(opal_ColorOffsetv + color * opal_ColorMultiplierv, 0.0, 1.0);
    if (color.a > 0.0) return vec4(color.rgb * color.a * opal_Alphav, color.a * opal_Alphav);
    return vec4(0.0, 0.0, 0.0, 0.0);
}
void main(void) {
    gl_FragColor = batchTexture(bitmap, opal_TextureCoordv);
}
)";

struct Rgb {
    int r, g, b;
};

::testing::AssertionResult near(uint32_t got, Rgb want, int tolerance = 2) {
    int r = int((got >> 16) & 0xFF), g = int((got >> 8) & 0xFF), b = int(got & 0xFF);
    if (std::abs(r - want.r) <= tolerance && std::abs(g - want.g) <= tolerance &&
        std::abs(b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << r << ", " << g << ", " << b << ") want (" << want.r
                                         << ", " << want.g << ", " << want.b << ")";
}

class StageRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::Config config;
        config.window.width = W;
        config.window.height = H;
        config.window.resizable = false;
        app = std::make_unique<Application>(config);
        renderer = std::make_unique<GLRenderer>();
        // The display structure of a camera: a root, a clipping sprite, the canvas.
        root = makeRef<Sprite>();
        clip = makeRef<Sprite>();
        canvas = makeRef<Sprite>();
        clip->scrollRect = Rectangle(0, 0, W, H);
        root->addChild(clip);
        clip->addChild(canvas);
        app->stage().addChild(root);
        // 2 x 2 texels: red, green / blue, transparent.
        texture = makeRef<BitmapData>(2, 2, true, 0);
        texture->setPixel32(0, 0, 0xFFFF0000);
        texture->setPixel32(1, 0, 0xFF00FF00);
        texture->setPixel32(0, 1, 0xFF0000FF);
        shader = makeRef<GraphicsShader>(kBatchVertex, kBatchFragment);
        shader->get_bitmap()->input = texture;
    }
    void TearDown() override {
        renderer.reset();
        app.reset();
    }

    std::vector<uint32_t> frame() {
        renderer->render(app->stage(), W, H);
        return app->window()->readPixels(0, 0, W, H);
    }
    static uint32_t at(const std::vector<uint32_t>& px, int x, int y) {
        return px[size_t(y) * W + size_t(x)];
    }

    // One batch of quads over the whole texture, 8 times enlarged, with a transform each.
    void batch(const std::vector<Float>& transforms, const std::vector<Float>& alphas, bool colored = false,
               const std::vector<Float>& multipliers = {}, const std::vector<Float>& offsets = {}) {
        std::vector<Float> rects;
        for (size_t i = 0; i < transforms.size() / 6; ++i) rects.insert(rects.end(), {0, 0, 2, 2});
        shader->parameter("alpha")->value = alphas;
        if (colored) {
            shader->parameter("colorMultiplier")->value = multipliers;
            shader->parameter("colorOffset")->value = offsets;
        }
        shader->parameter("hasTransform")->setBool(true);
        shader->parameter("hasColorTransform")->setBool(colored);
        Graphics& g = *canvas->get_graphics();
        g.beginShaderFill(shader);
        g.drawQuads(rects, nullptr, &transforms);
    }

    std::unique_ptr<Application> app;
    std::unique_ptr<GLRenderer> renderer;
    Ref<Sprite> root, clip, canvas;
    Ref<BitmapData> texture;
    Ref<GraphicsShader> shader;
};

}  // namespace

TEST_F(StageRendererTest, BatchedQuadsPlacedTurnedFadedAndTinted) {
    Graphics& g = *canvas->get_graphics();
    g.beginFill(0x000000);
    g.drawRect(0, 0, W, H);
    // Plain at (0, 0); turned a quarter clockwise about its corner and put at (40, 0);
    // mirrored horizontally at (20..36, 20); half alpha at (0, 40).
    batch({8, 0, 0, 8, 0, 0, /**/ 0, 8, -8, 0, 56, 0, /**/ -8, 0, 0, 8, 36, 20, /**/ 8, 0, 0, 8, 0, 40},
          {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0.5, 0.5, 0.5, 0.5});
    // A coloured batch: red halved, blue raised by 100.
    batch({8, 0, 0, 8, 40, 40}, {1, 1, 1, 1}, true, std::vector<Float>(16, 1),
          {0, 0, 100, 0, 0, 0, 100, 0, 0, 0, 100, 0, 0, 0, 100, 0});
    shader->parameter("colorMultiplier")->value = {0.5, 1, 1, 1, 0.5, 1, 1, 1, 0.5, 1, 1, 1, 0.5, 1, 1, 1};
    auto px = frame();

    EXPECT_TRUE(near(at(px, 4, 4), {255, 0, 0}));
    EXPECT_TRUE(near(at(px, 12, 4), {0, 255, 0}));
    EXPECT_TRUE(near(at(px, 4, 12), {0, 0, 255}));
    EXPECT_TRUE(near(at(px, 12, 12), {0, 0, 0}));  // the transparent texel
    // Turned clockwise: texel row 0 runs down the right-hand column.
    EXPECT_TRUE(near(at(px, 52, 4), {255, 0, 0}));
    EXPECT_TRUE(near(at(px, 52, 12), {0, 255, 0}));
    EXPECT_TRUE(near(at(px, 44, 4), {0, 0, 255}));
    // Mirrored: red on the right.
    EXPECT_TRUE(near(at(px, 32, 24), {255, 0, 0}));
    EXPECT_TRUE(near(at(px, 24, 24), {0, 255, 0}));
    EXPECT_TRUE(near(at(px, 4, 44), {128, 0, 0}));
    // The colour was taken when the fill began: the later multiplier change is not seen.
    EXPECT_TRUE(near(at(px, 44, 44), {255, 0, 100}));
    EXPECT_TRUE(near(at(px, 52, 44), {0, 255, 100}));
    EXPECT_TRUE(near(at(px, 52, 52), {0, 0, 0}));  // transparent stays transparent
    EXPECT_EQ(renderer->stats().drawCalls, 3u);
    EXPECT_EQ(renderer->stats().quads, 6u);
}

// Finished vertices at one alpha go up as x, y, u, v with the alpha as a constant, and those
// that show their texels at full alpha are drawn with the renderer's texel program: both give
// the very pixels of the same quads given as rectangles, matrices and an alpha per corner.
TEST_F(StageRendererTest, FinishedQuadsAtOneAlphaGiveThePixelsOfTheirRectangles) {
    texture->setPixel32(1, 1, 0x80FF8000);  // a translucent texel shows any change of rounding
    const std::vector<Float> transforms = {8,   0, 0, 8,   0,   0,  /**/ 0,   8, -8, 0,    56,    0,
                                           2.5, 0, 0, 3.5, 9.5, 33, /**/ -12, 0, 0,  12.5, 60.25, 30.75};
    const Int quads = Int(transforms.size() / 6);
    auto scene = [&](bool finished, Float alpha, bool showsTexels) {
        Graphics& g = *canvas->get_graphics();
        g.clear();
        g.beginFill(0x204060);
        g.drawRect(0, 0, W, H);
        if (!finished) {
            batch(transforms, std::vector<Float>(size_t(quads) * 4, alpha));
            return frame();
        }
        VertexData vertices;
        std::vector<Float> quadAlphas(size_t(quads), alpha);
        for (Int i = 0; i < quads; ++i) {
            const Matrix m(transforms[size_t(i) * 6], transforms[size_t(i) * 6 + 1],
                           transforms[size_t(i) * 6 + 2], transforms[size_t(i) * 6 + 3],
                           transforms[size_t(i) * 6 + 4], transforms[size_t(i) * 6 + 5]);
            const Float cx[4] = {0, 2, 2, 0}, cy[4] = {0, 0, 2, 2};
            for (int k = 0; k < 4; ++k)
                vertices.insert(vertices.end(),
                                {float(m.transformX(cx[k], cy[k])), float(m.transformY(cx[k], cy[k])),
                                 float(cx[k]), float(cy[k]), float(alpha)});
        }
        shader->parameter("alpha")->value.clear();
        shader->parameter("hasTransform")->setBool(true);
        shader->parameter("hasColorTransform")->setBool(false);
        VertexLayout layout;
        layout.stride = 5;
        layout.count = 1;
        layout.attributes[0] = {shader->parameter("alpha")->declaration, 1, 4};
        g.beginShaderFill(shader, showsTexels);
        g.drawVertexQuads(vertices, layout, &quadAlphas);
        return frame();
    };
    for (Float alpha : {1.0, 0.5}) {
        const auto want = scene(false, alpha, false);
        EXPECT_TRUE(near(at(want, 4, 4),
                         {Int(std::lround(255 * alpha + 0x20 * (1 - alpha))),
                          Int(std::lround(0x40 * (1 - alpha))), Int(std::lround(0x60 * (1 - alpha)))}));
        EXPECT_EQ(scene(true, alpha, false), want) << alpha;
        // Only quads at full alpha show their texels unchanged.
        if (alpha == 1) {
            EXPECT_EQ(scene(true, alpha, true), want);
        }
    }
}

TEST_F(StageRendererTest, CameraAlphaFadesQuadsAndCameraColourTintsOnlyFillsAndTriangles) {
    canvas->set_alpha(0.5);
    canvas->colorTransform.redMultiplier = 0;  // a cyan camera colour
    Graphics& g = *canvas->get_graphics();
    g.beginFill(0xFFFFFF);
    g.drawRect(0, 32, W, 32);
    batch({8, 0, 0, 8, 0, 0}, {1, 1, 1, 1});
    g.beginBitmapFill(texture, nullptr, false, false);
    std::vector<Float> verts{32, 0, 48, 0, 32, 16};
    std::vector<Float> uvt{0, 0, 0.5, 0, 0, 0.5};  // all inside the red texel
    g.drawTriangles(verts, nullptr, &uvt);
    auto px = frame();
    EXPECT_TRUE(near(at(px, 4, 4), {128, 0, 0}));      // faded, not tinted
    EXPECT_TRUE(near(at(px, 34, 2), {0, 0, 0}));       // red through a cyan camera
    EXPECT_TRUE(near(at(px, 10, 40), {0, 128, 128}));  // white fill: tinted and faded
}

TEST_F(StageRendererTest, OpaqueFillsReplaceWhatLiesBelowAndEverythingElseBlends) {
    Graphics& g = *canvas->get_graphics();
    // The texture over the whole target (red, green / blue, transparent), an opaque fill
    // over the top left quarter, then quads at half alpha over the green quarter.
    auto scene = [&](bool translucentFill) {
        g.clear();
        batch({32, 0, 0, 32, 0, 0}, {1, 1, 1, 1});
        g.beginFill(0x0000FF);
        g.drawRect(0, 0, 16, 16);
        if (translucentFill) {  // right after the opaque one: the two are drawn as one
            g.beginFill(0xFFFFFF, 0.5);
            g.drawRect(32, 0, 16, 16);
        }
        batch({4, 0, 0, 4, 48, 16}, {0.5, 0.5, 0.5, 0.5});
    };
    scene(false);
    auto px = frame();
    EXPECT_TRUE(near(at(px, 8, 8), {0, 0, 255}));
    EXPECT_TRUE(near(at(px, 24, 8), {255, 0, 0}));
    EXPECT_TRUE(near(at(px, 50, 18), {128, 128, 0}));  // blending is back after the fill

    scene(true);
    px = frame();
    EXPECT_TRUE(near(at(px, 8, 8), {0, 0, 255}));
    EXPECT_TRUE(near(at(px, 40, 8), {128, 255, 128}));  // white at half over green
    EXPECT_TRUE(near(at(px, 50, 18), {128, 128, 0}));

    canvas->set_alpha(0.5);  // the camera's alpha makes the fill translucent too
    px = frame();
    EXPECT_TRUE(near(at(px, 8, 8), {64, 0, 128}));
}

TEST_F(StageRendererTest, InstalledAsTheRenderHookItDrawsEachFrame) {
    renderer->install(*app);
    app->stage().color = 0xFF336699;
    canvas->get_graphics()->beginFill(0xFF0000);
    canvas->get_graphics()->drawRect(0, 0, 8, 8);
    std::vector<uint32_t> px;
    auto drawn = app->renderHook;
    app->renderHook = [&](Application& a) {
        drawn(a);
        px = a.window()->readPixels(0, 0, W, H);
    };
    app->frame();
    ASSERT_EQ(px.size(), size_t(W * H));
    EXPECT_TRUE(near(at(px, 2, 2), {255, 0, 0}));
    EXPECT_TRUE(near(at(px, 20, 20), {0x33, 0x66, 0x99}));
    EXPECT_GE(GLInfo::maxTextureSize(), 2048);
    StageRenderer::uninstall(*app);
    EXPECT_FALSE(app->renderHook);
}

TEST_F(StageRendererTest, ACameraWithAShaderFilterIsDrawnThroughIt) {
    // Colour channels swapped by the filter, over the camera's clip window only.
    auto swap = makeRef<GraphicsShader>("", R"(varying vec2 opal_TextureCoordv;
uniform sampler2D bitmap;
uniform float amount;
void main(void) {
    vec4 c = texture2D(bitmap, opal_TextureCoordv);
    gl_FragColor = vec4(mix(c.rgb, c.gbr, amount), c.a);
}
)");
    swap->parameter("amount")->setFloat(1);
    clip->scrollRect = Rectangle(0, 0, 32, 32);
    root->set_x(16);
    root->filters = {makeRef<ShaderFilter>(swap)};
    Graphics& g = *canvas->get_graphics();
    g.beginFill(0xFF0000);
    g.drawRect(0, 0, W, H);
    auto px = frame();
    EXPECT_TRUE(near(at(px, 20, 10), {0, 0, 255}));  // red became blue through the filter
    EXPECT_TRUE(near(at(px, 10, 10), {0, 0, 0}));    // outside the clip window: nothing
    EXPECT_TRUE(near(at(px, 50, 10), {0, 0, 0}));
    // Parameters are read when the frame is rendered.
    swap->parameter("amount")->setFloat(0);
    px = frame();
    EXPECT_TRUE(near(at(px, 20, 10), {255, 0, 0}));
}

TEST(StageRendererLifetime, ARendererMayOutliveTheWindowItDrewInto) {
    // The order of the game shell: the renderer is made after the application and
    // destroyed after the event loop has closed the window.
    Application::Config config;
    config.window.width = 32;
    config.window.height = 32;
    config.window.hidden = true;
    Application app(config);
    GLRenderer renderer;
    renderer.install(app);
    auto canvas = makeRef<Sprite>();
    auto bitmap = makeRef<BitmapData>(4, 4, true, 0xFFFFFFFF);
    canvas->get_graphics()->beginBitmapFill(bitmap);
    canvas->get_graphics()->drawRect(0, 0, 4, 4);
    app.stage().addChild(canvas);
    app.frame();
    EXPECT_EQ(renderer.device().textures().size(), 1u);
    app.quit();
    EXPECT_EQ(app.exec(), 0);
    EXPECT_EQ(app.window(), nullptr);
}

// A colour matrix that only lifts red, green and blue by whole steps, over content that starts
// with an opaque fill of all of it, is drawn in place with the lift added: the same pixels as
// its filter layer gives, without the layer. The identity costs nothing at all.
TEST_F(StageRendererTest, AColourLiftOverOpaqueContentNeedsNoLayer) {
    auto lift = [](Float r, Float g, Float b) {
        return makeRef<ColorMatrixFilter>(
            std::vector<Float>{1, 0, 0, 0, r, 0, 1, 0, 0, g, 0, 0, 1, 0, b, 0, 0, 0, 1, 0});
    };
    Graphics& g = *canvas->get_graphics();
    g.beginFill(0x102030);
    g.drawRect(-4, -4, W + 8, H + 8);
    g.beginFill(0xFF0000, 0.5);
    g.drawRect(0, 0, 32, 32);
    g.beginFill(0xFFFFFF);
    g.drawRect(32, 0, 32, 32);
    g.endFill();

    // The same lift in a chain of two (the identity second) takes the filter layer.
    root->filters = {lift(1, 2, 3), makeRef<ColorMatrixFilter>()};
    const std::vector<uint32_t> layered = frame();
    ASSERT_EQ(renderer->stats().layers, 1u);

    root->filters = {lift(1, 2, 3)};
    const std::vector<uint32_t> flat = frame();
    EXPECT_EQ(renderer->stats().layers, 0u);
    EXPECT_EQ(renderer->stats().filterPasses, 0u);
    for (auto [x, y] : {std::pair{48, 48}, {16, 16}, {48, 16}})
        EXPECT_EQ(flat[size_t(y) * W + size_t(x)], layered[size_t(y) * W + size_t(x)]) << x << "," << y;
    EXPECT_TRUE(near(at(flat, 48, 48), {0x11, 0x22, 0x33}, 0));
    EXPECT_TRUE(near(at(flat, 48, 16), {255, 255, 255}, 0));  // a lift stops at white

    // The identity draws the content as it is.
    root->filters = {makeRef<ColorMatrixFilter>()};
    const std::vector<uint32_t> plain = frame();
    EXPECT_EQ(renderer->stats().layers, 0u);
    EXPECT_TRUE(near(at(plain, 48, 48), {0x10, 0x20, 0x30}, 0));

    // Without an opaque start (the fill half transparent) the lift keeps its layer.
    g.clear();
    g.beginFill(0x102030, 0.5);
    g.drawRect(-4, -4, W + 8, H + 8);
    g.endFill();
    root->filters = {lift(1, 2, 3)};
    frame();
    EXPECT_EQ(renderer->stats().layers, 1u);
}
