// The update check's version list, and the change files and changelog it then fetches:
// the input is split at NUL bytes into the list, then the answers the source gives for each
// further address in turn (an answer starting with "!" is a failed fetch).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "source/updating/UpdateCheck.h"

using namespace game;

namespace {

struct ScriptedSource : UpdateSource {
    std::vector<String> answers;
    size_t next = 0;
    Result fetchText(const String& url) override {
        if (url.empty()) std::abort();
        if (next >= answers.size()) return Result::failure("no more answers");
        const String& a = answers[next++];
        if (!a.empty() && a[0] == '!') return Result::failure(a.substr(1));
        return Result::success(a);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const String text(reinterpret_cast<const char*>(data), size);
    std::vector<String> parts;
    size_t at = 0;
    for (;;) {
        const size_t end = text.find('\0', at);
        parts.push_back(text.substr(at, end == String::npos ? String::npos : end - at));
        if (end == String::npos) break;
        at = end + 1;
    }
    ScriptedSource source;
    source.answers.assign(parts.begin() + 1, parts.end());
    const UpdateCheck::Target target{"https://example.org/o/r/main/_changes/", "1.0.0"};
    const UpdateOutcome out = UpdateCheck::onUpdateData(source, target, parts[0]);
    if (out.kind == UpdateOutcome::Kind::OLDER && !UpdateCheck::isVersionToken(out.newestVersion))
        std::abort();
    if (source.next > UpdateCheck::MAX_VERSIONS_FETCHED + 1) std::abort();
    return 0;
}
