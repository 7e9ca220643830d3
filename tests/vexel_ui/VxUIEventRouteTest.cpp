/*
 * Tests who receives a widget's event or request. The first group runs a live state through the
 * engine, stacks sub-states on it and clicks a button that belongs to no state, so delivery can
 * depend only on which state is the leaf. The recording classes keep what arrives, and their lists
 * are cleared before a click where opening a state may have added to them. The second group calls
 * getEvent and getRequest on containers directly and checks how post_load spreads from a
 * container's receiver to the containers nested in it.
 */
#include <gtest/gtest.h>

#include "LayoutTestSupport.h"
#include "vexel/VxSubState.h"
#include "vexel/addons/ui/VxUIState.h"
#include "vexel/addons/ui/VxUISubState.h"

namespace vexel::test {
namespace {

// A widget that raises an event the way the widgets do.
struct Clicker : VxUIRegion {
    // Left unset, the receiving state gets a null pointer instead of a list, which
    // ParamsTravelUnchanged checks.
    std::optional<VxUIParams> params;
    void click() {
        if (broadcastToVxUI) VxUI::event("click_button", this, {}, params);
    }
};

// Works over a state or a sub-state alike, so both are observed through the same fields. The
// overrides do not call Base. Senders are kept as bare pointers, to be compared but not owned.
template <class Base>
struct Recording : Base {
    std::vector<String> events;
    std::vector<IVxUIWidget*> senders;
    std::vector<IVxUIWidget*> focusRequests;
    VxUIValue requestAnswer;
    void getEvent(std::string_view name, IVxUIWidget* sender, const VxUIValue&, const VxUIParams*) override {
        events.emplace_back(name);
        senders.push_back(sender);
    }
    VxUIValue getRequest(std::string_view, IVxUIWidget*, const VxUIValue&, const VxUIParams*) override {
        return requestAnswer;
    }
};
using UIState = Recording<VxUIState>;
using UISub = Recording<VxUISubState>;

class VxUIEventRouteTest : public LayoutTest {
protected:
    Ref<UIState> state;
    Ref<Clicker> button = makeRef<Clicker>();

    // The step lets the engine carry out the switch. The clear then drops whatever start-up
    // raised, which lets tests compare whole lists.
    VxUIEventRouteTest() {
        state = makeRef<UIState>();
        VxG::switchState(state);
        step();
        state->events.clear();
    }
    // Opens the sub-state on the state and lets the engine carry it out.
    void open(VxState* on, const Ref<VxSubState>& sub) {
        on->openSubState(sub);
        step();
    }
};

TEST_F(VxUIEventRouteTest, OnlyTheLeafStateReceivesAndOnlyWhenItIsAUIState) {
    button->click();
    EXPECT_EQ(state->events, std::vector<String>{"click_button"});
    EXPECT_EQ(state->senders.back(), button.get());
    EXPECT_EQ(VxUI::getLeafUIState(), state.get());

    // A plain sub-state on top: the event is dropped everywhere, requests answer null.
    auto plain = makeRef<VxSubState>();
    // A value other than null, so the null answer below shows that the covered state was not asked
    // at all.
    state->requestAnswer = VxUIValue(1);
    open(state.get(), plain);
    state->events.clear();
    button->click();
    EXPECT_TRUE(state->events.empty());
    EXPECT_TRUE(VxUI::request("anything", button.get()).isNull());
    EXPECT_EQ(VxUI::getLeafUIState(), nullptr);
    EXPECT_EQ(VxUI::getTongue(), nullptr);
    plain->close();
    step();

    // A UI sub-state receives the parent's widget's event; the parent gets nothing.
    auto sub = makeRef<UISub>();
    open(state.get(), sub);
    state->events.clear();
    sub->events.clear();
    button->click();
    EXPECT_TRUE(state->events.empty());
    EXPECT_EQ(sub->events, std::vector<String>{"click_button"});

    // A UI sub-state on the sub-state takes over; a plain one above it silences both.
    auto nested = makeRef<UISub>();
    open(sub.get(), nested);
    sub->events.clear();
    nested->events.clear();
    button->click();
    EXPECT_TRUE(sub->events.empty());
    EXPECT_EQ(nested->events, std::vector<String>{"click_button"});
    auto leaf = makeRef<VxSubState>();
    open(nested.get(), leaf);
    nested->events.clear();
    button->click();
    EXPECT_TRUE(nested->events.empty() && sub->events.empty() && state->events.empty());
}

TEST_F(VxUIEventRouteTest, RequestsFocusAndTongueFollowTheLeaf) {
    state->requestAnswer = VxUIValue(String("answer"));
    EXPECT_EQ(VxUI::request("q", nullptr).as<String>(), "answer");
    // The default answer of a UI state is null.
    // The sub-state takes the shared provider when it opens.
    auto tongue = std::make_shared<TestTongue>();
    auto sub = makeRef<VxUISubState>();
    VxUIState::static_tongue = tongue;
    open(state.get(), sub);
    // Cleared before the checks, so the tongue found below can only be the one the sub-state took
    // while opening. It is static, so leaving it set would also carry it into later tests.
    VxUIState::static_tongue = nullptr;
    EXPECT_TRUE(VxUI::request("q", nullptr).isNull());
    EXPECT_EQ(VxUI::getTongue(), tongue);
    EXPECT_EQ(VxUI::fontSize("assets/fonts/x.ttf", 8), 9);

    // Focus goes to the leaf's root container.
    ASSERT_NE(sub->get_ui(), nullptr);
    // The flag decides the direction: true makes the button the focus of the root container, false
    // takes that focus away again.
    VxUI::forceFocus(true, button.get());
    EXPECT_EQ(sub->get_ui()->get_focus(), button.get());
    VxUI::forceFocus(false, button.get());
    EXPECT_EQ(sub->get_ui()->get_focus(), nullptr);
}

TEST_F(VxUIEventRouteTest, SilentWidgetsAndCursorEvents) {
    button->broadcastToVxUI = false;
    button->click();
    EXPECT_TRUE(state->events.empty());

    // Called on the state itself, without a widget raising it; the name and sender reach its
    // getEvent unchanged.
    state->onCursorEvent("cursor_click", button.get());
    EXPECT_EQ(state->events, std::vector<String>{"cursor_click"});
    EXPECT_EQ(state->senders.back(), button.get());
}

TEST_F(VxUIEventRouteTest, ParamsTravelUnchanged) {
    // Copies the list, so the values can be read after click() has returned, and records
    // separately whether the pointer was null.
    struct Params : VxUIState {
        VxUIParams seen;
        bool none = false;
        void getEvent(std::string_view, IVxUIWidget*, const VxUIValue&, const VxUIParams* params) override {
            none = params == nullptr;
            if (params) seen = *params;
        }
    };
    auto s = makeRef<Params>();
    VxG::switchState(s);
    step();
    button->params = VxUIParams{VxUIValue(5), VxUIValue(String("hi"))};
    button->click();
    ASSERT_EQ(s->seen.size(), 2u);
    EXPECT_EQ(s->seen[0].as<Float>(), 5);
    EXPECT_EQ(s->seen[1].as<String>(), "hi");
    button->params.reset();
    button->click();
    EXPECT_TRUE(s->none);
}

// [SECTION] The container as receiver

TEST(VxUIReceiver, PostLoadReachesTheReceiverOnceThenEachNestedContainer) {
    VxTestEngine engine;
    // Declared before the containers that point to them, so they are destroyed after them.
    RecordingReceiver root, inner1, inner2;
    Ref<VxUI> ui = VxUI::create({}, &root);
    Ref<VxUI> a = VxUI::create({}, &inner1);
    Ref<VxUI> b = VxUI::create({}, &inner2);
    ui->addAsset(a, "a");
    ui->addAsset(b, "b");
    ui->addAsset(makeRef<VxUIRegion>(), "plain");
    Clicker sender;
    const VxUIParams params{VxUIValue(3)};
    // root gets the event with its params. Each nested container then gets a post_load with the
    // same sender and the data 7 but no params, and the plain region is passed over.
    ui->getEvent("post_load", &sender, VxUIValue(7), &params);
    ASSERT_EQ(root.events.size(), 1u);
    EXPECT_EQ(root.events[0].data.as<Float>(), 7);
    EXPECT_TRUE(root.events[0].hadParams);
    for (RecordingReceiver* r : {&inner1, &inner2}) {
        ASSERT_EQ(r->events.size(), 1u);
        EXPECT_EQ(r->events[0].name, "post_load");
        EXPECT_EQ(r->events[0].sender, &sender);
        EXPECT_EQ(r->events[0].data.as<Float>(), 7);
        EXPECT_FALSE(r->events[0].hadParams);
    }
    // Other events are passed on only.
    ui->getEvent("click_button", &sender, {}, nullptr);
    EXPECT_EQ(root.events.size(), 2u);
    EXPECT_EQ(inner1.events.size(), 1u);
    EXPECT_TRUE(ui->getRequest("x", nullptr, {}, nullptr).isNull());
}

TEST(VxUIReceiver, ANestedContainerThatReportsToItsHolderEndsThePostLoadRound) {
    VxTestEngine engine;
    RecordingReceiver root;
    Ref<VxUI> holder = VxUI::create({}, &root);
    Ref<VxUI> nested = VxUI::create({}, holder.get(), holder.get());
    holder->addAsset(nested, "nested");
    // The call reaches root once, then goes down to nested, whose receiver is the holder, so it
    // comes back up and reaches root a second time. If that report started another round
    // downwards, the two would call each other without end.
    holder->getEvent("post_load", nullptr, {}, nullptr);
    // The holder's own call and the nested container's report back: two, never more.
    EXPECT_EQ(root.eventNames(), (std::vector<String>{"post_load", "post_load"}));
}

TEST(VxUIReceiver, WithoutAReceiverNothingIsSentAndRequestsAnswerNull) {
    VxTestEngine engine;
    Ref<VxUI> ui = VxUI::create();
    RecordingReceiver nested;
    ui->addAsset(VxUI::create({}, &nested), "n");
    ui->getEvent("post_load", nullptr, {}, nullptr);
    EXPECT_TRUE(nested.events.empty());
    EXPECT_TRUE(ui->getRequest("ui_get:x", nullptr, {}, nullptr).isNull());
    ui->load({});  // "finish_load" goes nowhere
    EXPECT_FALSE(ui->get_isRoot());
}

}  // namespace
}  // namespace vexel::test
