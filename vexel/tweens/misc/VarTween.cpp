/*
 * Animates members found by name through the property registry. Setting up resolves each path to
 * the object that owns its last member and stores the end value; start values are read only at the
 * first update past the delay, so changes made to the members before then count. From there on
 * each update writes start + range * scale through the accessors kept at capture. _propertyInfos
 * and _steps run in parallel, entry by entry, and must be filled and cleared together.
 */
#include "vexel/tweens/misc/VarTween.h"
#include "platform/core/Dynamic.h"
#include "vexel/util/VxPropertyRegistry.h"

#include <cmath>
#include <string_view>

namespace vexel {

namespace {

String inQuotes(std::string_view s) { return "\"" + String(s) + "\""; }

}  // namespace

// The match key stays null until finishVars() has seen every owner, because a null key rules out
// no object in the manager's search.
void VarTween::resetVars(const VxTweenTarget& object, Float duration_) {
    _object = object;
    _matchKey = nullptr;
    _propertyInfos.clear();
    _steps.clear();
    duration = duration_;
    start();
}

VarTween* VarTween::tween(const VxTweenTarget& object, const VxTweenFields& fields, Float duration_) {
    resetVars(object, duration_);
    initializeVars(fields);
    return this;
}

VarTween* VarTween::tweenRecord(const VxTweenTarget& object, const Dynamic& properties, Float duration_) {
    resetVars(object, duration_);
    initializeVars(properties);
    return this;
}

void VarTween::initializeVars(const VxTweenFields& fields) {
    _propertyInfos.reserve(fields.size());
    _steps.reserve(fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        const String& path = fields[i].path;
        bool repeated = false;
        // The first of two equal paths wins: "x" to 10 followed by "x" to 20 leaves one step,
        // ending at 10.
        for (size_t j = 0; j < i && !repeated; ++j) repeated = fields[j].path == path;
        if (!repeated) addVar(path, fields[i].to);
    }
    finishVars();
}

void VarTween::initializeVars(const Dynamic& properties) {
    // Records, arrays and strings are containers; only records have keys.
    if (!properties.is_object() && !properties.is_array() && !properties.is_string())
        throw Error("Unsupported properties container - use an object containing key/value pairs.");
    // An array or a string is accepted but adds no steps, so such a tween runs its time without
    // writing a member.
    if (!properties.is_object()) return;
    _propertyInfos.reserve(properties.size());
    _steps.reserve(properties.size());
    for (const auto& [fieldPath, end] : properties.items()) addVar(fieldPath, platform::dynamicToFloat(end));
    finishVars();
}

// Walks all but the last part of the path. For "scale.x" the loop looks up "scale" and moves
// target to that object, leaving "x" as the field. A missing or null object on the way throws
// here, whereas the last name is not looked up until setStartValues().
void VarTween::addVar(std::string_view fieldPath, Float end) {
    VxPropertyTarget target = _object.target;
    Ref<RefCounted> holder = _object.holder;
    std::string_view rest = fieldPath;
    for (size_t dot = rest.find('.'); dot != std::string_view::npos; dot = rest.find('.')) {
        const std::string_view component = rest.substr(0, dot);
        VxPropertyRegistry::Found f;
        if (target) f = target.registry->find(target.self, component);
        target = f.property && f.property->type == VxPropertyType::OBJECT ? f.property->getObject(f.self)
                                                                          : VxPropertyTarget{};
        if (!target)
            throw Error("The object does not have the property " + inQuotes(component) + " in " +
                        inQuotes(fieldPath));
        // The holder must follow the target, so that the entry keeps the member's owner alive
        // rather than the object the path began at. It is empty when the owner is not a shared
        // object held by a Ref.
        holder = VxTweenTarget::of(target).holder;
        rest.remove_prefix(dot + 1);
    }
    PropertyInfo info;
    info.object = target;
    info.holder = std::move(holder);
    info.field = String(rest);
    Step step;
    // range holds the end value until setStartValues() subtracts the start from it.
    step.range = end;
    _propertyInfos.push_back(std::move(info));
    _steps.push_back(step);
}

void VarTween::finishVars() {
    // The object and at most one other owner of members: no third object can match.
    _matchKey = _object.identity();
    _matchKey2 = nullptr;
    for (const PropertyInfo& info : _propertyInfos) {
        if (info.object.self == _matchKey || info.object.self == _matchKey2) continue;
        // A third owner does not fit into two keys, as with "x", "scale.x" and a member of yet
        // another object. Both keys are then cleared and isTweenOf() has to decide.
        if (_matchKey2) {
            _matchKey = _matchKey2 = nullptr;
            break;
        }
        _matchKey2 = info.object.self;
    }
    noteMatchKeysChanged();
}

// Turns end values into distances: an end of 10 with a start of 4 leaves a range of 6. It may run
// only once per setup, since a second run would subtract from a range that is already a distance.
void VarTween::setStartValues() {
    // Every member is checked (and its accessor kept) before any start value is taken, so
    // a refused capture leaves the tween as it was and is refused again at the next update.
    VxInlineVector<Float, 8> starts;
    starts.reserve(_propertyInfos.size());
    for (size_t i = 0; i < _propertyInfos.size(); ++i) {
        const PropertyInfo& info = _propertyInfos[i];
        VxPropertyRegistry::Found f;
        if (info.object) f = info.object.registry->find(info.object.self, info.field);
        if (!f.property) throw Error("The object does not have the property " + inQuotes(info.field));
        const VxPropertyType kind = f.property->type;
        const Bool isObject = kind == VxPropertyType::OBJECT;
        const Bool isValue = !isObject && kind != VxPropertyType::LIST;
        const Dynamic value = isValue ? f.property->get(f.self) : Dynamic();
        // A member that holds null counts as missing, an object or a list as not numeric.
        if (isObject ? !f.property->getObject(f.self) : isValue && value.is_null())
            throw Error("The object does not have the property " + inQuotes(info.field));
        const Bool numeric = kind == VxPropertyType::FLOAT || kind == VxPropertyType::INT;
        const Float start = numeric ? platform::dynamicToFloat(value) : 0;
        // Refusing NaN also keeps the marker sound: update() takes a NaN start value to mean that
        // nothing has been captured yet.
        if (!numeric || std::isnan(start))
            throw Error("The property " + inQuotes(info.field) + " is not numeric.");
        if (!f.property->set)
            throw Error("Property " + inQuotes(info.field) + " of " + info.object.registry->className() +
                        " is read-only");
        // The accessor is kept with the self pointer that find() returned beside it, and the two
        // must be used together.
        _steps[i].property = f.property;
        _steps[i].self = f.self;
        starts.push_back(start);
    }
    for (size_t i = 0; i < _steps.size(); ++i) {
        _steps[i].startValue = starts[i];
        _steps[i].range -= starts[i];
    }
    _targetHint = _steps.empty() ? nullptr : _steps.front().self;
}

// While the delay lasts only the base class runs and no member is read or written. The delay is
// judged by the time before this step, so the step that crosses it still writes nothing.
void VarTween::update(Float elapsed) {
    const Float delay = executions > 0 ? loopDelay : startDelay;
    if (_secondsSinceStart < delay) {
        VxTween::update(elapsed);
        return;
    }
    if (!_steps.empty() && std::isnan(_steps.front().startValue)) setStartValues();
    VxTween::update(elapsed);
    // A tween that the base update leaves inactive writes no more values.
    if (!active) return;
    // The setters may run any code, even code that destroys this tween: index anew each time.
    for (size_t i = 0; i < _steps.size(); ++i) {
        const Step& step = _steps[i];
        const Float v = step.startValue + step.range * scale;
        // setFloat is preferred because it takes the number without wrapping it in a Dynamic. An
        // Int member without it gets the value cut to an integer, so 2.5 is written as 2.
        if (step.property->setFloat)
            step.property->setFloat(step.self, v);
        else if (step.property->type == VxPropertyType::INT)
            step.property->set(step.self, Dynamic(num::toInt(v)));
        else
            step.property->set(step.self, Dynamic(v));
    }
}

// The field is compared with the last part of a path, and only for the object owning it. A tween
// of a sprite's "scale.x" matches the sprite without a field and the scale object with "x", but
// not the sprite with "x".
Bool VarTween::isTweenOf(const void* object, const String* field) const {
    if (object == _object.identity() && !field) return true;
    for (const PropertyInfo& info : _propertyInfos)
        if (info.object.self == object && (!field || *field == info.field)) return true;
    return false;
}

void VarTween::destroy() {
    VxTween::destroy();
    _matchKey = nullptr;
    _object = nullptr;
    _propertyInfos.clear();
    _steps.clear();
}

const VxPropertyRegistry& VarTween::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.tweens.misc.VarTween", &VxTween::staticProperties(),
                               &vxToParent<VarTween, VxTween>);
        VxProperty object;
        object.name = "_object";
        object.type = VxPropertyType::OBJECT;
        object.nullable = true;
        object.objectRegistry = &VxTween::staticProperties;  // any class: reads only
        // The returned target carries the registry of the object's own class, so a path leading
        // through _object finds that class's members.
        object.getObject = [](void* self) { return static_cast<VarTween*>(self)->_object.target; };
        reg.add(std::move(object));
        VxPropertyRegistry::Builder<VarTween>(reg)
            .method("tween",
                    [](VarTween& t, const VxValue& object, const Dynamic& values, Float duration) {
                        return t.tween(VxTweenTarget::of(object.object), values, duration);
                    })
            .method("setStartValues", &VarTween::setStartValues);
        return reg;
    }();
    return r;
}

}  // namespace vexel
