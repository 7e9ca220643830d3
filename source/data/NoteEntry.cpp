#include "source/data/NoteEntry.h"

#include <cmath>
#include <limits>

#include "platform/core/Dynamic.h"
#include "platform/core/Num.h"

namespace game {

using platform::dynamicToFloat;
using platform::dynamicToInt;

namespace {
const Dynamic& nullValue() {
    static const Dynamic none;
    return none;
}

// A number with an exact 32-bit integer value (2 and 2.0 alike); false for anything else.
bool isInt32(const Dynamic& v) {
    if (v.is_number_unsigned())
        return v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<Int>::max());
    if (v.is_number_integer()) {
        const int64_t i = v.get<int64_t>();
        return i >= std::numeric_limits<Int>::min() && i <= std::numeric_limits<Int>::max();
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        return std::isfinite(d) && std::floor(d) == d && d >= std::numeric_limits<Int>::min() &&
               d <= std::numeric_limits<Int>::max();
    }
    return false;
}

bool isFinite(const Dynamic& v) { return v.is_number() && std::isfinite(dynamicToFloat(v)); }
}  // namespace

NoteEntry::NoteEntry() : values_(std::make_unique<Dynamic>(Dynamic::array())) {}

NoteEntry::NoteEntry(Dynamic values) : values_(std::make_unique<Dynamic>(std::move(values))) {}

NoteEntry::~NoteEntry() = default;

size_t NoteEntry::size() const { return values_->is_array() ? values_->size() : 0; }

NoteEntry::NoteEntry(Float time, Int lane, Float sustainLength, Int noteType)
    : values_(std::make_unique<Dynamic>(Dynamic::array({time, lane, sustainLength, noteType}))) {}

const Dynamic& NoteEntry::get(size_t index) const {
    if (!values_->is_array() || index >= values_->size()) return nullValue();
    return (*values_)[index];
}

void NoteEntry::set(size_t index, Dynamic value) {
    if (!values_->is_array()) *values_ = Dynamic::array();
    while (values_->size() <= index) values_->push_back(nullptr);
    (*values_)[index] = std::move(value);
}

Float NoteEntry::number(size_t index) const { return dynamicToFloat(get(index)); }

Int NoteEntry::get_lane() const { return dynamicToInt(get(1)); }

Int NoteEntry::get_noteType() const { return dynamicToInt(get(3)); }

const char* NoteEntry::fault() const {
    if (!values_->is_array()) return "not an array";
    if (values_->size() < 3) return "fewer than three positions";
    if (!isFinite((*values_)[0])) return "time is not a finite number";
    if (!isInt32((*values_)[1]) || dynamicToInt((*values_)[1]) < 0 || dynamicToInt((*values_)[1]) > 7)
        return "lane is not an integer in 0..7";
    if (!isFinite((*values_)[2])) return "sustain length is not a finite number";
    if (dynamicToFloat((*values_)[2]) < 0) return "sustain length is negative";
    if (values_->size() > 3 && !(*values_)[3].is_null() && !isInt32((*values_)[3]))
        return "note type is not an integer";
    return nullptr;
}

}  // namespace game
