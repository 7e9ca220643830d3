#pragma once

#include <functional>
#include <vector>

#include "vexel/VxTypes.h"

namespace vexel {

// Walks a group's member list (the list itself, not a copy) and returns its non-empty
// slots that the filter accepts. Slots added after the iterator was made are not seen;
// the list must outlive the iterator.
template <class T>
class VxTypedGroupIterator {
public:
    VxTypedGroupIterator(const std::vector<Ref<T>>& groupMembers, std::function<Bool(T*)> filter = nullptr)
        : _groupMembers(&groupMembers),
          _filter(std::move(filter)),
          _length(static_cast<Int>(groupMembers.size())) {}

    Bool hasNext() {
        while (_cursor < _length && static_cast<size_t>(_cursor) < _groupMembers->size()) {
            T* m = (*_groupMembers)[_cursor].get();
            if (m && (!_filter || _filter(m))) break;
            ++_cursor;
        }
        return _cursor < _length && static_cast<size_t>(_cursor) < _groupMembers->size();
    }

    T* next() { return hasNext() ? (*_groupMembers)[_cursor++].get() : nullptr; }

private:
    const std::vector<Ref<T>>* _groupMembers;
    std::function<Bool(T*)> _filter;
    Int _cursor = 0;
    Int _length;
};

}  // namespace vexel
