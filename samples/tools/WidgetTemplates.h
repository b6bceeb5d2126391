#pragma once

// The sample content's widget window template, shared by the sample pack and the tests that
// build content for the sample play logic.

namespace Samples {

// The gray-out shader, keyed "UIGrayShader": "_UIGray" 1 draws gray, -1 normally.
inline constexpr const char* UiGrayShader = R"({ "name": "UI/Gray", "properties": ["_UIGray"] })";

// The widget window, keyed by its class's short name: a rolling coin count, a rolling score, a
// progress bar with its percent text, a press-scale button with a sparkle drawn above the
// window, and a locked panel to gray out.
inline constexpr const char* WidgetWindowTemplate = R"({
  "name": "WidgetWindow", "ui": true, "layer": 5,
  "components": [
    { "type": "Ostrel.RectTransform", "fields": { "sizeDelta": [900, 1200] } },
    { "type": "Ostrel.Canvas", "fields": { "overrideSorting": true } },
    { "type": "Ostrel.Image", "fields": { "color": [0.2, 0.15, 0.3, 1] } },
    { "type": "HotUpdate.WidgetWindow",
      "fields": { "coins": { "ref": 11 }, "score": { "ref": 12 }, "loading": { "ref": 21 },
                  "pressButton": { "ref": 31 }, "sparkle": { "ref": 32 }, "sparkleOrder": { "ref": 33 },
                  "lockedPanel": { "ref": 41 } } }
  ],
  "children": [
    { "name": "Coins", "ui": true,
      "components": [ { "type": "Ostrel.RectTransform", "fields": { "sizeDelta": [400, 100], "anchoredPosition": [0, 450] } },
                      { "type": "Ostrel.Text", "id": 10, "fields": { "text": "0" } },
                      { "type": "NumberChangeInt", "id": 11, "fields": { "tarText": { "ref": 10 } } },
                      { "type": "NumberChange", "id": 12 } ] },
    { "name": "Loading", "ui": true,
      "components": [ { "type": "Ostrel.RectTransform", "fields": { "sizeDelta": [600, 40], "anchoredPosition": [0, 250] } },
                      { "type": "UIProgress", "id": 21,
                        "fields": { "minSize": 20, "maxSize": 600, "progress": { "ref": 22 }, "progressText": { "ref": 23 } } } ],
      "children": [
        { "name": "Bar", "ui": true,
          "components": [ { "type": "Ostrel.RectTransform", "id": 22, "fields": { "sizeDelta": [0, 40] } },
                          { "type": "Ostrel.Image", "fields": { "color": [0.3, 0.8, 0.4, 1] } } ] },
        { "name": "Percent", "ui": true,
          "components": [ { "type": "Ostrel.RectTransform", "fields": { "sizeDelta": [200, 60], "anchoredPosition": [0, -60] } },
                          { "type": "Ostrel.Text", "id": 23, "fields": { "text": "" } } ] }
      ] },
    { "name": "PressButton", "ui": true,
      "components": [ { "type": "Ostrel.RectTransform", "fields": { "sizeDelta": [300, 120], "anchoredPosition": [0, -100] } },
                      { "type": "Ostrel.Image" }, { "type": "Ostrel.Button" },
                      { "type": "ButtonClickScale", "id": 31, "fields": { "clickParticle": { "ref": 32 } } } ],
      "children": [
        { "name": "Sparkle",
          "components": [ { "type": "Ostrel.ParticleSystem", "id": 32, "fields": { "duration": 0.5 } },
                          { "type": "Ostrel.ParticleSystemRenderer", "fields": { "sortingOrder": 2 } },
                          { "type": "UIOrder", "id": 33, "fields": { "addByRaw": true } } ] }
      ] },
    { "name": "LockedPanel", "ui": true,
      "components": [ { "type": "Ostrel.RectTransform", "fields": { "sizeDelta": [600, 200], "anchoredPosition": [0, -400] } },
                      { "type": "Ostrel.Image", "id": 41 } ],
      "children": [
        { "name": "LockedLabel", "ui": true,
          "components": [ { "type": "Ostrel.RectTransform", "fields": { "sizeDelta": [500, 80] } },
                          { "type": "Ostrel.Text", "fields": { "text": "Locked" } } ] }
      ] }
  ]
})";

}  // namespace Samples
