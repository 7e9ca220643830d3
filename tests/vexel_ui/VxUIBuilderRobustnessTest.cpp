// The element builders given broken input: missing images, bad colours, one-letter filters,
// missing definitions and degenerate sizes. Each load stops with an Error or builds what it
// can; the result can be stepped, resized and destroyed. Run under the sanitizer build this
// is where out-of-range reads and undefined conversions of the builders show.
#include <gtest/gtest.h>

#include <random>

#include "LayoutTestSupport.h"
#include "support/ErrorOf.h"
#include "vexel/VxState.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUIState.h"
#include "vexel/system/VxAssets.h"

namespace vexel::test {
namespace {

// Takes one document at a time through exercise(), which loads it directly and then again as a
// screen. expectNoPaintLeft() closes a test, because the panel paints it looks for are counted
// globally and not per document.
class VxUIBuilderRobustnessTest : public LayoutTest {
protected:
    RecordingReceiver receiver;

    VxUIBuilderRobustnessTest() {
        // Both asset sets are registered before any document is loaded, so that a builder falling
        // back from a broken image id can find the built-in pictures.
        VxAssets::registerEngineAssets(*library);
        VxUIAssets::registerAssets(*library);
        // Quarters of distinct colours, so any split of the image reads real pixels.
        auto panel = makeRef<platform::BitmapData>(16, 16, true, 0xFF2040C0u);
        // The lower right 8x8 quarter is red and the rest blue, so the picture is not one flat
        // colour.
        panel->fillRect(platform::Rectangle(8, 8, 8, 8), 0xFFFF0000u);
        EXPECT_TRUE(
            library->addBytes("assets/gfx/panel.png", platform::AssetType::IMAGE, panel->encodePNG()));
    }

    // Loads the document into a screen, steps it, resizes it and leaves it; "" when the
    // load finished, else the error text.
    String exercise(const String& document) {
        // errorOf() gives the text of what the lambda throws. A throw in create() skips the
        // remaining steps, so stepping, updating, removing and destroying are reached only by
        // documents that load.
        String error = errorOf([&] {
            Ref<VxUI> ui = VxUI::create(XmlNode::parse(document), &receiver);
            // The interface joins the current state so that step() runs it as part of the game
            // loop.
            VxG::get_state()->add(ui);
            step(2);
            ui->update(0.5);
            // Taken out of the state before destroy(), so the state is not left stepping a
            // destroyed object.
            VxG::get_state()->remove(ui.get());
            ui->destroy();
        });
        // The same document as a screen, which survives a failed load and reloads on resize.
        static int screens = 0;
        // The counter is static and so runs on across calls and tests. Each document gets an id of
        // its own, and no screen can pick up the document of an earlier call.
        const String id = "broken_screen" + std::to_string(++screens);
        addDocument(id, document);
        auto screen = makeRef<VxUIState>();
        screen->set_xml_id(id);
        // Has to be set before the screen is resized below, where it makes the document load again
        // at the new size.
        screen->reload_ui_on_resize = true;
        VxG::switchState(screen);
        // The switch takes effect during a step, so the state is compared only after it.
        step();
        EXPECT_EQ(VxG::get_state(), screen.get());
        // Two resizes with steps between them: the second has to clear what the first reload
        // built, possibly only half built when the document is broken.
        screen->onResize(640, 480);
        step(2);
        screen->onResize(1280, 720);
        step();
        // A screen whose document fails to load still owns an interface object.
        EXPECT_NE(screen->get_ui(), nullptr);
        // Only the outcome of the direct load is returned. Errors from the screen's loads do not
        // show up in this text; the screen is judged by the expectations above.
        return error;
    }

    // Once every screen is gone no panel holds a paint, half-built widgets included.
    void expectNoPaintLeft() {
        // The last exercised screen is still the current state at this point. Switching to an
        // empty state and stepping tears it down, so its panels can give back their paints.
        VxG::switchState(makeRef<VxState>());
        step(2);
        // The counter may be null, in which case there is nothing to look through.
        if (!VxUI9SliceSprite::cacheCounter) return;
        // Any entry left in the map is a failure whatever its record holds, so a paint no longer
        // in use has to be erased and not merely counted down to zero. Each one is reported by id.
        for (const auto& [id, record] : *VxUI9SliceSprite::cacheCounter)
            ADD_FAILURE() << "left painted: " << id;
    }
};

// Pins the exact outcome of each known kind of broken input. Exact texts matter here, since an
// error from a different place would otherwise pass as the expected one.
TEST_F(VxUIBuilderRobustnessTest, BrokenInputStopsTheLoadWithItsErrorOrFallsBack) {
    // One element and what its direct load must report.
    struct Case {
        const char* element;
        const char* error;  // "" when the element loads with its fallback
    };
    // Neighbouring rows mark where falling back ends and failing begins. A bar with min 5 and max
    // 5 is refused, while min 0 with max 1e-300 loads, because the maximum only has to be greater.
    // A bad colour stops a sprite or a bar but not the background of an input text. The filter "a"
    // is refused as a one-letter value, while the unknown "x" loads. A changed row usually means
    // that a builder's behaviour changed, so compare it with its neighbours before adjusting the
    // text.
    const Case cases[] = {
        // Missing images.
        {R"(<chrome name="w" src="nothere" width="40" height="20" slice9="4,4,12,12"/>)", ""},
        {R"(<chrome name="w" src="nothere" width="40"><scale_src screen_ratio="0" suffix="_x" scale="2"/></chrome>)",
         ""},
        {R"(<chrome name="w" src="panel" slice9="4,4,12,12"><scale_src suffix="_gone" scale="2"/></chrome>)",
         ""},
        {R"(<sprite name="w" src="nothere"/>)", ""},
        {R"(<sprite name="w" src="nothere" width="10"/>)", ""},
        {R"(<sprite name="w" src="nothere"><scale to_height="50"/></sprite>)", ""},
        {R"(<sprite name="w" src="nothere"><scale scale_x="2" scale_y="0"/></sprite>)", ""},
        {R"(<bar name="w" src="nothere" src_empty="gone" width="50"/>)", ""},
        {R"(<button name="w" label="x"><graphic name="all" image="nothere" src_h="0"/></button>)",
         "Ambiguous situation! If you only provide one asset, you MUST provide src_w and src_h. Otherwise I "
         "can't "
         "tell if it's a stacked set of frames or a single frame."},
        {R"(<button name="w" label="x"><graphic name="all" image="panel" src_h="7" slice9="1,1,2,2"/></button>)",
         ""},
        {R"(<button name="w" label="x"><graphic name="all" image="panel" src_h="99"/></button>)",
         "Ambiguous situation! If you only provide one asset, you MUST provide src_w and src_h. Otherwise I "
         "can't "
         "tell if it's a stacked set of frames or a single frame."},
        {R"(<button_toggle name="w"><graphic name="over" image="nothere" slice9="1,2"/></button_toggle>)",
         ""},
        {R"(<button name="w"><sprite src="nothere"/></button>)", ""},
        {R"(<checkbox name="w" box_src="nothere" check_src="nothere"/>)", ""},
        {R"(<checkbox name="w"><box src="nothere" slice9="1,1,2,2" width="0"/><check src="nothere"/></checkbox>)",
         ""},
        {R"(<radio_group name="w" radio_src="nothere" dot_src="gone"><radio name="a"/><radio name="b"/></radio_group>)",
         ""},
        {R"(<button name="w"><tooltip text="t" arrow="nothere"/></button>)", ""},
        // Bad colours.
        {R"(<sprite name="w" color="nope"/>)", "U.parseHex() unable to parse hex String nope"},
        {R"(<box name="w" color="nope"/>)", "U.parseHex() unable to parse hex String nope"},
        {R"(<line name="w" color="nope"/>)", "U.parseHex() unable to parse hex String nope"},
        {R"(<chrome name="w" src="panel" color="nope"/>)", "U.parseHex() unable to parse hex String nope"},
        {R"(<button name="w" color="nope"/>)", "U.parseHex() unable to parse hex String nope"},
        {R"(<button name="w"><text><color name="over" color="nope"/></text></button>)",
         "U.parseHex() unable to parse hex String nope"},
        {R"(<bar name="w" filled_color="nope"/>)", "U.parseHex() unable to parse hex String nope"},
        {R"(<bar name="w" colors="0xff00ff00,nope"/>)", "U.parseHex() unable to parse hex String nope"},
        {R"(<input_text name="w" background="nope"/>)", ""},
        // One-letter filters and cases.
        {R"(<input_text name="w" filter="a"/>)",
         "VxUI._loadInputText(): 1 letter values have been deprecated (filter attribute)."},
        {R"(<input_text name="w" filter="a_n"/>)",
         "VxUI._loadInputText(): 1 letter values have been deprecated (filter attribute)."},
        {R"(<input_text name="w" force_case="l"/>)",
         "VxUI._loadInputText(): 1 letter values have been deprecated (force_case attribute)."},
        {R"(<input_text name="w" filter="x" force_case="x"/>)", ""},
        // Definitions that are not there.
        {R"(<button name="w" use_def="nowhere"><text use_def="nowhere"/></button>)", ""},
        {R"(<text name="w" use_def="nowhere"/>)", ""},
        {R"(<dropdown name="w" back_def="nowhere" panel_def="no" button_def="no" label_def="no"><asset def="no"/></dropdown>)",
         ""},
        {R"(<tab_menu name="w" back_def="nowhere"><tab name="x" use_def="nowhere"/><tab name=""/></tab_menu>)",
         ""},
        {R"(<num_stepper name="w"><text use_def="nowhere"/><plus use_def="nowhere"/><minus/></num_stepper>)",
         ""},
        {R"(<radio_group name="w"><radio name="a"><tooltip use_def="nowhere"/></radio></radio_group>)", ""},
        // Degenerate sizes and numbers.
        {R"(<chrome name="w" src="panel" width="0" height="0"/>)", ""},
        {R"(<chrome name="w" src="panel" width="5" height="5" slice9="-5,-5,100,100"/>)", ""},
        {R"(<chrome name="w" src="panel" width="1e400" height="nan" slice9="0,0,0,0"/>)", ""},
        {R"(<sprite name="w" width="0" height="-3"/>)", ""},
        {R"(<sprite name="w" src="panel" width="8" resize_ratio="0"/>)", ""},
        {R"(<box name="w" width="3" height="3" thickness="5"/>)", ""},
        {R"(<box name="w" width="4" height="4" thickness="-2"/>)", ""},
        {R"(<line name="w" axis="none" thickness="0" width="0"/>)", ""},
        {R"(<bar name="w" width="0" height="0" min="5" max="5" value="nan"/>)",
         "VxBar: max cannot be less than or equal to min"},
        {R"(<bar name="w" width="0" height="0" min="0" max="1e-300" value="nan"/>)", ""},
        {R"(<bar name="w" width="nan" min="10" max="0" value="1e308" chunk_size="0"/>)",
         "VxBar: max cannot be less than or equal to min"},
        {R"(<bar name="w" width="nan" max="1e308" value="-1e308" chunk_size="0"/>)", ""},
        {R"(<num_stepper name="w" step="0" min="3" max="1" value="nan" decimals="-4"/>)", ""},
        {R"(<radio_group name="w" y_space="nan" radio_width="0" radio_height="-1"/>)", ""},
        {R"(<tab_menu name="w" spacing="nan" width="0"><tab name="a" width="1e400"/></tab_menu>)", ""},
        {R"(<button name="w" width="-5" height="1e400"><graphic name="up" image="panel" frames=",x,99"/></button>)",
         ""},
        {R"(<chrome name="w" src="panel" width="20" height="20" slice9="2147483647,0,-2147483648,1"/>)",
         "Invalid BitmapData size 2147483647 x 0"},
        {R"(<input_text name="w" size="99999999999"/>)", "Invalid BitmapData size 1 x -2147483647"},
        {R"(<box name="w" width="4" height="4" thickness="2147483647"/>)", ""},
        {R"(<button name="w" label="x" text_x="-2147483648" label_y="-2147483648"/>)", ""},
        {R"(<button name="w" text_x="-2147483648"><sprite color="0xff00ff00" width="4" height="4"/></button>)",
         ""},
    };
    for (const Case& c : cases) {
        // Names the element in every failure below, including those raised inside exercise().
        SCOPED_TRACE(c.element);
        // The element is wrapped in a data root, so the row itself holds just the part under test.
        const String error = exercise(String("<data>") + c.element + "</data>");
        EXPECT_EQ(error, c.error);
    }
    // Runs once after all rows. A leftover paint is therefore reported by its id and not by the
    // element that caused it.
    expectNoPaintLeft();
}

// Builder elements with attributes and children drawn from a vocabulary of broken values.
class BuilderGenerator {
public:
    // The same seed repeats the same documents with a given standard library. The engine's output
    // is fixed by the C++ standard but that of uniform_int_distribution is not, so another library
    // may produce other documents.
    explicit BuilderGenerator(uint32_t seed) : rng_(seed) {}

    // Puts up to two definitions first and then one to four builder elements, all under one data
    // root. The definitions start at depth 1, which gives them one level of nesting less than the
    // builders.
    String document() {
        String out = "<data>";
        // pick() is called once, when the loop starts, so the count is drawn a single time and
        // then counted down.
        for (int i = pick(0, 2); i > 0; --i) out += element("definition", 1);
        for (int i = pick(1, 4); i > 0; --i) out += element(any(kBuilders), 0);
        return out + "</data>";
    }

private:
    // Element types that may stand directly under the root.
    static constexpr const char* kBuilders[] = {
        "chrome",     "sprite",      "box",      "line",     "bar",         "button",   "button_toggle",
        "input_text", "num_stepper", "dropdown", "checkbox", "radio_group", "tab_menu", "text"};
    // Types used for nested elements, whatever their parent is. Children that make no sense where
    // they stand are part of the broken input.
    static constexpr const char* kChildren[] = {
        "text",  "graphic", "sprite", "scale_src", "scale",    "param", "tab",  "group",
        "radio", "data",    "asset",  "box",       "check",    "dot",   "plus", "minus",
        "color", "tooltip", "title",  "body",      "stacking", "button"};
    // Shared by all draws. Adding a draw, moving one, or changing the length of a vocabulary array
    // can therefore change every document that follows.
    std::mt19937 rng_;

    // Both ends are included, so pick(0, 2) gives 0, 1 or 2.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    template <class T, size_t N>
    const T& any(const T (&items)[N]) {
        // The upper bound is N - 1 because pick() includes it. The reference stays valid, as the
        // arrays passed in are static.
        return items[pick(0, static_cast<int>(N) - 1)];
    }

    // Chooses a vocabulary by attribute name, so that a value is usually of the right kind but
    // broken, and gets past the first parsing step. The tests run from top to bottom and the first
    // match wins. No entry contains a quote, an angle bracket or an ampersand, which keeps the
    // document well-formed; new entries must keep to this, or the failures would come from the XML
    // parser instead of the builders.
    String value(const String& attribute) {
        // Only "panel" is the id that the fixture's picture is meant to be found by; the others
        // vary it or lead elsewhere.
        static const char* const images[] = {"panel", "nothere", "", "panel.png", "../x", "assets/gfx/panel"};
        static const char* const colors[] = {"0xff00ff00", "nope", "#", "0x", "", "#12345", "red", ","};
        static const char* const colorLists[] = {"0xff00ff00,0xff0000ff", "0x1,nope", ",", ""};
        static const char* const letters[] = {"a", "n", "an", "u", "l", "alpha", "a_n", "upper", ""};
        // "d0" and "d1" are also among the names below, so a reference can hit a definition that
        // happened to draw that name. Mostly it points at nothing.
        static const char* const defs[] = {"nowhere", "d0", "d1", "", "default:button"};
        // Used for both slice lists and frame lists: too few entries, too many, letters, reversed
        // or negative positions, and the limits of a 32-bit integer.
        static const char* const grids[] = {
            "1,2,3",         "4,4,12,12", "a,b,c,d",   "",
            "-5,-5,100,100", "0,0,0,0",   "1,2,3,4,5", "2147483647,0,-2147483648,1"};
        static const char* const names[] = {"a",     "b",    "",     "up",        "over", "down", "all",
                                            "blank", "next", "prev", "highlight", "d0",   "d1"};
        // Mixes the limits of numbers with other forms a size can take, such as percentages, units
        // and formulas. "a.width/0" can refer to a real element, as "a" is one of the names.
        static const char* const numbers[] = {"0", "-1",  "1e308",  "nan",        "-0",        "inf",
                                              "%", "50%", "12pt",   "stretch:,",  "a.width/0", "99999999999",
                                              "3", "16",  "0.0001", "-2147483648"};
        // Serves axes, directions, types and flags alike, so a flag may receive a direction and an
        // axis may receive "true".
        static const char* const words[] = {"h",
                                            "v",
                                            "hv",
                                            "vertical",
                                            "none",
                                            "true",
                                            "false",
                                            "x",
                                            "",
                                            "left_to_right",
                                            "vertical_outside_in",
                                            "region",
                                            "sprite",
                                            "chrome"};
        if (attribute == "src" || attribute == "image" || attribute == "box_src" ||
            attribute == "check_src" || attribute == "radio_src" || attribute == "dot_src" ||
            attribute == "arrow" || attribute == "src_empty" || attribute == "src_filled")
            return any(images);
        // Matches any attribute with "color" in its name. A final s marks a list: "colors" draws
        // from colorLists, while "border_color" draws from colors.
        if (attribute.find("color") != String::npos || attribute == "background")
            return attribute.back() == 's' ? any(colorLists) : any(colors);
        if (attribute == "filter" || attribute == "force_case") return any(letters);
        // The search for "_def" covers back_def, panel_def, button_def and label_def; the bare
        // "def" needs its own comparison.
        if (attribute == "use_def" || attribute.find("_def") != String::npos || attribute == "def")
            return any(defs);
        if (attribute == "slice9" || attribute == "frames") return any(grids);
        if (attribute == "name") return any(names);
        if (attribute == "tile" || attribute == "axis" || attribute == "fill_direction" ||
            attribute == "stack" || attribute == "back_type" || attribute == "smooth" ||
            attribute == "blank" || attribute == "toggle" || attribute == "checked" ||
            attribute == "stretch_tabs" || attribute == "percent")
            return any(words);
        // pick(0, 3) is zero in one of four draws, and then the text is 200 letters long, to
        // strain the layout; otherwise it is a single x.
        if (attribute == "label" || attribute == "text") return pick(0, 3) ? "x" : String(200, 'w');
        // Whatever matched nothing above gets a number, including attributes that expect a word,
        // such as "align" and "suffix".
        return any(numbers);
    }

    // Builds one element with up to seven attributes and, by calling itself, its children.
    String element(const String& type, int depth) {
        static const char* const attributes[] = {"name",
                                                 "src",
                                                 "image",
                                                 "color",
                                                 "width",
                                                 "height",
                                                 "slice9",
                                                 "tile",
                                                 "smooth",
                                                 "use_def",
                                                 "label",
                                                 "text",
                                                 "filter",
                                                 "force_case",
                                                 "background",
                                                 "border_color",
                                                 "filled_color",
                                                 "colors",
                                                 "empty_color",
                                                 "value",
                                                 "min",
                                                 "max",
                                                 "step",
                                                 "decimals",
                                                 "thickness",
                                                 "axis",
                                                 "fill_direction",
                                                 "chunk_size",
                                                 "rotation",
                                                 "src_empty",
                                                 "src_w",
                                                 "src_h",
                                                 "frames",
                                                 "blank",
                                                 "toggle",
                                                 "checked",
                                                 "box_src",
                                                 "check_src",
                                                 "radio_src",
                                                 "dot_src",
                                                 "label_width",
                                                 "radio_width",
                                                 "y_space",
                                                 "spacing",
                                                 "tab_x",
                                                 "back_def",
                                                 "back_type",
                                                 "panel_def",
                                                 "button_def",
                                                 "label_def",
                                                 "def",
                                                 "stretch_tabs",
                                                 "stack",
                                                 "percent",
                                                 "size",
                                                 "scale",
                                                 "scale_x",
                                                 "scale_y",
                                                 "to_height",
                                                 "screen_ratio",
                                                 "suffix",
                                                 "resize_ratio",
                                                 "arrow",
                                                 "pad_all",
                                                 "text_x",
                                                 "x",
                                                 "y",
                                                 "max_width",
                                                 "min_height",
                                                 "border",
                                                 "align"};
        // Until the children are added, out holds just this element's opening tag, which the
        // duplicate check below relies on.
        String out = "<" + type;
        for (int i = pick(0, 7); i > 0; --i) {
            const String attribute = any(attributes);
            // XML forbids the same attribute twice in a tag. The leading space and the equals sign
            // force a match on the whole name: "x" is not found in " text_x=". A repeated draw is
            // dropped without a replacement, so an element can end up with fewer attributes than
            // were picked.
            if (out.find(" " + attribute + "=") != String::npos) continue;
            out += " " + attribute + "='" + value(attribute) + "'";
        }
        // Ends the recursion: elements at depth 3 get no children. With three children each, one
        // builder element grows to at most 1 + 3 + 9 + 27 = 40 elements.
        const int children = depth < 3 ? pick(0, 3) : 0;
        if (children == 0) return out + "/>";
        out += ">";
        for (int i = 0; i < children; ++i) out += element(any(kChildren), depth + 1);
        return out + "</" + type + ">";
    }
};

// Goes beyond the hand-written rows by combining broken values. No particular error is expected
// for a document; the checks inside exercise() and the final look for leftover paints have to hold
// for all of them.
TEST_F(VxUIBuilderRobustnessTest, RandomBrokenElementsLoadOrFailCleanly) {
    // The seed is fixed, so a failing document turns up again on the next run.
    BuilderGenerator generate(20261220);
    int loaded = 0, failed = 0;
    for (int round = 0; round < 120; ++round) {
        const String document = generate.document();
        // Prints the whole document with a failure, so it can be copied into the table of the test
        // above.
        SCOPED_TRACE(document);
        (exercise(document).empty() ? loaded : failed) += 1;
    }
    // Both roads are taken.
    EXPECT_GT(loaded, 20);
    // Lower bounds on both counts, out of 120 rounds. If a change to the vocabularies made nearly
    // everything load or nearly everything fail, one of them would drop too low and show that the
    // test no longer exercises both outcomes.
    EXPECT_GT(failed, 5);
    // Covers the documents that failed halfway as well, whose panels may have been painted before
    // the error.
    expectNoPaintLeft();
}

}  // namespace
}  // namespace vexel::test
