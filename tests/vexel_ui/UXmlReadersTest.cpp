/*
 * Checks how U reads an attribute as text, Bool, Int, Float, list, colour, point, blend mode or
 * image path, and how it compares two texts under a named type. Scalar readers take their default
 * only when the attribute is absent, while lists and single colours also take it for empty text.
 * Unreadable numbers become 0 or NaN, but unreadable colours raise an error. The tables pass
 * defaults that differ from the parsed results, so a wrong fallback shows up.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UITestSupport.h"
#include "vexel/addons/ui/U.h"

namespace vexel::test {
namespace {

using platform::BlendMode;

// One element with the attributes of a table row; "absent" rows use an element without it.
XmlNode element(const std::optional<String>& value) {
    if (!value) return parseXml("<e/>");
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("e");
    e.append_attribute("a").set_value(value->c_str());
    // doc is destroyed on return, so the element is copied into a document that the returned
    // handle keeps alive. Setting the value through pugixml also spares the rows any escaping.
    return U::copyXml(e);
}

// An attribute that is present but empty stays empty and does not take the default. Spaces are
// kept, lower-casing happens only on request, and a null default reads as empty text.
TEST(UXmlReadersTest, StrReadsAsWrittenAndFallsBackOnlyWhenAbsent) {
    struct Case {
        std::optional<String> value;
        Bool lower;
        std::optional<String> def;
        String expected;
    } cases[] = {
        {std::nullopt, false, String(), ""},
        {std::nullopt, false, String("dflt"), "dflt"},
        {std::nullopt, false, std::nullopt, ""},
        {String(""), false, String("dflt"), ""},
        {String(" Mixed Case "), false, String(), " Mixed Case "},
        {String(" Mixed Case "), true, String(), " mixed case "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U::xml_str(element(c.value), "a", c.lower, c.def), c.expected)
            << c.value.value_or("<absent>");
}

// Numbers are read from the front and stop at the first character that does not fit: "12px" gives
// 12, and "-3.5e2x" gives -3 as Int but -350 as Float. Hexadecimal is known to the Int reader
// only, so "0xff" is 255 there and 0 as Float. Bool accepts "true" in any case and "1", without
// trimming.
TEST(UXmlReadersTest, BoolIntAndFloatParseTheTextAndTakeTheDefaultOnlyWhenAbsent) {
    struct Case {
        std::optional<String> value;
        Bool b;
        Int i;
        Float f;  // NaN: not a number
    } cases[] = {
        {String("TRUE"), true, 0, NAN},   {String("True"), true, 0, NAN},
        {String("1"), true, 1, 1},        {String("yes"), false, 0, NAN},
        {String(" true"), false, 0, NAN}, {String("12px"), false, 12, 12},
        {String("0xff"), false, 255, 0},  {String("abc"), false, 0, NAN},
        {String(""), false, 0, NAN},      {String("-3.5e2x"), false, -3, -350},
        {String("  .5"), false, 0, 0.5},  {std::nullopt, true, 7, 2.5},
    };
    for (const Case& c : cases) {
        XmlNode e = element(c.value);
        const String label = c.value.value_or("<absent>");
        // The default is true, so rows such as "yes" that expect false show that unknown text is
        // not treated as absent.
        EXPECT_EQ(U::xml_bool(e, "a", true), c.b) << label;
        EXPECT_EQ(U::xml_i(e, "a", 7), c.i) << label;
        Float f = U::xml_f(e, "a", 2.5);
        if (std::isnan(c.f))
            EXPECT_TRUE(std::isnan(f)) << label;
        else
            EXPECT_DOUBLE_EQ(f, c.f) << label;
    }
    // Absent with the defaults' defaults.
    XmlNode none = element(std::nullopt);
    EXPECT_FALSE(U::xml_bool(none, "a"));
    EXPECT_EQ(U::xml_i(none, "a"), 0);
    EXPECT_EQ(U::xml_f(none, "a"), 0);
}

TEST(UXmlReadersTest, ArraysSplitAtEveryCommaAndEmptyTextGivesTheDefault) {
    XmlNode e =
        parseXml(R"(<e s="a, B,,c" i="1,x,0x10, 4" f="1.5,,-2" c="0xFF0000,red,#80112233" empty=""/>)");
    // Lower-casing is on by default here, unlike in xml_str. Items are not trimmed, and the empty
    // text between two commas remains an item.
    EXPECT_EQ(U::xml_strArray(e, "s"), (std::vector<String>{"a", " b", "", "c"}));
    EXPECT_EQ(U::xml_strArray(e, "s", false), (std::vector<String>{"a", " B", "", "c"}));
    EXPECT_EQ(U::xml_strArray(e, "empty", true, std::vector<String>{"d"}), (std::vector<String>{"d"}));
    EXPECT_EQ(U::xml_strArray(e, "missing"), std::nullopt);
    // Text that is no number becomes 0 in an Int list, while the empty item in the Float list
    // below becomes NaN.
    EXPECT_EQ(U::xml_iArray(e, "i"), (std::vector<Int>{1, 0, 16, 4}));
    EXPECT_EQ(U::xml_iArray(e, "empty"), std::nullopt);
    std::optional<std::vector<Float>> f = U::xml_fArray(e, "f");
    ASSERT_TRUE(f);
    ASSERT_EQ(f->size(), 3u);
    EXPECT_EQ((*f)[0], 1.5);
    EXPECT_TRUE(std::isnan((*f)[1]));
    EXPECT_EQ((*f)[2], -2);
    // A six-digit colour gets full alpha and an eight-digit one keeps its own; names may be mixed
    // in.
    EXPECT_EQ(U::xml_colorArray(e, "c"),
              (std::vector<VxColor>{VxColor(0xFFFF0000u), VxColor::RED, VxColor(0x80112233u)}));
    EXPECT_EQ(U::xml_fArray(e, "missing"), std::nullopt);
}

TEST(UXmlReadersTest, ColorsParseOrRaiseTheParseHexError) {
    XmlNode e = parseXml(R"(<e red="#FF0000" argb="0x80ABCDEF" named="Blue" empty="" bad="nope"/>)");
    EXPECT_EQ(U::xml_color(e, "red"), VxColor(0xFFFF0000u));
    EXPECT_EQ(U::xml_color(e, "argb"), VxColor(0x80ABCDEFu));
    EXPECT_EQ(U::xml_color(e, "named", false, VxColor::WHITE), VxColor::BLUE);
    // Empty text takes the default, but unreadable text raises, as the "bad" case below shows.
    EXPECT_EQ(U::xml_color(e, "empty", false, VxColor::WHITE), VxColor::WHITE);
    EXPECT_EQ(U::xml_color(e, "missing"), std::nullopt);
    EXPECT_EQ(errorOf([&] { U::xml_color(e, "bad"); }), "U.parseHex() unable to parse hex String nope");
    XmlNode list = parseXml(R"(<e c="red,zzz"/>)");
    // One unreadable entry fails the whole list; the colours read before it are not returned.
    EXPECT_EQ(errorOf([&] { U::xml_colorArray(list, "c"); }), "U.parseHex() unable to parse hex String zzz");
}

TEST(UXmlReadersTest, NamePointBlendAndImageAttributes) {
    // The name goes before the id, and an empty name counts as missing. The result is lower-cased,
    // so code that compares against it must use lower case too.
    EXPECT_EQ(U::xml_name(parseXml(R"(<e name="OK_Button" id="other"/>)")), "ok_button");
    EXPECT_EQ(U::xml_name(parseXml(R"(<e id="Main"/>)")), "main");
    EXPECT_EQ(U::xml_name(parseXml(R"(<e name="" id="Main"/>)")), "main");
    EXPECT_EQ(U::xml_name(parseXml("<e/>")), "");

    // The raw string needs the X delimiter because the value of p ends in a bracket followed by a
    // quote, which would close a plain raw string.
    XmlNode e = parseXml(R"X(<e p="(10, 20)" q="1,2,3" b="MULTIPLY" g="Icons/Big-One" none=""/>)X");
    Ref<VxPoint> p = U::xml_pt(e, "p");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->x, 10);
    EXPECT_EQ(p->y, 20);
    EXPECT_FALSE(U::xml_pt(e, "q"));
    auto fallback = makeRef<VxPoint>(3, 4);
    // The default point itself is returned, not a copy, so a caller that changes the result
    // changes the default too.
    EXPECT_EQ(U::xml_pt(e, "missing", fallback), fallback);
    EXPECT_EQ(U::xml_blend(e, "b"), BlendMode::MULTIPLY);
    EXPECT_EQ(U::xml_blend(e, "missing"), BlendMode::NORMAL);
    EXPECT_EQ(U::xml_gfx(e, "g"), "assets/gfx/icons/big_one.png");
    // Empty and absent attributes give an empty path here, whereas U::gfx turns a null id into
    // "assets/gfx/.png".
    EXPECT_EQ(U::xml_gfx(e, "none"), "");
    EXPECT_EQ(U::xml_gfx(e, "missing"), "");
}

// The numbers pin the platform enum's values as well as the names, so reordering the enum fails
// here. Names ignore case; "shader", empty and unknown names all fall back to normal, which is 10.
TEST(UXmlReadersTest, BlendModeNamesAndTheirPlatformValues) {
    const std::pair<const char*, Int> table[] = {
        {"add", 0},     {"alpha", 1},     {"darken", 2},  {"difference", 3}, {"erase", 4},   {"hardlight", 5},
        {"invert", 6},  {"layer", 7},     {"lighten", 8}, {"multiply", 9},   {"normal", 10}, {"overlay", 11},
        {"screen", 12}, {"subtract", 14}, {"shader", 10}, {"HardLight", 5},  {"", 10},       {"bogus", 10},
    };
    for (const auto& [name, value] : table)
        EXPECT_EQ(static_cast<Int>(U::blendModeFromString(name)), value) << name;
}

// The type decides the result: 2 is below 10 as int, but "2" sorts after "10" as string. As int,
// "abc" reads as 0 and equals "0"; as float it would be NaN, which equals nothing. A null operator
// means equality, bool knows no ordering, and a type name in the wrong case makes the comparison
// false.
TEST(UXmlReadersTest, CompareStringVarsByType) {
    const std::optional<String> none;
    struct Case {
        std::optional<String> a, b;
        const char* type;
        std::optional<String> op;
        Bool expected;
    } cases[] = {
        {String("2"), String("10"), "int", String("<"), true},
        {String("2"), String("10"), "string", String("<"), false},
        {String("same"), String("same"), "string", String("="), true},
        {String("same"), String("other"), "string", String("!=="), true},
        {none, none, "string", String("=="), true},
        {String("abc"), String("0"), "int", String("=="), true},
        {String("2.5"), String("2.50"), "float", std::nullopt, true},
        {String("x"), String("x"), "float", String("=="), false},
        {String("x"), String("x"), "float", String("!="), true},
        {String("x"), String("1"), "float", String("<"), false},
        {String("1.5"), String("2"), "float", String(">="), false},
        {String("TRUE"), String("1"), "bool", String("=="), true},
        {String("true"), String("no"), "bool", String("!="), true},
        {String("true"), String("true"), "bool", String("<="), false},
        {String("1"), String("1"), "Int", String("=="), false},
        {String("1"), String("1"), "int", String("==="), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U::compareStringVars(c.a, c.b, c.type, c.op), c.expected)
            << c.a.value_or("null") << " " << c.op.value_or("null") << " " << c.b.value_or("null") << " as "
            << c.type;
}

// An operator outside the six gives false even for equal values, so a mistyped one looks like a
// failed comparison and not like an error. The string type above is more lenient and also takes
// "=" and "!==".
TEST(UXmlReadersTest, NumericTestsKnowSixOperators) {
    for (const char* op : {"=", "!==", "<>", ""}) {
        EXPECT_FALSE(U::test_int(1, op, 1)) << op;
        EXPECT_FALSE(U::test_float(1, op, 1)) << op;
    }
    EXPECT_TRUE(U::test_int(1, "<", 2));
    EXPECT_TRUE(U::test_int(2, ">=", 2));
    EXPECT_TRUE(U::test_float(1.5, "!=", 2));
    // By the usual floating-point rules NaN differs from everything, itself included, and is never
    // ordered.
    EXPECT_TRUE(U::test_float(NAN, "!=", NAN));
    EXPECT_FALSE(U::test_float(NAN, "<=", 1));
}

// The lists hold for a native Windows desktop build, where "linux" and "mac" are false; another
// target would need other lists. Names ignore case, and an empty name is false.
TEST(UXmlReadersTest, BuildTargetNamesOfTheDesktopBuild) {
    for (const char* name :
         {"cpp", "desktop", "loam_next", "natv", "next", "sys", "windows", "Windows", "DESKTOP", "CPP"})
        EXPECT_TRUE(U::checkVorndef(name)) << name;
    for (const char* name : {"android", "console-pc",  "console_pc", "demo", "flash",  "html5", "ios", "js",
                             "legacy",  "loam_legacy", "linux",      "mac",  "mobile", "neko",  "ps3", "ps4",
                             "tvos",    "vita",        "web",        "wiiu", "xbox1",  ""})
        EXPECT_FALSE(U::checkVorndef(name)) << name;
}

}  // namespace
}  // namespace vexel::test
