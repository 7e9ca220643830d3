#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Types.h"

namespace vexel {
class VxSave;
}

// Typed writes and reads of the bound save record's fields (VxG.save), so that a test which
// prepares or checks the save needs no record type. A write while the save is unbound fails
// the test. A read gives nothing when the save is unbound, the field is missing or it holds
// another kind of value; reads never add a field.
namespace testing_support::save {

void setBool(std::string_view field, bool value);
void setInt(std::string_view field, platform::Int value);
void setFloat(std::string_view field, platform::Float value);
void setString(std::string_view field, const std::string& value);
void setBools(std::string_view field, const std::vector<bool>& values);
// The field present with the value null.
void setNull(std::string_view field);
// The field gone.
void remove(std::string_view field);

// Whether the field is present (a null value counts).
bool has(std::string_view field);
// Missing or null.
bool isNull(std::string_view field);
std::optional<bool> getBool(std::string_view field);
// Integers only.
std::optional<platform::Int> getInt(std::string_view field);
// Either number kind.
std::optional<platform::Float> getFloat(std::string_view field);
std::optional<std::string> getString(std::string_view field);
// An array of booleans only.
std::optional<std::vector<bool>> getBools(std::string_view field);
// The field as the save file writes it ("true", "0", "0.5", "\"K\""), "" when it is missing: of
// the bound save, or of another save (one bound to the same file reads what is on disk).
std::string text(std::string_view field);
std::string text(const vexel::VxSave& save, std::string_view field);

// Fields to write into the save later (a fixture's fields the screen finds when it is
// created): `fields["ghost"] = false;`. A name given again takes the new value.
class FieldList {
public:
    using Value = std::variant<bool, platform::Int, platform::Float, std::string>;

    class Slot {
    public:
        Slot& operator=(bool v) { return set(v); }
        Slot& operator=(platform::Int v) { return set(v); }
        Slot& operator=(platform::Float v) { return set(v); }
        Slot& operator=(const char* v) { return set(std::string(v)); }
        Slot& operator=(const std::string& v) { return set(v); }

    private:
        friend class FieldList;
        Slot(FieldList& list, std::string_view field) : list_(list), field_(field) {}
        Slot& set(Value v);
        FieldList& list_;
        std::string field_;
    };

    Slot operator[](std::string_view field) { return Slot(*this, field); }
    void clear() { fields_.clear(); }
    bool empty() const { return fields_.empty(); }
    // Every field into the bound save, in the order first given.
    void write() const;

private:
    std::vector<std::pair<std::string, Value>> fields_;
};

}  // namespace testing_support::save
