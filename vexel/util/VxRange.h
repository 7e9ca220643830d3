#pragma once

#include <optional>
#include <utility>

#include "vexel/VxTypes.h"
#include "vexel/util/LabelValuePair.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel {

// A start and an end of any value type, with a flag the owner may use (the range never
// reads it). An end left out is the start.
template <class T>
class VxRange {
public:
    T start;
    T end;
    Bool active = true;

    explicit VxRange(T start_, std::optional<T> end_ = std::nullopt)
        : start(start_), end(end_ ? std::move(*end_) : start) {}

    // Leaves `active` as it is.
    VxRange& set(T start_, std::optional<T> end_ = std::nullopt) {
        start = start_;
        end = end_ ? std::move(*end_) : start;
        return *this;
    }

    Bool equals(const VxRange& other) const { return start == other.start && end == other.end; }

    // "(start: 1 | end: 2)"; `active` is not shown.
    String toString() const {
        return VxStringUtil::getDebugString(
            {LabelValuePair::weak("start", start), LabelValuePair::weak("end", end)});
    }
};

}  // namespace vexel
