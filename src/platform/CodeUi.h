#pragma once
// Small builders for interface elements that the engine makes in code (the test store's dialog,
// the advertisement placeholders), where no template exists.
#include <string>

#include "platform/Math.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"

namespace foil::codeui {

// Spans the parent's rectangle.
inline void Stretch(SceneObject& object) {
    RectTransform& r = object.Rect();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = {};
    r.sizeDelta = {};
}

// A fixed-size rectangle centred at an offset from the middle of its parent.
inline void Place(SceneObject& object, const Vec2 offset, const Vec2 size) {
    RectTransform& r = object.Rect();
    r.anchorMin = r.anchorMax = r.pivot = {0.5f, 0.5f};
    r.anchoredPosition = offset;
    r.sizeDelta = size;
}

inline Image& Fill(SceneObject& object, const Color color, const float cornerRadius = 0) {
    Image& image = object.AddComponent<Image>();
    image.color = color;
    image.cornerRadius = cornerRadius;
    return image;
}

inline Text& Label(SceneObject& parent, const std::string& name, const std::string& text, const float fontSize,
                   const Color color) {
    SceneObject& child = parent.CreateChild(name);
    Stretch(child);
    Text& label = child.AddComponent<Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    return label;
}

// A shape that only decorates: presses pass through it to what it lies on.
inline Image& Decor(SceneObject& parent, const std::string& name, const Vec2 offset, const Vec2 size, const Color color,
                    const float cornerRadius = 0) {
    SceneObject& object = parent.CreateChild(name);
    Place(object, offset, size);
    Image& image = Fill(object, color, cornerRadius);
    image.raycastTarget = false;
    return image;
}

// A raised button: a darker rim under the face gives it depth, and the label sits on the face.
inline Button& RaisedButton(SceneObject& parent, const std::string& name, const std::string& text, const Vec2 offset,
                            const Vec2 size, const Color face, const Color rim, const float fontSize = 56) {
    SceneObject& object = parent.CreateChild(name);
    Place(object, offset, size);
    Fill(object, rim, size.y * 0.5f);
    Decor(object, "Face", {0, 6}, {size.x - 8, size.y - 14}, face, size.y * 0.5f - 6);
    Decor(object, "Shine", {0, size.y * 0.22f}, {size.x - 48, size.y * 0.22f}, {1, 1, 1, 0.18f}, size.y * 0.11f);
    Button& button = object.AddComponent<Button>();
    Text& label = Label(object, "Text", text, fontSize, {1, 1, 1, 1});
    label.bold = true;
    label.Object().Rect().anchoredPosition = {0, 6};
    return button;
}

// A button with a plain background and a centred label.
inline Button& LabelledButton(SceneObject& parent, const std::string& name, const std::string& text,
                              const Vec2 offset, const Vec2 size, const Color color) {
    SceneObject& object = parent.CreateChild(name);
    Place(object, offset, size);
    Fill(object, color, 24);
    Button& button = object.AddComponent<Button>();
    Label(object, "Text", text, 56, {1, 1, 1, 1}).bold = true;
    return button;
}

}  // namespace foil::codeui
