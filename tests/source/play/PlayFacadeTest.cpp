// The play screen's members by name are held by its parts and reached through the screen's
// registry: every name reads, and writes where it is writable, on a screen that is playing.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "PlayFixture.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/ShaderParameter.h"
#include "source/data/Song.h"
#include "source/play/AttachedSprite.h"
#include "source/play/AttachedVxText.h"
#include "source/play/BlurVignetteShader.h"
#include "source/play/ChromaticAberration.h"
#include "source/play/Desaturation.h"
#include "source/play/FilterMap.h"
#include "vexel/text/VxText.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxTimer.h"
#include "vexel/util/VxValueProperties.h"

using namespace game;
using platform::Dynamic;
using platform::makeRef;
using vexel::VxPropertyTarget;
using vexel::VxPropertyTraits;
using vexel::VxPropertyType;
using vexel::VxValue;

namespace {

// Every test runs against a live screen with its song already started. Calls by name need reg()
// and self() as a pair: the registry describes the class, and the untyped pointer says which
// object to act on.
class PlayFacade : public PlayFixture {
protected:
    // Later tests count on this chart: one section with two entries, the second holding for 300
    // ms.
    void SetUp() override {
        PlayFixture::SetUp();
        chart("fixture", "fixture", fields("fixture"),
              R"({"mustHitSection": true, "sectionNotes": [[1000, 0, 0], [1500, 1, 300]]})");
        tracks("fixture", 3000);
        start("fixture");
        // Frames of 10 ms run until the song starts, at most 2000 of them. A failed assertion here
        // keeps the test body from running on a screen that never started.
        ASSERT_TRUE(framesUntil([&] { return screen->flow().songStarted; }));
    }
    const vexel::VxPropertyRegistry& reg() const { return screen->propertyRegistry(); }
    void* self() { return screen->propertySelf(); }
};

// A value of the same type that differs from the one given.
Dynamic other(VxPropertyType type, const Dynamic& v) {
    // A null or wrongly typed value falls back to a fixed sample: true, 1, 0.5 or "x". Types
    // without a case come back unchanged, so for them the caller checks only a plain round trip.
    switch (type) {
        case VxPropertyType::BOOL: return Dynamic(!(v.is_boolean() && v.get<bool>()));
        case VxPropertyType::INT: return Dynamic(v.is_number_integer() ? v.get<Int>() + 1 : 1);
        case VxPropertyType::FLOAT: return Dynamic(v.is_number() ? v.get<double>() + 0.5 : 0.5);
        case VxPropertyType::STRING: return Dynamic(v.is_string() ? v.get<String>() + "x" : String("x"));
        default: return v;
    }
}

// Reads every own name of the object's class and writes back each writable one (values
// changed first, except where the setter does more than store).
void walk(const vexel::VxPropertyRegistry& reg, void* self, const std::set<std::string>& withBehaviour = {}) {
    for (const vexel::VxProperty& p : reg.ownProperties()) {
        SCOPED_TRACE(reg.className() + "." + p.name);
        // An entry without a reader, object getter or list getter cannot be read through an
        // instance.
        if (!p.read && !p.getObject && !p.getList) continue;  // statics only reached by name
        switch (p.type) {
            case VxPropertyType::OBJECT: {
                // The read comes before the writable check so that read-only names are exercised
                // too. The same object is then written back and compared by address.
                const vexel::VxPropertyTarget o = reg.getObject(self, p.name);
                // This break leaves the switch, not the loop, so the walk goes on with the next
                // name.
                if (!p.writable()) break;
                reg.setObject(self, p.name, o);
                EXPECT_EQ(reg.getObject(self, p.name).self, o.self);
                break;
            }
            case VxPropertyType::LIST: {
                const std::vector<vexel::VxValue> items = reg.getList(self, p.name);
                if (!p.writable()) break;
                reg.setList(self, p.name, items);
                // Only the length is compared, not the items.
                EXPECT_EQ(reg.getList(self, p.name).size(), items.size());
                break;
            }
            default: {
                const Dynamic v = reg.get(self, p.name);
                if (!p.writable()) break;
                // A nullable member that is null now is not given a sample value; it only gets its
                // null written back. Names in withBehaviour likewise skip the change but still
                // take the write back below.
                if (!withBehaviour.count(p.name) && !(p.nullable && v.is_null())) {
                    const Dynamic changed = other(p.type, v);
                    reg.set(self, p.name, changed);
                    EXPECT_EQ(reg.get(self, p.name), changed);
                }
                // The first value is put back before the next name is visited, so the object
                // leaves the walk with the state it came with. For example an integer 4 is set to
                // 5, checked, and set to 4 again.
                reg.set(self, p.name, v);
                const Dynamic back = reg.get(self, p.name);
                // NaN is not equal to itself, so a NaN that was restored correctly would fail a
                // plain comparison.
                if (p.type == VxPropertyType::FLOAT && v.is_number() && std::isnan(v.get<double>()))
                    EXPECT_TRUE(std::isnan(back.get<double>()));
                else
                    EXPECT_EQ(back, v);
            }
        }
    }
}

}  // namespace

TEST_F(PlayFacade, EveryNameReadsAndWritesOnAPlayingScreen) {
    // Members whose setter does more than store keep their own value on a write back.
    walk(reg(), self(), {"durability", "defaultCamZoom"});
    // The screen goes on playing after the walk.
    frame(10);
    EXPECT_TRUE(screen->flow().songStarted);
}

// Names are checked in both directions: each part's table must be known to the screen, and a write
// through the screen must show up in the C++ member of the part.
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
    // Each value is read from the part itself and not through the registry, so a write that landed
    // in a copy would fail here. 1234.5 and 1.25 are exact in binary, which allows the exact
    // comparison.
    EXPECT_EQ(screen->flow().songLength, 1234.5);
    EXPECT_EQ(screen->judge().score().songScore, 77);
    EXPECT_EQ(screen->hud().dialogueCount, 3);
    EXPECT_EQ(screen->vitals().health, 1.25);
    EXPECT_TRUE(screen->stage().camZooming);
    EXPECT_EQ(screen->songEvents().flags().gfSpeed, 2);
    // An object name yields a registry and a pointer. Passing the text through its traits gives a
    // pointer of the same form to compare with.
    EXPECT_EQ(reg().getObject(self(), "scoreTxt").self,
              vexel::VxPropertyTraits<vexel::VxText>::target(screen->hud().scoreTxt.get()).self);
    EXPECT_EQ(reg().getList(self(), "unspawnNotes").size(), screen->judge().unspawnNotes.size());
}

// Takes the members that are objects, lists and maps in turn, then the writes that must be
// refused. The chart target fetched first is used again near the end as an object of the wrong
// class.
TEST_F(PlayFacade, TheChartTimersShadersAndFiltersAreMembersByName) {
    for (const char* name : {"SONG", "duoDadSONG", "regenTimer", "poisonTimer", "witherTimer",
                             "particleTimer", "damageTimer", "actionTimer", "scoreTimer", "startTimer",
                             "chrom", "butVignetteShader", "desatShader", "chromHUD", "filters", "filterMap"})
        EXPECT_TRUE(reg().has(name)) << name;

    // The chart is the one being played: a write by name is a write to it.
    const VxPropertyTarget song = reg().getObject(self(), "SONG");
    // Fatal on purpose, because the steps below call through this registry and pointer.
    ASSERT_EQ(song.self, PlayState::SONG.get());
    // The walk restores what it changes, which is why the song is still named "fixture" on the
    // next line and the bpm is still 120 at the end.
    walk(*song.registry, song.self);
    EXPECT_EQ(song.registry->get(song.self, "song"), Dynamic("fixture"));
    song.registry->set(song.self, "speed", Dynamic(2.5));
    EXPECT_EQ(PlayState::SONG->get_speed(), 2.5);
    const std::vector<VxValue> sections = song.registry->getList(song.self, "notes");
    // Must hold before the first section is indexed.
    ASSERT_EQ(sections.size(), 1u);
    const VxPropertyTarget section = sections[0].object;
    ASSERT_EQ(section.self, PlayState::SONG->get_notes()[0].get());
    walk(*section.registry, section.self);
    // The two entries of the chart from SetUp, still there after the walk wrote the list back. The
    // hold is part of its note's entry and adds none.
    EXPECT_EQ(section.registry->getList(section.self, "sectionNotes").size(), 2u);
    // A known name that holds nothing reads as an empty target; only an unknown name throws.
    EXPECT_EQ(reg().getObject(self(), "duoDadSONG").self, nullptr);

    // The timers are the screen's own, never replaced by name; the countdown's may be.
    const std::vector<std::pair<const char*, vexel::VxTimer*>> timers = {
        {"regenTimer", screen->vitals().regenTimer.get()},
        {"poisonTimer", screen->vitals().poisonTimer.get()},
        {"witherTimer", screen->vitals().witherTimer.get()},
        {"particleTimer", screen->vitals().particleTimer.get()},
        {"damageTimer", screen->vitals().damageTimer.get()},
        {"actionTimer", screen->vitals().actionTimer.get()},
        {"scoreTimer", screen->hud().scoreTimer.get()},
        {"startTimer", screen->flow().startTimer.get()}};
    for (const auto& [name, timer] : timers) {
        SCOPED_TRACE(name);
        const VxPropertyTarget t = reg().getObject(self(), name);
        // Checked first, since a missing timer would otherwise match an empty target in the next
        // line, null against null.
        ASSERT_TRUE(timer);
        ASSERT_EQ(t.self, timer);
        walk(*t.registry, t.self);
        // The names are C strings, so one side is made a std::string to compare text and not
        // addresses. The other seven timers refuse a write even of the very object they already
        // hold.
        if (std::string(name) != "startTimer") {
            EXPECT_THROW(reg().setObject(self(), name, t), platform::Error);
        }
    }

    // Shaders: any screen shader, typed by its own class; a timer is refused.
    auto chrom = makeRef<ChromaticAberration>();
    auto vignette = makeRef<BlurVignetteShader>();
    auto desat = makeRef<Desaturation>();
    // This table holds plain pointers; the references above keep the shaders alive. One shader
    // stands under two names, chrom and chromHUD.
    const std::vector<std::pair<const char*, vexel::VxGraphicsShader*>> shaders = {
        {"chrom", chrom.get()},
        {"butVignetteShader", vignette.get()},
        {"desatShader", desat.get()},
        {"chromHUD", chrom.get()}};
    for (const auto& [name, shader] : shaders) {
        SCOPED_TRACE(name);
        reg().setObject(self(), name, VxPropertyTraits<vexel::VxGraphicsShader>::target(shader));
        const VxPropertyTarget t = reg().getObject(self(), name);
        // The target was made from a base class pointer but must carry the registry of the
        // shader's own class. Without that, names such as rOffset could not be reached below.
        EXPECT_EQ(t.registry, &shader->propertyRegistry());
        walk(*t.registry, t.self);
        // An object of another class and a plain number are both refused.
        EXPECT_THROW(reg().setObject(self(), name, reg().getObject(self(), "regenTimer")), platform::Error);
        EXPECT_THROW(reg().set(self(), name, Dynamic(1)), platform::Error);
    }
    // Reads the shader after those refused writes, so it also shows that they left the held one in
    // place.
    EXPECT_EQ(screen->stage().chrom(), chrom);
    EXPECT_EQ(reg().getObject(self(), "chromHUD").self,
              VxPropertyTraits<vexel::VxGraphicsShader>::target(chrom.get()).self);
    const VxPropertyTarget c = reg().getObject(self(), "chrom");
    // A list written by name becomes the value of the shader parameter: one item in, a vector of
    // one number out.
    c.registry->setList(c.self, "rOffset", std::vector<VxValue>{VxValue(Dynamic(0.01))});
    EXPECT_EQ(chrom->parameter("rOffset")->value, std::vector<platform::Float>{0.01});
    const VxPropertyTarget v = reg().getObject(self(), "butVignetteShader");
    // Names are matched as exact strings, so this one has to be spelled as it is registered. The
    // darkness is read only after update has been called by name.
    v.registry->set(v.self, "strenghValue", Dynamic(0.5));
    v.registry->call(v.self, "update");
    EXPECT_EQ(vignette->get_darkness(), 0.5);
    // An empty target clears the member, so the second walk of the screen meets these names
    // without a shader.
    for (const char* name : {"chrom", "butVignetteShader", "desatShader", "chromHUD"})
        reg().setObject(self(), name, VxPropertyTarget{});

    // Filters: a list of filters and a map of them by key, made by name.
    auto filter = makeRef<platform::ColorMatrixFilter>();
    // Wraps the filter as its base type, the form in which both the list and the map take it
    // below.
    const VxValue filterValue = vexel::detail::methodResult(Ref<platform::BitmapFilter>(filter));
    reg().setList(self(), "filters", std::vector<VxValue>{filterValue});
    ASSERT_EQ(reg().getList(self(), "filters").size(), 1u);
    EXPECT_EQ(reg().getList(self(), "filters")[0].object.self, filterValue.object.self);
    EXPECT_THROW(reg().setList(self(), "filters", std::vector<VxValue>{VxValue(Dynamic(3))}),
                 platform::Error);
    // The refused list must leave the earlier one whole, neither emptied nor partly replaced.
    EXPECT_EQ(reg().getList(self(), "filters").size(), 1u);
    // Walked again because the filter list now has an item, so the write back carries a real
    // object.
    walk(reg(), self(), {"durability", "defaultCamZoom"});

    // Still empty after two writes of nothing: the walk just above wrote the empty target back.
    EXPECT_EQ(reg().getObject(self(), "filterMap").self, nullptr);
    // The map is created through its class registry, without naming a constructor.
    const VxValue made = FilterMap::staticProperties().create();
    reg().setObject(self(), "filterMap", made.object);
    ASSERT_NE(reg().getObject(self(), "filterMap").self, nullptr);
    const VxPropertyTarget m = reg().getObject(self(), "filterMap");
    m.registry->call(m.self, "set", {VxValue(Dynamic("blur")), filterValue});
    EXPECT_EQ(m.registry->call(m.self, "get", {VxValue(Dynamic("blur"))}).object.self,
              filterValue.object.self);
    // A key that is absent gives an empty object and does not throw.
    EXPECT_EQ(m.registry->call(m.self, "get", {VxValue(Dynamic("glow"))}).object.self, nullptr);
    EXPECT_EQ(m.registry->call(m.self, "keys").value(), Dynamic::array({"blur"}));
    EXPECT_EQ(m.registry->call(m.self, "exists", {VxValue(Dynamic("blur"))}).value(), Dynamic(true));
    EXPECT_THROW(m.registry->call(m.self, "set", {VxValue(Dynamic("x")), VxValue(Dynamic(1))}),
                 platform::Error);
    EXPECT_EQ(m.registry->call(m.self, "remove", {VxValue(Dynamic("blur"))}).value(), Dynamic(true));
    // Empty after "blur" is removed, which also proves that the refused write above did not leave
    // a key "x" behind.
    EXPECT_EQ(m.registry->call(m.self, "keys").value(), Dynamic::array({}));
    EXPECT_THROW(reg().setObject(self(), "filterMap", song), platform::Error);

    // Wrong types and unknown names, on the screen and on the chart.
    EXPECT_THROW(reg().set(self(), "SONG", Dynamic("fixture")), platform::Error);
    EXPECT_THROW(reg().setObject(self(), "SONG", song), platform::Error);  // read-only
    EXPECT_THROW(song.registry->set(song.self, "bpm", Dynamic("fast")), platform::Error);
    // Types are not converted: 1 does not pass for true.
    EXPECT_THROW(song.registry->set(song.self, "needsVoices", Dynamic(1)), platform::Error);
    EXPECT_THROW(song.registry->get(song.self, "tempo"), platform::Error);
    EXPECT_THROW(reg().getObject(self(), "SONGS"), platform::Error);
    // The refused text "fast" left the tempo as the chart gave it.
    EXPECT_EQ(PlayState::SONG->get_bpm(), 120);

    // The screen must also run a frame with what the test leaves in place: speed 2.5, one filter
    // and an empty filter map.
    frame(10);
    EXPECT_TRUE(screen->flow().songStarted);
}

// Both attached kinds follow the sprite written by name; a sprite nothing holds, or an
// object of another class, is refused and the tracked sprite stays.
TEST_F(PlayFacade, AttachedSpritesTakeTheirTrackedSpriteByName) {
    auto tracked = makeRef<vexel::VxSprite>(40, 70);
    // Lives on the stack with no reference holding it, which is the case the setter has to refuse.
    vexel::VxSprite unheld(1, 1);
    auto sprite = makeRef<AttachedSprite>();
    auto text = makeRef<AttachedVxText>();
    for (vexel::VxSprite* follower :
         {static_cast<vexel::VxSprite*>(sprite.get()), static_cast<vexel::VxSprite*>(text.get())}) {
        // Made from a base pointer, yet sprTracker and xAdd are found because the registry is that
        // of the follower's own class.
        const VxPropertyTarget t = VxPropertyTraits<vexel::VxSprite>::target(follower);
        SCOPED_TRACE(t.registry->className());
        EXPECT_EQ(t.registry->getObject(t.self, "sprTracker").self, nullptr);
        t.registry->setObject(t.self, "sprTracker", VxPropertyTraits<vexel::VxSprite>::target(tracked.get()));
        t.registry->set(t.self, "xAdd", Dynamic(5.0));
        follower->update(0.01);
        // 40 from the tracked sprite plus the offset of 5; y has no offset added and stays 70.
        EXPECT_EQ(follower->x, 45);
        EXPECT_EQ(follower->y, 70);
        EXPECT_EQ(t.registry->getObject(t.self, "sprTracker").self,
                  VxPropertyTraits<vexel::VxSprite>::target(tracked.get()).self);
        walk(*t.registry, t.self);

        // Traces pile up over both passes of the loop, so the count is taken just before the write
        // and must grow by one.
        const size_t refused = tracesWith("refused an object that nothing holds for sprTracker");
        // An object nobody holds is refused with a trace line and no exception, unlike the wrong
        // types below, which throw.
        t.registry->setObject(t.self, "sprTracker", VxPropertyTraits<vexel::VxSprite>::target(&unheld));
        EXPECT_EQ(tracesWith("refused an object that nothing holds for sprTracker"), refused + 1);
        EXPECT_THROW(t.registry->setObject(t.self, "sprTracker", reg().getObject(self(), "regenTimer")),
                     platform::Error);
        EXPECT_THROW(t.registry->set(t.self, "sprTracker", Dynamic(1)), platform::Error);
        EXPECT_EQ(t.registry->getObject(t.self, "sprTracker").self,
                  VxPropertyTraits<vexel::VxSprite>::target(tracked.get()).self);
        t.registry->setObject(t.self, "sprTracker", VxPropertyTarget{});
        // If the sprite were still followed, x would become 0 + 5 = 5.
        tracked->x = 0;
        follower->update(0.01);
        EXPECT_EQ(follower->x, 45);  // no tracked sprite: it stays
        // Put back so that the second follower starts from the same 40 and reaches 45 as well.
        tracked->x = 40;
    }
}
