#pragma once

#include "platform/geom/Matrix.h"
#include "vexel/VxSprite.h"

namespace vexel {

// A sprite drawn with a skew in degrees on each axis, or with a matrix of the caller's.
class VxSkewedSprite : public VxSprite {
    VX_PROPERTIES(VxSkewedSprite)
public:
    explicit VxSkewedSprite(Float x = 0, Float y = 0, const VxGraphicAsset& graphic = nullptr);

    // Skew angles in degrees: x shears horizontally, y vertically. Pooled and owned.
    Ref<VxPoint> skew;
    // Used instead of angle and skew while matrixExposed is set.
    platform::Matrix transformMatrix;
    Bool matrixExposed = false;

    void updateSkewMatrix();
    Bool isSimpleRender(VxCamera* camera = nullptr) override;
    void drawComplex(VxCamera* camera) override;
    void destroy() override;

    const platform::Matrix& get_skewMatrix() const { return _skewMatrix; }

private:
    platform::Matrix _skewMatrix;
};

}  // namespace vexel
