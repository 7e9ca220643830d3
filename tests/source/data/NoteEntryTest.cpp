#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Dynamic.h"
#include "source/data/NoteEntry.h"
#include "support/SameValue.h"

using namespace game;
using platform::Dynamic;
using platform::dynamicToFloat;
using platform::dynamicToInt;
using testing_support::sameValue;

namespace {

bool sameFloat(Float a, Float b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

std::string faultText(const char* why) { return why ? why : "none"; }

// What an entry reads, against a plain JSON value edited the way entries are (a value that
// is not an array becomes one, a gap is filled with null).
void expectLike(const NoteEntry& e, const Dynamic& model, const std::string& what) {
    SCOPED_TRACE(what + " -> " + model.dump());
    EXPECT_TRUE(sameValue(e.toDynamic(), model)) << e.toDynamic().dump();
    const size_t size = model.is_array() ? model.size() : 0;
    EXPECT_EQ(e.size(), size);
    for (size_t i = 0; i < 7; ++i) EXPECT_TRUE(sameValue(e.get(i), i < size ? model[i] : Dynamic())) << i;
    const Dynamic none;
    auto at = [&](size_t i) -> const Dynamic& { return i < size ? model[i] : none; };
    EXPECT_TRUE(sameFloat(e.get_time(), dynamicToFloat(at(0))));
    EXPECT_EQ(e.get_lane(), dynamicToInt(at(1)));
    EXPECT_TRUE(sameFloat(e.get_sustainLength(), dynamicToFloat(at(2))));
    EXPECT_EQ(e.get_noteType(), dynamicToInt(at(3)));
    // An entry held as plain numbers finds the faults that the same entry with a fifth value
    // (held as it was read) has: a fault of the short form fails one of the two.
    if (size == 3 || size == 4) {
        Dynamic padded = model;
        if (size == 3) padded.push_back(nullptr);
        padded.push_back("fifth");
        const NoteEntry wide(padded);
        EXPECT_EQ(faultText(e.fault()), faultText(wide.fault()));
        EXPECT_TRUE(sameFloat(e.get_time(), wide.get_time()));
        EXPECT_EQ(e.get_lane(), wide.get_lane());
        EXPECT_EQ(e.get_noteType(), wide.get_noteType());
    }
}

void modelSet(Dynamic& model, size_t index, const Dynamic& value) {
    if (!model.is_array()) model = Dynamic::array();
    while (model.size() <= index) model.push_back(nullptr);
    model[index] = value;
}

}  // namespace

TEST(NoteEntryTest, EntriesReadAndEditAsTheirJsonValuesWhateverTheyHold) {
    const Dynamic starts[] = {
        Dynamic::parse("[0, 1, 0, 0]"),
        Dynamic::parse("[125.5, 7, 250.25]"),
        Dynamic::parse("[-5, -1, -1, 2147483648]"),
        Dynamic::parse("[18446744073709551615, 1.5, null, 2.0]"),
        Dynamic::parse("[-0.0, 4294967297, 1e300, -9223372036854775808]"),
        Dynamic::parse("[]"),
        Dynamic::parse("[300]"),
        Dynamic::parse(R"([0, 1, 0, 0, "x"])"),
        Dynamic::parse(R"(["0", 1, 0])"),
        Dynamic::parse("[0, 1, 0, true]"),
        Dynamic::parse("[[0], 1, 0]"),
        Dynamic("text"),
        Dynamic::parse(R"({"a": 1})"),
        Dynamic(5),
    };
    struct Step {
        size_t index;
        Dynamic value;
    };
    const std::vector<Step> steps = {
        {2, 300.0}, {1, -3},     {3, nullptr},      {0, std::numeric_limits<uint64_t>::max()},
        {1, 9},     {2, -1.5},   {0, std::nan("")}, {3, 1.5},
        {4, 7},     {1, "lane"}, {6, true},         {0, 2.0},
    };
    for (const Dynamic& start : starts) {
        const std::string from = "from " + start.dump();
        expectLike(NoteEntry(start), start, from);
        // Each step alone, then all of them in turn on one entry.
        for (const Step& step : steps) {
            NoteEntry e(start);
            Dynamic model = start;
            e.set(step.index, step.value);
            modelSet(model, step.index, step.value);
            expectLike(e, model, from + " set " + std::to_string(step.index));
        }
        NoteEntry e(start);
        Dynamic model = start;
        for (const Step& step : steps) {
            e.set(step.index, step.value);
            modelSet(model, step.index, step.value);
            expectLike(e, model, from + " then set " + std::to_string(step.index));
        }
    }
    expectLike(NoteEntry(), Dynamic::array(), "empty");
    expectLike(NoteEntry(600.5, 5, 300.0, 2), Dynamic::array({600.5, 5, 300.0, 2}), "four numbers");
}
