// The regular-expression helpers: a pattern (up to the first NUL byte) and a subject (the
// rest) compile or are refused, and matching stays within its limits.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/Error.h"
#include "platform/core/Regex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view all(reinterpret_cast<const char*>(data), size);
    const size_t cut = all.find('\0');
    std::string_view pattern = all.substr(0, cut);
    std::string_view subject = cut == std::string_view::npos ? std::string_view() : all.substr(cut + 1);
    try {
        platform::Regex re(pattern);
        (void)re.match(subject);
        (void)re.split(subject);
    } catch (const platform::Error&) {
    }
    return 0;
}
