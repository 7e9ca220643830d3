/*
 * Formats trace lines and hands each to the installed sink, or prints it to stderr when the sink
 * is empty. The sink is process-wide state, called and replaced under one lock, so a sink runs
 * while that lock is held.
 */
#include "platform/core/Trace.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {
// Never destroyed: a worker thread may trace during exit. Lines from several threads are
// passed on one at a time.
TraceSink& sink() {
    static TraceSink& s = *new TraceSink;
    return s;
}

// Recursive, so that a sink which traces again on the same thread does not deadlock.
std::recursive_mutex& traceMutex() {
    static std::recursive_mutex& m = *new std::recursive_mutex;
    return m;
}
}  // namespace

std::string formatTrace(const TraceLine& line) {
    std::string_view file = line.file;
    // Paths are reported from the project root.
    for (std::string_view root : {"/platform/", "/vexel/", "/source/", "/tests/", "/bench/", "/tools/"}) {
        // Roots are tried in list order, and the last occurrence counts:
        // "/home/a/platform/core/X.cpp" becomes "platform/core/X.cpp". A path with none of them
        // stays whole.
        auto at = file.rfind(root);
        if (at != std::string_view::npos) {
            file = file.substr(at + 1);
            break;
        }
    }
    std::string out;
    out.reserve(file.size() + line.className.size() + line.method.size() + line.message.size() + 16);
    out.append(file).append(":").append(std::to_string(line.line)).append(": ");
    if (!line.className.empty()) {
        out.append(line.className);
        if (!line.method.empty()) out.append(".");
    }
    out.append(line.method);
    if (!line.className.empty() || !line.method.empty()) out.append(": ");
    out.append(line.message);
    return out;
}

void trace(const TraceLine& line) {
    std::lock_guard<std::recursive_mutex> lock(traceMutex());
    if (sink()) {
        sink()(line);
        return;
    }
    std::string text = formatTrace(line);
    std::fprintf(stderr, "%s\n", text.c_str());
}

TraceSink setTraceSink(TraceSink s) {
    std::lock_guard<std::recursive_mutex> lock(traceMutex());
    TraceSink old = std::move(sink());
    sink() = std::move(s);
    return old;
}

}  // namespace platform
