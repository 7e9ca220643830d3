#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/SystemInfo.h"
#include "platform/core/Trace.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/GraphicsShader.h"
#include "platform/display/ShaderFilter.h"
#include "platform/gl/BuiltinShaders.h"
#include "platform/gl/GLBlend.h"
#include "platform/gl/GLDevice.h"
#include "platform/gl/GLProgram.h"
#include "platform/gl/RenderQueue.h"

using namespace platform;

namespace {

constexpr Int W = 64;
constexpr Int H = 64;

// A pixel source for the texture cache, without a BitmapData.
struct Pixels : RefCounted {
    Int w, h;
    std::vector<uint32_t> argb;
    uint64_t version = 1;
    Pixels(Int w_, Int h_, std::vector<uint32_t> p) : w(w_), h(h_), argb(std::move(p)) {}
    TextureSource source() const { return {this, argb.data(), w, h, version}; }
};

struct Rgb {
    int r, g, b;
};
Rgb rgb(uint32_t c) { return {int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)}; }

::testing::AssertionResult near(uint32_t got, Rgb want, int tolerance = 2) {
    Rgb g = rgb(got);
    if (std::abs(g.r - want.r) <= tolerance && std::abs(g.g - want.g) <= tolerance &&
        std::abs(g.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << g.r << ", " << g.g << ", " << g.b << ") want ("
                                         << want.r << ", " << want.g << ", " << want.b << ")";
}

class GLDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::Config config;
        config.window.width = W;
        config.window.height = H;
        config.window.resizable = false;
        app = std::make_unique<Application>(config);
        renderer = std::make_unique<GLDevice>();
        queue.targetWidth = W;
        queue.targetHeight = H;
    }
    void TearDown() override {
        renderer.reset();
        app.reset();
    }

    std::vector<uint32_t> render() {
        renderer->render(queue);
        return app->window()->readPixels(0, 0, W, H);
    }
    static uint32_t at(const std::vector<uint32_t>& px, int x, int y) {
        return px[size_t(y) * W + size_t(x)];
    }

    RenderDraw textured(const Pixels& p, Shader* shader = nullptr) {
        RenderDraw d;
        d.shader = shader ? shader : &BuiltinShaders::bitmap();
        d.textureCount = 1;
        d.textures[0].source = p.source();
        return d;
    }
    // Quads with x, y, w, h in pixels, texture coordinates over the whole texture.
    void quads(RenderDraw d, const std::vector<std::array<float, 4>>& rects) {
        d.layout = VertexLayout();
        d.firstFloat = queue.reserveVertices(rects.size() * 16, 4);
        float* v = queue.vertices().data() + d.firstFloat;
        for (const auto& r : rects) {
            const float q[16] = {r[0],        r[1],        0, 0, r[0] + r[2], r[1],        1, 0,
                                 r[0] + r[2], r[1] + r[3], 1, 1, r[0],        r[1] + r[3], 0, 1};
            std::copy(q, q + 16, v);
            v += 16;
        }
        d.vertexCount = uint32_t(rects.size() * 4);
        queue.addDraw(d);
    }
    // Straight colour r, g, b at alpha a; `opaque` as the display list marks a fill of alpha 1.
    void solid(float x, float y, float w, float h, float r, float g, float b, float a,
               BlendMode blend = BlendMode::NORMAL, bool opaque = false,
               std::optional<RenderRect> clip = {}) {
        Shader& s = BuiltinShaders::solid();
        RenderDraw d;
        d.shader = &s;
        d.blend = blend;
        d.opaque = opaque;
        d.clipped = clip.has_value();
        if (clip) d.clip = *clip;
        d.layout.stride = BuiltinShaders::SOLID_STRIDE;
        d.layout.count = 1;
        for (size_t i = 0; i < s.declarations().size(); ++i)
            if (s.declarations()[i].name == "vx_Color") d.layout.attributes[0] = {uint16_t(i), 4, 4};
        d.firstFloat = queue.reserveVertices(32, 8);
        float* v = queue.vertices().data() + d.firstFloat;
        const float corners[4][2] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
        for (auto& c : corners) {
            const float vert[8] = {c[0], c[1], 0, 0, r * a, g * a, b * a, a};
            std::copy(vert, vert + 8, v);
            v += 8;
        }
        d.vertexCount = 4;
        queue.addDraw(d);
    }

    std::unique_ptr<Application> app;
    std::unique_ptr<GLDevice> renderer;
    RenderQueue queue;
};

}  // namespace

TEST_F(GLDeviceTest, TexturedQuadsSampleTheirTexelsPremultiplied) {
    // 2 x 2 texels, scaled up 16 times with nearest sampling.
    Pixels p(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FF0000});
    queue.clearColor = 0xFFFFFF;
    quads(textured(p), {{8, 8, 32, 32}});
    auto px = render();
    EXPECT_TRUE(near(at(px, 12, 12), {255, 0, 0}));
    EXPECT_TRUE(near(at(px, 35, 12), {0, 255, 0}));
    EXPECT_TRUE(near(at(px, 12, 35), {0, 0, 255}));
    // Half-transparent red over white: the texture is premultiplied, so no dark fringe.
    EXPECT_TRUE(near(at(px, 35, 35), {255, 127, 127}));
    EXPECT_TRUE(near(at(px, 4, 4), {255, 255, 255}));
    EXPECT_TRUE(near(at(px, 40, 40), {255, 255, 255}));
    EXPECT_EQ(renderer->issuedDrawCalls(), 1u);
}

TEST_F(GLDeviceTest, OneTranslucentTexelFarIntoATextureKeepsItPremultiplied) {
    // 64 x 64 opaque red texels drawn 1:1 over white, with the second-to-last texel half
    // transparent: the cache must see it past its first blocks and premultiply every texel.
    std::vector<uint32_t> texels(size_t(W) * H, 0xFFFF0000u);
    texels[texels.size() - 2] = 0x80FF0000u;
    Pixels p(W, H, texels);
    Pixels solidRed(W, H, std::vector<uint32_t>(size_t(W) * H, 0xFFFF0000u));
    queue.clearColor = 0xFFFFFF;
    quads(textured(p), {{0, 0, float(W), float(H)}});
    auto px = render();
    EXPECT_FALSE(renderer->textures().opaque(p.source()));
    EXPECT_TRUE(near(at(px, 0, 0), {255, 0, 0}));
    EXPECT_TRUE(near(at(px, W - 2, H - 1), {255, 127, 127}));
    EXPECT_TRUE(near(at(px, W - 1, H - 1), {255, 0, 0}));

    queue.clear();
    queue.targetWidth = W;
    queue.targetHeight = H;
    quads(textured(solidRed), {{0, 0, float(W), float(H)}});
    render();
    EXPECT_TRUE(renderer->textures().opaque(solidRed.source()));
}

TEST_F(GLDeviceTest, ALargeTranslucentPictureGoesUpInBandsAndLeavesNoBufferOfItsSizeBehind) {
    // 2048 x 2048 translucent texels (16 MiB), four bands of the premultiplying buffer: the rows
    // of the last band half-transparent green, the others half-transparent red. Drawn squeezed
    // to the window over white with nearest sampling.
    constexpr Int SIDE = 2048;
    // A small translucent picture first, so the shaders the draw needs are already built.
    Pixels small(2, 2, std::vector<uint32_t>(4, 0x80FF0000u));
    quads(textured(small), {{0, 0, float(W), float(H)}});
    render();
    queue.clear();
    queue.targetWidth = W;
    queue.targetHeight = H;
    const int64_t before = SystemInfo::residentMemory();
    {
        std::vector<uint32_t> texels(size_t(SIDE) * SIDE, 0x80FF0000u);
        const size_t lastBand = size_t(SIDE) - GLTextureCache::SCRATCH_PIXELS / SIDE;
        std::fill(texels.begin() + std::ptrdiff_t(lastBand * SIDE), texels.end(), 0x8000FF00u);
        Pixels big(SIDE, SIDE, std::move(texels));
        queue.clearColor = 0xFFFFFF;
        quads(textured(big), {{0, 0, float(W), float(H)}});
        auto px = render();
        EXPECT_TRUE(near(at(px, 5, 2), {255, 127, 127}));
        EXPECT_TRUE(near(at(px, 60, H - 18), {255, 127, 127}));
        EXPECT_TRUE(near(at(px, 5, H - 1), {127, 255, 127}));
        EXPECT_TRUE(near(at(px, 60, H - 15), {127, 255, 127}));

        // Changed pixels of the same size go up again in place, band by band.
        std::fill(big.argb.begin() + std::ptrdiff_t(lastBand * SIDE), big.argb.end(), 0x800000FFu);
        ++big.version;
        queue.clear();
        queue.targetWidth = W;
        queue.targetHeight = H;
        quads(textured(big), {{0, 0, float(W), float(H)}});
        px = render();
        EXPECT_EQ(renderer->textures().updates, 1u);
        EXPECT_TRUE(near(at(px, 5, 2), {255, 127, 127}));
        EXPECT_TRUE(near(at(px, 5, H - 1), {127, 127, 255}));
        queue.clear();
        queue.targetWidth = W;
        queue.targetHeight = H;
    }
    // The picture is gone: its texture goes at the sweep (the driver lets go of its storage once
    // another texture is drawn), and the buffer the upload used stays small.
    renderer->textures().sweep();
    quads(textured(small), {{0, 0, float(W), float(H)}});
    render();
    EXPECT_EQ(renderer->textures().size(), 1u);
    EXPECT_LT(SystemInfo::residentMemory(), before + 6 * (int64_t(1) << 20));
}

TEST_F(GLDeviceTest, APicturePrefetchedBandByBandIsDrawnWholeAndGoesUpOnce) {
    // 1024 x 3072 texels, three bands of the scratch buffer: opaque red, the last band
    // half-transparent green. Drawn squeezed to the window over white with nearest sampling.
    constexpr Int SIDE = 1024, TALL = 3 * SIDE;
    ASSERT_EQ(size_t(SIDE) * SIDE, GLTextureCache::SCRATCH_PIXELS);
    auto picture = [&](bool lastBandTranslucent) {
        std::vector<uint32_t> texels(size_t(SIDE) * TALL, 0xFFFF0000u);
        if (lastBandTranslucent)
            std::fill(texels.begin() + 2 * std::ptrdiff_t(SIDE) * SIDE, texels.end(), 0x8000FF00u);
        return std::make_unique<Pixels>(SIDE, TALL, std::move(texels));
    };
    GLTextureCache& cache = renderer->textures();
    auto drawn = [&](const Pixels& p) {
        queue.clear();
        queue.targetWidth = W;
        queue.targetHeight = H;
        queue.clearColor = 0xFFFFFF;
        quads(textured(p), {{0, 0, float(W), float(H)}});
        return render();
    };
    struct Case {
        const char* what;
        int prefetches;  // 0: until it says the texture is whole
        bool translucent;
    } cases[] = {{"one band ahead, the rest when drawn", 1, true},
                 {"every band ahead", 0, true},
                 {"every band ahead, opaque throughout", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Pixels> p = picture(c.translucent);
        const uint64_t uploads = cache.uploads;
        int calls = 0;
        bool more = true;
        while (more && (c.prefetches == 0 || calls < c.prefetches)) {
            more = cache.prefetch(p->source());
            ++calls;
        }
        EXPECT_EQ(calls, c.prefetches ? c.prefetches : 3);
        EXPECT_EQ(more, c.prefetches != 0);
        EXPECT_EQ(cache.uploads, uploads + 1);
        auto px = drawn(*p);
        EXPECT_EQ(cache.uploads, uploads + 1) << "the draw made no second texture";
        EXPECT_EQ(cache.updates, 0u);
        EXPECT_FALSE(cache.prefetch(p->source())) << "whole after the draw";
        EXPECT_TRUE(near(at(px, 5, 2), {255, 0, 0}));
        EXPECT_TRUE(near(at(px, 5, H - 2), c.translucent ? Rgb{127, 255, 127} : Rgb{255, 0, 0}));
        EXPECT_EQ(cache.opaque(p->source()), !c.translucent);
    }
}

TEST_F(GLDeviceTest, AlphaAndColourTransformOfTheDefaultShader) {
    Pixels p(1, 1, {0xFFC86450});  // (200, 100, 80)
    Pixels clear(1, 1, {0x00FFFFFF});
    RenderDraw plain = textured(p);
    plain.alpha = 0.5f;
    quads(plain, {{0, 0, 16, 16}});

    RenderDraw tinted = textured(p);
    tinted.alpha = 0.5f;
    tinted.hasColorTransform = true;
    const float mul[4] = {0.5f, 1, 0.25f, 1}, off[4] = {10, -20, 40, 0};
    std::copy(mul, mul + 4, tinted.colorMultiplier);
    std::copy(off, off + 4, tinted.colorOffset);
    quads(tinted, {{16, 0, 16, 16}});

    // A transparent texel stays transparent even when an offset would colour it.
    RenderDraw offsetOnly = textured(clear);
    offsetOnly.hasColorTransform = true;
    const float lift[4] = {255, 255, 255, 255};
    std::copy(lift, lift + 4, offsetOnly.colorOffset);
    quads(offsetOnly, {{32, 0, 16, 16}});

    auto px = render();
    EXPECT_TRUE(near(at(px, 8, 8), {100, 50, 40}));
    EXPECT_TRUE(near(at(px, 24, 8), {55, 40, 30}));
    EXPECT_TRUE(near(at(px, 40, 8), {0, 0, 0}));
}

TEST_F(GLDeviceTest, EveryBlendModeOverAnOpaqueTarget) {
    // Target D, source S (straight colour) at alpha 1 and 0.5; one 4 x 4 cell per mode.
    const double D[3] = {0.2, 0.5, 0.8};
    const double S[3] = {0.6, 0.3, 0.9};
    queue.clearColor = 0x3380CC;
    Pixels opaque(1, 1, {0xFF994DE6});
    Pixels half(1, 1, {0x80994DE6});
    auto channel = [](uint32_t c, int i) { return double((c >> (16 - 8 * i)) & 0xFF) / 255.0; };

    struct Case {
        BlendMode mode;
        bool exactAtHalf;  // otherwise only the opaque source is checked
    } cases[] = {
        {BlendMode::NORMAL, true},     {BlendMode::ADD, true},       {BlendMode::MULTIPLY, true},
        {BlendMode::SCREEN, true},     {BlendMode::SUBTRACT, true},  {BlendMode::LIGHTEN, false},
        {BlendMode::DARKEN, false},    {BlendMode::ALPHA, true},     {BlendMode::ERASE, true},
        {BlendMode::INVERT, true},     {BlendMode::LAYER, true},     {BlendMode::SHADER, true},
        {BlendMode::DIFFERENCE, true}, {BlendMode::HARDLIGHT, true}, {BlendMode::OVERLAY, true},
    };
    auto expected = [&](BlendMode m, double sa, int i) {
        double d = channel(0xFF3380CC, i), s = channel(0xFF994DE6, i) * sa;  // premultiplied
        (void)D;
        (void)S;
        switch (m) {
            case BlendMode::ADD: return std::min(1.0, s + d);
            case BlendMode::MULTIPLY: return s * d + d * (1 - sa);
            case BlendMode::SCREEN: return s + d * (1 - s);
            case BlendMode::SUBTRACT: return std::max(0.0, d - s);
            case BlendMode::LIGHTEN: return std::max(s, d);
            case BlendMode::DARKEN: return std::min(s, d);
            case BlendMode::ALPHA: return d * sa;
            case BlendMode::ERASE: return d * (1 - sa);
            case BlendMode::INVERT: return sa * (1 - d) + d * (1 - sa);
            default: return s + d * (1 - sa);  // NORMAL, and the modes drawn as NORMAL
        }
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        for (int row = 0; row < 2; ++row) {
            RenderDraw d = textured(row == 0 ? opaque : half);
            d.blend = cases[k].mode;
            quads(d, {{float(k * 4), float(row * 4), 4, 4}});
        }
    }
    // Lighten and darken leave the target alone where the source is transparent.
    Pixels none(1, 1, {0x00000000});
    for (BlendMode m : {BlendMode::LIGHTEN, BlendMode::DARKEN}) {
        RenderDraw d = textured(none);
        d.blend = m;
        quads(d, {{m == BlendMode::LIGHTEN ? 0.0f : 4.0f, 12, 4, 4}});
    }
    auto px = render();
    for (size_t k = 0; k < std::size(cases); ++k) {
        for (int row = 0; row < 2; ++row) {
            if (row == 1 && !cases[k].exactAtHalf) continue;
            double sa = row == 0 ? 1.0 : 128.0 / 255.0;
            Rgb want{int(std::lround(expected(cases[k].mode, sa, 0) * 255)),
                     int(std::lround(expected(cases[k].mode, sa, 1) * 255)),
                     int(std::lround(expected(cases[k].mode, sa, 2) * 255))};
            EXPECT_TRUE(near(at(px, int(k * 4 + 1), row * 4 + 1), want))
                << "mode " << int(cases[k].mode) << (row ? " half" : " opaque");
        }
    }
    EXPECT_TRUE(near(at(px, 1, 13), {51, 128, 204}));
    EXPECT_TRUE(near(at(px, 5, 13), {51, 128, 204}));
}

// An opaque fill over everything its target or clip shows is a clear, in its place among
// the draws; any other fill is drawn.
TEST_F(GLDeviceTest, OpaqueFillsOverTheirWholeAreaClearIt) {
    struct Case {
        const char* name;
        std::array<float, 4> rect;
        std::optional<RenderRect> clip;
        float alpha;
        bool opaque;
        uint32_t drawCalls;   // the two textured quads, and the fill unless it is a clear
        Rgb inside, outside;  // at (12, 12) and (4, 4); white is the clear colour
    };
    const Case cases[] = {
        {"whole target", {-1, -1, 66, 66}, {}, 1, true, 2, {0, 0, 255}, {0, 0, 255}},
        {"whole clip", {0, 0, 64, 64}, RenderRect{8, 8, 40, 40}, 1, true, 2, {0, 0, 255}, {255, 255, 255}},
        {"part of the target", {8, 8, 32, 32}, {}, 1, true, 3, {0, 0, 255}, {255, 255, 255}},
        {"part of the clip",
         {10, 10, 30, 30},
         RenderRect{8, 8, 40, 40},
         1,
         true,
         3,
         {0, 0, 255},
         {255, 255, 255}},
        {"translucent", {-1, -1, 66, 66}, {}, 0.5f, false, 3, {128, 0, 128}, {128, 128, 255}},
    };
    Pixels red(1, 1, {0xFFFF0000}), green(1, 1, {0xFF00FF00});
    for (const Case& c : cases) {
        queue.clear();
        queue.targetWidth = W;
        queue.targetHeight = H;
        queue.clearColor = 0xFFFFFF;
        quads(textured(red), {{10, 10, 4, 4}});  // under the fill: covered where the fill is
        const auto& r = c.rect;
        solid(r[0], r[1], r[2], r[3], 0, 0, 1, c.alpha, BlendMode::NORMAL, c.opaque, c.clip);
        quads(textured(green), {{48, 48, 4, 4}});  // over it: shown
        auto px = render();
        EXPECT_TRUE(near(at(px, 12, 12), c.inside)) << c.name;
        EXPECT_TRUE(near(at(px, 4, 4), c.outside)) << c.name;
        EXPECT_TRUE(near(at(px, 50, 50), {0, 255, 0})) << c.name;
        EXPECT_EQ(renderer->issuedDrawCalls(), c.drawCalls) << c.name;
    }
}

TEST_F(GLDeviceTest, ClipLimitsDrawsToTheirRectangle) {
    solid(0, 0, 0, 0, 0, 0, 0, 0);  // nothing: zero size still counts as a draw of no pixels
    Pixels p(1, 1, {0xFFFF0000});
    RenderDraw clipped = textured(p);
    clipped.clipped = true;
    clipped.clip = {10, 20, 30, 40};
    quads(clipped, {{0, 0, 64, 64}});
    auto px = render();
    EXPECT_TRUE(near(at(px, 10, 20), {255, 0, 0}));
    EXPECT_TRUE(near(at(px, 29, 39), {255, 0, 0}));
    EXPECT_TRUE(near(at(px, 9, 25), {0, 0, 0}));
    EXPECT_TRUE(near(at(px, 30, 25), {0, 0, 0}));
    EXPECT_TRUE(near(at(px, 15, 19), {0, 0, 0}));
    EXPECT_TRUE(near(at(px, 15, 40), {0, 0, 0}));
}

TEST_F(GLDeviceTest, ChangedPixelsAreUploadedAgainInPlace) {
    Pixels p(2, 1, {0xFFFF0000, 0xFFFF0000});
    quads(textured(p), {{0, 0, 64, 64}});
    auto px = render();
    EXPECT_TRUE(near(at(px, 32, 32), {255, 0, 0}));
    EXPECT_EQ(renderer->textures().uploads, 1u);

    px = render();  // unchanged: no upload
    EXPECT_EQ(renderer->textures().uploads + renderer->textures().updates, 1u);

    p.argb = {0xFF00FF00, 0xFF00FF00};
    ++p.version;
    queue.clear();
    queue.targetWidth = W;
    queue.targetHeight = H;
    quads(textured(p), {{0, 0, 64, 64}});
    px = render();
    EXPECT_TRUE(near(at(px, 32, 32), {0, 255, 0}));
    EXPECT_EQ(renderer->textures().uploads, 1u);
    EXPECT_EQ(renderer->textures().updates, 1u);

    // A new size needs a new image.
    p.w = 1;
    p.argb = {0xFF0000FF};
    ++p.version;
    queue.clear();
    queue.targetWidth = W;
    queue.targetHeight = H;
    quads(textured(p), {{0, 0, 64, 64}});
    px = render();
    EXPECT_TRUE(near(at(px, 32, 32), {0, 0, 255}));
    EXPECT_EQ(renderer->textures().uploads, 2u);
}

TEST_F(GLDeviceTest, SourcesWithoutPixelsOrTooLargeAreNotDrawn) {
    std::vector<std::string> lines;
    TraceSink old = setTraceSink([&](const TraceLine& l) { lines.push_back(l.message); });
    Pixels p(1, 1, {0xFFFF0000});
    Int max = renderer->textures().maxTextureSize();
    Pixels wide(max + 1, 1, std::vector<uint32_t>(size_t(max) + 1, 0xFF00FF00));
    quads(textured(p), {{0, 0, 32, 64}});
    quads(textured(wide), {{32, 0, 32, 64}});
    auto px = render();
    render();
    EXPECT_TRUE(near(at(px, 10, 10), {255, 0, 0}));
    EXPECT_TRUE(near(at(px, 40, 10), {0, 0, 0}));
    ASSERT_EQ(lines.size(), 1u);  // once per source, not per frame
    EXPECT_NE(lines[0].find("exceeds the texture limit"), std::string::npos);

    // A source that lost its pixels (a disposed bitmap) draws nothing and frees its texture.
    size_t before = renderer->textures().size();
    queue.clear();
    queue.targetWidth = W;
    queue.targetHeight = H;
    RenderDraw gone = textured(p);
    gone.textures[0].source.argb = nullptr;
    quads(gone, {{0, 0, 32, 64}});
    px = render();
    setTraceSink(old);
    EXPECT_TRUE(near(at(px, 10, 10), {0, 0, 0}));
    EXPECT_EQ(renderer->textures().size(), before - 1);
}

TEST_F(GLDeviceTest, QuadsOfOneTextureAreOneDrawCall) {
    Pixels p(1, 1, {0xFFFFFFFF});
    std::vector<std::array<float, 4>> rects;
    for (int i = 0; i < 160; ++i) rects.push_back({float(i % 64), float(i / 64), 1, 1});
    quads(textured(p), rects);
    render();
    EXPECT_EQ(queue.stats().drawCalls, 1u);
    EXPECT_EQ(queue.stats().quads, 160u);
    EXPECT_EQ(renderer->issuedDrawCalls(), 1u);

    // Beyond the quads one call can index, the batch is split.
    queue.clear();
    queue.targetWidth = W;
    queue.targetHeight = H;
    rects.assign(GLStreamBuffer::MAX_QUADS_PER_DRAW + 10, {60, 60, 4, 4});
    quads(textured(p), rects);
    auto px = render();
    EXPECT_EQ(queue.stats().drawCalls, 2u);
    EXPECT_EQ(queue.stats().breaksBy(BatchBreak::SIZE), 1u);
    EXPECT_EQ(renderer->issuedDrawCalls(), 2u);
    EXPECT_TRUE(near(at(px, 62, 62), {255, 255, 255}));
}

TEST_F(GLDeviceTest, AnUnchangedFrameMakesNoStateCalls) {
    Pixels a(1, 1, {0xFFFF0000}), b(1, 1, {0xFF00FF00});
    quads(textured(a), {{0, 0, 8, 8}});
    RenderDraw added = textured(b);
    added.blend = BlendMode::ADD;
    added.clipped = true;
    added.clip = {0, 0, 32, 32};
    quads(added, {{8, 0, 8, 8}});
    quads(textured(a), {{16, 0, 8, 8}});
    render();
    uint64_t first = renderer->state().stateChanges;
    render();
    uint64_t second = renderer->state().stateChanges - first;
    // Only what differs between the draws is set again: the middle draw's texture, blend
    // and scissor switch (its scissor rectangle is already known), then back.
    EXPECT_EQ(second, 6u);
    EXPECT_GT(first, second);
    EXPECT_EQ(renderer->issuedDrawCalls(), 3u);
}

TEST_F(GLDeviceTest, UniformValuesTravelWithEachDraw) {
    // One shader, two draws with different uniform values, and a uniform the compiler
    // drops: the scan still lists it and setting it is harmless.
    auto shader = makeRef<GraphicsShader>(
        "",
        "varying vec2 opal_TextureCoordv;\n"
        "uniform sampler2D bitmap;\n"
        "uniform vec3 tint;\n"
        "uniform float unused;\n"
        "void main(void) { gl_FragColor = vec4(tint, 1.0) * texture2D(bitmap, opal_TextureCoordv).a; }\n");
    ASSERT_NE(shader->parameter("unused"), nullptr);
    Pixels p(1, 1, {0xFFFFFFFF});
    std::vector<Float> red{1, 0, 0, 5}, blue{0, 0, 1, 5};
    RenderDraw a = textured(p, shader.get());
    a.uniforms = red.data();
    a.uniformCount = red.size();
    quads(a, {{0, 0, 32, 64}});
    RenderDraw b = textured(p, shader.get());
    b.uniforms = blue.data();
    b.uniformCount = blue.size();
    quads(b, {{32, 0, 32, 64}});
    auto px = render();
    EXPECT_TRUE(near(at(px, 10, 10), {255, 0, 0}));
    EXPECT_TRUE(near(at(px, 50, 10), {0, 0, 255}));
    EXPECT_EQ(queue.stats().breaksBy(BatchBreak::STATE), 1u);
    EXPECT_EQ(renderer->programCount(), 1u);

    // Another shader object with the same sources uses the same program.
    auto twin = makeRef<GraphicsShader>("", shader->get_glFragmentSource());
    queue.clear();
    queue.targetWidth = W;
    queue.targetHeight = H;
    RenderDraw c = textured(p, twin.get());
    c.uniforms = blue.data();
    c.uniformCount = blue.size();
    quads(c, {{0, 0, 64, 64}});
    px = render();
    EXPECT_TRUE(near(at(px, 10, 10), {0, 0, 255}));
    EXPECT_EQ(renderer->programCount(), 1u);
}

// Boolean uniforms select a variant program in which they are constants; every combination
// draws as the branches say, in one frame, and so does a shader whose switch one stage
// declares in a form the variants do not rewrite (it keeps the uniform).
TEST_F(GLDeviceTest, BooleanUniformsDrawThroughVariantsOfTheirValues) {
    const std::string vertex =
        "attribute vec4 opal_Position;\n"
        "attribute vec2 opal_TextureCoord;\n"
        "varying vec2 opal_TextureCoordv;\n"
        "uniform mat4 opal_Matrix;\n"
        "uniform bool green;\n"
        "varying float g;\n"
        "void main(void) {\n"
        "    opal_TextureCoordv = opal_TextureCoord;\n"
        "    g = green ? 1.0 : 0.0;\n"
        "    gl_Position = opal_Matrix * opal_Position;\n"
        "}\n";
    auto fragment = [](const char* declaration) {
        return std::string(
                   "varying vec2 opal_TextureCoordv;\n"
                   "varying float g;\n"
                   "uniform sampler2D bitmap;\n") +
               declaration +
               "uniform bool blue;\n"
               "uniform float level;\n"
               "void main(void) {\n"
               "    float a = texture2D(bitmap, opal_TextureCoordv).a;\n"
               "    if (blue) gl_FragColor = vec4(0.0, g, level, 1.0) * a;\n"
               "    else gl_FragColor = vec4(level, g, 0.0, 1.0) * a;\n"
               "}\n";
    };
    auto plain = makeRef<GraphicsShader>(vertex, fragment("uniform bool green;\n"));
    auto unusual = makeRef<GraphicsShader>(vertex, fragment("uniform  bool  green ;\n"));
    ASSERT_TRUE(plain->error().empty()) << plain->error();
    ASSERT_TRUE(unusual->error().empty()) << unusual->error();
    Pixels p(1, 1, {0xFFFFFFFF});
    // Packed in declaration order: green, blue, level.
    const std::vector<std::vector<Float>> values{{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 0.5}};
    const Rgb want[] = {{255, 0, 0}, {255, 255, 0}, {0, 0, 255}, {0, 255, 128}};
    for (Shader* shader : {static_cast<Shader*>(plain.get()), static_cast<Shader*>(unusual.get())}) {
        queue.clear();
        queue.targetWidth = W;
        queue.targetHeight = H;
        for (size_t i = 0; i < values.size(); ++i) {
            RenderDraw d = textured(p, shader);
            d.uniforms = values[i].data();
            d.uniformCount = values[i].size();
            quads(d, {{float(i) * 16, 0, 16, 64}});
        }
        auto px = render();
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_TRUE(near(at(px, int(i) * 16 + 8, 10), want[i])) << i;
    }

    // The variants themselves: one per combination, made once; missing values read as false.
    std::string log;
    auto program = GLProgram::build(plain->get_glVertexSource(), plain->get_glFragmentSource(),
                                    plain->declarations(), log);
    ASSERT_TRUE(program) << log;
    GLProgram* off = program->variantFor(values[0].data(), 3, false, GLBlend::NONE);
    GLProgram* both = program->variantFor(values[3].data(), 3, false, GLBlend::NONE);
    EXPECT_NE(off, program.get());
    EXPECT_NE(off, both);
    EXPECT_EQ(program->variantFor(values[3].data(), 3, false, GLBlend::NONE), both);
    EXPECT_EQ(program->variantFor(nullptr, 0, false, GLBlend::NONE), off);
    // The blend adjustment is fixed too; the colour-transform switch only where declared.
    EXPECT_NE(program->variantFor(nullptr, 0, false, GLBlend::LIFT_TO_WHITE), off);
    EXPECT_EQ(program->variantFor(nullptr, 0, true, GLBlend::NONE), off);
    auto bitmap = GLProgram::build(BuiltinShaders::bitmap().get_glVertexSource(),
                                   BuiltinShaders::bitmap().get_glFragmentSource(),
                                   BuiltinShaders::bitmap().declarations(), log);
    ASSERT_TRUE(bitmap) << log;
    EXPECT_NE(bitmap->variantFor(nullptr, 0, true, GLBlend::NONE),
              bitmap->variantFor(nullptr, 0, false, GLBlend::NONE));
}

TEST_F(GLDeviceTest, ABrokenShaderIsReportedOnceAndDrawsAsABitmap) {
    std::vector<std::string> lines;
    TraceSink old = setTraceSink([&](const TraceLine& l) { lines.push_back(l.message); });
    auto shader = makeRef<GraphicsShader>(
        "", "uniform sampler2D bitmap;\nvoid main(void) { gl_FragColor = nonsense; }\n");
    Pixels p(1, 1, {0xFF00FF00});
    quads(textured(p, shader.get()), {{0, 0, 64, 64}});
    auto px = render();
    render();
    setTraceSink(old);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("nonsense"), std::string::npos) << lines[0];
    EXPECT_TRUE(near(at(px, 32, 32), {0, 255, 0}));
}

// A full-window quad of opaque texels drawn as they are hides everything drawn before it:
// those draws are skipped. A texel with alpha below 255, a faded quad or a shader that does
// not show its texels keeps them.
TEST_F(GLDeviceTest, WhatAnOpaqueWindowCoverHidesIsNotDrawn) {
    Pixels blue(2, 2, {0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF});
    Pixels holed(2, 2, {0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0x00000000});
    struct Case {
        const char* name;
        const Pixels* cover;
        float alpha;
        bool showsTexels;
        uint32_t drawCalls;
        Rgb bottomRight;  // the covered red shows only through a hole or a fade
    };
    const Case cases[] = {
        {"opaque cover", &blue, 1, true, 2, {0, 0, 255}},
        {"a transparent texel", &holed, 1, true, 3, {255, 0, 0}},
        {"faded", &blue, 0.5f, true, 3, {128, 0, 128}},
        {"texels changed by the shader", &blue, 1, false, 3, {0, 0, 255}},
    };
    for (const Case& c : cases) {
        queue.clear();
        queue.targetWidth = W;
        queue.targetHeight = H;
        solid(0, 0, 48, 48, 1, 0, 0, 1);
        solid(48, 48, 16, 16, 1, 0, 0, 1);
        RenderDraw d = textured(*c.cover);
        d.alpha = c.alpha;
        d.showsTexels = c.showsTexels;
        quads(d, {{-2, -2, 68, 68}});
        solid(8, 8, 8, 8, 0, 1, 0, 1);  // drawn after the cover: always shown
        auto px = render();
        EXPECT_EQ(renderer->issuedDrawCalls(), c.drawCalls) << c.name;
        EXPECT_EQ(renderer->replayed(0), c.drawCalls != 2) << c.name;  // the first red fill
        EXPECT_TRUE(renderer->replayed(2)) << c.name;
        EXPECT_TRUE(near(at(px, 56, 56), c.bottomRight)) << c.name;
        EXPECT_TRUE(near(at(px, 10, 10), {0, 255, 0})) << c.name;
    }
}

// Inside a layer too, a cover over all of the layer hides what the layer drew before it, and
// the layer's target is then not cleared first: the cover writes every pixel of it. The
// target of the frame before, full of red, must not show through.
TEST_F(GLDeviceTest, ALayerStartsAtTheCoverOfItsWholeRegion) {
    auto invert = makeRef<GraphicsShader>("",
                                          "varying vec2 opal_TextureCoordv;\n"
                                          "uniform sampler2D bitmap;\n"
                                          "void main(void) {\n"
                                          "    vec4 c = texture2D(bitmap, opal_TextureCoordv);\n"
                                          "    gl_FragColor = vec4(c.a - c.rgb, c.a);\n"
                                          "}\n");
    std::vector<Ref<BitmapFilter>> filters{makeRef<ShaderFilter>(invert)};
    Pixels red(1, 1, {0xFFFF0000}), green(1, 1, {0xFF00FF00});
    Pixels blue(2, 2, {0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF});
    Pixels holed(2, 2, {0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0x00000000});
    struct Case {
        const char* name;
        const Pixels* cover;
        uint32_t drawCalls;
        Rgb bottomRight;  // inverted: blue is yellow, the red below it cyan
    };
    const Case cases[] = {
        {"opaque cover", &blue, 3, {255, 255, 0}},
        {"a transparent texel", &holed, 4, {0, 255, 255}},
    };
    for (const Case& c : cases) {
        for (bool covered : {false, true}) {
            queue.clear();
            queue.targetWidth = W;
            queue.targetHeight = H;
            queue.beginLayer({{0, 0, W, H}, &filters, BlendMode::NORMAL});
            quads(textured(red), {{0, 0, W, H}});
            if (covered) {
                RenderDraw cover = textured(*c.cover);
                cover.showsTexels = true;
                quads(cover, {{0, 0, W, H}});
                quads(textured(green), {{8, 8, 8, 8}});
            }
            queue.endLayer();
            auto px = render();
            if (!covered) continue;
            EXPECT_EQ(renderer->issuedDrawCalls(), c.drawCalls) << c.name;
            EXPECT_TRUE(near(at(px, 56, 56), c.bottomRight)) << c.name;
            EXPECT_TRUE(near(at(px, 20, 20), {255, 255, 0})) << c.name;
            EXPECT_TRUE(near(at(px, 10, 10), {255, 0, 255})) << c.name;
        }
    }
}

TEST_F(GLDeviceTest, FilterLayersRenderThroughTheirFiltersAndComposite) {
    // A layer over the right half, inverted by a shader filter, then grey-scaled by a colour
    // matrix; the left half is drawn directly.
    auto invert = makeRef<GraphicsShader>("",
                                          "varying vec2 opal_TextureCoordv;\n"
                                          "uniform sampler2D bitmap;\n"
                                          "void main(void) {\n"
                                          "    vec4 c = texture2D(bitmap, opal_TextureCoordv);\n"
                                          "    gl_FragColor = vec4(c.a - c.rgb, c.a);\n"
                                          "}\n");
    std::vector<Ref<BitmapFilter>> filters{makeRef<ShaderFilter>(invert)};
    // Left to right within the layer: red then green, to check the layer is not mirrored.
    Pixels red(1, 1, {0xFFFF0000}), green(1, 1, {0xFF00FF00}), blue(1, 1, {0xFF0000FF});
    quads(textured(blue), {{0, 0, 32, 64}});
    queue.beginLayer({{32, 0, 64, 64}, &filters, BlendMode::NORMAL});
    quads(textured(red), {{32, 0, 16, 32}});
    quads(textured(green), {{48, 0, 16, 32}});
    queue.endLayer();
    auto px = render();
    EXPECT_TRUE(near(at(px, 10, 10), {0, 0, 255}));
    EXPECT_TRUE(near(at(px, 40, 10), {0, 255, 255}));
    EXPECT_TRUE(near(at(px, 56, 10), {255, 0, 255}));
    // The layer's uncovered part is transparent: inverted it stays transparent, and the
    // clear colour shows through.
    EXPECT_TRUE(near(at(px, 40, 50), {0, 0, 0}));
    EXPECT_EQ(queue.stats().layers, 1u);
    // 3 draws, then the filter's pass straight into the window: no composite of its own.
    EXPECT_EQ(renderer->issuedDrawCalls(), 4u);

    queue.clear();
    queue.targetWidth = W;
    queue.targetHeight = H;
    std::vector<Ref<BitmapFilter>> grey{makeRef<ColorMatrixFilter>(std::vector<Float>{
        0.25, 0.5, 0.25, 0, 0, 0.25, 0.5, 0.25, 0, 0, 0.25, 0.5, 0.25, 0, 0, 0, 0, 0, 1, 0})};
    queue.beginLayer({{0, 0, 64, 64}, &grey, BlendMode::NORMAL});
    quads(textured(green), {{0, 0, 64, 64}});
    queue.endLayer();
    px = render();
    EXPECT_TRUE(near(at(px, 20, 20), {128, 128, 128}));

    // Two filters under an additive layer over red: the first renders into a target, the
    // last into the window with the layer's blend (green, inverted to magenta, grey 128,
    // added to red).
    queue.clear();
    queue.targetWidth = W;
    queue.targetHeight = H;
    std::vector<Ref<BitmapFilter>> chain{filters[0], grey[0]};
    quads(textured(red), {{0, 0, 64, 64}});
    queue.beginLayer({{0, 0, 64, 32}, &chain, BlendMode::ADD});
    quads(textured(green), {{0, 0, 64, 32}});
    queue.endLayer();
    px = render();
    EXPECT_TRUE(near(at(px, 20, 10), {255, 128, 128}));
    EXPECT_TRUE(near(at(px, 20, 50), {255, 0, 0}));
    EXPECT_EQ(renderer->issuedDrawCalls(), 4u);  // 2 draws, 2 passes
}
