// The restart after an update, on downloaded files: the input is split at NUL bytes into the
// digest list, then pairs of a file name and its bytes. A name is a file of the download
// folder, "^name" one already in the install, "~name" a symbolic link in the download folder
// and "%name" one in the install, both leading to a folder outside. In the digest list "@"
// stands for the digest of the downloaded file the line names (so that lines can match).
// Whatever the download holds, nothing outside the install changes, and a restart that
// reports success has put every listed file in place with its downloaded bytes.
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/support/Harness.h"
#include "source/shell/PostUpdate.h"

namespace fs = std::filesystem;
using game::PostUpdate;

namespace {

// A name the harness may create: relative, plain segments, short.
bool plainName(const std::string& name) {
    if (name.empty() || name.size() > 80 || name.front() == '/') return false;
    std::stringstream in(name);
    std::string segment;
    int segments = 0;
    while (std::getline(in, segment, '/'))
        if (segment.empty() || segment == "." || segment == ".." || ++segments > 6) return false;
    if (name.back() == '/') return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '\\') return false;
    return true;
}

std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write(const fs::path& file, const std::string& bytes) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

// Every entry below a folder with its bytes (links as their target).
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string rel = it->path().lexically_relative(folder).generic_string();
        const fs::file_status st = it->symlink_status(ec);
        if (fs::is_symlink(st))
            out[rel] = "-> " + fs::read_symlink(it->path(), ec).string();
        else if (fs::is_regular_file(st))
            out[rel] = read(it->path());
        else
            out[rel] = "/";
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts = fuzz::parts(data, size);
    const fs::path base = fs::path(fuzz::memoryFolder()) / "update";
    const fs::path install = base / "install", cache = install / PostUpdate::CACHE,
                   outside = base / "outside";
    std::error_code ec;
    fs::remove_all(base, ec);
    fs::create_directories(cache);
    write(outside / "kept", "outside");
    write(install / "game", "old");

    std::map<std::string, std::string> downloaded;
    for (size_t i = 1; i + 1 < parts.size() && i < 17; i += 2) {
        std::string name = parts[i];
        const char kind = name.empty() ? 0 : name[0];
        if (kind == '^' || kind == '~' || kind == '%') name.erase(0, 1);
        if (!plainName(name) || name == PostUpdate::CACHE ||
            name.starts_with(std::string(PostUpdate::CACHE) + "/"))
            continue;
        if (kind == '^') {
            write(install / name, parts[i + 1]);
        } else if (kind == '~' || kind == '%') {
            const fs::path link = (kind == '~' ? cache : install) / name;
            fs::create_directories(link.parent_path(), ec);
            fs::create_directory_symlink(outside, link, ec);
        } else if (!fs::exists(fs::symlink_status(cache / name, ec))) {
            write(cache / name, parts[i + 1]);
            if (fs::is_regular_file(fs::symlink_status(cache / name, ec))) downloaded[name] = parts[i + 1];
        }
    }

    // "@" at the start of a line: the digest of the file the line names.
    std::string list;
    std::stringstream lines(parts[0]);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("@") && line.size() > 3) {
            std::string name = line.substr(3);
            if (!name.empty() && name.back() == '\r') name.pop_back();
            const std::string digest = downloaded.count(name)
                                           ? PostUpdate::sha256File((cache / name).string())
                                           : std::string(64, '0');
            line = digest + line.substr(1);
        }
        list += line + "\n";
    }
    write(cache / PostUpdate::DIGESTS, list);

    const std::map<std::string, std::string> before = snapshot(outside);
    int pid = 0;
    const int status = PostUpdate::run(install.string(), "/bin/true", &pid);
    if (pid > 0) waitpid(pid, nullptr, 0);
    if (snapshot(outside) != before) std::abort();  // nothing outside the install changes
    if (status == 0) {
        if (fs::exists(fs::symlink_status(cache, ec))) std::abort();
        // Every listed file is in place with its downloaded bytes (only downloaded files match).
        for (const auto& [name, bytes] : downloaded)
            if (!fs::is_regular_file(fs::symlink_status(install / name, ec)) || read(install / name) != bytes)
                std::abort();
    }
    fs::remove_all(base, ec);
    return 0;
}
