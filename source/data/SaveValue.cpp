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

const Dynamic* SaveValue::get(std::string_view key) {
    Dynamic* d = record();
    if (!d) return nullptr;
    auto it = d->find(key);
    return it == d->end() ? nullptr : &*it;
}

bool SaveValue::flag(std::string_view key) {
    const Dynamic* v = get(key);
    return v && v->is_boolean() && v->get<bool>();
}

bool SaveValue::set(std::string_view key, Dynamic value) {
    Dynamic* d = record();
    if (!d) return false;
    (*d)[std::string(key)] = std::move(value);
    return true;
}

}  // namespace game
