#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/DynamicFwd.h"
#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"

namespace game {

using platform::Dynamic;
using platform::Float;
using platform::Int;
using platform::Ref;
using platform::String;

// A key-value record of a chart (the song record, a section), held by Ref and edited in
// place by every holder. Keys keep the order the file gave them; a key the file lacks
// stays missing, Int and Float stay apart, and keys nobody reads survive write-back.
//
// One key of each record holds a list of shared records (a song's sections, a section's
// note entries) kept as typed objects so that holders of one element see each other's
// edits; the subclass owns that list. A record read from something that is not a JSON
// object keeps that value as it is (it has no keys) and writes it back unchanged.
class ChartRecord : public platform::RefCounted {
public:
    ~ChartRecord() override;

    bool isRecord() const;
    // Whether the list key holds a list (of shared records).
    bool holdsList() const { return listHeld_; }
    bool has(std::string_view key) const;
    // Whether the key is present and not null (the list key, while it holds the list, is).
    bool isSet(std::string_view key) const;
    // The value of a key, null when missing. The list key gives a copy of the list in its
    // dynamic form.
    Dynamic get(std::string_view key) const;
    // Writes a key, appending it when new; writing the list key replaces the list with
    // fresh records made from the value (a value that is not an array is kept as it is
    // and leaves the list empty).
    void set(const String& key, Dynamic value);
    // The same with a plain value (a null text writes null).
    void set(const String& key, bool value);
    void set(const String& key, Int value);
    void set(const String& key, Float value);
    void set(const String& key, const char* value);
    void set(const String& key, const String& value);
    // Any other pointer would pass as a flag.
    template <class T>
    void set(const String& key, T* value) = delete;
    bool remove(std::string_view key);
    std::vector<String> keys() const;

    // Reads where a missing or mistyped value gives the fallback (a flag counts as true
    // only when it is the boolean true).
    Float getFloat(std::string_view key, Float fallback = 0) const;
    Int getInt(std::string_view key, Int fallback = 0) const;
    bool getBool(std::string_view key) const;
    // Text as it is; other values in their text form; missing or null gives "".
    String getString(std::string_view key) const;

    // The record as JSON values, its list included.
    Dynamic toDynamic() const;

protected:
    explicit ChartRecord(const char* listKey);
    // Takes the fields of value; an array under the list key goes to takeList.
    void assign(Dynamic value);
    // The list key's entry now stands for the typed list (appended when missing).
    void holdList();

    virtual void takeList(Dynamic list) = 0;
    virtual void clearList() = 0;
    virtual Dynamic listToDynamic() const = 0;

private:
    const Dynamic* find(std::string_view key) const;

    const char* listKey_;
    // While true, fields_[listKey_] is a null placeholder that keeps the key's place.
    bool listHeld_ = false;
    // A record (an object) from construction on.
    std::unique_ptr<Dynamic> fields_;
};

}  // namespace game
