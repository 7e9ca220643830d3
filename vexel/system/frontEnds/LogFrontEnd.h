#pragma once

#include "platform/core/Trace.h"
#include "vexel/VxTypes.h"
#include "vexel/system/debug/log/LogStyle.h"

namespace vexel {

// The engine's log. Entries have nowhere to be shown in this build, so adding them does
// nothing; what it does control is where trace lines go: to the console, or swallowed
// while traces are redirected.
class LogFrontEnd : public RefCounted {
public:
    LogFrontEnd();

    Bool redirectTraces = false;

    void add(const Dynamic&) {}
    void warn(const Dynamic&) {}
    void error(const Dynamic&) {}
    void notice(const Dynamic&) {}
    void advanced(const Dynamic&, const LogStyle* = nullptr, Bool = false) {}
    void clear() {}
    // True installs processTraceData as the trace output; false restores the output that
    // was current when the front-end was made.
    Bool set_redirectTraces(Bool value);
    static void processTraceData(const platform::TraceLine& line);

private:
    platform::TraceSink _standardTraceFunction;
};

}  // namespace vexel
