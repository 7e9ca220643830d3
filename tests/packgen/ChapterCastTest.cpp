#include "tools/packgen/figures/ChapterCast.h"

#include <gtest/gtest.h>

#include <cmath>

#include "TestPaths.h"
#include "tools/packgen/core/Contract.h"

using namespace packgen;
using namespace packgen::figures;

namespace {

// Where the game draws frame pixel p of a sprite at pos, sized by scale about its centre.
double screenOf(double p, double pos, int size, double scale) {
    return pos + size / 2.0 + (p - size / 2.0) * scale;
}

const Contract& contract() {
    static const Contract c = Contract::load(PELLOX_SOURCE_DIR "/tools/packgen/contract.json");
    return c;
}

}  // namespace

TEST(ChapterCastTest, TheFeetLandWhereTheSpotPutsThemInTheStage) {
    struct Case {
        Spot spot;
    } cases[] = {
        {{800, 450, 2, 0, 0, 560, 352}},         // the stages that put both singers at (0, 0)
        {{800, 450, 1.95, 0, 0, 300, 482}},      // the walk, drawn at a fractional size
        {{240, 200, 6, 184, 566, 800, 1040}},    // the cave's opponent, moved by its stage
        {{80, 80, 5.8, 1610, 830, 1640, 1040}},  // the cave's player
    };
    for (const Case& c : cases) {
        Framing f = framingAt(c.spot);
        SCOPED_TRACE(c.spot.scale);
        // Whole pixels: the foot is within one scaled pixel of the spot.
        EXPECT_NEAR(screenOf(f.rootX, c.spot.posX, c.spot.width, c.spot.scale), c.spot.footX, c.spot.scale);
        EXPECT_NEAR(screenOf(f.rootY, c.spot.posY, c.spot.height, c.spot.scale), c.spot.footY, c.spot.scale);
        EXPECT_EQ(f.mode, Mode::Pixel);
    }
}

TEST(ChapterCastTest, AnAtlasOfTwoFiguresKeepsTheRowsOrder) {
    Look look;
    auto rig = std::make_shared<const Rig>(blockyRig(look));
    BlockyTakes t(look);
    Framing f = framingAt({120, 100, 1, 0, 0, 60, 95});
    // The second figure draws the first and the last animation of the row.
    ChapterAtlas atlas{"a.png",
                       {{rig, f, {{"b idle", idle(t.m)}}, look},
                        {rig, f, {{"a idle", idle(t.m)}, {"c up", sing(t.m, UP)}}, look}},
                       1};
    Entry row;
    row.path = "a.png";
    row.animations = {{"a idle", 2, {}}, {"b idle", 3, {}}, {"c up", 1, {}}};
    auto frames = atlas.render(row);
    std::vector<std::string> names;
    for (const auto& fr : frames) names.push_back(fr.name);
    EXPECT_EQ(names, (std::vector<std::string>{"a idle0000", "a idle0001", "b idle0000", "b idle0001",
                                               "b idle0002", "c up0000"}));

    row.animations.push_back({"d down", 1, {}});
    try {
        atlas.render(row);
        FAIL() << "a prefix no figure draws was accepted";
    } catch (const std::exception& ex) {
        EXPECT_NE(std::string(ex.what()).find("\"d down\""), std::string::npos) << ex.what();
    }
}

TEST(ChapterCastTest, EveryFigureStaysInsideItsFrame) {
    // A figure touching its frame's edge is cut off there on screen. The first, middle and
    // last frame of every animation of every atlas are checked.
    for (const ChapterAtlas& a : chapterAtlases()) {
        SCOPED_TRACE(a.path);
        const Entry* row = contract().find(a.path);
        ASSERT_TRUE(row);
        EXPECT_TRUE(row->pending.empty());
        for (const ChapterAtlas::Part& part : a.parts)
            for (const Take& take : part.takes) {
                SCOPED_TRACE(take.prefix);
                int n = 0;
                for (const Animation& an : row->animations)
                    if (an.prefix == take.prefix) n = framesOf(an);
                ASSERT_GT(n, 0) << "the row has no animation " << take.prefix;
                CastAtlas cast = a.cast(take.prefix);
                for (int i : {0, n / 2, n - 1}) {
                    Image img = takeFrame(cast, take.prefix, n, i);
                    Image::Bounds b = img.alphaBounds();
                    ASSERT_GT(b.width, 0) << "frame " << i << " is empty";
                    EXPECT_TRUE(b.x > 0 && b.y > 0 && b.x + b.width < img.width() &&
                                b.y + b.height < img.height())
                        << "frame " << i << " touches the edge of its " << img.width() << "x" << img.height()
                        << " frame";
                }
            }
    }
}
