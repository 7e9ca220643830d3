/*
 * Converts axis values to and from text. Parsing accepts more spellings than printing produces, so
 * "both" and "yx" are printed back as "xy".
 */
#include "vexel/util/VxAxes.h"

namespace vexel {

std::optional<String> VxAxes::toString() const {
    switch (value) {
        case 0x00: return "none";
        case 0x01: return "x";
        case 0x10: return "y";
        case 0x11: return "xy";
        default: return std::nullopt;
    }
}

VxAxes VxAxes::fromString(const std::optional<String>& text) {
    if (!text) return NONE;
    // Lowering works on a copy, so the error below quotes the caller's own spelling.
    String lower = *text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (lower.empty() || lower == "none") return NONE;
    if (lower == "x") return X;
    if (lower == "y") return Y;
    if (lower == "both" || lower == "xy" || lower == "yx") return XY;
    throw Error("Invalid axes value: " + *text);
}

}  // namespace vexel
