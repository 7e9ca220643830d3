/*
 * Keeps a record's plain values in one JSON object while the subclass holds the list under
 * listKey_ as typed objects. While listHeld_ is true the object has only null under that key, and
 * get and toDynamic rebuild the list through listToDynamic. Writes that touch the list key clear
 * the typed list and the flag first and only then hand a new array to takeList, so old entries are
 * gone before new ones arrive.
 */
#include "source/data/ChartRecord.h"

#include "platform/core/Dynamic.h"

namespace game {

using platform::dynamicToFloat;
using platform::dynamicToInt;
using platform::dynamicToString;

ChartRecord::ChartRecord(const char* listKey)
    : listKey_(listKey), fields_(std::make_unique<Dynamic>(Dynamic::object())) {}

ChartRecord::~ChartRecord() = default;

bool ChartRecord::isRecord() const { return fields_->is_object(); }

const Dynamic* ChartRecord::find(std::string_view key) const {
    if (!fields_->is_object()) return nullptr;
    // The result points into fields_, so use it before the next write or removal. For a held list
    // it points at the null placeholder, not at the list.
    for (auto it = fields_->begin(); it != fields_->end(); ++it)
        if (it.key() == key) return &it.value();
    return nullptr;
}

bool ChartRecord::has(std::string_view key) const { return find(key) != nullptr; }

bool ChartRecord::isSet(std::string_view key) const {
    const Dynamic* v = find(key);
    if (!v) return false;
    // The placeholder is null, so the list key needs its own test; a held list counts as set even
    // when it is empty.
    return (listHeld_ && key == listKey_) || !v->is_null();
}

Dynamic ChartRecord::get(std::string_view key) const {
    const Dynamic* v = find(key);
    if (!v) return nullptr;
    if (listHeld_ && key == listKey_) return listToDynamic();
    return *v;
}

void ChartRecord::set(const String& key, Dynamic value) {
    if (!fields_->is_object()) *fields_ = Dynamic::object();
    if (key == listKey_) {
        clearList();
        listHeld_ = false;
        if (value.is_array()) {
            holdList();
            takeList(std::move(value));
            // Going on to the write below would replace the placeholder with the moved-from value.
            return;
        }
    }
    (*fields_)[key] = std::move(value);
}

void ChartRecord::set(const String& key, bool value) { set(key, Dynamic(value)); }
void ChartRecord::set(const String& key, Int value) { set(key, Dynamic(value)); }
void ChartRecord::set(const String& key, Float value) { set(key, Dynamic(value)); }
// A text value cannot be built from a null pointer, so null is turned into a JSON null first.
void ChartRecord::set(const String& key, const char* value) { set(key, value ? Dynamic(value) : Dynamic()); }
void ChartRecord::set(const String& key, const String& value) { set(key, Dynamic(value)); }

bool ChartRecord::remove(std::string_view key) {
    if (!fields_->is_object()) return false;
    for (auto it = fields_->begin(); it != fields_->end(); ++it) {
        if (it.key() != key) continue;
        if (key == listKey_) {
            clearList();
            listHeld_ = false;
        }
        fields_->erase(it);
        return true;
    }
    return false;
}

std::vector<String> ChartRecord::keys() const {
    std::vector<String> out;
    if (!fields_->is_object()) return out;
    out.reserve(fields_->size());
    for (auto it = fields_->begin(); it != fields_->end(); ++it) out.push_back(it.key());
    return out;
}

Float ChartRecord::getFloat(std::string_view key, Float fallback) const {
    const Dynamic* v = find(key);
    return v ? dynamicToFloat(*v, fallback) : fallback;
}

Int ChartRecord::getInt(std::string_view key, Int fallback) const {
    const Dynamic* v = find(key);
    return v ? dynamicToInt(*v, fallback) : fallback;
}

bool ChartRecord::getBool(std::string_view key) const {
    const Dynamic* v = find(key);
    return v && v->is_boolean() && v->get<bool>();
}

String ChartRecord::getString(std::string_view key) const {
    const Dynamic* v = find(key);
    // A held list ends here too, because its placeholder is null: its key reads as "".
    if (!v || v->is_null()) return "";
    if (v->is_string()) return v->get<String>();
    return dynamicToString(get(key));
}

Dynamic ChartRecord::toDynamic() const {
    // This path also returns a value that is not an object, which has no fields to walk.
    if (!listHeld_) return *fields_;
    Dynamic out = Dynamic::object();
    for (auto it = fields_->begin(); it != fields_->end(); ++it)
        out[it.key()] = it.key() == listKey_ ? listToDynamic() : it.value();
    return out;
}

void ChartRecord::assign(Dynamic value) {
    clearList();
    listHeld_ = false;
    *fields_ = std::move(value);
    if (!fields_->is_object()) return;
    auto it = fields_->find(listKey_);
    if (it == fields_->end() || !it->is_array()) return;
    // The array is moved out and null left behind before takeList runs, so the entries are not
    // held in two forms and the key keeps its place in the order.
    Dynamic list = std::move(*it);
    *it = nullptr;
    listHeld_ = true;
    takeList(std::move(list));
}

void ChartRecord::holdList() {
    if (!fields_->is_object()) *fields_ = Dynamic::object();
    (*fields_)[listKey_] = nullptr;
    listHeld_ = true;
}

}  // namespace game
