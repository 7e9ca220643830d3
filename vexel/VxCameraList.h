#pragma once

#include <vector>

#include "vexel/VxTypes.h"

namespace vexel {

class VxCamera;

// A list of cameras that several holders share and edit in place: the default cameras,
// an object's own cameras (which other objects may share), the camera front-end's lists.
class VxCameraList : public RefCounted, public std::vector<Ref<VxCamera>> {
public:
    VxCameraList();
    VxCameraList(std::initializer_list<Ref<VxCamera>> cameras);
    ~VxCameraList() override;

    // A new list holding that one camera.
    static Ref<VxCameraList> of(const Ref<VxCamera>& camera);
};

}  // namespace vexel
