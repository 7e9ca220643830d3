/*
 * Collects facts about the machine and this process from Linux's text files, system calls, SDL and
 * the GL context. gather() reads the files and hands their text to the parsers, which touch no
 * file themselves and can be run on any sample text. A source that can't be read leaves its field
 * empty or at its default instead of failing the whole. The result is kept in one shared object
 * that current() returns and refresh() overwrites, while the per-process figures are read anew on
 * each call.
 */
#include "platform/app/SystemInfo.h"

#include <SDL2/SDL.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/gl/GLInfo.h"

namespace platform {

namespace {

std::string_view trimmed(std::string_view s) {
    const auto notSpace = [](char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; };
    while (!s.empty() && !notSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && !notSpace(s.back())) s.remove_suffix(1);
    return s;
}

// A file that can't be opened gives an empty text, which the parsers treat as holding no facts.
// Reading runs to the end of the stream instead of asking for a size, since files under /proc
// report a size of 0.
String readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return String(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Calls f(key, value) for each "key: value" line (cpuinfo, meminfo); stops when f returns true.
template <class F>
void eachColonLine(std::string_view text, F&& f) {
    while (!text.empty()) {
        const size_t eol = text.find('\n');
        const std::string_view line = text.substr(0, eol);
        // The text advances before the line is examined, so skipping a line without a colon can't
        // loop forever. A last line without a newline is still handled.
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        // Only the first colon splits the line, so a value may contain further colons.
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        if (f(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)))) return;
    }
}

// The first call gathers; later ones return the same object.
SystemInfo& stored() {
    static SystemInfo info = SystemInfo::gather();
    return info;
}

}  // namespace

String SystemInfo::parseCpuName(std::string_view cpuinfo) {
    // x86 names the model per processor; ARM kernels give "Hardware" or "Processor"
    // (once) instead.
    String model, fallback;
    // The first non-empty "model name" ends the scan, so the other processors' entries aren't
    // read. The fallback keys don't stop it, because a model name further down still wins.
    eachColonLine(cpuinfo, [&](std::string_view key, std::string_view value) {
        if (key == "model name" && !value.empty()) {
            model = String(value);
            return true;
        }
        if ((key == "Hardware" || key == "Processor" || key == "cpu model") && fallback.empty())
            fallback = String(value);
        return false;
    });
    return model.empty() ? fallback : model;
}

std::optional<int64_t> SystemInfo::parseAvailableMemory(std::string_view meminfo) {
    std::optional<int64_t> available, free;
    eachColonLine(meminfo, [&](std::string_view key, std::string_view value) {
        // MemFree is only remembered, and the scan goes on until MemAvailable turns up. "2048 kB"
        // parses as 2048, since from_chars stops at the space, and gives 2097152 bytes.
        if (key != "MemAvailable" && key != "MemFree") return false;
        int64_t kb = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), kb);
        if (ec != std::errc() || kb < 0) return false;
        (key == "MemAvailable" ? available : free) = kb * 1024;
        (void)end;
        return available.has_value();
    });
    return available ? available : free;
}

String SystemInfo::parseOsRelease(std::string_view osRelease, std::string_view key) {
    while (!osRelease.empty()) {
        const size_t eol = osRelease.find('\n');
        std::string_view line = trimmed(osRelease.substr(0, eol));
        osRelease = eol == std::string_view::npos ? std::string_view() : osRelease.substr(eol + 1);
        // The key must be followed directly by "=", so looking for VERSION passes over a
        // VERSION_ID line, and NAME doesn't match PRETTY_NAME.
        if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != '=')
            continue;
        std::string_view value = line.substr(key.size() + 1);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        String out;
        out.reserve(value.size());
        for (size_t i = 0; i < value.size(); ++i) {
            // The backslash is dropped and the character after it is copied as it is; a backslash
            // at the very end has nothing to escape and stays.
            if (value[i] == '\\' && i + 1 < value.size()) ++i;  // shell-style escapes
            out += value[i];
        }
        return out;
    }
    return {};
}

std::optional<Int> SystemInfo::parseMemoryDevice(std::string_view raw) {
    // SMBIOS type 17: length at 1, size at 0x0C (0: empty slot), memory type at 0x12.
    if (raw.size() < 0x13 || static_cast<uint8_t>(raw[0]) != 17) return std::nullopt;
    const size_t length = static_cast<uint8_t>(raw[1]);
    if (length < 0x13) return std::nullopt;
    // The size is little-endian: bytes 0x00 and 0x20 give 0x2000. The casts to uint8_t keep bytes
    // of 0x80 and above from turning negative.
    const unsigned size =
        static_cast<uint8_t>(raw[0x0C]) | (static_cast<unsigned>(static_cast<uint8_t>(raw[0x0D])) << 8);
    if (size == 0) return std::nullopt;
    return static_cast<Int>(static_cast<uint8_t>(raw[0x12]));
}

// For "1000 250 80" and a page size of 4096 the result is 250 * 4096 = 1024000 bytes. A missing
// second field or a malformed number gives 0.
int64_t SystemInfo::parseStatmResident(std::string_view statm, int64_t pageSize) {
    const size_t space = statm.find(' ');
    if (space == std::string_view::npos) return 0;
    std::string_view rest = statm.substr(space + 1);
    int64_t pages = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pages);
    (void)end;
    if (ec != std::errc() || pages < 0) return 0;
    return pages * pageSize;
}

SystemInfo SystemInfo::gather() {
    SystemInfo info;
    info.cpuName = parseCpuName(readFile("/proc/cpuinfo"));

    struct sysinfo si {};
    if (::sysinfo(&si) == 0) {
        // The counts are in units of mem_unit bytes, so they are widened to 64 bits before the
        // multiplication.
        info.totalMemory = static_cast<int64_t>(si.totalram) * si.mem_unit;
        info.freeMemory = static_cast<int64_t>(si.freeram) * si.mem_unit;
    }
    // Replaces the figure from sysinfo, which leaves out memory the kernel could reclaim from its
    // caches; that figure stays only if meminfo gives none.
    if (const auto available = parseAvailableMemory(readFile("/proc/meminfo"))) info.freeMemory = *available;

    String osRelease = readFile("/etc/os-release");
    if (osRelease.empty()) osRelease = readFile("/usr/lib/os-release");
    info.osLabel = parseOsRelease(osRelease, "PRETTY_NAME");
    if (info.osLabel.empty()) info.osLabel = parseOsRelease(osRelease, "NAME");
    info.osVersion = parseOsRelease(osRelease, "VERSION_ID");
    if (info.osVersion.empty()) info.osVersion = parseOsRelease(osRelease, "VERSION");

    std::error_code ec;
    std::vector<std::filesystem::path> devices;
    // With an error code passed in, a directory that is missing or can't be opened gives an empty
    // loop instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/sys/firmware/dmi/entries", ec)) {
        if (entry.path().filename().string().rfind("17-", 0) == 0) devices.push_back(entry.path() / "raw");
    }
    // Directory order is unspecified, so sorting makes the choice repeatable. It is by text:
    // "17-10" comes before "17-2". Empty slots give no code and the loop moves on.
    std::sort(devices.begin(), devices.end());
    for (const auto& raw : devices) {
        if (const auto code = parseMemoryDevice(readFile(raw))) {
            info.memoryTypeCode = code;
            break;
        }
    }

    SDL_DisplayMode mode{};
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetCurrentDisplayMode(0, &mode) == 0) {
        info.displayWidth = mode.w;
        info.displayHeight = mode.h;
        info.refreshRate = mode.refresh_rate;
    }

    info.glRenderer = GLInfo::renderer();
    info.glVendor = GLInfo::vendor();
    info.glVersion = GLInfo::version();
    info.videoMemoryKb = GLInfo::dedicatedVideoMemoryKb();
    return info;
}

const SystemInfo& SystemInfo::current() { return stored(); }

// Assigns into the same object, so references obtained from current() stay valid and show the new
// values.
const SystemInfo& SystemInfo::refresh() { return stored() = gather(); }

int64_t SystemInfo::residentMemory() {
    const long page = ::sysconf(_SC_PAGESIZE);
    // sysconf returns -1 on failure; 4096 is then taken as the page size.
    return parseStatmResident(readFile("/proc/self/statm"), page > 0 ? page : 4096);
}

double SystemInfo::processCpuSeconds() {
    timespec ts{};
    if (::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts) != 0) return 0;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

String SystemInfo::loginName() {
    const char* user = std::getenv("USER");
    return user ? String(user) : String();
}

}  // namespace platform
