/*
 * Tests a registry that reads, writes and calls members of C++ objects by name. Shape and its
 * subclass Box cover inheritance, and Gauge covers setters and construction from arguments. An
 * access pairs an object's registry with its self pointer, both taken from the object's most
 * derived class; Box's registry falls back on Shape's after converting the pointer. Refusals are
 * mostly checked by their exact message, and often the object is then checked to be unchanged.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Dynamic.h"
#include "support/ErrorOf.h"

#include "vexel/util/VxPropertyRegistry.h"

using namespace vexel;

namespace {
// A small hierarchy with a second base in front, so that the cast to the parent's
// accessors has to move the pointer.
struct Padding {
    virtual ~Padding() = default;
    // Together with the virtual destructor, this data gives Shape a non-zero offset inside Box, so
    // an unconverted pointer would read these bytes as Shape's members.
    double pad[3] = {};
};

// Offers the kinds of member the registry has to tell apart: plain values, a nullable value, a
// value behind a setter, a read-only counter, an object and lists.
class Shape : public RefCounted {
    VX_PROPERTIES_ROOT(Shape)
public:
    Float x = 0;
    Int count = 0;
    String label;
    std::optional<bool> smooth;
    // Lets a test tell a write that went through the setter from one that stored straight into a
    // field.
    Int setterCalls = 0;
    Float get_width() const { return width_; }
    // Negative widths become 0, so writing -4 must read back as 0; the clamped result shows that
    // the setter ran.
    Float set_width(Float v) {
        ++setterCalls;
        return width_ = v < 0 ? 0 : v;
    }
    Ref<Shape> child;
    // Left out of the registration below on purpose of the tests: asking for it by name must fail
    // like any unknown property.
    Float _hidden = 0;
    std::vector<Int> marks;
    std::vector<Ref<Shape>> parts;

    // An absent times counts as 1, which is why the registry accepts one or two arguments. From
    // width 2.5, growing by 1 three times over gives 5.5.
    Float grow(Float by, std::optional<Int> times) { return set_width(width_ + by * times.value_or(1)); }
    // Takes a raw pointer and wraps it in a Ref, so null simply drops the child. Returning the
    // object itself lets a test check that a returned reference comes back as an object value.
    Shape& adopt(Shape* c) {
        child = Ref<Shape>(c);
        return *this;
    }

private:
    Float width_ = 0;
};

// The order of the bases matters: with Padding first, the address of a Box differs from the
// address of its Shape part.
class Box : public Padding, public Shape {
    VX_PROPERTIES(Box)
public:
    bool open = false;
};

// The function-local static is built once, on first use, and keeps its address for the rest of the
// program. Box needs that, because it passes this address as its parent registry.
const VxPropertyRegistry& Shape::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("Shape");
        VxPropertyRegistry::Builder<Shape>(reg)
            .field("x", &Shape::x)
            .field("count", &Shape::count)
            .field("label", &Shape::label)
            .field("smooth", &Shape::smooth)
            .prop("width", &Shape::get_width, &Shape::set_width)
            .readOnlyField("setterCalls", &Shape::setterCalls)
            .object<Shape>(
                "child", [](Shape& s) { return s.child; },
                [](Shape& s, Shape* c) { s.child = Ref<Shape>(c); })
            .list("marks", &Shape::marks)
            .list("parts", &Shape::parts)
            .readOnlyList("sizes",
                          [](Shape& s) {
                              // The list is computed afresh for each read, so there is no
                              // container behind it that a write could fill.
                              return std::vector<Float>{s.x, s.get_width()};
                          })
            .method("grow", &Shape::grow)
            .method("adopt", &Shape::adopt)
            .method("total",
                    [](Shape& s, const std::vector<Int>& extra) {
                        Int t = s.count;
                        for (Int e : extra) t += e;
                        return t;
                    })
            .staticMethod("make", [](String label) {
                // The Ref returned here is the sole owner of the new Shape, so the value that
                // carries the answer has to keep the object alive.
                auto s = makeRef<Shape>();
                s->label = label;
                return s;
            });
        return reg;
    }();
    return r;
}

const VxPropertyRegistry& Box::staticProperties() {
    static const VxPropertyRegistry r = [] {
        // Calling the parent's function here builds Shape's registry before Box's is finished. The
        // conversion function turns a Box pointer into a pointer to its Shape part before Shape's
        // accessors use it.
        VxPropertyRegistry reg("Box", &Shape::staticProperties(), &vxToParent<Box, Shape>);
        VxPropertyRegistry::Builder<Box>(reg).field("open", &Box::open);
        return reg;
    }();
    return r;
}

// The registry and the self pointer must come from the same object. Even through a Shape reference
// they are those of the real class, so a Box is handled as a Box; the two helpers below rely on
// the same pairing.
VxValue call(Shape& s, const char* name, const std::vector<VxValue>& args = {}) {
    return s.propertyRegistry().call(s.propertySelf(), name, args);
}

Dynamic get(Shape& s, const char* name) { return s.propertyRegistry().get(s.propertySelf(), name); }
void set(Shape& s, const char* name, const Dynamic& v) {
    s.propertyRegistry().set(s.propertySelf(), name, v);
}
}  // namespace

TEST(VxPropertyRegistry, ReadsAndWritesThroughTheMostDerivedClass) {
    auto box = makeRef<Box>();
    // Writing through the base reference shows that "open", which only Box registers, is still
    // found.
    Shape& s = *box;
    set(s, "x", 2.5);
    set(s, "x", 3);  // an Int is a number for a Float property
    set(s, "count", 7);
    set(s, "label", "lid");
    set(s, "open", true);
    set(s, "width", -4.0);
    EXPECT_EQ(box->x, 3.0);
    EXPECT_EQ(box->count, 7);
    EXPECT_EQ(box->label, "lid");
    EXPECT_TRUE(box->open);
    EXPECT_EQ(box->get_width(), 0.0);
    EXPECT_EQ(box->setterCalls, 1);  // the write went through the setter
    EXPECT_EQ(get(s, "width"), Dynamic(0.0));
    EXPECT_EQ(get(s, "count"), Dynamic(7));
    EXPECT_TRUE(get(s, "smooth").is_null());
    set(s, "smooth", false);
    EXPECT_EQ(box->smooth, std::optional<bool>(false));
    set(s, "smooth", nullptr);
    EXPECT_FALSE(box->smooth.has_value());
}

TEST(VxPropertyRegistry, RefusesWhatWouldCorruptTheObject) {
    auto box = makeRef<Box>();
    struct Case {
        const char* name;
        Dynamic value;
        const char* message;
    };
    // 4294967296 is 2 to the power 32, a whole number that does not fit a 32-bit Int, so the
    // message still calls it an Int. The label refuses null because it is a plain String, unlike
    // the optional smooth.
    const Case cases[] = {
        {"x", "ten", "Property \"x\" of Box takes a Float, not String"},
        {"count", 1.5, "Property \"count\" of Box takes a 32-bit Int, not Float"},
        {"count", 4294967296LL, "Property \"count\" of Box takes a 32-bit Int, not Int"},
        {"open", 1, "Property \"open\" of Box takes a Bool, not Int"},
        {"label", nullptr, "Property \"label\" of Box takes a String, not null"},
        {"setterCalls", 3, "Property \"setterCalls\" of Box is read-only"},
        {"_hidden", 1.0, "Box has no property \"_hidden\""},
        {"nothing", 1.0, "Box has no property \"nothing\""},
        {"child", 1.0, "Property \"child\" of Box holds an object; write it with setObject"},
    };
    for (const auto& c : cases) {
        try {
            set(*box, c.name, c.value);
            ADD_FAILURE() << c.name << " accepted";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // A refused write must leave the members at their initial values.
    EXPECT_EQ(box->x, 0.0);
    EXPECT_EQ(box->count, 0);
    EXPECT_FALSE(box->open);
}

TEST(VxPropertyRegistry, PlainValuesAreCheckedAsRecordsAre) {
    auto box = makeRef<Box>();
    const VxPropertyRegistry& r = box->propertyRegistry();
    // The pointer is untyped, so it is valid only together with the registry taken from the same
    // object.
    void* self = box->propertySelf();
    r.set(self, "x", 3);  // an Int is a number for a Float property
    r.set(self, "label", String("lid"));
    r.setField(self, "open", true);
    EXPECT_EQ(box->x, 3.0);
    EXPECT_EQ(box->label, "lid");
    EXPECT_TRUE(box->open);
    struct Case {
        std::function<void()> write;
        const char* message;
    };
    // A null text pointer must be refused as null, not stored as an empty label; the label check
    // after the loop confirms that "lid" survives.
    const Case cases[] = {
        {[&] { r.set(self, "x", "ten"); }, "Property \"x\" of Box takes a Float, not String"},
        {[&] { r.set(self, "count", 1.5); }, "Property \"count\" of Box takes a 32-bit Int, not Float"},
        {[&] { r.setField(self, "open", 1); }, "Property \"open\" of Box takes a Bool, not Int"},
        {[&] { r.set(self, "label", static_cast<const char*>(nullptr)); },
         "Property \"label\" of Box takes a String, not null"},
        {[&] { r.set(self, "setterCalls", 3); }, "Property \"setterCalls\" of Box is read-only"},
    };
    for (const auto& c : cases) EXPECT_EQ(errorOf(c.write), c.message);
    EXPECT_EQ(box->count, 0);
    EXPECT_EQ(box->label, "lid");
}

TEST(VxPropertyRegistry, TypedReadsAnswerPlainValuesAndRefuseAnyOtherType) {
    auto box = makeRef<Box>();
    const VxPropertyRegistry& r = box->propertyRegistry();
    void* self = box->propertySelf();
    box->x = 2.5;
    box->count = 7;
    box->label = "lid";
    box->open = true;
    EXPECT_EQ(r.get<Float>(self, "x"), 2.5);
    EXPECT_EQ(r.get<Int>(self, "count"), 7);
    EXPECT_EQ(r.get<Float>(self, "count"), 7.0);  // an Int is a number
    EXPECT_EQ(r.get<String>(self, "label"), "lid");
    EXPECT_EQ(r.get<bool>(self, "open"), true);
    EXPECT_EQ(r.get<bool>(self, "smooth"), std::nullopt);  // null
    box->smooth = false;
    EXPECT_EQ(r.get<bool>(self, "smooth"), false);

    // A null property reads as no value, as smooth did above, but a value of another type is an
    // error. Even 2.5 is refused as an Int and is not rounded.
    struct Case {
        std::function<void()> read;
        const char* message;
    };
    const Case cases[] = {
        {[&] { r.get<Int>(self, "x"); }, "Property \"x\" of Box holds a Float, not a 32-bit Int"},
        {[&] { r.get<bool>(self, "count"); }, "Property \"count\" of Box holds an Int, not a Bool"},
        {[&] { r.get<String>(self, "open"); }, "Property \"open\" of Box holds a Bool, not a String"},
        {[&] { r.get<Float>(self, "label"); }, "Property \"label\" of Box holds a String, not a Float"},
        // The refusals of the record read.
        {[&] { r.get<Float>(self, "depth"); }, "Box has no property \"depth\""},
        {[&] { r.get<Int>(self, "marks"); }, "Property \"marks\" of Box holds a list; read it with getList"},
        {[&] { r.get<bool>(self, "child"); },
         "Property \"child\" of Box holds an object; read it with getObject"},
    };
    for (const auto& c : cases) EXPECT_EQ(errorOf(c.read), c.message);
}

TEST(VxPropertyRegistry, ObjectsAreCheckedByClassAndPathsWalkThem) {
    auto a = makeRef<Shape>();
    auto inner = makeRef<Box>();
    const auto& reg = a->propertyRegistry();
    // The target carries its own registry, which lets the write see that a Box is a Shape and
    // convert the pointer. The next check compares the stored address with the Shape part of the
    // Box.
    reg.setObject(a->propertySelf(), "child", {inner->propertySelf(), &inner->propertyRegistry()});
    EXPECT_EQ(a->child.get(), static_cast<Shape*>(inner.get()));

    // The result names both the property and the object that owns it at the end of the path. The
    // write must use that owner, here the inner Box, not the object where the path began.
    auto found = reg.resolvePath(a->propertySelf(), "child.open");
    ASSERT_NE(found.property, nullptr);
    found.property->set(found.self, true);
    EXPECT_TRUE(inner->open);
    EXPECT_EQ(reg.resolvePath(a->propertySelf(), "child.child.x").property, nullptr);  // null on the way
    EXPECT_EQ(reg.resolvePath(a->propertySelf(), "x.y").property, nullptr);            // not an object

    // Null is accepted for a nullable object; a target of an unrelated class is not.
    reg.setObject(a->propertySelf(), "child", {});
    EXPECT_EQ(a->child, nullptr);
    VxPropertyRegistry other("Other");
    // Only supplies a non-null address; the unrelated registry beside it is what makes the write
    // fail.
    int dummy = 0;
    EXPECT_THROW(reg.setObject(a->propertySelf(), "child", {&dummy, &other}), Error);
    EXPECT_EQ(a->child, nullptr);
}

TEST(VxPropertyRegistry, MethodsTakeCheckedArgumentsThroughTheMostDerivedClass) {
    Box box;  // its Shape part does not start the object
    EXPECT_DOUBLE_EQ(call(box, "grow", {2.5}).value().get<Float>(), 2.5);
    EXPECT_DOUBLE_EQ(call(box, "grow", {1, 3}).value().get<Float>(), 5.5);  // an Int passes as a Float
    EXPECT_DOUBLE_EQ(box.get_width(), 5.5);
    box.count = 4;
    // The array is converted item by item into a list of Int, and the method adds it to the count:
    // 4 + 1 + 2 = 7.
    EXPECT_EQ(call(box, "total", {Dynamic::array({1, 2})}).value().get<Int>(), 7);

    // Objects go in and come out through their own registry.
    auto other = makeRef<Box>();
    // The method returns a Shape reference, yet the answer must carry the address of the whole
    // Box, not of its Shape part.
    VxValue self = call(box, "adopt", {VxPropertyTraits<Box>::target(other.get())});
    EXPECT_EQ(self.object.self, box.propertySelf());
    EXPECT_EQ(box.child.get(), static_cast<Shape*>(other.get()));
    call(box, "adopt", {nullptr});
    EXPECT_EQ(box.child, nullptr);
    // A made object that nothing else holds lives as long as the answer (and its copies).
    VxValue made = Shape::staticProperties().call(nullptr, "make", {"new"});
    ASSERT_TRUE(made.isObject());
    EXPECT_EQ(made.object.registry->get(made.object.self, "label"), "new");
    // The cast from the untyped pointer is valid because make creates a plain Shape; for a Box the
    // pointer would be that of the Box. The weak reference watches the object without keeping it
    // alive.
    WeakRef<Shape> madeShape(static_cast<Shape*>(made.object.self));
    VxValue copy = made;
    // Dropping the first answer leaves the copy as the only owner, so the label can still be read
    // until the copy is dropped too.
    made = VxValue();
    EXPECT_EQ(copy.object.registry->get(copy.object.self, "label"), "new");
    copy = VxValue();
    EXPECT_TRUE(madeShape.expired());
    EXPECT_TRUE(Box::staticProperties().hasMethod("grow"));

    // A Ref parameter takes only objects that Refs hold already.
    Box inner;
    EXPECT_EQ(
        errorOf([&] {
            box.propertyRegistry().setList(box.propertySelf(), "parts",
                                           std::vector<VxValue>{VxPropertyTraits<Box>::target(&inner)});
        }),
        "Property \"parts\" of Box takes items that are a shared object, not an object of Box (item 0)");

    const Float width = box.get_width();
    struct Case {
        const char* name;
        std::vector<VxValue> args;
        const char* message;
    } refused[] = {
        {"shrink", {}, "Box has no method \"shrink\""},
        {"grow", {}, "Method \"grow\" of Box takes 1 to 2 arguments, not 0"},
        {"grow", {1, 2, 3}, "Method \"grow\" of Box takes 1 to 2 arguments, not 3"},
        {"grow", {"2"}, "Argument 1 of method \"grow\" of Box takes a Float, not String"},
        {"grow", {1, 2.5}, "Argument 2 of method \"grow\" of Box takes a 32-bit Int, not Float"},
        {"grow", {1, Dynamic(1LL << 40)}, "Argument 2 of method \"grow\" of Box takes a 32-bit Int, not Int"},
        {"total",
         {Dynamic::array({1, "x"})},
         "Argument 1 of method \"total\" of Box takes a 32-bit Int, not array"},
        {"adopt", {5}, "Argument 1 of method \"adopt\" of Box takes an object of Shape, not Int"},
    };
    // Arguments are checked before the method runs, so the width stays at 5.5 after each refusal,
    // even where the first argument was valid.
    for (const auto& c : refused) {
        EXPECT_EQ(errorOf([&] { call(box, c.name, c.args); }), c.message) << c.name;
        EXPECT_DOUBLE_EQ(box.get_width(), width) << c.name;
    }
}

TEST(VxPropertyRegistry, ListsAreReplacedWholeOrEmptiedNeverFreed) {
    Box box;
    const VxPropertyRegistry& r = box.propertyRegistry();
    void* self = box.propertySelf();
    r.setList(self, "marks", std::vector<VxValue>{1, 2, 3});
    EXPECT_EQ(box.marks, (std::vector<Int>{1, 2, 3}));
    auto part = makeRef<Box>();
    // A null item is accepted in a list of objects and keeps its place, so the list has two
    // entries and reads back with a null second one.
    r.setList(self, "parts", std::vector<VxValue>{VxPropertyTraits<Box>::target(part.get()), nullptr});
    ASSERT_EQ(box.parts.size(), 2u);
    EXPECT_EQ(box.parts[0].get(), static_cast<Shape*>(part.get()));
    std::vector<VxValue> read = r.getList(self, "parts");
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].object.self, part->propertySelf());
    EXPECT_TRUE(read[1].isNull());

    // One wrong item refuses the whole write.
    EXPECT_EQ(errorOf([&] {
                  r.setList(self, "marks", std::vector<VxValue>{4, "five"});
              }),
              "Property \"marks\" of Box takes items that are a 32-bit Int, not String (item 1)");
    // Item 0 was valid, so the unchanged list shows that nothing is stored until the items have
    // all been converted.
    EXPECT_EQ(box.marks, (std::vector<Int>{1, 2, 3}));
    EXPECT_EQ(errorOf([&] { r.setList(self, "parts", std::vector<VxValue>{7}); }),
              "Property \"parts\" of Box takes items that are an object of Shape, not Int (item 0)");
    EXPECT_EQ(box.parts.size(), 2u);

    // Null empties the container in place.
    const std::vector<Int>* container = &box.marks;
    r.setList(self, "marks", std::nullopt);
    EXPECT_TRUE(box.marks.empty());
    EXPECT_EQ(&box.marks, container);

    EXPECT_EQ(r.getList(self, "sizes").size(), 2u);
    // Emptying counts as a write too, so even null is refused for a read-only list.
    EXPECT_EQ(errorOf([&] { r.setList(self, "sizes", std::nullopt); }),
              "Property \"sizes\" of Box is read-only");
    EXPECT_EQ(errorOf([&] { r.get(self, "marks"); }),
              "Property \"marks\" of Box holds a list; read it with getList");
    EXPECT_EQ(errorOf([&] { r.getList(self, "x"); }), "Property \"x\" of Box holds a Float, not a list");
}

namespace {
// A field whose setter has behaviour, and a class made by name from arguments.
class Gauge : public RefCounted {
    VX_PROPERTIES_ROOT(Gauge)
public:
    Float level = 0;
    Int setterCalls = 0;
    String name;
    // Caps the value at 1, so after writing 5 a level of 1 means the setter ran and a level of 5
    // means it was bypassed.
    Float set_level(Float v) {
        ++setterCalls;
        return level = v > 1 ? 1 : v;
    }
    Float get_width() const { return width_; }
    // Doubling makes the setter visible: 3 written reads back as 6.
    Float set_width(Float v) { return width_ = v * 2; }

private:
    Float width_ = 0;
};

const VxPropertyRegistry& Gauge::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("Gauge");
        VxPropertyRegistry::Builder<Gauge>(reg)
            .prop("level", &Gauge::level, &Gauge::set_level)
            .prop("width", &Gauge::get_width, &Gauge::set_width)
            .field("name", &Gauge::name)
            .constructor([](Float level, std::optional<String> name) {
                // The level goes through the setter, so the cap applies to a new Gauge as well.
                // The name is optional, which gives the constructor its range of one to two
                // arguments.
                auto g = makeRef<Gauge>();
                g->set_level(level);
                g->name = name.value_or("plain");
                return g;
            });
        return reg;
    }();
    return r;
}
}  // namespace

TEST(VxPropertyRegistry, APlainFieldWriteStoresWithoutTheSetterAndAClassIsMadeFromArguments) {
    auto g = makeRef<Gauge>();
    const VxPropertyRegistry& reg = g->propertyRegistry();
    reg.set(g->propertySelf(), "level", 5.0);
    EXPECT_DOUBLE_EQ(g->level, 1);
    EXPECT_EQ(g->setterCalls, 1);
    // The same 5 is now stored uncapped, and the setter count stays at 1.
    reg.setField(g->propertySelf(), "level", 5.0);
    EXPECT_DOUBLE_EQ(g->level, 5);
    EXPECT_EQ(g->setterCalls, 1);
    // No field holds the value: the write goes through the setter; checks stay.
    reg.setField(g->propertySelf(), "width", 3.0);
    EXPECT_DOUBLE_EQ(g->get_width(), 6);
    // Here it matters only that these writes are refused, not how the message is worded.
    EXPECT_NE(errorOf([&] { reg.setField(g->propertySelf(), "level", "high"); }), "");
    EXPECT_NE(errorOf([&] { reg.setField(g->propertySelf(), "missing", 1); }), "");

    VxValue made = reg.create({VxValue(0.5)});
    ASSERT_TRUE(made.isObject());
    // A borrowed pointer: the object belongs to the value it came from, which must stay in scope
    // while the pointer is used.
    auto* m = static_cast<Gauge*>(made.object.self);
    EXPECT_DOUBLE_EQ(m->level, 0.5);
    EXPECT_EQ(m->name, "plain");
    // The temporary value owns the new Gauge until the end of the full statement, so its name can
    // be compared here but the pointer must not be kept.
    EXPECT_EQ(static_cast<Gauge*>(reg.create({VxValue(0.25), VxValue(String("dial"))}).object.self)->name,
              "dial");
    EXPECT_EQ(errorOf([&] { reg.create(); }), "The constructor of Gauge takes 1 to 2 arguments, not 0");
    EXPECT_EQ(errorOf([&] { reg.create({VxValue(String("x"))}); }),
              "Argument 1 of the constructor of Gauge takes a Float, not String");
    // Shape registers a static method that makes objects but no constructor, and the one does not
    // stand in for the other.
    EXPECT_EQ(errorOf([] { Shape::staticProperties().create(); }), "Shape cannot be created by name");
}
