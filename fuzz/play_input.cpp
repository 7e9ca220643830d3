// The headless runner's --input key file: any text is a list of key events or an Error,
// and a list that reads writes out the same list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/core/Error.h"
#include "source/play/PlayInput.h"

using game::PlayInput;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const platform::String text(reinterpret_cast<const char*>(data), size);
    PlayInput input;
    try {
        input = PlayInput::parse(text);
    } catch (const platform::Error&) {
        return 0;
    }
    for (size_t i = 1; i < input.events.size(); ++i)
        if (input.events[i].timeMs < input.events[i - 1].timeMs) std::abort();  // kept in time order
    PlayInput again;
    try {
        again = PlayInput::parse(input.toJson());
    } catch (const platform::Error&) {
        std::abort();
    }
    if (again.events != input.events || again.song != input.song || again.difficulty != input.difficulty)
        std::abort();
    return 0;
}
