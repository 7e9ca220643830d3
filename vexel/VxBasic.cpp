/*
 * Gives the base object its default behaviour: an ID from a shared counter, flags that switch
 * through virtual setters, a camera lookup and access to members by name. kill, revive and destroy
 * go through the setters, so a subclass that overrides one sees those changes too. Without a
 * camera list of its own the object uses VxCamera's default list. Access by name goes through a
 * property registry that is built once and shared.
 */
#include "vexel/VxBasic.h"

#include "platform/core/Dynamic.h"
#include "vexel/VxCamera.h"
#include "vexel/util/LabelValuePair.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxStringUtil.h"

namespace vexel {

Int VxBasic::idEnumerator = 0;

// Takes the counter's value, then moves it on, so the first two objects get 0 and 1.
VxBasic::VxBasic() : ID(idEnumerator) { idEnumerator = num::add(idEnumerator, 1); }

VxBasic::~VxBasic() = default;

// Drops only this object's hold on the list; other holders keep it. alive is left as it was.
void VxBasic::destroy() {
    set_exists(false);
    _cameras = nullptr;
}

void VxBasic::kill() {
    set_alive(false);
    set_exists(false);
}

void VxBasic::revive() {
    set_alive(true);
    set_exists(true);
}

void VxBasic::update(Float) {}

void VxBasic::draw() {}

// Covers the base's own fields only, whatever the subclass; a larger object has to override it to
// have the rest fetched.
void VxBasic::prefetchOwn(Bool) const { prefetchBytes(this, sizeof(VxBasic)); }

void VxBasic::prefetch(Bool) const {}

Bool VxBasic::set_visible(Bool value) { return visible = value; }
Bool VxBasic::set_active(Bool value) { return active = value; }
Bool VxBasic::set_exists(Bool value) { return exists = value; }
Bool VxBasic::set_alive(Bool value) { return alive = value; }

Ref<VxCamera> VxBasic::get_camera() const {
    // An own list that is empty counts as none here, while get_cameras returns that empty list.
    if (_cameras && !_cameras->empty()) return (*_cameras)[0];
    const auto& defaults = VxCamera::get_defaultCameras();
    if (defaults && !defaults->empty()) return (*defaults)[0];
    return nullptr;
}

// Changes the first entry of a list that may be shared, so other holders of the list see the new
// camera too. A null list gets a fresh one, which leaves the default list alone.
Ref<VxCamera> VxBasic::set_camera(const Ref<VxCamera>& value) {
    if (!_cameras)
        _cameras = makeRef<VxCameraList>(std::initializer_list<Ref<VxCamera>>{value});
    else if (_cameras->empty())
        _cameras->push_back(value);
    else
        (*_cameras)[0] = value;
    return value;
}

const Ref<VxCameraList>& VxBasic::get_cameras() const {
    return _cameras ? _cameras : VxCamera::get_defaultCameras();
}

const Ref<VxCameraList>& VxBasic::set_cameras(const Ref<VxCameraList>& value) {
    _cameras = value;
    return value;
}

String VxBasic::toString() {
    return VxStringUtil::getDebugString(
        {LabelValuePair::weak("active", active), LabelValuePair::weak("visible", visible),
         LabelValuePair::weak("alive", alive), LabelValuePair::weak("exists", exists)});
}

const VxPropertyRegistry& VxBasic::staticProperties() {
    // Built on the first call and kept. Flags are written through their setters, so a write by
    // name reaches overrides too.
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.VxBasic");
        VxPropertyRegistry::Builder<VxBasic>(reg)
            .field("ID", &VxBasic::ID)
            .prop("active", &VxBasic::active, &VxBasic::set_active)
            .prop("visible", &VxBasic::visible, &VxBasic::set_visible)
            .prop("alive", &VxBasic::alive, &VxBasic::set_alive)
            .prop("exists", &VxBasic::exists, &VxBasic::set_exists)
            .field("vexelType", &VxBasic::vexelType)
            .object<VxCamera>("camera", &VxBasic::get_camera,
                              [](VxBasic& b, VxCamera* c) { b.set_camera(Ref<VxCamera>(c)); });
        return reg;
    }();
    return r;
}

Dynamic VxBasic::getProperty(std::string_view name) { return propertyRegistry().get(propertySelf(), name); }

template <PlainValueType T>
std::optional<T> VxBasic::getProperty(std::string_view name) {
    return propertyRegistry().get<T>(propertySelf(), name);
}
// The template's body is only here, so these four are the types other files can link against.
template std::optional<Bool> VxBasic::getProperty<Bool>(std::string_view);
template std::optional<Int> VxBasic::getProperty<Int>(std::string_view);
template std::optional<Float> VxBasic::getProperty<Float>(std::string_view);
template std::optional<String> VxBasic::getProperty<String>(std::string_view);

void VxBasic::setProperty(std::string_view name, const Dynamic& value) {
    propertyRegistry().set(propertySelf(), name, value);
}
void VxBasic::setProperty(std::string_view name, Bool value) {
    propertyRegistry().set(propertySelf(), name, value);
}
void VxBasic::setProperty(std::string_view name, Int value) {
    propertyRegistry().set(propertySelf(), name, value);
}
void VxBasic::setProperty(std::string_view name, Float value) {
    propertyRegistry().set(propertySelf(), name, value);
}
void VxBasic::setProperty(std::string_view name, const char* value) {
    propertyRegistry().set(propertySelf(), name, value);
}
void VxBasic::setProperty(std::string_view name, const String& value) {
    propertyRegistry().set(propertySelf(), name, value);
}

}  // namespace vexel
