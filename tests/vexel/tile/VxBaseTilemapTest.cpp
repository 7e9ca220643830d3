/*
 * Exercises the tilemap base through GridTilemap, whose hooks do simple square-cell work and log
 * their calls, and through a bare instance whose hooks raise errors. Tests feed a map from CSV
 * text, an asset, an image or arrays, then compare the stored grid, the hook log or an error text
 * with worked values. The later groups start from a loaded grid and go on to edits, tile
 * properties, path distances, overlaps and destruction. Each test gets a fresh engine and map, but
 * the asset registry, the trace sink and the random generator are global, so tests that touch them
 * reset, restore or seed them.
 */
#include "vexel/tile/VxBaseTilemap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "GridTilemap.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/AssetType.h"
#include "platform/assets/Assets.h"
#include "platform/core/Trace.h"
#include "support/TempDir.h"
#include "support/VxTestEngine.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/group/VxTypedGroup.h"

using namespace vexel;
using test::GridTilemap;
using A = VxTilemapAutoTiling;

namespace {

// The base level as the engine has it: every hook raises its error.
using BareTilemap = VxBaseTilemap<test::GridTile>;

// Members are built in declaration order and destroyed in reverse, so the map is created while the
// engine exists and its reference is dropped before the engine goes.
class TilemapTest : public ::testing::Test {
protected:
    test::VxTestEngine engine;
    Ref<GridTilemap> map = makeRef<GridTilemap>();

    // Passes no graphic and tile sizes of 0, so GridTilemap keeps its 16 x 16 cells, the size
    // behind the pixel positions in the overlap tests. Returns the grid after clamping,
    // auto-tiling, remapping and random replacement, not the input.
    std::vector<Int> load(const std::vector<Int>& data, Int w, Int h, A autoTile = A::OFF) {
        map->loadMapFromArray(data, w, h, nullptr, 0, 0, autoTile);
        return map->getData();
    }
    // Turns a thrown Error into its text so that a test can compare it. A call that throws nothing
    // yields "no error", which then fails the comparison; an exception of another type passes
    // through and fails the test.
    static String errorOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const Error& e) {
            return e.what();
        }
        return "no error";
    }
};

// [SECTION] CSV

TEST_F(TilemapTest, CsvRowsAndFields) {
    struct Case {
        const char* name;
        const char* csv;
        Int width, height;
        std::vector<Int> data;
    } cases[] = {
        {"trailing comma and empty line", "1,0,1,\n1,1,1\n", 3, 2, {1, 0, 1, 1, 1, 1}},
        {"spaces and tabs around line breaks", "1,2 \t\r\n\t 3,4\r5,6", 2, 3, {1, 2, 3, 4, 5, 6}},
        {"empty lines between rows", "\n\n7,8\n\n\n9,10\n", 2, 2, {7, 8, 9, 10}},
        {"longer rows are cut", "1,2\n3,4,5,6", 2, 2, {1, 2, 3, 4}},
        {"hexadecimal, signs and digits before letters", "0x1F, -3,+4,12ab", 4, 1, {31, 0, 4, 12}},
        {"nothing", "", 0, 0, {}},
    };
    // The same map takes one case after another, so each load must fully replace the grid before
    // it. The last case proves this for empty text: the 4 x 1 grid before it has to shrink to 0 x
    // 0.
    for (const Case& c : cases) {
        map->loadMapFromCSV(c.csv, nullptr);
        EXPECT_EQ(map->widthInTiles, c.width) << c.name;
        EXPECT_EQ(map->heightInTiles, c.height) << c.name;
        EXPECT_EQ(map->totalTiles, static_cast<Int>(c.data.size())) << c.name;
        EXPECT_EQ(map->getData(), c.data) << c.name;
    }
}

// The first row sets the width, and a shorter later row fails at its first missing field, reported
// as "null". For "1,2,3" then "4,5" that is row 1, column 2. An empty field is reported as an
// empty string instead.
TEST_F(TilemapTest, CsvFieldsThatAreNotIntegersNameTheirPlace) {
    struct Case {
        const char* csv;
        const char* message;
        std::vector<Int> readSoFar;
    } cases[] = {
        {"1,x", "String in row 0, column 1 is not a valid integer: \"x\"", {1}},
        {"1,2,3\n4,5", "String in row 1, column 2 is not a valid integer: \"null\"", {1, 2, 3, 4, 5}},
        {"1,,3", "String in row 0, column 1 is not a valid integer: \"\"", {1}},
        {"5\n6\n-", "String in row 2, column 0 is not a valid integer: \"-\"", {5, 6}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf([&] { map->loadMapFromCSV(c.csv, nullptr); }), c.message);
        // Values are stored as they are parsed, so a failed load leaves the fields before the bad
        // one in the grid, not the previous map.
        EXPECT_EQ(map->getData(), c.readSoFar) << c.csv;
        EXPECT_TRUE(map->log.empty()) << c.csv;  // no hook is reached
    }
}

TEST_F(TilemapTest, CsvOfAListedAssetIsReadAndNothingElseIs) {
    // The registry is global, so it is emptied first; otherwise a library left by an earlier test
    // could answer for "default".
    platform::Assets::reset();
    TempDir dir;
    String error;
    auto library = platform::AssetLibrary::create("default", dir.str(), error);
    ASSERT_TRUE(library);
    platform::Assets::registerLibrary("default", library);
    // Listing the bytes under an id is what lets the same string, passed as CSV below, be read as
    // an asset.
    library->addBytes("data/map.csv", platform::AssetType::TEXT, {'4', ',', '5', '\n', '6', ',', '7'});

    map->loadMapFromCSV("data/map.csv", nullptr);
    EXPECT_EQ(map->getData(), (std::vector<Int>{4, 5, 6, 7}));

    // A file on disk that no manifest lists is never opened, whatever its path looks like:
    // the text is taken as the map itself.
    const String file = dir.str() + "/secret.csv";
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the loop tries its paths.
    std::ofstream(file) << "9,9\n9,9\n";
    for (const String& text :
         {file, String("../secret.csv"), String("default:secret.csv"), String("default:../" + file)}) {
        // The whole path comes back as the bad field in row 0, column 0, which shows that it was
        // parsed as map text. Had the file been opened, its 9s would have loaded without an error.
        EXPECT_EQ(errorOf([&] { map->loadMapFromCSV(text, nullptr); }),
                  "String in row 0, column 0 is not a valid integer: \"" + text + "\"");
    }
    // Drops the library that was created on the temporary directory, so that it does not stay
    // registered for later tests.
    platform::Assets::reset();
}

// [SECTION] Loading

TEST_F(TilemapTest, MapImagesLoadThroughTheirCsv) {
    // Black cells are solid; white are open.
    auto image = makeRef<platform::BitmapData>(3, 2, true, 0xFFFFFFFFu);
    // The two black pixels are cells 0 and 1 * 3 + 2 = 5 of the row-by-row grid.
    image->setPixel32(0, 0, 0xFF000000u);
    image->setPixel32(2, 1, 0xFF000000u);
    map->loadMapFromGraphic(image, false, 1, nullptr, nullptr);
    EXPECT_EQ(map->widthInTiles, 3);
    EXPECT_EQ(map->getData(), (std::vector<Int>{1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(map->log.front(), "cacheGraphics 0x0");

    // Inverted and scaled by 2, the 3 x 2 image gives 6 x 4 cells. Cell (2, 1) comes from pixel
    // (1, 0), which is white and now solid; cells (0, 0) and (5, 3) come from the black pixels and
    // are now open.
    map->loadMapFromGraphic(VxGraphic::fromBitmapData(image), true, 2, nullptr, nullptr, 8, 8, A::OFF);
    EXPECT_EQ(map->widthInTiles, 6);
    EXPECT_EQ(map->heightInTiles, 4);
    EXPECT_EQ(map->getTile(0, 0), 0);
    EXPECT_EQ(map->getTile(2, 1), 1);
    EXPECT_EQ(map->getTile(5, 3), 0);

    // With a colour map the value is the colour's index; a colour it lacks loads as 0.
    image->setPixel32(1, 0, 0xFFFF0000u);
    // White is index 0 and red index 1. The black pixels are in neither entry, so they load as 0
    // just like white.
    std::vector<VxColor> colors{VxColor(0xFFFFFFFFu), VxColor(0xFFFF0000u)};
    map->loadMapFromGraphic(image, false, 1, &colors, nullptr);
    EXPECT_EQ(map->getData(), (std::vector<Int>{0, 1, 0, 0, 0, 0}));

    std::vector<platform::TraceLine> traces;
    // The sink refers to the local traces vector, so the saved one must be put back before this
    // test ends.
    auto saved = platform::setTraceSink([&](const platform::TraceLine& l) { traces.push_back(l); });
    // An image that cannot be found leaves an empty grid and a trace line instead of raising an
    // error.
    map->loadMapFromGraphic("images/missing.png", false, 1, nullptr, nullptr);
    platform::setTraceSink(saved);
    EXPECT_TRUE(map->getData().empty());
    EXPECT_FALSE(traces.empty());
}

TEST_F(TilemapTest, LoadingRunsTheHooksInOrderOnTheFinishedGrid) {
    map->customTileRemap = std::vector<Int>{0, 5};
    load({-4, 1, 2, 0}, 2, 2);
    // The remap has two entries, so 1 becomes 5 while 2 lies past its end and stays 2. The -4 has
    // to become 0 first, since a negative value could not index the remap.
    EXPECT_EQ(map->getData(), (std::vector<Int>{0, 5, 2, 0}));  // negatives to 0, then remapped
    EXPECT_EQ(map->log, (std::vector<std::string>{"cacheGraphics 0x0", "initTileObjects", "computeDimensions",
                                                  "updateMap"}));
    EXPECT_DOUBLE_EQ(map->get_width(), 32);

    // The remap belongs to the map, not to one load, so the 1s of this second grid become 5 as
    // well.
    map->loadMapFrom2DArray({{1, 0, 1}, {0, 1, 0}}, nullptr, 8, 4);
    EXPECT_EQ(map->widthInTiles, 3);
    EXPECT_EQ(map->heightInTiles, 2);
    EXPECT_EQ(map->getData(), (std::vector<Int>{5, 0, 5, 0, 5, 0}));
    // The log is not cleared between loads. The first load wrote entries 0 to 3, so entry 4 is the
    // first hook of the second.
    EXPECT_EQ(map->log[4], "cacheGraphics 8x4");

    map->loadMapFrom2DArray({}, nullptr);
    EXPECT_EQ(map->widthInTiles, 0);
    EXPECT_EQ(map->totalTiles, 0);
}

TEST_F(TilemapTest, AutoTilingForcesTheStartingDrawAndCollideIndices) {
    for (A mode : {A::OFF, A::AUTO, A::ALT, A::FULL}) {
        // The last three arguments are the starting, draw and collide indices. They differ from
        // each other and from 1, so a mixed-up or unforced index shows.
        map->loadMapFromArray({1}, 1, 1, nullptr, 0, 0, mode, 3, 4, 5);
        const Bool on = mode != A::OFF;
        EXPECT_EQ(map->auto_, mode);
        EXPECT_EQ(map->get_startingIndex(), on ? 1 : 3);
        EXPECT_EQ(map->get_drawIndex(), on ? 1 : 4);
        EXPECT_EQ(map->get_collideIndex(), on ? 1 : 5);
    }
    // A negative starting index is raised to 0.
    map->loadMapFromArray({1}, 1, 1, nullptr, 0, 0, A::OFF, -2);
    EXPECT_EQ(map->get_startingIndex(), 0);
}

// Auto-tiling adds 1 for up, 2 for right, 4 for down and 8 for left when that side is filled, then
// adds 1. Cell 0 has the top and left edges and a filled right side: 1 + 8 + 2 + 1 = 12. Cell 3
// lacks only its left side: 1 + 2 + 4 + 1 = 8.
TEST_F(TilemapTest, TheBaseLevelStopsAtItsFirstHook) {
    auto bare = makeRef<BareTilemap>();
    EXPECT_EQ(errorOf([&] {
                  bare->loadMapFromArray({1, 1, 0, 1}, 2, 2, nullptr, 0, 0, A::AUTO);
              }),
              "cacheGraphics must be implemented");
    // The grid is loaded and auto-tiled before the hook is reached.
    EXPECT_EQ(bare->getData(), (std::vector<Int>{12, 16, 0, 8}));
    EXPECT_EQ(bare->vexelType, VxObjectKind::TILEMAP);
    EXPECT_TRUE(bare->immovable);
    EXPECT_FALSE(bare->moves);

    struct Case {
        const char* hook;
        std::function<void()> call;
    } cases[] = {
        {"initTileObjects", [&] { bare->postGraphicLoad(); }},
        {"setDirty", [&] { bare->setTileByIndex(0, 3); }},
        {"getTileIndexByCoords", [&] { bare->findPath(VxPoint::get(), VxPoint::get()); }},
        {"getTileIndexByCoords", [&] { bare->overlapsPoint(VxPoint::get()); }},
        {"overlapsWithCallback", [&] { bare->overlaps(makeRef<VxObject>().get()); }},
        {"getTileCoordsByIndex",
         [&] {
             VxBaseTilemapBase::Path points;
             bare->walkPath({0}, 0, points);
         }},
    };
    // The order matters to the check below: the setDirty case is the one that writes 3 into cell
    // 0.
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.call), String(c.hook) + " must be implemented");
    EXPECT_EQ(bare->getData()[0], 3);  // written before the hook
    // The distance search needs no hook.
    EXPECT_TRUE(bare->computePathDistance(0, 3, 0));
}

// [SECTION] Auto-tiling

TEST_F(TilemapTest, AutoTilesBySidesWithTheEdgesFilled) {
    // With the map edges counted as filled, all cells have four filled sides: 15 + 1 = 16.
    EXPECT_EQ(load(std::vector<Int>(9, 1), 3, 3, A::AUTO), std::vector<Int>(9, 16));
    std::vector<Int> island(25, 0);
    island[12] = 1;
    EXPECT_EQ(load(island, 5, 5, A::AUTO)[12], 1);
    // A horizontal bar across the middle of a 3 x 3 map: left and right edges count as filled.
    EXPECT_EQ(load({0, 0, 0, 1, 1, 1, 0, 0, 0}, 3, 3, A::AUTO),
              (std::vector<Int>{0, 0, 0, 11, 11, 11, 0, 0, 0}));
}

// Cell 12 is row 2, column 2, with cells 6, 8, 16 and 18 at its diagonals. Its four sides stay
// filled, which alone gives 16; an open diagonal then replaces that number, so several open ones
// leave a single result and not a sum.
TEST_F(TilemapTest, AltAutoTilingMarksInnerCorners) {
    struct Case {
        const char* name;
        std::vector<Int> openDiagonals;  // map indices of the 5 x 5 map left at 0
        Int centre;
    } cases[] = {
        {"no open diagonal", {}, 16},
        {"bottom-left open", {16}, 2},
        {"top-left open", {6}, 3},
        {"top-right open", {8}, 5},
        {"bottom-right open", {18}, 9},
        {"all four open: the last wins", {6, 8, 16, 18}, 9},
        {"top-left and top-right: the later wins", {6, 8}, 5},
    };
    for (const Case& c : cases) {
        std::vector<Int> data(25, 1);
        for (Int i : c.openDiagonals) data[i] = 0;
        EXPECT_EQ(load(data, 5, 5, A::ALT)[12], c.centre) << c.name;
    }
}

// Neighbour k sets bit k, clockwise from up, so the edges are 1, 4, 16 and 64 and the corners 2,
// 8, 32 and 128. A corner counts only between two filled edges, which reduces the 256 combinations
// to 47 distinct masks.
TEST_F(TilemapTest, FullAutoTilingMapsTheFortySevenMasksOntoTilesInOrder) {
    // The centre of a 5 x 5 map with every combination of its eight neighbours filled.
    const Int around[8] = {7, 8, 13, 18, 17, 16, 11, 6};  // up, up-right, right, ... left-up
    std::set<Int> tiles;
    Int previousMask = -1, previousTile = 0;
    for (Int bits = 0; bits < 256; ++bits) {
        std::vector<Int> data(25, 0);
        data[12] = 1;
        for (Int k = 0; k < 8; ++k)
            if (bits & (1 << k)) data[around[k]] = 1;
        const Int tile = load(data, 5, 5, A::FULL)[12];
        tiles.insert(tile);
        // Corner bits count only with both of their edges.
        Int mask = bits & (1 | 4 | 16 | 64);
        for (Int corner : {2, 8, 32, 128}) {
            // The edges beside a corner are the bits on either side of it: corner 2 needs 1 and 4.
            // For 128 the upper one would be 256, so it wraps round to up, bit 1.
            const Int edges = corner == 128 ? (64 | 1) : ((corner >> 1) | (corner << 1));
            if ((bits & corner) && (bits & edges) == edges) mask |= corner;
        }
        // Only masks that the corner rule leaves unchanged are compared in order. Mask 2 is
        // skipped, for instance, because without up and right it reduces to 0.
        if (mask == bits) {
            EXPECT_GT(tile, previousTile) << "mask " << mask << " after " << previousMask;
            previousMask = mask;
            previousTile = tile;
        }
    }
    // The 47 reduced masks already gave 47 rising tiles, so this count shows that the other
    // combinations add none. With the smallest 1 and the largest 47, there is no gap in the
    // numbering.
    EXPECT_EQ(tiles.size(), 47u);
    EXPECT_EQ(*tiles.begin(), 1);
    EXPECT_EQ(*tiles.rbegin(), 47);

    struct Case {
        Int mask, tile;
    } examples[] = {{0, 1}, {1, 2}, {4, 3}, {7, 5}, {16, 6}, {255, 47}};
    for (const Case& e : examples) {
        // The table holds how many smaller masks cannot occur, and taking that away closes the
        // gaps. Below 16 only 0, 1, 4, 5 and 7 occur, so the entry is 11 and the tile is 16 - 11 +
        // 1 = 6.
        EXPECT_EQ(e.mask - VxBaseTilemapBase::offsetAutoTile[e.mask] + 1, e.tile) << "mask " << e.mask;
    }
    EXPECT_EQ(VxBaseTilemapBase::offsetAutoTile[4], 2);
    EXPECT_EQ(VxBaseTilemapBase::offsetAutoTile[16], 11);
    EXPECT_EQ(VxBaseTilemapBase::offsetAutoTile[255], 209);
    EXPECT_EQ(VxBaseTilemapBase::offsetAutoTile[2], 0);  // a corner alone never occurs

    EXPECT_EQ(load(std::vector<Int>(9, 1), 3, 3, A::FULL), std::vector<Int>(9, 47));
}

// Three values stand in a 2 x 2 grid. Cell 1 looks down to index 3, past the data, which counts as
// the bottom edge and gives 16. Cell 2 looks right to the same index and finds it empty: 1 + 4 + 8
// + 1 = 14.
TEST_F(TilemapTest, ShortOrWidthlessGridsAutoTileWithoutReadingPastTheData) {
    // The missing fourth cell reads as empty; below the last row counts as the edge.
    EXPECT_EQ(load({1, 1, 1}, 2, 2, A::AUTO), (std::vector<Int>{16, 16, 14}));
    EXPECT_EQ(load({1, 1}, 0, 1, A::FULL), (std::vector<Int>{1, 1}));
}

// [SECTION] Remapping and random replacement

TEST_F(TilemapTest, RandomReplacementDrawsOneNumberPerMatch) {
    // A number is scaled by the length of the choice list and cut to an index: 0.1 * 2 gives 0,
    // 0.9 * 3 gives 2 and 0.5 * 1 gives 0.
    std::vector<Float> numbers{0.1, 0.9, 0.5, 0.99};
    size_t drawn = 0;
    map->setCustomTileMappings(std::nullopt, std::vector<Int>{2, 3, 2},
                               std::vector<std::vector<Int>>{{7, 8}, {9}, {4, 5, 6}},
                               [&] { return numbers[drawn++ % numbers.size()]; });
    load({2, 3, 1}, 3, 1);
    // Cell 0 matches positions 0 and 2: 0.1 picks 7, then 0.9 picks 6, and the last stands.
    // Cell 1 matches position 1: 0.5 picks 9.
    EXPECT_EQ(map->getData(), (std::vector<Int>{6, 9, 1}));
    // The value 1 matches no position and draws nothing, so 0.99 is left over.
    EXPECT_EQ(drawn, 3u);

    // A position without a choice list, or a number out of [0, 1), gives 0.
    numbers = {1.5};
    // Value 1 has one choice, and 1.5 * 1 gives index 1, past its end. Value 2 sits at position 1,
    // which has no list.
    map->setCustomTileMappings(std::nullopt, std::vector<Int>{1, 2}, std::vector<std::vector<Int>>{{5}},
                               [&] { return numbers[0]; });
    load({1, 2}, 2, 1);
    EXPECT_EQ(map->getData(), (std::vector<Int>{0, 0}));
}

TEST_F(TilemapTest, RemapAppliesAfterAutoTilingAndRandomReplacementUsesTheGlobalGenerator) {
    // Auto-tiling gives 1 to 16, so 17 entries cover it. All cells of the filled map become 16,
    // then 116, and only then match the random index 116; in another order the final values would
    // not lie in 1 to 3.
    std::vector<Int> remap(17);
    for (Int i = 0; i < 17; ++i) remap[i] = 100 + i;
    map->setCustomTileMappings(remap, std::vector<Int>{116}, std::vector<std::vector<Int>>{{1, 2, 3}});
    VxG::random->set_initialSeed(42);
    const std::vector<Int> first = load(std::vector<Int>(16, 1), 4, 4, A::AUTO);
    // Seeding again with the same number restarts the sequence, so the second load must repeat the
    // first.
    VxG::random->set_initialSeed(42);
    EXPECT_EQ(load(std::vector<Int>(16, 1), 4, 4, A::AUTO), first);
    for (Int v : first) EXPECT_TRUE(v >= 1 && v <= 3) << v;
}

TEST_F(TilemapTest, RandomIndicesWithoutChoicesAreRefusedButKept) {
    // A missing list of choices and an empty one are refused alike.
    for (auto choices : {std::optional<std::vector<std::vector<Int>>>{},
                         std::optional<std::vector<std::vector<Int>>>{std::vector<std::vector<Int>>{}}}) {
        EXPECT_EQ(
            errorOf([&] {
                map->setCustomTileMappings(std::vector<Int>{0, 1}, std::vector<Int>{1}, choices);
            }),
            "You must provide valid 'randomChoices' if you wish to randomize tilemap indices, please read "
            "documentation of 'setCustomTileMappings' function.");
        // Both lists are stored before the check raises its error, so a caller that catches it
        // still has the new remap and random indices in place.
        EXPECT_EQ(map->customTileRemap, (std::vector<Int>{0, 1}));
        EXPECT_EQ(map->get_randomIndices(), (std::vector<Int>{1}));
    }
}

// [SECTION] Queries and edits

TEST_F(TilemapTest, ReadsOutsideTheGridAnswerZero) {
    load({1, 2, 3, 4, 5, 6}, 3, 2);
    // The index is row * width + column, so column 3 of row 0 is index 3, the first cell of row 1.
    EXPECT_EQ(map->getTile(3, 0), 4);  // the coordinates themselves are not checked
    EXPECT_EQ(map->getTile(2, 1), 6);
    EXPECT_EQ(map->getTile(0, 2), 0);
    EXPECT_EQ(map->getTile(-1, 0), 0);
    // Here 3 * 2^30 exceeds the range of a signed 32-bit integer; the answer must still be 0 and
    // not some cell.
    EXPECT_EQ(map->getTile(0, 1 << 30), 0);
    EXPECT_EQ(map->getTileByIndex(6), 0);
    EXPECT_EQ(map->getTileByIndex(-1), 0);

    load({1, 2, 1, 0}, 2, 2);
    EXPECT_EQ(map->getTileInstances(1), (std::vector<Int>{0, 2}));
    // A value that occurs nowhere gives an empty result that tests false, so callers must check
    // before reading the list.
    EXPECT_FALSE(map->getTileInstances(7));
}

TEST_F(TilemapTest, WritesUpdateTheGraphicsOfTheCellOrOfItsAutoTiledNeighbourhood) {
    load({0, 0, 0, 0}, 2, 2);
    map->log.clear();
    // Unlike reads, writes check each coordinate. Column 2 of row 0 would otherwise land on index
    // 2, a valid cell of the next row.
    EXPECT_FALSE(map->setTile(2, 0, 1));
    EXPECT_FALSE(map->setTile(0, 2, 1));
    EXPECT_FALSE(map->setTileByIndex(4, 1));
    EXPECT_FALSE(map->setTileByIndex(-1, 1));
    // With the last argument false the value is stored, but no hook runs.
    EXPECT_TRUE(map->setTile(1, 0, 3, false));
    EXPECT_TRUE(map->log.empty());
    EXPECT_TRUE(map->setTile(0, 1, 2));
    EXPECT_EQ(map->getData(), (std::vector<Int>{0, 3, 2, 0}));
    EXPECT_EQ(map->log, (std::vector<std::string>{"setDirty", "updateTile 2"}));

    std::vector<Int> data(9, 0);
    load(data, 3, 3, A::AUTO);
    map->log.clear();
    EXPECT_TRUE(map->setTile(1, 1, 1));  // the centre: it and its eight neighbours
    EXPECT_EQ(map->getData()[4], 1);     // an island
    // One setDirty and nine updateTile calls.
    EXPECT_EQ(map->log.size(), 10u);
    map->log.clear();
    EXPECT_TRUE(map->setTile(0, 0, 1));  // a corner has three neighbours
    // One setDirty, then the corner cell and its three neighbours.
    EXPECT_EQ(map->log.size(), 5u);
    EXPECT_EQ(map->getData()[0], 1 + 8 + 1);  // the top and left edges
}

TEST_F(TilemapTest, TilePropertiesCoverARangeOfTileObjects) {
    map->tileCount = 4;
    load({0, 1, 2, 3}, 4, 1);
    Int calls = 0;
    // Starting at tile 1 with a range of 2, this changes tiles 1 and 2 and leaves 3 as it was.
    map->setTileProperties(
        1, VxDirectionFlags::UP, [&](VxObject*, VxObject*) { ++calls; }, nullptr, 2);
    EXPECT_EQ(map->getTileCollisions(1), VxDirectionFlags::UP);
    EXPECT_EQ(map->getTileCollisions(2), VxDirectionFlags::UP);
    EXPECT_EQ(map->getTileCollisions(3), VxDirectionFlags::ANY);
    EXPECT_EQ(map->getTileCollisions(9), VxDirectionFlags::NONE);
    EXPECT_TRUE(map->tileAt(2)->callbackFunction);
    map->setTileProperties(2, VxDirectionFlags::NONE, nullptr, nullptr, 0);  // a range below 1 is 1
    // Passing true gives 1 for cells whose tile collides and 0 for the rest, so tile 2 reads as
    // open once its directions are NONE.
    EXPECT_EQ(map->getData(true), (std::vector<Int>{0, 1, 0, 1}));

    EXPECT_EQ(
        errorOf([&] { map->setTileProperties(3, VxDirectionFlags::NONE, nullptr, nullptr, 2); }),
        "Index 5 exceeds the maximum tile index of 4. Please verify the Tile (3) and Range (2) parameters.");
    // The range is checked before any tile is changed, so tile 3 keeps its directions although it
    // lies within bounds itself.
    EXPECT_EQ(map->getTileCollisions(3), VxDirectionFlags::ANY);
}

TEST_F(TilemapTest, ValuesWithoutATileObjectAreOpen) {
    map->tileCount = 2;
    load({1, 5, -1}, 3, 1);
    // Only tiles 0 and 1 exist. The 5 has no tile object and the -1 was loaded as 0, so both read
    // as open.
    EXPECT_EQ(map->getData(true), (std::vector<Int>{1, 0, 0}));
    auto cells = map->computePathDistance(1, 2, 0, false);
    ASSERT_TRUE(cells);
    // The search starts at cell 1 with distance 0 and reaches cell 2 at 1; the solid cell 0 is
    // marked -2.
    EXPECT_EQ(*cells, (std::vector<Int>{-2, 0, 1}));
}

// [SECTION] Overlap

TEST_F(TilemapTest, OverlapsWalkGroupsAndTestObjectsAgainstTheTiles) {
    load({0, 0, 1, 0}, 2, 2);  // solid cell at (0, 16)
    auto onSolid = makeRef<VxObject>(4, 20, 4, 4);
    auto onOpen = makeRef<VxObject>(20, 4, 4, 4);
    EXPECT_TRUE(map->overlaps(onSolid.get()));
    EXPECT_FALSE(map->overlaps(onOpen.get()));
    // An object also reaches the tiles from its own side.
    EXPECT_TRUE(onSolid->overlaps(map.get()));

    auto outer = makeRef<VxTypedGroup<VxBasic>>();
    auto inner = makeRef<VxTypedGroup<VxObject>>();
    outer->add(makeRef<VxBasic>());  // neither object nor group: overlaps nothing
    outer->add(onOpen);
    EXPECT_FALSE(map->overlaps(outer.get()));
    inner->add(onSolid);
    outer->add(inner);
    EXPECT_TRUE(map->overlaps(outer.get()));

    // At a position: the object's box is tested there instead.
    EXPECT_TRUE(map->overlapsAt(2, 18, onOpen.get()));
    EXPECT_FALSE(map->overlapsAt(20, 20, onSolid.get()));
    // The position goes down through the nested group to its members, each tested there in place
    // of its own position.
    EXPECT_TRUE(map->overlapsAt(2, 18, outer.get()));
}

TEST_F(TilemapTest, PointTestsInScreenSpaceTakeOffTheCameraScroll) {
    // The camera used below needs a started engine.
    engine.start();
    engine.frame(10);
    load({0, 1}, 2, 1);  // solid cell at x 16 .. 32
    auto camera = VxG::get_camera();
    ASSERT_TRUE(camera);
    camera->scroll->set(-20, 0);
    Ref<VxPoint> point = VxPoint::get(4, 4);
    EXPECT_FALSE(map->overlapsPoint(point));
    // Screen x 4 less a scroll of -20 is 24 on the map, inside the solid cell; without the flag x
    // 4 falls in the open cell 0.
    EXPECT_TRUE(map->overlapsPoint(point, true));
    EXPECT_DOUBLE_EQ(point->x, 4);  // the caller's point is left as it was
    EXPECT_FALSE(map->overlapsPoint(VxPoint::get(40, 4)));
    EXPECT_TRUE(map->overlapsPoint(VxPoint::weak(20, 4)));
    EXPECT_TRUE(map->tileAtPointAllowsCollisions(VxPoint::get(31, 15)));
    // Rounding down puts x -1 in column -1, outside the map; cutting towards zero would have put
    // it in column 0.
    EXPECT_FALSE(map->tileAtPointAllowsCollisions(VxPoint::get(-1, 0)));
}

TEST_F(TilemapTest, BoundsAndDestroy) {
    load({1, 1, 1, 1, 1, 1}, 3, 2);
    map->setPosition(5, 7);
    Ref<VxRect> b = map->getBounds();
    // Three by two cells of 16 give 48 x 32, measured from the map's position.
    EXPECT_TRUE(b->equals(VxRect::weak(5, 7, 48, 32)));
    b->put();
    map->destroy();
    EXPECT_TRUE(map->getData().empty());
    // After destroy the grid is empty, so a read answers 0 as it does outside the grid.
    EXPECT_EQ(map->getTile(0, 0), 0);
}

}  // namespace
