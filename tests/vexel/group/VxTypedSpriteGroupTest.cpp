#include <gtest/gtest.h>

#include "support/VxTestEngine.h"
#include "vexel/group/VxTypedSpriteGroup.h"

using namespace vexel;

namespace {
Ref<VxSprite> sprite(Float x = 0, Float y = 0, Float alpha = 1) {
    auto s = makeRef<VxSprite>(x, y);
    s->set_alpha(alpha);
    return s;
}
}  // namespace

TEST(VxTypedSpriteGroup, MovingTheGroupCarriesEveryMember) {
    test::VxTestEngine engine;
    auto g = makeRef<VxSpriteGroup>(10, 0);
    auto a = g->add(sprite());
    auto dead = g->add(sprite(20));
    dead->kill();
    dead->exists = true;
    auto gone = g->add(sprite(30));
    gone->exists = false;
    EXPECT_EQ(a->x, 10);  // shifted by the group's position when added

    g->set_x(10);  // unchanged: nothing moves
    EXPECT_EQ(a->x, 10);
    g->set_x(15);
    EXPECT_EQ(a->x, 15);
    EXPECT_EQ(dead->x, 35);
    EXPECT_EQ(gone->x, 45);  // set_x reaches every member

    g->setPosition(25, 0);  // only existing members move
    EXPECT_EQ(a->x, 25);
    EXPECT_EQ(gone->x, 45);

    // While the group does not exist, only its life flags reach the members.
    g->exists = false;
    g->set_x(100);
    g->set_visible(false);
    EXPECT_EQ(a->x, 25);
    EXPECT_TRUE(a->visible);
    g->set_alive(false);
    EXPECT_FALSE(a->alive);
}

TEST(VxTypedSpriteGroup, AlphaScalesOrCopies) {
    test::VxTestEngine engine;
    auto g = makeRef<VxSpriteGroup>();
    auto m = g->add(sprite(0, 0, 0.8));
    auto zero = g->add(sprite(0, 0, 0));
    g->set_alpha(0.5);
    EXPECT_DOUBLE_EQ(m->alpha, 0.4);
    EXPECT_DOUBLE_EQ(zero->alpha, 1);  // 1 / 0.5, bounded
    g->set_alpha(1);
    EXPECT_DOUBLE_EQ(m->alpha, 0.8);
    g->set_alpha(0);
    g->set_alpha(0.7);  // from 0 the value is copied
    EXPECT_DOUBLE_EQ(m->alpha, 0.7);
    g->set_alpha(0.35);
    EXPECT_DOUBLE_EQ(m->alpha, 0.35);
    g->set_alpha(0.5);
    EXPECT_DOUBLE_EQ(m->alpha, 0.5);
    EXPECT_DOUBLE_EQ(g->set_alpha(1.5), 1);  // bounded to 1, and the members doubled
    EXPECT_DOUBLE_EQ(m->alpha, 1);
    g->directAlpha = true;
    g->set_alpha(0.2);
    EXPECT_DOUBLE_EQ(m->alpha, 0.2);
    EXPECT_DOUBLE_EQ(zero->alpha, 0.2);
}

TEST(VxTypedSpriteGroup, AddRemoveAndTheMembersSize) {
    test::VxTestEngine engine;
    auto g = makeRef<VxSpriteGroup>(100, 50);
    EXPECT_EQ(g->get_width(), 0);
    g->set_alpha(0.5);
    auto s = g->add(sprite(5, 5));
    EXPECT_EQ(s->x, 105);
    EXPECT_EQ(s->y, 55);
    g->remove(s);
    EXPECT_EQ(s->x, 5);
    EXPECT_EQ(s->y, 5);
    EXPECT_DOUBLE_EQ(s->alpha, 0.5);  // the alpha is not restored

    auto sized = makeRef<VxSpriteGroup>(300, 0);
    auto a = sized->add(sprite(-290));  // at 10
    a->set_width(20);
    auto b = sized->add(sprite(-250));  // at 50
    b->set_width(5);
    EXPECT_EQ(sized->get_width(), 45);
    sized->set_width(1000);  // a sprite group has no size of its own
    EXPECT_EQ(sized->get_width(), 45);
}

TEST(VxTypedSpriteGroup, KillReviveAndTheSharedPoints) {
    test::VxTestEngine engine;
    auto g = makeRef<VxSpriteGroup>();
    auto s = g->add(sprite());
    g->kill();
    EXPECT_FALSE(s->alive);
    EXPECT_FALSE(s->exists);
    g->revive();
    EXPECT_TRUE(s->alive && s->exists);

    g->scale->set(2, 3);
    EXPECT_EQ(s->scale->x, 2);
    EXPECT_EQ(s->scale->y, 3);
    g->scrollFactor->set_x(0);
    EXPECT_EQ(s->scrollFactor->x, 0);
    g->set_color(VxColor(0xFF00FF00u));
    EXPECT_EQ(s->color, VxColor(0xFF00FF00u));

    // As a group, it is its inner group to walks and overlap tests.
    EXPECT_EQ(VxTypedGroupBase::resolveGroup(g.get()), g->group.get());

    g->destroy();
    EXPECT_EQ(g->group, nullptr);
    g->set_x(50);  // setters stay safe after destroy
    EXPECT_FALSE(s->exists);
}

TEST(VxTypedSpriteGroup, NestedGroupsMoveTheirLeaves) {
    test::VxTestEngine engine;
    auto outer = makeRef<VxSpriteGroup>();
    auto middle = makeRef<VxSpriteGroup>();
    auto inner = makeRef<VxSpriteGroup>();
    auto leaf = inner->add(sprite(1, 1));
    middle->add(inner);
    outer->add(middle);
    outer->set_x(10);
    outer->set_alpha(0.5);
    EXPECT_EQ(leaf->x, 11);
    EXPECT_DOUBLE_EQ(leaf->alpha, 0.5);
}

TEST(VxTypedSpriteGroup, ADestroyedGroupTakesNothing) {
    auto group = makeRef<VxSpriteGroup>(10, 20);
    group->destroy();
    auto s = makeRef<VxSprite>(1, 2);
    EXPECT_EQ(group->add(s), s);
    EXPECT_EQ(group->insert(0, s), s);
    EXPECT_EQ(s->x, 1);  // not moved by the group it did not join
}
