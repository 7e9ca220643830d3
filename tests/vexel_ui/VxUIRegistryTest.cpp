/*
 * Checks how VxUI keeps track of its widgets: lookup by key, group and tag, replacing and
 * reordering, showing and hiding, focus, cleanup and destruction. The fixture holds an empty
 * container; tests fill it with addAsset() or a small piece of XML and compare the key index with
 * the member list from get_sprites(). A lookup may climb to a parent container, but removing and
 * replacing stay in the container they were called on. Small widgets such as Clickable and Counter
 * make otherwise hidden effects, suppression and updates, readable.
 */
#include <gtest/gtest.h>

#include "LayoutTestSupport.h"
#include "vexel/addons/ui/VxUIGroup.h"
#include "vexel/addons/ui/interfaces/IVxUIClickable.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel::test {
namespace {

// A clickable widget that records its suppression.
struct Clickable : VxUIRegion, IVxUIClickable {
    Bool skip = false;
    Bool get_skipButtonUpdate() override { return skip; }
    Bool set_skipButtonUpdate(Bool value) override { return skip = value; }
};

// Stands for the drop-down menu, which is known by its registered class name.
struct DropDown : Clickable {
    VX_CLASS_NAME(DropDown, "vexel.addons.ui.VxUIDropDownMenu");
    VX_PROPERTIES(DropDown)
};
// Built on the first call and then shared. It is chained to the registry of VxUIRegion, with
// vxToParent to turn the object pointer into that base, because Clickable in between has no
// registry of its own.
const VxPropertyRegistry& DropDown::staticProperties() {
    static const VxPropertyRegistry r(vxClassName, &VxUIRegion::staticProperties(),
                                      &vxToParent<DropDown, VxUIRegion>);
    return r;
}

// A widget that counts its updates.
struct Counter : VxUIRegion {
    Int updates = 0;
    void update(Float elapsed) override {
        // Counts the calls that get through from the container, then lets the region do its normal
        // update.
        ++updates;
        VxUIRegion::update(elapsed);
    }
};

Ref<VxUIRegion> region(Float x, Float y, Float w, Float h) { return makeRef<VxUIRegion>(x, y, w, h); }

class VxUIRegistryTest : public LayoutTest {
protected:
    // Has to stay above ui, which is given its address: it is built before the container and
    // destroyed after it.
    RecordingReceiver receiver;
    Ref<VxUI> ui = VxUI::create({}, &receiver);
};

TEST_F(VxUIRegistryTest, AssetsByKeyGroupAndTag) {
    Ref<VxUIRegion> first = region(0, 0, 10, 10), second = region(0, 0, 10, 10);
    EXPECT_TRUE(ui->addAsset(first, "w"));
    // A key that is taken is refused and the first widget keeps it.
    EXPECT_FALSE(ui->addAsset(second, "w"));
    EXPECT_EQ(ui->getAsset("w"), first);
    EXPECT_EQ(ui->getAssetKeys(), std::vector<String>{"w"});
    EXPECT_TRUE(ui->hasAsset("w"));
    EXPECT_FALSE(ui->hasAsset("W"));
    // The key exists, but its widget is no text, so the typed lookup gives null.
    EXPECT_EQ(ui->getVxText("w"), nullptr);

    // Tagging the same widget twice with "a" must list it only once.
    ui->addTags({"a", "b"}, "w");
    ui->addTags({"a"}, "w");
    ui->addTags({"a"}, "gone");
    const auto tagged = ui->getAssetsWithTag("a");
    ASSERT_TRUE(tagged);
    EXPECT_EQ(*tagged, std::vector<Ref<VxSprite>>{first});  // "gone" gives nothing
    // An unknown tag gives no list at all, not an empty one.
    EXPECT_FALSE(ui->getAssetsWithTag("none"));

    // Lookups go up to the parent; removal and replacement act on the own index only.
    Ref<VxUI> child = VxUI::create({}, ui.get(), ui.get());
    EXPECT_EQ(child->getAsset("w"), first);
    // With false the search stops at the child's own index and does not climb.
    EXPECT_EQ(child->getAsset("w", false), nullptr);
    EXPECT_EQ(child->removeAsset("w"), nullptr);
    EXPECT_EQ(child->replaceAsset("w", second), nullptr);
    EXPECT_EQ(ui->getAsset("w"), first);
}

TEST_F(VxUIRegistryTest, ReplaceAssetCentresTheReplacementInTheOldOnesPlace) {
    Ref<VxUIRegion> old = region(10, 20, 100, 40);
    ui->addAsset(old, "k");
    Ref<VxUIRegion> r = region(0, 0, 60, 20);
    // The old widget is destroyed by default, so there is nothing to return.
    EXPECT_EQ(ui->replaceAsset("k", r), nullptr);
    // The old place is 100 by 40 at 10, 20. The offsets are (100 - 60) / 2 = 20 and (40 - 20) / 2
    // = 10, which puts the new widget at 30, 30.
    EXPECT_EQ(r->x, 30);
    EXPECT_EQ(r->y, 30);
    EXPECT_EQ(ui->getAsset("k"), r);
    EXPECT_FALSE(old->exists);  // destroyed
    // The replacement also takes over the old widget's slot in the member list.
    EXPECT_EQ((*ui->get_sprites())[0], r);

    Ref<VxUIRegion> r2 = region(0, 0, 60, 20);
    // With the flags off the old widget lives on and is returned. Both are the same size, so the
    // new one simply sits at the old position.
    EXPECT_EQ(ui->replaceAsset("k", r2, false, false, false), r);
    EXPECT_EQ(r2->x, 30);
    EXPECT_EQ(r2->y, 30);
    EXPECT_TRUE(r->exists);
}

TEST_F(VxUIRegistryTest, ReplaceInGroupWritesTheSlotOrSplicesIt) {
    ui->load(XmlNode::parse("<r><group name='g'/></r>"));
    Ref<VxUIGroup> g = ui->getGroup("g");
    ASSERT_NE(g, nullptr);
    Ref<VxUIRegion> a = region(0, 0, 1, 1), b = region(0, 0, 1, 1), c = region(0, 0, 1, 1);
    // Written by hand to get a gap at index 0, so length has to be set to match.
    g->group->members = {nullptr, a, b};
    g->group->length = 3;
    ui->replaceInGroup(b.get(), c);
    EXPECT_EQ(g->group->members, (std::vector<Ref<VxSprite>>{nullptr, a, c}));
    // A null replacement with splicing removes the slot and shortens the group. The gap at index 0
    // is left alone.
    ui->replaceInGroup(c.get(), nullptr, true);
    EXPECT_EQ(g->group->members, (std::vector<Ref<VxSprite>>{nullptr, a}));
    EXPECT_EQ(g->group->length, 2);
    EXPECT_EQ(ui->getAssetGroup(std::nullopt, a.get()), g);
    // Without a name or a widget there is nothing to search for.
    EXPECT_EQ(ui->getAssetGroup(), nullptr);
}

TEST_F(VxUIRegistryTest, ShowThingAssetGroupAndToggle) {
    Ref<VxUIRegion> a = region(0, 0, 1, 1), b = region(0, 0, 1, 1), c = region(0, 0, 1, 1);
    ui->addAsset(a, "a");
    ui->addAsset(b, "b");
    ui->addAsset(c, "c");
    // Takes several keys separated by commas, or "*" for all assets.
    ui->showThing("a,b", false);
    EXPECT_FALSE(a->visible);
    EXPECT_FALSE(b->visible);
    EXPECT_TRUE(a->active);  // active given only when asked
    ui->showThing("*", true);
    EXPECT_TRUE(a->visible && b->visible && c->visible);

    ui->load(XmlNode::parse("<r><group name='grp'/></r>"));
    // The third argument sets active on its own, and a group's name works like a key.
    ui->showThing("grp", true, false);
    Ref<VxUIGroup> grp = ui->getGroup("grp");
    EXPECT_TRUE(grp->visible);
    EXPECT_FALSE(grp->active);

    Ref<VxUIRegion> d = region(0, 0, 1, 1);
    ui->addAsset(d, "d");
    ui->showAsset("d", false);
    EXPECT_FALSE(d->visible);
    EXPECT_FALSE(d->active);  // follows visibility when not given
    ui->showGroup("grp", false, true);
    EXPECT_FALSE(grp->visible);
    EXPECT_TRUE(grp->active);

    // Returns the new visibility: d and grp were both hidden above, so both give true. An unknown
    // name gives false, just as hiding something would.
    EXPECT_TRUE(ui->toggleShow("d"));
    EXPECT_TRUE(ui->toggleShow("grp"));
    EXPECT_FALSE(ui->toggleShow("nothing"));
}

TEST_F(VxUIRegistryTest, AssetPropertiesOfReferences) {
    // This puts the right edge at 140, the bottom at 40 and the centre at 90, 25; the expected
    // values below come from these.
    ui->addAsset(region(40, 10, 100, 30), "btn");
    struct Case {
        Int index;
        const char* target;
        const char* str;
        Float expected;
    };
    // Index 0 gives the far edge, 40 + 100 = 140 for w, and index 1 the near one, 40. "btn.center"
    // needs a target to choose the axis, while "btn.centerx" answers 90 without one and 0 with w.
    // Plain "right" and "bottom" are the game's edges. A string that is a number is taken as it
    // stands, and other text gives -1.
    const Case cases[] = {
        {0, "w", "btn", 140},         {1, "w", "btn", 40},
        {2, "w", "btn", 0},           {0, "h", "btn", 40},
        {1, "height", "btn", 10},     {0, "x", "btn", 0},
        {1, "h", "btn.center", 25},   {1, "w", "btn.center", 90},
        {1, "", "btn.center", 0},     {1, "", "btn.centerx", 90},
        {1, "w", "btn.centerx", 0},   {1, "", "btn.centery", 25},
        {1, "w", "btn.right", 140},   {1, "h", "btn.bottom", 40},
        {1, "", "btn.left", 40},      {1, "", "btn.top", 10},
        {1, "", "btn.halfwidth", 50}, {1, "", "btn.halfheight", 15},
        {1, "", "btn.width", 100},    {1, "", "btn.height", 30},
        {1, "", "btn.unknown", 0},    {1, "w", "right", 1280},
        {1, "h", "bottom", 720},      {1, "h", "down", 720},
        {1, "w", "left", 0},          {1, "w", "up", 0},
        {1, "w", "12.5", 12.5},       {1, "w", "abc", -1},
        {1, "w", "-3", -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(String(c.str) + " " + c.target + " " + std::to_string(c.index));
        EXPECT_DOUBLE_EQ(ui->getAssetProperty(c.index, c.target, c.str), c.expected);
    }
}

TEST_F(VxUIRegistryTest, SendToMovesWithinTheMemberList) {
    Ref<VxUIRegion> a = region(0, 0, 1, 1), b = region(0, 0, 1, 1), c = region(0, 0, 1, 1);
    ui->addAsset(a, "a");
    ui->addAsset(b, "b");
    ui->addAsset(c, "c");
    ui->sendTo(c.get(), 0);
    EXPECT_EQ(*ui->get_sprites(), (std::vector<Ref<VxSprite>>{a, b, c}));
    // -1 does not mean one place down: c goes past both others to the start of the list.
    ui->sendTo(c.get(), -1);
    EXPECT_EQ(*ui->get_sprites(), (std::vector<Ref<VxSprite>>{c, a, b}));
    ui->sendToFront("c");
    EXPECT_EQ(*ui->get_sprites(), (std::vector<Ref<VxSprite>>{a, b, c}));
    // Neither an unknown name nor a widget that is not a member may change the list.
    ui->sendToBack("missing");
    Ref<VxUIRegion> outside = region(0, 0, 1, 1);
    ui->sendTo(outside.get(), 1);
    EXPECT_EQ(ui->get_sprites()->size(), 3u);
}

TEST_F(VxUIRegistryTest, TheFirstUpdateAt120PerSecondIsSkipped) {
    // A new container for each rate, since only its first update is in question.
    for (const auto& [rate, skipsFirst] : {std::pair{120, true}, std::pair{60, false}}) {
        SCOPED_TRACE(rate);
        Ref<VxUI> fresh = VxUI::create();
        auto counter = makeRef<Counter>();
        fresh->addAsset(counter, "c");
        VxG::elapsed = 1.0 / rate;
        fresh->update(VxG::elapsed);
        // At 120 the counter reads 0 and then 1, at 60 it reads 1 and then 2, so exactly one
        // update is lost.
        EXPECT_EQ(counter->updates, skipsFirst ? 0 : 1);
        fresh->update(VxG::elapsed);
        EXPECT_EQ(counter->updates, skipsFirst ? 1 : 2);
        EXPECT_FALSE(fresh->do_safe_input_delay);
    }
}

TEST_F(VxUIRegistryTest, AnOpenDropDownSuppressesEveryOtherClickableWidget) {
    auto menu = makeRef<DropDown>();
    auto loose = makeRef<Clickable>();
    auto inner = makeRef<Clickable>();
    auto box = makeRef<VxUIGroup>();
    // Inside a group, so that suppression has to reach below the top level.
    box->add(inner);
    ui->addAsset(menu, "menu");
    ui->addAsset(loose, "loose");
    ui->addAsset(box, "box");

    // Any other widget takes the focus without suppression.
    ui->set_focus(loose.get());
    EXPECT_FALSE(inner->skip);

    ui->set_focus(menu.get());
    EXPECT_TRUE(loose->skip);
    EXPECT_TRUE(inner->skip);
    // The menu holds the focus and must stay usable itself.
    EXPECT_FALSE(menu->skip);
    ui->set_focus(nullptr);
    EXPECT_FALSE(loose->skip || inner->skip || menu->skip);
    EXPECT_EQ(ui->get_focus(), nullptr);
}

TEST_F(VxUIRegistryTest, CleanupDropsTheListedBitmapsAndClosesTheLists) {
    VxG::bitmap->add(makeRef<platform::BitmapData>(2, 2), false, String("temp"));
    ASSERT_NE(VxG::bitmap->get("temp"), nullptr);
    ui->addToCleanup("temp");
    // Naming a bitmap twice lists it once.
    ui->addToCleanup("temp");
    ui->addToScaledAssets("s");
    EXPECT_EQ(ui->get_assetsToCleanUp()->size(), 1u);
    ui->cleanup();
    EXPECT_EQ(VxG::bitmap->get("temp"), nullptr);
    // After cleanup() the lists are gone, and adding to them neither fails nor brings them back.
    ui->addToCleanup("later");
    ui->addToScaledAssets("later");
    EXPECT_FALSE(ui->get_assetsToCleanUp());
    EXPECT_FALSE(ui->get_scaledAssets());
}

TEST_F(VxUIRegistryTest, TheProviderReachesNestedContainersAtAnyDepth) {
    auto deep = VxUI::create();
    auto middle = VxUI::create();
    auto box = makeRef<VxUIGroup>();
    // A plain group sits between the two containers, so the provider has to be passed down through
    // it to reach deep.
    box->add(deep);
    middle->add(box);
    ui->add(middle);
    auto tongue = std::make_shared<TestTongue>();
    ui->set_tongue(tongue);
    EXPECT_EQ(middle->get_tongue(), tongue);
    EXPECT_EQ(deep->get_tongue(), tongue);
}

TEST_F(VxUIRegistryTest, DestroyLeavesNoIndexesOrBackPointers) {
    // ui is both the receiver and the parent index of child, so two pointers back to it have to be
    // dropped.
    Ref<VxUI> child = VxUI::create({}, ui.get(), ui.get());
    ui->addAsset(child, "child");
    ui->setVariable("v", "1");
    ui->destroy();
    EXPECT_EQ(ui->getAsset("child"), nullptr);
    EXPECT_FALSE(ui->getVariable("v"));
    EXPECT_EQ(ui->get_receiver(), nullptr);
    // The nested container went with the members and let go of its parent.
    EXPECT_EQ(child->get_superIndex(), nullptr);
    EXPECT_EQ(child->get_receiver(), nullptr);
    // Destroying sends nothing to the receiver.
    EXPECT_TRUE(receiver.events.empty());
}

TEST_F(VxUIRegistryTest, MembersByName) {
    // Writing by name changes the real field, and calls by name act on the same index and
    // variables as direct ones.
    ui->setProperty("safe_input_delay_time", 0.5);
    EXPECT_EQ(ui->safe_input_delay_time, 0.5);
    ui->addAsset(region(0, 0, 1, 1), "r");
    VxValue found = vxCall(*ui, "getAsset", {VxValue(String("r"))});
    EXPECT_TRUE(found.isObject());
    vxCall(*ui, "setVariable", {VxValue(String("k")), VxValue(String("v"))});
    EXPECT_EQ(ui->getVariable("k"), "v");
    // This write is refused with an exception and not silently ignored.
    EXPECT_ANY_THROW(ui->setProperty("failed", String("yes")));
}

}  // namespace
}  // namespace vexel::test
