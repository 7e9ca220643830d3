#pragma once

#include <optional>

#include "platform/display/BlendMode.h"
#include "platform/geom/ColorTransform.h"
#include "vexel/VxTypes.h"
#include "vexel/graphics/tile/VxDrawItemType.h"

namespace vexel {

class VxCamera;
class VxFrame;
class VxGraphic;
class VxMatrix;

// One batch of a camera's draw stack: draws of one graphic with the same flags, drawn by
// one platform call when the camera renders. Items live on a camera's stack or on their
// kind's free list (VxCamera) for the life of the program; reset keeps their buffers.
class VxDrawBaseItem : public RefCounted {
public:
    using Blend = std::optional<platform::BlendMode>;

    // Item renders since the game loop last set it to 0 (every tile draw).
    static Int drawCalls;

    // The next item of the camera's stack, in the order they were added. Not owned: every
    // item of a stack is held by its camera's chain of its kind, which runs the other way,
    // so an owning link would make a cycle that outlives the camera.
    VxDrawBaseItem* next = nullptr;
    Ref<VxGraphic> graphics;
    Bool antialiasing = false;
    Bool colored = false;
    Bool hasColorOffsets = false;
    Blend blend;
    // None once disposed.
    std::optional<VxDrawItemType> type;

    ~VxDrawBaseItem() override;

    virtual void reset();
    virtual void dispose();
    virtual void render(VxCamera* camera);
    virtual void addQuad(VxFrame* frame, const VxMatrix& matrix, const platform::ColorTransform* transform);
    virtual Int get_numVertices() const { return 0; }
    virtual Int get_numTriangles() const { return 0; }

protected:
    explicit VxDrawBaseItem(VxDrawItemType type) : type(type) {}
};

}  // namespace vexel
