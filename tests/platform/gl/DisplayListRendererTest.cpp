#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/GraphicsShader.h"
#include "platform/display/ShaderFilter.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gl/BuiltinShaders.h"
#include "platform/gl/StageRenderer.h"
#include "platform/text/TextField.h"

using namespace platform;

namespace {

// A shader with the batch shader's per-vertex attributes and flags.
const char* const kBatchVertex =
    "attribute vec4 opal_Position;\n"
    "attribute vec2 opal_TextureCoord;\n"
    "attribute float alpha;\n"
    "attribute vec4 colorMultiplier;\n"
    "uniform mat4 opal_Matrix;\n"
    "varying vec2 uv;\n"
    "void main(void) { uv = opal_TextureCoord; gl_Position = opal_Matrix * opal_Position; }\n";
const char* const kBatchFragment =
    "varying vec2 uv;\n"
    "uniform sampler2D bitmap;\n"
    "uniform bool hasTransform;\n"
    "uniform vec2 scale[2];\n"
    "void main(void) { gl_FragColor = texture2D(bitmap, uv); }\n";

struct Scene {
    Ref<Stage> stage = makeRef<Stage>(100, 50);
    RecordingRenderer renderer;
    const RenderQueue& render() {
        renderer.render(*stage, 200, 100);  // twice the stage's size
        return renderer.lastFrame();
    }
};

std::vector<float> vertex(const RenderQueue& q, const RenderDraw& d, uint32_t i) {
    std::vector<float> v(d.layout.stride);
    q.copyVertices(d, i, 1, v.data());
    return v;
}

}  // namespace

TEST(DisplayListRenderer, ShaderQuadsCarryTheirAttributesAndTheFillsState) {
    Scene s;
    auto canvas = makeRef<Sprite>();
    canvas->set_x(10);
    s.stage->addChild(canvas);
    auto bitmap = makeRef<BitmapData>(8, 4, true, 0xFFFFFFFF);
    auto shader = makeRef<GraphicsShader>(kBatchVertex, kBatchFragment);
    shader->get_bitmap()->input = bitmap;
    shader->get_bitmap()->filter = TextureFilter::LINEAR;
    shader->parameter("alpha")->value = {1, 1, 1, 1, 0.5, 0.5, 0.5, 0.5};
    shader->parameter("colorMultiplier")->value.clear();  // no values: not streamed
    shader->parameter("hasTransform")->setBool(true);
    shader->parameter("scale")->value = {2, 3, 4};  // one short: padded with 0

    Graphics& g = *canvas->get_graphics();
    g.beginShaderFill(shader);
    // Changes after the fill began belong to later fills.
    shader->parameter("hasTransform")->setBool(false);
    shader->parameter("alpha")->value.assign(8, 0.0);
    std::vector<Float> placed{1, 0, 0, 1, 0, 0, 2, 0, 0, 1, 20, 5};
    g.drawQuads({0, 0, 4, 4, 4, 0, 4, 4}, nullptr, &placed);
    const RenderQueue& q = s.render();

    ASSERT_EQ(q.draws().size(), 1u);
    const RenderDraw& d = q.draws()[0];
    EXPECT_EQ(d.shader, shader.get());
    EXPECT_EQ(d.vertexCount, 8u);
    EXPECT_EQ(d.textureCount, 1);
    EXPECT_EQ(d.textures[0].source.owner, bitmap.get());
    EXPECT_EQ(d.textures[0].filter, TextureFilter::LINEAR);
    // The object's place reaches the device as the matrix: (10, 0) on the stage, doubled.
    EXPECT_EQ(d.transform, Matrix(2, 0, 0, 2, 20, 0));
    ASSERT_EQ(d.layout.count, 1);
    EXPECT_EQ(d.layout.stride, 5);
    EXPECT_EQ(shader->declarations()[d.layout.attributes[0].declaration].name, "alpha");
    // x, y, u, v, alpha: the second quad is scaled by 2 in x and moved to (20, 5).
    EXPECT_EQ(vertex(q, d, 0), (std::vector<float>{0, 0, 0, 0, 1}));
    EXPECT_EQ(vertex(q, d, 2), (std::vector<float>{4, 4, 0.5f, 1, 1}));
    EXPECT_EQ(vertex(q, d, 5), (std::vector<float>{28, 5, 1, 0, 0.5f}));
    EXPECT_EQ(vertex(q, d, 6), (std::vector<float>{28, 9, 1, 1, 0.5f}));
    // Uniforms in declaration order: hasTransform (as it was), then scale[2].
    ASSERT_EQ(d.uniformCount, 5u);
    EXPECT_EQ(std::vector<Float>(d.uniforms, d.uniforms + 5), (std::vector<Float>{1, 2, 3, 4, 0}));
}

TEST(DisplayListRenderer, DrawCallsAndTheirBreaks) {
    Scene s;
    auto canvas = makeRef<Sprite>();
    s.stage->addChild(canvas);
    auto a = makeRef<BitmapData>(4, 4), b = makeRef<BitmapData>(4, 4);
    Graphics& g = *canvas->get_graphics();
    std::vector<Float> rects, transforms;
    for (int i = 0; i < 160; ++i) {
        rects.insert(rects.end(), {0, 0, 4, 4});
        transforms.insert(transforms.end(), {Float(i % 20) * 5, Float(i / 20) * 5});
    }
    g.beginBitmapFill(a);
    g.drawQuads(rects, nullptr, &transforms);
    EXPECT_EQ(s.render().stats().drawCalls, 1u);
    EXPECT_EQ(s.render().stats().quads, 160u);

    // Quads of alternating bitmaps: one call each, every break by texture.
    g.clear();
    std::vector<Float> at(2);
    for (int i = 0; i < 200; ++i) {
        g.beginBitmapFill(i % 2 ? b : a);
        at = {Float(i), 0};
        g.drawQuads({0, 0, 4, 4}, nullptr, &at);
    }
    RenderStats st = s.render().stats();
    EXPECT_EQ(st.drawCalls, 200u);
    EXPECT_EQ(st.breaksBy(BatchBreak::TEXTURE), 199u);

    // The same fill again and again joins one draw; a blend or clip change breaks it.
    g.clear();
    g.beginBitmapFill(a);
    for (int i = 0; i < 10; ++i) {
        at = {Float(i), 0};
        g.drawQuads({0, 0, 4, 4}, nullptr, &at);
    }
    g.overrideBlendMode(BlendMode::ADD);
    g.drawQuads({0, 0, 4, 4});
    g.overrideBlendMode(std::nullopt);
    g.drawQuads({0, 0, 4, 4});
    st = s.render().stats();
    EXPECT_EQ(st.drawCalls, 3u);
    EXPECT_EQ(st.breaksBy(BatchBreak::BLEND), 2u);
    EXPECT_EQ(s.renderer.lastFrame().draws()[1].blend, BlendMode::ADD);
    EXPECT_EQ(s.renderer.lastFrame().draws()[2].blend, BlendMode::NORMAL);
}

TEST(DisplayListRenderer, ObjectsPassAlphaColourBlendAndClipToTheirDraws) {
    Scene s;
    auto outer = makeRef<Sprite>();
    outer->set_alpha(0.5);
    outer->blendMode = BlendMode::MULTIPLY;
    outer->colorTransform = ColorTransform(0.5, 1, 1, 1, 10, 0, 0, 0);
    outer->scrollRect = Rectangle(5, 0, 20, 10);
    outer->set_x(30);
    auto inner = makeRef<Shape>();
    inner->colorTransform = ColorTransform(1, 0.5, 1, 0.5);
    outer->addChild(inner);
    s.stage->addChild(outer);
    inner->get_graphics()->beginFill(0xFF0000, 1);
    inner->get_graphics()->drawRect(0, 0, 100, 100);
    auto hidden = makeRef<Shape>();
    hidden->visible = false;
    hidden->get_graphics()->beginFill(0xFF0000);
    hidden->get_graphics()->drawRect(0, 0, 10, 10);
    outer->addChild(hidden);

    const RenderQueue& q = s.render();
    ASSERT_EQ(q.draws().size(), 1u);
    const RenderDraw& d = q.draws()[0];
    EXPECT_EQ(d.shader, &BuiltinShaders::solid());
    EXPECT_EQ(d.blend, BlendMode::MULTIPLY);  // inherited: the shape's own mode is normal
    EXPECT_TRUE(d.clipped);
    EXPECT_EQ(d.clip, (RenderRect{60, 0, 100, 20}));    // the scroll rectangle at (30, 0), doubled
    EXPECT_EQ(d.transform, Matrix(2, 0, 0, 2, 50, 0));  // scrolled by 5
    // Solid colours are transformed on the CPU: red 255 · 0.5 + 10 = 138, alpha 0.5 · 0.5.
    std::vector<float> v = vertex(q, d, 0);
    EXPECT_NEAR(v[7], 0.25f, 0.003f);
    EXPECT_NEAR(v[4], 138.0f / 255 * 0.25f, 0.003f);

    // A scroll rectangle outside the target removes the whole subtree.
    outer->set_x(-500);
    EXPECT_TRUE(s.render().draws().empty());
}

TEST(DisplayListRenderer, FilteredObjectsBecomeLayersOfTheirClipWindow) {
    // The camera structure: a root with filters, a clip sprite, a canvas.
    Scene s;
    auto root = makeRef<Sprite>();
    auto clip = makeRef<Sprite>();
    auto canvas = makeRef<Sprite>();
    root->addChild(clip);
    clip->addChild(canvas);
    clip->scrollRect = Rectangle(0, 0, 40, 30);
    root->set_x(10);
    root->set_y(5);
    root->filters = {makeRef<ShaderFilter>(makeRef<GraphicsShader>())};
    s.stage->addChild(root);
    canvas->get_graphics()->beginFill(0x00FF00);
    canvas->get_graphics()->drawRect(-100, -100, 300, 300);

    const RenderQueue& q = s.render();
    ASSERT_EQ(q.ops().size(), 3u);
    EXPECT_EQ(q.ops()[0].kind, RenderQueue::Op::BEGIN_LAYER);
    EXPECT_EQ(q.ops()[1].kind, RenderQueue::Op::DRAW);
    EXPECT_EQ(q.ops()[2].kind, RenderQueue::Op::END_LAYER);
    EXPECT_EQ(q.layers()[0].region, (RenderRect{20, 10, 100, 70}));
    EXPECT_EQ(q.stats().filterPasses, 1u);
    EXPECT_EQ(q.stats().drawCalls, 2u);  // the fill, then the pass straight into the window

    // A camera faded out or hidden inside its window costs no layer and no pass.
    for (const bool hidden : {false, true}) {
        canvas->set_alpha(hidden ? 1 : 0);
        canvas->visible = !hidden;
        const RenderQueue& none = s.render();
        EXPECT_TRUE(none.layers().empty()) << hidden;
        EXPECT_EQ(none.stats().filterPasses, 0u) << hidden;
        EXPECT_TRUE(none.draws().empty()) << hidden;
    }
    canvas->visible = true;
    canvas->set_alpha(0.5);
    EXPECT_EQ(s.render().layers().size(), 1u);

    root->filters.clear();
    EXPECT_TRUE(s.render().layers().empty());
}

TEST(DisplayListRenderer, VectorShapesAreRasterisedOnceUntilTheyChange) {
    Scene s;
    auto shape = makeRef<Shape>();
    s.stage->addChild(shape);
    Graphics& g = *shape->get_graphics();
    g.beginFill(0x0000FF);
    g.drawCircle(10, 10, 5);
    s.render();
    s.render();
    shape->set_x(20);  // moving keeps the picture
    const RenderQueue& q = s.render();
    EXPECT_EQ(s.renderer.walker().rasterisations(), 1u);
    ASSERT_EQ(q.draws().size(), 1u);
    EXPECT_EQ(q.draws()[0].shader, &BuiltinShaders::bitmap());
    EXPECT_EQ(q.draws()[0].textures[0].source.width, 22);  // 10 pixels doubled, one spare on each side

    shape->set_scaleX(2);  // a new scale draws it again
    s.render();
    g.drawCircle(30, 10, 5);  // and so does a new shape
    s.render();
    EXPECT_EQ(s.renderer.walker().rasterisations(), 3u);
}

TEST(DisplayListRenderer, TextFieldsAreRasterisedOnceUntilTheyChange) {
    Scene s;
    auto field = makeRef<TextField>();
    field->set_defaultTextFormat(TextFormat("VCR OSD Mono", 16, 0xFFFFFF));
    field->set_text("Score: 0");
    s.stage->addChild(field);
    s.render();
    s.render();
    field->set_y(10);  // moving keeps the picture
    field->set_text("Score: 0");
    s.render();
    EXPECT_EQ(s.renderer.walker().rasterisations(), 1u);
    field->set_text("Score: 1");
    s.render();
    field->setTextFormat(TextFormat(std::nullopt, std::nullopt, 0xFF0000), 0, 5);
    s.render();
    EXPECT_EQ(s.renderer.walker().rasterisations(), 3u);
}

TEST(DisplayListRenderer, TrianglesSkipBadIndicesAndCulledFaces) {
    Scene s;
    auto shape = makeRef<Shape>();
    s.stage->addChild(shape);
    Graphics& g = *shape->get_graphics();
    auto bitmap = makeRef<BitmapData>(2, 2);
    g.beginBitmapFill(bitmap, nullptr, false, true);
    std::vector<Float> verts{0, 0, 10, 0, 0, 10, 10, 10};
    std::vector<Int> indices{0, 1, 2, 1, 0, 3,
                             0, 1, 9, 2, 1, 3};  // clockwise, counter-clockwise, bad, clockwise
    std::vector<Float> uvt{0, 0, 1, 0, 0, 1, 1, 1};
    g.drawTriangles(verts, &indices, &uvt, TriangleCulling::NONE);
    g.drawTriangles(verts, &indices, &uvt, TriangleCulling::POSITIVE);
    const RenderQueue& q = s.render();
    // Both calls share their state and join one draw: 3 triangles, then the one left after
    // culling the clockwise ones.
    ASSERT_EQ(q.draws().size(), 1u);
    const RenderDraw& d = q.draws()[0];
    EXPECT_EQ(d.vertexCount, 12u);
    EXPECT_EQ(q.stats().triangles, 4u);
    EXPECT_EQ(d.textures[0].filter, TextureFilter::LINEAR);
    EXPECT_EQ(d.textures[0].wrap, TextureWrap::CLAMP);
    EXPECT_EQ(vertex(q, d, 1), (std::vector<float>{10, 0, 1, 0}));
    EXPECT_EQ(vertex(q, d, 9), (std::vector<float>{10, 0, 1, 0}));
    EXPECT_EQ(vertex(q, d, 10), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(vertex(q, d, 11), (std::vector<float>{10, 10, 1, 1}));
}

TEST(DisplayListRenderer, ATallBitmapIsDrawnAsAColumnOfStrips) {
    Scene s;  // target 200 x 100: the stage doubled
    s.renderer.walker().setStripRows(4);
    auto canvas = makeRef<Sprite>();
    s.stage->addChild(canvas);
    auto bitmap = makeRef<BitmapData>(4, 10, true, 0xFFFFFFFF);
    auto shader = makeRef<GraphicsShader>(kBatchVertex, kBatchFragment);
    shader->get_bitmap()->input = bitmap;
    shader->parameter("alpha")->value = {1, 1, 1, 1, 0.5, 0.5, 0.5, 0.5, 0.25, 0.25, 0.25, 0.25};
    Graphics& g = *canvas->get_graphics();
    g.beginShaderFill(shader);
    // Rows 1..9 of the bitmap at (0, 0); the whole bitmap at (10, 0); the whole bitmap
    // far outside the view.
    std::vector<Float> placed{0, 0, 10, 0, 0, 500};
    g.drawQuads({0, 1, 4, 9, 0, 0, 4, 10, 0, 0, 4, 10}, nullptr, &placed);
    const RenderQueue& q = s.render();

    // Strips of rows 0..3, 4..7 and 8..9, each its own texture; a quad's pieces follow it in
    // order, and the quad outside the view draws nothing.
    struct Piece {
        Int top, rows;
        float y0, y1, v0, v1, alpha;
    };
    const Piece want[] = {{0, 4, 0, 3, 0.25f, 1, 1}, {4, 4, 3, 7, 0, 1, 1},    {8, 2, 7, 9, 0, 1, 1},
                          {0, 4, 0, 4, 0, 1, 0.5f},  {4, 4, 4, 8, 0, 1, 0.5f}, {8, 2, 8, 10, 0, 1, 0.5f}};
    ASSERT_EQ(q.draws().size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        const RenderDraw& d = q.draws()[i];
        const Piece& p = want[i];
        EXPECT_EQ(d.textures[0].source.owner, bitmap.get());
        EXPECT_EQ(d.textures[0].source.top, p.top) << i;
        EXPECT_EQ(d.textures[0].source.height, p.rows) << i;
        EXPECT_EQ(d.textures[0].source.argb, bitmap->data() + 4 * p.top) << i;
        ASSERT_EQ(d.vertexCount, 4u);
        const float x = i < 3 ? 0 : 10;
        EXPECT_EQ(vertex(q, d, 0), (std::vector<float>{x, p.y0, 0, p.v0, p.alpha})) << i;
        EXPECT_EQ(vertex(q, d, 2), (std::vector<float>{x + 4, p.y1, 1, p.v1, p.alpha})) << i;
    }
    EXPECT_EQ(s.renderer.stats().breaksBy(BatchBreak::TEXTURE), 5u);

    // Without a strip height the bitmap goes whole, as one draw.
    s.renderer.walker().setStripRows(0);
    EXPECT_EQ(s.render().draws().size(), 1u);
}

TEST(DisplayListRenderer, StripsOfABitmapPastTheTextureLimitHoldAtMost2048Rows) {
    Scene s;  // target 200 x 100
    s.renderer.walker().setStripRows(4096);
    auto canvas = makeRef<Sprite>();
    s.stage->addChild(canvas);
    auto bitmap = makeRef<BitmapData>(4, 5000, true, 0xFFFFFFFF);
    auto shader = makeRef<GraphicsShader>(kBatchVertex, kBatchFragment);
    shader->get_bitmap()->input = bitmap;
    Graphics& g = *canvas->get_graphics();
    g.beginShaderFill(shader);
    // The whole bitmap at (0, 0), of which the view shows the top rows; rows 2050..2059 at
    // (10, 0); rows 4990..4999 at (20, 0).
    std::vector<Float> placed{0, 0, 10, 0, 20, 0};
    g.drawQuads({0, 0, 4, 5000, 0, 2050, 4, 10, 0, 4990, 4, 10}, nullptr, &placed);
    const RenderQueue& q = s.render();

    const Int want[][2] = {{0, 2048}, {2048, 2048}, {4096, 904}};
    ASSERT_EQ(q.draws().size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        const TextureSource& src = q.draws()[i].textures[0].source;
        EXPECT_EQ(src.top, want[i][0]) << i;
        EXPECT_EQ(src.height, want[i][1]) << i;
        EXPECT_EQ(src.argb, bitmap->data() + 4 * want[i][0]) << i;
    }
}

TEST(DisplayListRenderer, ALargeQuadOfAStillBitmapIsDrawnAsTheCellsThatShowTexels) {
    Scene s;  // target 200 x 100: the stage doubled
    auto canvas = makeRef<Sprite>();
    s.stage->addChild(canvas);
    // 4 x 2 cells of 64 texels; something to show only in the first cell of the top row and
    // the last of the bottom row.
    auto bitmap = makeRef<BitmapData>(256, 128, true, 0);
    bitmap->setPixel32(10, 10, 0xFFFFFFFF);
    bitmap->setPixel32(200, 100, 0x01000000);
    auto shader = makeRef<GraphicsShader>(kBatchVertex, kBatchFragment);
    shader->get_bitmap()->input = bitmap;
    auto draw = [&](std::vector<Float> alphas) {
        Graphics& g = *canvas->get_graphics();
        g.clear();
        shader->parameter("alpha")->value = std::move(alphas);
        g.beginShaderFill(shader, true);
        std::vector<Float> placed{-20, -10};
        g.drawQuads({0, 0, 256, 128}, nullptr, &placed);
    };
    draw({1, 1, 1, 1});
    EXPECT_EQ(s.render().draws().at(0).vertexCount, 4u);  // first seen: drawn whole

    // From the next frame on, the two kept cells, each in its own place of the whole quad.
    const RenderQueue& q = s.render();
    ASSERT_EQ(q.draws().size(), 1u);
    const RenderDraw& d = q.draws()[0];
    ASSERT_EQ(d.vertexCount, 8u);
    EXPECT_EQ(vertex(q, d, 0), (std::vector<float>{-20, -10, 0, 0, 1}));
    EXPECT_EQ(vertex(q, d, 2), (std::vector<float>{44, 54, 0.25f, 0.5f, 1}));
    EXPECT_EQ(vertex(q, d, 4), (std::vector<float>{172, 54, 0.75f, 0.5f, 1}));
    EXPECT_EQ(vertex(q, d, 6), (std::vector<float>{236, 118, 1, 1, 1}));

    // Corners that do not agree, a bitmap redrawn every frame and a quad too small to pay
    // are drawn whole.
    draw({1, 1, 0.5, 1});
    EXPECT_EQ(s.render().draws().at(0).vertexCount, 4u);
    draw({1, 1, 1, 1});
    for (int frame = 0; frame < 3; ++frame) {
        bitmap->setPixel32(10, 10, frame % 2 ? 0xFFFFFFFF : 0xFF000000);
        EXPECT_EQ(s.render().draws().at(0).vertexCount, 4u) << frame;
    }
    canvas->set_scaleX(0.5);
    canvas->set_scaleY(0.5);
    s.render();
    EXPECT_EQ(s.render().draws().at(0).vertexCount, 4u);
}

namespace {

// Quads of one shader fill with an alpha per quad, given either as rectangles and matrices
// (with the alphas as the fill's per-vertex values) or as finished vertices.
struct QuadCase {
    const char* name;
    std::vector<Float> rect;  // x, y, width, height in texels
    Matrix m;
    Float alpha;
};

void fillQuads(Graphics& g, Shader& shader, const std::vector<QuadCase>& cases, bool finished) {
    ShaderParameter& alpha = *shader.parameter("alpha");
    std::vector<Float> rects, transforms, alphas;
    VertexData vertices;
    for (const QuadCase& c : cases) {
        const Float w = c.rect[2], h = c.rect[3];
        rects.insert(rects.end(), c.rect.begin(), c.rect.end());
        transforms.insert(transforms.end(), {c.m.a, c.m.b, c.m.c, c.m.d, c.m.tx, c.m.ty});
        const Float cx[4] = {0, w, w, 0}, cy[4] = {0, 0, h, h};
        for (int k = 0; k < 4; ++k) {
            alphas.push_back(c.alpha);
            const Float u = c.rect[0] + cx[k], v = c.rect[1] + cy[k];
            vertices.insert(vertices.end(),
                            {float(c.m.transformX(cx[k], cy[k])), float(c.m.transformY(cx[k], cy[k])),
                             float(u), float(v), float(c.alpha)});
        }
    }
    alpha.value = finished ? std::vector<Float>{} : alphas;
    std::vector<Float> quadAlphas;
    for (size_t i = 0; i < alphas.size(); i += 4) quadAlphas.push_back(alphas[i]);
    g.beginShaderFill(Ref<Shader>(&shader));
    if (finished) {
        VertexLayout layout;
        layout.stride = 5;
        layout.count = 1;
        layout.attributes[0] = {alpha.declaration, 1, 4};
        g.drawVertexQuads(vertices, layout, &quadAlphas);
    } else {
        g.drawQuads(rects, nullptr, &transforms);
    }
}

const std::vector<QuadCase>& quadCases() {
    static const std::vector<QuadCase> cases = {
        {"whole", {0, 0, 4, 8}, Matrix(1, 0, 0, 1, 0, 0), 1},
        {"fractional place", {1, 1, 2, 6}, Matrix(1, 0, 0, 1, 10.3, 7.7), 0.7},
        {"scaled", {0, 0, 4, 8}, Matrix(1.37, 0, 0, 0.61, 30.25, 3.1), 0.1},
        {"flipped", {2, 0, 2, 8}, Matrix(-1, 0, 0, 1, 60.5, 20), 1},
        {"turned", {0, 0, 4, 8}, Matrix(0.866, 0.5, -0.5, 0.866, 70.1, 10.9), 0.5},
    };
    return cases;
}

}  // namespace

// Finished vertices (the engine's plain batches) give the same draws, vertex for vertex, as
// the same quads given as rectangles and matrices, and the same pixels on the CPU. Over
// strips of a tall bitmap their corners are found again from the vertices, to within float
// precision.
TEST(DisplayListRenderer, FinishedVertexQuadsDrawAsTheirRectanglesAndMatrices) {
    auto bitmap = makeRef<BitmapData>(4, 8, true, 0);
    for (Int y = 0; y < 8; ++y)
        for (Int x = 0; x < 4; ++x)
            bitmap->setPixel32(x, y, 0xFF000000u | uint32_t(x * 60) << 16 | uint32_t(y * 30) << 8 | 0x40u);
    for (Int stripRows : {0, 4}) {
        std::vector<float> vertices[2];
        std::vector<uint32_t> pixels[2];
        for (bool finished : {false, true}) {
            Scene s;
            s.renderer.walker().setStripRows(stripRows);
            auto canvas = makeRef<Sprite>();
            canvas->set_x(3);
            s.stage->addChild(canvas);
            auto shader = makeRef<GraphicsShader>(kBatchVertex, kBatchFragment);
            shader->get_bitmap()->input = bitmap;
            fillQuads(*canvas->get_graphics(), *shader, quadCases(), finished);
            const RenderQueue& q = s.render();
            ASSERT_FALSE(q.draws().empty());
            for (const RenderDraw& d : q.draws()) {
                EXPECT_EQ(d.layout.stride, 5);
                EXPECT_EQ(d.transform, Matrix(2, 0, 0, 2, 6, 0));
                const size_t at = vertices[finished].size();
                vertices[finished].resize(at + size_t(d.vertexCount) * 5);
                q.copyVertices(d, 0, d.vertexCount, vertices[finished].data() + at);
            }
            auto target = makeRef<BitmapData>(100, 50, true, 0);
            target->draw(canvas.get());
            pixels[finished].assign(target->data(), target->data() + 100 * 50);
        }
        ASSERT_EQ(vertices[0].size(), vertices[1].size()) << stripRows;
        EXPECT_GT(vertices[0].size(), stripRows ? 5u * 4 * 5 : 5u * 4 * 4) << stripRows;
        if (stripRows == 0) {
            EXPECT_EQ(vertices[0], vertices[1]);
            EXPECT_EQ(pixels[0], pixels[1]);
        } else {
            for (size_t i = 0; i < vertices[0].size(); ++i)
                EXPECT_NEAR(vertices[0][i], vertices[1][i], 1e-4) << i;
        }
    }
}

// Vertices the queue refers to, between and beside vertices it holds, come out of the upload
// and of copyVertices as the draws see them: u and v scaled, the floats past the draw's
// stride left out, the padding of a wider stride zero, and a draw that joins a held part and
// a referred one reads both.
TEST(RenderQueue, ReferredVerticesAreUploadedAsTheyAreDrawn) {
    struct Part {
        uint32_t sourceStride, stride;  // sourceStride 0: written into the queue
        uint32_t vertices;
    };
    const Part parts[] = {{0, 4, 4}, {5, 4, 8}, {0, 8, 4}, {7, 7, 4}, {5, 5, 4}, {0, 4, 4}, {5, 4, 4}};
    const float uScale = 0.25f, vScale = 0.5f;
    std::vector<std::vector<float>> sources;
    RenderQueue q;
    std::vector<std::vector<float>> expected;  // per part, as drawn
    float next = 1;
    for (const Part& p : parts) {
        RenderDraw d;
        d.shader = &BuiltinShaders::bitmap();
        d.layout.stride = uint8_t(p.stride);
        // Parts 5 and 6 share a layout and follow each other: they join into one draw.
        d.alpha = &p - parts < 5 ? float(&p - parts) : 1;
        std::vector<float> drawn(size_t(p.vertices) * p.stride);
        if (p.sourceStride == 0) {
            d.firstFloat = q.reserveVertices(drawn.size(), p.stride);
            for (float& f : drawn) f = next++;
            std::copy(drawn.begin(), drawn.end(), q.vertices().data() + d.firstFloat);
        } else {
            std::vector<float>& src = sources.emplace_back(size_t(p.vertices) * p.sourceStride);
            for (float& f : src) f = next++;
            for (uint32_t k = 0; k < p.vertices; ++k) {
                const float* s = src.data() + size_t(k) * p.sourceStride;
                float* out = drawn.data() + size_t(k) * p.stride;
                std::copy(s, s + p.stride, out);
                out[2] = s[2] * uScale;
                out[3] = s[3] * vScale;
            }
            d.firstFloat = q.referVertices(src.data(), p.vertices, p.sourceStride, p.stride, uScale, vScale);
        }
        EXPECT_EQ(d.firstFloat % p.stride, 0u);
        d.vertexCount = p.vertices;
        q.addDraw(d);
        expected.push_back(drawn);
    }
    ASSERT_EQ(q.draws().size(), 6u);
    EXPECT_EQ(q.draws()[5].vertexCount, 8u);

    std::vector<float> upload(q.vertexFloats(), -1.0f);
    q.writeVertices(upload.data());
    std::vector<bool> drawnFloat(upload.size());
    std::vector<float> joined;
    for (size_t i = 0; i < q.draws().size(); ++i) {
        const RenderDraw& d = q.draws()[i];
        std::vector<float> want = expected[i];
        if (i == 5) want.insert(want.end(), expected[6].begin(), expected[6].end());
        const size_t floats = size_t(d.vertexCount) * d.layout.stride;
        EXPECT_EQ(std::vector<float>(upload.begin() + d.firstFloat, upload.begin() + d.firstFloat + floats),
                  want)
            << i;
        std::vector<float> copied(floats);
        q.copyVertices(d, 0, d.vertexCount, copied.data());
        EXPECT_EQ(copied, want) << i;
        std::fill(drawnFloat.begin() + d.firstFloat, drawnFloat.begin() + d.firstFloat + floats, true);
    }
    for (size_t f = 0; f < upload.size(); ++f) {
        if (!drawnFloat[f]) {
            EXPECT_EQ(upload[f], 0.0f) << "padding at " << f;
        }
    }
}
