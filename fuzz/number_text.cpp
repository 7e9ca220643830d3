// Number text: parsing never reads past its text, and a Float written as text (at most 15
// significant digits) reads back as a Float that writes the same text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/core/Num.h"

namespace num = platform::num;

namespace {
void checkWrittenText(double v) {
    // The largest doubles round at 15 digits to a text beyond the range, which reads back as
    // an infinity: the 15-digit rule's own limit.
    if (!(std::fabs(v) <= 1.79769313486231e308)) return;
    const platform::String once = num::toString(v);
    if (num::toString(num::parseFloat(once)) != once) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)num::parseInt(text);
    checkWrittenText(num::parseFloat(text));
    if (size >= sizeof(double)) {
        double bits;
        std::memcpy(&bits, data, sizeof bits);
        checkWrittenText(bits);
    }
    return 0;
}
