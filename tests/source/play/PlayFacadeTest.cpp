// The play screen's members by name are held by its parts and reached through the screen's
// registry: every name reads, and writes where it is writable, on a screen that is playing.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "PlayFixture.h"
#include "platform/core/Dynamic.h"
#include "vexel/text/VxText.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace game;
using platform::Dynamic;
using vexel::VxPropertyType;

namespace {

class PlayFacade : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        chart("fixture", "fixture", fields("fixture"),
              R"({"mustHitSection": true, "sectionNotes": [[1000, 0, 0], [1500, 1, 300]]})");
        tracks("fixture", 3000);
        start("fixture");
        ASSERT_TRUE(framesUntil([&] { return screen->flow().songStarted; }));
    }
    const vexel::VxPropertyRegistry& reg() const { return screen->propertyRegistry(); }
    void* self() { return screen->propertySelf(); }
};

// A value of the same type that differs from the one given.
Dynamic other(VxPropertyType type, const Dynamic& v) {
    switch (type) {
        case VxPropertyType::BOOL: return Dynamic(!(v.is_boolean() && v.get<bool>()));
        case VxPropertyType::INT: return Dynamic(v.is_number_integer() ? v.get<Int>() + 1 : 1);
        case VxPropertyType::FLOAT: return Dynamic(v.is_number() ? v.get<double>() + 0.5 : 0.5);
        case VxPropertyType::STRING: return Dynamic(v.is_string() ? v.get<String>() + "x" : String("x"));
        default: return v;
    }
}

}  // namespace

TEST_F(PlayFacade, EveryNameReadsAndWritesOnAPlayingScreen) {
    // Members whose setter does more than store keep their own value on a write back.
    const std::set<std::string> withBehaviour = {"durability", "defaultCamZoom"};
    for (const vexel::VxProperty& p : reg().ownProperties()) {
        SCOPED_TRACE(p.name);
        if (!p.read && !p.getObject && !p.getList) continue;  // statics only reached by name
        switch (p.type) {
            case VxPropertyType::OBJECT: {
                const vexel::VxPropertyTarget o = reg().getObject(self(), p.name);
                if (!p.writable()) break;
                reg().setObject(self(), p.name, o);
                EXPECT_EQ(reg().getObject(self(), p.name).self, o.self);
                break;
            }
            case VxPropertyType::LIST: {
                const std::vector<vexel::VxValue> items = reg().getList(self(), p.name);
                if (!p.writable()) break;
                reg().setList(self(), p.name, items);
                EXPECT_EQ(reg().getList(self(), p.name).size(), items.size());
                break;
            }
            default: {
                const Dynamic v = reg().get(self(), p.name);
                if (!p.writable()) break;
                if (!withBehaviour.count(p.name) && !(p.nullable && v.is_null())) {
                    const Dynamic changed = other(p.type, v);
                    reg().set(self(), p.name, changed);
                    EXPECT_EQ(reg().get(self(), p.name), changed);
                }
                reg().set(self(), p.name, v);
                const Dynamic back = reg().get(self(), p.name);
                if (p.type == VxPropertyType::FLOAT && v.is_number() && std::isnan(v.get<double>()))
                    EXPECT_TRUE(std::isnan(back.get<double>()));
                else
                    EXPECT_EQ(back, v);
            }
        }
    }
    // The screen goes on playing after the walk.
    frame(10);
    EXPECT_TRUE(screen->flow().songStarted);
}

TEST_F(PlayFacade, EachPartsNamesReachThatPart) {
    // Every name of every part's table is a name of the screen.
    for (const vexel::VxPropertyRegistry* part :
         {&SongFlow::properties(), &PlayJudge::properties(), &PlayHud::properties(),
          &PlayVitals::properties(), &PlayStage::properties(), &SongEvents::properties()})
        for (const vexel::VxProperty& p : part->ownProperties()) EXPECT_TRUE(reg().has(p.name)) << p.name;

    // A write by name lands in the part that holds the member.
    reg().set(self(), "songLength", Dynamic(1234.5));
    reg().set(self(), "songScore", Dynamic(77));
    reg().set(self(), "dialogueCount", Dynamic(3));
    reg().set(self(), "health", Dynamic(1.25));
    reg().set(self(), "camZooming", Dynamic(true));
    reg().set(self(), "gfSpeed", Dynamic(2));
    EXPECT_EQ(screen->flow().songLength, 1234.5);
    EXPECT_EQ(screen->judge().songScore, 77);
    EXPECT_EQ(screen->hud().dialogueCount, 3);
    EXPECT_EQ(screen->vitals().health, 1.25);
    EXPECT_TRUE(screen->stage().camZooming);
    EXPECT_EQ(screen->songEvents().gfSpeed, 2);
    EXPECT_EQ(reg().getObject(self(), "scoreTxt").self,
              vexel::VxPropertyTraits<vexel::VxText>::target(screen->hud().scoreTxt.get()).self);
    EXPECT_EQ(reg().getList(self(), "unspawnNotes").size(), screen->judge().unspawnNotes.size());
}
