#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace packgen {

// One animation an atlas must carry: the frames addByPrefix collects (names that start with
// the prefix and end in a number) and, for addByIndices, the indices that must resolve.
struct Animation {
    std::string prefix;
    int minFrames = 1;
    std::vector<int> indices;
};

// One row of the inventory: a file (a Sparrow atlas counts as its PNG and XML) that the pack
// must hold, what kind it is and the fixed facts other code relies on.
struct Entry {
    std::string path;  // relative to the game folder; a Sparrow atlas names its PNG
    std::string kind;  // png grid sparrow text json language manifest font ogg mp4 chart xml lua
    std::string req;   // "S!", "R!", "R" or "O"
    std::string use;   // where the game reads it
    std::optional<std::pair<int, int>> size;  // exact pixel size
    std::optional<std::pair<int, int>> cell;  // grid cell; size must divide into it
    std::vector<Animation> animations;
    bool embedded = false;  // drawn by the engine in code, not a file of the pack
    std::string pending;    // why it is not made yet; empty when the pack must hold it

    // The entry as written, for the fields a module reads itself; null when not set.
    const nlohmann::json& extra() const;
    void setExtra(nlohmann::json written);

    // The files the entry stands for (a Sparrow atlas: the PNG and the XML beside it).
    std::vector<std::string> files() const;

private:
    std::shared_ptr<const nlohmann::json> extra_;  // shared by copies of the entry
};

// The machine-readable inventory: libraries (name -> folder), the language keys, and the rows.
class Contract {
public:
    std::map<std::string, std::string> libraries;
    std::vector<std::string> languageKeys;
    std::vector<Entry> entries;

    // Throws std::runtime_error naming the entry that is malformed.
    static Contract parse(const std::string& text);
    static Contract load(const std::string& file);

    const Entry* find(const std::string& path) const;
    // The library whose folder holds the path most closely ("default" for assets/…); empty
    // for files outside every library (manifests, notices).
    std::string libraryOf(const std::string& path) const;

private:
    std::map<std::string, size_t> byPath_;
};

}  // namespace packgen
