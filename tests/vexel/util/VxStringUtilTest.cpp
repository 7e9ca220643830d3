/*
 * Pins down the text that VxStringUtil produces for numbers, lists, debug pairs, addresses and
 * class names, mostly as tables of calls with their exact results. Many cases sit on an edge:
 * empty or null input, an index out of range, a value that must be cut and not rounded. Two tests
 * change state shared by the whole program, the debug precision and the trace sink, and put it
 * back before they end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "platform/core/Dynamic.h"
#include "vexel/util/VxStringUtil.h"

using namespace vexel;

TEST(VxStringUtil, TimeAndNumbers) {
    // The order of the two tick values does not matter, and their difference may exceed 32 bits:
    // from -2147483648 to 2147483647 is 4294967295 ms. Times and money are cut, not rounded, so
    // 59.999 stays below a minute and 999.999 gives "999.99". The second flag of formatMoney swaps
    // the roles of comma and point. Byte units end at PB, hence 1024PB for 2 to the power 60.
    struct Case {
        String got, expected;
    } cases[] = {
        {VxStringUtil::formatTicks(1000, 3500), "2.5s"},
        {VxStringUtil::formatTicks(3500, 1000), "2.5s"},
        {VxStringUtil::formatTicks(-2147483647 - 1, 2147483647), "4294967.295s"},
        {VxStringUtil::formatTime(0), "0:00"},
        {VxStringUtil::formatTime(3725), "62:05"},
        {VxStringUtil::formatTime(65.5, true), "1:05.50"},
        {VxStringUtil::formatTime(59.999, true), "0:59.99"},
        {VxStringUtil::formatMoney(1234567.891), "1,234,567.89"},
        {VxStringUtil::formatMoney(1000), "1,000.00"},
        {VxStringUtil::formatMoney(-5.5, true, false), "-5,50"},
        {VxStringUtil::formatMoney(0), "0.00"},
        {VxStringUtil::formatMoney(999.999), "999.99"},
        {VxStringUtil::formatMoney(1000000, false), "1,000,000"},
        {VxStringUtil::formatMoney(1002003, false, false), "1.002.003"},
        {VxStringUtil::formatMoney(0.5, true, false), "0,50"},
        {VxStringUtil::formatMoney(INFINITY), "Infinity"},  // no endless grouping
        {VxStringUtil::formatBytes(1536), "1.5kB"},
        {VxStringUtil::formatBytes(512), "512Bytes"},
        {VxStringUtil::formatBytes(1023), "1023Bytes"},
        {VxStringUtil::formatBytes(1024), "1kB"},
        {VxStringUtil::formatBytes(std::ldexp(1.0, 60)), "1024PB"},
        {VxStringUtil::formatBytes(1500000, 0), "1MB"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(VxStringUtil, ListsAndMaps) {
    EXPECT_EQ(VxStringUtil::formatArray(Dynamic::parse(R"([1, 2.5, "a", true, null])")),
              "1, 2.5, a, true, null");
    EXPECT_EQ(VxStringUtil::formatArray(Dynamic()), "");
    EXPECT_EQ(VxStringUtil::formatArray(Dynamic("not an array")), "");
    EXPECT_EQ(VxStringUtil::formatArray(Dynamic::array()), "");
    EXPECT_EQ(VxStringUtil::formatArray(std::vector<Float>{1, 0.5}), "1, 0.5");
    // Keys of a parsed object keep the order they were written in, while the std::map below lists
    // them sorted.
    EXPECT_EQ(VxStringUtil::formatStringMap(Dynamic::parse(R"({"b": 1, "a": 2})")), "b, a");
    EXPECT_EQ(VxStringUtil::formatStringMap(Dynamic::object()), "");
    EXPECT_EQ(VxStringUtil::formatStringMap(std::map<String, int>{{"x", 1}, {"y", 2}}), "x, y");
}

namespace {
// Stands for a user type as the value of a pair: its text comes from toString().
struct Named {
    String toString() const { return "(named)"; }
};
}  // namespace

TEST(VxStringUtil, DebugString) {
    // The pool is shared by the whole program, so it is emptied first; the lengths below then
    // count only the pairs of this test.
    VxPool<LabelValuePair>& pool = LabelValuePair::get_pool();
    pool.clear();
    EXPECT_EQ(
        VxStringUtil::getDebugString({LabelValuePair::weak("x", 1.23456), LabelValuePair::weak("y", 2)}),
        "(x: 1.235 | y: 2)");
    // Building the string hands its pairs back to the pool, so a pair made with weak() should not
    // be read afterwards as if it still held its values.
    EXPECT_EQ(pool.get_length(), 2);
    // The same pairs serve the next string.
    Ref<LabelValuePair> reused = LabelValuePair::weak("a", true);
    // weak() took one of the two waiting pairs instead of making a third.
    EXPECT_EQ(pool.get_length(), 1);
    EXPECT_EQ(VxStringUtil::getDebugString({reused}), "(a: true)");
    EXPECT_EQ(pool.get_length(), 2);
    EXPECT_FALSE(reused->label);  // destroyed on its way back

    EXPECT_EQ(VxStringUtil::getDebugString({}), ")");
    EXPECT_EQ(VxStringUtil::getDebugString(std::vector<Ref<LabelValuePair>>{}), ")");
    EXPECT_EQ(
        VxStringUtil::getDebugString({LabelValuePair::weak("s", "text"), LabelValuePair::weak("n", nullptr),
                                      LabelValuePair::weak("o", Named())}),
        "(s: text | n: null | o: (named))");
    // A pair that was never given a label or value prints both as null.
    EXPECT_EQ(VxStringUtil::getDebugString({makeRef<LabelValuePair>()}), "(null: null)");

    // The precision is a static setting, so it is saved here and restored below for the tests that
    // run later.
    Int saved = VxStringUtil::debugPrecision;
    VxStringUtil::debugPrecision = 1;
    // Debug numbers are rounded, unlike money: 0.25 with one decimal becomes 0.3, as 1.23456
    // became 1.235 with the setting found at the start.
    EXPECT_EQ(VxStringUtil::getDebugString({LabelValuePair::weak("v", 0.25)}), "(v: 0.3)");
    VxStringUtil::debugPrecision = saved;
}

TEST(VxStringUtil, SmallOperations) {
    EXPECT_EQ(VxStringUtil::insert("abcd", 2, "XY"), "abXYcd");
    EXPECT_EQ(VxStringUtil::insert("abcd", 0, "X"), "Xabcd");
    // An index past the end appends, and a negative one inserts at the front; it is not counted
    // back from the end.
    EXPECT_EQ(VxStringUtil::insert("abcd", 9, "X"), "abcdX");
    EXPECT_EQ(VxStringUtil::insert("abcd", -3, "X"), "Xabcd");
    EXPECT_EQ(VxStringUtil::remove("a-b--c-", "-"), "abc");
    EXPECT_EQ(VxStringUtil::remove("aaaa", "aa"), "");
    // An empty search text matches nothing here, so the input comes back unchanged.
    EXPECT_EQ(VxStringUtil::remove("abc", ""), "abc");
    EXPECT_EQ(VxStringUtil::filterDigits("a1b2 c3-4.5"), "12345");
    EXPECT_TRUE(VxStringUtil::contains("hello", "ll"));
    EXPECT_TRUE(VxStringUtil::contains("hello", ""));
    EXPECT_FALSE(VxStringUtil::contains("hello", "L"));
    EXPECT_TRUE(VxStringUtil::isNullOrEmpty(""));
    EXPECT_TRUE(VxStringUtil::isNullOrEmpty(static_cast<const String*>(nullptr)));
    EXPECT_FALSE(VxStringUtil::isNullOrEmpty(" "));

    EXPECT_EQ(VxStringUtil::htmlFormat("hi"), "<font size='12' color='#FFFFFF'>hi</font>");
    // The three flags are bold, italic and underline, nested from the inside out. Without a colour
    // the text is white, and a colour is passed without its "#".
    EXPECT_EQ(VxStringUtil::htmlFormat("hi", 8, std::nullopt, true, true, true),
              "<u><i><b><font size='8' color='#FFFFFF'>hi</font></b></i></u>");
    EXPECT_EQ(VxStringUtil::htmlFormat("hi", 8, String("FF0000"), false, true),
              "<i><font size='8' color='#FF0000'>hi</font></i>");

    std::vector<String> names = {"b", "A", "a", "B", "ab"};
    // The vector is sorted in place and returned by reference, so no copy is made and the caller's
    // order is lost.
    std::vector<String>& sorted = VxStringUtil::sortAlphabetically(names);
    EXPECT_EQ(&sorted, &names);
    // Case is ignored, and names that differ only in case keep their input order: "A" came before
    // "a", and "b" before "B".
    EXPECT_EQ(names, (std::vector<String>{"A", "a", "ab", "b", "B"}));
}

TEST(VxStringUtil, FormatPackage) {
    // Both "::" and "." separate the parts. With true only the last part is kept; with false the
    // whole path is joined with points.
    EXPECT_EQ(VxStringUtil::formatPackage("a::b::C", true), "C");
    EXPECT_EQ(VxStringUtil::formatPackage("C", true), "C");
    EXPECT_EQ(VxStringUtil::formatPackage("a::b::C", false), "a.b.C");
    EXPECT_EQ(VxStringUtil::formatPackage("vexel.util.VxStringUtil", true), "VxStringUtil");
    EXPECT_EQ(VxStringUtil::formatPackage(std::nullopt, true), std::nullopt);
}

TEST(VxStringUtil, NumberLists) {
    EXPECT_EQ(VxStringUtil::toIntArray("1, 2,x"), (std::vector<Int>{1, 2, 0}));
    // Each piece is read as far as it makes a number: "0x10" is hexadecimal, "7px" gives 7, and an
    // empty piece gives 0 so that later values keep their index.
    EXPECT_EQ(VxStringUtil::toIntArray(" 0x10,-3,,7px"), (std::vector<Int>{16, -3, 0, 7}));
    // Empty text gives no list at all, which callers must tell apart from a list of zeros.
    EXPECT_EQ(VxStringUtil::toIntArray(""), std::nullopt);
    EXPECT_EQ(VxStringUtil::toFloatArray(""), std::nullopt);
    auto floats = VxStringUtil::toFloatArray("1.5,abc, -2e1");
    ASSERT_TRUE(floats);
    ASSERT_EQ(floats->size(), 3u);
    EXPECT_EQ((*floats)[0], 1.5);
    // Where the integer list has 0 for unreadable text, this one has NaN, which is unequal even to
    // itself and so needs isnan.
    EXPECT_TRUE(std::isnan((*floats)[1]));
    EXPECT_EQ((*floats)[2], -20);
}

TEST(VxStringUtil, ArrayToCSV) {
    EXPECT_EQ(VxStringUtil::arrayToCSV({0, 1, 2, 3}, 2), "0, 1\n2, 3");
    // Inverting swaps 0 and 1 only; 2 and 3 pass through.
    EXPECT_EQ(VxStringUtil::arrayToCSV({0, 1, 2, 3}, 2, true), "1, 0\n2, 3");
    EXPECT_EQ(VxStringUtil::arrayToCSV({0, 1, 2, 3, 4}, 2), "0, 1\n2, 3");  // whole rows only
    // A width below 1 cannot form a row, so the result is empty.
    EXPECT_EQ(VxStringUtil::arrayToCSV({0, 1}, 0), "");
    EXPECT_EQ(VxStringUtil::arrayToCSV({0, 1}, -1), "");
    EXPECT_EQ(VxStringUtil::arrayToCSV({}, 3), "");
    EXPECT_EQ(VxStringUtil::arrayToCSV({5, 6, 7}, 1), "5\n6\n7");
}

TEST(VxStringUtil, HostsAndDomains) {
    // The host comes back in lower case without user, port or path, and with %2D decoded. The
    // domain is its last two labels, and is empty for IP addresses and for names of a single
    // label.
    struct Case {
        const char* url;
        const char* host;
        const char* domain;
    } cases[] = {
        {"https://www.Example.COM/path?q=1", "www.example.com", "example.com"},
        {"http://user@sub.deep.example.org:8080/x", "sub.deep.example.org", "example.org"},
        {"example.com", "example.com", "example.com"},
        {"ftp://my%2Dhost.net", "my-host.net", "my-host.net"},
        {"http://localhost:3000", "localhost", ""},
        {"http://127.0.0.1/", "127.0.0.1", ""},
        {"http://[::1]:80/", "[::1]", ""},
        {"http://intranet/", "intranet", ""},  // one label: no domain
        {"http://ab/", "", ""},                // hosts have three characters at least
        {"", "", ""},
        {"::::", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VxStringUtil::getHost(c.url), c.host) << c.url;
        EXPECT_EQ(VxStringUtil::getDomain(c.url), c.domain) << c.url;
    }
}

TEST(VxStringUtil, LongUrlsStayCheap) {
    std::vector<platform::TraceLine> traces;
    // The sink writes to a local vector by reference, so the old one has to be set again before
    // this function returns.
    platform::TraceSink saved =
        platform::setTraceSink([&](const platform::TraceLine& l) { traces.push_back(l); });
    String labels;
    // Makes 200000 labels of one letter, a host of about 400000 characters.
    for (int i = 0; i < 200000; ++i) labels += "a.";
    String longHost = "http://" + labels + "com/";
    String domain = VxStringUtil::getDomain(longHost);
    // Either the whole host is read or the match limit stopped the search: no hang, no crash.
    EXPECT_TRUE(domain == "a.com" || (domain.empty() && !traces.empty())) << domain;
    EXPECT_EQ(VxStringUtil::getHost(String(1000000, '@')), "");
    platform::setTraceSink(saved);
}

namespace {
class Animal : public RefCounted {
    VX_CLASS_NAME(Animal, "game.zoo.Animal");
    virtual ~Animal() = default;
};
class Cat : public Animal {
    VX_CLASS_NAME(Cat, "game.zoo.Cat");
};
enum class Mood { CALM, ANGRY };
}  // namespace

TEST(VxStringUtil, ClassNames) {
    (void)VxClass::get<Cat>();
    // Declared as Animal but holding a Cat, so the tests can tell the declared class from the
    // actual one.
    Ref<Animal> pet = makeRef<Cat>();
    EXPECT_EQ(VxStringUtil::getClassName(pet), "game.zoo.Cat");  // the run-time class
    EXPECT_EQ(VxStringUtil::getClassName(pet.get(), true), "Cat");
    EXPECT_EQ(VxStringUtil::getClassName(VxClass::get<Animal>(), true), "Animal");
    EXPECT_EQ(VxStringUtil::getClassName(Ref<Animal>()), "");
    EXPECT_TRUE(VxStringUtil::sameClassName(pet, VxClass::get<Cat>()));
    EXPECT_FALSE(VxStringUtil::sameClassName(pet, makeRef<Animal>()));
    // Two nulls count as the same class, whatever their declared types.
    EXPECT_TRUE(VxStringUtil::sameClassName(Ref<Animal>(), static_cast<Cat*>(nullptr)));
    // The result names the enum type, not the value, so the type alone is enough in the next call.
    EXPECT_EQ(VxStringUtil::getEnumName(Mood::ANGRY, true), "Mood");
    EXPECT_EQ(VxStringUtil::getEnumName<Mood>(true), "Mood");
}
