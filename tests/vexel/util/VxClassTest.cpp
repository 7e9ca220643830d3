/*
 * Checks run-time class descriptions: names, type tests, lookup from an object and creation. The
 * sample types differ in how they are named and constructed. Tests compare descriptions by
 * address, because a type must lead to the same one each time, even if it was first met through an
 * object. That last case depends on order, so Hidden must not be asked for by type before its own
 * test does so.
 */
#include <gtest/gtest.h>

#include "vexel/util/VxClass.h"

using namespace vexel;

namespace {

struct Animal : RefCounted {
    VX_CLASS_NAME(Animal, "test.zoo.Animal");
    virtual ~Animal() = default;
};
struct Cat : Animal {
    VX_CLASS_NAME(Cat, "test.zoo.Cat");
};
struct Kitten : Cat {};  // no name of its own: must not inherit Cat's
struct Shape : RefCounted {
    virtual Float area() const = 0;
};
struct NeedsArgs : RefCounted {
    explicit NeedsArgs(Int v) : v(v) {}
    Int v;
};
// Plain construction leaves the flag false, so the flag shows whether creation went through
// vxCreate.
struct TwoPhase : RefCounted {
    bool initialised = false;
    static Ref<TwoPhase> vxCreate() {
        auto t = makeRef<TwoPhase>();
        t->initialised = true;
        return t;
    }
};
struct Hidden : Animal {};  // never asked for by its own type

}  // namespace

TEST(VxClass, NamesDeclaredOrTakenFromTheCppName) {
    EXPECT_EQ(VxClass::get<Animal>().name(), "test.zoo.Animal");
    EXPECT_EQ(VxClass::get<Cat>().name(), "test.zoo.Cat");
    // Without a declared name, the C++ name is used with a dot between scopes.
    EXPECT_EQ(VxClass::get<Kitten>().name(), "(anonymous namespace).Kitten");
    EXPECT_EQ(VxClass::get<Int>().name(), "int");
    EXPECT_EQ(&VxClass::get<Cat>(), &VxClass::get<Cat>());
}

TEST(VxClass, InstanceAndExactClassTests) {
    Ref<Animal> cat = makeRef<Cat>();
    Ref<Animal> kitten = makeRef<Kitten>();
    Ref<Animal> animal = makeRef<Animal>();
    const VxClass& catClass = VxClass::get<Cat>();
    struct Case {
        Ref<Animal> obj;
        bool instance, exact;
    } cases[] = {{cat, true, true}, {kitten, true, false}, {animal, false, false}, {nullptr, false, false}};
    // A derived object is an instance but not of the exact class, and null is neither.
    for (const Case& c : cases) {
        EXPECT_EQ(catClass.isInstance(c.obj), c.instance);
        EXPECT_EQ(catClass.isExactClassOf(c.obj), c.exact);
    }
    EXPECT_TRUE(VxClass::get<Animal>().isInstance(kitten));
    EXPECT_FALSE(VxClass::get<Int>().isInstance(cat));
}

TEST(VxClass, RunTimeClassOfAnObject) {
    Ref<Animal> cat = makeRef<Cat>();
    EXPECT_EQ(&VxClass::of(cat), &VxClass::get<Cat>());
    EXPECT_EQ(VxClass::of(*cat).name(), "test.zoo.Cat");

    // Known only through an object first; completed in place once asked for by type.
    Ref<Animal> hidden = makeRef<Hidden>();
    const VxClass& seen = VxClass::of(hidden);
    EXPECT_EQ(seen.name(), "(anonymous namespace).Hidden");
    EXPECT_TRUE(seen.isInstance(hidden));
    EXPECT_FALSE(seen.isInstance(cat));
    // An object reveals its type but gives no way to construct another, so there is no factory
    // yet.
    EXPECT_FALSE(seen.canCreate());
    // Asking by type adds the factory to the existing description, so a reference taken earlier
    // stays valid and gains the ability to create.
    EXPECT_EQ(&VxClass::get<Hidden>(), &seen);
    EXPECT_TRUE(seen.canCreate());
}

TEST(VxClass, Factories) {
    auto cat = VxClass::get<Cat>().createAs<Cat>();
    ASSERT_TRUE(cat);
    EXPECT_TRUE(VxClass::get<Cat>().isExactClassOf(cat));
    // The factory makes a Cat, which is not a Kitten, so the cast fails.
    EXPECT_FALSE(VxClass::get<Cat>().createAs<Kitten>());  // wrong type gives null

    auto twoPhase = VxClass::get<TwoPhase>().createAs<TwoPhase>();
    ASSERT_TRUE(twoPhase);
    EXPECT_TRUE(twoPhase->initialised);

    // An abstract class, one without a default constructor and a plain number still have
    // descriptions, but creating from them gives null.
    for (const VxClass* c : {&VxClass::get<Shape>(), &VxClass::get<NeedsArgs>(), &VxClass::get<Int>()}) {
        EXPECT_FALSE(c->canCreate()) << c->name();
        EXPECT_FALSE(c->create()) << c->name();
    }
}
