#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/DynamicFwd.h"
#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"

namespace game {

using platform::Dynamic;
using platform::Float;
using platform::Int;
using platform::Ref;
using platform::String;

// An entry of at most four positions, each a number or null, held as plain values with the
// kind of number the file gave (so it writes back as it was read). Plain data: the chart
// reader makes them on its own thread.
struct NoteValues {
    static constexpr size_t POSITIONS = 4;
    enum class Kind : uint8_t { NONE, INTEGER, UNSIGNED, FLOAT };
    union Slot {
        int64_t i;
        uint64_t u;
        double f;
    };

    Slot slots[POSITIONS] = {};
    Kind kinds[POSITIONS] = {};
    uint8_t count = 0;

    // The values of an array of at most four numbers or nulls; false for any other value.
    static bool of(const Dynamic& value, NoteValues& out);
    Dynamic at(size_t index) const;
    Dynamic toDynamic() const;
};

// One chart note, [time in ms, lane 0..7, sustain length in ms, note type], shared by
// everyone who holds it (the play screen's chart, the editor's selection, scripts): an
// edit through one holder shows through every other. Positions are read by index; a
// missing number reads as 0. Whatever the file held survives write-back, also an entry
// that is not an array or carries more than four positions. Entries of up to four numbers
// (nearly all) are held as plain values; any other is kept as its JSON value.
class NoteEntry : public platform::RefCounted {
public:
    NoteEntry();
    ~NoteEntry() override;
    explicit NoteEntry(Dynamic values);
    explicit NoteEntry(const NoteValues& values);
    // [time, lane, sustain, type].
    NoteEntry(Float time, Int lane, Float sustainLength, Int noteType);

    size_t size() const;
    // The value at a position; null past the end.
    Dynamic get(size_t index) const;
    // Writes a position, filling any gap before it with null; a record that is not an
    // array becomes one first.
    void set(size_t index, Dynamic value);

    Float get_time() const { return number(0); }
    Int get_lane() const;
    Float get_sustainLength() const { return number(2); }
    Int get_noteType() const;

    // Why the play screen cannot use this entry (not an array, too short, a lane outside
    // the integers 0..7, a time or sustain that is not a finite number, a negative
    // sustain, a type that is not an integer), or null when it can.
    const char* fault() const;

    Dynamic toDynamic() const;

private:
    Float number(size_t index) const;
    Int integer(size_t index) const;

    NoteValues plain_;
    // The entry when it is not plain; plain_ is unused then.
    std::unique_ptr<Dynamic> other_;
};

}  // namespace game
