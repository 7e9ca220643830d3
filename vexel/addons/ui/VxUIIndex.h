#pragma once

#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vexel/VxTypes.h"

namespace vexel {

// A string-keyed map of the layout container that keeps its keys in the order they were
// first stored, so walks over it (showThing of "*", the group search, the key lists) are
// the same on every run. Keys are looked up without copying.
template <class V>
class VxUIIndex {
public:
    using Entry = std::pair<String, V>;

    V* find(std::string_view key) {
        auto it = slots_.find(key);
        return it == slots_.end() ? nullptr : &entries_[it->second].second;
    }
    const V* find(std::string_view key) const {
        auto it = slots_.find(key);
        return it == slots_.end() ? nullptr : &entries_[it->second].second;
    }
    bool contains(std::string_view key) const { return slots_.find(key) != slots_.end(); }

    // A key already held keeps its place and takes the new value.
    V& set(std::string_view key, V value) {
        if (V* held = find(key)) {
            *held = std::move(value);
            return *held;
        }
        slots_.emplace(String(key), entries_.size());
        entries_.emplace_back(String(key), std::move(value));
        return entries_.back().second;
    }
    bool erase(std::string_view key) {
        auto it = slots_.find(key);
        if (it == slots_.end()) return false;
        const size_t at = it->second;
        slots_.erase(it);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
        for (size_t i = at; i < entries_.size(); ++i) slots_.find(entries_[i].first)->second = i;
        return true;
    }
    void clear() {
        entries_.clear();
        slots_.clear();
    }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    struct Equal {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const { return a == b; }
    };

    std::vector<Entry> entries_;
    std::unordered_map<String, size_t, Hash, Equal> slots_;
};

}  // namespace vexel
