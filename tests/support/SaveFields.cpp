/*
 * Setters put one field at a time into the bound save's Dynamic record, and getters look a field
 * up and check its kind before converting it. The record is looked up afresh on each call, so a
 * test may bind another save between two calls. FieldList holds its values apart from the save
 * until write() sends them through the same path as the setters, so a save must be bound by then,
 * not while the list is filled.
 */
#include "support/SaveFields.h"

#include <gtest/gtest.h>

#include "platform/core/Dynamic.h"
#include "vexel/VxG.h"
#include "vexel/util/VxSave.h"

namespace testing_support::save {

namespace {

platform::Dynamic* record() { return vexel::VxG::save ? vexel::VxG::save->data : nullptr; }

void put(std::string_view field, platform::Dynamic value) {
    platform::Dynamic* r = record();
    if (!r) {
        // A non-fatal failure: the value is dropped and the test runs on.
        ADD_FAILURE() << "save field " << field << " written while the save is unbound";
        return;
    }
    (*r)[std::string(field)] = std::move(value);
}

// The result points into the record itself, so use it before the record changes. A field holding
// null still gives a pointer, which is how has() tells it from a missing one.
const platform::Dynamic* read(const platform::Dynamic* r, std::string_view field) {
    if (!r || !r->is_object()) return nullptr;
    auto it = r->find(std::string(field));
    return it == r->end() ? nullptr : &*it;
}
const platform::Dynamic* read(std::string_view field) { return read(record(), field); }

}  // namespace

void setBool(std::string_view field, bool value) { put(field, value); }
void setInt(std::string_view field, platform::Int value) { put(field, value); }
void setFloat(std::string_view field, platform::Float value) { put(field, value); }
void setString(std::string_view field, const std::string& value) { put(field, value); }
void setBools(std::string_view field, const std::vector<bool>& values) {
    platform::Dynamic list = platform::Dynamic::array();
    for (bool v : values) list.push_back(v);
    put(field, std::move(list));
}
void setNull(std::string_view field) { put(field, nullptr); }

void remove(std::string_view field) {
    // Unlike a write, removing from an unbound save passes silently.
    if (platform::Dynamic* r = record(); r && r->is_object()) r->erase(std::string(field));
}

bool has(std::string_view field) { return read(field) != nullptr; }

bool isNull(std::string_view field) {
    const platform::Dynamic* v = read(field);
    return !v || v->is_null();
}

std::optional<bool> getBool(std::string_view field) {
    const platform::Dynamic* v = read(field);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

std::optional<platform::Int> getInt(std::string_view field) {
    const platform::Dynamic* v = read(field);
    // A number stored as a float gives nothing, even a whole one such as 2.0.
    if (!v || !v->is_number_integer()) return std::nullopt;
    return v->get<platform::Int>();
}

std::optional<platform::Float> getFloat(std::string_view field) {
    const platform::Dynamic* v = read(field);
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<platform::Float>();
}

std::optional<std::string> getString(std::string_view field) {
    const platform::Dynamic* v = read(field);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

std::optional<std::vector<bool>> getBools(std::string_view field) {
    const platform::Dynamic* v = read(field);
    if (!v || !v->is_array()) return std::nullopt;
    std::vector<bool> out;
    for (const platform::Dynamic& e : *v) {
        // One element of another kind rejects the whole list: [true, 1] gives nothing, not [true].
        if (!e.is_boolean()) return std::nullopt;
        out.push_back(e.get<bool>());
    }
    return out;
}

std::string text(std::string_view field) {
    const platform::Dynamic* v = read(field);
    return v ? v->dump() : "";
}

std::string text(const vexel::VxSave& save, std::string_view field) {
    const platform::Dynamic* v = read(save.data, field);
    return v ? v->dump() : "";
}

FieldList::Slot& FieldList::Slot::set(Value v) {
    for (auto& [name, value] : list_.fields_)
        if (name == field_) {
            // Replacing in place keeps the first position: a=1, b=2, a=3 leaves a=3, b=2.
            value = std::move(v);
            return *this;
        }
    list_.fields_.emplace_back(field_, std::move(v));
    return *this;
}

void FieldList::write() const {
    // The visitor passes each value in its own type, so a bool is stored as a bool and not as a
    // number. The list keeps its fields and can be written again.
    for (const auto& field : fields_)
        std::visit([&field](const auto& v) { put(field.first, v); }, field.second);
}

}  // namespace testing_support::save
