/*
 * Follows XML documents through U: found by asset id or disk path, parsed, copied, detached,
 * printed and written back. XmlNode handles keep their document alive, so an element stays usable
 * after the root handle is dropped. A document that cannot be found gives an empty handle, which
 * tests as false, while malformed text raises an error; callers have to deal with both.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "UITestSupport.h"
#include "vexel/addons/ui/U.h"

namespace vexel::test {
namespace {

class UXmlDocumentsTest : public UITest {};

// The default folder is assets/xml/ and the default extension xml. The raw prefix, in either case,
// drops the folder but still adds the extension. xml takes a replacement folder as a full path,
// whereas getXML takes one relative to assets/xml/.
TEST_F(UXmlDocumentsTest, XmlFindsDocumentsUnderTheFolderOrFromTheRootWithRaw) {
    addText("assets/xml/options.xml", R"(<?xml version="1.0"?><data><a/></data>)");
    addText("assets/xml/popup.txt", "<popup/>");
    addText("assets/data/list.xml", "<list/>");
    addText("assets/xml/menus/main.xml", "<main/>");

    EXPECT_EQ(U::xml("options").name(), "data");
    EXPECT_EQ(U::xml("popup", String("txt")).name(), "popup");
    EXPECT_EQ(U::xml("raw:assets/data/list").name(), "list");
    EXPECT_EQ(U::xml("RAW:assets/data/list").name(), "list");
    EXPECT_EQ(U::xml("main", std::nullopt, true, String("assets/xml/menus/")).name(), "main");
    EXPECT_EQ(U::getXML("main", String("menus")).name(), "main");
    EXPECT_EQ(U::getXML("options").name(), "data");
    EXPECT_FALSE(U::xml("missing"));
    EXPECT_FALSE(U::getXML("missing", String("menus")));
}

TEST_F(UXmlDocumentsTest, IdsThatLeaveTheAssetFoldersAreMissing) {
    // This file is on disk but was not added to the library, so a lookup that went around the
    // library could find it and fail the test.
    dir.write("secret.xml", "<secret/>");
    addText("assets/data/list.xml", "<list/>");
    TraceCapture trace;
    EXPECT_FALSE(U::xml("raw:../secret"));
    EXPECT_FALSE(U::xml("raw:/etc/passwd", String("")));
    EXPECT_FALSE(U::xml("../../secret"));
    EXPECT_FALSE(U::xml("raw:assets/../../secret"));
    // Inside the roots, a ".." that stays below the root is resolved.
    EXPECT_EQ(U::xml("../data/list").name(), "list");
    EXPECT_FALSE(trace.lines.empty());
}

TEST_F(UXmlDocumentsTest, MalformedTextRaisesTheParsersErrorAndEmptyDocumentsGiveNull) {
    addText("assets/xml/broken.xml", "<data><a></data>");
    // Bare words hold no root element. That counts as an empty document, with null and one trace
    // line, and not as a parse error.
    addText("assets/xml/text.xml", "just words");
    EXPECT_NE(errorOf([] { U::xml("broken"); }).find("Malformed XML"), String::npos);
    TraceCapture trace;
    EXPECT_FALSE(U::xml("text"));
    EXPECT_EQ(trace.lines.size(), 1u);
}

TEST_F(UXmlDocumentsTest, WriteXmlThenReadXmlRoundTrips) {
    XmlNode source = parseXml(
        R"(<layout w="10" t="a &amp; &lt;b&gt; &quot;q&quot;"><row x="1"/><row x="2">text</row></layout>)");
    // Written and read back as a plain disk path, without going through the asset library.
    const String path = (dir / "out.xml").string();
    U::writeXml(source, path);
    const String written = TempDir::read(path);
    // rfind with position 0 can match only at the start, so this is a prefix test. By default
    // writeXml adds the declaration and wraps the node in a data element.
    EXPECT_EQ(written.rfind("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<data>\n<layout", 0), 0u);
    // The closing tag is seven characters long, so this also shows that no line break follows it.
    EXPECT_EQ(written.substr(written.size() - 7), "</data>");

    XmlNode back = U::readXml(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back.name(), "data");
    // readXml returns the wrapper, so the element that was written is its first child.
    XmlNode layout = back.firstElement();
    EXPECT_EQ(U::printXml(layout), U::printXml(source));
    EXPECT_EQ(U::xml_str(layout, "t"), "a & <b> \"q\"");

    // With both flags off neither the declaration nor the wrapper is written, and the file equals
    // printXml's output exactly.
    U::writeXml(source, path, false, false);
    EXPECT_EQ(TempDir::read(path), U::printXml(source));
    EXPECT_EQ(U::printXml(U::readAccess(path)), U::printXml(source));
    EXPECT_FALSE(U::readXml((dir / "none.xml").string()));
    EXPECT_FALSE(U::readXml(dir.str()));  // a folder is no file
}

TEST_F(UXmlDocumentsTest, AFailedWriteLeavesTheOldFileWhole) {
    const String path = (dir / "keep.xml").string();
    dir.write("keep.xml", "<old/>");
    // The temporary file cannot be made: a folder already holds its name.
    std::filesystem::create_directories(path + ".tmp");
    // The new text goes to a ".tmp" file beside the target, which replaces the target only once
    // written. A failure at that step therefore raises and leaves the old content in place.
    String error = errorOf([&] { U::writeXml(parseXml("<new/>"), path); });
    EXPECT_NE(error.find("U.writeXml"), String::npos);
    EXPECT_EQ(TempDir::read(path), "<old/>");
    // The blocking folder has to go, or the successful write below would fail for the same reason.
    std::filesystem::remove(path + ".tmp");

    // A folder that does not exist: nothing written anywhere.
    EXPECT_NE(errorOf([&] { U::writeXml(parseXml("<new/>"), (dir / "no/such/x.xml").string()); }), "");
    // Success replaces the file and leaves no temporary behind.
    U::writeXml(parseXml("<new/>"), path, false, false);
    EXPECT_EQ(TempDir::read(path), "<new/>");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(UXmlDocumentsTest, CopiesAreIndependentDocuments) {
    XmlNode source = parseXml(R"(<a x="1"><b/></a>)");
    XmlNode copy = U::copyXml(source);
    ASSERT_TRUE(copy);
    // The copy has a document of its own, so the changed attribute below does not show in the
    // source.
    EXPECT_NE(copy.document(), source.document());
    copy.node().attribute("x").set_value("2");
    EXPECT_EQ(U::xml_str(source, "x"), "1");
    EXPECT_EQ(U::xml_str(copy, "x"), "2");
    // Any element can be copied, not just a root; it becomes the root of the new document.
    EXPECT_EQ(U::copyAccess(source.firstElement()).name(), "b");
    EXPECT_FALSE(U::copyXml(pugi::xml_node()));
    // A null node prints as nothing and has no attributes.
    EXPECT_EQ(U::printXml(pugi::xml_node()), "");
    // The indented form ends in a line break even when there is nothing to print, unlike printXml.
    EXPECT_EQ(U::formatXml(pugi::xml_node()), "\n");
    EXPECT_EQ(U::xml_str(pugi::xml_node(), "a", false, String("d")), "d");
    EXPECT_EQ(U::xml_name(XmlNode()), "");
}

// Each level adds one tab, for closing tags as well. Text content is left out of this form, as
// "text" inside r shows, so the output cannot be parsed back into the same document.
TEST_F(UXmlDocumentsTest, FormatXmlIndentsOpeningTagsWithTabs) {
    EXPECT_EQ(U::formatXml(parseXml("<p><a/><b/></p>")), "<p>\n\t<a/>\n\t<b/>\n</p>\n");
    EXPECT_EQ(U::formatXml(parseXml("<p><q><r x=\"1\">text</r></q><!--c--></p>")),
              "<p>\n\t<q>\n\t\t<r x=\"1\">\n\t\t</r>\n\t</q>\n\t<!--c-->\n</p>\n");
}

TEST_F(UXmlDocumentsTest, UnparentedElementsLeaveTheirParentAndStayValid) {
    XmlNode root =
        parseXml(R"(<data><definition id="a"><x/></definition><definition id="b"/><button/></data>)");
    // elements returns a separate list, so detaching nodes in the loop below does not disturb the
    // iteration.
    std::vector<XmlNode> defs = root.elements("definition");
    ASSERT_EQ(defs.size(), 2u);
    XmlNode child = defs[0].firstElement();
    // The same handle comes back, still valid, which lets a caller detach a node and go on using
    // it.
    for (XmlNode& d : defs) EXPECT_EQ(U::unparentXML(d), d);
    EXPECT_EQ(root.elements().size(), 1u);
    EXPECT_EQ(U::printXml(root), "<data><button/></data>");
    EXPECT_FALSE(defs[0].parent());
    EXPECT_EQ(U::xml_str(defs[0], "id"), "a");
    // Children move along with their parent, and handles taken to them earlier stay good.
    EXPECT_EQ(child.parent(), defs[0]);
    // Unparenting twice, or a node without a parent, does nothing.
    U::unparentXML(defs[0]);
    U::unparentXML(XmlNode());
    EXPECT_EQ(U::printXml(defs[0]), "<definition id=\"a\"><x/></definition>");
    // The document keeps everything alive after the root handle goes.
    root = XmlNode();
    EXPECT_EQ(U::xml_str(defs[1], "id"), "b");
}

TEST_F(UXmlDocumentsTest, ACopyOfANodeWithoutElementsIsNull) {
    pugi::xml_document doc;
    // A text node placed directly under the document, with no element around it.
    pugi::xml_node pcdata = doc.append_child(pugi::node_pcdata);
    pcdata.set_value("loose");
    EXPECT_EQ(U::printXml(pcdata), "loose");
    EXPECT_EQ(XmlNode::typeName(pugi::node_pcdata), String("pcdata"));
    // Printed and parsed again, a text node holds no element.
    EXPECT_FALSE(U::copyAccess(pcdata));
}

}  // namespace
}  // namespace vexel::test
