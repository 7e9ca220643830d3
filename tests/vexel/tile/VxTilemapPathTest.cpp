#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "GridTilemap.h"
#include "support/VxTestEngine.h"

using namespace vexel;
using test::GridTilemap;

namespace {

class TilemapPathTest : public ::testing::Test {
protected:
    test::VxTestEngine engine;
    Ref<GridTilemap> map = makeRef<GridTilemap>();

    // Rows of '.' (open) and '#' (solid).
    void draw(const std::vector<std::string>& rows) {
        std::vector<Int> data;
        for (const std::string& row : rows)
            for (char c : row) data.push_back(c == '#' ? 1 : 0);
        map->loadMapFromArray(data, static_cast<Int>(rows[0].size()), static_cast<Int>(rows.size()), nullptr);
    }
    // The cell midpoint of (column, row).
    static std::pair<Float, Float> mid(Int column, Int row) { return {column * 16 + 8, row * 16 + 8}; }
    static std::vector<std::pair<Float, Float>> coords(const VxBaseTilemapBase::Path& path) {
        std::vector<std::pair<Float, Float>> out;
        for (const Ref<VxPoint>& p : path) out.emplace_back(p->x, p->y);
        return out;
    }
};

TEST_F(TilemapPathTest, DistancesSpreadBreadthFirstFromTheStart) {
    draw({"..."});
    EXPECT_EQ(map->computePathDistance(0, 2, 0), (std::vector<Int>{0, 1, 2}));

    draw({"..#."});
    EXPECT_FALSE(map->computePathDistance(0, 3, 0));
    EXPECT_FALSE(map->computePathDistance(0, 3, 1));

    // Without stopping at the end every reachable cell gets its distance; cells walled off
    // keep -1.
    draw({"...#.", ".#.#.", "...##"});
    EXPECT_EQ(map->computePathDistance(0, 1, 0, false),
              (std::vector<Int>{0, 1, 2, -2, -1, 1, -2, 3, -2, -1, 2, 3, 4, -2, -2}));
    // Stopping at the end leaves the rest of its round unexpanded.
    EXPECT_EQ(map->computePathDistance(0, 1, 0),
              (std::vector<Int>{0, 1, -1, -2, -1, 1, -2, -1, -2, -1, -1, -1, -1, -2, -2}));
    EXPECT_FALSE(map->computePathDistance(0, 15, 0));
    EXPECT_FALSE(map->computePathDistance(-1, 2, 0));
}

TEST_F(TilemapPathTest, DiagonalPolicies) {
    // Two walls touching at a corner, between (0, 0) and (1, 1).
    draw({".#", "#."});
    struct Case {
        Int policy;
        Bool found;
    } cases[] = {{0, false}, {2, false}, {1, true}, {3, true}};
    for (const Case& c : cases) {
        auto d = map->computePathDistance(0, 3, c.policy);
        EXPECT_EQ(d.has_value(), c.found) << "policy " << c.policy;
        if (d) {
            EXPECT_EQ((*d)[3], 1);
        }
    }
    // Policy 2 steps diagonally where nothing is in the way.
    draw({"...", "...", "..."});
    EXPECT_EQ((*map->computePathDistance(0, 8, 2))[8], 2);
    EXPECT_EQ((*map->computePathDistance(0, 8, 0))[8], 4);
}

TEST_F(TilemapPathTest, WalkingBackFollowsFallingDistances) {
    draw({"...", "#.#", "..."});
    VxBaseTilemapBase::Path points;
    map->walkPath(*map->computePathDistance(0, 6, 0), 6, points);
    EXPECT_EQ(coords(points),
              (std::vector<std::pair<Float, Float>>{mid(0, 2), mid(1, 2), mid(1, 1), mid(1, 0), mid(0, 0)}));
    points.clear();
    map->walkPath({0}, 0, points);  // a path from a cell to itself has one point
    EXPECT_EQ(points.size(), 1u);
}

TEST_F(TilemapPathTest, SimplifyingDropsPointsOnStraightLines) {
    auto path = [](std::vector<std::pair<Float, Float>> pts) {
        VxBaseTilemapBase::Path out;
        for (auto [x, y] : pts) out.push_back(VxPoint::get(x, y));
        return out;
    };
    struct Case {
        const char* name;
        std::vector<std::pair<Float, Float>> points;
        std::vector<Bool> kept;
    } cases[] = {
        {"horizontal", {{0, 0}, {5, 0}, {9, 0}}, {true, false, true}},
        {"vertical", {{0, 0}, {0, 5}, {0, 9}}, {true, false, true}},
        {"diagonal", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {true, false, false, true}},
        {"a corner stays", {{0, 0}, {4, 0}, {4, 4}}, {true, true, true}},
        {"an L of three legs",
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}},
         {true, false, true, false, true, true}},
    };
    for (const Case& c : cases) {
        auto points = path(c.points);
        map->simplifyPath(points);
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_EQ(points[i] != nullptr, c.kept[i]) << c.name << " " << i;
    }
}

TEST_F(TilemapPathTest, FindPathRunsFromStartToEndAroundWalls) {
    draw({"....", ".##.", ".#..", "...."});
    auto start = VxPoint::get(3, 3);  // in (0, 0), not at its midpoint
    auto end = VxPoint::get(40, 40);  // in (2, 2)
    auto path = map->findPath(start, end, false, false, 0);
    ASSERT_TRUE(path);
    // The walk back from the end takes the first lower neighbour in the order up, right,
    // down, left; the path is handed out from the start, whose own point ends it.
    EXPECT_EQ(coords(*path), (std::vector<std::pair<Float, Float>>{
                                 {3, 3}, mid(1, 0), mid(2, 0), mid(3, 0), mid(3, 1), mid(3, 2), {40, 40}}));
    auto simplified = map->findPath(VxPoint::get(3, 3), VxPoint::get(40, 40), true, false, 0);
    ASSERT_TRUE(simplified);
    EXPECT_EQ(coords(*simplified),
              (std::vector<std::pair<Float, Float>>{{3, 3}, mid(1, 0), mid(3, 0), mid(3, 2), {40, 40}}));
}

TEST_F(TilemapPathTest, FindPathAnswersNothingForBlockedOrOutsideEnds) {
    draw({"..#", "###", "..."});
    struct Case {
        const char* name;
        Float sx, sy, ex, ey;
    } cases[] = {
        {"end walled off", 8, 8, 8, 40},         {"start on a wall", 40, 8, 8, 8},
        {"end on a wall", 8, 8, 24, 24},         {"end outside the map", 8, 8, 100, 8},
        {"start outside the map", -5, 8, 24, 8},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(map->findPath(VxPoint::get(c.sx, c.sy), VxPoint::get(c.ex, c.ey))) << c.name;
}

TEST_F(TilemapPathTest, WeakEndPointsGoBackToTheirPool) {
    draw({"..."});
    auto start = VxPoint::weak(8, 8);
    auto end = VxPoint::weak(40, 8);
    auto path = map->findPath(start, end);
    ASSERT_TRUE(path);
    EXPECT_EQ(coords(*path), (std::vector<std::pair<Float, Float>>{{8, 8}, {40, 8}}));
    EXPECT_FALSE(start->isWeak());
    EXPECT_FALSE(end->isWeak());
}

TEST_F(TilemapPathTest, RaySimplifyingKeepsOnlyTheTurnsThatSightNeeds) {
    // Around a block: from the start the end is out of sight, but the corner is not.
    draw({".....", ".###.", ".###.", "....."});
    auto path = map->findPath(VxPoint::get(8, 56), VxPoint::get(72, 8), false, true, 0);
    ASSERT_TRUE(path);
    auto pts = coords(*path);
    ASSERT_GE(pts.size(), 3u);
    EXPECT_EQ(pts.front(), (std::pair<Float, Float>{8, 56}));
    EXPECT_EQ(pts.back(), (std::pair<Float, Float>{72, 8}));
    // Every leg of what remains has a clear line of sight, and no point could be left out.
    for (size_t i = 0; i + 1 < path->size(); ++i)
        EXPECT_TRUE(map->ray((*path)[i], (*path)[i + 1], nullptr, 1)) << "leg " << i;
    for (size_t i = 0; i + 2 < path->size(); ++i)
        EXPECT_FALSE(map->ray((*path)[i], (*path)[i + 2], nullptr, 1))
            << "point " << i + 1 << " is not needed";
}

}  // namespace
