#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "support/VxSceneGLTest.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/text/VxText.h"

using namespace vexel;

namespace {

// DejaVu Sans Mono at 16 pixels (the font table's look-alike of "VCR OSD Mono").
constexpr Float kMono = 9.6328125;
constexpr Float kMonoLine = 18.625;
const String kBlock = "\xE2\x96\x88";

String blocks(int n) {
    String s;
    for (int i = 0; i < n; ++i) s += kBlock;
    return s;
}

using Rgb = test::VxSceneGLTest::Rgb;
constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{255, 0, 0};

// The shared scene, on a black background; probes may fall between pixels.
class VxTextGLTest : public test::VxSceneGLTest {
protected:
    void start(std::function<void(VxState&)> build, bool blit = false) {
        test::VxSceneGLTest::start(
            [build](VxState& s) {
                VxG::get_camera()->bgColor = VxColor(0xFF000000u);
                build(s);
            },
            blit);
    }
    static uint32_t at(const std::vector<uint32_t>& px, Float x, Float y) {
        return px[size_t(num::toInt(y)) * W + size_t(num::toInt(x))];
    }
};

Ref<VxText> add(VxState& s, Float x, Float y, Float fieldWidth, const String& text, Int size = 16) {
    auto t = makeRef<VxText>(x, y, fieldWidth, text, size);
    t->set_font(String("VCR OSD Mono"));
    s.add(t);
    return t;
}

}  // namespace

TEST_F(VxTextGLTest, EachAlignmentPlacesTheLineInItsField) {
    constexpr Float field = 120, inner = field - 4;
    struct Row {
        const String& align;
        Float y;
        Float inkStart;  // from the sprite's left edge
    };
    const Row rows[] = {
        {VxTextAlign::LEFT, 10, 2},
        {VxTextAlign::CENTER, 40, 2 + (inner - 2 * kMono) / 2},
        {VxTextAlign::RIGHT, 70, 2 + inner - 2 * kMono},
    };
    start([&](VxState& s) {
        for (const Row& r : rows) add(s, 10, r.y, field, blocks(2))->set_alignment(r.align);
        // Justified: the wrapped first line spreads over the field, the last stays left.
        add(s, 10, 100, field, kBlock + " " + kBlock + " " + blocks(12))->set_alignment(VxTextAlign::JUSTIFY);
        add(s, 10, 150, field, kBlock + " " + kBlock + " " + blocks(12));
    });
    auto px = frame();
    for (const Row& r : rows) {
        const Float mid = r.y + 2 + kMonoLine / 2;
        EXPECT_TRUE(near(at(px, 10 + r.inkStart + kMono / 2, mid), kWhite)) << r.align;
        EXPECT_TRUE(near(at(px, 10 + r.inkStart + 1.5 * kMono, mid), kWhite)) << r.align;
        EXPECT_TRUE(near(at(px, 10 + r.inkStart - 2, mid), kBlack)) << r.align;
        EXPECT_TRUE(near(at(px, 10 + r.inkStart + 2 * kMono + 2, mid), kBlack)) << r.align;
    }
    for (Float y : {100.0, 150.0}) {
        const bool justified = y == 100;
        const Float first = y + 2 + kMonoLine / 2, second = first + kMonoLine;
        EXPECT_TRUE(near(at(px, 10 + 2 + kMono / 2, first), kWhite)) << y;
        // The second block: at the right edge when justified, after one space otherwise.
        EXPECT_TRUE(near(at(px, 10 + 2 + inner - kMono / 2, first), justified ? kWhite : kBlack)) << y;
        EXPECT_TRUE(near(at(px, 10 + 2 + 2.5 * kMono, first), justified ? kBlack : kWhite)) << y;
        EXPECT_TRUE(near(at(px, 10 + 2 + kMono / 2, second), kWhite)) << y;
        EXPECT_TRUE(near(at(px, 10 + 2 + 11.5 * kMono, second), kWhite)) << y;
    }
}

TEST_F(VxTextGLTest, EachBorderStyleDrawsItsCopiesUnderTheText) {
    // A bar 32 pixels high, a border one pass of 4 pixels: the eight copies of an outline
    // reach straight above the bar, the four diagonal copies of the fast outline do not,
    // and a shadow falls down and right only.
    const VxTextBorderStyle styles[] = {VxTextBorderStyle::NONE, VxTextBorderStyle::SHADOW,
                                        VxTextBorderStyle::OUTLINE, VxTextBorderStyle::OUTLINE_FAST};
    std::vector<Ref<VxText>> texts;
    start([&](VxState& s) {
        for (int i = 0; i < 4; ++i) {
            texts.push_back(add(s, 20 + i * 70, 60, 0, "|", 32));
            texts.back()->setBorderStyle(styles[i], VxColor(0xFFFF0000u), 4, 0.25);
        }
        // Half-transparent border colour, and a text at half alpha.
        add(s, 20, 160, 0, "|", 32)
            ->setBorderStyle(VxTextBorderStyle::OUTLINE, VxColor(0x80FF0000u), 4, 0.25);
        add(s, 90, 160, 0, "|", 32)->set_alpha(0.5);
    });
    auto px = frame();

    // The bar's brightest column and its ends, from the plain text.
    Int column = 0, top = H, bottom = 0;
    uint32_t best = 0;
    for (Int y = 50; y < 120; ++y)
        for (Int x = 10; x < 80; ++x) {
            const uint32_t g = (at(px, x, y) >> 8) & 0xFF;
            if (g > 200) top = std::min(top, y), bottom = std::max(bottom, y);
            if (y == 80 && g > best) best = g, column = x;
        }
    ASSERT_GT(best, 200u);
    ASSERT_GT(bottom - top, 12);
    const Int mid = (top + bottom) / 2;

    struct Probe {
        const char* name;
        Int dx, dy;
        const char* red;  // per style: NONE, SHADOW, OUTLINE, OUTLINE_FAST
    };
    const Probe probes[] = {
        {"left", -4, mid, "..RR"},
        {"above", 0, top - 2, "..R."},
        {"up and left", -4, top - 2, "..RR"},
        {"down and right", 4, bottom + 2, ".RRR"},
        {"right", 4, mid, ".RRR"},
    };
    for (int i = 0; i < 4; ++i) {
        const Int x = column + i * 70;
        EXPECT_TRUE(near(at(px, x, mid), kWhite, 60)) << "the text itself, style " << i;
        for (const Probe& p : probes) {
            const uint32_t got = at(px, x + p.dx, p.dy);
            if (p.red[i] == 'R')
                EXPECT_GT((got >> 16) & 0xFF, 150u) << p.name << ", style " << i;
            else
                EXPECT_TRUE(near(got, kBlack, 20)) << p.name << ", style " << i;
            EXPECT_LT(got & 0xFFFF, 0x1414u) << p.name << ", style " << i;  // no green or blue
        }
    }
    // Half the border colour's red over black; the text at half alpha is half grey.
    EXPECT_NEAR((at(px, column - 4, mid + 100) >> 16) & 0xFF, 128, 30);
    EXPECT_TRUE(near(at(px, column + 70, mid + 100), {128, 128, 128}, 30));
}

TEST_F(VxTextGLTest, AnUnchangedTextIsNeitherRebuiltNorUploadedAgain) {
    Ref<VxText> score;
    start([&](VxState& s) {
        score = add(s, 10, 10, 0, "Score: 0 | Misses: 0");
        score->setBorderStyle(VxTextBorderStyle::OUTLINE, VxColor(0xFF000000u), 2, 1);
    });
    frame();
    frame();
    const platform::GLTextureCache& textures = gl->device().textures();
    const uint64_t version = score->get_graphic()->bitmap->get_version();
    const uint64_t uploads = textures.uploads, updates = textures.updates;
    for (int i = 0; i < 20; ++i) {
        score->set_text("Score: 0 | Misses: 0");
        frame();
    }
    EXPECT_EQ(score->get_graphic()->bitmap->get_version(), version);
    EXPECT_EQ(textures.uploads, uploads);
    EXPECT_EQ(textures.updates, updates);

    // A new text of the same size updates the texture in place.
    const Ref<VxGraphic> graphic = score->get_graphic();
    score->set_text("Score: 9 | Misses: 9");
    frame();
    EXPECT_EQ(score->get_graphic(), graphic);
    EXPECT_EQ(textures.uploads, uploads);
    EXPECT_EQ(textures.updates, updates + 1);
}

TEST_F(VxTextGLTest, TheBlitMethodDrawsTextAndItsBorderToo) {
    Ref<VxText> t;
    start(
        [&](VxState& s) {
            t = add(s, 40, 40, 0, blocks(2));
            t->setBorderStyle(VxTextBorderStyle::OUTLINE, VxColor(0xFFFF0000u), 2, 1);
        },
        true);
    ASSERT_TRUE(VxG::renderBlit());
    auto px = frame();
    const Float mid = 40 + 2 + kMonoLine / 2;
    EXPECT_TRUE(near(at(px, 40 + 2 + kMono / 2, mid), kWhite));
    EXPECT_TRUE(near(at(px, 40, mid), kRed));
    EXPECT_TRUE(near(at(px, 36, mid), kBlack));
    t->set_text(kBlock);
    px = frame();
    EXPECT_TRUE(near(at(px, 40 + 2 + 1.5 * kMono, mid), kBlack));
}
