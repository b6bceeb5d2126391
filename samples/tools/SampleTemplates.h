#pragma once

// The sample content's UI templates, shared by the sample pack and the tests that build content
// for the sample play logic.

namespace Samples {

// The UI root: root canvas and scaler, the window manager, the event system and the UI camera.
inline constexpr const char* UiRootTemplate = R"({
  "name": "UI Root", "ui": true, "layer": 5,
  "components": [
    { "type": "Ostrel.RectTransform", "id": 1, "fields": { "sizeDelta": [1080, 1920] } },
    { "type": "Ostrel.Canvas", "id": 2 },
    { "type": "Ostrel.CanvasScaler", "id": 3, "fields": { "referenceResolution": [1080, 1920] } },
    { "type": "Ostrel.GraphicRaycaster" },
    { "type": "Game.UI.UIManager",
      "fields": { "uiRootTrans": { "ref": 1 }, "m_uiRootCanvas": { "ref": 2 }, "m_uiRootCanvasScaler": { "ref": 3 },
                  "eventSystem": { "ref": 4 }, "uiCam": { "ref": 5 } } }
  ],
  "children": [
    { "name": "EventSystem", "components": [ { "type": "Ostrel.EventSystem", "id": 4 } ] },
    { "name": "UICamera", "components": [ { "type": "Ostrel.Camera", "id": 5 } ] }
  ]
})";

// The sample window, keyed by its class's short name: a panel with a title and one button.
inline constexpr const char* SampleWindowTemplate = R"({
  "name": "SampleWindow", "ui": true, "layer": 5,
  "components": [
    { "type": "Ostrel.RectTransform", "fields": { "sizeDelta": [900, 1200] } },
    { "type": "Ostrel.Canvas", "fields": { "overrideSorting": true } },
    { "type": "Ostrel.Image", "fields": { "color": [0.15, 0.2, 0.3, 1] } },
    { "type": "HotUpdate.SampleWindow" }
  ],
  "children": [
    { "name": "Title", "ui": true,
      "components": [ { "type": "Ostrel.RectTransform", "fields": { "sizeDelta": [800, 120], "anchoredPosition": [0, 450] } },
                      { "type": "Ostrel.Text", "fields": { "text": "Sample window" } } ] },
    { "name": "OkButton", "ui": true,
      "components": [ { "type": "Ostrel.RectTransform", "fields": { "sizeDelta": [300, 120], "anchoredPosition": [0, -400] } },
                      { "type": "Ostrel.Image" }, { "type": "Ostrel.Button" } ] }
  ]
})";

}  // namespace Samples
