// Runs tools/layout_probe on the fixture documents beside this test and compares what it
// prints with layouts computed by hand, at two game sizes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>

#include "TestPaths.h"
#include "platform/core/Dynamic.h"
#include "platform/text/FontTable.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using platform::Dynamic;

struct ProbeRun {
    int status = -1;
    std::string out, err;
};

// The probe on a copy of the fixtures with a font of the font table beside them.
class LayoutProbeTest : public ::testing::Test {
protected:
    TempDir folder;

    LayoutProbeTest() {
        fs::copy(fs::path(PELLOX_TEST_DIR) / "vexel_ui/probe", folder.path(), fs::copy_options::recursive);
        for (const platform::FontTable::Row& row : platform::FontTable::rows()) {
            if (std::string_view(row.asset) != "verab.ttf") continue;
            fs::create_directories(folder / "assets/fonts");
            fs::copy_file(row.system, folder / "assets/fonts/verab.ttf");
            break;
        }
    }

    ProbeRun probe(const std::string& document, int width, int height) {
        const std::string out = (folder / "out.json").string(), err = (folder / "err.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::string w = std::to_string(width), h = std::to_string(height), f = folder.str();
        char* argv[] = {const_cast<char*>(PELLOX_LAYOUT_PROBE), const_cast<char*>(f.c_str()),
                        const_cast<char*>(document.c_str()),    const_cast<char*>(w.c_str()),
                        const_cast<char*>(h.c_str()),           nullptr};
        pid_t pid = 0;
        ProbeRun run;
        if (posix_spawn(&pid, PELLOX_LAYOUT_PROBE, &actions, nullptr, argv, environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        run.out = TempDir::read(out);
        run.err = TempDir::read(err);
        return run;
    }

    // The widgets of a successful run by id, in the order printed.
    static std::map<std::string, Dynamic> widgets(const Dynamic& printed,
                                                  std::vector<std::string>* order = nullptr) {
        std::map<std::string, Dynamic> byId;
        for (const Dynamic& w : printed["widgets"]) {
            byId[w["id"].get<std::string>()] = w;
            if (order) order->push_back(w["id"].get<std::string>());
        }
        return byId;
    }
};

struct Box {
    const char* id;
    double x, y, width, height;
};

void expectBoxes(const std::map<std::string, Dynamic>& byId, std::initializer_list<Box> boxes) {
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.id);
        auto it = byId.find(b.id);
        ASSERT_NE(it, byId.end());
        EXPECT_DOUBLE_EQ(it->second["x"].get<double>(), b.x);
        EXPECT_DOUBLE_EQ(it->second["y"].get<double>(), b.y);
        EXPECT_DOUBLE_EQ(it->second["width"].get<double>(), b.width);
        EXPECT_DOUBLE_EQ(it->second["height"].get<double>(), b.height);
    }
}

TEST_F(LayoutProbeTest, GeometryAtTwoGameSizes) {
    ProbeRun run = probe("geometry", 1280, 720);
    ASSERT_EQ(run.status, 0) << run.err;
    Dynamic printed = Dynamic::parse(run.out);
    std::vector<std::string> order;
    auto byId = widgets(printed, &order);
    // Registry order: the screen region first, then the document's widgets as built.
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], "screen");
    EXPECT_EQ(order[1], "tl");
    EXPECT_EQ(byId["tl"]["type"], "vexel.VxUIRegion");
    EXPECT_EQ(byId["tl"]["visible"], true);
    expectBoxes(byId, {
                          {"screen", 0, 0, 1280, 720}, {"tl", 0, 0, 100, 50},
                          {"br", 1180, 670, 100, 50},   // right and bottom flush
                          {"mid", 540, 310, 200, 100},  // centred on the screen
                          {"off", 1275, -5, 10, 10},    // right flush, then the offsets
                          {"pct", 640, 360, 320, 72},   // percentages of the screen
                          {"pts", 0, 0, 20, 30},        // points of 2 by 3 pixels
                          {"add", 0, 0, 110, 40},       // a reference plus and minus a number
                          {"mul", 0, 0, 150, 12},       // times, divided and floored
                          {"pow", 0, 0, 400, 2},        // a power
                          {"str", 0, 0, 1080, 10},      // from tl's right edge to br's left
                          {"ctr", 630, 350, 20, 20},    // centred on mid
                          {"cx", 620, 7, 40, 20},       // centred on the game area
                          {"bnd", 0, 0, 384, 5},        // at most 30% of the screen
                          {"rnd", 0, 0, 11, 10},        // rounded
                          {"below", 540, 414, 10, 10},  // anchored four below mid
                          {"r1", 0, 100, 20, 10},       // spread: (1280 - 100) / 2 apart
                          {"r2", 610, 100, 30, 10},    {"r3", 1230, 100, 50, 10},
                          {"c1", 0, 360, 10, 116},  // resized: (360 - 2 * 5) / 3
                          {"c2", 0, 481, 10, 116},     {"c3", 0, 602, 10, 116},
                          {"wide", 0, 0, 10, 10},
                      });
    EXPECT_FALSE(byId.count("square"));
    EXPECT_FALSE(byId.count("xga"));
    EXPECT_EQ(printed["failed"], true);
    EXPECT_DOUBLE_EQ(printed["failed_by"].get<double>(), 16);

    run = probe("geometry", 1024, 768);
    ASSERT_EQ(run.status, 0) << run.err;
    printed = Dynamic::parse(run.out);
    byId = widgets(printed);
    expectBoxes(byId, {
                          {"screen", 0, 0, 1024, 768},
                          {"br", 924, 718, 100, 50},
                          {"mid", 412, 334, 200, 100},
                          {"off", 1019, -5, 10, 10},
                          {"pct", 512, 384, 256, 76},  // a region's size is truncated
                          {"str", 0, 0, 824, 10},
                          {"ctr", 502, 374, 20, 20},
                          {"cx", 492, 7, 40, 20},
                          {"bnd", 0, 0, 307.2, 5},  // the post-load pass clamps without truncating
                          {"below", 412, 438, 10, 10},
                          {"r2", 482, 100, 30, 10},
                          {"r3", 974, 100, 50, 10},
                          {"c1", 0, 384, 10, 124},
                          {"c2", 0, 513, 10, 124},
                          {"c3", 0, 642, 10, 124},
                          {"square", 0, 0, 10, 10},
                          {"xga", 0, 0, 1, 1},
                      });
    EXPECT_FALSE(byId.count("wide"));
    EXPECT_DOUBLE_EQ(printed["failed_by"].get<double>(), 400 - 307.2);
}

TEST_F(LayoutProbeTest, TextsFromDefinitionsWithParamsAndAChangedRegion) {
    ProbeRun run = probe("texts", 1280, 720);
    ASSERT_EQ(run.status, 0) << run.err;
    auto byId = widgets(Dynamic::parse(run.out));
    ASSERT_TRUE(byId.count("title"));
    const Dynamic& title = byId["title"];
    EXPECT_EQ(title["type"], "vexel.VxUIText");
    EXPECT_DOUBLE_EQ(title["width"].get<double>(), 300);
    EXPECT_DOUBLE_EQ(title["x"].get<double>(), 490);
    EXPECT_DOUBLE_EQ(title["y"].get<double>(), 72);
    EXPECT_GT(title["height"].get<double>(), 24);
    // The element's children come before the definition's, in reverse order.
    EXPECT_EQ(title["params"], Dynamic::parse(R"(["go", 7])"));

    const Dynamic& note = byId["note"];
    EXPECT_EQ(note["visible"], false);
    EXPECT_DOUBLE_EQ(note["x"].get<double>(), 5);
    // A field width of 0 sizes the field to its text.
    EXPECT_GT(note["width"].get<double>(), 10);
    EXPECT_LT(note["width"].get<double>(), 100);
    EXPECT_TRUE(note["params"].is_null());
    expectBoxes(byId, {{"box", 0, 0, 10, 360}});  // changed after it was built
}

TEST_F(LayoutProbeTest, AMenuOfEveryElementKindAtTwoGameSizes) {
    const std::map<std::string, std::string> types = {
        {"panel", "vexel.VxUI9SliceSprite"},
        {"logo", "vexel.VxUISprite"},
        {"shade", "vexel.VxUISprite"},
        {"frame", "vexel.VxUISprite"},
        {"rule", "vexel.VxUILine"},
        {"hp", "vexel.VxUIBar"},
        {"title", "vexel.VxUIText"},
        {"play", "vexel.VxUIButton"},
        {"sound", "vexel.VxUIButton"},
        {"who", "vexel.VxUIInputText"},
        {"mute", "vexel.VxUICheckBox"},
        {"speed", "vexel.VxUIRadioGroup"},
        {"volume", "vexel.VxUINumericStepper"},
        {"level", "vexel.VxUIDropDownMenu"},
        {"tabs", "vexel.VxUITabMenu"},
    };
    struct Size {
        int w, h;
    };
    for (const Size g : {Size{320, 240}, Size{640, 360}}) {
        SCOPED_TRACE(std::to_string(g.w) + "x" + std::to_string(g.h));
        const ProbeRun run = probe("menu", g.w, g.h);
        ASSERT_EQ(run.status, 0) << run.err;
        const Dynamic printed = Dynamic::parse(run.out);
        EXPECT_EQ(printed["failed"], false);
        auto byId = widgets(printed);
        for (const auto& [id, type] : types) {
            ASSERT_TRUE(byId.count(id)) << id;
            EXPECT_EQ(byId[id]["type"], type) << id;
            EXPECT_EQ(byId[id]["visible"], true) << id;
        }
        const double W = g.w, H = g.h;
        // One line of the default 8-point font: the input field's height.
        const double line = byId["who"]["height"].get<double>();
        EXPECT_GE(line, 8);
        EXPECT_LE(line, 20);
        expectBoxes(
            byId, {
                      {"panel", 10, 10, W * 0.25, H * 0.2},
                      {"logo", W - 8 - 10, 10, 8, 4},  // the image's own size, right flush, then x -10
                      {"shade", 0, H - 20, 40, 20},    // bottom flush
                      {"frame", 100, 10, 30, 20},
                      {"rule", W / 4, 78, W / 2, 2},  // half the screen wide, centred, thickness 2
                      {"hp", 10, 84, 100, 10},
                      {"play", 10, 100, 60, 20},
                      {"sound", 80, 100, 60, 20},   // play.right + 10, level with play
                      {"who", 150, 100, 80, line},  // sound.right + 10
                      // The box (12) + 2 + the label's 100; as high as the box.
                      {"mute", 10, 126, 12 + 2 + 100, 12},
                      // Built with the default 16-pixel boxes first: (16 + 2 + 100) + 5 wide, two rows
                      // 16 apart, 16 + 16 + 5 high; the 12-pixel pictures loaded afterwards never shrink it.
                      {"speed", 10, 144, 16 + 2 + 100 + 5, 16 + 16 + 5},
                      // A 25-wide field, then two square buttons one line + 2 high, one pixel above it.
                      {"volume", 100, 126, 25 + 1 + 2 * (line + 2), line + 2},
                      // The 120 by 20 header, its text 2 in from the left, the closed list of two
                      // 20-high rows below it.
                      {"level", 96, 150, 2 + 120, 20 + 2 * 20},
                      // 20-high tabs over the 100 by 60 panel, which overlaps them by 2; bottom right.
                      {"tabs", W - 100, H - (20 - 2 + 60), 100, 20 - 2 + 60},
                  });
        // Below the panel, as wide as it; one line of the bold font.
        EXPECT_DOUBLE_EQ(byId["title"]["x"].get<double>(), 10);
        EXPECT_DOUBLE_EQ(byId["title"]["y"].get<double>(), 10 + H * 0.2 + 4);
        EXPECT_DOUBLE_EQ(byId["title"]["width"].get<double>(), W * 0.25);
        EXPECT_LE(byId["title"]["height"].get<double>(), line);
        EXPECT_EQ(byId["play"]["params"], Dynamic::parse(R"(["play"])"));
        EXPECT_EQ(byId["mute"]["params"], Dynamic::parse(R"([{"name": "checked", "value": false}])"));
    }
}

TEST_F(LayoutProbeTest, ErrorsEndWithTheirTextAndAStatus) {
    ProbeRun run = probe("broken", 640, 480);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("VxUI._alignThing(): axis must be \"horizontal\" or \"vertical\"!"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(run.out.empty());

    run = probe("nothing_here", 640, 480);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("nothing_here"), std::string::npos) << run.err;

    EXPECT_EQ(probe("geometry", 0, 480).status, 2);
}

}  // namespace
