/*
 * Loads layout documents into a container and checks what comes out: the indexes of assets,
 * groups, tags, definitions, modes and variables, and the requests and events sent to a receiver.
 * Loading splices in injected documents, stores and removes definitions, builds the elements, asks
 * the receiver about types it does not know, and ends with a "finish_load" event. Layouts come
 * from named fixtures, from the document cache or from XML written in the test. Malformed, cyclic
 * or too deeply nested input ends in an error that reaches the caller, while missing injections
 * are skipped.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "LayoutTestSupport.h"

#include "support/ErrorOf.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUIGroup.h"

namespace vexel::test {
namespace {

// The receiver records requests and events in the order of their arrival. Each test gets a fixture
// and so a recorder of its own, which lets the tests compare complete lists.
class VxUILoadTest : public LayoutTest {
protected:
    RecordingReceiver receiver;
};

// For checks that a request was made at all, where its place and number do not matter.
bool contains(const std::vector<String>& list, const String& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

TEST_F(VxUILoadTest, IdsGroupsTagsGlobalsAndDefinitions) {
    // Only the unknown type foo gets a widget. Every other request is answered with an empty
    // value, which leaves the container to go on by itself.
    receiver.answer = [](const SeenEvent& request) {
        return request.name == "ui_get:foo" ? VxUIValue(makeRef<VxUIRegion>(0, 0, 7, 7)) : VxUIValue();
    };
    Ref<VxUI> ui = loadFixture("registry", &receiver);

    // Ids are stored lower-cased.
    EXPECT_EQ(ui->getAsset("Title"), nullptr);
    Ref<VxSprite> title = ui->getAsset("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(asWidget(title.get())->get_name(), "title");
    EXPECT_EQ(title->x, 5);
    EXPECT_EQ(title->y, 6);
    EXPECT_EQ(title->get_width(), 100);
    EXPECT_EQ(title->get_height(), 20);

    // The root registers the screen region first.
    const std::vector<String> keys = ui->getAssetKeys();
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front(), "screen");
    EXPECT_EQ(ui->getAsset("screen")->get_width(), 1280);
    EXPECT_EQ(ui->getAsset("screen")->get_height(), 720);

    // The group element named G holds the member; the container does not.
    Ref<VxUIGroup> g = ui->getGroup("g");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->name, "g");
    Ref<VxSprite> member = ui->getAsset("member");
    // With no name given, the group is searched by the member itself. A grouped sprite belongs to
    // its group alone, so the container's own sprite list must not hold it as well.
    EXPECT_EQ(ui->getAssetGroup(std::nullopt, member.get()), g);
    EXPECT_EQ(std::count(ui->get_sprites()->begin(), ui->get_sprites()->end(), member), 0);

    auto label = ui->getAssetsWithTag("label");
    ASSERT_TRUE(label);
    EXPECT_EQ(*label, (std::vector<Ref<VxSprite>>{title, member}));
    EXPECT_EQ(ui->getAssetsWithTag("top")->size(), 1u);

    Ref<VxSprite> ghost = ui->getAsset("ghost");
    EXPECT_FALSE(ghost->visible);
    EXPECT_FALSE(ghost->active);
    EXPECT_EQ(ghost->ID, 7);
    EXPECT_EQ(ghost->alpha, 0.5);

    // The type default fills in, the element's own attributes win, and use_def comes after
    // the default: its height gives way to the default's already merged one.
    EXPECT_EQ(ui->getAsset("plain")->get_width(), 10);
    EXPECT_EQ(ui->getAsset("plain")->get_height(), 33);
    EXPECT_EQ(ui->getAsset("wide")->get_width(), 200);
    EXPECT_EQ(ui->getAsset("wide")->get_height(), 33);
    // A definition whose own name starts with "default:" is refused, since that prefix marks the
    // keys under which type defaults are stored, as "default:region" below.
    EXPECT_FALSE(ui->getDefinition("default:x"));
    EXPECT_TRUE(ui->getDefinition("big"));
    EXPECT_TRUE(ui->getDefinition("default:region"));

    EXPECT_EQ(ui->getVariable("count"), "5");
    // Unlike ids, variable names are looked up with their case as written.
    EXPECT_FALSE(ui->getVariable("Count"));

    // An unknown type is asked for; the answer is registered and placed like any widget.
    Ref<VxSprite> custom = ui->getAsset("custom");
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->get_width(), 7);
    auto foo = std::find_if(receiver.requests.begin(), receiver.requests.end(),
                            [](const SeenEvent& r) { return r.name == "ui_get:foo"; });
    ASSERT_NE(foo, receiver.requests.end());
    EXPECT_EQ(foo->sender, static_cast<IVxUIWidget*>(ui.get()));
    EXPECT_EQ(foo->data.xml.name(), "foo");
    // The request carries the element in its parameters as well as in its data.
    ASSERT_EQ(foo->params.size(), 1u);
    EXPECT_EQ(foo->params[0].xml.name(), "foo");

    // Elements that the passes read and leave in the document are offered as requests; a
    // stored definition is gone from the document.
    const std::vector<String> requests = receiver.requestNames();
    EXPECT_TRUE(contains(requests, "ui_get:variable"));
    EXPECT_TRUE(contains(requests, "ui_get:definition"));  // the refused default:x
    // Exactly one: had stored definitions stayed in the document, each of them would be offered
    // here too.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "ui_get:definition"), 1);

    EXPECT_EQ(receiver.eventNames(), std::vector<String>{"finish_load"});
    EXPECT_EQ(receiver.events[0].sender, static_cast<IVxUIWidget*>(ui.get()));
}

TEST_F(VxUILoadTest, WithoutAReceiverUnknownTypesBuildNothing) {
    // With no receiver there is nobody to ask, so the unknown element is left out and the rest of
    // the layout loads as before.
    Ref<VxUI> ui = loadFixture("registry", nullptr);
    EXPECT_EQ(ui->getAsset("custom"), nullptr);
    EXPECT_NE(ui->getAsset("title"), nullptr);
}

TEST_F(VxUILoadTest, InjectionsSpliceDocumentsInPlaceAndSkipMissingOnes) {
    Ref<VxUI> ui = loadFixture("injects", &receiver);
    // The order of the keys proves the place of the splice: injected elements come where their
    // inject stood, ahead of the later "between" and "d". The inject nodes themselves are gone
    // afterwards.
    EXPECT_EQ(ui->getAssetKeys(), (std::vector<String>{"screen", "a", "b", "c", "between", "d"}));
    EXPECT_FALSE(ui->get_data().node().child("inject"));
}

TEST_F(VxUILoadTest, SelfAndCyclicInjectionsEndWithAnError) {
    // One document injects itself, the other takes part in a longer cycle. A fresh receiver for
    // each round shows that a failed load sends no "finish_load".
    for (const char* id : {"selfinject", "cyc_a"}) {
        SCOPED_TRACE(id);
        RecordingReceiver r;
        const String error = errorOf([&] { VxUI::create(VxUIDocumentCache::copy(id), &r); });
        EXPECT_NE(error.find("inject cycle"), String::npos) << error;
        EXPECT_TRUE(r.events.empty());
    }
    // The error spells out the chain of documents, so that the author of a layout can find the
    // loop.
    EXPECT_NE(errorOf([&] {
                  VxUI::create(VxUIDocumentCache::copy("cyc_a"), &receiver);
              }).find("cyc_b > cyc_a > cyc_b"),
              String::npos);
}

TEST_F(VxUILoadTest, InjectionsAndNestingAreBounded) {
    // One document injected far too often is no cycle, but it is stopped.
    String many = "<r>";
    // One more than the limit allows, so the last injection is the one that fails.
    for (int i = 0; i < VxUI::MAX_INJECTIONS + 1; ++i) many += "<inject name='one'/>";
    addDocument("many", many + "</r>");
    EXPECT_NE(errorOf([&] { VxUI::create(VxUIDocumentCache::copy("many"), &receiver); }).find("injections"),
              String::npos);

    // A layout that brings itself back in as a nested layout is stopped by its depth.
    EXPECT_NE(errorOf([&] { VxUI::create(VxUIDocumentCache::copy("nestloop"), &receiver); }).find("nested"),
              String::npos);

    // So are load_if blocks nested beyond reason.
    String deep;
    for (int i = 0; i < 300; ++i) deep += "<load_if>";
    deep += "<region name='x'/>";
    for (int i = 0; i < 300; ++i) deep += "</load_if>";
    EXPECT_NE(
        errorOf([&] { VxUI::create(XmlNode::parse("<r>" + deep + "</r>"), &receiver); }).find("load_if"),
        String::npos);
}

TEST_F(VxUILoadTest, IncludesBringDefinitionsDefaultsAndPointSize) {
    Ref<VxUI> ui = loadFixture("include", &receiver);
    EXPECT_EQ(ui->getAsset("frominclude")->get_width(), 44);
    EXPECT_TRUE(ui->getDefinition("include:incdef"));
    EXPECT_TRUE(ui->getDefinition("incdef"));  // found through the include: key
    EXPECT_EQ(ui->get_pointX(), 2);
    EXPECT_EQ(ui->get_pointY(), 3);
    auto button = std::find_if(receiver.requests.begin(), receiver.requests.end(),
                               [](const SeenEvent& r) { return r.name == "ui_get:gadget"; });
    ASSERT_NE(button, receiver.requests.end());
    // The data holds the element with its definition merged in, and the first parameter the
    // element as it stands in the document. A receiver can thus tell a given width from an
    // inherited one.
    EXPECT_EQ(U::xml_str(button->data.xml, "width"), "77");
    EXPECT_FALSE(button->params[0].xml.hasAttribute("width"));  // as written
    // The shared document in the cache keeps its definitions.
    EXPECT_TRUE(VxUIDocumentCache::get("shared").node().child("definition"));
}

TEST_F(VxUILoadTest, DefinitionsAreLookedUpHereThenInParentsThenAsIncludes) {
    Ref<VxUI> root = VxUI::create(XmlNode::parse("<r><definition name='big' width='5'/></r>"));
    // The third argument makes root the parent. Lookup goes from child to parent and not the other
    // way, so "only" stays unknown to root, and passing false keeps the child from asking its
    // parent.
    Ref<VxUI> child =
        VxUI::create(XmlNode::parse("<c><definition name='only' width='6'/></c>"), nullptr, root.get());
    EXPECT_EQ(U::xml_str(child->getDefinition("big"), "width"), "5");
    EXPECT_EQ(U::xml_str(child->getDefinition("only"), "width"), "6");
    EXPECT_FALSE(root->getDefinition("only"));
    EXPECT_FALSE(child->getDefinition("big", false));
}

TEST_F(VxUILoadTest, ConditionalBlocksAndElementConditions) {
    // The provider is what makes locale nodes apply: with it the sized element gets a height of
    // 55, without it the 10 stays.
    auto tongue = std::make_shared<TestTongue>();
    Ref<VxUI> ui = loadFixture("conditions", &receiver, tongue);
    EXPECT_NE(ui->getAsset("yes"), nullptr);
    EXPECT_EQ(ui->getAsset("deepno"), nullptr);
    EXPECT_EQ(ui->getAsset("no"), nullptr);
    EXPECT_EQ(ui->getAsset("guarded"), nullptr);
    EXPECT_NE(ui->getAsset("desktop"), nullptr);
    Ref<VxSprite> sized = ui->getAsset("sized");
    EXPECT_EQ(sized->get_width(), 300);
    EXPECT_EQ(sized->get_height(), 55);

    // Without a provider no locale node applies.
    Ref<VxUI> plain = loadFixture("conditions", nullptr);
    EXPECT_EQ(plain->getAsset("sized")->get_height(), 10);
}

TEST_F(VxUILoadTest, DefaultModeIsTheFirstAndApplies) {
    Ref<VxUI> ui = loadFixture("modes", &receiver);
    EXPECT_EQ(ui->get_currMode(), "edit");
    // The default mode has already been applied during the load, so these flags show its effect
    // without any call to setMode.
    Ref<VxSprite> a = ui->getAsset("a"), b = ui->getAsset("b"), c = ui->getAsset("c");
    EXPECT_FALSE(a->visible);
    EXPECT_FALSE(b->visible);
    EXPECT_TRUE(a->active);
    EXPECT_TRUE(c->visible);
    EXPECT_FALSE(c->active);
    // A mode without change nodes left the document; one with them stays as written.
    EXPECT_TRUE(ui->getMode("edit"));
    std::vector<String> left;
    // Only the names of modes still in the document are collected. Both modes can be set, whether
    // their nodes stayed or not.
    for (const XmlNode& m : ui->get_data().elements("mode")) left.push_back(U::xml_name(m));
    EXPECT_EQ(left, std::vector<String>{"all"});

    ui->setMode("all");
    EXPECT_TRUE(a->visible && b->visible && c->visible && c->active);
}

TEST_F(VxUILoadTest, NestedLayoutsHaveTheirOwnIndexAndFinishFirst) {
    Ref<VxUI> ui = loadFixture("nested", &receiver);
    // Assets are handed out as sprites, so the nested container has to be cast back to reach its
    // own index.
    Ref<VxUI> sub(dynamic_cast<VxUI*>(ui->getAsset("sub").get()));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->name, "sub");
    // The false limits the search to the nested container's index. Without it the search climbs to
    // the parent, which is how "outer" is found, but a parent does not look into its nested
    // layouts.
    EXPECT_NE(sub->getAsset("inner", false), nullptr);
    EXPECT_EQ(sub->getAsset("outer"), ui->getAsset("outer"));
    EXPECT_EQ(ui->getAsset("inner"), nullptr);
    EXPECT_EQ(sub->x, 100);
    EXPECT_EQ(sub->y, 10);
    // Positions are absolute: placing the nested container at x 100 has moved its member along.
    EXPECT_EQ(sub->getAsset("inner")->x, 100);
    EXPECT_TRUE(sub->get_postLoaded());

    // The nested container's "finish_load" came through first, with it as sender.
    ASSERT_EQ(receiver.eventNames(), (std::vector<String>{"finish_load", "finish_load"}));
    EXPECT_EQ(receiver.events[0].sender, static_cast<IVxUIWidget*>(sub.get()));
    EXPECT_EQ(receiver.events[1].sender, static_cast<IVxUIWidget*>(ui.get()));

    // A mode aimed at the nested container is recorded here and set there.
    ui->setMode("edit", "sub");
    EXPECT_EQ(ui->get_currMode(), "edit");
    EXPECT_EQ(sub->get_currMode(), "edit");
    EXPECT_FALSE(sub->getAsset("inner")->visible);
}

TEST_F(VxUILoadTest, LoadingAgainReplacesTheIndexesButKeepsVariables) {
    Ref<VxUI> ui = loadFixture("registry", &receiver);
    // Assets and definitions of the first document are dropped, and only the screen region is
    // registered again besides the new element.
    ui->load(XmlNode::parse("<r><region name='only'/></r>"));
    EXPECT_EQ(ui->getAssetKeys(), (std::vector<String>{"screen", "only"}));
    EXPECT_EQ(ui->getVariable("count"), "5");
    EXPECT_FALSE(ui->getDefinition("big"));
    // An empty document leaves no index entry at all, not even the screen region.
    ui->load({});
    EXPECT_TRUE(ui->getAssetKeys().empty());
    EXPECT_EQ(receiver.eventNames().back(), "finish_load");
}

TEST_F(VxUILoadTest, ErrorsOfTheDocumentReachTheCaller) {
    EXPECT_NE(errorOf([] { VxUIDocumentCache::get("broken"); }).find("Malformed XML"), String::npos);
    Ref<VxUI> ui = VxUI::create();
    XmlNode doc = XmlNode::parse("<r>text</r>");
    // The first child of the root is its text, a node that can be wrapped but is no element.
    XmlNode text(doc.document(), doc.node().first_child());
    EXPECT_EQ(errorOf([&] { ui->loadThingGetInfo(text); }),
              "Bad node type, expected Element but found pcdata");
    // This call takes a document as well as an element, which is why its message names both.
    EXPECT_EQ(errorOf([&] { ui->loadTest(text); }),
              "Bad node type, expected Element or Document but found pcdata");
    // A colour param that is no colour ends the element's build.
    EXPECT_EQ(errorOf([] { VxUI::getParams(XmlNode::parse("<b><param type='color' value='nope'/></b>")); }),
              "U.parseHex() unable to parse hex String nope");
}

TEST_F(VxUILoadTest, TileRules) {
    // The two hex digits are one flag for each direction, 0x10 for horizontal and 0x01 for
    // vertical, so both together give 0x11. Case does not matter, and an unknown word or an empty
    // one gives 0.
    const std::pair<const char*, Int> cases[] = {
        {"h", 0x10},    {"Horizontal", 0x10}, {"v", 0x01},  {"vertical", 0x01}, {"HV", 0x11}, {"all", 0x11},
        {"both", 0x11}, {"true", 0x11},       {"vh", 0x11}, {"x", 0},           {"", 0}};
    for (const auto& [tile, rule] : cases)
        EXPECT_EQ(VxUI::_loadTileRule(XmlNode::parse(String("<e tile='") + tile + "'/>")), rule) << tile;
    EXPECT_EQ(VxUI::_loadTileRule(XmlNode::parse("<e/>")), 0);
}

TEST_F(VxUILoadTest, RegionsFromElements) {
    Ref<VxUI> ui =
        VxUI::create(XmlNode::parse("<r><region name='a'/><region name='b' width='0' height='3' "
                                    "visible='false'/></r>"));
    // A region without a size gets 10 by 10, whereas a width given as 0 is raised to 1.
    EXPECT_EQ(ui->getAsset("a")->get_width(), 10);
    EXPECT_EQ(ui->getAsset("a")->get_height(), 10);
    EXPECT_TRUE(ui->getAsset("a")->visible);
    EXPECT_EQ(ui->getAsset("b")->get_width(), 1);
    EXPECT_FALSE(ui->getAsset("b")->visible);
}

TEST_F(VxUILoadTest, CustomGroupsComeFromTheReceiver) {
    auto custom = makeRef<VxUIGroup>();
    receiver.answer = [&](const SeenEvent& r) {
        // The name is tested first, so the data is read as a string only for group requests. Other
        // requests carry an element there.
        return r.name == "ui_get_group:" && r.data.as<String>() == "mine" ? VxUIValue(custom) : VxUIValue();
    };
    Ref<VxUI> ui = VxUI::create(
        XmlNode::parse("<r><group name='a' custom='mine'/><group name='b' custom='other'/></r>"), &receiver);
    // The receiver's object itself becomes the group. For "other" it has no answer, and the
    // container makes a group of its own under the element's name.
    EXPECT_EQ(ui->getGroup("a"), custom);
    EXPECT_NE(ui->getGroup("b"), nullptr);
    EXPECT_EQ(ui->getGroup("b")->name, "b");
}

TEST_F(VxUILoadTest, ADocumentIsParsedOnceForEveryLoad) {
    // Three loads of a layout that brings in two more documents would be nine parses without the
    // cache. Injections that are not found add nothing to the count.
    for (int i = 0; i < 3; ++i) loadFixture("injects", &receiver);
    // injects, three and one.
    EXPECT_EQ(VxUIDocumentCache::get_parseCount(), 3);
}

TEST_F(VxUILoadTest, DocumentIdsStayInsideTheAssetRoots) {
    // Captures the trace output from here on, so the refusals below can be shown to leave a
    // message as well as an empty result.
    TraceCapture trace;
    EXPECT_FALSE(VxUIDocumentCache::get("../../../etc/passwd"));
    EXPECT_FALSE(VxUIDocumentCache::get("raw:/etc/hostname", ""));
    // The length is passed because a string built from the bare literal would end at the zero byte
    // and become just "a".
    EXPECT_FALSE(VxUIDocumentCache::get(String("a\0b", 3)));
    EXPECT_FALSE(trace.lines.empty());
    // The prefix as such is allowed: an id that stays within the roots is still found through it.
    EXPECT_TRUE(VxUIDocumentCache::get("raw:fallbackonly"));

    // Larger texts than the cap count as missing.
    addDocument("huge", "<r>" + String(VxUIDocumentCache::MAX_SIZE, ' ') + "</r>");
    EXPECT_FALSE(VxUIDocumentCache::get("huge"));
}

}  // namespace
}  // namespace vexel::test
