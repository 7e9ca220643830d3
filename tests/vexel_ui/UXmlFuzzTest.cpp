// Hostile and mutated XML through the document functions and every attribute reader: each
// input either reads or fails with platform::Error; nothing else escapes, nothing crashes,
// and no document type reaches a file or expands an entity.
#include <gtest/gtest.h>

#include <random>

#include "UITestSupport.h"
#include "vexel/addons/ui/BorderDef.h"
#include "vexel/addons/ui/FontDef.h"
#include "vexel/addons/ui/U.h"

namespace vexel::test {
namespace {

// Tried on each element whether it has them or not, so the readers meet absent attributes as well
// as odd values.
const char* const kAttributes[] = {"a",      "name",   "id",      "x",    "color",
                                   "border", "shadow", "outline", "size", "font"};

// Every reader on every element of the document; returns how many elements were read.
size_t readEverything(const XmlNode& root, bool format) {
    size_t elements = 0;
    // An explicit stack replaces recursion, so a document nested 30000 levels deep cannot exhaust
    // the call stack here.
    std::vector<pugi::xml_node> stack{root.node()};
    while (!stack.empty()) {
        pugi::xml_node n = stack.back();
        stack.pop_back();
        // All children are pushed, whatever their type; text, comments and the like are dropped
        // here and not counted.
        if (n.type() != pugi::node_element) continue;
        ++elements;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) stack.push_back(c);
        std::vector<String> names(std::begin(kAttributes), std::end(kAttributes));
        // The element's own attribute names are added so that names made by a mutation are read
        // too. A name may then occur twice, which only repeats the read.
        for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute())
            names.push_back(a.name());
        for (const String& att : names) {
            // Catches platform::Error alone, so one unreadable value does not end the walk. Any
            // other exception type passes through and fails the test.
            auto guarded = [](auto&& f) {
                try {
                    f();
                } catch (const platform::Error&) {
                }
            };
            // These readers run unguarded because bad text should give them a default, 0, NaN or
            // null. If one did raise, the walk would end there and survive would return false.
            U::xml_str(n, att, true);
            U::xml_bool(n, att);
            U::xml_i(n, att);
            U::xml_f(n, att);
            U::xml_pt(n, att);
            U::xml_strArray(n, att);
            U::xml_iArray(n, att);
            U::xml_fArray(n, att);
            U::xml_blend(n, att);
            U::xml_gfx(n, att);
            // Colour text that cannot be parsed raises, as an expected outcome, so both colour
            // readers are guarded.
            guarded([&] { U::xml_color(n, att); });
            guarded([&] { U::xml_colorArray(n, att); });
        }
        U::xml_name(n);
        try {
            BorderDef::fromXML(n);
        } catch (const platform::Error&) {
        }
    }
    // The indented form grows with the square of the depth: deep inputs skip it.
    if (format) U::formatXml(root);
    // Copying is part of the exercise: it must also cope with whatever the parser accepted.
    U::copyXml(root);
    return elements;
}

// Parses and reads; false when the text was refused with an Error.
bool survive(const String& text, bool format = true) {
    // True also covers text that parsed but held no element, since the reading is then skipped.
    // Exceptions other than platform::Error are not caught and reach GoogleTest as a failure.
    try {
        XmlNode root = XmlNode::parse(text);
        if (root) readEverything(root, format);
        return true;
    } catch (const platform::Error&) {
        return false;
    }
}

// Documents with a document type are accepted, not refused; what must hold is that their
// references stay as plain text. Expanded, lol2 would be 5 copies of "lol", lol3 20 and lol9 80,
// so the literal "&lol9;" proves that no step ran.
TEST(UXmlFuzzTest, DocumentTypesAndEntitiesAreNeverLoadedOrExpanded) {
    const String laughs =
        R"(<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol"><!ENTITY lol2 "&lol;&lol;&lol;&lol;&lol;">)"
        R"(<!ENTITY lol3 "&lol2;&lol2;&lol2;&lol2;"><!ENTITY lol9 "&lol3;&lol3;&lol3;&lol3;">]>)"
        R"(<lolz a="&lol9;">&lol9;</lolz>)";
    XmlNode bomb = XmlNode::parse(laughs);
    ASSERT_TRUE(bomb);
    EXPECT_EQ(U::xml_str(bomb, "a"), "&lol9;");
    EXPECT_EQ(bomb.text(), "&lol9;");

    const String external = R"(<?xml version="1.0"?><!DOCTYPE d [<!ENTITY xxe SYSTEM "file:///etc/passwd">)"
                            R"(<!ENTITY % p SYSTEM "http://127.0.0.1:1/x.dtd"> %p;]><d a="&xxe;">&xxe;</d>)";
    XmlNode d = XmlNode::parse(external);
    ASSERT_TRUE(d);
    EXPECT_EQ(U::xml_str(d, "a"), "&xxe;");
    // A Unix password file normally holds a line starting with "root:", so finding that text would
    // mean the external entity had been loaded.
    EXPECT_EQ(U::printXml(d).find("root:"), String::npos);
    // A document type is not kept either: printing shows the element alone.
    EXPECT_EQ(U::printXml(d.document()->doc).find("DOCTYPE"), String::npos);

    // Character references and the predefined entities still read.
    EXPECT_EQ(U::xml_str(XmlNode::parse(R"(<e a="&#65;&#x42;&lt;&amp;"/>)"), "a"), "AB<&");
}

TEST(UXmlFuzzTest, HostileShapesReadOrFailCleanly) {
    // Builds depth elements one inside another, each with its level as the value of x.
    auto nested = [](int depth) {
        String text;
        for (int i = 0; i < depth; ++i) text += "<n x=\"" + std::to_string(i) + "\">";
        for (int i = 0; i < depth; ++i) text += "</n>";
        return text;
    };
    // Indentation is skipped here: with one more tab per level on opening and closing lines, the
    // total is near the square of the depth, about 900 million tabs for 30000 levels against 4
    // million for the 2000 below.
    EXPECT_TRUE(survive(nested(30000), false));
    EXPECT_TRUE(survive(nested(2000)));

    // The counterpart to depth: one element with a thousand attributes, each of which goes through
    // all the readers.
    String wide = "<e";
    for (int i = 0; i < 1000; ++i) wide += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    wide += "/>";
    EXPECT_TRUE(survive(wide));

    const String cases[] = {
        "",
        "<",
        "<a",
        "<a b=",
        "<a b=\"1>",
        "</a>",
        "<a></b>",
        "<a><![CDATA[ <b> ]]></a>",
        "<a><![CDATA[ unterminated",
        "<!-- only a comment -->",
        "<?pi only?>",
        "<!DOCTYPE a [ <!ELEMENT a ANY> ]>",
        "<!DOCTYPE a [ [ [ ]>",
        String("<a b=\"\0\"/>", 9),
        "<a b=\"\xff\xfe\xc3\x28\"/>",
        "\xef\xbb\xbf<a b=\"bom\"/>",
        "<a b=\"0x\" c=\"#\" color=\"0xGG0000\" border=\"shadow\" shadow=\"#zz\"/>",
        "<a x=\"(1x2)\" font=\"../../etc/passwd\" size=\"99999999999999999999\"/>",
        "<a color=\"" + String(100000, 'f') + "\"/>",
        "<a x=\"" + String(100000, ',') + "\"/>",
        "<a>" + String(300000, 'x') + "</a>",
    };
    // The result is ignored on purpose, because either outcome is allowed for these texts. The
    // check is that nothing but platform::Error is thrown and that the call returns.
    for (const String& text : cases) survive(text);
}

TEST(UXmlFuzzTest, MutatedLayoutsReadOrFailCleanly) {
    // The seeds are well formed and use the attributes the readers know, so a light mutation often
    // still parses and gets past the parser.
    const String seeds[] = {
        R"(<?xml version="1.0" encoding="utf-8" ?><data><chrome id="back" width="400" height="100"/>)"
        R"(<text id="t" x="5" y="5" text="$TITLE" align="center" font="vera" style="bold" color="0xFF00FF00">)"
        R"(<anchor x="back.left" x-flush="left"/></text><button id="b" label="OK"><param type="int" value="0"/>)"
        R"(</button></data>)",
        R"(<data><mode id="1btn" is_default="true"><show id="btn0"/><hide id="btn1,btn2"/>)"
        R"(<change id="btn0" width="back.width*0.25"/></mode><!-- note --><![CDATA[<raw>]]></data>)",
        R"(<e border="outline" border_color="#000000" border_size="2" border_quality="0.5" shadow="red")"
        R"( outline="none" a="1,2-5,x" name="N" id="I"/>)",
    };
    // The fixed seed makes a failure repeatable. The standard fixes the output of mt19937, and
    // plain remainders are used because the library's distributions may differ between
    // implementations.
    std::mt19937 rng(20240601u);
    // Whole pieces of markup change the structure far more often than random bytes would, and so
    // reach more of the parser's branches.
    const String tokens[] = {"<",
                             ">",
                             "/",
                             "\"",
                             "'",
                             "=",
                             "&",
                             "&amp;",
                             "&#",
                             "]]>",
                             "<![CDATA[",
                             "<!--",
                             "-->",
                             "<!DOCTYPE x [",
                             "<!ENTITY e SYSTEM \"/etc/passwd\">",
                             "&e;",
                             "\xff",
                             String(1, '\0'),
                             " ",
                             "\n",
                             "0x",
                             "#",
                             ",",
                             "%"};
    size_t refused = 0, read = 0;
    for (int i = 0; i < 4000; ++i) {
        String text = seeds[rng() % std::size(seeds)];
        const int edits = 1 + static_cast<int>(rng() % 6);
        // Cutting or truncating can leave nothing, and further edits then stop; the empty text is
        // still tried.
        for (int k = 0; k < edits && !text.empty(); ++k) {
            // The position may equal the length, so that tokens can be appended. insert, erase,
            // substr and resize all accept that position; only the byte flip has to check for it.
            const size_t at = rng() % (text.size() + 1);
            switch (rng() % 5) {
                case 0:  // flip a byte
                    if (at < text.size()) text[at] = static_cast<char>(rng() & 0xFF);
                    break;
                case 1:  // insert a token
                    text.insert(at, tokens[rng() % std::size(tokens)]);
                    break;
                case 2:  // cut a run
                    text.erase(at, rng() % 16);
                    break;
                case 3:  // repeat a run
                    // substr makes a copy first, so the insertion does not read from the string it
                    // is changing.
                    text.insert(at, text.substr(at, rng() % 64));
                    break;
                default:  // truncate
                    text.resize(at);
                    break;
            }
        }
        (survive(text) ? read : refused)++;
    }
    // Both kinds occur, so the mutations reach the readers and the parser's errors.
    EXPECT_GT(read, 100u);
    EXPECT_GT(refused, 100u);
}

// Sends hostile text through the library lookup in U::xml, where the tests above hand it to the
// parser directly.
class UXmlFuzzAssetsTest : public UITest {};

TEST_F(UXmlFuzzAssetsTest, HostileAssetDocumentsThroughXml) {
    addText("assets/xml/deep.xml", "<a>" + String(50000, '<') + "</a>");
    addText("assets/xml/dtd.xml", R"(<!DOCTYPE a SYSTEM "file:///etc/passwd"><a b="&c;"/>)");
    EXPECT_NE(errorOf([] { U::xml("deep"); }), "");
    // The external document type is skipped and the undeclared reference stays as text, so the
    // document loads normally.
    XmlNode a = U::xml("dtd");
    ASSERT_TRUE(a);
    EXPECT_EQ(U::xml_str(a, "b"), "&c;");
}

}  // namespace
}  // namespace vexel::test
