/*
 * Builds and destroys camera lists where VxCamera is a complete type; the header only
 * forward-declares it for the files that include it.
 */
#include "vexel/VxCameraList.h"

#include "vexel/VxCamera.h"

namespace vexel {

VxCameraList::VxCameraList() = default;
VxCameraList::VxCameraList(std::initializer_list<Ref<VxCamera>> cameras)
    : std::vector<Ref<VxCamera>>(cameras) {}
VxCameraList::~VxCameraList() = default;

Ref<VxCameraList> VxCameraList::of(const Ref<VxCamera>& camera) {
    return makeRef<VxCameraList>(std::initializer_list<Ref<VxCamera>>{camera});
}

}  // namespace vexel
