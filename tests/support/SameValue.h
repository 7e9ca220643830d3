#pragma once

#include <cmath>

#include "platform/core/Dynamic.h"

namespace testing_support {

// The same value down to the kind of each number (unsigned, signed, float), the sign of a
// zero and the order of keys; NaN matches NaN.
inline bool sameValue(const platform::Dynamic& a, const platform::Dynamic& b) {
    if (a.type() != b.type()) return false;
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!sameValue(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
            if (x.key() != y.key() || !sameValue(x.value(), y.value())) return false;
        return true;
    }
    if (a.is_number_float()) {
        const double x = a.get<double>(), y = b.get<double>();
        return (std::isnan(x) && std::isnan(y)) || (x == y && std::signbit(x) == std::signbit(y));
    }
    return a == b;
}

}  // namespace testing_support
