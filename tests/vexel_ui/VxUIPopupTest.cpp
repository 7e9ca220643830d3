/*
 * Opens VxUIPopup as the substate of a running test engine and checks its built-in layout, the
 * mode chosen for a set of labels, and what button events lead to. A test builds a PopupEngine and
 * calls open(), then either clicks with injected mouse input or hands the popup a click_button
 * event directly. The popup answers by calling getEvent on the parent state, so results are read
 * from parent().events, and closing shows as an empty parent().subState. Widget lookups go through
 * get_ui() and therefore come after open().
 */
#include <gtest/gtest.h>

#include <vector>

#include "WidgetTestSupport.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUIPopup.h"
#include "vexel/addons/ui/VxUIState.h"
#include "vexel/input/InputTestEngine.h"

namespace vexel::test {
namespace {

// A UI state that keeps the events it receives.
class ParentState : public VxUIState {
public:
    // Kept in order of arrival. The params of an entry start with the event's data, so params[0]
    // is what the popup reported and the list it passed follows from index 1.
    std::vector<ReceivedEvent> events;
    void getEvent(std::string_view name, IVxUIWidget* sender, const VxUIValue& data,
                  const VxUIParams* params) override {
        // Only what the popup reports counts here.
        if (name != VxUIPopup::CLICK_EVENT) return;
        // Whether a list came at all is noted separately, because a null list and an empty one
        // look the same once the data has been put in front.
        ReceivedEvent e{String(name), sender, data.isNull(), {}, params != nullptr};
        if (params) e.params = *params;
        e.params.insert(e.params.begin(), data);
        events.push_back(std::move(e));
    }
};

// The widget library's assets come first, so the states the engine starts find them.
struct WidgetAssets {
    TempDir dir;
    // Needs dir, so it must stay declared below it: members are initialised in the order of
    // declaration.
    Ref<platform::AssetLibrary> library = registerWidgetAssets(dir);
    // The body runs before the members go, so the assets are reset while the library and its
    // directory still exist.
    ~WidgetAssets() { platform::Assets::reset(); }
};

// Bases are destroyed in reverse order, so the engine goes down first, with the assets still
// registered.
struct PopupEngine : WidgetAssets, InputTestEngine {
    PopupEngine() : InputTestEngine(vxStateClass<ParentState>()) {}
    // The cast is dereferenced without a check, so this needs a ParentState as the current state.
    // An open popup is only its substate and leaves it current.
    ParentState& parent() { return *dynamic_cast<ParentState*>(VxG::get_state()); }
    // setUp runs while the popup is not yet open, so a quickSetup made there is waiting when the
    // layout is built. The frame at the end lets callers use get_ui() at once.
    Ref<VxUIPopup> open(const std::function<void(VxUIPopup&)>& setUp = nullptr) {
        auto popup = makeRef<VxUIPopup>();
        if (setUp) setUp(*popup);
        parent().openSubState(popup);
        frame(20);
        return popup;
    }
    // Gives an empty Ref both for an unknown id and for a widget of another type, since the cast
    // yields null in either case.
    Ref<VxUIText> text(VxUIPopup& p, const char* id) {
        return Ref<VxUIText>(dynamic_cast<VxUIText*>(p.get_ui()->getAsset(id).get()));
    }
    Ref<VxUIButton> buttonOf(VxUIPopup& p, const char* id) {
        return Ref<VxUIButton>(dynamic_cast<VxUIButton*>(p.get_ui()->getAsset(id).get()));
    }
    // Presses and releases the left button over the middle of the widget, then lets a step run.
    void clickOn(const VxSprite& s) {
        // Move, press and release each get a step of their own, so the button sees three separate
        // input states. Coordinates are cut to whole pixels: x 100 and width 51 give 125.
        moveMouse(int(s.x + s.width / 2), int(s.y + s.height / 2));
        step();
        button(SDL_BUTTON_LEFT, true);
        step();
        button(SDL_BUTTON_LEFT, false);
        step();
    }
};

TEST(Popup, WithoutALayoutIdItShowsTheBuiltInDialogInItsDefaultMode) {
    PopupEngine t;
    Ref<VxUIPopup> p = t.open();
    EXPECT_EQ(p->get_xml_id(), "vexel/vexel-ui/xml/default_popup");
    ASSERT_TRUE(t.text(*p, "title"));
    EXPECT_EQ(t.text(*p, "title")->text, "Alert!");
    ASSERT_TRUE(t.text(*p, "body"));
    // With start position 0, rfind can match at index 0 only, so this checks how the text begins.
    EXPECT_EQ(t.text(*p, "body")->text.rfind("Lorem ipsum dolor sit amet", 0), 0u);
    EXPECT_EQ(p->get_ui()->get_currMode(), "1btn");
    EXPECT_EQ(p->scrollFactor->x, 0);
    EXPECT_EQ(VxUIPopup::myGetTextFallback("$POPUP_CANCEL", "ui", true), "Cancel");
    EXPECT_EQ(VxUIPopup::myGetTextFallback("$OTHER", "ui", true), "$OTHER");
}

TEST(Popup, TheBuiltInOkButtonSitsCentredAtTheBottomAndAClickOnItAnswers) {
    PopupEngine t;
    Ref<VxUIPopup> p = t.open();
    Ref<VxSprite> back = p->get_ui()->getAsset("back");
    Ref<VxUIButton> ok = t.buttonOf(*p, "btn0");
    ASSERT_TRUE(back);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(ok->get_label());
    EXPECT_EQ(ok->get_label()->text, "Ok");
    EXPECT_TRUE(ok->visible);
    // The button takes a quarter of the back's width, is centred on it and ends 5 pixels above its
    // bottom. A back 400 wide gives a button 100 wide, 150 in from the left.
    EXPECT_DOUBLE_EQ(ok->width, back->width * 0.25);
    EXPECT_DOUBLE_EQ(ok->x + ok->width / 2, back->x + back->width / 2);
    EXPECT_DOUBLE_EQ(ok->y + ok->height, back->y + back->height - 5);
    // The one-button mode hides the other two and does not leave them out, so the lookups still
    // have to succeed.
    for (const char* hidden : {"btn1", "btn2"}) {
        ASSERT_TRUE(t.buttonOf(*p, hidden)) << hidden;
        EXPECT_FALSE(t.buttonOf(*p, hidden)->visible) << hidden;
    }

    t.clickOn(*ok);
    ASSERT_EQ(t.parent().events.size(), 1u);
    EXPECT_EQ(t.parent().events[0].sender, static_cast<IVxUIWidget*>(p.get()));
    EXPECT_EQ(t.parent().events[0].params[0].as<Float>(), 0);
    // The report is there right after the click; the substate is given one more step to go away.
    t.step();
    EXPECT_FALSE(t.parent().subState) << "closed";
}

TEST(Popup, EachOfThreeBuiltInButtonsShowsItsLabelAndAnswersWithItsIndex) {
    // The click closes the popup, so each button needs a new engine and popup.
    for (Int clicked = 0; clicked < 3; ++clicked) {
        PopupEngine t;
        Ref<VxUIPopup> p = t.open([](VxUIPopup& q) {
            q.quickSetup("Save?", "The chart changed.", {"<yes>", "<no>", "Later"});
        });
        // The bracketed labels turn into words, while a plain one is shown as given.
        const char* want[3] = {"Yes", "No", "Later"};
        Ref<VxUIButton> buttons[3] = {t.buttonOf(*p, "btn0"), t.buttonOf(*p, "btn1"), t.buttonOf(*p, "btn2")};
        for (Int i = 0; i < 3; ++i) {
            ASSERT_TRUE(buttons[i] && buttons[i]->get_label()) << i;
            EXPECT_EQ(buttons[i]->get_label()->text, want[i]);
            EXPECT_TRUE(buttons[i]->visible) << i;
            // Side by side: the spread leaves no overlap.
            if (i > 0) {
                EXPECT_GT(buttons[i]->x, buttons[i - 1]->x + buttons[i - 1]->width) << i;
            }
        }
        t.clickOn(*buttons[clicked]);
        ASSERT_EQ(t.parent().events.size(), 1u) << clicked;
        EXPECT_EQ(t.parent().events[0].params[0].as<Float>(), clicked);
        t.step();
        EXPECT_FALSE(t.parent().subState) << clicked;
    }
}

TEST(Popup, QuickSetupFillsTheTextsAndPicksTheModeByTheNumberOfLabels) {
    struct Case {
        std::vector<String> labels;
        const char* mode;
    };
    for (const Case& c : {Case{{"<yes>", "<no>"}, "2btn"}, Case{{"A", "B", "C"}, "3btn"},
                          Case{{"A", "B", "C", "D"}, "1btn"}, Case{{"Only"}, "1btn"}}) {
        PopupEngine t;
        Ref<VxUIPopup> p =
            t.open([&](VxUIPopup& q) { q.quickSetup("Quit?", "Unsaved work is lost.", c.labels); });
        EXPECT_EQ(t.text(*p, "title")->text, "Quit?");
        EXPECT_EQ(t.text(*p, "body")->text, "Unsaved work is lost.");
        // Four labels set no mode: the default one stays.
        EXPECT_EQ(p->get_ui()->get_currMode(), c.mode) << c.labels.size();
        // The stored setup is used up by opening.
        EXPECT_FALSE(p->hasQuickSetup());
    }
}

TEST(Popup, ABuiltInButtonReportsItsIndexToTheParentAndCloses) {
    struct Case {
        VxUIValue first;
        Int index;
    };
    // Numbers 0 to 2 are reported as they are; the words cancel and affirm both come out as 0.
    for (const Case& c : {Case{VxUIValue(0), 0}, Case{VxUIValue(1), 1}, Case{VxUIValue(2), 2},
                          Case{VxUIValue("cancel"), 0}, Case{VxUIValue("affirm"), 0}}) {
        PopupEngine t;
        Ref<VxUIPopup> p = t.open();
        const VxUIParams params{c.first};
        p->getEvent("click_button", nullptr, {}, &params);
        ASSERT_EQ(t.parent().events.size(), 1u);
        const ReceivedEvent& e = t.parent().events[0];
        // ParentState compared with CLICK_EVENT to let this in, so the literal here pins the
        // constant's value.
        EXPECT_EQ(e.name, "click_popup");
        EXPECT_EQ(e.sender, static_cast<IVxUIWidget*>(p.get()));
        EXPECT_EQ(e.params[0].as<Float>(), c.index);
        t.frame(20);
        EXPECT_FALSE(t.parent().subState) << "closed";
    }
}

TEST(Popup, OtherButtonsAndEventsNeitherReportNorClose) {
    PopupEngine t;
    Ref<VxUIPopup> p = t.open();
    // None of these is an index from 0 to 2 or one of the two known words.
    for (const VxUIValue& first : {VxUIValue(5), VxUIValue("other"), VxUIValue(-1)}) {
        const VxUIParams params{first};
        p->getEvent("click_button", nullptr, {}, &params);
    }
    p->getEvent("click_button", nullptr, {}, nullptr);
    p->getEvent("over_button", nullptr, {}, nullptr);
    // A close would show after this frame, so a substate that is still there means none was asked
    // for.
    t.frame(20);
    EXPECT_TRUE(t.parent().events.empty());
    EXPECT_EQ(t.parent().subState, p);
}

TEST(Popup, ThePopupsParamsFollowTheEventsOwn) {
    PopupEngine t;
    Ref<VxUIPopup> p = t.open();
    p->params = VxUIParams{VxUIValue(7)};
    // No list of its own: the popup's [7] alone; 7 is no built-in button.
    p->getEvent("click_button", nullptr, {}, nullptr);
    EXPECT_TRUE(t.parent().events.empty());
    const VxUIParams own{VxUIValue(1)};
    p->getEvent("click_button", nullptr, {}, &own);
    ASSERT_EQ(t.parent().events.size(), 1u);
    // Index 0 is the reported button, put in front by ParentState. Then come the event's own 1 and
    // the popup's 7, which gives 1, 1, 7.
    const std::vector<VxUIValue>& got = t.parent().events[0].params;
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].as<Float>(), 1);
    EXPECT_EQ(got[1].as<Float>(), 1);
    EXPECT_EQ(got[2].as<Float>(), 7);
}

}  // namespace
}  // namespace vexel::test
