#pragma once

#include <optional>
#include <vector>

#include "vexel/VxSprite.h"
#include "vexel/addons/ui/VxUIValue.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

// A constant of a class by name: read-only, the same for every object and for the class.
void addConstant(VxPropertyRegistry& registry, const char* name, const VxPlainValue& constant);

// An optional list of Int by name; writing null clears it to none.
template <class C>
void addIntListProperty(VxPropertyRegistry& registry, const char* name,
                        std::optional<std::vector<Int>> C::*member) {
    VxProperty p;
    p.name = name;
    p.type = VxPropertyType::LIST;
    p.nullable = true;
    p.getList = [member](void* self) {
        std::vector<VxValue> out;
        const auto& values = static_cast<C*>(self)->*member;
        if (values)
            for (Int v : *values) out.emplace_back(v);
        return out;
    };
    p.setList = [member](void* self, const std::vector<VxValue>* items) {
        auto& target = static_cast<C*>(self)->*member;
        if (!items) {
            target.reset();
            return;
        }
        std::vector<Int> values;
        values.reserve(items->size());
        for (size_t i = 0; i < items->size(); ++i)
            values.push_back(detail::MethodArg<Int>::from((*items)[i], i));
        target = std::move(values);
    };
    registry.add(std::move(p));
}

// A widget's parameter list as a list by name: plain values as values, widgets as objects.
// An XML element has no form by name and reads as null. Writing null clears the list.
template <class C>
void addParamsProperty(VxPropertyRegistry& registry) {
    VxProperty p;
    p.name = "params";
    p.type = VxPropertyType::LIST;
    p.nullable = true;
    p.getList = [](void* self) {
        std::vector<VxValue> out;
        const std::optional<VxUIParams>& params = static_cast<C*>(self)->get_params();
        if (!params) return out;
        out.reserve(params->size());
        for (const VxUIValue& v : *params) {
            if (v.widget) {
                VxValue item(VxPropertyTraits<VxSprite>::target(v.widget.get()));
                item.holder = v.widget;
                out.push_back(std::move(item));
            } else {
                out.emplace_back(v.value());
            }
        }
        return out;
    };
    p.setList = [](void* self, const std::vector<VxValue>* items) {
        if (!items) {
            static_cast<C*>(self)->set_params(std::nullopt);
            return;
        }
        VxUIParams params;
        params.reserve(items->size());
        for (size_t i = 0; i < items->size(); ++i) {
            const VxValue& item = (*items)[i];
            if (item.isObject())
                params.emplace_back(detail::MethodArg<Ref<VxSprite>>::from(item, i));
            else
                params.emplace_back(item.value());
        }
        static_cast<C*>(self)->set_params(std::move(params));
    };
    registry.add(std::move(p));
}

}  // namespace vexel
