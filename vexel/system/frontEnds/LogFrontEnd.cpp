#include "vexel/system/frontEnds/LogFrontEnd.h"

namespace vexel {

LogFrontEnd::LogFrontEnd() {
    // Reading the current output means replacing it for a moment.
    _standardTraceFunction = platform::setTraceSink(nullptr);
    platform::setTraceSink(_standardTraceFunction);
}

Bool LogFrontEnd::set_redirectTraces(Bool value) {
    platform::setTraceSink(value ? platform::TraceSink(&LogFrontEnd::processTraceData)
                                 : _standardTraceFunction);
    return redirectTraces = value;
}

void LogFrontEnd::processTraceData(const platform::TraceLine&) {}

}  // namespace vexel
