/*
 * Checks the parsers behind SystemInfo on fixed text and raw records, then compares the gathered
 * facts with what the running machine reports. Process-starting functions of the C library are
 * replaced in this binary by versions that count the call and pass it on. That lets one test show
 * that gathering works without a child process, a search path or a shell. Tests that change the
 * environment save the old value first, because it is shared by the whole process.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/app/SystemInfo.h"

using platform::SystemInfo;

// Every way this binary could start a child is counted (and still carried out), so a
// test can show that gathering starts none.
namespace {
// Atomic because a call that starts a process may come from any thread.
std::atomic<int> gSpawns{0};
template <class F>
F real(const char* name) {
    // RTLD_NEXT looks past this binary to the next definition, the C library's. Looking the name
    // up in the normal way would find the wrapper again and recurse without end.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

// A function with C linkage in the executable is found before the C library's own, so calls from
// other code in the process can land here too. The signature must match the real one, because the
// arguments are passed straight through.
extern "C" pid_t fork() {
    ++gSpawns;
    return real<pid_t (*)()>("fork")();
}
extern "C" int posix_spawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* fa,
                           const posix_spawnattr_t* attr, char* const argv[], char* const envp[]) {
    ++gSpawns;
    return real<decltype(&posix_spawn)>("posix_spawn")(pid, path, fa, attr, argv, envp);
}
extern "C" int posix_spawnp(pid_t* pid, const char* file, const posix_spawn_file_actions_t* fa,
                            const posix_spawnattr_t* attr, char* const argv[], char* const envp[]) {
    ++gSpawns;
    return real<decltype(&posix_spawnp)>("posix_spawnp")(pid, file, fa, attr, argv, envp);
}
extern "C" int system(const char* command) {
    ++gSpawns;
    return real<int (*)(const char*)>("system")(command);
}
extern "C" FILE* popen(const char* command, const char* type) {
    ++gSpawns;
    return real<FILE* (*)(const char*, const char*)>("popen")(command, type);
}

namespace {

// Reads to the end of the stream without asking for a size, because files under /proc report a
// size of 0. A file that cannot be opened gives an empty string, which the callers use as their
// test for a missing file.
std::string slurp(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SystemInfo, ProcessorNameFromEachKernelLayout) {
    struct Case {
        const char* cpuinfo;
        const char* expected;
    } cases[] = {
        {"processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i7 CPU @ 2.80GHz  \r\n"
         "processor\t: 1\nmodel name\t: other\n",
         "Intel(R) Core(TM) i7 CPU @ 2.80GHz"},
        {"Processor\t: ARMv7 Processor rev 4 (v7l)\nprocessor\t: 0\nHardware\t: BCM2835\n",
         "ARMv7 Processor rev 4 (v7l)"},
        {"processor\t: 0\nBogoMIPS\t: 48.00\nHardware\t: Board\n", "Board"},
        {"processor\t: 0\nmodel name\t:\nHardware\t: Fallback\n", "Fallback"},
        {"", ""},
        {"garbage without colons", ""},
    };
    // The first processor's name wins, and trailing blanks and the carriage return are cut off.
    // Keys are case-sensitive: "Processor" holds a name, while "processor" is just an index.
    // "Hardware" is the fallback, also when "model name" is present but empty.
    for (const Case& c : cases) EXPECT_EQ(SystemInfo::parseCpuName(c.cpuinfo), c.expected) << c.cpuinfo;
}

TEST(SystemInfo, AvailableMemoryPrefersMemAvailable) {
    // The figures are in kilobytes and the result is in bytes. MemAvailable wins although MemFree
    // comes earlier in the text.
    EXPECT_EQ(SystemInfo::parseAvailableMemory("MemTotal: 100 kB\nMemFree: 20 kB\nMemAvailable: 50 kB\n"),
              int64_t(50) * 1024);
    EXPECT_EQ(SystemInfo::parseAvailableMemory("MemTotal: 100 kB\nMemFree: 20 kB\n"), int64_t(20) * 1024);
    // 64-bit: 64 GiB of kilobytes does not wrap.
    EXPECT_EQ(SystemInfo::parseAvailableMemory("MemAvailable: 67108864 kB\n"), int64_t(1) << 36);
    // An unreadable number gives no value instead of 0, so a caller can tell "unknown" from "no
    // memory left".
    EXPECT_FALSE(SystemInfo::parseAvailableMemory("MemAvailable: lots\n").has_value());
    EXPECT_FALSE(SystemInfo::parseAvailableMemory("").has_value());
}

TEST(SystemInfo, OsReleaseValuesUnquoted) {
    const char* text =
        "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME='Debian'\nVERSION_ID=\"12\"\n"
        "ID=debian\nVERSION_CODENAME=\nQUOTED=\"a \\\"b\\\"\"\n";
    EXPECT_EQ(SystemInfo::parseOsRelease(text, "PRETTY_NAME"), "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(SystemInfo::parseOsRelease(text, "NAME"), "Debian");
    EXPECT_EQ(SystemInfo::parseOsRelease(text, "VERSION_ID"), "12");
    EXPECT_EQ(SystemInfo::parseOsRelease(text, "ID"), "debian");
    // The backslashes that escape the inner quotes are removed together with the outer quotes.
    EXPECT_EQ(SystemInfo::parseOsRelease(text, "QUOTED"), "a \"b\"");
    // A key with an empty value and a key that is absent both give an empty string.
    EXPECT_EQ(SystemInfo::parseOsRelease(text, "VERSION_CODENAME"), "");
    EXPECT_EQ(SystemInfo::parseOsRelease(text, "VERSION"), "");  // a prefix of another key is not it
}

TEST(SystemInfo, MemoryDeviceRecords) {
    // Builds an SMBIOS memory device record: type at byte 0, declared length at byte 1, size in
    // two bytes from 0x0C with the low byte first, and memory type at 0x12. For example, 8192 is
    // stored as 0x00 then 0x20. The bytes argument is the real size of the data, so a record can
    // be shorter than its header claims.
    auto record = [](uint8_t type, uint8_t length, uint16_t size, uint8_t memType, size_t bytes) {
        std::string raw(bytes, '\0');
        if (bytes > 0) raw[0] = static_cast<char>(type);
        if (bytes > 1) raw[1] = static_cast<char>(length);
        if (bytes > 0x0D) {
            raw[0x0C] = static_cast<char>(size & 0xFF);
            raw[0x0D] = static_cast<char>(size >> 8);
        }
        if (bytes > 0x12) raw[0x12] = static_cast<char>(memType);
        return raw;
    };
    EXPECT_EQ(SystemInfo::parseMemoryDevice(record(17, 0x28, 8192, 26, 0x30)), 26);
    EXPECT_EQ(SystemInfo::parseMemoryDevice(record(17, 0x28, 4096, 24, 0x30)), 24);
    EXPECT_FALSE(SystemInfo::parseMemoryDevice(record(17, 0x28, 0, 26, 0x30)).has_value());  // empty slot
    // The next three records each break one condition: a structure type other than 17, a declared
    // length of 0x10 that ends before the memory type at 0x12, and data that stops at 0x10
    // although the header declares 0x28.
    EXPECT_FALSE(SystemInfo::parseMemoryDevice(record(16, 0x28, 8192, 26, 0x30)).has_value());
    EXPECT_FALSE(SystemInfo::parseMemoryDevice(record(17, 0x10, 8192, 26, 0x30)).has_value());
    EXPECT_FALSE(SystemInfo::parseMemoryDevice(record(17, 0x28, 8192, 26, 0x10)).has_value());
    EXPECT_FALSE(SystemInfo::parseMemoryDevice("").has_value());
}

TEST(SystemInfo, StatmResidentPages) {
    // The second field is the resident page count, so 678 pages of 4096 bytes give 2777088. Unlike
    // the parsers above, this one reports failure as 0.
    EXPECT_EQ(SystemInfo::parseStatmResident("12345 678 90 1 0 2 0\n", 4096), int64_t(678) * 4096);
    EXPECT_EQ(SystemInfo::parseStatmResident("", 4096), 0);
    EXPECT_EQ(SystemInfo::parseStatmResident("1 x", 4096), 0);
}

TEST(SystemInfo, GatheredFactsMatchThisMachine) {
    const SystemInfo info = SystemInfo::gather();
    // The parser has its own test, so what this adds is that gathering reads the same source and
    // stores the result.
    EXPECT_EQ(info.cpuName, SystemInfo::parseCpuName(slurp("/proc/cpuinfo")));
    EXPECT_FALSE(info.cpuName.empty());

    struct sysinfo si {};
    ASSERT_EQ(sysinfo(&si), 0);
    // totalram counts units of mem_unit bytes, and it is widened before the multiplication so that
    // the product is computed in 64 bits.
    EXPECT_EQ(info.totalMemory, int64_t(si.totalram) * si.mem_unit);
    EXPECT_GT(info.freeMemory, 0);
    EXPECT_LE(info.freeMemory, info.totalMemory);

    std::string osRelease = slurp("/etc/os-release");
    // The second path is tried when the first file is missing or empty. If neither has text, the
    // checks on the system's name are left out.
    if (osRelease.empty()) osRelease = slurp("/usr/lib/os-release");
    if (!osRelease.empty()) {
        EXPECT_EQ(info.osLabel, SystemInfo::parseOsRelease(osRelease, "PRETTY_NAME"));
        EXPECT_FALSE(info.osVersion.empty());
    }
    // No window and no GL context here.
    EXPECT_EQ(info.glRenderer, "");
    // -1 means that the amount is unknown.
    EXPECT_EQ(info.videoMemoryKb, -1);
}

TEST(SystemInfo, ProcessFigures) {
    const int64_t resident = SystemInfo::residentMemory();
    std::istringstream statm(slurp("/proc/self/statm"));
    int64_t size = 0, pages = 0;
    statm >> size >> pages;
    const int64_t fromTest = pages * sysconf(_SC_PAGESIZE);
    EXPECT_GT(resident, 0);
    // The two readings are taken at different moments, and memory use can change in between, hence
    // the margin of 16 MiB.
    EXPECT_NEAR(double(resident), double(fromTest), 16.0 * 1024 * 1024);

    const double before = SystemInfo::processCpuSeconds();
    // volatile keeps the compiler from removing the loop, whose only purpose is to use enough
    // processor time for the counter to move.
    volatile double sink = 0;
    for (int i = 0; i < 2000000; ++i) sink = sink + i * 0.5;
    EXPECT_GT(SystemInfo::processCpuSeconds(), before);
    EXPECT_GE(before, 0.0);
}

TEST(SystemInfo, CompleteWithoutPathOrShell) {
    const char* oldPath = std::getenv("PATH");
    // The value is copied because the pointer from getenv() may no longer be valid once setenv()
    // changes the variable.
    const std::string keptPath = oldPath ? oldPath : "";
    setenv("PATH", "", 1);
    setenv("SHELL", "/nonexistent/shell", 1);
    // The counter runs for the whole process, so only the difference across the call says
    // anything.
    const int spawnsBefore = gSpawns.load();
    const SystemInfo info = SystemInfo::gather();
    EXPECT_EQ(gSpawns.load(), spawnsBefore);
    setenv("PATH", keptPath.c_str(), 1);

    EXPECT_FALSE(info.cpuName.empty());
    EXPECT_GT(info.totalMemory, 0);
    EXPECT_GT(info.freeMemory, 0);
    if (!slurp("/etc/os-release").empty()) {
        EXPECT_FALSE(info.osLabel.empty());
    }
    // The counter sees a spawn when there is one.
    const int probe = gSpawns.load();
    (void)system(nullptr);
    // system(nullptr) runs no command and merely asks whether a shell is available, but the
    // wrapper counts it. Without this check, a wrapper that was never reached would also leave the
    // count unchanged above.
    EXPECT_EQ(gSpawns.load(), probe + 1);
}

TEST(SystemInfo, LoginNameFromUser) {
    const char* old = std::getenv("USER");
    const std::string kept = old ? old : "";
    setenv("USER", "player", 1);
    EXPECT_EQ(SystemInfo::loginName(), "player");
    unsetenv("USER");
    // An unset variable gives an empty name.
    EXPECT_EQ(SystemInfo::loginName(), "");
    if (old) setenv("USER", kept.c_str(), 1);
}

}  // namespace
