#pragma once

#include <optional>

#include "vexel/VxTypes.h"
#include "vexel/text/VxTextFormat.h"

namespace vexel {

// A markup rule: the text between two occurrences of the marker takes the format.
class VxTextFormatMarkerPair : public RefCounted {
public:
    VxTextFormatMarkerPair(Ref<VxTextFormat> format_, std::optional<String> marker_)
        : format(std::move(format_)), marker(std::move(marker_)) {}

    Ref<VxTextFormat> format;
    // For example "<red>"; a rule without one marks nothing.
    std::optional<String> marker;
};

}  // namespace vexel
