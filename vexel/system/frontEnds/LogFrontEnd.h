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

    // Entries of any value (a record, a text, a number); none is kept.
    template <class T>
    void add(const T&) {}
    template <class T>
    void warn(const T&) {}
    template <class T>
    void error(const T&) {}
    template <class T>
    void notice(const T&) {}
    template <class T>
    void advanced(const T&, const LogStyle* = nullptr, Bool = false) {}
    void clear() {}
    // True installs processTraceData as the trace output; false restores the output that
    // was current when the front-end was made.
    Bool set_redirectTraces(Bool value);
    static void processTraceData(const platform::TraceLine& line);

private:
    platform::TraceSink _standardTraceFunction;
};

}  // namespace vexel
