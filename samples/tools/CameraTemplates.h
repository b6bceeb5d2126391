#pragma once

// The sample content's camera rig, shared by the sample pack and the tests that build sample
// content.

namespace Samples {

// The main camera driven by a virtual camera ("CM vcam": centred framing, a quiet noise
// stage, x pinned to 0 and y kept between -1 and 20), the light camera (inactive until the
// camera manager turns it on) and the camera manager. Content cannot name a render texture
// or a noise profile, so the play logic gives the light camera and the manager their
// texture and the noise stage its profile, then activates the manager's object.
inline constexpr const char* CameraRigTemplate = R"({
  "name": "CameraRig",
  "children": [
    { "name": "Main Camera",
      "components": [ { "type": "Ostrel.Transform", "fields": { "localPosition": [0, 0, -10] } },
                      { "type": "Ostrel.Camera", "fields": { "isMainCamera": true } },
                      { "type": "Ostrel.VirtualCameraDriver" } ] },
    { "name": "Light Camera", "activeSelf": false,
      "components": [ { "type": "Ostrel.Transform", "fields": { "localPosition": [0, 0, -10] } },
                      { "type": "Ostrel.Camera", "id": 1 } ] },
    { "name": "CM vcam",
      "components": [ { "type": "Ostrel.Transform", "fields": { "localPosition": [0, 0, -10] } },
                      { "type": "Ostrel.VirtualCamera", "id": 2 },
                      { "type": "Ostrel.FollowFraming", "fields": { "screenY": 0.5 } },
                      { "type": "Ostrel.CameraNoise", "fields": { "amplitudeGain": 0 } },
                      { "type": "CameraBound", "fields": { "bound": [0, 0, 20, -1] } } ] },
    { "name": "CameraManager", "activeSelf": false,
      "components": [ { "type": "CameraManager", "fields": { "lightCam": { "ref": 1 }, "vc": { "ref": 2 } } } ] }
  ]
})";

}  // namespace Samples
