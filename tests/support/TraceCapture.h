#pragma once

#include <string>
#include <vector>

#include "platform/core/Trace.h"

// Collects the messages of the trace lines raised while it lives, instead of printing them.
struct TraceCapture {
    std::vector<std::string> lines;
    platform::TraceSink previous;
    TraceCapture() {
        previous =
            platform::setTraceSink([this](const platform::TraceLine& l) { lines.push_back(l.message); });
    }
    ~TraceCapture() { platform::setTraceSink(previous); }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;
};
