/*
 * Compares the running version with a published list and gathers what changed since. start claims
 * the worker, copies the source and target and runs the check on its own thread; run fetches the
 * list and onUpdateData turns it into an outcome. Those two use only what they are passed and
 * collect their messages in the outcome, so they can also be called without the worker. The
 * outcome is delivered on the worker thread, so the receiver has to carry it over to the main
 * thread itself.
 */
#include "source/updating/UpdateCheck.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "source/shell/GameConfig.h"
#include "source/updating/HttpsUpdateSource.h"
#include "source/updating/NoAddressSource.h"
#include "source/updating/UpdateUtil.h"

namespace game {

namespace {

// [SECTION] Text helpers

std::vector<String> splitLines(const String& text) {
    // An empty text gives one empty line, and a final line break gives an empty last line; the
    // callers drop these.
    std::vector<String> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == String::npos ? String::npos : end - start));
        if (end == String::npos) return lines;
        start = end + 1;
    }
}

String trimmed(const String& line) {
    const auto keep = [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; };
    const auto b = std::find_if(line.begin(), line.end(), keep);
    // base() of the reverse search is one past the last character kept. In a blank text both
    // searches find nothing, b lies at or after e, and the result is empty.
    const auto e = std::find_if(line.rbegin(), line.rend(), keep).base();
    return b < e ? String(b, e) : String();
}

bool blank(const String& line) {
    return std::all_of(line.begin(), line.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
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
    // Guards thread and source; busy is atomic and is read and claimed without the lock.
    std::mutex mutex;
    std::jthread thread;
    std::atomic<bool> busy{false};
    // Null until setSource gives one; source() then chooses by the base address.
    std::shared_ptr<UpdateSource> source;
};

Worker& worker() {
    static Worker w;
    return w;
}

}  // namespace

// [SECTION] The check

bool UpdateCheck::isVersionToken(const String& text) {
    // "." and ".." consist of permitted characters but would act as path steps in an address, so
    // they are refused by name.
    if (text.empty() || text.size() > 32 || text == "." || text == "..") return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
               c == '_' || c == '-';
    });
}

UpdateCheck::Target UpdateCheck::currentTarget() {
    // Copied into the target, so the worker reads no settings while it runs.
    return {UpdateUtil::changesAddress(""), GameConfig::PelloxVer};
}

String UpdateCheck::listAddress(const Target& target) {
    return target.changesPrefix + "list" + "_win" + ".txt";
}

UpdateOutcome UpdateCheck::run(UpdateSource& source, const Target& target) {
    if (!source.configured()) {
        UpdateOutcome none;
        none.kind = UpdateOutcome::Kind::NOT_CHECKED;
        // An unconfigured source is asked only for its error text, which becomes the reason shown
        // in the trace.
        none.traces.push_back("No update check: " + source.fetchText(listAddress(target)).error);
        return none;
    }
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
    for (String& line : splitLines(list)) {
        if (blank(line)) continue;
        line = trimmed(line);
        // Versions become parts of addresses: anything but a plain token is dropped.
        if (!isVersionToken(line)) {
            // Only the length is traced, not the text itself.
            out.traces.push_back("A version line that is no version was skipped (" +
                                 std::to_string(line.size()) + " characters)");
            continue;
        }
        versions.push_back(std::move(line));
    }

    // Versions are compared as plain text and never by number: the list's own order, oldest first,
    // decides what is newer.
    const auto found = std::find(versions.begin(), versions.end(), target.runningVersion);
    const platform::Int index = found == versions.end() ? -1 : platform::Int(found - versions.begin());

    // The versions after the running one (all of them when it is not listed).
    const size_t newer = found == versions.end() ? 0 : size_t(found - versions.begin()) + 1;
    size_t first = newer;
    // newer is never above the size, so the unsigned subtraction cannot wrap. With 30 newer
    // versions and a limit of 20, the first 10 are passed over and the latest 20 fetched.
    if (versions.size() - first > MAX_VERSIONS_FETCHED) {
        const size_t skipped = versions.size() - first - MAX_VERSIONS_FETCHED;
        out.traces.push_back("The change files of the " + std::to_string(skipped) +
                             " oldest newer versions were not fetched");
        first += skipped;
    }
    for (size_t i = first; i < versions.size(); ++i) {
        UpdateSource::Result changes = source.fetchText(target.changesPrefix + versions[i] + ".txt");
        // One missing change file costs only its own lines; the other versions are still read.
        if (!changes.ok) {
            out.traces.push_back(versions[i] + " data is incorrect");
            continue;
        }
        for (const String& raw : splitLines(changes.text)) {
            String line = trimmed(raw);
            // A line that several versions share is kept once, at its first place.
            if (!line.empty() && std::find(out.files.begin(), out.files.end(), line) == out.files.end())
                out.files.push_back(std::move(line));
        }
    }

    // Fetched even when no version is newer. Unlike a change file it is essential: without it the
    // lines gathered so far are dropped.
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
    // In a list of three, running the second gives newer 2 and OLDER, running the third gives 3
    // and CURRENT. An unlisted version counts as OLDER, unless the list is empty.
    out.kind = newer >= versions.size() ? UpdateOutcome::Kind::CURRENT : UpdateOutcome::Kind::OLDER;
    if (!versions.empty()) out.newestVersion = versions.back();
    return out;
}

// [SECTION] Source and worker

void UpdateCheck::setSource(std::shared_ptr<UpdateSource> source) {
    Worker& w = worker();
    std::lock_guard<std::mutex> lock(w.mutex);
    // A check under way holds its own handle to the former source; the new one serves from the
    // next start.
    w.source = std::move(source);
}

std::shared_ptr<UpdateSource> UpdateCheck::source() {
    Worker& w = worker();
    std::lock_guard<std::mutex> lock(w.mutex);
    if (w.source) return w.source;
    // Without a base address there is no check at all.
    if (UpdateUtil::baseAddress.empty()) return std::make_shared<NoAddressSource>();
    return std::make_shared<HttpsUpdateSource>();
}

bool UpdateCheck::start(Deliver deliver) {
    Worker& w = worker();
    bool expected = false;
    // Of several callers at once just one turns the flag from false to true; the others are
    // refused and their callback is not kept.
    if (!w.busy.compare_exchange_strong(expected, true)) return false;
    // source() takes the same mutex, which cannot be locked twice by one thread, so it must be
    // called before the lock below.
    std::shared_ptr<UpdateSource> from = source();
    const Target target = currentTarget();
    std::lock_guard<std::mutex> lock(w.mutex);
    // The previous check has ended (busy was clear); its thread is joined here.
    if (w.thread.joinable()) w.thread.join();
    w.thread = std::jthread([from, target, deliver = std::move(deliver), &w] {
        UpdateOutcome outcome = run(*from, target);
        if (deliver) deliver(std::move(outcome));
        // Cleared last, so a start made from inside deliver is refused instead of making the
        // thread join itself.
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
        // Moved out under the lock but joined after it is released, so a worker that needs the
        // mutex while finishing is not blocked. The emptied slot tells the next start that there
        // is nothing to join.
        finished = std::move(w.thread);
    }
    if (finished.joinable()) finished.join();
}

}  // namespace game
