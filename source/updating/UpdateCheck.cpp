#include "source/updating/UpdateCheck.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "source/shell/GameConfig.h"
#include "source/updating/NoAddressSource.h"
#include "source/updating/UpdateUtil.h"

namespace game {

namespace {

// [SECTION] Text helpers

std::vector<String> splitLines(const String& text) {
    std::vector<String> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == String::npos ? String::npos : end - start));
        if (end == String::npos) return lines;
        start = end + 1;
    }
}

bool blank(const String& line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

String listText(const std::vector<String>& items) {
    String out = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ",";
        out += items[i];
    }
    return out + "]";
}

// [SECTION] The worker

// The one worker of the process. Its thread is joined when a new check starts, by join()
// and when the process ends.
struct Worker {
    std::mutex mutex;
    std::jthread thread;
    std::atomic<bool> busy{false};
    std::shared_ptr<UpdateSource> source;
};

Worker& worker() {
    static Worker w;
    return w;
}

}  // namespace

// [SECTION] The check

UpdateCheck::Target UpdateCheck::currentTarget() {
    return {UpdateUtil::changesAddress(""), GameConfig::PelloxVer};
}

String UpdateCheck::listAddress(const Target& target) { return target.changesPrefix + "list" + "_win" + ".txt"; }

UpdateOutcome UpdateCheck::run(UpdateSource& source, const Target& target) {
    UpdateSource::Result list = source.fetchText(listAddress(target));
    if (!list.ok) {
        UpdateOutcome failed;
        failed.traces.push_back("The version list could not be fetched: " + list.error);
        return failed;
    }
    return onUpdateData(source, target, list.text);
}

UpdateOutcome UpdateCheck::onUpdateData(UpdateSource& source, const Target& target, const String& list) {
    UpdateOutcome out;
    std::vector<String> versions;
    for (String& line : splitLines(list))
        if (!blank(line)) versions.push_back(std::move(line));

    const auto found = std::find(versions.begin(), versions.end(), target.runningVersion);
    const platform::Int index = found == versions.end() ? -1 : platform::Int(found - versions.begin());

    for (size_t i = size_t(index + 1); i < versions.size(); ++i) {
        UpdateSource::Result changes = source.fetchText(target.changesPrefix + versions[i] + ".txt");
        if (!changes.ok) {
            out.traces.push_back(versions[i] + " data is incorrect");
            continue;
        }
        for (String& line : splitLines(changes.text))
            if (!blank(line) && std::find(out.files.begin(), out.files.end(), line) == out.files.end())
                out.files.push_back(std::move(line));
    }

    UpdateSource::Result changelog = source.fetchText(target.changesPrefix + "changelog.txt");
    if (!changelog.ok) {
        out.traces.push_back("The changelog could not be fetched: " + changelog.error);
        out.kind = UpdateOutcome::Kind::FETCH_FAILED;
        out.files.clear();
        return out;
    }
    out.changelog = std::move(changelog.text);

    out.traces.push_back(std::to_string(index));
    out.traces.push_back("Number of versions: " + std::to_string(versions.size()) +
                         "\nAll versions: " + listText(versions));
    out.kind = size_t(index + 1) >= versions.size() ? UpdateOutcome::Kind::CURRENT : UpdateOutcome::Kind::OLDER;
    if (!versions.empty()) out.newestVersion = versions.back();
    return out;
}

// [SECTION] Source and worker

void UpdateCheck::setSource(std::shared_ptr<UpdateSource> source) {
    Worker& w = worker();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.source = std::move(source);
}

std::shared_ptr<UpdateSource> UpdateCheck::source() {
    Worker& w = worker();
    std::lock_guard<std::mutex> lock(w.mutex);
    if (!w.source) w.source = std::make_shared<NoAddressSource>();
    return w.source;
}

bool UpdateCheck::start(Deliver deliver) {
    Worker& w = worker();
    bool expected = false;
    if (!w.busy.compare_exchange_strong(expected, true)) return false;
    std::shared_ptr<UpdateSource> from = source();
    const Target target = currentTarget();
    std::lock_guard<std::mutex> lock(w.mutex);
    // The previous check has ended (busy was clear); its thread is joined here.
    if (w.thread.joinable()) w.thread.join();
    w.thread = std::jthread([from, target, deliver = std::move(deliver), &w] {
        UpdateOutcome outcome = run(*from, target);
        if (deliver) deliver(std::move(outcome));
        w.busy = false;
    });
    return true;
}

bool UpdateCheck::running() { return worker().busy; }

void UpdateCheck::join() {
    Worker& w = worker();
    std::jthread finished;
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        finished = std::move(w.thread);
    }
    if (finished.joinable()) finished.join();
}

}  // namespace game
