// JSON text from outside data: the game's bounded reader gives exactly the value nlohmann's
// parser gives for text within its bounds, and refuses what nlohmann refuses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/Dynamic.h"
#include "source/data/JsonText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr int DEPTH = 32;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::Dynamic ours;
    platform::String error;
    const bool read = game::JsonText::parse(text, size_t(1) << 20, DEPTH, ours, error);
    if (read != error.empty()) std::abort();
    if (game::JsonText::nestingDepth(text, DEPTH) > DEPTH) {
        if (read) std::abort();
        return 0;
    }
    const platform::Dynamic theirs = platform::Dynamic::parse(text, nullptr, false);
    if (read == theirs.is_discarded()) std::abort();
    if (read && ours != theirs) std::abort();
    return 0;
}
