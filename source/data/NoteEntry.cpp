/*
 * Stores the values of one chart note compactly and checks that they are usable. NoteEntry keeps
 * up to NoteValues::POSITIONS numbers or nulls in plain_, as typed slots without a JSON value for
 * each; whatever does not fit there is held whole in other_. A set other_ decides each read, and
 * nothing here goes back to plain_ afterwards. Reads past the end give null or a converted value
 * instead of failing, so fault() is what tells a malformed note from a good one.
 */
#include "source/data/NoteEntry.h"

#include <cmath>
#include <limits>

#include "platform/core/Dynamic.h"
#include "platform/core/Num.h"

namespace game {

using platform::dynamicToFloat;
using platform::dynamicToInt;
using Kind = NoteValues::Kind;

namespace {

// The trailing underscore keeps the name apart from the INT_MIN macro of <climits>, which the
// preprocessor would replace.
constexpr Int INT_MIN_ = std::numeric_limits<Int>::min();
constexpr Int INT_MAX_ = std::numeric_limits<Int>::max();

bool isInt32(double d) { return std::isfinite(d) && std::floor(d) == d && d >= INT_MIN_ && d <= INT_MAX_; }

// A number with an exact 32-bit integer value (2 and 2.0 alike); false for anything else.
bool isInt32(const Dynamic& v) {
    // Unsigned is tested first because is_number_integer() is also true for unsigned values; read
    // as int64_t, 18446744073709551615 would become -1 and pass.
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX_);
    if (v.is_number_integer()) {
        const int64_t i = v.get<int64_t>();
        return i >= INT_MIN_ && i <= INT_MAX_;
    }
    if (v.is_number_float()) return isInt32(v.get<double>());
    return false;
}

bool isFinite(const Dynamic& v) { return v.is_number() && std::isfinite(dynamicToFloat(v)); }

// The same rule for a stored slot: kind tells which member of the slot was written, so only that
// one is read. A null is not an integer.
bool isInt32(Kind kind, NoteValues::Slot s) {
    switch (kind) {
        case Kind::UNSIGNED: return s.u <= static_cast<uint64_t>(INT_MAX_);
        case Kind::INTEGER: return s.i >= INT_MIN_ && s.i <= INT_MAX_;
        case Kind::FLOAT: return isInt32(s.f);
        case Kind::NONE: break;
    }
    return false;
}

Float toFloat(Kind kind, NoteValues::Slot s) {
    switch (kind) {
        case Kind::FLOAT: return s.f;
        case Kind::UNSIGNED: return static_cast<Float>(s.u);
        case Kind::INTEGER: return static_cast<Float>(s.i);
        case Kind::NONE: break;
    }
    return 0;
}

Int toInt(Kind kind, NoteValues::Slot s) {
    switch (kind) {
        case Kind::FLOAT: return platform::num::toInt(s.f);
        case Kind::UNSIGNED: return platform::num::wrap(static_cast<int64_t>(s.u));
        case Kind::INTEGER: return platform::num::wrap(s.i);
        case Kind::NONE: break;
    }
    return 0;
}

// Stores a number or null with its kind. For any other type it returns false before touching the
// slot, so the earlier value survives, which NoteEntry::set needs when it then copies plain_ into
// other_.
bool setSlot(NoteValues& v, size_t index, const Dynamic& value) {
    NoteValues::Slot& s = v.slots[index];
    switch (value.type()) {
        case Dynamic::value_t::null:
            v.kinds[index] = Kind::NONE;
            s.u = 0;
            return true;
        case Dynamic::value_t::number_integer:
            v.kinds[index] = Kind::INTEGER;
            s.i = value.get<int64_t>();
            return true;
        case Dynamic::value_t::number_unsigned:
            v.kinds[index] = Kind::UNSIGNED;
            s.u = value.get<uint64_t>();
            return true;
        case Dynamic::value_t::number_float:
            v.kinds[index] = Kind::FLOAT;
            s.f = value.get<double>();
            return true;
        default: return false;
    }
}

}  // namespace

// [SECTION] NoteValues

bool NoteValues::of(const Dynamic& value, NoteValues& out) {
    if (!value.is_array() || value.size() > POSITIONS) return false;
    // Filled in a local first, so out stays unchanged when a later element, such as a string, is
    // refused.
    NoteValues v;
    for (size_t i = 0; i < value.size(); ++i)
        if (!setSlot(v, i, value[i])) return false;
    v.count = uint8_t(value.size());
    out = v;
    return true;
}

// The number comes back in the JSON number type it was stored with, so 2 and 2.0 stay distinct.
Dynamic NoteValues::at(size_t index) const {
    if (index >= count) return nullptr;
    const Slot s = slots[index];
    switch (kinds[index]) {
        case Kind::INTEGER: return s.i;
        case Kind::UNSIGNED: return s.u;
        case Kind::FLOAT: return s.f;
        case Kind::NONE: break;
    }
    return nullptr;
}

Dynamic NoteValues::toDynamic() const {
    Dynamic out = Dynamic::array();
    Dynamic::array_t& list = out.get_ref<Dynamic::array_t&>();
    list.reserve(count);
    for (size_t i = 0; i < count; ++i) list.push_back(at(i));
    return out;
}

// [SECTION] NoteEntry

NoteEntry::NoteEntry() = default;

NoteEntry::NoteEntry(Dynamic values) {
    // The values are moved only after NoteValues::of, which merely reads them, has refused them.
    if (!NoteValues::of(values, plain_)) other_ = std::make_unique<Dynamic>(std::move(values));
}

NoteEntry::NoteEntry(const NoteValues& values) : plain_(values) {}

NoteEntry::NoteEntry(Float time, Int lane, Float sustainLength, Int noteType) {
    plain_.count = 4;
    // Each kind must match the slot member written below, since later reads choose the member by
    // kind.
    plain_.kinds[0] = plain_.kinds[2] = Kind::FLOAT;
    plain_.kinds[1] = plain_.kinds[3] = Kind::INTEGER;
    plain_.slots[0].f = time;
    plain_.slots[1].i = lane;
    plain_.slots[2].f = sustainLength;
    plain_.slots[3].i = noteType;
}

// Defined where Dynamic is a complete type, as deleting other_ requires.
NoteEntry::~NoteEntry() = default;

size_t NoteEntry::size() const {
    if (!other_) return plain_.count;
    return other_->is_array() ? other_->size() : 0;
}

Dynamic NoteEntry::get(size_t index) const {
    if (!other_) return plain_.at(index);
    if (!other_->is_array() || index >= other_->size()) return nullptr;
    return (*other_)[index];
}

void NoteEntry::set(size_t index, Dynamic value) {
    if (!other_) {
        if (index < NoteValues::POSITIONS && setSlot(plain_, index, value)) {
            // Positions skipped over become null: with count 2, set(3, 1) makes position 2 null
            // and count 4.
            for (size_t i = plain_.count; i < index; ++i) {
                plain_.kinds[i] = Kind::NONE;
                plain_.slots[i].u = 0;
            }
            if (index >= plain_.count) plain_.count = uint8_t(index + 1);
            return;
        }
        // Reached when the index is too high or the value is neither number nor null; the present
        // values move over before the change.
        other_ = std::make_unique<Dynamic>(plain_.toDynamic());
    }
    // A value that is no array already has size 0, so it is dropped and the entry starts empty.
    if (!other_->is_array()) *other_ = Dynamic::array();
    while (other_->size() <= index) other_->push_back(nullptr);
    (*other_)[index] = std::move(value);
}

// Plain values are converted straight from the slot, without building a Dynamic; null or a missing
// position gives 0.
Float NoteEntry::number(size_t index) const {
    if (other_) return dynamicToFloat(get(index));
    return index < plain_.count ? toFloat(plain_.kinds[index], plain_.slots[index]) : 0;
}

Int NoteEntry::integer(size_t index) const {
    if (other_) return dynamicToInt(get(index));
    return index < plain_.count ? toInt(plain_.kinds[index], plain_.slots[index]) : 0;
}

Int NoteEntry::get_lane() const { return integer(1); }

Int NoteEntry::get_noteType() const { return integer(3); }

Dynamic NoteEntry::toDynamic() const { return other_ ? *other_ : plain_.toDynamic(); }

// Returns the first fault in position order as a string literal, or nullptr when there is none.
// Both branches must apply the same tests, so that the verdict does not depend on how the entry is
// stored. Positions after the fourth are not examined.
const char* NoteEntry::fault() const {
    if (!other_) {
        const NoteValues& v = plain_;
        auto finite = [&](size_t i) {
            return v.kinds[i] != Kind::NONE && std::isfinite(toFloat(v.kinds[i], v.slots[i]));
        };
        if (v.count < 3) return "fewer than three positions";
        if (!finite(0)) return "time is not a finite number";
        const Int lane = toInt(v.kinds[1], v.slots[1]);
        // The converted lane alone proves nothing, as toInt yields an Int for fractions and
        // oversized values too. So 2 and 2.0 pass, while 2.5, 8 and null fail.
        if (!isInt32(v.kinds[1], v.slots[1]) || lane < 0 || lane > 7) return "lane is not an integer in 0..7";
        if (!finite(2)) return "sustain length is not a finite number";
        if (toFloat(v.kinds[2], v.slots[2]) < 0) return "sustain length is negative";
        // The note type is optional: a missing or null one is accepted, and integer(3) then reads
        // 0.
        if (v.count > 3 && v.kinds[3] != Kind::NONE && !isInt32(v.kinds[3], v.slots[3]))
            return "note type is not an integer";
        return nullptr;
    }
    const Dynamic& values = *other_;
    if (!values.is_array()) return "not an array";
    if (values.size() < 3) return "fewer than three positions";
    if (!isFinite(values[0])) return "time is not a finite number";
    if (!isInt32(values[1]) || dynamicToInt(values[1]) < 0 || dynamicToInt(values[1]) > 7)
        return "lane is not an integer in 0..7";
    if (!isFinite(values[2])) return "sustain length is not a finite number";
    if (dynamicToFloat(values[2]) < 0) return "sustain length is negative";
    if (values.size() > 3 && !values[3].is_null() && !isInt32(values[3]))
        return "note type is not an integer";
    return nullptr;
}

}  // namespace game
