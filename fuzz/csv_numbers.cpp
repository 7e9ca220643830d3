// Comma-separated numbers (tile maps, layout values): any text gives numbers or none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "vexel/util/VxStringUtil.h"

using vexel::VxStringUtil;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto ints = VxStringUtil::toIntArray(text);
    auto floats = VxStringUtil::toFloatArray(text);
    // Both split at the same commas.
    if (ints.has_value() != floats.has_value() || (ints && ints->size() != floats->size())) std::abort();
    return 0;
}
