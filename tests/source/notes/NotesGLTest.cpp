#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/Clock.h"
#include "platform/display/Graphics.h"
#include "platform/display/ShaderParameter.h"
#include "platform/display/Sprite.h"
#include "platform/gl/GLRenderer.h"
#include "source/data/SaveValue.h"
#include "source/notes/ColorSwap.h"
#include "source/notes/Note.h"
#include "source/notes/NoteSheets.h"
#include "source/notes/StrumNote.h"
#include "source/shell/GameConfig.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxState.h"
#include "vexel/graphics/tile/VxDrawBaseItem.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/util/VxSave.h"

using namespace game;
using vexel::VxG;

namespace {

constexpr Int W = 1280;
constexpr Int H = 720;

struct Rgb {
    int r, g, b;
};

Rgb rgbOf(uint32_t argb, double scale = 1) {
    return {int(std::lround(((argb >> 16) & 0xFF) * scale)), int(std::lround(((argb >> 8) & 0xFF) * scale)),
            int(std::lround((argb & 0xFF) * scale))};
}

::testing::AssertionResult near(uint32_t got, Rgb want, int tolerance = 2) {
    int r = int((got >> 16) & 0xFF), g = int((got >> 8) & 0xFF), b = int(got & 0xFF);
    if (std::abs(r - want.r) <= tolerance && std::abs(g - want.g) <= tolerance &&
        std::abs(b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << r << ", " << g << ", " << b << ") want (" << want.r
                                         << ", " << want.g << ", " << want.b << ")";
}

// The lane's colours: r for the sheets' red, g (white) for green, b for blue.
Rgb laneColor(Int lane, int channel, double alpha = 1) {
    return rgbOf(GameConfig::arrowRGB[size_t(lane)][size_t(channel)], alpha);
}

// A game in a real window with the note sheets, drawn by the GL renderer and read back.
class NotesGLTest : public ::testing::Test {
protected:
    std::unique_ptr<platform::Application> app;
    std::unique_ptr<platform::GLRenderer> gl;
    std::unique_ptr<note_sheets::Libraries> libraries;
    Ref<vexel::VxGame> game;

    void start(std::function<void(vexel::VxState&)> build) {
        platform::Clock::useManual(0);
        platform::Application::Config c;
        c.window.width = W;
        c.window.height = H;
        c.window.resizable = false;
        c.frameRate = 60;
        app = std::make_unique<platform::Application>(c);
        gl = std::make_unique<platform::GLRenderer>();
        libraries = std::make_unique<note_sheets::Libraries>();
        VxG::initStatics();
        struct Scene : vexel::VxState {
            std::function<void(vexel::VxState&)> build;
            void create() override {
                VxG::get_camera()->bgColor = vexel::VxColor(0xFF000000u);
                SaveValue::set("scrollSpeed", 1);
                build(*this);
            }
        };
        game = platform::makeRef<vexel::VxGame>(
            W, H,
            [build] {
                auto s = platform::makeRef<Scene>();
                s->build = build;
                return Ref<vexel::VxState>(s);
            },
            1.0, 60, 60, true);
        app->stage().addChild(game);
    }
    void TearDown() override {
        if (game) app->stage().removeChild(game.get());
        game = nullptr;
        libraries.reset();
        VxG::destroyStatics();
        gl.reset();
        app.reset();
        platform::Clock::useReal();
    }
    std::vector<uint32_t> frame() {
        platform::Clock::advance(1000.0 / 60);
        app->frame();
        gl->render(app->stage(), W, H);
        return app->window()->readPixels(0, 0, W, H);
    }
    static uint32_t at(const std::vector<uint32_t>& px, Float x, Float y) {
        return px[size_t(y) * W + size_t(x)];
    }

    // Both strum lines at y 40: the opponent's at rest, the player's lane 1 pressed and lane 2
    // confirming.
    static std::vector<Ref<StrumNote>> strumLines(vexel::VxState& s, const String& texture) {
        std::vector<Ref<StrumNote>> out;
        for (Int player = 0; player < 2; ++player) {
            for (Int lane = 0; lane < 4; ++lane) {
                auto r = platform::makeRef<StrumNote>(0, 40, lane, player);
                r->set_texture(texture);
                s.add(r);
                r->postAddedToGroup();
                out.push_back(r);
            }
        }
        out[5]->playAnim(String("pressed"));
        out[6]->playAnim(String("confirm"));
        out[6]->animation->get_curAnim()->pause();
        out[5]->animation->get_curAnim()->pause();
        return out;
    }
    // A sprite's top left on screen when drawn at its position with the pixel zoom.
    static Ref<Note> note(vexel::VxState& s, Float time, Int lane, Float y, Int type = 0,
                          const String& style = "default") {
        Ref<Note> n = Note::create(time, lane, nullptr, false, type, "funky", style);
        n->set_y(y);
        s.add(n);
        return n;
    }
};

}  // namespace

TEST_F(NotesGLTest, PixelNotesTrailsAndStrumLinesShowTheirLanePalettes) {
    std::vector<Ref<Note>> heads, trail;
    std::vector<Ref<StrumNote>> receptors;
    Ref<Note> recoloured, halfMixed;
    start([&](vexel::VxState& s) {
        receptors = strumLines(s, "noteSkins/funky");
        for (Int lane = 0; lane < 4; ++lane) heads.push_back(note(s, 0, lane, 200));
        // A sustain trail of lane 2 below its head: two stretched segments and the end.
        Note::appendSustainTrail(*heads[2], 450, 150, "funky", "default", trail);
        for (size_t i = 0; i < trail.size(); ++i) {
            trail[i]->set_y(302 + 81 * Float(i));
            s.add(trail[i]);
        }
        // Two more lane 3 notes: one recoloured blue by a script, one half mixed.
        recoloured = note(s, 0, 3, 550);
        recoloured->set_x(recoloured->x + 400);
        recoloured->rgbShader->set_r(vexel::VxColor(0xFF0000FFu));
        halfMixed = note(s, 0, 3, 550);
        halfMixed->set_x(halfMixed->x + 550);
        halfMixed->rgbShader->set_r(vexel::VxColor(0xFF0000FFu));
        halfMixed->rgbShader->set_mult(0.5);
        // The rest of lane 3 keeps the shared palette.
        Ref<Note> again = note(s, 0, 3, 550);
        again->set_x(again->x + 700);
    });
    auto px = frame();

    // Heads: 102 pixels square at (50 + 112 lane, 200); red, green and blue thirds.
    for (Int lane = 0; lane < 4; ++lane) {
        const Float x = 50 + 112 * lane + 51;
        SCOPED_TRACE(lane);
        EXPECT_TRUE(near(at(px, x, 215), laneColor(lane, 0)));
        EXPECT_TRUE(near(at(px, x, 250), laneColor(lane, 1)));
        EXPECT_TRUE(near(at(px, x, 285), laneColor(lane, 2)));
    }
    // The trail: 42 pixels wide at x 334 and 60 % opaque; segments 81 pixels high, the end 36.
    ASSERT_EQ(trail.size(), 3u);
    for (Float y : {310.0, 380.0, 400.0, 470.0, 480.0})
        EXPECT_TRUE(near(at(px, 355, y), laneColor(2, 0, 0.6))) << y;
    EXPECT_TRUE(near(at(px, 332, 340), {0, 0, 0}));
    EXPECT_TRUE(near(at(px, 377, 340), {0, 0, 0}));
    EXPECT_TRUE(near(at(px, 355, 502), {0, 0, 0}));

    // Receptors at y 40: the opponent's at rest in their own grey; the player's lane 1 pressed
    // and lane 2 confirming in their lane colours; lane 0 at rest.
    const Float opp = 50 + 51, ply = 50 + 640 + 51;
    for (Int lane = 0; lane < 4; ++lane)
        EXPECT_TRUE(near(at(px, opp + 112 * lane, 60), {128, 128, 128})) << lane;
    EXPECT_TRUE(near(at(px, ply, 60), {128, 128, 128}));
    EXPECT_TRUE(near(at(px, ply + 112, 55), laneColor(1, 0)));
    EXPECT_TRUE(near(at(px, ply + 112, 90), laneColor(1, 1)));
    EXPECT_TRUE(near(at(px, ply + 112, 125), laneColor(1, 2)));
    EXPECT_TRUE(near(at(px, ply + 224, 55), laneColor(2, 0)));

    // Lane 3: the recoloured note alone is blue; the half mix is (0.5, 0, 0.5) of red; the
    // rest keep the lane colour.
    const Float lane3 = 50 + 336 + 51;
    EXPECT_TRUE(near(at(px, lane3 + 400, 565), {0, 0, 255}));
    EXPECT_TRUE(near(at(px, lane3 + 400, 600), laneColor(3, 1)));
    EXPECT_TRUE(near(at(px, lane3 + 550, 565), {128, 0, 128}));
    EXPECT_TRUE(near(at(px, lane3 + 700, 565), laneColor(3, 0)));
    EXPECT_NE(recoloured->rgbShader->get_parent(), Note::globalRgbShaders[3]);
    EXPECT_EQ(heads[3]->shader, Note::globalRgbShaders[3]->get_shader());

    // Receptors and heads share one sheet, the trail another; the lane-3 notes follow the
    // trail on the head sheet again: three batches in draw order, whatever the palettes.
    EXPECT_EQ(vexel::VxDrawBaseItem::drawCalls, 3);
}

TEST_F(NotesGLTest, AtlasNotesKeepTheirOwnColoursBesideRecolouredReceptors) {
    std::vector<Ref<Note>> heads;
    Ref<Note> piece;
    start([&](vexel::VxState& s) {
        strumLines(s, "noteSkins/normal");
        for (Int lane = 0; lane < 4; ++lane) heads.push_back(note(s, 0, lane, 300, 0, "normal"));
        piece = Note::create(150, 1, heads[1].get(), true, 0, "funky", "normal");
        piece->set_y(400);
        s.add(piece);
    });
    auto px = frame();
    // Heads: 14-pixel squares at (50 + 112 lane, 300) in the atlas's own colours.
    for (Int lane = 0; lane < 4; ++lane)
        EXPECT_TRUE(near(at(px, 50 + 112 * lane + 7, 307), rgbOf(note_sheets::ATLAS_HEADS[lane]))) << lane;
    // The piece shows the hold end at 60 %.
    EXPECT_TRUE(near(at(px, piece->x + 7, 407), rgbOf(note_sheets::ATLAS_END, 0.6)));
    EXPECT_TRUE(near(at(px, 50 + 640 + 51 + 112, 55), laneColor(1, 0)));
    EXPECT_TRUE(near(at(px, 50 + 51, 60), {128, 128, 128}));
    // The receptors' sheet, then the atlas.
    EXPECT_EQ(vexel::VxDrawBaseItem::drawCalls, 2);
}

TEST_F(NotesGLTest, TheSharedBatchDrawsWhatThePalettesOwnProgramDraws) {
    Ref<RGBPalette> palette;
    start([&](vexel::VxState& s) {
        Ref<Note> n = note(s, 0, 0, 100);
        n->rgbShader->set_r(vexel::VxColor(0xFF336699u));
        n->rgbShader->set_g(vexel::VxColor(0xFF808000u));
        n->rgbShader->set_b(vexel::VxColor(0xFF10E040u));
        n->rgbShader->set_mult(0.7);
        n->set_alpha(0.8);
        palette = n->rgbShader->get_parent();
    });
    frame();
    // The palette's own shader, drawn by the platform straight onto the stage over the game:
    // the same cell, scale and alpha at x 650.
    RGBPaletteShader& shader = *palette->get_shader();
    const vexel::VxGraphicsShader::Parameters& p = shader.batchParameters();
    p.bitmap->input = VxG::bitmap->get("shared:assets/shared/images/noteSkins/funky.png")->bitmap;
    p.hasTransform->setBool(true);
    p.hasColorTransform->setBool(false);
    p.alpha->value.assign(4, 0.8);
    auto direct = platform::makeRef<platform::Sprite>();
    platform::Graphics& g = *direct->get_graphics();
    g.beginShaderFill(palette->get_shader());
    const std::vector<Float> rect{0, 17, 17, 17}, matrix{6, 0, 0, 6, 650, 100};
    g.drawQuads(rect, nullptr, &matrix);
    app->stage().addChild(direct);
    auto px = frame();
    app->stage().removeChild(direct.get());
    for (Float y = 101; y < 202; y += 7) {
        EXPECT_EQ(at(px, 101, y) & 0xFFFFFF, at(px, 701, y) & 0xFFFFFF) << y;
        EXPECT_NE(at(px, 101, y) & 0xFFFFFF, 0u) << y;
    }
}

TEST_F(NotesGLTest, TheColourSwapShiftsHueAndDrawsAnOutline) {
    std::vector<Ref<ColorSwap>> swaps;
    start([&](vexel::VxState& s) {
        // A red square of 16 texels inside 8 transparent ones, drawn four times larger.
        auto image = platform::makeRef<platform::BitmapData>(32, 32, true, 0);
        image->fillRect(platform::Rectangle(8, 8, 16, 16), note_sheets::RED);
        for (int i = 0; i < 4; ++i) {
            auto sprite = platform::makeRef<vexel::VxSprite>(20 + 160 * i, 100);
            sprite->loadGraphic(image, false, 0, 0, true);
            sprite->scale->set(4, 4);
            sprite->updateHitbox();
            auto swap = platform::makeRef<ColorSwap>();
            sprite->shader = swap->get_shader();
            s.add(sprite);
            swaps.push_back(swap);
        }
        swaps[0]->set_hue(1.0 / 3);    // red to green
        swaps[1]->set_brightness(-1);  // black
        swaps[2]->set_saturation(-1);  // grey: the value stays
        swaps[3]->get_shader()->parameter("awesomeOutline")->setBool(true);
    });
    auto px = frame();
    // Texel (x, y) of sprite i lies at (20 + 160 i + 4 x, 100 + 4 y).
    auto texel = [&](int i, int x, int y) { return at(px, 20 + 160 * i + 4 * x + 2, 100 + 4 * y + 2); };
    EXPECT_TRUE(near(texel(0, 16, 16), {0, 255, 0}));
    EXPECT_TRUE(near(texel(1, 16, 16), {0, 0, 0}));
    EXPECT_TRUE(near(texel(2, 16, 16), {255, 255, 255}));
    EXPECT_TRUE(near(texel(3, 16, 16), {255, 0, 0}));
    // The outline: up to three texels beside the square, never further, never inside.
    EXPECT_TRUE(near(texel(3, 6, 16), {255, 255, 255}));
    EXPECT_TRUE(near(texel(3, 5, 16), {255, 255, 255}));
    EXPECT_TRUE(near(texel(3, 4, 16), {0, 0, 0}));
    EXPECT_TRUE(near(texel(3, 16, 26), {255, 255, 255}));
    EXPECT_TRUE(near(texel(3, 16, 28), {0, 0, 0}));
    EXPECT_TRUE(near(texel(0, 6, 16), {0, 0, 0}));
}
