#include <gtest/gtest.h>

#include <variant>

#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "vexel/VxDrawTest.h"
#include "vexel/VxState.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/graphics/frames/VxImageFrame.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

using namespace vexel;
using test::solid;

namespace {

class DrawItemsTest : public test::DrawTest {
protected:
    Ref<VxGraphic> red = VxG::bitmap->create(8, 8, 0xFFFF0000u);
    Ref<VxGraphic> blue = VxG::bitmap->create(8, 8, 0xFF0000FFu);
    VxFrame* frameOf(const Ref<VxGraphic>& g) { return g->get_imageFrame()->get_frame().get(); }
    void quad(const Ref<VxGraphic>& g, const platform::ColorTransform* t = nullptr,
              VxCamera::Blend blend = {}) {
        cam->drawPixels(frameOf(g), nullptr, VxMatrix(), t, blend);
    }
    std::vector<Float> triangle(Float x) { return {x, 0, x + 10, 0, x, 10}; }
    const std::vector<Int> tri{0, 1, 2};
    const std::vector<Float> uv{0, 0, 1, 0, 0, 1};

    void SetUp() override {
        VxDrawQuadsItem::finishPlainQuads = true;
        cam->clearDrawStack();
    }
};

template <class T>
std::vector<const T*> commandsOf(const platform::Graphics& g) {
    std::vector<const T*> out;
    for (const auto& c : g.commands())
        if (auto* p = std::get_if<T>(&c)) out.push_back(p);
    return out;
}

}  // namespace

TEST_F(DrawItemsTest, DrawsJoinOnlyTheLastCompatibleItem) {
    quad(red);
    quad(red);
    ASSERT_EQ(items(*cam).size(), 1u);
    EXPECT_EQ(quads(items(*cam)[0])->get_numVertices(), 8);
    quad(blue);
    quad(red);  // an older red item lies below, but only the last one can take it
    auto all = items(*cam);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->graphics, red);
    EXPECT_EQ(all[1]->graphics, blue);
    EXPECT_EQ(all[2]->graphics, red);

    // Each of colour use, offsets, blend, smoothing and shader starts a new item.
    platform::ColorTransform tinted(0.5, 1, 1, 1), offset(1, 1, 1, 1, 0, 0, 0, 10), faded(1, 1, 1, 0.5);
    auto shader = makeRef<VxGraphicsShader>();
    cam->clearDrawStack();
    quad(red, &faded);  // alpha alone is no colour: it joins plain draws
    quad(red);
    quad(red, &tinted);
    quad(red, &offset);
    quad(red, nullptr, platform::BlendMode::ADD);
    cam->drawPixels(frameOf(red), nullptr, VxMatrix(), nullptr, {}, true);
    cam->drawPixels(frameOf(red), nullptr, VxMatrix(), nullptr, {}, false, shader.get());
    EXPECT_EQ(items(*cam).size(), 6u);
}

TEST_F(DrawItemsTest, QuadsAfterTrianglesStartANewItem) {
    quad(red);
    cam->drawTriangles(red.get(), triangle(10), tri, uv);
    quad(red);
    auto all = items(*cam);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1]->type, VxDrawItemType::TRIANGLES);
    EXPECT_NE(all[0], all[2]);
    EXPECT_EQ(quads(all[2])->nextTyped.get(), all[0]);  // quads chained newest first
    EXPECT_EQ(quads(all[0])->nextTyped, nullptr);
}

TEST_F(DrawItemsTest, TriangleBatchesJoinOnEqualOffsetFlagsOnly) {
    cam->drawTriangles(red.get(), triangle(10), tri, uv);
    cam->drawTriangles(red.get(), triangle(30), tri, uv);
    ASSERT_EQ(items(*cam).size(), 1u);
    auto* t = dynamic_cast<VxDrawTrianglesItem*>(items(*cam)[0]);
    EXPECT_EQ(t->indices, (std::vector<Int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(t->get_numTriangles(), 2);

    platform::ColorTransform offset(1, 1, 1, 1, 10, 0, 0, 0);
    cam->drawTriangles(red.get(), triangle(50), tri, uv, nullptr, nullptr, {}, false, false, &offset);
    EXPECT_EQ(items(*cam).size(), 2u);
    // A draw that gives no offsets flag never joins.
    VxDrawBaseItem* last = items(*cam).back();
    EXPECT_NE(cam->startTrianglesBatch(red.get(), false, false, {}, std::nullopt), last);
    EXPECT_EQ(items(*cam).size(), 3u);
    VxDrawBaseItem* fresh = items(*cam).back();
    EXPECT_EQ(cam->startTrianglesBatch(red.get(), false, false, {}, false), fresh);
    EXPECT_EQ(items(*cam).size(), 3u);
}

TEST_F(DrawItemsTest, TrianglesOutsideTheCameraAreDropped) {
    auto* t = cam->startTrianglesBatch(red.get(), false, false, {}, false);
    struct Case {
        std::vector<Float> vertices;
        bool kept;
    };
    for (const Case& c :
         {Case{{-30, 0, -10, 0, -20, 10}, false},  // wholly left
          Case{{-10, 0, 0, 0, -5, 10}, false},     // touching the left edge
          Case{{1270, 710, 1290, 710, 1280, 730}, true}, Case{{1280, 0, 1290, 0, 1285, 10}, false}}) {
        const size_t before = t->vertices.size();
        cam->drawTriangles(red.get(), c.vertices, tri, uv);
        EXPECT_EQ(t->vertices.size() > before, c.kept) << c.vertices[0];
    }
    EXPECT_EQ(t->vertices.size(), 6u);
    EXPECT_EQ(t->indices, (std::vector<Int>{0, 1, 2}));

    // Moved by a position (a weak point goes back to its pool).
    cam->drawTriangles(red.get(), {-30, 0, -10, 0, -20, 10}, tri, uv, nullptr, VxPoint::weak(100, 0));
    EXPECT_EQ(t->vertices.size(), 12u);
    EXPECT_DOUBLE_EQ(t->vertices[6], 70);
}

TEST_F(DrawItemsTest, ClearingReturnsEveryItemAndTheNextFrameReusesTheLastReturned) {
    quad(red);
    quad(red);
    cam->drawTriangles(red.get(), triangle(10), tri, uv);
    quad(blue);
    auto before = items(*cam);
    // The quad chain runs newest first, so the oldest quad item is returned last.
    VxDrawQuadsItem* lastQuad = quads(items(*cam)[0]);
    cam->clearDrawStack();
    EXPECT_TRUE(items(*cam).empty());
    EXPECT_EQ(lastQuad->graphics, nullptr);
    EXPECT_TRUE(lastQuad->vertices.empty());
    EXPECT_GT(lastQuad->vertices.capacity(), 0u);  // buffers are kept for the next frame
    quad(red);
    EXPECT_EQ(items(*cam)[0], lastQuad);
    EXPECT_EQ(items(*cam)[0]->graphics, red);
    EXPECT_EQ(lastQuad->nextTyped, nullptr);  // the new frame's quad chain starts afresh
    // Then the quad returned before it, and the returned triangles.
    quad(blue);
    EXPECT_EQ(items(*cam)[1], before[2]);
    cam->drawTriangles(red.get(), triangle(10), tri, uv);
    EXPECT_EQ(items(*cam)[2], before[1]);
}

TEST_F(DrawItemsTest, ACameraDroppedWithoutDestroyFreesItsStack) {
    // Items of one kind are chained both ways (drawing order and kind); neither may keep the
    // other alive once the camera goes.
    auto other = makeRef<VxCamera>(0, 0, 100, 100, 1);
    other->drawPixels(frameOf(red), nullptr, VxMatrix(), nullptr, {});
    other->drawTriangles(red.get(), triangle(10), tri, uv);
    other->drawPixels(frameOf(red), nullptr, VxMatrix(), nullptr, {});
    other->drawTriangles(blue.get(), triangle(10), tri, uv);
    std::vector<WeakRef<VxDrawBaseItem>> stack;
    for (VxDrawBaseItem* item : items(*other)) stack.emplace_back(item);
    ASSERT_EQ(stack.size(), 4u);
    other = nullptr;
    for (const auto& item : stack) EXPECT_TRUE(item.expired());
}

TEST_F(DrawItemsTest, QuadItemsHoldFinishedVerticesOfPlainQuadsAndFourteenValuesOfOthers) {
    // Plain quads: x, y, u, v (texels) and alpha per corner, in the order the renderer draws.
    auto* plain = cam->startQuadBatch(red.get(), false);
    ASSERT_TRUE(plain->finished);
    platform::ColorTransform faded(1, 1, 1, 0.25);
    for (int i = 0; i < 3; ++i) {
        plain->addQuad(frameOf(red), VxMatrix(2, 0, 0, 2, i, 0.5), i == 2 ? &faded : nullptr);
        // A lone quad is drawn from its rectangle and matrix; its vertices come with the second.
        if (i == 0) {
            EXPECT_TRUE(plain->vertices.empty() && plain->quadAlphas.empty());
        }
    }
    EXPECT_TRUE(plain->rects.empty());  // the vertices hold every quad
    ASSERT_EQ(plain->vertices.size(), 3u * 4 * 5);
    EXPECT_EQ(plain->quadAlphas, (std::vector<Float>{1, 1, 0.25}));
    EXPECT_EQ(
        std::vector<float>(plain->vertices.begin(), plain->vertices.begin() + 20),
        (std::vector<float>{0, 0.5f, 0, 0, 1, 16, 0.5f, 8, 0, 1, 16, 16.5f, 8, 8, 1, 0, 16.5f, 0, 8, 1}));
    EXPECT_EQ(std::vector<float>(plain->vertices.begin() + 40, plain->vertices.end()),
              (std::vector<float>{2,  0.5f,  0, 0, 0.25f, 18, 0.5f,  8, 0, 0.25f,
                                  18, 16.5f, 8, 8, 0.25f, 2,  16.5f, 0, 8, 0.25f}));
    EXPECT_EQ(plain->get_numVertices(), 12);

    // A shader whose other per-vertex values are set keeps rectangles and matrices.
    auto custom = makeRef<VxGraphicsShader>();
    custom->parameter("colorMultiplier")->value.assign(4, 1.0);
    EXPECT_FALSE(cam->startQuadBatch(red.get(), false, false, {}, false, custom.get())->finished);
    auto* kept = cam->startQuadBatch(blue.get(), false, false, {}, false, custom.get());
    for (int i = 0; i < 3; ++i) kept->addQuad(frameOf(blue), VxMatrix(2, 0, 0, 2, i, 0), nullptr);
    EXPECT_EQ(kept->rects.size(), 12u);
    EXPECT_EQ(kept->transforms.size(), 18u);
    EXPECT_EQ(kept->alphas, std::vector<Float>(12, 1.0));
    EXPECT_FALSE(kept->colorMultipliers.has_value());
    EXPECT_FALSE(kept->colorOffsets.has_value());
    EXPECT_DOUBLE_EQ(kept->transforms[16], 2);
    EXPECT_DOUBLE_EQ(kept->transforms[10], 1);

    platform::ColorTransform t(0.5, 0.25, 1, 0.8, 10, 20, 30, 40);
    auto* coloured = cam->startQuadBatch(red.get(), true, true);
    coloured->addQuad(frameOf(red), VxMatrix(), &t);
    std::vector<Float> mul, off;
    for (int i = 0; i < 4; ++i) {
        mul.insert(mul.end(), {0.5, 0.25, 1, 1});
        off.insert(off.end(), {10, 20, 30, 40});
    }
    EXPECT_EQ(*coloured->colorMultipliers, mul);
    EXPECT_EQ(*coloured->colorOffsets, off);
    EXPECT_EQ(coloured->alphas, std::vector<Float>(4, 0.8));
}

TEST_F(DrawItemsTest, TranslatedQuadsHoldWhatOneAddQuadEachWouldHold) {
    auto custom = makeRef<VxGraphicsShader>();
    custom->parameter("colorMultiplier")->value.assign(4, 1.0);
    platform::ColorTransform t(0.5, 0.25, 1, 0.8, 10, 20, 30, 40);
    struct Case {
        const char* name;
        Bool colored, offsets;
        VxGraphicsShader* shader;
        const platform::ColorTransform* transform;
    };
    const Case cases[] = {
        {"finished", false, false, nullptr, nullptr},
        {"finished, faded", false, false, nullptr, &t},
        {"kept rectangles", false, false, custom.get(), nullptr},
        {"coloured with offsets", true, true, nullptr, &t},
    };
    struct Held {
        std::vector<Float> rects, transforms, alphas, muls, offs, quadAlphas;
        std::vector<float> vertices;
        Int vertexCount = 0;
        bool operator==(const Held&) const = default;
    };
    const VxMatrix m(2, 0.5, -0.25, 3, 7, 9);
    auto place = [&](Int j, platform::Matrix& q) {
        q.tx = m.tx + 16.5 * j;
        q.ty = m.ty - 3.25 * j;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fill = [&](bool together) {
            cam->clearDrawStack();
            VxDrawQuadsItem* item = cam->startQuadBatch(red.get(), c.colored, c.offsets, {}, false, c.shader);
            // One quad already there: the rest are appended after it.
            item->addQuad(frameOf(red), m, c.transform);
            VxMatrix q = m;
            if (together) {
                item->addTranslatedQuads(*frameOf(red)->frame, q, c.transform, 5, place);
            } else {
                for (Int j = 0; j < 5; ++j) {
                    place(j, q);
                    item->addQuad(frameOf(red), q, c.transform);
                }
            }
            return Held{item->rects,
                        item->transforms,
                        item->alphas,
                        item->colorMultipliers.value_or(std::vector<Float>()),
                        item->colorOffsets.value_or(std::vector<Float>()),
                        item->quadAlphas,
                        std::vector<float>(item->vertices.begin(), item->vertices.end()),
                        item->get_numVertices()};
        };
        const Held one = fill(false);
        EXPECT_EQ(one.vertexCount, 24);
        EXPECT_TRUE(fill(true) == one);
    }
}

TEST_F(DrawItemsTest, RenderingFillsTheCanvasWithOneShaderFillPerItem) {
    auto& g = *cam->canvas->get_graphics();
    g.clear();
    platform::ColorTransform faded(1, 1, 1, 0.5), tinted(0, 1, 1, 1);
    quad(red, &faded);
    quad(red);
    quad(blue, &tinted, platform::BlendMode::ADD);
    VxDrawBaseItem::drawCalls = 0;
    cam->render();
    EXPECT_EQ(VxDrawBaseItem::drawCalls, 2);

    auto fills = commandsOf<platform::gfx::BeginShaderFill>(g);
    auto finished = commandsOf<platform::gfx::DrawVertexQuads>(g);
    auto draws = commandsOf<platform::gfx::DrawQuads>(g);
    auto blends = commandsOf<platform::gfx::OverrideBlendMode>(g);
    ASSERT_EQ(fills.size(), 2u);
    ASSERT_EQ(finished.size(), 1u);
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(blends.size(), 2u);
    EXPECT_FALSE(blends[0]->mode.has_value());
    EXPECT_EQ(blends[1]->mode, platform::BlendMode::ADD);
    EXPECT_EQ(fills[0]->shader.get(), red->shader.get());
    EXPECT_EQ(fills[0]->inputs[0].bitmap, red->bitmap);

    // The plain quads went as finished vertices with the alpha as their attribute.
    EXPECT_EQ(fills[0]->attributes.count, 0u);
    const platform::VertexLayout& layout = finished[0]->layout;
    EXPECT_EQ(layout.stride, 5);
    ASSERT_EQ(layout.count, 1);
    EXPECT_EQ(layout.attributes[0].declaration, red->shader->batchParameters().alpha->declaration);
    EXPECT_EQ(layout.attributes[0].offset, 4);
    ASSERT_EQ(finished[0]->vertices.count, 2u * 4 * 5);
    const float* v = g.vertexData().data() + finished[0]->vertices.offset;
    EXPECT_EQ(v[4], 0.5f);
    EXPECT_EQ(v[4 * 5 + 4], 1.0f);
    // The coloured quads went as rectangles and matrices, their values with the fill.
    EXPECT_EQ(draws[0]->rects.count, 4u);
    EXPECT_EQ(draws[0]->transforms.count, 6u);
    EXPECT_EQ(fills[1]->attributes.count, 12u);  // alpha, colour multipliers and offsets
    // Faded or tinted quads do not show their texels as they are.
    EXPECT_FALSE(fills[0]->showsTexels);
    EXPECT_FALSE(fills[1]->showsTexels);

    // hasTransform is on for every item, hasColorTransform only for coloured ones; and the
    // shader keeps no per-vertex values of any batch afterwards.
    const auto& p = red->shader->batchParameters();
    EXPECT_TRUE(p.hasTransform->getBool());
    EXPECT_FALSE(p.hasColorTransform->getBool());
    EXPECT_TRUE(p.alpha->value.empty());
    EXPECT_TRUE(blue->shader->batchParameters().hasColorTransform->getBool());
    EXPECT_TRUE(quads(items(*cam)[1])->alphas.size() == 4u);  // the batch got its arrays back
}

// Plain quads of the default shader at full alpha tell the renderer that they show their
// texels as they are (it may skip what an opaque bitmap hides); other blends do not.
TEST_F(DrawItemsTest, PlainQuadsShowTheirTexels) {
    auto& g = *cam->canvas->get_graphics();
    g.clear();
    quad(red);
    quad(blue, nullptr, platform::BlendMode::ADD);
    quad(red, nullptr, platform::BlendMode::NORMAL);
    cam->render();
    auto fills = commandsOf<platform::gfx::BeginShaderFill>(g);
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_TRUE(fills[0]->showsTexels);
    EXPECT_FALSE(fills[1]->showsTexels);
    EXPECT_TRUE(fills[2]->showsTexels);
}

TEST_F(DrawItemsTest, ABatchOfAStateRendersAsOneDrawCallAFrame) {
    struct Many : VxState {
        void create() override {
            for (int i = 0; i < 200; ++i) {
                auto s = makeRef<VxSprite>(i * 5 % 1200, i * 3 % 700);
                s->makeGraphic(8, 8, 0xFF00FF00u);
                add(s);
            }
        }
    };
    VxG::switchState(makeRef<Many>());
    engine.frame(9);
    engine.frame(9);
    EXPECT_EQ(VxDrawBaseItem::drawCalls, 1);
    ASSERT_EQ(items(*VxG::get_camera()).size(), 1u);
    EXPECT_EQ(quads(items(*VxG::get_camera())[0])->get_numVertices(), 800);
}

TEST_F(DrawItemsTest, TriangleItemsWriteQuadsAtTheirPositionsAndInflateBounds) {
    auto* t = cam->startTrianglesBatch(red.get(), false, true, {}, false);
    t->reset();
    t->colored = true;
    platform::ColorTransform half(1, 0.5, 0, 0.5);
    t->addQuad(frameOf(red), VxMatrix(1, 0, 0, 1, 5, 6), &half);
    EXPECT_EQ(t->indices, (std::vector<Int>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(t->vertices, (std::vector<Float>{5, 6, 13, 6, 13, 14, 5, 14}));
    EXPECT_EQ(t->uvtData, (std::vector<Float>{0, 0, 1, 0, 1, 1, 0, 1}));
    EXPECT_EQ(t->colors, std::vector<Int>(4, static_cast<Int>(0x80FF8000u)));
    t->addQuad(frameOf(red), VxMatrix(), nullptr);
    EXPECT_EQ(t->indices.size(), 12u);
    EXPECT_EQ(t->indices[6], 4);

    VxRect b(0, 0, 0, 0);
    VxDrawTrianglesItem::inflateBounds(b, -2, 3);
    EXPECT_DOUBLE_EQ(b.x, -2);
    EXPECT_DOUBLE_EQ(b.y, 0);
    EXPECT_DOUBLE_EQ(b.width, 2);
    EXPECT_DOUBLE_EQ(b.height, 3);
}

TEST_F(DrawItemsTest, TheGameLoopResetsDrawCallsEveryTileDraw) {
    VxDrawBaseItem::drawCalls = 99;
    engine.frame(9);
    EXPECT_EQ(VxDrawBaseItem::drawCalls, 0);  // an empty state draws no batch
}
