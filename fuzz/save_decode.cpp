// Save records: any text either decodes, and then survives its own encoding unchanged, or is
// refused with a reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/Dynamic.h"
#include "platform/storage/SaveEncoding.h"

using platform::Dynamic;
using platform::SaveEncoding;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Dynamic value;
    platform::String error;
    if (!SaveEncoding::decode(text, value, error)) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    Dynamic again;
    if (!SaveEncoding::decode(SaveEncoding::encode(value), again, error)) std::abort();
    if (SaveEncoding::encode(again) != SaveEncoding::encode(value)) std::abort();
    return 0;
}
