/*
 * Calls U's static functions and reads FontDef's members by name, through the property registries,
 * instead of directly. Arguments and results travel as VxValue, which holds a plain value, an
 * object with its own registry, or null. Bad arguments and unknown names must end in an error.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "platform/core/Dynamic.h"
#include "vexel/addons/ui/FontDef.h"
#include "vexel/addons/ui/U.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel::test {
namespace {

// Passes a null self, because static functions belong to no object.
VxValue call(std::string_view name, const std::vector<VxValue>& args = {}) {
    return U::classStatics().call(nullptr, name, args);
}

TEST(UByNameTest, TheValueFunctionsAnswerByName) {
    EXPECT_EQ(call("padDigits", {7, 3}).value(), "007");
    EXPECT_EQ(call("padDigits", {7, 3, String("x")}).value(), "xx7");
    EXPECT_EQ(call("gfx", {String("Button-Big")}).value(), "assets/gfx/button_big.png");
    // As integers 2 < 10 is true; compared as text, "2" would come after "10".
    EXPECT_EQ(call("compareStringVars", {String("2"), String("10"), String("int"), String("<")}).value(),
              true);
    EXPECT_EQ(call("compareStringVars", {String("a"), String("a"), String("string")}).value(), true);
    EXPECT_EQ(call("intStr_to_arr", {String("1,3-4")}).value(), Dynamic::array({1, 3, 4}));
    EXPECT_EQ(call("dirStr", {1, -1}).value(), "NE");
    EXPECT_EQ(call("dirStr", {}).value(), "NONE");
    EXPECT_EQ(call("checkVorndef", {String("Windows")}).value(), true);
    VxValue p = call("pointify", {String("3x4")});
    EXPECT_TRUE(p.isObject());
    // The result brings its own registry and self pointer, and y is read through those.
    EXPECT_EQ(p.object.registry->get(p.object.self, "y"), 4.0);
    EXPECT_TRUE(call("pointify", {VxValue()}).isNull());
    EXPECT_EQ(errorOf([] { call("hexChar2dec", {String("G")}); }), "U.hexChar2dec() illegal char(G)");
}

TEST(UByNameTest, FileAccessAndUnknownNamesAreRefused) {
    // "nothing" stands beside the file functions, which must fail by name as well.
    for (const char* name : {"readXml", "readAccess", "writeXml", "nothing"})
        EXPECT_NE(errorOf([name] { call(name, {String("/etc/passwd")}); }), "") << name;
    // Text where a number is expected raises an error instead of being converted.
    EXPECT_NE(errorOf([] { call("padDigits", {String("seven"), 3}); }), "");
}

TEST(UByNameTest, RecordsHaveMembersByName) {
    auto f = makeRef<FontDef>("vera", String(".ttf"), String("assets/fonts/vera.ttf"));
    const VxPropertyRegistry& r = f->propertyRegistry();
    EXPECT_EQ(r.className(), "vexel.addons.ui.FontDef");
    // The registry passes "size" on to the nested format object, where the next line finds it.
    r.set(f->propertySelf(), "size", Dynamic(12));
    EXPECT_EQ(f->format->size, 12);
    EXPECT_EQ(U::field(f, "file").value(), "assets/fonts/vera.ttf");
    EXPECT_EQ(U::field(f, "border").isObject(), true);
    EXPECT_NE(errorOf([&] { r.set(f->propertySelf(), "size", Dynamic("big")); }), "");
    // An empty target is refused, and the border already there must survive the attempt.
    EXPECT_NE(errorOf([&] { r.setObject(f->propertySelf(), "border", VxPropertyTarget{}); }), "");
    EXPECT_TRUE(f->border);
}

}  // namespace
}  // namespace vexel::test
