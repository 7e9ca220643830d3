#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// One trace line: where it was raised and what it says.
struct TraceLine {
    std::string_view file;
    int line = 0;
    std::string_view className;
    std::string_view method;
    std::string message;
};

using TraceSink = std::function<void(const TraceLine&)>;

// Writes the line to the console ("file:line: Class.method: message") or to the sink
// installed by a test.
void trace(const TraceLine& line);
// Replaces the console output; an empty sink restores it. Returns the previous sink.
TraceSink setTraceSink(TraceSink sink);
std::string formatTrace(const TraceLine& line);

}  // namespace platform

// VX_TRACE("VxSave", "bind", "message " + name)
#define VX_TRACE(cls, method, msg) \
    ::platform::trace(::platform::TraceLine{__FILE__, __LINE__, cls, method, (msg)})
