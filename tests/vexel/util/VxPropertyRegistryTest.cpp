#include <gtest/gtest.h>

#include "vexel/util/VxPropertyRegistry.h"

using namespace vexel;

namespace {
// A small hierarchy with a second base in front, so that the cast to the parent's
// accessors has to move the pointer.
struct Padding {
    virtual ~Padding() = default;
    double pad[3] = {};
};

class Shape : public RefCounted {
    VX_PROPERTIES_ROOT(Shape)
public:
    Float x = 0;
    Int count = 0;
    String label;
    std::optional<bool> smooth;
    Int setterCalls = 0;
    Float get_width() const { return width_; }
    Float set_width(Float v) {
        ++setterCalls;
        return width_ = v < 0 ? 0 : v;
    }
    Ref<Shape> child;
    Float _hidden = 0;

private:
    Float width_ = 0;
};

class Box : public Padding, public Shape {
    VX_PROPERTIES(Box)
public:
    bool open = false;
};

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
                "child", [](Shape& s) { return s.child; }, [](Shape& s, Shape* c) { s.child = c; });
        return reg;
    }();
    return r;
}

const VxPropertyRegistry& Box::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("Box", &Shape::staticProperties(), &vxToParent<Box, Shape>);
        VxPropertyRegistry::Builder<Box>(reg).field("open", &Box::open);
        return reg;
    }();
    return r;
}

Dynamic get(Shape& s, const char* name) { return s.propertyRegistry().get(s.propertySelf(), name); }
void set(Shape& s, const char* name, const Dynamic& v) {
    s.propertyRegistry().set(s.propertySelf(), name, v);
}
}  // namespace

TEST(VxPropertyRegistry, ReadsAndWritesThroughTheMostDerivedClass) {
    auto box = makeRef<Box>();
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
    EXPECT_EQ(box->x, 0.0);
    EXPECT_EQ(box->count, 0);
    EXPECT_FALSE(box->open);
}

TEST(VxPropertyRegistry, ObjectsAreCheckedByClassAndPathsWalkThem) {
    auto a = makeRef<Shape>();
    auto inner = makeRef<Box>();
    const auto& reg = a->propertyRegistry();
    reg.setObject(a->propertySelf(), "child", {inner->propertySelf(), &inner->propertyRegistry()});
    EXPECT_EQ(a->child.get(), static_cast<Shape*>(inner.get()));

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
    int dummy = 0;
    EXPECT_THROW(reg.setObject(a->propertySelf(), "child", {&dummy, &other}), Error);
    EXPECT_EQ(a->child, nullptr);
}
