/*
 * Turns a scene into textured triangles for a Painter. DrawScene sets up the camera context and a
 * DrawState, notes which drawables belong elsewhere in the order, walks the object tree depth
 * first, and puts the focus ring on top. Shapes are laid out in an object's local units with y
 * pointing up, then go through its world matrix and the camera view to screen pixels. The
 * DrawState is shared by the whole walk, so whatever a subtree changes in it has to be put back
 * before its siblings are drawn.
 */
#include "platform/Render.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/CameraView.h"
#include "platform/Engine.h"
#include "platform/Ui.h"

namespace foil {

namespace {

constexpr float Pi = 3.14159265358979f;

float Distance(const Vec2 a, const Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A length on screen as a whole number of pixels for a texture; no texture is wider than this.
int PixelLength(const float length) { return ClampedInt(std::ceil(length), 0, 1 << 14); }

// An absolute or empty path is kept as it is; "a/b.png" under "assets" becomes "assets/a/b.png".
std::string AssetFile(const std::string& assetsDir, const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    return assetsDir + "/" + path;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Render context

RenderContext::RenderContext(Painter& targetPainter, const Camera* sceneCamera, const int w, const int h)
    : painter(targetPainter), camera(sceneCamera), width(w), height(h) {}

Vec2 RenderContext::ToScreen(const Vec2 world) const { return ViewOf(camera, width, height).ToScreen(world); }

// The order is (x0,y0), (x1,y0), (x1,y1), (x0,y1). Quad assigns texture coordinates by it, and
// callers measure width from corner 0 to 1 and height from 0 to 3. All four are transformed, so a
// turned object gives a turned quad.
std::array<Vec2, 4> RenderContext::Corners(const SceneObject& object, const float x0, const float y0, const float x1,
                                           const float y1) const {
    const CameraView view = ViewOf(camera, width, height);
    const Affine world = object.WorldMatrix();
    return {view.ToScreen(world.Apply({x0, y0})), view.ToScreen(world.Apply({x1, y0})),
            view.ToScreen(world.Apply({x1, y1})), view.ToScreen(world.Apply({x0, y1}))};
}

// Corners 0 and 1 are the local lower edge and take v1, while the upper edge takes v0, because
// texture rows run downwards and local y runs upwards. A null texture is used for plain colour.
void RenderContext::Quad(PaintTexture* texture, const std::array<Vec2, 4>& corners, const Color color, const float u0,
                         const float v0, const float u1, const float v1) const {
    if (color.a <= 0) return;
    const PaintVertex vertices[4] = {
        {corners[0], color, {u0, v1}},
        {corners[1], color, {u1, v1}},
        {corners[2], color, {u1, v0}},
        {corners[3], color, {u0, v0}},
    };
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    static constexpr int Indices[6] = {0, 1, 2, 0, 2, 3};
    painter.Triangles(texture, vertices, 4, Indices, 6);
}

// The determinant is an area factor, so its root is the mean linear scale: scales of 2 and 8 give
// 16, hence 4. The absolute value keeps a mirrored object, whose determinant is negative, from
// yielding NaN.
float RenderContext::PixelsPerCanvasUnit(const SceneObject& object) const {
    return ViewOf(camera, width, height).pixelsPerUnit * std::sqrt(std::fabs(object.WorldMatrix().Determinant()));
}

// ---------------------------------------------------------------------------------------------
// Elements

namespace {

struct DrawState {
    RenderContext& context;
    std::string assetsDir;
    float textPixelsPerUnit = 0;  // the canvas scale; 0 without a canvas
    // Drawables drawn right after another object's subtree instead of in their own place.
    std::unordered_map<const SceneObject*, std::vector<Drawable*>> drawnAfter;
    // The same drawables as in drawnAfter, kept as a set so that DrawTree can skip them quickly
    // where they stand.
    std::unordered_set<const Drawable*> moved;
    Color tint{1, 1, 1, 1};  // of the buttons that cannot act around what is drawn
};

Color Tinted(const Color c, const Color tint) { return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; }

// A fan around the centre of a rectangle: the part of it swept clockwise from twelve o'clock.
void DrawRadial(const DrawState& state, const SceneObject& object, PaintTexture* texture, const Color color,
                const foil::Rect r, const float amount) {
    const float sweep = amount * 2 * Pi;
    const float hw = r.w * 0.5f, hh = r.h * 0.5f;
    const Vec2 centre{r.x + hw, r.y + hh};
    std::vector<float> angles;
    constexpr int Steps = 64;
    // Sixty-five evenly spaced angles, from 0 up to and including the sweep.
    for (int i = 0; i <= Steps; ++i) angles.push_back(sweep * static_cast<float>(i) / Steps);
    // The corners, so that the outline follows the rectangle exactly.
    for (const Vec2 corner : {Vec2{hw, hh}, Vec2{hw, -hh}, Vec2{-hw, -hh}, Vec2{-hw, hh}}) {
        // With x passed first, atan2 measures clockwise from straight up. In a square the upper
        // right corner gives pi/4; the upper left gives -pi/4, which becomes 7pi/4 and so counts
        // only once the sweep has passed it.
        float a = std::atan2(corner.x, corner.y);
        if (a < 0) a += 2 * Pi;
        if (a < sweep) angles.push_back(a);
    }
    // The corners were appended after the steps; the fan needs its outline in angular order or its
    // triangles would overlap.
    std::sort(angles.begin(), angles.end());

    const CameraView view = ViewOf(state.context.GetCamera(), state.context.Width(), state.context.Height());
    const Affine world = object.WorldMatrix();
    const auto vertex = [&](const Vec2 local) {
        // Dividing by the size relies on DrawImage having turned away empty rectangles. The
        // flipped v matches Quad, so a picture looks the same at part fill as at full.
        return PaintVertex{view.ToScreen(world.Apply(local)), color, {(local.x - r.x) / r.w, 1 - (local.y - r.y) / r.h}};
    };
    std::vector<PaintVertex> vertices{vertex(centre)};
    for (const float a : angles) {
        const float dx = std::sin(a), dy = std::cos(a);
        // Distance along the ray to the nearer of the side and the top or bottom edge. A ray
        // parallel to an edge pair never meets it, so the huge value leaves the choice to the
        // other: in a 100 by 50 rectangle, the ray to the right stops at 50.
        const float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f,
                                 std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f);
        vertices.push_back(vertex({centre.x + dx * t, centre.y + dy * t}));
    }
    std::vector<int> indices;
    // Vertex 0 is the centre; each triangle joins it to two neighbouring outline points.
    for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
    state.context.GetPainter().Triangles(texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                                         static_cast<int>(indices.size()));
}

void DrawImage(const DrawState& state, const SceneObject& object, const Image& image) {
    const Color color = Tinted(image.color, state.tint);
    if (!image.enabled || color.a <= 0) return;
    const foil::Rect rect = object.LocalRect();
    if (rect.w <= 0 || rect.h <= 0) return;
    RenderContext& context = state.context;
    Painter& painter = context.GetPainter();
    foil::Rect r = rect;

    // Stays null for an image with neither sprite nor corner radius, which is then drawn as a
    // plain coloured rectangle.
    PaintTexture* texture = nullptr;
    if (image.sprite.Valid()) {
        const std::string file = AssetFile(state.assetsDir, image.sprite.path);
        if (image.preserveAspect) {
            const Vec2 native = painter.NativeSize(file);
            if (native.x > 0 && native.y > 0) {
                // The smaller ratio lets the whole picture fit, centred in the spare room: a 100
                // by 100 picture in a 200 by 100 rectangle gets fit 1 and moves 50 to the right.
                const float fit = std::min(rect.w / native.x, rect.h / native.y);
                r = {rect.x + (rect.w - native.x * fit) * 0.5f, rect.y + (rect.h - native.y * fit) * 0.5f, native.x * fit,
                     native.y * fit};
            }
        }
        const auto corners = context.Corners(object, r.x, r.y, r.x + r.w, r.y + r.h);
        // The size is measured on screen between transformed corners, so it follows the object's
        // scale and the camera. It covers the whole picture even when only part of it is shown by
        // a fill.
        texture = painter.Picture(file, PixelLength(Distance(corners[0], corners[1])),
                                  PixelLength(Distance(corners[0], corners[3])));
        if (!texture) return;  // reported once by the painter
    } else if (image.cornerRadius > 0) {
        const auto corners = context.Corners(object, r.x, r.y, r.x + r.w, r.y + r.h);
        const float pw = Distance(corners[0], corners[1]), ph = Distance(corners[0], corners[3]);
        // The radius is in local units; ph / r.h turns it into pixels. A radius of 8 in a height
        // of 50 drawn 100 pixels tall becomes 16.
        texture = painter.RoundedRect(PixelLength(pw), PixelLength(ph), PixelLength(image.cornerRadius * ph / r.h));
    }

    // A linear fill cuts the quad and its texture range by the same share, so the picture is
    // cropped and not squeezed. Vertical at 0.25 keeps the bottom quarter: y1 stops a quarter of
    // the way up and v0 becomes 0.75.
    float x1 = r.x + r.w, y1 = r.y + r.h, u1 = 1, v0 = 0;
    if (image.filled) {
        const float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
        if (amount <= 0) return;
        switch (image.fillMethod) {
            case FillMethod::Horizontal:
                x1 = r.x + r.w * amount;
                u1 = amount;
                break;
            case FillMethod::Vertical:
                y1 = r.y + r.h * amount;
                v0 = 1 - amount;
                break;
            case FillMethod::Radial:
                // A full radial fill needs no fan and goes on to the ordinary quad.
                if (amount < 1) {
                    DrawRadial(state, object, texture, color, r, amount);
                    return;
                }
                break;
        }
    }
    context.Quad(texture, context.Corners(object, r.x, r.y, x1, y1), color, 0, v0, u1, 1);
}

void DrawText(const DrawState& state, const SceneObject& object, const Text& text) {
    const Color color = Tinted(text.color, state.tint);
    if (text.text.empty() || color.a <= 0 || text.fontSize <= 0) return;
    RenderContext& context = state.context;
    Painter& painter = context.GetPainter();
    // Glyphs are made at the canvas's scale, so that a text that moves, turns or is scaled by a
    // tween keeps its cached lines; the quads carry the object's own transform.
    const float scale = state.textPixelsPerUnit > 0 ? state.textPixelsPerUnit : context.PixelsPerCanvasUnit(object);
    const std::string shown = text.Shown();
    const foil::Rect r = object.LocalRect();
    float fontSize = text.fontSize;
    // At least 1, since the size is divided by below, and at most 512; larger text is enlarged
    // from 512-pixel glyphs through unitsPerPixel.
    int pixelSize = ClampedInt(std::round(fontSize * scale), 1, 512);
    if (text.shrinkToFit && !text.wrap) {
        // The line is measured in pixels and converted to local units. If it comes to 200 in a
        // rectangle 100 wide, a font size of 40 drops to 20. Wrapped text is left out because it
        // breaks at the width instead.
        const float width = static_cast<float>(painter.TextLine(shown, text.bold, pixelSize).width) * fontSize /
                            static_cast<float>(pixelSize);
        if (width > r.w && width > 0) {
            fontSize *= r.w / width;
            pixelSize = ClampedInt(std::floor(fontSize * scale), 1, 512);
        }
    }
    const int lineSkip = painter.LineSkip(text.bold, pixelSize);
    if (lineSkip <= 0) return;
    // Uses the exact font size over the rounded pixel size, so rounding or clamping the glyph size
    // does not change how large the text appears.
    const float unitsPerPixel = fontSize / static_cast<float>(pixelSize);  // local units
    // Without wrapping, the limit is a width no real line reaches.
    const int maxWidth = text.wrap ? ClampedInt(std::floor(r.w / unitsPerPixel), 1, 1 << 30) : 1 << 30;
    const std::vector<std::string> lines = painter.Wrapped(shown, text.bold, pixelSize, maxWidth);
    const float lineHeight = static_cast<float>(lineSkip) * unitsPerPixel;
    const float total = lineHeight * static_cast<float>(lines.size());

    // The alignments are numbered row by row, three to a row: 5 gives row 1 and column 2, middle
    // right.
    const int align = static_cast<int>(text.alignment);
    const int row = align / 3, column = align % 3;  // upper/middle/lower, left/centre/right
    // The upper edge of the first line, from which the lines go down. Three lines of 20 centred in
    // a rectangle from 0 to 100 start at 50 + 30 = 80.
    float top = r.y + r.h;
    if (row == 1) top = r.y + r.h * 0.5f + total * 0.5f;
    else if (row == 2) top = r.y + total;

    for (size_t i = 0; i < lines.size(); ++i) {
        const TextLineLayout& line = painter.TextLine(lines[i], text.bold, pixelSize);
        // A blank line draws nothing but still takes its height, since y1 is worked out from the
        // line's index.
        if (line.pieces.empty()) continue;
        const float w = static_cast<float>(line.width) * unitsPerPixel;
        float x = r.x;
        if (column == 1) x = r.x + (r.w - w) * 0.5f;
        else if (column == 2) x = r.x + r.w - w;
        const float y1 = top - lineHeight * static_cast<float>(i);
        // Piece offsets are pixels from the line's left and upper edge with y downwards, so they
        // are subtracted from y1, and the larger one, piece.y1, gives the lower edge of the quad.
        for (const TextLineLayout::Piece& piece : line.pieces)
            context.Quad(piece.texture,
                         context.Corners(object, x + piece.x0 * unitsPerPixel, y1 - piece.y1 * unitsPerPixel,
                                         x + piece.x1 * unitsPerPixel, y1 - piece.y0 * unitsPerPixel),
                         color, piece.u0, piece.v0, piece.u1, piece.v1);
    }
}

// An inactive or destroyed object hides its whole subtree, together with any drawables that were
// to follow it.
void DrawTree(DrawState& state, SceneObject& object) {
    if (!object.ActiveSelf() || object.IsDestroyed()) return;
    // Kept so that the tint can be restored at the end; otherwise a disabled button would also dim
    // the siblings drawn after it. Nested disabled buttons multiply: 0.5 inside 0.5 gives 0.25.
    const Color outer = state.tint;
    if (const Button* button = object.GetComponent<Button>(); button && !button->interactable)
        state.tint = Tinted(outer, button->disabledColor);
    // Components draw in their list order, under the children. Images and texts are recognised
    // first and take the tint; other drawables are handed only the context.
    for (const auto& component : object.Components()) {
        Component* const c = component.get();
        if (const auto* image = dynamic_cast<const Image*>(c)) DrawImage(state, object, *image);
        else if (const auto* text = dynamic_cast<const Text*>(c)) DrawText(state, object, *text);
        else if (auto* drawable = dynamic_cast<Drawable*>(c); drawable && !state.moved.count(drawable))
            drawable->Draw(state.context);
    }
    // Children after their parent, later ones in front; a drawable may change the child list.
    const auto children = object.Children();
    for (const auto& child : children) DrawTree(state, *child);
    // Comes after the children, so that these drawables cover the entire subtree.
    if (const auto it = state.drawnAfter.find(&object); it != state.drawnAfter.end())
        for (Drawable* moved : it->second) moved->Draw(state.context);
    state.tint = outer;
}

// A drawable that names another place in the order (a scratch cover names the ticket it lies on)
// is drawn right after that object's subtree, and not where it stands.
void PlaceMovedDrawables(Scene& scene, DrawState& state) {
    // Has to finish before the walk begins, because DrawTree consults both collections as it goes.
    // Several drawables that name the same object keep the order in which FindAll returned them.
    for (Drawable* drawable : scene.FindAll<Drawable>()) {
        const SceneObject* after = drawable->DrawnAfter();
        if (!after) continue;
        state.drawnAfter[after].push_back(drawable);
        state.moved.insert(drawable);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Scene

namespace {

// A frame of the given thickness just outside a screen rectangle.
void Frame(const RenderContext& context, const Rect& r, const float gap, const float thickness, const Color color) {
    // The outer edge lies gap plus thickness outside the rectangle: with its left side at 100, a
    // gap of 2 and a thickness of 3, the left bar covers 95 to 98.
    const float x0 = r.x - gap - thickness, y0 = r.y - gap - thickness;
    const float x1 = r.x + r.w + gap + thickness, y1 = r.y + r.h + gap + thickness;
    const auto bar = [&](const float ax, const float ay, const float bx, const float by) {
        context.Quad(nullptr, {Vec2{ax, ay}, Vec2{bx, ay}, Vec2{bx, by}, Vec2{ax, by}}, color);
    };
    bar(x0, y0, x1, y0 + thickness);
    bar(x0, y1 - thickness, x1, y1);
    // The side bars fit between the upper and lower ones, so no corner is painted twice, which
    // would show in a translucent colour.
    bar(x0, y0 + thickness, x0 + thickness, y1 - thickness);
    bar(x1 - thickness, y0 + thickness, x1, y1 - thickness);
}

// The keyboard's focus ring, over everything: yellow between two dark lines, so that it reads on
// light and dark art alike.
void DrawFocusRing(Scene& scene, const RenderContext& context) {
    Rect ring;
    if (!scene.GetEngine().Ui().Focus().Ring(scene, ring)) return;
    // Grows with the window but never below 2 pixels: a height of 1440 gives 3. The three frames
    // meet without gaps, covering 0 to 1, 1 to 3 and 3 to 4 units outside the ring.
    const float unit = std::max(2.0f, static_cast<float>(context.Height()) / 480);
    Frame(context, ring, 0, unit, {0.05f, 0.02f, 0.12f, 1});
    Frame(context, ring, unit, 2 * unit, {1, 0.85f, 0.1f, 1});
    Frame(context, ring, 3 * unit, unit, {0.05f, 0.02f, 0.12f, 1});
}

}  // namespace

void DrawScene(Scene& scene, Painter& painter, const int width, const int height) {
    RenderContext context(painter, MainCamera(scene), width, height);
    DrawState state{context, scene.GetEngine().GetResources().AssetsDir(), 0, {}, {}};
    // Without a canvas the scale stays 0, and DrawText falls back to each object's own scale.
    if (const Canvas* canvas = MainCanvas(scene)) state.textPixelsPerUnit = context.PixelsPerCanvasUnit(canvas->Object());
    PlaceMovedDrawables(scene, state);
    const auto roots = scene.Roots();
    for (const auto& root : roots) DrawTree(state, *root);
    // Drawn last, so nothing in the scene can cover it.
    DrawFocusRing(scene, context);
}

}  // namespace foil
