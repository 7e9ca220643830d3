#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/VxTestEngine.h"
#include "vexel/VxBasic.h"
#include "vexel/VxCamera.h"

using namespace vexel;

namespace {
// Records the order in which the flag setters run.
struct Recorder : VxBasic {
    std::vector<std::string>* log;
    explicit Recorder(std::vector<std::string>* l) : log(l) {}
    Bool set_alive(Bool v) override {
        log->push_back(v ? "alive" : "dead");
        return VxBasic::set_alive(v);
    }
    Bool set_exists(Bool v) override {
        log->push_back(v ? "exists" : "gone");
        return VxBasic::set_exists(v);
    }
};
}  // namespace

TEST(VxBasic, IdsCountUpAndKillReviveRunTheOverridesAliveFirst) {
    auto a = makeRef<VxBasic>();
    auto b = makeRef<VxBasic>();
    EXPECT_EQ(b->ID, num::add(a->ID, 1));

    std::vector<std::string> log;
    auto r = makeRef<Recorder>(&log);
    r->kill();
    r->revive();
    EXPECT_EQ(log, (std::vector<std::string>{"dead", "gone", "alive", "exists"}));
    EXPECT_EQ(r->toString(), "(active: true | visible: true | alive: true | exists: true)");
}

TEST(VxBasic, CamerasAreSharedListsAndDestroyReturnsToTheDefaults) {
    test::VxTestEngine engine;  // the camera front-end owns the default list
    auto defaults = VxCamera::get_defaultCameras();
    ASSERT_TRUE(defaults);
    auto obj = makeRef<VxBasic>();
    EXPECT_EQ(obj->get_camera(), nullptr);  // no cameras at all yet
    EXPECT_EQ(obj->get_cameras(), defaults);

    // The default list itself, not a copy.
    auto cam = makeRef<VxCamera>();
    obj->get_cameras()->push_back(cam);
    EXPECT_EQ(defaults->size(), 1u);
    EXPECT_EQ(obj->get_camera(), cam);

    // A list shared by two objects: setting one's camera changes both.
    auto shared = makeRef<VxCameraList>(std::initializer_list<Ref<VxCamera>>{cam});
    auto other = makeRef<VxBasic>();
    obj->set_cameras(shared);
    other->set_cameras(shared);
    auto hud = makeRef<VxCamera>();
    obj->set_camera(hud);
    EXPECT_EQ(other->get_camera(), hud);

    // An empty own list grows to one entry.
    auto empty = makeRef<VxBasic>();
    empty->set_cameras(makeRef<VxCameraList>());
    empty->set_camera(cam);
    EXPECT_EQ(empty->ownCameras()->size(), 1u);

    obj->destroy();
    EXPECT_FALSE(obj->exists);
    EXPECT_EQ(obj->ownCameras(), nullptr);
    EXPECT_EQ(obj->get_cameras(), defaults);
    obj->destroy();  // again: nothing more happens
    EXPECT_EQ(shared->size(), 1u);
}

TEST(VxBasic, FlagsByNameGoThroughTheSetters) {
    std::vector<std::string> log;
    auto r = makeRef<Recorder>(&log);
    r->setProperty("alive", false);
    EXPECT_EQ(log, (std::vector<std::string>{"dead"}));
    EXPECT_EQ(r->getProperty<Bool>("alive"), false);
    r->setProperty("ID", 42);
    EXPECT_EQ(r->ID, 42);
    EXPECT_THROW(r->setProperty("visible", "yes"), Error);
    EXPECT_THROW(r->setProperty("_cameras", nullptr), Error);
}
