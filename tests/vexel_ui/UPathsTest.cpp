/*
 * Pins how U turns short ids into asset paths for images, fonts and sounds, and which ids are
 * refused for leaving the asset roots. The plain tests compare strings only; the fixture tests put
 * files into the asset library first and then resolve ids against it. U::font and FontFixer share
 * the static map FontFixer::name2File, which outlives a test, so a test that depends on its
 * content resets it first.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "platform/core/Dynamic.h"
#include "vexel/addons/ui/FontFixer.h"
#include "vexel/addons/ui/U.h"

namespace vexel::test {
namespace {

// Without a prefix the id is lower-cased, "-" becomes "_", and the folder and ".png" are added, so
// "Button-Big" gives "assets/gfx/button_big.png". With "raw:" the text is still lower-cased, but
// hyphens stay and no folder is put in front.
TEST(UPathsTest, ImageIds) {
    struct Case {
        String id;
        std::vector<String> dirs;
        String expected;
    } cases[] = {
        {"Button-Big", {}, "assets/gfx/button_big.png"},
        {"back.jpg", {}, "assets/gfx/back.jpg"},
        {"raw:img/panel.png", {}, "img/panel.png"},
        {"raw:Data/Big-Icon", {}, "data/big-icon.png"},
        {"panel", {"ui", "dark"}, "assets/gfx/ui/dark/panel.png"},
        {"panel", {"ui", "", "skipped"}, "assets/gfx/ui/panel.png"},
        {"panel", {"", "ignored"}, "assets/gfx/panel.png"},
        {"frame.stitch.txt", {}, "assets/gfx/frame.stitch.txt"},
        {"assets/gfx/box.png", {}, "assets/gfx/box.png"},
    };
    for (const Case& c : cases) {
        std::vector<String> d = c.dirs;
        // Rows list between zero and three folders, so the copy is padded with empty strings to
        // make d[0] to d[3] valid. The first empty folder ends the chain: {"ui", "", "skipped"}
        // contributes only "ui".
        d.resize(4);
        EXPECT_EQ(U::gfx(c.id, d[0], d[1], d[2], d[3]), c.expected) << c.id;
    }
    // A null id counts as an empty name, which leaves just the folder and the extension.
    EXPECT_EQ(U::gfx(std::nullopt), "assets/gfx/.png");

    // Unlike gfx, get_gfx keeps case and hyphens. An extension needs its dot: "png" is a plain
    // name and becomes "png.png".
    const std::pair<const char*, const char*> raw[] = {
        {"tile.png", "assets/gfx/tile.png"},         {"png", "assets/gfx/png.png"},
        {"my.jpg.file", "assets/gfx/my.jpg..jpg"},   {"RAW:Keep/Case", "Keep/Case.png"},
        {"Mixed-Case", "assets/gfx/Mixed-Case.png"},
    };
    for (const auto& [text, expected] : raw) EXPECT_EQ(U::get_gfx(text), expected) << text;
}

TEST(UPathsTest, FontSoundAndSeparatorRules) {
    // _font stops before the file extension: it adds the folder unless it is already there, then
    // the style letter. A style it does not know, such as "heavy", adds nothing.
    EXPECT_EQ(U::_font("vera", String("Bold")), "assets/fonts/verab");
    EXPECT_EQ(U::_font("assets/fonts/vera", String("z")), "assets/fonts/veraz");
    EXPECT_EQ(U::_font("assets/fonts/vera", String("heavy")), "assets/fonts/vera");
    EXPECT_EQ(U::_font("vera", std::nullopt), "assets/fonts/vera");
    // Style names ignore case, and bold with italic in either order gives the single letter "z".
    // Words for a plain face give no suffix, the same as empty text.
    const std::pair<const char*, const char*> styles[] = {
        {"b", "b"},           {"BOLD", "b"},   {"bi", "z"},
        {"bold-italic", "z"}, {"boldi", "z"},  {"bolditalic", "z"},
        {"ib", "z"},          {"ibold", "z"},  {"italic-bold", "z"},
        {"italicbold", "z"},  {"Z", "z"},      {"i", "i"},
        {"italic", "i"},      {"", ""},        {"none", ""},
        {"normal", ""},       {"regular", ""}, {"all", ""},
    };
    for (const auto& [style, suffix] : styles)
        EXPECT_EQ(U::fontStr("f", String(style)), "assets/fonts/f" + String(suffix)) << style;

    EXPECT_EQ(U::sfx("click"), "assets/sfx/click.ogg");
    EXPECT_EQ(U::sfx("RAW:sounds/beep"), "sounds/beep.ogg");
    // Here the prefix is matched by case: the upper-case form drops the folder, the lower-case one
    // stays as part of the file name.
    EXPECT_EQ(U::sfx("raw:beep"), "assets/sfx/raw:beep.ogg");
    EXPECT_EQ(U::slash(), "\\");
    EXPECT_EQ(U::fixSlash("a/b/c"), "a\\b\\c");
}

// The id is normalised before it is judged: "." and doubled slashes vanish and ".." removes one
// folder. It is refused, as nullopt, once ".." would climb above the start, or when it is absolute
// or has a drive letter. A library prefix is kept and its path judged separately, so
// "shared:assets/../x" becomes "shared:x" but "shared:../x" is refused.
TEST(UPathsTest, AssetIdsStayInsideTheRoots) {
    const std::pair<const char*, std::optional<String>> cases[] = {
        {"assets/gfx/a.png", String("assets/gfx/a.png")},
        {"assets//gfx/./a.png", String("assets/gfx/a.png")},
        {"assets/xml/../data/x.xml", String("assets/data/x.xml")},
        {"shared:assets/shared/a.png", String("shared:assets/shared/a.png")},
        {"shared:assets/../x", String("shared:x")},
        {"../x", std::nullopt},
        {"assets/../../x", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"\\\\server\\share", std::nullopt},
        {"C:/Windows/win.ini", std::nullopt},
        {"shared:../x", std::nullopt},
        {"assets\\..\\..\\x", std::nullopt},
    };
    for (const auto& [id, expected] : cases) EXPECT_EQ(U::safeAssetId(id), expected) << id;
    // The explicit length is what carries the NUL into the call; built from the bare literal, the
    // view would end after "a".
    EXPECT_EQ(U::safeAssetId(std::string_view("a\0b", 3)), std::nullopt);
}

// GoogleTest allows one fixture class per suite, so tests that need the library and folder of
// UITest cannot share a suite name with the plain tests above.
class UPathsAssetsTest : public UITest {};

TEST_F(UPathsAssetsTest, JsonReadsTextAssets) {
    // The keys are written out of alphabetical order on purpose: a sorted map would begin with
    // "a".
    addText("assets/json/cfg.json", R"({"b": 2, "a": 1.5})");
    addText("assets/json/empty.json", "");
    addText("assets/json/bad.json", "{oops");
    addText("data/raw.txt", "[1, 2]");
    Dynamic cfg = U::json("cfg");
    ASSERT_TRUE(cfg.is_object());
    EXPECT_EQ(cfg.begin().key(), "b");  // key order kept
    EXPECT_TRUE(cfg["a"].is_number_float());
    // The second argument is the extension and the third replaces the default folder, giving
    // "data/raw.txt".
    EXPECT_EQ(U::json("raw", String("txt"), String("data/")), Dynamic::parse("[1, 2]"));
    // Empty, missing and refused ids all give null, so a caller cannot tell them apart; only text
    // that is present but malformed raises.
    EXPECT_TRUE(U::json("empty").is_null());
    EXPECT_TRUE(U::json("missing").is_null());
    EXPECT_TRUE(U::json("../../x").is_null());
    EXPECT_NE(errorOf([] { U::json("bad"); }).find("malformed JSON"), String::npos);
}

TEST_F(UPathsAssetsTest, FontsResolveToTheInstalledFilesThroughStyleLetters) {
    addInstalledFonts();
    // Starts without names left by earlier tests, so the lookup at the end can only succeed
    // through the calls made here.
    FontFixer::name2File.reset();
    EXPECT_EQ(U::font("vera"), "assets/fonts/vera.ttf");
    EXPECT_EQ(U::font("vera", String("bold")), "assets/fonts/verab.ttf");
    EXPECT_EQ(U::font("vera", String("italic")), "assets/fonts/verai.ttf");
    EXPECT_EQ(U::font("vera", String("bold-italic")), "assets/fonts/veraz.ttf");
    EXPECT_EQ(U::font("vera.ttf"), "assets/fonts/vera.ttf");
    EXPECT_EQ(U::font("assets/fonts/vcr"), "assets/fonts/vcr.ttf");
    // A missing font keeps its computed id; an .otf that exists is found instead.
    EXPECT_EQ(U::font("nothing", String("b")), "assets/fonts/nothingb.ttf");
    // A real font is needed because the last check looks it up by the name stored inside the file.
    // copy_file throws if the system font is not installed, which fails the test.
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
                               dir / "assets/fonts/serif.otf");
    ASSERT_TRUE(
        library->addFile("assets/fonts/serif.otf", platform::AssetType::FONT, "assets/fonts/serif.otf"));
    EXPECT_EQ(U::font("serif"), "assets/fonts/serif.otf");
    // Each resolved file was registered under its font's name.
    ASSERT_TRUE(FontFixer::name2File);
    EXPECT_EQ(FontFixer::fix(String("DejaVu Serif")), "assets/fonts/serif.otf");
}

TEST_F(UPathsAssetsTest, FontFixerRegistersLoadableFontsOnly) {
    addInstalledFonts();
    dir.write("assets/fonts/broken.ttf", "no font in here");
    ASSERT_TRUE(
        library->addFile("assets/fonts/broken.ttf", platform::AssetType::FONT, "assets/fonts/broken.ttf"));
    FontFixer::name2File.reset();
    // add hands back the path it was given even when the font cannot be loaded, so the return
    // value does not show whether anything was registered.
    EXPECT_EQ(FontFixer::add("assets/fonts/broken.ttf"), "assets/fonts/broken.ttf");
    EXPECT_EQ(FontFixer::add("assets/fonts/none.ttf"), "assets/fonts/none.ttf");
    // The map was reset above, so this dereference also relies on add creating it when it
    // registers nothing.
    EXPECT_TRUE(FontFixer::name2File->empty());

    EXPECT_EQ(FontFixer::add("assets/fonts/vcr.ttf"), "assets/fonts/vcr.ttf");
    EXPECT_EQ(FontFixer::fix(String("VCR OSD Mono")), "assets/fonts/vcr.ttf");
    // A name passed in is used as the key instead of the font's own. Once it is known, the stored
    // path wins and the path argument is ignored, as the next call shows.
    EXPECT_EQ(FontFixer::add("assets/fonts/vera.ttf", String("Custom")), "assets/fonts/vera.ttf");
    EXPECT_EQ(FontFixer::add("anything", String("Custom")), "assets/fonts/vera.ttf");  // known name
    // Names containing ".ttf" are never looked up; ".otf" names are.
    (*FontFixer::name2File)["x.ttf"] = "elsewhere";
    (*FontFixer::name2File)["x.otf"] = "elsewhere";
    EXPECT_EQ(FontFixer::fix(String("x.ttf")), "x.ttf");
    EXPECT_EQ(FontFixer::fix(String("x.otf")), "elsewhere");
    EXPECT_EQ(FontFixer::fix(std::optional<String>()), std::nullopt);
}

}  // namespace
}  // namespace vexel::test
