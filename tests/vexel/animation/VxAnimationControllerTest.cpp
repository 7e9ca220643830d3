/*
 * Exercises the controller that adds, plays, copies and drops a sprite's animations. A test
 * usually names the frames of a sprite, adds animations as lists of frame indices, moves time on
 * by hand, and then checks the frame shown, the index or the recorded callbacks. Many animations
 * run at 10 frames a second, so an update of 0.11 seconds goes just past one frame. References to
 * animations and controllers are kept on purpose, to look at them after their owner has let go.
 */
#include "vexel/animation/VxAnimationController.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "vexel/animation/AnimationTestUtil.h"
#include "vexel/animation/VxAnimationSet.h"

using namespace vexel;
using namespace vexel::test;

namespace {

using Frames = std::vector<Int>;

class VxAnimationControllerTest : public AnimationTest {
protected:
    Frames framesOf(const String& name) const {
        // A missing animation, or one without a list, gives an empty list, so a comparison fails
        // instead of crashing.
        Ref<VxAnimation> a = anim().getByName(name);
        return a && a->frames ? *a->frames : Frames{};
    }
    // The frame names an animation plays, in order.
    std::vector<String> namesOf(const String& name) const {
        std::vector<String> names;
        // Indices go straight into the frame array, so this suits only animations whose indices
        // are in range, not negative, and belong to named frames.
        for (Int i : framesOf(name))
            names.push_back(*sprite->get_frames()->frames[static_cast<size_t>(i)]->name);
        return names;
    }
};

// [SECTION] Adding

TEST_F(VxAnimationControllerTest, AddLeavesOutIndicesPastTheFramesWithoutTouchingTheCallersList) {
    spriteWithFrames(3);
    // With three frames the highest index is 2, so 5 is left out. The negative index stays: only
    // the upper end is filtered.
    auto mixed = std::make_shared<Frames>(Frames{0, 5, 1, -1});
    anim().add("mixed", mixed);
    EXPECT_EQ(framesOf("mixed"), (Frames{0, 1, -1}));
    EXPECT_EQ(*mixed, (Frames{0, 5, 1, -1}));
    // Leaving something out needs a list of the animation's own.
    EXPECT_NE(anim().getByName("mixed")->frames, mixed);

    // Nothing left out: the caller's own list is kept, and appending extends it.
    auto inRange = std::make_shared<Frames>(Frames{0, 1});
    anim().add("kept", inRange, 12, false, true);
    Ref<VxAnimation> kept = anim().getByName("kept");
    EXPECT_EQ(kept->frames, inRange);
    EXPECT_EQ(kept->frameRate, 12);
    EXPECT_FALSE(kept->looped);
    EXPECT_TRUE(kept->flipX);
    // An animation that has been added but not played counts as both finished and paused.
    EXPECT_TRUE(kept->finished && kept->paused);
    // Index 3 is past the three frames and is dropped. The other two land in the list shared with
    // the caller, which therefore grows as well.
    anim().append("kept", {2, 3, -2});
    EXPECT_EQ(*inRange, (Frames{0, 1, 2, -2}));

    // Only out-of-range indices: nothing is stored and the animation of that name survives.
    anim().add("kept", Frames{3, 4});
    EXPECT_EQ(anim().getByName("kept"), kept);
    anim().add("none", Frames{});
    EXPECT_FALSE(anim().exists("none"));
}

TEST_F(VxAnimationControllerTest, AddByPrefixOrdersByTheNumberAfterThePrefix) {
    // The unnamed frame in the middle must be passed over, not read.
    spriteWithFrames({"idle0002", "idle0000", std::nullopt, "idle0001", "idle-alt0000", "run0000"});
    anim().addByPrefix("idle", "idle", 24);
    // What follows the prefix in "idle-alt0000" does not start with a number and counts as 0. It
    // ties with "idle0000", and ties keep the atlas order.
    EXPECT_EQ(namesOf("idle"), (std::vector<String>{"idle0000", "idle-alt0000", "idle0001", "idle0002"}));
    EXPECT_EQ(anim().getByName("idle")->frameRate, 24);

    anim().addByPrefix("none", "walk");
    EXPECT_FALSE(anim().exists("none"));
}

TEST_F(VxAnimationControllerTest, AddByPrefixCutsTheExtensionFoundOnTheFirstMatch) {
    spriteWithFrames({"idle0010.png", "idle0002.png", "idle0x1.png"});
    anim().addByPrefix("idle", "idle");
    // The part after the prefix is compared as a number: 0x1 is below 2 and comes first, although
    // as text it would come last.
    EXPECT_EQ(namesOf("idle"), (std::vector<String>{"idle0x1.png", "idle0002.png", "idle0010.png"}));

    // The postfix length comes from the first match and is cut from every name: "a03" and
    // "a2" lose two characters and read no number (0), "a1.x" reads 1.
    spriteWithFrames({"a1.x", "a03", "a2"});
    anim().addByPrefix("a", "a");
    EXPECT_EQ(namesOf("a"), (std::vector<String>{"a03", "a2", "a1.x"}));
}

TEST_F(VxAnimationControllerTest, AddByIndicesMatchesNumbersAndExactNames) {
    spriteWithFrames({"sing0000", "sing0001", "sing0002", "sing0003", "sing0004", "sing0005", "singLEFT0003",
                      "dance0030-end", "dance0030"});
    // The result follows the order asked for: 3 appears twice, 99 has no frame and is left out,
    // and 0 comes last.
    anim().addByIndices("sing", "sing", {3, 3, 99, 0}, "");
    EXPECT_EQ(namesOf("sing"), (std::vector<String>{"sing0003", "sing0003", "sing0000"}));

    // The postfix picks the "-end" frame from the two that carry the number 30.
    anim().addByIndices("dance", "dance", {30}, "-end");
    EXPECT_EQ(namesOf("dance"), (std::vector<String>{"dance0030-end"}));
    // An empty postfix matches any ending: the first frame whose number is 30 is taken.
    anim().addByIndices("dance2", "dance", {30}, "");
    EXPECT_EQ(namesOf("dance2"), (std::vector<String>{"dance0030-end"}));

    // String indices are joined to the prefix as text: "0005" finds "sing0005", but "5" would need
    // a frame called "sing5".
    anim().addByStringIndices("str", "sing", {"0005", "5", "0001"}, "");
    EXPECT_EQ(namesOf("str"), (std::vector<String>{"sing0005", "sing0001"}));

    // A name without a frame is skipped and the rest are still added.
    anim().addByNames("names", {"sing0004", "missing", "sing0002"});
    EXPECT_EQ(namesOf("names"), (std::vector<String>{"sing0004", "sing0002"}));

    // When nothing matches, no empty animation is stored.
    anim().addByIndices("none", "sing", {99}, "");
    EXPECT_FALSE(anim().exists("none"));
}

TEST_F(VxAnimationControllerTest, IndexZeroDoesNotMatchANameWithoutANumber) {
    // The first name also starts with the prefix, but " Hair0000" follows it, which is no number.
    // Read as 0, as addByPrefix does, it would be taken for index 0 because it comes first in the
    // atlas.
    spriteWithFrames({"GF Dancing Beat Hair0000", "GF Dancing Beat0000", "GF Dancing Beat0001"});
    anim().addByIndices("dance", "GF Dancing Beat", {0, 1}, "");
    EXPECT_EQ(namesOf("dance"), (std::vector<String>{"GF Dancing Beat0000", "GF Dancing Beat0001"}));
}

TEST_F(VxAnimationControllerTest, AppendsReachOnlyExistingAnimations) {
    spriteWithFrames({"a0", "a1", "b0", "b1"});
    anim().add("x", Frames{0});
    anim().play("x");
    anim().update(0.05);
    Ref<VxAnimation> x = anim().getByName("x");
    // Kept to show that appending neither restarts the running animation nor moves it on.
    Float timer = x->get_frameTimer();

    anim().appendByPrefix("x", "b");
    anim().appendByNames("x", {"a1", "zz"});
    anim().appendByIndices("x", "a", {0}, "");
    anim().appendByStringIndices("x", "b", {"1"}, "");
    anim().appendByPrefix("x", "zz");
    // The atlas indices are a0 = 0, a1 = 1, b0 = 2 and b1 = 3. The prefix adds 2 and 3, the name
    // adds 1, the index adds 0 and the string index adds 3. The unknown prefix adds nothing.
    EXPECT_EQ(framesOf("x"), (Frames{0, 2, 3, 1, 0, 3}));
    EXPECT_EQ(x->curFrame, 0);
    EXPECT_EQ(x->get_frameTimer(), timer);

    // Appending to an unknown name must not create an animation.
    anim().append("missing", {0});
    anim().appendByPrefix("missing", "a");
    EXPECT_FALSE(anim().exists("missing"));
}

TEST_F(VxAnimationControllerTest, AddsOtherThanAddNeedAFrameCollection) {
    // This sprite has no frames to search, so the three calls return without storing anything.
    auto bare = makeRef<VxSprite>();
    bare->animation->addByPrefix("a", "a");
    bare->animation->addByNames("a", {"a"});
    bare->animation->addByIndices("a", "a", {0}, "");
    EXPECT_TRUE(bare->animation->getNameList().empty());
    bare->destroy();
}

// [SECTION] Playing

TEST_F(VxAnimationControllerTest, PlayRestartsOnlyWhatIsStoppedForcedOrTurned) {
    spriteWithFrames(8);
    anim().add("a", Frames{0, 1, 2, 3}, 10);
    anim().add("b", Frames{4, 5, 6, 7}, 10, true, true);
    anim().play("a");
    anim().update(0.11);
    EXPECT_EQ(shown(), "f1");

    // Without force, a running animation is left alone, and so the start frame 3 is ignored too.
    anim().play("a", false, false, 3);
    EXPECT_EQ(shown(), "f1");
    // The second argument forces a restart, and now the start frame counts.
    anim().play("a", true, false, 3);
    EXPECT_EQ(shown(), "f3");

    // An unknown name changes nothing.
    anim().play("missing", true);
    EXPECT_EQ(anim().get_name(), "a");
    // The animation went on undisturbed: from its last frame, f3, it loops back to f0.
    anim().update(0.11);
    EXPECT_EQ(shown(), "f0");

    // Switching stops the old one.
    Ref<VxAnimation> a = anim().getByName("a");
    anim().play("b");
    EXPECT_TRUE(a->finished && a->paused);
    EXPECT_EQ(shown(), "f4");

    // The old one is stopped, so playing it again starts it over.
    anim().play("a", false, false, 2);
    // Being stopped is enough for the start frame to count, without force.
    EXPECT_EQ(shown(), "f2");

    // No name means stop: the current animation is ended and then let go.
    anim().play(std::nullopt);
    EXPECT_EQ(anim().get_curAnim(), nullptr);
    EXPECT_TRUE(a->finished && a->paused);
    // With nothing current the answers differ: finished is true, paused is false and the name is
    // empty.
    EXPECT_TRUE(anim().get_finished());
    EXPECT_EQ(anim().get_name(), std::nullopt);
    EXPECT_FALSE(anim().get_paused());
}

TEST_F(VxAnimationControllerTest, ReplacingTheCurrentAnimationTakesEffectAtTheNextPlay) {
    spriteWithFrames(4);
    anim().add("a", Frames{0, 1}, 10);
    anim().play("a");
    // Holds the first "a", which is about to lose its entry in the map.
    Ref<VxAnimation> old(anim().get_curAnim());
    anim().add("a", Frames{2, 3}, 10);
    EXPECT_EQ(anim().get_curAnim(), old.get());
    // The replaced animation keeps running on its own list, {0, 1}, so f1 is shown and not f3.
    anim().update(0.11);
    EXPECT_EQ(shown(), "f1");
    // Not forced, yet it starts: the entry now under "a" is another object than the running one.
    anim().play("a");
    EXPECT_NE(anim().get_curAnim(), old.get());
    EXPECT_EQ(shown(), "f2");
}

TEST_F(VxAnimationControllerTest, PropertiesForwardToTheCurrentAnimation) {
    spriteWithFrames(4);
    anim().add("a", Frames{0, 1, 2, 3}, 10, false);
    Int finishes = 0;
    anim().finishCallback = [&](const std::optional<String>&) { ++finishes; };

    // Setting the name plays the animation of that name.
    anim().set_name(String("a"));
    EXPECT_EQ(anim().get_name(), "a");
    anim().set_paused(true);
    EXPECT_TRUE(anim().get_curAnim()->paused);
    anim().set_paused(false);
    anim().set_finished(false);
    EXPECT_FALSE(anim().get_finished());
    // Finishing by hand jumps to the last frame and fires the finish callback, just as running to
    // the end would.
    anim().set_finished(true);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(shown(), "f3");

    // The curAnim setter stops the old animation and plays a different new one.
    anim().add("b", Frames{1, 2}, 10);
    Ref<VxAnimation> b = anim().getByName("b");
    anim().set_curAnim(b);
    EXPECT_EQ(anim().get_curAnim(), b.get());
    EXPECT_FALSE(b->finished);
    anim().update(0.11);
    EXPECT_EQ(shown(), "f2");
    // Null stops the current animation and puts nothing in its place.
    anim().set_curAnim(nullptr);
    EXPECT_TRUE(b->finished && b->paused);
}

// [SECTION] Frames

TEST_F(VxAnimationControllerTest, FrameIndexWrapsAndReportsToTheCallback) {
    spriteWithFrames(4);
    // Records the animation's name, the position within the animation and the index within the
    // sprite's frames.
    std::vector<std::tuple<std::optional<String>, Int, Int>> calls;
    anim().callback = [&](const std::optional<String>& n, Int number, Int index) {
        calls.emplace_back(n, number, index);
    };
    struct Case {
        Int value, stored;
        const char* shown;
    };
    // The index is reduced by the remainder of a division by 4, which keeps the sign: 5 becomes 1
    // and -6 becomes -2. A negative index is stored as it is and shows the first frame.
    for (const Case& c : {Case{5, 1, "f1"}, Case{3, 3, "f3"}, Case{-1, -1, "f0"}, Case{-6, -2, "f0"}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(anim().set_frameIndex(c.value), c.stored);
        EXPECT_EQ(anim().frameIndex, c.stored);
        EXPECT_EQ(shown(), c.shown);
    }
    ASSERT_EQ(calls.size(), 4u);
    // With no animation current the name is empty and both numbers are the frame index.
    EXPECT_EQ(calls[0], std::make_tuple(std::optional<String>(), 1, 1));

    calls.clear();
    anim().add("a", Frames{0, 1, 2}, 10);
    anim().play("a");
    // A random frame first drops the current animation, so the report that follows carries no
    // name.
    anim().randomFrame();
    EXPECT_EQ(anim().get_curAnim(), nullptr);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_tuple(std::optional<String>("a"), 0, 0));
    EXPECT_EQ(std::get<0>(calls[1]), std::nullopt);
    // The index is random, so the test can only require that both numbers agree.
    EXPECT_EQ(std::get<1>(calls[1]), std::get<2>(calls[1]));

    calls.clear();
    anim().play("a");
    // Choosing a frame by name also ends the current animation before the change is reported.
    anim().set_frameName(String("f2"));
    EXPECT_EQ(anim().get_curAnim(), nullptr);
    EXPECT_EQ(anim().get_frameName(), "f2");
    EXPECT_EQ(calls.back(), std::make_tuple(std::optional<String>(), 2, 2));
    anim().play("a");
    // An unknown frame name changes nothing, and "a" keeps playing.
    anim().set_frameName(String("nothing"));
    EXPECT_EQ(anim().get_name(), "a");
}

TEST_F(VxAnimationControllerTest, WithoutFramesTheFrameIndexStays) {
    auto bare = makeRef<VxSprite>();
    VxAnimationController& c = *bare->animation;
    // Without frames there is nothing to divide by. The call returns the index as it was, -1, the
    // value from before any frames are set.
    EXPECT_EQ(c.set_frameIndex(3), -1);
    c.randomFrame();
    EXPECT_EQ(c.frameIndex, -1);
    EXPECT_EQ(c.get_frames(), 0);
    bare->destroy();
}

// [SECTION] The map

TEST_F(VxAnimationControllerTest, RemovingTheCurrentAnimationDropsItFirst) {
    spriteWithFrames(4);
    anim().add("a", Frames{0, 1, 2, 3}, 10);
    anim().play("a");
    // Keeps the removed animation readable for the checks below.
    Ref<VxAnimation> a(anim().get_curAnim());
    anim().remove("a");
    EXPECT_EQ(anim().get_curAnim(), nullptr);
    EXPECT_FALSE(anim().exists("a"));
    EXPECT_TRUE(a->finished);
    // A removed animation no longer points to the controller, so a handle held elsewhere cannot
    // reach it.
    EXPECT_FALSE(a->parent.get());
    // With nothing current, even a long update leaves the frame as it was.
    anim().update(1);
    EXPECT_EQ(shown(), "f0");
    // Removing a name that is already gone does nothing.
    anim().remove("a");
}

TEST_F(VxAnimationControllerTest, RenameKeepsTheAnimation) {
    spriteWithFrames(4);
    anim().add("a", Frames{0});
    anim().add("b", Frames{1});
    anim().add("c", Frames{2});
    Ref<VxAnimation> a = anim().getByName("a");
    Ref<VxAnimation> c = anim().getByName("c");

    // Old and new name are the same, so the entry must not be dropped as if it were being
    // replaced.
    anim().rename("a", "a");
    EXPECT_EQ(anim().getByName("a"), a);

    anim().rename("a", "z");
    EXPECT_EQ(anim().getByName("z"), a);
    EXPECT_EQ(a->name, "z");
    // The renamed entry keeps its place at the front instead of moving to the end.
    EXPECT_EQ(anim().getNameList(), (std::vector<String>{"z", "b", "c"}));

    // Onto a name in use: that entry is replaced, its animation is not destroyed.
    anim().rename("z", "c");
    EXPECT_EQ(anim().getByName("c"), a);
    // The old entry "z" is gone, and the animation takes over the place that "c" already had.
    EXPECT_EQ(anim().getNameList(), (std::vector<String>{"b", "c"}));
    EXPECT_EQ(c->name, "c");
    // A frame list that is still there shows that the replaced animation was not destroyed.
    EXPECT_TRUE(c->frames);

    anim().rename("missing", "q");
    EXPECT_EQ(anim().getAnimationList().size(), 2u);
}

TEST_F(VxAnimationControllerTest, CallbacksMayChangeAnimationsWhileOneIsUpdating) {
    spriteWithFrames(6);
    anim().add("intro", Frames{0, 1}, 10, false);
    anim().add("loop", Frames{2, 3}, 10);
    anim().finishCallback = [&](const std::optional<String>& name) {
        // This plays another animation from inside the update of the one that has just finished.
        if (name == "intro") anim().play("loop");
    };
    anim().play("intro");
    anim().update(0.11);
    // The first update reached f1 and the second runs past the end. The new animation starts at
    // its own first frame, f2, and does not use up the time left over.
    anim().update(0.11);
    EXPECT_EQ(anim().get_name(), "loop");
    EXPECT_EQ(shown(), "f2");

    // A frame callback that removes the running animation ends its update.
    anim().callback = [&](const std::optional<String>& name, Int, Int) {
        if (name == "loop") anim().remove("loop");
    };
    // Half a second would cover several frames. The callback removes the animation at the first
    // change, so the update has to stop there.
    anim().update(0.5);
    EXPECT_EQ(anim().get_curAnim(), nullptr);
    EXPECT_FALSE(anim().exists("loop"));

    // And one that destroys the sprite.
    anim().callback = nullptr;
    anim().add("boom", Frames{4, 5}, 10);
    anim().play("boom");
    // Set after play, because starting an animation reports its first frame, which would destroy
    // the sprite too early.
    anim().callback = [&](const std::optional<String>&, Int, Int) { sprite->destroy(); };
    sprite->update(0.5);
    // Destroying the sprite released its controller while that controller was still in its update.
    EXPECT_FALSE(sprite->animation);
}

TEST_F(VxAnimationControllerTest, ACallbackMayDestroyTheSpriteWhileAnAnimationStarts) {
    // Destroying the sprite lets go of its controller while the call that fired still runs.
    struct Case {
        const char* what;
        Float frameRate;  // 0: finished at once, so the finish callback fires
        // The start receives a plain reference, which does not keep the controller alive.
        std::function<void(VxAnimationController&)> start;
    } cases[] = {
        {"play, frame callback", 10, [](VxAnimationController& a) { a.play("boom"); }},
        {"play, finish callback", 0, [](VxAnimationController& a) { a.play("boom"); }},
        {"curAnim, finish callback", 0, [](VxAnimationController& a) { a.set_curAnim(a.getByName("boom")); }},
        {"frameIndex, frame callback", 10, [](VxAnimationController& a) { a.set_frameIndex(1); }},
    };
    for (const Case& c : cases) {
        // A new sprite for each case, because the case before has destroyed its own.
        spriteWithFrames(2);
        anim().add("boom", Frames{1, 0}, c.frameRate, true, true);  // flipped: play then marks the sprite
        // Just one callback is set per case, so the sprite is destroyed at the point the case
        // describes.
        if (c.frameRate > 0)
            anim().callback = [&](const std::optional<String>&, Int, Int) { sprite->destroy(); };
        else
            anim().finishCallback = [&](const std::optional<String>&) { sprite->destroy(); };
        // The call has to get back here even though the sprite gave up its controller halfway
        // through.
        c.start(anim());
        EXPECT_FALSE(sprite->animation) << c.what;
    }
}

// [SECTION] Shared sets

// What a script or the sprite can see of a controller.
std::string stateOf(VxSprite& s) {
    // Turns everything visible into one string so that two sprites compare in a single check. An
    // animation {0, 1} at 8 frames a second, not looped, flipped and stopped at its start reads
    // "a[0 1 ]8.000000Xfp0;".
    VxAnimationController& c = *s.animation;
    std::string out;
    for (const String& name : c.getNameList()) {
        Ref<VxAnimation> a = c.getByName(name);
        out += name + "[";
        for (Int i : *a->frames) out += std::to_string(i) + " ";
        out += "]" + std::to_string(a->frameRate) + (a->looped ? "L" : "") + (a->flipX ? "X" : "") +
               (a->finished ? "f" : "") + (a->paused ? "p" : "") + std::to_string(a->curFrame) + ";";
    }
    return out + " cur=" + c.get_name().value_or("-") + " index=" + std::to_string(c.frameIndex) +
           " shown=" + (s.get_frame() && s.get_frame()->name ? *s.get_frame()->name : "-");
}

TEST_F(VxAnimationControllerTest, ASharedSetActsAsAddingEachOfItsAnimations) {
    auto set = std::make_shared<VxAnimationSet>();
    set->add("a", std::make_shared<Frames>(Frames{0, 1}), 8, false, true);
    set->add("b", std::make_shared<Frames>(Frames{2, 3}), 10);
    set->add("c", std::make_shared<Frames>(Frames{}));  // left out, as add leaves it out
    set->add("d", std::make_shared<Frames>(Frames{1}));
    set->add("b", std::make_shared<Frames>(Frames{3, 2}), 12);  // replaces b in its place
    // That leaves a, b and d: the empty one was not taken, and the second "b" replaced the first
    // instead of being appended.
    ASSERT_EQ(set->entries().size(), 3u);

    using Step = std::function<void(VxSprite&)>;
    // A step takes any sprite, so exactly the same code runs on the one with the set and on the
    // one filled by hand.
    const std::vector<std::pair<const char*, Step>> steps = {
        {"nothing", [](VxSprite&) {}},
        {"play b", [](VxSprite& s) { s.animation->play("b"); }},
        {"update", [](VxSprite& s) { s.update(0.1); }},
        {"play a", [](VxSprite& s) { s.animation->play("a"); }},
        {"play unknown", [](VxSprite& s) { s.animation->play("zz"); }},
        {"change b by handle", [](VxSprite& s) { s.animation->getByName("b")->set_frameRate(3); }},
        {"keep animations over new frames", [](VxSprite& s) { s.setFrames(s.get_frames(), true); }},
        {"append to d", [](VxSprite& s) { s.animation->append("d", {0}); }},
        {"rename a", [](VxSprite& s) { s.animation->rename("a", "e"); }},
        {"add over b", [](VxSprite& s) { s.animation->add("b", Frames{1}, 5); }},
        {"remove d", [](VxSprite& s) { s.animation->remove("d"); }},
        {"play e", [](VxSprite& s) { s.animation->play("e", true); }},
        {"new frames", [](VxSprite& s) { s.set_frames(s.get_frames()); }},
    };
    // Each step alone after the set, and all of them one after the other.
    for (size_t only = 0; only <= steps.size(); ++only) {
        Ref<VxSprite> shared = spriteWithFrames(4);
        Ref<VxSprite> added = makeRef<VxSprite>();
        added->set_frames(shared->get_frames());
        shared->animation->addSet(set);
        for (const VxAnimationSet::Entry& e : set->entries())
            added->animation->add(e.name, e.frames, e.frameRate, e.looped, e.flipX, e.flipY);
        for (size_t i = 0; i < steps.size(); ++i) {
            // In the last round, only equals the number of steps and nothing is skipped, so all of
            // them run in order.
            if (only < steps.size() && i != only) continue;
            steps[i].second(*shared);
            steps[i].second(*added);
            // Taking the state looks up every animation and so makes those the set still held
            // back. The rounds with a single step are therefore the ones in which a step meets an
            // untouched set.
            ASSERT_EQ(stateOf(*shared), stateOf(*added)) << steps[i].first << " (case " << only << ")";
        }
        added->destroy();
    }
}

TEST_F(VxAnimationControllerTest, ASharedSetMakesEachSpritesOwnAnimationOnFirstUse) {
    auto set = std::make_shared<VxAnimationSet>();
    set->add("a", std::make_shared<Frames>(Frames{0, 1}), 8);
    set->add("b", std::make_shared<Frames>(Frames{2}));
    spriteWithFrames(3);
    auto other = makeRef<VxSprite>();
    other->set_frames(sprite->get_frames());
    anim().addSet(set);
    other->animation->addSet(set);

    // The first lookup makes this sprite's own animation from the set, and the next one must
    // return that same object.
    Ref<VxAnimation> a = anim().getByName("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(anim().getByName("a"), a);
    EXPECT_NE(other->animation->getByName("a"), a);
    EXPECT_EQ(other->animation->getByName("a")->frames, a->frames);  // lists shared, not copied
    EXPECT_EQ(a->parent.get(), &anim());
    // A change through the handle stays with this sprite. The other one still gets 8 from the set.
    a->set_frameRate(2);
    EXPECT_EQ(other->animation->getByName("a")->frameRate, 8);
    // Listing them keeps the one made and the set's order.
    std::vector<Ref<VxAnimation>> list = anim().getAnimationList();
    ASSERT_EQ(list.size(), 2u);
    // Listing has to make the missing "b" without making "a" a second time.
    EXPECT_EQ(list[0], a);
    EXPECT_EQ(*list[1]->name, "b");

    // A copy takes the values of the animations made, not of the set.
    auto copy = makeRef<VxSprite>();
    copy->set_frames(sprite->get_frames());
    anim().play("a");
    copy->animation->copyFrom(sprite->animation.get());
    // 2 is the rate changed through the handle; the set still says 8.
    EXPECT_EQ(copy->animation->getByName("a")->frameRate, 2);
    EXPECT_EQ(copy->animation->get_name(), "a");

    // New frames drop the made animations like any others.
    sprite->set_frames(sprite->get_frames());
    // The handle is cut off from the controller, and the set does not fill the list again.
    EXPECT_FALSE(a->parent.get());
    EXPECT_TRUE(anim().getNameList().empty());

    // A sprite that lacks a frame of the set, or a controller holding animations already,
    // gets each added one by one, with the missing frames left out.
    auto small = spriteWithFrames(2);
    small->animation->add("x", Frames{0});
    small->animation->addSet(set);
    // With two frames, the index 2 used by "b" is out of range, so nothing of "b" remains. "x" was
    // there before and stays in front.
    EXPECT_EQ(small->animation->getNameList(), (std::vector<String>{"x", "a"}));
    auto fewer = makeRef<VxSprite>();
    fewer->set_frames(small->get_frames());
    fewer->animation->addSet(set);
    EXPECT_EQ(fewer->animation->getNameList(), (std::vector<String>{"a"}));
    // The fixture destroys only the sprite it holds, so the others are destroyed by hand.
    other->destroy();
    copy->destroy();
    fewer->destroy();
}

// [SECTION] Copies, rotations, destruction

TEST_F(VxAnimationControllerTest, CopyFromSharesFrameListsAndReplaysTheCurrentAnimation) {
    spriteWithFrames(4);
    anim().add("a", Frames{0, 1}, 8, false, true);
    anim().add("b", Frames{2, 3}, 10);
    anim().play("b");
    // Choosing an index leaves "b" current but moves away from its first frame, 2. The copy must
    // then show 3, which playing "b" from the start would not give.
    anim().set_frameIndex(3);
    Ref<VxSprite> source = sprite;

    auto copy = makeRef<VxSprite>();
    copy->set_frames(source->get_frames());
    // An animation from before the copy, which must be gone afterwards.
    copy->animation->add("old", Frames{0});
    copy->animation->copyFrom(source->animation.get());
    EXPECT_EQ(copy->animation->getNameList(), (std::vector<String>{"a", "b"}));
    EXPECT_EQ(copy->animation->getByName("a")->frames, anim().getByName("a")->frames);
    EXPECT_TRUE(copy->animation->getByName("a")->flipX);
    EXPECT_EQ(copy->animation->get_name(), "b");
    EXPECT_EQ(copy->animation->frameIndex, 3);

    // Copying from itself must not clear the animations first, or there would be nothing left to
    // copy.
    copy->animation->copyFrom(copy->animation.get());
    EXPECT_EQ(copy->animation->getNameList().size(), 2u);
    copy->destroy();
}

TEST_F(VxAnimationControllerTest, APrerotatedSpriteFollowsItsAngleWhileNoAnimationIsCurrent) {
    spriteWithFrames(16);
    // 16 frames of 22.5 degrees make a full turn. An angle of 45 is frame 2, 90 is frame 4.
    sprite->bakedRotationAngle = 22.5;
    sprite->set_angle(45);
    anim().add("a", Frames{0});
    anim().createPrerotated();
    // Making the rotation animation drops the ones added before.
    EXPECT_FALSE(anim().exists("a"));
    ASSERT_TRUE(anim().get_prerotated());
    EXPECT_EQ(anim().get_prerotated()->rotations, 16);
    EXPECT_EQ(anim().frameIndex, 2);

    // The setter turns the picture at once, with no update in between. The update that follows
    // must agree with it.
    sprite->set_angle(90);
    EXPECT_EQ(shown(), "f4");
    sprite->update(0);
    EXPECT_EQ(anim().frameIndex, 4);

    auto copy = makeRef<VxSprite>();
    copy->set_frames(sprite->get_frames());
    // The step angle belongs to the sprite, so the copy needs it set by hand.
    copy->bakedRotationAngle = 22.5;
    copy->animation->copyFrom(sprite->animation.get());
    ASSERT_TRUE(copy->animation->get_prerotated());
    // The index is copied as it is, although the copy's own angle was not set.
    EXPECT_EQ(copy->animation->frameIndex, 4);
    copy->destroy();

    anim().clearPrerotated();
    // At 180 degrees this would be frame 8, but once the rotation is cleared the angle no longer
    // picks the frame.
    sprite->set_angle(180);
    EXPECT_EQ(anim().frameIndex, 4);
}

// The sprite skips a controller that plays nothing without asking it; whatever happened to
// the controller (played, dropped its animation, made a rotation animation, was swapped for
// another one by code, or died), each update must still reach one that plays.
TEST_F(VxAnimationControllerTest, TheSpriteReachesItsControllerWheneverItPlays) {
    spriteWithFrames(16);
    sprite->update(0.11);
    EXPECT_EQ(anim().frameIndex, 0);  // nothing plays

    anim().add("a", Frames{0, 1, 2, 3}, 10);
    anim().play("a");
    sprite->update(0.11);
    EXPECT_EQ(anim().frameIndex, 1);
    anim().remove("a");
    sprite->update(0.11);
    // The update does not touch the index left behind by the removed animation.
    EXPECT_EQ(anim().frameIndex, 1);

    sprite->bakedRotationAngle = 22.5;
    anim().createPrerotated();
    sprite->angle = 90;  // written without the setter: only the update turns the tile
    sprite->update(0.11);
    EXPECT_EQ(anim().frameIndex, 4);
    anim().clearPrerotated();

    // Another sprite's controller, playing, handed over by code; the sprite's own, idle, dies.
    auto other = makeRef<VxSprite>();
    other->set_frames(sprite->get_frames());
    other->animation->add("b", Frames{5, 6, 7}, 10, true, true);
    other->animation->play("b");
    Ref<VxAnimationController> own = sprite->animation;
    sprite->animation = other->animation;
    // Lets go of the idle controller after the playing one has taken its place. Its end must not
    // make the sprite skip its updates.
    own = nullptr;
    sprite->update(0.11);
    // "b" starts at 5 and one update moves it to 6, although the controller was made for another
    // sprite.
    EXPECT_EQ(other->animation->frameIndex, 6);
    EXPECT_EQ(sprite->checkFlipX(), !sprite->get_frame()->flipX);  // the animation's flip counts

    // A fresh controller of the sprite's own replaces it, then starts playing.
    sprite->animation = makeRef<VxAnimationController>(sprite.get());
    sprite->update(0.11);
    // The controller handed over before no longer gets updates from this sprite.
    EXPECT_EQ(other->animation->frameIndex, 6);
    anim().add("c", Frames{8, 9}, 10);
    anim().play("c");
    sprite->update(0.11);
    EXPECT_EQ(anim().frameIndex, 9);
    other->destroy();
}

TEST_F(VxAnimationControllerTest, NewFramesDropTheAnimationsAndAControllerMayOutliveItsSprite) {
    spriteWithFrames(4);
    anim().add("a", Frames{0, 1}, 10);
    anim().play("a");
    Ref<VxAnimation> a(anim().get_curAnim());
    // Even the same collection counts as new frames and clears the animations.
    sprite->set_frames(sprite->get_frames());
    EXPECT_EQ(anim().get_curAnim(), nullptr);
    EXPECT_TRUE(anim().getNameList().empty());
    EXPECT_FALSE(a->parent.get());
    EXPECT_EQ(anim().frameIndex, 0);

    anim().add("a", Frames{0, 1}, 10);
    anim().play("a");
    // Holds the controller and, below, its animation beyond the life of the sprite.
    Ref<VxAnimationController> held = sprite->animation;
    Ref<VxAnimation> playing(held->get_curAnim());
    // A weak reference shows whether the controller or the animation still owns the sprite.
    WeakRef<VxSprite> watched(sprite.get());
    sprite->destroy();
    sprite = nullptr;
    EXPECT_TRUE(watched.expired());  // watched, not kept alive
    // From here on there is no sprite. These calls must return without reaching for it, and the
    // test passes when they all do.
    held->update(1);
    held->play("a");
    held->add("b", Frames{0});
    held->set_frameIndex(2);
    playing->play(true);
    playing->update(1);
}

}  // namespace
