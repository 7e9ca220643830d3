#pragma once

#include <type_traits>

#include "source/data/ChartRecord.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

// A key of a chart record as a member by name of type T (String, Float, Int or Bool): read
// as the record's typed readers give it (a missing or mistyped value reads as their
// fallback), written into the record, where every holder sees it.
template <class T, class R>
void addRecordKey(vexel::VxPropertyRegistry::Builder<R>& b, const char* key) {
    b.prop(
        key,
        [key](R& r) -> T {
            if constexpr (std::is_same_v<T, String>)
                return r.getString(key);
            else if constexpr (std::is_same_v<T, bool>)
                return r.getBool(key);
            else if constexpr (std::is_same_v<T, Int>)
                return r.getInt(key);
            else
                return r.getFloat(key);
        },
        [key](R& r, const T& v) { r.set(key, v); });
}

}  // namespace game
