#pragma once
// User-interface elements: canvas, camera, text, image, button, toggle and container layouts,
// and the routing of pointer presses to buttons and toggles.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Actionables.h"
#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Input.h"
#include "platform/Math.h"
#include "platform/Registry.h"

namespace foil {

class Log;

// The orthographic camera: sees 2 × orthographicSize world units from the bottom of the screen
// to the top, centred on its object's position.
class Camera : public Component {
public:
    float orthographicSize = 5;
    void Describe(Fields& f) override;

    // Screen pixels (origin lower left) to a world point at depth units in front of the camera.
    Vec3 ScreenToWorld(Vec2 screenPoint, float depth = 10) const;
    Vec2 WorldToScreen(Vec3 worldPoint) const;
};

// The canvas spans the screen. Its height in canvas units follows from the 1080 × 1920 portrait
// reference: the canvas is the smallest rectangle of the screen's shape that holds the reference.
class Canvas : public Component {
public:
    Vec2 referenceResolution{1080, 1920};
    void Describe(Fields& f) override;
    void OnCreate() override { Fit(); }
    void OnFrame() override { Fit(); }
    // Sizes the canvas rectangle to the screen and maps it onto the camera's view.
    void Fit();
    // Canvas units to screen pixels.
    float ScaleFactor() const;
};

// Maps a point of the screen onto an object's rectangle as seen through the camera.
bool RectContainsScreenPoint(const SceneObject& object, Vec2 screenPoint, const Camera* camera);
// The four corners of an object's rectangle in screen pixels (origin lower left), in the order
// lower left, lower right, upper right, upper left.
void ScreenCorners(const SceneObject& object, const Camera* camera, Vec2 out[4]);
// The axis-aligned screen bounds of an object's rectangle (origin lower left).
Rect ScreenBounds(const SceneObject& object, const Camera* camera);

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                       LowerLeft, LowerCenter, LowerRight };

class Text final : public Component {
public:
    std::string text;
    float fontSize = 48;  // canvas units
    Color color{1, 1, 1, 1};
    TextAlign alignment = TextAlign::MiddleCenter;
    bool bold = false;
    bool wrap = true;
    bool raycastTarget = false;
    // Drawn with the thousands of every count in it grouped ("1000440" shows as "1,000,440",
    // "You won 29984 coins!" as "You won 29,984 coins!"); the text itself stays as written, for
    // code that reads it back.
    bool groupDigits = false;
    // A text that does not wrap is drawn smaller when its line is wider than its rectangle.
    bool shrinkToFit = false;
    void Describe(Fields& f) override;
    std::string Shown() const;
};

// Every count the player reads goes through here: 1000000 reads "1,000,000".
std::string GroupDigits(int64_t value);
// The text with its thousands grouped when it is a whole number (an optional '-' and digits
// only), else the text unchanged.
std::string GroupDigits(std::string_view text);
// The text with every count in it grouped: a run of digits that stands alone as a word (not
// part of a decimal, a time, a code such as "#1234" or "007", or a word such as "x2000").
std::string GroupNumbers(std::string_view text);

enum class FillMethod { Horizontal, Vertical, Radial };

class Image final : public Component {
public:
    Sprite sprite;  // none: a plain rectangle of the colour
    Color color{1, 1, 1, 1};
    bool enabled = true;
    bool filled = false;  // drawn filled to fillAmount along fillMethod
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    bool preserveAspect = false;
    bool raycastTarget = true;
    float cornerRadius = 0;  // canvas units; rounded rectangle when no sprite
    void Describe(Fields& f) override;
};

// A call bound in content: a method of a component type on a target object, with an argument.
struct Binding {
    Ref<SceneObject> target;
    std::string type;
    std::string method;
    MethodArg arg;
    // A call that cannot be made is a line in log (the engine's whose button or toggle calls).
    void Invoke(Log& log) const;
    // Calls with another argument (a toggle passes its new state).
    void Invoke(Log& log, const MethodArg& argument) const;
};

// Reads a list of bindings: [{"target": {"ref": "A"}, "call": "Type.Method", "arg": ...}].
void ReadBindings(Fields& f, const char* name, std::vector<Binding>& out);

class Button : public Component {
public:
    bool interactable = true;
    // Multiplies the colours of the button and everything on it while it is not interactable, so
    // that a button that cannot act looks it; white (the default) leaves the look as it is.
    Color disabledColor{1, 1, 1, 1};
    // Pressed by Back (Escape, Android's Back, the browser's back gesture) when it closes what
    // is on top; see PressBack.
    bool back = false;
    // What a screen reader or the keyboard's listing calls it, when its texts do not say it
    // (an icon, or a card whose state the picture shows); see ActionableName.
    std::string label;
    std::vector<Binding> onClick;  // set in content; stay when click actions are removed
    void Describe(Fields& f) override;

    void AddClickAction(std::function<void()> action) { actions.push_back(std::move(action)); }
    void RemoveAllClickActions() { actions.clear(); }
    int ClickActionCount() const { return static_cast<int>(actions.size()); }
    void Click();

private:
    std::vector<std::function<void()>> actions;
};

class Toggle : public Component {
public:
    bool isOn = true;
    bool interactable = true;
    std::vector<Binding> onValueChanged;  // called with the new state as a bool argument
    Ref<SceneObject> checkmark;           // shown while on
    std::string label;                    // as Button::label
    void Describe(Fields& f) override;
    void OnEnable() override { ShowState(); }

    void SetIsOn(bool on);  // raises the change when the state changes
    void SetIsOnWithoutNotify(bool on);
    void AddValueChangedAction(std::function<void(bool)> action) { actions.push_back(std::move(action)); }
    void Click() { SetIsOn(!isOn); }

private:
    void ShowState();
    std::vector<std::function<void(bool)>> actions;
};

// Arranges the active children of a container each frame.
class LayoutGroup : public Component {
public:
    enum class Kind { Row, Column, Grid } kind = Kind::Row;
    float spacing = 0;
    Vec2 cellSize{100, 100};  // grid cells; rows and columns keep each child's own size
    int columns = 0;          // grid: 0 fits as many as the width allows
    bool centre = true;
    void Describe(Fields& f) override;
    void OnFrame() override { Arrange(); }
    void Arrange();
};

// Routes the pointer to the front-most raycast target: a press and release over the same
// interactable button or toggle clicks it; any element in front absorbs the press.
class UiEvents {
public:
    void Process(Scene& scene, const Input& input);
    // The object whose button or toggle would take a press at this screen point, or whatever
    // absorbs it; null when nothing is there.
    SceneObject* HitTest(Scene& scene, Vec2 screenPoint) const;
    // The object whose button or toggle took the last click, if any.
    SceneObject* LastClicked() const { return lastClicked.get(); }
    // Its name, kept even when the click destroyed it (a close button that removes its panel).
    const std::string& LastClickedName() const { return lastClickedName; }
    // The object that took the press now held (a button, or whatever absorbed it); null when no
    // press is held or it landed on nothing.
    SceneObject* PressTaker() const { return wasPressed ? pressed.get() : nullptr; }
    void ClearLastClicked() {
        lastClicked.reset();
        lastClickedName.clear();
    }
    // The keyboard: Tab and Shift-Tab step the focus, Enter and Space press what it is on (as a
    // tap would: LastClicked names it). False when nothing focused could act.
    KeyboardFocus& Focus() { return focus; }
    const KeyboardFocus& Focus() const { return focus; }
    bool PressFocused(Scene& scene);

private:
    bool wasPressed = false;
    bool pressedByTouch = false;
    Vec2 lastTouch{};
    Ref<SceneObject> pressed;
    Ref<SceneObject> lastClicked;
    std::string lastClickedName;
    KeyboardFocus focus;
    void Clicked(SceneObject& receiver);
};

// Whether a is drawn after the whole subtree of b (children after their parent, later siblings
// and later roots after earlier ones): what a press on a lands on is in front of b.
bool DrawnInFrontOf(const SceneObject& a, const SceneObject& b);

// Back, as the keyboard, the phone's Back and the browser's back gesture give it: clicks the
// back button of whatever is on top (the front-most panel or popup; within one, the innermost
// such button, so a view inside a panel closes before the panel). False when no back button is
// shown: the platform then does what it does with Back.
bool PressBack(Scene& scene);

// The scene's camera ("Main Camera") and canvas ("Canvas"), when they exist.
Camera* MainCamera(Scene& scene);
Canvas* MainCanvas(Scene& scene);

}  // namespace foil
