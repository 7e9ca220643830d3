/*
 * Checks how palettes feed shader uniforms and how sprites share or split a palette. Writes to an
 * RGBPalette land in its shader's parameters, while an RGBShaderReference attaches a sprite to a
 * shared palette and moves it to a private copy on the first write that differs. The fixture keeps
 * two sprites and one shared palette, so a test can change one side and look at the other. Later
 * tests reach the same state through the property registry, where set runs the setter and setField
 * only stores, and the last one covers a separate colour-shift shader.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/display/ShaderParameter.h"
#include "source/notes/ColorSwap.h"
#include "source/notes/RGBPalette.h"
#include "source/notes/RGBShaderReference.h"
#include "support/ErrorOf.h"
#include "support/VxTestEngine.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace game;

namespace {

// Reads the live shader parameter, not the palette's getters, so a setter that forgot the uniform
// would show. The name must exist, as the pointer is used unchecked.
std::vector<Float> uniform(RGBPalette& p, const char* name) { return p.get_shader()->parameter(name)->value; }

class RGBPaletteTest : public ::testing::Test {
protected:
    // Declared first, so it is built before the sprites and destroyed after them.
    vexel::test::VxTestEngine engine;
    Ref<vexel::VxSprite> a = platform::makeRef<vexel::VxSprite>();
    Ref<vexel::VxSprite> b = platform::makeRef<vexel::VxSprite>();
    Ref<RGBPalette> lane = [] {
        auto p = platform::makeRef<RGBPalette>();
        p->set_r(VxColor(0xFF12FA05u));
        p->set_g(VxColor(0xFFFFFFFFu));
        p->set_b(VxColor(0xFF0A4447u));
        return p;
    }();
};

}  // namespace

TEST_F(RGBPaletteTest, ThePaletteKeepsItsUniformsEqualToItsColours) {
    RGBPalette p;
    EXPECT_EQ(uniform(p, "r"), (std::vector<Float>{1, 0, 0}));
    EXPECT_EQ(uniform(p, "g"), (std::vector<Float>{0, 1, 0}));
    EXPECT_EQ(uniform(p, "b"), (std::vector<Float>{0, 0, 1}));
    EXPECT_EQ(uniform(p, "mult"), (std::vector<Float>{1}));
    // The alpha byte does not count.
    p.set_g(VxColor(0x00FF0000u));
    EXPECT_EQ(uniform(p, "g"), (std::vector<Float>{1, 0, 0}));
    p.set_b(VxColor(0xFF336699u));
    // Each channel is its byte over 255, so 0x33 (51) gives 0.2. The lists are compared exactly,
    // without a tolerance.
    EXPECT_EQ(uniform(p, "b"), (std::vector<Float>{0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0}));
    struct Case {
        Float given, stored;
    };
    for (Case c : {Case{1.5, 1}, Case{-0.2, 0}, Case{0.25, 0.25}, Case{NAN, 0}}) {
        // The setter answers what it was given, not what it stored: 1.5 comes back while get_mult
        // gives 1. NaN never equals itself, hence the isnan branch; it is stored as 0.
        const Float answered = p.set_mult(c.given);
        EXPECT_TRUE(answered == c.given || (std::isnan(answered) && std::isnan(c.given)));
        EXPECT_DOUBLE_EQ(p.get_mult(), c.stored);
        EXPECT_EQ(uniform(p, "mult"), (std::vector<Float>{c.stored}));
    }
}

TEST_F(RGBPaletteTest, AReferenceCopiesTheSharedPaletteOnItsFirstDifferentWriteOnly) {
    RGBShaderReference ra(a.get(), lane), rb(b.get(), lane);
    EXPECT_EQ(a->shader, lane->get_shader());
    EXPECT_EQ(ra.get_r(), VxColor(0xFF12FA05u));
    // The palette's own values change nothing.
    ra.set_r(lane->get_r());
    ra.set_g(lane->get_g());
    // A new palette's mult is already 1, so this write does not differ and must not cause a copy.
    ra.set_mult(1);
    EXPECT_EQ(ra.get_parent(), lane);
    EXPECT_TRUE(ra.get_allowNew());
    // A different colour: a copy for this sprite alone.
    ra.set_g(VxColor(0xFF000000u));
    EXPECT_NE(ra.get_parent(), lane);
    EXPECT_FALSE(ra.get_allowNew());
    EXPECT_EQ(a->shader, ra.get_parent()->get_shader());
    // The copy starts from the shared colours, so r carries over and only g differs.
    EXPECT_EQ(ra.get_parent()->get_r(), lane->get_r());
    EXPECT_EQ(ra.get_parent()->get_g(), VxColor(0xFF000000u));
    EXPECT_EQ(lane->get_g(), VxColor(0xFFFFFFFFu));
    EXPECT_EQ(b->shader, lane->get_shader());
    // Later writes go to the copy; the shared one is never touched again.
    ra.set_r(lane->get_r());
    ra.set_b(VxColor(0xFF010203u));
    EXPECT_EQ(lane->get_b(), VxColor(0xFF0A4447u));

    // A write to the shared palette itself shows in every sprite still on it; their mirrors stay.
    lane->set_r(VxColor(0xFFABCDEFu));
    // rb is still on the shared palette and sees the new uniform at once, 171 / 255.
    EXPECT_EQ(uniform(*rb.get_parent(), "r")[0], 0xAB / 255.0);
    EXPECT_EQ(rb.get_r(), VxColor(0xFF12FA05u));

    // The mix factor: the reference keeps what it is given, the palette the clamped value.
    rb.set_mult(1.5);
    EXPECT_DOUBLE_EQ(rb.get_mult(), 1.5);
    EXPECT_DOUBLE_EQ(rb.get_parent()->get_mult(), 1);
    EXPECT_NE(rb.get_parent(), lane);  // 1.5 differs from the shared 1: a copy
}

TEST_F(RGBPaletteTest, EnablingSwitchesTheOwnersShaderAndCloningSetsItAnyway) {
    RGBShaderReference r(a.get(), lane);
    // Disabling clears the sprite's shader but keeps the parent palette, so enabling can put the
    // same shader back.
    r.set_enabled(false);
    EXPECT_EQ(a->shader, nullptr);
    r.set_enabled(true);
    EXPECT_EQ(a->shader, lane->get_shader());
    r.set_enabled(false);
    r.cloneOriginal();
    EXPECT_NE(r.get_parent(), lane);
    EXPECT_EQ(a->shader, r.get_parent()->get_shader());
    // Once only.
    Ref<RGBPalette> own = r.get_parent();
    // own keeps the first copy alive, so a second copy could not reuse its address and pass the
    // comparison by chance.
    r.cloneOriginal();
    EXPECT_EQ(r.get_parent(), own);
    // A reference that outlives its sprite changes nothing.
    auto orphan = platform::makeRef<RGBShaderReference>(platform::makeRef<vexel::VxSprite>().get(), lane);
    // The sprite was a temporary that ended with the statement above; the reference does not keep
    // it alive, so set_enabled has to cope with a null owner.
    orphan->set_enabled(true);
    EXPECT_EQ(orphan->get_owner(), nullptr);
}

TEST_F(RGBPaletteTest, MembersByNameGoThroughTheSettersOrStoreOnly) {
    auto r = platform::makeRef<RGBShaderReference>(a.get(), lane);
    const vexel::VxPropertyRegistry& reg = RGBShaderReference::staticProperties();
    reg.setField(r.get(), "r", Int(0xFF000000u));
    EXPECT_EQ(r->get_r(), VxColor(0xFF000000u));
    EXPECT_EQ(r->get_parent(), lane);  // stored only: no copy, no uniform
    reg.set(r.get(), "enabled", false);
    EXPECT_EQ(a->shader, nullptr);
    // The reference is disabled at this point, yet a differing colour through the setter still
    // makes the copy.
    reg.set(r.get(), "b", Int(0xFF0000FFu));
    EXPECT_NE(r->get_parent(), lane);
    // getObject pairs a nested object with the registry describing it, so a path such as parent,
    // shader, b can be walked step by step.
    vexel::VxPropertyTarget parent = reg.getObject(r.get(), "parent");
    EXPECT_EQ(parent.self, r->get_parent().get());
    parent.registry->set(parent.self, "mult", 0.5);
    EXPECT_EQ(uniform(*r->get_parent(), "mult"), (std::vector<Float>{0.5}));
    // The shader's uniforms are lists of numbers.
    vexel::VxPropertyTarget shader = parent.registry->getObject(parent.self, "shader");
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader.registry->getList(shader.self, "b").size(), 3u);
    // The write replaces the whole list: two numbers leave a uniform of two entries, and the
    // integer 1 is taken as a number too.
    shader.registry->setList(shader.self, "r",
                             std::vector<vexel::VxValue>{vexel::VxValue(0.5), vexel::VxValue(1)});
    EXPECT_EQ(uniform(*r->get_parent(), "r"), (std::vector<Float>{0.5, 1}));
    EXPECT_NE(errorOf([&] {
                  shader.registry->setList(shader.self, "r",
                                           std::vector<vexel::VxValue>{vexel::VxValue("x")});
              }),
              "");
    EXPECT_NE(errorOf([&] { reg.set(r.get(), "r", "red"); }), "");
}

TEST_F(RGBPaletteTest, TheColourSwapWritesItsShiftsIntoTheShader) {
    ColorSwap swap;
    // This pointer is used after every write below, so the setters must change the parameter in
    // place rather than replace it.
    platform::ShaderParameter* time = swap.get_shader()->parameter("uTime");
    EXPECT_EQ(time->value, (std::vector<Float>{0, 0, 0}));
    EXPECT_EQ(swap.get_shader()->parameter("awesomeOutline")->value, (std::vector<Float>{0}));
    swap.set_brightness(-1);
    swap.set_hue(0.5);
    // The slots are hue, saturation, brightness, whatever order the setters are called in.
    EXPECT_EQ(time->value, (std::vector<Float>{0.5, 0, -1}));
    // A list a script shortened grows back to the entry written.
    time->value.clear();
    // Writing slot 1 of an empty list grows it to two entries. Slot 0 is filled with 0, not with
    // the earlier hue of 0.5, and slot 2 stays absent.
    swap.set_saturation(0.25);
    EXPECT_EQ(time->value, (std::vector<Float>{0, 0.25}));
    const vexel::VxPropertyRegistry& reg = ColorSwap::staticProperties();
    reg.set(&swap, "hue", 0.75);
    EXPECT_EQ(time->value[0], 0.75);
    reg.setField(&swap, "hue", 0.1);
    EXPECT_DOUBLE_EQ(swap.get_hue(), 0.1);
    EXPECT_EQ(time->value[0], 0.75);
    EXPECT_TRUE(reg.create().isObject());
}
