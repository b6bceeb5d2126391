#pragma once

#include "ostrel/platform/engine/Vector.h"
#include "ostrel/platform/vcam/VirtualCameraExtension.h"

// Keeps a virtual camera on a fixed x and between two heights, after its pipeline has
// placed it.
class CameraBound : public Ostrel::VirtualCameraExtension {
    OSTREL_OBJECT(CameraBound, Ostrel::VirtualCameraExtension)

public:
    CameraBound() = default;

    // x: the camera's x; y: unused; z: the highest camera y; w: the lowest.
    Ostrel::Vector4 bound;

    void PostPipelineStage(Ostrel::VirtualCamera& vcam, Ostrel::PipelineStage stage, Ostrel::CameraState& state,
                           float deltaTime) override;

    void Reflect(Ostrel::FieldVisitor& visitor) override;
};
