#include <gtest/gtest.h>

#include <variant>

#include "platform/display/Graphics.h"
#include "platform/display/ShaderParameter.h"
#include "platform/display/Sprite.h"
#include "vexel/VxDrawTest.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/graphics/frames/VxFrame.h"
#include "vexel/graphics/frames/VxImageFrame.h"
#include "vexel/graphics/tile/VxBatchShader.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"

using namespace vexel;

namespace {

const char* const VERTEX = R"(attribute vec4 opal_Position;
attribute vec2 opal_TextureCoord;
attribute float alpha;
attribute vec2 tint;
attribute float level;
void main(void) {}
)";

// A batch shader carrying two values per quad: a vec2 and a float; plain quads carry (0, 0) and 9.
Ref<VxBatchShader> makeBatch() {
    return makeRef<VxBatchShader>(VERTEX, "",
                                  std::vector<VxBatchShader::Attribute>{{"tint", 2}, {"level", 1}},
                                  std::vector<Float>{0, 0, 9});
}

// A shader of the kind: its own values, drawn through the shared batch shader.
class TintShader : public VxGraphicsShader {
public:
    TintShader(VxBatchShader* batch, Float a, Float b, Float c) : batch_(batch), v_{a, b, c} {}
    VxBatchShader* get_batchShader() override { return batch_; }
    void writeQuadValues(Float* values) override { std::copy(v_, v_ + 3, values); }

private:
    VxBatchShader* batch_;
    Float v_[3];
};

class BatchShaderTest : public test::DrawTest {
protected:
    Ref<VxGraphic> sheet = VxG::bitmap->create(8, 8, 0xFFFF0000u);
    Ref<VxGraphic> other = VxG::bitmap->create(8, 8, 0xFF0000FFu);
    Ref<VxBatchShader> batch = makeBatch();
    void SetUp() override { cam->clearDrawStack(); }
    void quad(const Ref<VxGraphic>& g, VxGraphicsShader* shader) {
        cam->drawPixels(g->get_imageFrame()->get_frame().get(), nullptr, VxMatrix(), nullptr, {}, false,
                        shader);
    }
    // The value list of one attribute, per corner.
    static std::vector<Float> corners(std::initializer_list<std::vector<Float>> quads) {
        std::vector<Float> out;
        for (const auto& q : quads)
            for (int k = 0; k < 4; ++k) out.insert(out.end(), q.begin(), q.end());
        return out;
    }
};

}  // namespace

TEST_F(BatchShaderTest, ShadersOfOneKindAndPlainQuadsShareOneBatchThatCarriesTheirValues) {
    auto a = makeRef<TintShader>(batch.get(), 1, 2, 3);
    auto b = makeRef<TintShader>(batch.get(), 4, 5, 6);
    quad(sheet, nullptr);  // plain first: the batch becomes shared when a tint comes
    quad(sheet, a.get());
    quad(sheet, b.get());
    quad(sheet, nullptr);
    auto all = items(*cam);
    ASSERT_EQ(all.size(), 1u);
    VxDrawQuadsItem& item = *quads(all[0]);
    EXPECT_EQ(item.shader.get(), batch.get());
    EXPECT_EQ(item.batchValues[0], corners({{0, 0}, {1, 2}, {4, 5}, {0, 0}}));
    EXPECT_EQ(item.batchValues[1], corners({{9}, {3}, {6}, {9}}));

    // Another graphic, or a shader of no batch, starts a new item.
    quad(other, a.get());
    auto own = makeRef<VxGraphicsShader>();
    quad(other, own.get());
    quad(other, own.get());
    all = items(*cam);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(quads(all[2])->shader.get(), own.get());
    EXPECT_EQ(quads(all[2])->rects.size(), 8u);
    EXPECT_TRUE(quads(all[2])->batchValues[0].empty());

    // A lone finished quad joins a shared batch only unturned (its matrix is found again from
    // its corners).
    VxDrawQuadsItem::finishPlainQuads = true;
    for (const Bool turned : {false, true}) {
        cam->clearDrawStack();
        const VxMatrix m = turned ? VxMatrix(0, 1, -1, 0, 5, 5) : VxMatrix(2, 0, 0, 3, 5, 7);
        cam->drawPixels(sheet->get_imageFrame()->get_frame().get(), nullptr, m, nullptr, {});
        ASSERT_TRUE(quads(items(*cam)[0])->finished);
        quad(sheet, a.get());
        all = items(*cam);
        ASSERT_EQ(all.size(), turned ? 2u : 1u);
        if (!turned) {
            EXPECT_EQ(quads(all[0])->transforms, (std::vector<Float>{2, 0, 0, 3, 5, 7, 1, 0, 0, 1, 0, 0}));
            EXPECT_EQ(quads(all[0])->batchValues[1], corners({{9}, {3}}));
        }
    }
    VxDrawQuadsItem::finishPlainQuads = false;

    // A graphic whose own shader was replaced does not let plain quads into a shared batch.
    other->shader = makeRef<VxGraphicsShader>("", "void main(void) {}");
    cam->clearDrawStack();
    quad(other, a.get());
    quad(other, nullptr);
    EXPECT_EQ(items(*cam).size(), 2u);
}

TEST_F(BatchShaderTest, TheValuesAreLentToTheAttributesForTheFillAndTakenBack) {
    auto a = makeRef<TintShader>(batch.get(), 1, 2, 3);
    quad(sheet, a.get());
    quad(sheet, nullptr);
    auto& g = *cam->canvas->get_graphics();
    g.clear();
    cam->render();
    const platform::gfx::BeginShaderFill* fill = nullptr;
    for (const auto& c : g.commands())
        if (auto* f = std::get_if<platform::gfx::BeginShaderFill>(&c)) fill = f;
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->shader.get(), batch.get());
    // alpha, tint and level carry values: three attribute entries of four ints.
    ASSERT_EQ(fill->attributes.count, 12u);
    const Int* e = g.ints().data() + fill->attributes.offset;
    EXPECT_EQ(e[4 + 1], 2);   // tint has 2 components
    EXPECT_EQ(e[4 + 3], 16);  // over 8 corners
    const Float* tint = g.floats().data() + e[4 + 2];
    EXPECT_EQ(std::vector<Float>(tint, tint + 16), corners({{1, 2}, {0, 0}}));
    // The shader keeps no values of the batch once the fill took them.
    EXPECT_TRUE(batch->attributeParameter(0)->value.empty());
    EXPECT_EQ(quads(items(*cam)[0])->batchValues[0].size(), 16u);
}
