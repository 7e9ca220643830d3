/*
 * Reads and writes single keys of the bound save record. Every access starts at record(), so an
 * unbound save, or one whose data is not an object, reads as having no keys and refuses writes.
 * The typed readers go through get and do not convert between kinds, and the typed writers wrap
 * their value and end in the one set that takes a Dynamic.
 */
#include "source/data/SaveValue.h"

#include "platform/core/Dynamic.h"
#include "vexel/VxG.h"
#include "vexel/util/VxSave.h"

namespace game {

using platform::Dynamic;

Dynamic* SaveValue::record() {
    if (!vexel::VxG::save || !vexel::VxG::save->data) return nullptr;
    Dynamic* d = vexel::VxG::save->data;
    return d->is_object() ? d : nullptr;
}

// The pointer leads into the record itself, so it must not be kept across a set: a new key can
// move the stored values.
const Dynamic* SaveValue::get(std::string_view key) {
    Dynamic* d = record();
    if (!d) return nullptr;
    auto it = d->find(key);
    return it == d->end() ? nullptr : &*it;
}

bool SaveValue::isSet(std::string_view key) {
    const Dynamic* v = get(key);
    return v && !v->is_null();
}

bool SaveValue::flag(std::string_view key) {
    const Dynamic* v = get(key);
    // Strict on purpose of the kind: the number 1 or the text "true" reads as false.
    return v && v->is_boolean() && v->get<bool>();
}

std::optional<platform::Float> SaveValue::number(std::string_view key) {
    const Dynamic* v = get(key);
    if (!v || !platform::dynamicIsNumber(*v)) return std::nullopt;
    return platform::dynamicToFloat(*v);
}

const platform::String* SaveValue::text(std::string_view key) {
    const Dynamic* v = get(key);
    return v && v->is_string() ? &v->get_ref<const platform::String&>() : nullptr;
}

bool SaveValue::set(std::string_view key, Dynamic value) {
    Dynamic* d = record();
    if (!d) return false;
    (*d)[std::string(key)] = std::move(value);
    return true;
}

bool SaveValue::set(std::string_view key, bool value) { return set(key, Dynamic(value)); }
bool SaveValue::set(std::string_view key, platform::Int value) { return set(key, Dynamic(value)); }
bool SaveValue::set(std::string_view key, platform::Float value) { return set(key, Dynamic(value)); }
bool SaveValue::set(std::string_view key, const char* value) {
    // A null text is stored as null, after which isSet is false though the key exists.
    return set(key, value ? Dynamic(value) : Dynamic());
}
bool SaveValue::set(std::string_view key, const platform::String& value) { return set(key, Dynamic(value)); }
bool SaveValue::set(std::string_view key, const std::vector<bool>& values) {
    Dynamic list = Dynamic::array();
    for (bool v : values) list.push_back(v);
    return set(key, std::move(list));
}

}  // namespace game
