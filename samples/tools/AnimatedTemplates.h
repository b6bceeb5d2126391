/*
 * Holds trees of UI objects as JSON inside raw string literals, which the sample pack writes out
 * as templates. Within a tree, an "id" marks a component and a "ref" with the same number points a
 * field at it, which is how a window component on the root reaches its canvas group, panel or
 * image. The compiler sees only text, so a misspelt type, field or number here does not stop the
 * build. Each window root also carries a canvas that overrides sorting, and the pack stores each
 * template under a key equal to its root's name.
 */
#pragma once

// The sample content's animated window, transition and toast templates and the transition's
// built-in shader file, shared by the sample pack and the tests that build sample content.

namespace Samples {

// Written as "Resources/Shaders/UI/TopTrans.json" beside the content: a built-in shader.
inline constexpr const char* TopTransShader =
    R"({ "name": "UI/TopTrans", "properties": ["_Center", "_LengthScale", "_SizeScaleX"] })";

// The "cg" field refers to component 1, the canvas group on the same root, so a change to the
// group's alpha covers the whole window and not just its image. The group and the window component
// have to stay together with the matching number.
inline constexpr const char* FadeSampleWindowTemplate = R"({
  "name": "FadeSampleWindow", "ui": true, "layer": 5,
  "components": [
    { "type": "Ostrel.RectTransform", "fields": { "sizeDelta": [800, 600] } },
    { "type": "Ostrel.Canvas", "fields": { "overrideSorting": true } },
    { "type": "Ostrel.CanvasGroup", "id": 1 },
    { "type": "Ostrel.Image", "fields": { "color": [0.2, 0.3, 0.5, 1] } },
    { "type": "HotUpdate.FadeSampleWindow", "fields": { "cg": { "ref": 1 }, "fadeOut": true } }
  ]
})";

// Unlike the fading window, this one has no canvas group, and its window component sets no fields,
// so it runs on the defaults of its class and needs no ids.
inline constexpr const char* GrowSampleWindowTemplate = R"({
  "name": "GrowSampleWindow", "ui": true, "layer": 5,
  "components": [
    { "type": "Ostrel.RectTransform", "fields": { "sizeDelta": [800, 600] } },
    { "type": "Ostrel.Canvas", "fields": { "overrideSorting": true } },
    { "type": "Ostrel.Image", "fields": { "color": [0.5, 0.3, 0.2, 1] } },
    { "type": "HotUpdate.GrowSampleWindow" }
  ]
})";

// The root component refers to ids 2 and 3, which are declared further down among the children, so
// references can be resolved only once the whole tree has been read. "content" is the panel's
// rectangle and "fadeBG" the background's image, which keeps the moving part apart from the fading
// part. The background is as large as the root, 1080 by 1920, while the panel is 600 by 1600;
// centred, it leaves 240 units free on the left and right and 160 above and below.
inline constexpr const char* SlideSampleWindowTemplate = R"({
  "name": "SlideSampleWindow", "ui": true, "layer": 5,
  "components": [
    { "type": "Ostrel.RectTransform", "fields": { "sizeDelta": [1080, 1920] } },
    { "type": "Ostrel.Canvas", "fields": { "overrideSorting": true } },
    { "type": "HotUpdate.SlideSampleWindow",
      "fields": { "content": { "ref": 2 }, "fadeBG": { "ref": 3 }, "fadeOut": true, "moveTime": 0.3 } }
  ],
  "children": [
    { "name": "Background", "ui": true,
      "components": [ { "type": "Ostrel.RectTransform", "fields": { "sizeDelta": [1080, 1920] } },
                      { "type": "Ostrel.Image", "id": 3, "fields": { "color": [0, 0, 0, 0.6] } } ] },
    { "name": "Panel", "ui": true,
      "components": [ { "type": "Ostrel.RectTransform", "id": 2, "fields": { "sizeDelta": [600, 1600] } },
                      { "type": "Ostrel.Image", "fields": { "color": [0.3, 0.5, 0.3, 1] } } ] }
  ]
})";

// The two references go to different objects: "content" is the rectangle of the child panel and
// "cg" the canvas group on the root. Scaling can therefore act on the 700 by 500 panel alone,
// while alpha acts on everything in the window. The root spans 1080 by 1920 and has no image of
// its own.
inline constexpr const char* PopupSampleWindowTemplate = R"({
  "name": "PopupSampleWindow", "ui": true, "layer": 5,
  "components": [
    { "type": "Ostrel.RectTransform", "fields": { "sizeDelta": [1080, 1920] } },
    { "type": "Ostrel.Canvas", "fields": { "overrideSorting": true } },
    { "type": "Ostrel.CanvasGroup", "id": 4 },
    { "type": "HotUpdate.PopupSampleWindow",
      "fields": { "content": { "ref": 5 }, "cg": { "ref": 4 }, "isFadeScaleOut": true } }
  ],
  "children": [
    { "name": "Panel", "ui": true,
      "components": [ { "type": "Ostrel.RectTransform", "id": 5, "fields": { "sizeDelta": [700, 500] } },
                      { "type": "Ostrel.Image", "fields": { "color": [0.6, 0.6, 0.2, 1] } } ] }
  ]
})";

// The "ima" field points at the cover's raw image, opaque black at the start. The cover's anchors
// run from 0,0 to 1,1, so it stretches with its parent instead of having a fixed size, and follows
// the root at any resolution.
inline constexpr const char* TranslateSceneWindowTemplate = R"({
  "name": "TranslateSceneWindow", "ui": true, "layer": 5,
  "components": [
    { "type": "Ostrel.RectTransform" },
    { "type": "Ostrel.Canvas", "fields": { "overrideSorting": true } },
    { "type": "Game.UI.TranslateSceneWindow", "fields": { "ima": { "ref": 6 } } }
  ],
  "children": [
    { "name": "Cover", "ui": true,
      "components": [ { "type": "Ostrel.RectTransform", "fields": { "anchorMin": [0, 0], "anchorMax": [1, 1] } },
                      { "type": "Ostrel.RawImage", "id": 6, "fields": { "color": [0, 0, 0, 1] } } ] }
  ]
})";

// One toast item per list; more are copied from it as toasts pile up.
inline constexpr const char* PopUpMessageWindowTemplate = R"({
  "name": "PopUpMessageWindow", "ui": true, "layer": 5,
  "components": [
    { "type": "Ostrel.RectTransform" },
    { "type": "Ostrel.Canvas", "fields": { "overrideSorting": true } },
    { "type": "PopUpMessageWindow", "fields": { "normalRoot": { "ref": 7 }, "errorRoot": { "ref": 8 } } }
  ],
  "children": [
    { "name": "Normal", "ui": true,
      "components": [ { "type": "Ostrel.RectTransform", "id": 7, "fields": { "anchoredPosition": [0, 300] } } ],
      "children": [
        { "name": "Toast", "ui": true, "activeSelf": false,
          "components": [ { "type": "Ostrel.RectTransform", "fields": { "sizeDelta": [700, 100] } },
                          { "type": "Ostrel.Image", "fields": { "color": [0, 0, 0, 0.7] } },
                          { "type": "Ostrel.Animator", "fields": { "states": ["Show"], "stateLength": 0.3 } } ],
          "children": [ { "name": "Label", "ui": true,
                          "components": [ { "type": "Ostrel.RectTransform", "fields": { "sizeDelta": [660, 80] } },
                                          { "type": "Ostrel.Text" } ] } ] } ] },
    { "name": "Error", "ui": true,
      "components": [ { "type": "Ostrel.RectTransform", "id": 8, "fields": { "anchoredPosition": [0, 100] } } ],
      "children": [
        { "name": "ErrorToast", "ui": true, "activeSelf": false,
          "components": [ { "type": "Ostrel.RectTransform", "fields": { "sizeDelta": [700, 100] } },
                          { "type": "Ostrel.Image", "fields": { "color": [0.6, 0, 0, 0.8] } },
                          { "type": "Ostrel.Animator", "fields": { "states": ["Show"], "stateLength": 0.3 } } ],
          "children": [ { "name": "Label", "ui": true,
                          "components": [ { "type": "Ostrel.RectTransform", "fields": { "sizeDelta": [660, 80] } },
                                          { "type": "Ostrel.Text", "fields": { "color": [1, 0.9, 0.9, 1] } } ] } ] } ] }
  ]
})";

}  // namespace Samples
