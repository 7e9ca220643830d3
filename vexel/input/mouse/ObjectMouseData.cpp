#include "vexel/input/mouse/ObjectMouseData.h"

#include "vexel/input/mouse/VxMouseButton.h"

namespace vexel {

ObjectMouseData::ObjectMouseData(Ref<VxObject> object_, Callback onMouseDown_, Callback onMouseUp_,
                                 Callback onMouseOver_, Callback onMouseOut_, Bool mouseChildren_,
                                 Bool mouseEnabled_, Bool pixelPerfect_,
                                 std::optional<std::vector<Int>> mouseButtons_)
    : object(std::move(object_)),
      onMouseDown(std::move(onMouseDown_)),
      onMouseUp(std::move(onMouseUp_)),
      onMouseOver(std::move(onMouseOver_)),
      onMouseOut(std::move(onMouseOut_)),
      mouseChildren(mouseChildren_),
      mouseEnabled(mouseEnabled_),
      pixelPerfect(pixelPerfect_),
      mouseButtons(mouseButtons_ ? std::move(*mouseButtons_) : std::vector<Int>{VxMouseButtonID::LEFT}) {}

void ObjectMouseData::destroy() {
    object = nullptr;
    sprite = nullptr;
    onMouseDown = nullptr;
    onMouseUp = nullptr;
    onMouseClick = nullptr;
    onMouseDoubleClick = nullptr;
    onMouseOver = nullptr;
    onMouseOut = nullptr;
    onMouseMove = nullptr;
    onMouseWheel = nullptr;
    mouseButtons.clear();
}

}  // namespace vexel
