/*
 * Checks the display tree from the outside: small trees of sprites, shapes and bitmaps are built,
 * changed and drawn, and the outcome is read back as strings, coordinates or pixels. Nodes carry
 * short names so that names() and EventLog can turn child order and event order into text that
 * compares in one step. Drawing tests render into a small BitmapData and compare exact colours,
 * with mask picturing one colour and dump printing the pixels on failure. The tests share no
 * objects. Listeners capture locals by reference, so those locals must still exist when an event
 * fires.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BitmapTestUtil.h"
#include "platform/core/Error.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shader.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

using namespace platform;
using testutil::dump;
using testutil::mask;

namespace {

Ref<Sprite> named(const char* name) {
    auto s = makeRef<Sprite>();
    s->name = name;
    return s;
}

// Records "type:name" of every event of the given types on the objects.
struct EventLog {
    std::vector<std::string> lines;
    // The listeners hold plain references to the log and to the object, so both must be alive and
    // unmoved whenever one of these events fires.
    void watch(DisplayObject& o) {
        for (const char* type :
             {Event::ADDED, Event::REMOVED, Event::ADDED_TO_STAGE, Event::REMOVED_FROM_STAGE})
            o.addEventListener(type, [this, &o, type](Event&) {
                // The suffix is read while the event is being delivered: "+" if the object has a
                // stage at that moment, "-" if not. This is how the tests pin down whether an
                // event comes before or after the stage changes.
                lines.push_back(std::string(type) + ":" + o.name + (o.get_stage() ? "+" : "-"));
            });
    }
};

// Joins the names of the direct children in index order, so "cab" means c is at index 0. Deeper
// levels do not appear.
std::string names(const DisplayObjectContainer& c) {
    std::string s;
    for (const auto& child : c.children()) s += child->name;
    return s;
}

}  // namespace

TEST(DisplayList, ChildrenAndIndices) {
    auto root = named("r");
    auto a = named("a"), b = named("b"), c = named("c");
    root->addChild(a);
    root->addChild(b);
    root->addChildAt(c, 0);
    EXPECT_EQ(names(*root), "cab");
    EXPECT_EQ(root->getChildIndex(b.get()), 2);
    EXPECT_EQ(root->getChildAt(1), a.get());
    EXPECT_EQ(a->get_parent(), root.get());

    // The index is the child's final place: c leaves "cab", which gives "ab", and goes back in at
    // 2, which gives "abc".
    root->setChildIndex(c.get(), 2);
    EXPECT_EQ(names(*root), "abc");
    root->addChild(a);  // re-adding moves it to the top
    EXPECT_EQ(names(*root), "bca");

    // contains reaches the container itself and every level below.
    auto grandchild = named("g");
    b->addChild(grandchild);
    EXPECT_TRUE(root->contains(root.get()));
    EXPECT_TRUE(root->contains(grandchild.get()));
    EXPECT_FALSE(b->contains(a.get()));
    EXPECT_FALSE(root->contains(nullptr));

    // Adding to another parent moves the child.
    a->addChild(grandchild);
    EXPECT_EQ(b->get_numChildren(), 0);
    EXPECT_EQ(grandchild->get_parent(), a.get());

    // The order is "bca" here, so index 0 is b. The returned Ref is the removed child itself, now
    // without a parent.
    Ref<DisplayObject> removed = root->removeChildAt(0);
    EXPECT_EQ(removed, b);
    EXPECT_EQ(b->get_parent(), nullptr);
    EXPECT_EQ(root->removeChild(c), c);
    EXPECT_EQ(names(*root), "a");
    root->addChild(b);
    root->addChild(c);
    // With only a start index the removal runs to the last child: "abc" loses b and c.
    root->removeChildren(1);
    EXPECT_EQ(names(*root), "a");
}

TEST(DisplayList, AddingThatWouldBreakTheTreeThrows) {
    auto root = named("r");
    auto child = named("c");
    auto stranger = named("s");
    root->addChild(child);
    Stage stage(10, 10);
    // The cases share one tree, which works only because a refused call changes nothing. Root
    // holds one child, so index 1 would still append and 2 is the first index that is out of
    // range.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"null child", [&] { root->addChild(static_cast<DisplayObject*>(nullptr)); }},
        {"itself", [&] { root->addChild(root); }},
        {"its parent", [&] { child->addChild(root); }},
        {"index past the end", [&] { root->addChildAt(stranger, 2); }},
        {"negative index", [&] { root->addChildAt(stranger, -1); }},
        {"the stage", [&] { root->addChild(&stage); }},
    };
    for (const auto& [what, call] : cases) {
        EXPECT_THROW(call(), Error) << what;
        // Checked after every call: a refusal must come before any change, or the child list or
        // the stranger's parent would show a half-finished move.
        EXPECT_EQ(names(*root), "c") << what;
        EXPECT_EQ(stranger->get_parent(), nullptr) << what;
    }
}

TEST(DisplayList, RemovingOrFindingWhatIsNotThereDoesNothing) {
    auto root = named("r");
    auto child = named("c");
    auto grandchild = named("g");
    auto stranger = named("s");
    root->addChild(child);
    child->addChild(grandchild);
    // removeChild hands back its argument whether or not it removed anything, so the result alone
    // says nothing. The parent check on the next line shows that the grandchild stayed where it
    // was.
    EXPECT_EQ(root->removeChild(grandchild), grandchild) << "not a direct child";
    EXPECT_EQ(grandchild->get_parent(), child.get());
    EXPECT_EQ(root->removeChild(stranger), stranger);
    EXPECT_EQ(root->removeChild(root), root);
    // Removal by index has no argument to hand back, so an index outside the list gives null
    // instead. Unlike addChildAt, it does not throw.
    EXPECT_EQ(root->removeChildAt(1), nullptr);
    EXPECT_EQ(root->removeChildAt(-1), nullptr);
    EXPECT_EQ(root->getChildAt(5), nullptr);
    root->setChildIndex(stranger.get(), 0);
    // The index 3 is past the end of a one-child list; the call is ignored rather than clamped or
    // refused with an error.
    root->setChildIndex(child.get(), 3);
    EXPECT_EQ(names(*root), "c");
    EXPECT_EQ(stranger->get_parent(), nullptr);
}

TEST(DisplayList, StageEventsReachTheWholeSubtreeParentsFirst) {
    auto stage = makeRef<Stage>(100, 100);
    auto a = named("a"), b = named("b"), c = named("c");
    EventLog log;
    for (auto* o : {a.get(), b.get(), c.get()}) log.watch(*o);
    a->addChild(b);
    b->addChild(c);
    // Only the object being added gets "added". Although b is watched too, adding c logs nothing
    // for b, so the event does not travel up to the parent.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"added:b-", "added:c-"})) << "no stage yet";
    log.lines.clear();

    stage->addChild(a);
    // "added" arrives for a alone and before it has a stage, hence the "-". After that
    // "addedToStage" runs down the subtree, parent before child, with the stage already set.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"added:a-", "addedToStage:a+", "addedToStage:b+",
                                                   "addedToStage:c+"}));
    EXPECT_EQ(c->get_stage(), stage.get());
    log.lines.clear();

    // Leaving: "removedFromStage" while still on the stage, then the stage is gone.
    a->removeChild(b);
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"removed:b+", "removedFromStage:b+", "removedFromStage:c+"}));
    EXPECT_EQ(c->get_stage(), nullptr);
    EXPECT_EQ(a->get_stage(), stage.get());
}

TEST(DisplayList, ListenersMayChangeTheTreeDuringStageEvents) {
    auto stage = makeRef<Stage>(100, 100);
    auto a = named("a"), b = named("b");
    a->addChild(b);
    // The first listener takes its own object off the stage again.
    int seen = 0;
    // This re-enters the tree while stage->addChild(a) is still running. Capturing a by reference
    // also keeps the listener from holding a Ref to the very object that owns it.
    a->addEventListener(Event::ADDED_TO_STAGE, [&](Event&) {
        ++seen;
        stage->removeChild(a);
    });
    b->addEventListener(Event::ADDED_TO_STAGE, [&](Event&) { ++seen; });
    stage->addChild(a);
    EXPECT_EQ(stage->get_numChildren(), 0);
    EXPECT_EQ(a->get_parent(), nullptr);
    EXPECT_EQ(b->get_stage(), nullptr);
    // One call from each listener: b still gets its event although a's listener has already taken
    // both objects off the stage.
    EXPECT_EQ(seen, 2);
}

TEST(DisplayList, ChildrenOutliveTheirContainer) {
    auto child = named("c");
    auto grandchild = named("g");
    child->addChild(grandchild);
    {
        auto stage = makeRef<Stage>(10, 10);
        stage->addChild(child);
        EXPECT_EQ(grandchild->get_stage(), stage.get());
    }
    // The stage died with the block, while the test's own Ref kept child alive. The links to the
    // stage must be cleared through the whole subtree, or they would dangle; the link between
    // child and grandchild stays.
    EXPECT_EQ(child->get_parent(), nullptr);
    EXPECT_EQ(child->get_stage(), nullptr);
    EXPECT_EQ(grandchild->get_stage(), nullptr);
    EXPECT_EQ(grandchild->get_parent(), child.get());
}

TEST(DisplayList, TransformPropertiesAndTheMatrix) {
    auto s = makeRef<Sprite>();
    s->set_x(10);
    s->set_y(20);
    s->set_scaleX(2);
    s->set_rotation(90);
    // With x scale 2 and a turn of 90 degrees, a = 2·cos = 0, b = 2·sin = 2, c = −sin = −1 and d =
    // cos = 0. The position goes into the last two values unchanged.
    EXPECT_EQ(s->get_matrix(), Matrix(0, 2, -1, 0, 10, 20)) << "quarter turns are exact";

    // Angles are brought into the range −180 to 180 by whole turns: 270 − 360 = −90, −190 + 360 =
    // 170, 540 − 360 = 180. The upper end stays 180 and does not become −180.
    struct Case {
        Float in, out;
    } turns[] = {{270, -90}, {-190, 170}, {540, 180}, {45, 45}, {360, 0}};
    for (auto [in, out] : turns) {
        s->set_rotation(in);
        EXPECT_DOUBLE_EQ(s->get_rotation(), out) << in;
    }

    // Writing the matrix decomposes it; a mirror shows as a negative y scale.
    s->set_matrix(Matrix(0, 3, 2, 0, 5, 6));
    // The x axis maps to (0, 3), which gives length 3 and angle 90. The determinant 0·0 − 3·2 = −6
    // is negative, so the y scale is −6 / 3 = −2.
    EXPECT_DOUBLE_EQ(s->get_scaleX(), 3);
    EXPECT_DOUBLE_EQ(s->get_scaleY(), -2);
    EXPECT_DOUBLE_EQ(s->get_rotation(), 90);
    EXPECT_EQ(s->get_x(), 5);
    // Writing the same scale again makes the matrix follow from the separate parts: c =
    // −scaleY·sin 90 = 2, up to rounding.
    s->set_scaleY(-2);
    EXPECT_NEAR(s->get_matrix().c, 2, 1e-12);

    s->set_alpha(1.5);
    EXPECT_EQ(s->get_alpha(), 1);
    s->set_alpha(-1);
    EXPECT_EQ(s->get_alpha(), 0);
}

TEST(DisplayList, SizeBoundsAndCoordinates) {
    auto stage = makeRef<Stage>(100, 100);
    auto outer = makeRef<Sprite>();
    auto inner = makeRef<Shape>();
    inner->get_graphics()->beginFill(0);
    inner->get_graphics()->drawRect(0, 0, 10, 5);
    outer->addChild(inner);
    stage->addChild(outer);
    outer->set_x(100);
    outer->set_scaleX(2);
    inner->set_x(3);

    // Width is measured in the parent's space, so an object's own scale counts: inner is unscaled
    // and gives 10, outer doubles that to 20.
    EXPECT_EQ(inner->get_width(), 10);
    EXPECT_EQ(outer->get_width(), 20);
    // On the stage the left edge is 100 + 3·2 = 106. The point (1, 1) below goes the same way: 100
    // + (1 + 3)·2 = 108.
    EXPECT_EQ(outer->getBounds(stage.get()), Rectangle(106, 0, 20, 5));
    EXPECT_EQ(inner->localToGlobal(Point(1, 1)), Point(108, 1));
    EXPECT_EQ(inner->globalToLocal(Point(108, 1)), Point(1, 1));

    // Setting the width changes the scale, not the drawing: 30 over the unscaled 10 gives 3.
    inner->set_width(30);
    EXPECT_DOUBLE_EQ(inner->get_scaleX(), 3);

    // A scroll rectangle shows its area at the object's origin.
    outer->scrollRect = Rectangle(5, 0, 4, 4);
    // The scroll rectangle now decides the size, not the wider content: 4 units at scale 2 make 8.
    EXPECT_EQ(outer->get_width(), 8);
    EXPECT_EQ(inner->localToGlobal(Point(0, 0)), Point(100 + (3 - 5) * 2, 0));

    stage->mouseX = 104;
    stage->mouseY = 2;
    // The way back adds the scroll offset last: (104 − 100) / 2 + 5 = 7.
    EXPECT_DOUBLE_EQ(outer->get_mouseX(), 7);
    EXPECT_DOUBLE_EQ(outer->get_mouseY(), 2);
    auto offStage = makeRef<Sprite>();
    EXPECT_EQ(offStage->get_mouseX(), 0);
}

TEST(DisplayList, DrawingATreeIntoABitmap) {
    auto root = makeRef<Sprite>();
    root->set_x(50);  // the drawn object's own transform is not used
    root->set_alpha(0);
    root->get_graphics()->beginFill(0x0000FF);
    root->get_graphics()->drawRect(0, 0, 8, 1);

    auto moved = makeRef<Shape>();
    moved->get_graphics()->beginFill(0xFF0000);
    moved->get_graphics()->drawRect(0, 0, 2, 2);
    moved->set_x(1);
    moved->set_y(1);
    moved->set_scaleX(2);
    root->addChild(moved);

    auto hidden = makeRef<Shape>();
    hidden->get_graphics()->beginFill(0x00FF00);
    hidden->get_graphics()->drawRect(0, 0, 8, 8);
    // If visible were ignored, this square would paint green over everything added before it.
    hidden->visible = false;
    root->addChild(hidden);

    auto tex = makeRef<BitmapData>(2, 2, true, 0xFF00FF00);
    auto bitmap = makeRef<Bitmap>(tex);
    bitmap->set_x(6);
    bitmap->set_y(4);
    bitmap->set_alpha(0.5);
    root->addChild(bitmap);

    // A scroll rectangle clips to its area and shows it at the child's origin.
    auto clipped = makeRef<Sprite>();
    clipped->get_graphics()->beginFill(0xFFFFFF);
    clipped->get_graphics()->drawRect(0, 0, 8, 8);
    clipped->scrollRect = Rectangle(3, 3, 2, 1);
    clipped->set_y(6);
    root->addChild(clipped);

    BitmapData out(8, 8, true, 0);
    out.draw(root);
    EXPECT_EQ(mask(out, 0xFF0000FF),
              "########\n........\n........\n........\n........\n........\n........\n"
              "........\n")
        << dump(out);
    EXPECT_EQ(mask(out, 0xFFFF0000),
              "........\n.####...\n.####...\n........\n........\n........\n........\n"
              "........\n");
    // Half alpha on an opaque texel is 127.5, which rounds to 0x80; the colour itself is stored
    // unchanged.
    EXPECT_EQ(mask(out, 0x8000FF00),
              "........\n........\n........\n........\n......##\n......##\n........\n"
              "........\n");
    EXPECT_EQ(mask(out, 0xFFFFFFFF),
              "........\n........\n........\n........\n........\n........\n##......\n"
              "........\n");

    // The call's matrix and colour transform stand in for the object's own.
    BitmapData shifted(8, 8, true, 0);
    Matrix m(1, 0, 0, 1, 0, 2);
    ColorTransform redOnly(1, 0, 0, 1);
    shifted.draw(root, &m, &redOnly);
    // The matrix moves everything down two rows, and the colour transform keeps only red and
    // alpha. The blue bar turns black, the red block keeps its colour, and the half-clear green
    // turns to half-clear black.
    EXPECT_EQ(shifted.getPixel32(0, 2), 0xFF000000u);
    EXPECT_EQ(shifted.getPixel32(1, 3), 0xFFFF0000u);
    EXPECT_EQ(shifted.getPixel32(6, 6), 0x80000000u);
}

TEST(DisplayList, ChildBlendModesAndSmoothedBitmaps) {
    auto root = makeRef<Sprite>();
    auto eraser = makeRef<Shape>();
    eraser->get_graphics()->beginFill(0);
    eraser->get_graphics()->drawRect(0, 0, 1, 2);
    // Erasing goes by the alpha of what is drawn, so the black fill leaves no colour behind: it
    // clears the left column completely.
    eraser->blendMode = BlendMode::ERASE;
    root->addChild(eraser);
    BitmapData out(2, 2, true, 0xFF123456);
    out.draw(root);
    EXPECT_EQ(mask(out, 0), "#.\n#.\n");

    auto tex = makeRef<BitmapData>(2, 1, true, 0xFF000000);
    tex->setPixel32(1, 0, 0xFFFFFFFF);
    auto bitmap = makeRef<Bitmap>(tex, "auto", true);
    bitmap->set_scaleX(2);
    auto holder = makeRef<Sprite>();
    holder->addChild(bitmap);
    BitmapData smooth(4, 1, true, 0);
    smooth.draw(holder);
    // The centre of output pixel 1 lies at 1.5 / 2 = 0.75 in the texture, a quarter of the way
    // from the black texel's centre to the white one's: 255 / 4 rounds to 0x40.
    EXPECT_EQ(smooth.getPixel32(1, 0), 0xFF404040u);
}

TEST(DisplayList, QuadListsAreDrawnWithTheirFillsOverTheShapes) {
    // Texel (x, y) of the 4 × 2 texture is 0xFF0000yx.
    auto tex = makeRef<BitmapData>(4, 2, true, 0);
    for (Int y = 0; y < 2; ++y)
        for (Int x = 0; x < 4; ++x) tex->setPixel32(x, y, 0xFF000000u | uint32_t(y << 4) | uint32_t(x));
    auto shape = makeRef<Shape>();
    Graphics& g = *shape->get_graphics();
    g.beginFill(0x000080);
    g.drawRect(0, 0, 8, 4);  // drawn first, though the quads come before it in the list
    g.endFill();
    g.drawQuads({0, 0, 8, 4});  // no fill: nothing
    g.beginBitmapFill(tex);
    // Columns 2..3 of the texture at (1, 1); row 0 turned a quarter: local (x, y) -> (6 − y, x).
    const std::vector<Float> transforms = {1, 0, 0, 1, 1, 1, 0, 1, -1, 0, 6, 0};
    // The first list holds x, y, width and height per quad. Twelve transform values for two quads
    // mean a full matrix of six for each; the later lists of two values per quad are plain
    // offsets.
    g.drawQuads({2, 0, 2, 2, 0, 0, 2, 1}, nullptr, &transforms);
    // Half-clear white over 0x000080 moves each channel halfway to 0xFF, which gives the
    // 0xFF8080C0 expected at (7, 3).
    g.beginFill(0xFFFFFF, 0.5);
    const std::vector<Float> moved = {7, 3};
    g.drawQuads({0, 0, 1, 1}, nullptr, &moved);

    // A shader fill: its bitmap with the quad's alpha and colour transform.
    auto shader = makeRef<Shader>(
        "attribute float alpha; attribute vec4 colorMultiplier; attribute vec4 colorOffset;\n"
        "uniform bool hasColorTransform;\nvoid main(void) {}\n",
        "uniform sampler2D bitmap;\nuniform bool hasColorTransform;\nvoid main(void) {}\n");
    shader->input("bitmap")->input = tex;
    // Parameters carry values per corner of the quad: four alphas here, and four times four
    // channels in the two colour lists.
    shader->parameter("alpha")->value = {1, 1, 1, 1};
    shader->parameter("colorMultiplier")->value.assign(16, 0);  // black ...
    shader->parameter("colorOffset")->value.clear();
    for (int k = 0; k < 4; ++k)
        shader->parameter("colorOffset")
            ->value.insert(shader->parameter("colorOffset")->value.end(), {0, 200, 0, 0});  // ... made green
    // Only the first corner gets an alpha multiplier of 1, yet the pixel is expected to be fully
    // opaque, so the first four values decide the quad. Black plus an offset of 200 in green gives
    // 0xFF00C800.
    shader->parameter("colorMultiplier")->value[3] = 1;
    shader->parameter("hasColorTransform")->value = {1};
    g.beginShaderFill(shader);
    const std::vector<Float> atRow3 = {0, 3};
    g.drawQuads({0, 0, 1, 1}, nullptr, &atRow3);
    // The same shader is changed after its first quad, before anything is rendered. The pixel at
    // (0, 3) must still come out green, so the values have to be taken while the quad is recorded,
    // not when it is drawn.
    shader->parameter("hasColorTransform")->value = {0};
    shader->parameter("alpha")->value = {0, 0, 0, 0};
    g.beginShaderFill(shader);
    const std::vector<Float> atRow3Col1 = {1, 3};
    g.drawQuads({0, 0, 1, 1}, nullptr, &atRow3Col1);  // alpha 0: nothing

    BitmapData out(8, 4, false, 0xFF000000);
    out.draw(shape.get());
    const uint32_t bg = 0xFF000080;
    const uint32_t expected[4][8] = {
        {bg, bg, bg, bg, bg, 0xFF000000, bg, bg},
        {bg, 0xFF000002, 0xFF000003, bg, bg, 0xFF000001, bg, bg},
        {bg, 0xFF000012, 0xFF000013, bg, bg, bg, bg, bg},
        {0xFF00C800, bg, bg, bg, bg, bg, bg, 0xFF8080C0},
    };
    for (Int y = 0; y < 4; ++y)
        for (Int x = 0; x < 8; ++x)
            EXPECT_EQ(out.getPixel32(x, y), expected[y][x]) << x << "," << y << "\n" << dump(out);
}

TEST(DisplayList, EnterFrameReachesEveryListeningObject) {
    auto stage = makeRef<Stage>(10, 10);
    std::vector<std::string> calls;
    auto onStage = named("on");
    auto offStage = named("off");
    auto doomed = named("doomed");
    stage->addChild(onStage);
    stage->addEventListener(Event::ENTER_FRAME, [&](Event&) { calls.push_back("stage"); });
    onStage->addEventListener(Event::ENTER_FRAME, [&](Event& e) {
        calls.push_back("on");
        EXPECT_EQ(e.currentTarget, onStage.get());
        // Listeners may create objects and drop others during the frame.
        auto late = named("late");
        late->addEventListener(Event::ENTER_FRAME, [&](Event&) { calls.push_back("late"); });
        // Drops the test's only Ref in the middle of the dispatch. The object must still get this
        // frame's event, so the dispatch has to keep its targets alive until it is done.
        doomed = nullptr;
    });
    offStage->addEventListener(Event::ENTER_FRAME, [&](Event&) { calls.push_back("off"); });
    doomed->addEventListener(Event::ENTER_FRAME, [&](Event&) { calls.push_back("doomed"); });

    stage->dispatch(Event::ENTER_FRAME);
    // The object that was never put on a stage is called too. "late" is missing because its only
    // Ref ended with the listener that made it.
    EXPECT_EQ(calls, (std::vector<std::string>{"stage", "on", "off", "doomed"}));
    calls.clear();
    stage->dispatch(Event::ENTER_FRAME);
    EXPECT_EQ(calls, (std::vector<std::string>{"stage", "on", "off"}));

    // Other events stay with their dispatcher.
    calls.clear();
    offStage->addEventListener(Event::RESIZE, [&](Event&) { calls.push_back("resize"); });
    // The listener sits on another object than the stage, so it must stay silent; only the frame
    // event is spread to all listening objects.
    stage->resize(20, 20);
    EXPECT_TRUE(calls.empty());
}
