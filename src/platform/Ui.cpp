/*
 * Maps between world, canvas and screen space, formats text, lays out children and routes presses
 * to buttons and toggles. ViewOf is the base of the conversions: the hit test, the corner
 * functions and the camera methods go through it, and Canvas::Fit sizes the canvas to fill the
 * same view. A press runs from UiEvents::Process through HitTest to Clicked, which fires the
 * bindings and then the actions of the control. The order of roots and siblings is the drawing
 * order, so it also decides which element gets a press and which button Back reaches.
 */
#include "platform/Ui.h"

#include <algorithm>
#include <cmath>

#include "platform/CameraView.h"
#include "platform/Engine.h"
#include "platform/Fields.h"
#include "platform/Scene.h"

namespace foil {

// ---------------------------------------------------------------------------------------------
// Camera and canvas

CameraView ViewOf(const Camera* camera, const int width, const int height) {
    // Width and height are raised to at least 1, so a minimised or not yet sized window still
    // gives a usable scale. Without a camera, or with a size of 0 or less, half the view height
    // counts as 5 units.
    CameraView view;
    view.width = static_cast<float>(std::max(width, 1));
    view.height = static_cast<float>(std::max(height, 1));
    const float size = camera && camera->orthographicSize > 0 ? camera->orthographicSize : 5.0f;
    // orthographicSize is half the visible height: a screen 1080 pixels high with size 5 shows 10
    // units, so 108 pixels per unit.
    view.pixelsPerUnit = view.height / (2 * size);
    if (camera) view.centre = camera->Object().Position().xy();
    return view;
}

namespace {

CameraView ScreenView(const SceneObject& object, const Camera* camera) {
    const Screen& screen = object.GetScene().GetEngine().GetScreen();
    return ViewOf(camera, screen.width, screen.height);
}

// The smallest rectangle of the screen's shape that holds the reference.
Vec2 CanvasSize(const Screen& screen, const Vec2 reference) {
    // With no usable aspect ratio the reference itself is the answer; this also keeps the
    // divisions below away from zero.
    if (screen.width <= 0 || screen.height <= 0 || reference.x <= 0 || reference.y <= 0) return reference;
    const float aspect = static_cast<float>(screen.width) / static_cast<float>(screen.height);
    // For a reference of 1920 x 1080, a 2400 x 1080 screen is wider and gives 2400 x 1080, while a
    // 1600 x 1200 screen is narrower and gives 1920 x 1440. One side always equals the reference
    // and the other is never smaller than it.
    if (aspect >= reference.x / reference.y) return {reference.y * aspect, reference.y};
    return {reference.x, reference.x / aspect};
}

}  // namespace

void Camera::Describe(Fields& f) { f.Field("orthographicSize", orthographicSize); }

// The projection has no perspective, so depth changes only z, counted from the camera, and leaves
// x and y alone.
Vec3 Camera::ScreenToWorld(const Vec2 screenPoint, const float depth) const {
    const Vec2 world = ScreenView(Object(), this).ToWorld(screenPoint);
    return {world.x, world.y, Object().Position().z + depth};
}

Vec2 Camera::WorldToScreen(const Vec3 worldPoint) const { return ScreenView(Object(), this).ToScreen(worldPoint.xy()); }


void Canvas::Describe(Fields& f) { f.Field("referenceResolution", referenceResolution); }

// Makes a root canvas cover exactly what the camera sees. It follows the screen size and the
// camera's position and size as they are at the call, so it has to run again when one of them
// changes.
void Canvas::Fit() {
    SceneObject& object = Object();
    // A canvas nested inside another element keeps the rectangle its parent gives it.
    if (object.Parent()) return;
    const Vec2 size = CanvasSize(GetEngine().GetScreen(), referenceResolution);
    RectTransform& rect = object.Rect();
    // With both anchors on one point nothing stretches, and sizeDelta is the whole size of the
    // canvas.
    rect.anchorMin = rect.anchorMax = rect.pivot = {0.5f, 0.5f};
    rect.sizeDelta = size;
    const Camera* camera = MainCamera(object.GetScene());
    // The fallback of 10 is twice the half height of 5 that ViewOf assumes. The two must stay in
    // step, or the canvas would no longer fill the view.
    const float viewHeight = camera && camera->orthographicSize > 0 ? 2 * camera->orthographicSize : 10.0f;
    const Vec2 centre = camera ? camera->Object().Position().xy() : Vec2{};
    object.SetLocalPosition({centre.x, centre.y, object.LocalPosition().z});
    // World units per canvas unit: a view 10 units high over a canvas 1080 high gives about
    // 0.00926. Height alone is enough, because CanvasSize already has the aspect ratio of the
    // screen.
    const float scale = viewHeight / size.y;
    object.SetLocalScale({scale, scale, scale});
    object.SetLocalEulerAngles({});
}

// Pixels per canvas unit: 1200 pixels over a canvas 1440 high give about 0.83.
float Canvas::ScaleFactor() const {
    const Screen& screen = GetEngine().GetScreen();
    return static_cast<float>(screen.height) / CanvasSize(screen, referenceResolution).y;
}

bool RectContainsScreenPoint(const SceneObject& object, const Vec2 screenPoint, const Camera* camera) {
    const Affine world = object.WorldMatrix();
    // A rectangle squashed to nothing (scale 0, or turned edge-on) covers no point. The measure is
    // relative, since world units per canvas unit are small already.
    const float longest = std::max(world.a * world.a + world.c * world.c, world.b * world.b + world.d * world.d);
    // A uniform scale s makes both the determinant and longest s * s, a ratio of 1 however small s
    // is. The separate test for zero is needed because 0 < 0 is false and would let a matrix
    // without an inverse through.
    if (longest <= 0 || std::fabs(world.Determinant()) < 1e-6f * longest) return false;
    // The point is taken into the rectangle's own space rather than the rectangle to the screen,
    // so turned and scaled elements need only a plain containment test.
    const Vec2 point = ScreenView(object, camera).ToWorld(screenPoint);
    return object.LocalRect().Contains(world.Inverse().Apply(point));
}

// The corners go round the outline, so neighbours in the array share an edge. They keep the
// object's rotation; ScreenBounds gives the upright box.
void ScreenCorners(const SceneObject& object, const Camera* camera, Vec2 out[4]) {
    const CameraView view = ScreenView(object, camera);
    const Affine world = object.WorldMatrix();
    const foil::Rect r = object.LocalRect();
    const Vec2 local[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    for (int i = 0; i < 4; ++i) out[i] = view.ToScreen(world.Apply(local[i]));
}

// For a turned element the box is larger than the element: a square of 100 pixels turned by 45
// degrees gives a box of about 141.
Rect ScreenBounds(const SceneObject& object, const Camera* camera) {
    Vec2 corners[4];
    ScreenCorners(object, camera, corners);
    Vec2 low = corners[0], high = corners[0];
    for (const Vec2& c : corners) {
        low = {std::min(low.x, c.x), std::min(low.y, c.y)};
        high = {std::max(high.x, c.x), std::max(high.y, c.y)};
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

// An object of the expected name wins. If it is missing or has no Camera, the first camera found
// serves, and callers must cope with null when there is none.
Camera* MainCamera(Scene& scene) {
    if (SceneObject* object = scene.Find("Main Camera"))
        if (auto* camera = object->GetComponent<Camera>()) return camera;
    const auto cameras = scene.FindAll<Camera>();
    return cameras.empty() ? nullptr : cameras.front();
}

// Unlike MainCamera this has no fallback: without a Canvas on the object of that name the result
// is null.
Canvas* MainCanvas(Scene& scene) {
    SceneObject* object = scene.Find("Canvas");
    return object ? object->GetComponent<Canvas>() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Text and image

void Text::Describe(Fields& f) {
    f.Field("text", text);
    f.Field("fontSize", fontSize);
    f.Field("color", color);
    f.Enum("alignment", alignment,
           {{"UpperLeft", TextAlign::UpperLeft}, {"UpperCenter", TextAlign::UpperCenter},
            {"UpperRight", TextAlign::UpperRight}, {"MiddleLeft", TextAlign::MiddleLeft},
            {"MiddleCenter", TextAlign::MiddleCenter}, {"MiddleRight", TextAlign::MiddleRight},
            {"LowerLeft", TextAlign::LowerLeft}, {"LowerCenter", TextAlign::LowerCenter},
            {"LowerRight", TextAlign::LowerRight}});
    f.Field("bold", bold);
    f.Field("wrap", wrap);
    f.Field("raycastTarget", raycastTarget);
    f.Field("groupDigits", groupDigits);
    f.Field("shrinkToFit", shrinkToFit);
}

// Grouping is applied to the returned string only; the text field keeps its plain digits.
std::string Text::Shown() const { return groupDigits ? GroupNumbers(text) : text; }

std::string GroupDigits(const int64_t value) {
    // The magnitude as unsigned, so that the most negative value has one too.
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string out = value < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes where the number of digits left is a multiple of three: 1234567 gets one
        // with 6 left and one with 3 left, giving 1,234,567. The test on i keeps 123456 from
        // starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Text that is not wholly an integer, with at most one leading minus, comes back unchanged.
std::string GroupDigits(const std::string_view text) {
    const size_t start = !text.empty() && text.front() == '-' ? 1 : 0;
    const std::string_view digits = text.substr(start);
    // Eighteen digits always fit in int64_t, so the sum below cannot overflow. A lone minus sign
    // ends here too, as it leaves no digits.
    if (digits.empty() || digits.size() > 18) return std::string(text);
    for (const char c : digits)
        if (c < '0' || c > '9') return std::string(text);
    int64_t value = 0;
    for (const char c : digits) value = value * 10 + (c - '0');
    // Leading zeros are kept as written: "007" is a code, not a count.
    if (digits.size() > 1 && digits.front() == '0') return std::string(text);
    return GroupDigits(start ? -value : value);
}

// Copies the text and groups only the runs of digits that stand alone as counts: "Won 12500 coins"
// becomes "Won 12,500 coins", while "#12345", "v1234" and "1234.5" stay as they are.
std::string GroupNumbers(const std::string_view text) {
    const auto isDigit = [](const char c) { return c >= '0' && c <= '9'; };
    const auto isLetter = [](const char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    // Around a count: anything but a letter, or what makes digits a decimal, a time or a code.
    const auto joins = [&](const char c) { return isLetter(c) || c == '.' || c == ',' || c == ':' || c == '#' || c == '/'; };
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (!isDigit(text[i])) {
            out += text[i++];
            continue;
        }
        size_t end = i;
        while (end < text.size() && isDigit(text[end])) ++end;
        const std::string_view run = text.substr(i, end - i);
        // Only the characters directly before and after the run matter, and either end of the text
        // counts as free. A minus sign does not join: it has already been copied, so "-12500"
        // becomes "-12,500".
        const bool alone = (i == 0 || !joins(text[i - 1])) && (end == text.size() || !joins(text[end]));
        if (alone && run.size() > 3 && run.size() <= 18 && run.front() != '0') out += GroupDigits(run);
        else out += run;
        i = end;
    }
    return out;
}

void Image::Describe(Fields& f) {
    f.Field("sprite", sprite);
    f.Field("color", color);
    f.Field("enabled", enabled);
    f.Field("filled", filled);
    f.Enum("fillMethod", fillMethod,
           {{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}, {"Radial", FillMethod::Radial}});
    f.Field("fillAmount", fillAmount);
    f.Field("preserveAspect", preserveAspect);
    f.Field("raycastTarget", raycastTarget);
    f.Field("cornerRadius", cornerRadius);
}

// ---------------------------------------------------------------------------------------------
// Button and toggle

void Button::Describe(Fields& f) {
    f.Field("interactable", interactable);
    f.Field("disabledColor", disabledColor);
    f.Field("back", back);
    f.Field("label", label);
    ReadBindings(f, "onClick", onClick);
}

// Does not look at interactable; Clicked and CollectBackButtons check it before a click gets here.
void Button::Click() {
    // Copies: a call may change the lists (remove the actions, add new ones) while they run.
    const std::vector<Binding> bindings = onClick;
    for (const Binding& b : bindings) b.Invoke(GetEngine().GetLog());
    // Copied after the bindings have run, so an action added by a binding still runs in this
    // click, while one added by another action waits for the next.
    const std::vector<std::function<void()>> runtime = actions;
    for (const auto& action : runtime) action();
}

void Toggle::Describe(Fields& f) {
    f.Field("isOn", isOn);
    f.Field("interactable", interactable);
    ReadBindings(f, "onValueChanged", onValueChanged);
    f.Field("checkmark", checkmark);
    f.Field("label", label);
}

void Toggle::SetIsOn(const bool on) {
    // Handlers hear of changes only. This also ends the recursion when a handler sets the toggle
    // to the value it already has.
    if (on == isOn) return;
    // The state and the checkmark change before the handlers run, so a handler that reads isOn
    // sees the new value.
    SetIsOnWithoutNotify(on);
    const std::vector<Binding> bindings = onValueChanged;
    // The new state is the argument unless the content fixed one.
    for (const Binding& b : bindings)
        b.Invoke(GetEngine().GetLog(), b.arg.kind == MethodArg::Kind::None ? MethodArg::Bool(on) : b.arg);
    const std::vector<std::function<void(bool)>> runtime = actions;
    for (const auto& action : runtime) action(on);
}

// Has no early return for an equal value, so it also brings the checkmark back in line with isOn.
void Toggle::SetIsOnWithoutNotify(const bool on) {
    isOn = on;
    ShowState();
}

void Toggle::ShowState() {
    if (SceneObject* mark = checkmark.get()) mark->SetActive(isOn);
}

// ---------------------------------------------------------------------------------------------
// Layout

void LayoutGroup::Describe(Fields& f) {
    f.Enum("kind", kind, {{"Row", Kind::Row}, {"Column", Kind::Column}, {"Grid", Kind::Grid}});
    f.Field("spacing", spacing);
    f.Field("cellSize", cellSize);
    f.Field("columns", columns);
    f.Field("centre", centre);
}

namespace {

// Places a child so that the centre of its rectangle lies at a point of the parent's space.
void PlaceCentre(SceneObject& child, const Vec2 centre) {
    const foil::Rect r = child.LocalRect();
    const Vec3 scale = child.LocalScale();
    // The distance from the child's position to the centre of its rectangle, in the parent's
    // units. A rectangle from x = 0 to 100 at scale 2 has its centre 100 away, so to centre it on
    // 300 the child goes to 200.
    const Vec2 offset{(r.x + r.w * 0.5f) * scale.x, (r.y + r.h * 0.5f) * scale.y};
    child.SetLocalPosition({centre.x - offset.x, centre.y - offset.y, child.LocalPosition().z});
}

}  // namespace

// Hidden and destroyed children take up no place, so the others close the gap. Positions are in
// the container's own space with y upwards, which is why grids and columns start at the top edge
// and count down.
void LayoutGroup::Arrange() {
    SceneObject& container = Object();
    // The shown children, walked in place: a layout runs every frame and allocates nothing.
    const auto shown = [](const std::shared_ptr<SceneObject>& child) { return child->ActiveSelf() && !child->IsDestroyed(); };
    size_t count = 0;
    for (const auto& child : container.Children()) count += shown(child) ? 1 : 0;
    if (count == 0) return;
    const foil::Rect box = container.LocalRect();
    const Vec2 middle{box.x + box.w * 0.5f, box.y + box.h * 0.5f};

    if (kind == Kind::Grid) {
        int perRow = columns;
        // n cells need n * cell + (n - 1) * spacing, hence the spacing added to the width: a box
        // of 320 with cells of 100 and spacing 10 gives 330 / 110 = 3. The lower limit of 1 keeps
        // a narrow box at one column and the division by perRow below valid.
        if (perRow <= 0) perRow = ClampedInt(std::floor((box.w + spacing) / (cellSize.x + spacing)), 1, 1 << 20);
        // With fewer children than columns only the cells in use are centred. A shorter last row
        // still starts at the common left edge.
        const int used = std::min(perRow, static_cast<int>(count));
        const float rowWidth = static_cast<float>(used) * cellSize.x + static_cast<float>(used - 1) * spacing;
        const float left = centre ? middle.x - rowWidth * 0.5f : box.x;
        const float top = box.y + box.h;
        size_t i = 0;
        for (const auto& child : container.Children()) {
            if (!shown(child)) continue;
            SceneObject& item = *child;
            RectTransform& rect = item.Rect();
            // Cells size their children, which therefore do not stretch with the container.
            rect.anchorMin = rect.anchorMax = {0.5f, 0.5f};
            rect.sizeDelta = cellSize;
            // Children fill the rows from the left: with three per row, index 4 lands in column 1
            // of row 1.
            const int column = static_cast<int>(i) % perRow, row = static_cast<int>(i) / perRow;
            PlaceCentre(item, {left + static_cast<float>(column) * (cellSize.x + spacing) + cellSize.x * 0.5f,
                               top - static_cast<float>(row) * (cellSize.y + spacing) - cellSize.y * 0.5f});
            ++i;
        }
        return;
    }

    const bool row = kind == Kind::Row;
    // The early return above ensures that count is at least 1, so the unsigned count - 1 cannot
    // wrap round.
    float total = spacing * static_cast<float>(count - 1);
    for (const auto& child : container.Children())
        if (shown(child)) total += row ? child->RectSize().x : child->RectSize().y;
    if (row) {
        // Three children 100 wide with spacing 10 total 320; centred on 0 they start at -160 and
        // have their centres at -110, 0 and 110.
        float x = centre ? middle.x - total * 0.5f : box.x;
        for (const auto& child : container.Children()) {
            if (!shown(child)) continue;
            const float w = child->RectSize().x;
            PlaceCentre(*child, {x + w * 0.5f, middle.y});
            x += w + spacing;
        }
    } else {
        // Starts at the upper edge and moves down, so the first child is the topmost.
        float y = centre ? middle.y + total * 0.5f : box.y + box.h;
        for (const auto& child : container.Children()) {
            if (!shown(child)) continue;
            const float h = child->RectSize().y;
            PlaceCentre(*child, {middle.x, y - h * 0.5f});
            y -= h + spacing;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Pointer routing

namespace {

// An element without such an image or text lets presses through to what lies behind it. A button
// need not be a target itself, since HitTest climbs from a hit child to its button.
bool IsRaycastTarget(const SceneObject& object) {
    for (const auto& component : object.Components()) {
        if (const auto* image = dynamic_cast<const Image*>(component.get()); image && image->enabled && image->raycastTarget)
            return true;
        if (const auto* text = dynamic_cast<const Text*>(component.get()); text && text->raycastTarget) return true;
    }
    return false;
}

// Visits the subtree in drawing order; the last hit is the front-most one.
void FindFrontHit(SceneObject& object, const Vec2 point, const Camera* camera, SceneObject*& hit) {
    // A hidden object takes its whole subtree out of the test.
    if (!object.ActiveSelf() || object.IsDestroyed()) return;
    if (IsRaycastTarget(object) && RectContainsScreenPoint(object, point, camera)) hit = &object;
    // Children are tested even when the point misses the parent, so a child that sticks out of its
    // parent can still be hit.
    for (const auto& child : object.Children()) FindFrontHit(*child, point, camera, hit);
}

}  // namespace

// Compares the two branches at the point where they part. In Canvas > A > x and Canvas > B > y
// that is A against B, so y is in front of x if B is the later sibling, whatever the order inside
// A and B.
bool DrawnInFrontOf(const SceneObject& a, const SceneObject& b) {
    // The chains of ancestors, root first.
    const auto chain = [](const SceneObject& o) {
        std::vector<const SceneObject*> up;
        for (const SceneObject* p = &o; p; p = p->Parent()) up.push_back(p);
        return std::vector<const SceneObject*>(up.rbegin(), up.rend());
    };
    const std::vector<const SceneObject*> ca = chain(a), cb = chain(b);
    size_t i = 0;
    while (i < ca.size() && i < cb.size() && ca[i] == cb[i]) ++i;
    if (i == cb.size()) return false;  // a lies inside b's subtree (or is b)
    if (i == ca.size()) return false;  // a is an ancestor of b: drawn before it
    // The first objects that differ are siblings, or two roots.
    const auto indexOf = [&a](const SceneObject* o) -> long {
        // Roots have no parent to give them an index, so their place in the scene's list is used.
        if (o->Parent()) return o->SiblingIndex();
        const auto& roots = a.GetScene().Roots();
        for (size_t r = 0; r < roots.size(); ++r)
            if (roots[r].get() == o) return static_cast<long>(r);
        return -1;
    };
    return indexOf(ca[i]) > indexOf(cb[i]);
}

namespace {

// The object just below a root that holds o: the panel or popup it belongs to.
const SceneObject& Layer(const SceneObject& o) {
    // In Canvas > Popup > Frame > Close the layer of Close is Popup. Popup is its own layer, and
    // so is a root.
    const SceneObject* layer = &o;
    while (layer->Parent() && layer->Parent()->Parent()) layer = layer->Parent();
    return *layer;
}

int Depth(const SceneObject& o) {
    int depth = 0;
    for (const SceneObject* p = o.Parent(); p; p = p->Parent()) ++depth;
    return depth;
}

// Whether Back reaches a before b.
bool OnTopForBack(const SceneObject& a, const SceneObject& b) {
    // Different layers go by drawing order, so the front popup answers first. Within one layer the
    // deeper button wins, and drawing order decides only at equal depth.
    const SceneObject &la = Layer(a), &lb = Layer(b);
    if (&la != &lb) return DrawnInFrontOf(la, lb);
    if (Depth(a) != Depth(b)) return Depth(a) > Depth(b);
    return DrawnInFrontOf(a, b);
}

void CollectBackButtons(SceneObject& object, std::vector<Button*>& out) {
    // Buttons in a hidden panel do not count, nor do those that are not interactable, so Back goes
    // on to the next candidate.
    if (!object.ActiveSelf() || object.IsDestroyed()) return;
    if (Button* button = object.GetComponent<Button>(); button && button->back && button->interactable)
        out.push_back(button);
    for (const auto& child : object.Children()) CollectBackButtons(*child, out);
}

}  // namespace

// Clicks at most one button per call and returns false if there was none to click. The click comes
// last, because its handlers may change the scene that the collected pointers refer to.
bool PressBack(Scene& scene) {
    std::vector<Button*> buttons;
    for (const auto& root : scene.Roots()) CollectBackButtons(*root, buttons);
    Button* top = nullptr;
    for (Button* button : buttons)
        if (!top || OnTopForBack(button->Object(), top->Object())) top = button;
    if (!top) return false;
    top->Click();
    return true;
}

SceneObject* UiEvents::HitTest(Scene& scene, const Vec2 screenPoint) const {
    const Camera* camera = MainCamera(scene);
    SceneObject* hit = nullptr;
    for (const auto& root : scene.Roots()) FindFrontHit(*root, screenPoint, camera, hit);
    if (!hit) return nullptr;
    // A press on a label or icon belongs to the nearest button or toggle above it. One that is not
    // interactable is still returned, so it blocks what is behind it; Clicked then ignores the
    // press.
    for (SceneObject* o = hit; o; o = o->Parent())
        if (o->GetComponent<Button>() || o->GetComponent<Toggle>()) return o;
    return hit;  // an element with no button in front absorbs the press
}

// A click takes two steps: the first frame of a press remembers the element under the pointer, and
// the frame of the release clicks it if it is hit again. Sliding off before letting go cancels the
// click, sliding back restores it.
void UiEvents::Process(Scene& scene, const Input& input) {
    const bool down = input.Pressed();
    if (down) {
        if (!wasPressed) {
            focus.Hide();  // a player who taps is not using the ring
            pressed = HitTest(scene, input.PointerPosition());
            pressedByTouch = input.touchCount > 0;
        }
        // Updated on every frame of the press, since the release needs the last position seen.
        if (input.touchCount > 0) lastTouch = input.touchPosition;
        wasPressed = true;
        return;
    }
    if (!wasPressed) return;
    wasPressed = false;
    // A lifted finger leaves no position of its own: it was released where it was last seen.
    const Vec2 releasedAt = pressedByTouch ? lastTouch : input.mousePosition;
    SceneObject* const receiver = pressed.get();
    // The press is forgotten before any handler runs, so nothing of it carries over into the next
    // one.
    pressed.reset();
    // The hit test runs afresh, so something that has come to cover the element during the press
    // also stops the click.
    if (!receiver || HitTest(scene, releasedAt) != receiver) return;
    Clicked(*receiver);
}

// Shared by the pointer and the focus ring, so both obey interactable and both record the last
// click. An element with neither component does nothing here.
void UiEvents::Clicked(SceneObject& receiver) {
    if (auto* button = receiver.GetComponent<Button>()) {
        if (!button->interactable) return;
        // Recorded before the click, so handlers already see it, and receiver is not touched again
        // after they have run.
        lastClicked = &receiver;
        lastClickedName = receiver.Name();
        button->Click();
    } else if (auto* toggle = receiver.GetComponent<Toggle>()) {
        if (!toggle->interactable) return;
        lastClicked = &receiver;
        lastClickedName = receiver.Name();
        toggle->Click();
    }
}

// True means that something had the focus, even if it was not interactable and nothing was
// clicked.
bool UiEvents::PressFocused(Scene& scene) {
    SceneObject* const receiver = focus.Focused(scene);
    if (!receiver) return false;
    Clicked(*receiver);
    return true;
}

// ---------------------------------------------------------------------------------------------

}  // namespace foil
