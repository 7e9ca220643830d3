// Layout documents made at random from the layout vocabulary, wired to inject and include
// one another (cycles included), and damaged copies of them: every load either finishes or
// ends with an Error, a screen given one keeps running, and nothing is left half built.
#include <gtest/gtest.h>

#include <random>

#include "LayoutTestSupport.h"
#include "vexel/addons/ui/VxUIState.h"

namespace vexel::test {
namespace {

// A fixed seed makes a run repeatable: the same calls in the same order give the same documents.
// The sequence is shared by everything the class draws, so one more or one fewer draw anywhere
// changes each document after it. The standard leaves the arithmetic of uniform_int_distribution
// to the library, so another standard library may turn the same seed into other documents.
class Generator {
public:
    explicit Generator(uint32_t seed) : rng_(seed) {}

    // The count must be at least 1, since value() draws a document name from d0 up to d(documents
    // - 1). It is stored before the first element is made because inject and include tags deep in
    // the recursion read it.
    String document(int documents) {
        documents_ = documents;
        String out = "<layout>";
        const int n = pick(1, 12);
        for (int i = 0; i < n; ++i) out += element(0);
        return out + "</layout>";
    }

    // Cuts, repeats or flips a part of the text.
    String damage(String text) {
        // An empty text has no position to draw: the range below would run from 0 to -1, which the
        // distribution does not allow.
        if (text.empty()) return text;
        const size_t at = static_cast<size_t>(pick(0, static_cast<int>(text.size()) - 1));
        switch (pick(0, 3)) {
            // A cut at 0 leaves an empty document; other cuts end the text in the middle of a tag,
            // a value or an open element.
            case 0: return text.substr(0, at);
            // Doubles a stretch of 1 to 40 characters in place. With "abcdef", at = 2 and a length
            // of 3 the result is "abcdecdef". Near the end substr returns fewer characters than
            // asked for, so no length check is needed.
            case 1: return text.insert(at, text.substr(at, static_cast<size_t>(pick(1, 40))));
            // The range starts at 1, so no NUL byte is written here. Bytes from 128 up make the
            // text invalid UTF-8, because the generator itself writes plain ASCII. The draw can
            // also hit the byte that is already there and change nothing.
            case 2: text[at] = static_cast<char>(pick(1, 255)); return text;
            default:
                // Either a document type with an external entity and a reference to it, or a
                // reference to character 0 followed by a stray CDATA end and a CDATA start that is
                // never closed. The position is random, so both can land inside a tag as well as
                // between elements.
                return text.insert(at, pick(0, 1)
                                           ? "<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>&e;"
                                           : "&#0;]]><![CDATA[");
        }
    }

private:
    std::mt19937 rng_;
    int documents_ = 1;

    // Both ends are included, and lo must not exceed hi.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    template <class T, size_t N>
    const T& any(const T (&items)[N]) {
        return items[pick(0, static_cast<int>(N) - 1)];
    }

    // The attribute's name decides which list the value comes from, so that names refer to one
    // another and conditions look like conditions. An attribute without a list of its own gets a
    // number, sound or malformed, and one time in ten a run of up to 300 letters instead.
    String value(const String& attribute) {
        // The list is short on purpose of collisions: the same name turns up on several elements
        // of a document, and use_def, group and ids often hit a name that exists. "mode1" and "*"
        // are also what the first test passes to setMode and showThing.
        static const char* const names[] = {"a", "b", "C", "screen", "g", "mode1", "*", "a,b", "", "x.y"};
        static const char* const numbers[] = {"0",      "-1",       "10",  "50%", "%",   "12pt",
                                              "pt",     "1e308",    "nan", "-0",  "abc", "999999999999",
                                              "1.7778", "1280,720", ",",   "inf"};
        static const char* const conditions[] = {"v==1", "v!=2", "a<=b", "==", "v", "v=1=2", "v>=x", ""};
        if (attribute == "name" || attribute == "id" || attribute == "group" || attribute == "use_def" ||
            attribute == "tags" || attribute == "custom" || attribute == "ids")
            return any(names);
        // "doc" is no attribute of the generated tags but the word element() passes to ask for a
        // document name. The draw includes the document being written, so one can pull in itself
        // or another that leads back to it.
        if (attribute == "inject" || attribute == "doc") return "d" + std::to_string(pick(0, documents_ - 1));
        if (attribute == "variable") return any(conditions);
        if (pick(0, 9) == 0) return String(static_cast<size_t>(pick(1, 300)), 'z');
        return any(numbers);
    }

    // Writes one tag with its children by calling itself. Elements at depth 6 get no children, so
    // there are at most seven levels below the root and the recursion ends whatever is drawn.
    String element(int depth) {
        // "foo" is the type the first test's receiver answers with a region, through its
        // "ui_get:foo" request. "Region" differs from "region" only in its capital.
        static const char* const types[] = {"region",     "layout",
                                            "ui",         "load_if",
                                            "inject",     "include",
                                            "definition", "default",
                                            "variable",   "mode",
                                            "group",      "show",
                                            "hide",       "position",
                                            "change",     "align",
                                            "failure",    "cursor",
                                            "list",       "param",
                                            "point_size", "screen_override",
                                            "locale",     "vorndef",
                                            "window",     "foo",
                                            "Region",     "button",
                                            "text"};
        static const char* const attributes[] = {"name",
                                                 "id",
                                                 "group",
                                                 "tags",
                                                 "use_def",
                                                 "visible",
                                                 "active",
                                                 "num_id",
                                                 "alpha",
                                                 "width",
                                                 "height",
                                                 "x",
                                                 "y",
                                                 "variable",
                                                 "is",
                                                 "vorndef",
                                                 "aspect_ratio",
                                                 "resolution",
                                                 "tolerance",
                                                 "tolerance_plus",
                                                 "is_default",
                                                 "value",
                                                 "custom",
                                                 "send_to",
                                                 "type",
                                                 "sort",
                                                 "ids",
                                                 "tile",
                                                 "center_x"};
        const String type = any(types);
        String out = "<" + type;
        const int n = pick(0, 5);
        for (int i = 0; i < n; ++i) {
            String attribute = any(attributes);
            // XML forbids the same attribute twice in one tag, so a repeated draw is dropped and
            // the tag may end up with fewer than n. The leading space and the equals sign keep
            // "id" from matching inside "num_id=".
            if (out.find(" " + attribute + "=") != String::npos) continue;
            String v = (type == "inject" || type == "include") && (attribute == "name" || attribute == "id")
                           ? value("doc")
                           : value(attribute);
            // These three characters would end the quoted value or are not allowed in it. The
            // condition "a<=b" therefore reaches the document as "a_=b", while "v>=x" stays as it
            // is.
            for (char& c : v)
                if (c == '\'' || c == '<' || c == '&') c = '_';
            out += " " + attribute + "='" + v + "'";
        }
        if ((type == "inject" || type == "include") && pick(0, 1)) out += " name='" + value("doc") + "'";
        const int children = depth < 6 ? pick(0, 3) : 0;
        if (children == 0) return out + "/>";
        out += ">";
        for (int i = 0; i < children; ++i) out += element(depth + 1);
        return out + "</" + type + ">";
    }
};

class VxUIRobustnessTest : public LayoutTest {};

TEST_F(VxUIRobustnessTest, RandomAndDamagedDocumentsLoadOrFailCleanly) {
    // The two bounds at the end of the test hold for what this seed produces, so a change to the
    // lists or to the order of draws can move the counts.
    Generator generate(20261219);
    constexpr int DOCUMENTS = 8;
    int loaded = 0, failed = 0;
    for (int round = 0; round < 40; ++round) {
        // The names d0 to d7 come back in every round. Both the assets and the cached documents
        // have to go, or a round could load documents of the one before.
        platform::Assets::reset();
        VxUIDocumentCache::clear();
        String error;
        library = platform::AssetLibrary::create("default", layoutFixtures().string(), error);
        platform::Assets::registerLibrary("default", library);
        // All eight are stored before the first is loaded, because d0 may inject d7.
        for (int d = 0; d < DOCUMENTS; ++d) {
            String text = generate.document(DOCUMENTS);
            // Damages d2 and d5, two of the eight, which makes 80 of the 320 documents. The others
            // can still meet damaged text by including one of these.
            if (d % 3 == 2) text = generate.damage(text);
            addDocument("d" + std::to_string(d), text);
        }
        for (int d = 0; d < DOCUMENTS; ++d) {
            SCOPED_TRACE("round " + std::to_string(round) + " document " + std::to_string(d));
            RecordingReceiver receiver;
            // Widgets are supplied only for "foo"; the other requests get an empty value, which
            // the container has to cope with.
            receiver.answer = [](const SeenEvent& r) {
                return r.name == "ui_get:foo" ? VxUIValue(makeRef<VxUIRegion>()) : VxUIValue();
            };
            // Only an Error counts as a clean failure. Any other exception leaves the loop and
            // fails the test.
            try {
                XmlNode document = VxUIDocumentCache::copy("d" + std::to_string(d));
                // The receiver is handed over by address. It is declared before the try block, so
                // it is still there when the container is released, also when an Error unwinds the
                // block.
                Ref<VxUI> ui = VxUI::create(document, &receiver, nullptr, std::make_shared<TestTongue>());
                // Whatever was built can be walked, moded and destroyed.
                for (const String& key : ui->getAssetKeys()) EXPECT_NE(ui->getAsset(key), nullptr);
                ui->setMode("mode1");
                ui->showThing("*", true);
                ui->update(0.01);
                ui->destroy();
                // Counted after destroy(), so a document that builds but throws an Error while it
                // is moded or updated goes to the failures.
                ++loaded;
            } catch (const Error&) {
                ++failed;
            }
        }
    }
    // Both outcomes occur, so the generator reaches the error paths and the happy ones.
    EXPECT_GT(loaded, 50);
    EXPECT_GT(failed, 5);
}

// A receiver that drops the container while it is still loading (at the nested layout's
// "finish_load", or when asked for a widget) ends the load quietly.
TEST_F(VxUIRobustnessTest, AContainerDestroyedWhileItLoadsStopsBuilding) {
    for (const char* when : {"finish_load", "ui_get:foo"}) {
        SCOPED_TRACE(when);
        struct Dropper : IEventGetter {
            String when;
            // Still null while create() runs below, hence the check before each destroy().
            // Afterwards this reference keeps the object in memory while its own load(), further
            // up the call stack, returns.
            Ref<VxUI> ui;
            void getEvent(std::string_view name, IVxUIWidget*, const VxUIValue&, const VxUIParams*) override {
                if (name == when && ui) ui->destroy();
            }
            VxUIValue getRequest(std::string_view name, IVxUIWidget*, const VxUIValue&,
                                 const VxUIParams*) override {
                if (name == when && ui) ui->destroy();
                // A widget is returned even after the container was destroyed, so the load gets a
                // valid answer at a moment when it must no longer use it.
                return VxUIValue(makeRef<VxUIRegion>());
            }
        } dropper;
        dropper.when = when;
        // Created empty and loaded in a second step, so that ui is already set when the events of
        // the load arrive. Given the document, create() would load it before the assignment.
        dropper.ui = VxUI::create({}, &dropper);
        // The nested layout comes first, then foo, then the region "after". Both moments therefore
        // lie before "after" is reached, and its absence shows that building stopped.
        dropper.ui->load(
            XmlNode::parse("<r><layout name='n'><region name='in'/></layout><foo name='f'/>"
                           "<group name='g'/><region name='after'/></r>"));
        EXPECT_EQ(dropper.ui->getAsset("after"), nullptr);
        EXPECT_FALSE(dropper.ui->addAsset(makeRef<VxUIRegion>(), "late"));
        dropper.ui = nullptr;
    }
}

TEST_F(VxUIRobustnessTest, AScreenWithARandomDocumentKeepsRunning) {
    Generator generate(7);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        // With a count of 1, inject and include tags can name only "d0". Odd rounds get damaged
        // text, six of the twelve.
        String text = generate.document(1);
        if (round % 2) text = generate.damage(text);
        addDocument("screen" + std::to_string(round), text);
        auto screen = makeRef<VxUIState>();
        screen->set_xml_id("screen" + std::to_string(round));
        screen->reload_ui_on_resize = true;
        VxG::switchState(screen);
        step();
        ASSERT_EQ(VxG::get_state(), screen.get());
        ASSERT_NE(screen->get_ui(), nullptr);
        // The flag set above turns the resize into a rebuild, so the same document is loaded a
        // second time by a screen that is already running.
        screen->onResize(1280, 720);
        step(3);
        EXPECT_NE(screen->get_ui(), nullptr);
    }
}

}  // namespace
}  // namespace vexel::test
