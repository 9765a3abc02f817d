// Drawing and screenshots, the headless loop and the command line: a tiny scene is saved as a PNG
// and read back, and its pixels are where the elements are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "app/Cli.h"
#include "platform/Engine.h"
#include "platform/Painter.h"
#include "platform/headless/Headless.h"
#include "platform/Render.h"
#include "platform/sdl/SdlPainter.h"
#include "platform/sdl/TextureCache.h"
#include "platform/Ui.h"
#include "support/TestSupport.h"

namespace foil {
namespace {

// Channels are ints so that Near can subtract two of them without unsigned wrap-around. Alpha is
// left out, so the tests compare only the colour that ended up on the screen.
struct Pixel {
    int r, g, b;
};

// A picture read back from a PNG, as RGBA.
class Picture {
public:
    // Whatever format the PNG decodes to, it is converted to RGBA32, whose bytes lie in the order
    // r, g, b, a on every platform; At relies on that. If the file can't be loaded, surface stays
    // null and Valid() tells. The loaded surface is freed here and the converted one belongs to
    // the Picture.
    explicit Picture(const std::string& file) {
        if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
            surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    // SDL_FreeSurface ignores null, so a picture that failed to load needs no check. Copying is
    // deleted because two copies would free the same surface.
    ~Picture() { SDL_FreeSurface(surface); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Width, Height and At follow the surface pointer without a check, so they may be called only
    // on a picture that loaded.
    bool Valid() const { return surface != nullptr; }
    int Width() const { return surface->w; }
    int Height() const { return surface->h; }
    // x from the left, y from the top.
    Pixel At(const int x, const int y) const {
        // Rows are pitch bytes apart, which may be more than 4 * width, so the row offset must
        // come from pitch. Nothing checks the bounds: x and y must lie inside the picture.
        const auto* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }

private:
    SDL_Surface* surface = nullptr;
};

::testing::AssertionResult Near(const Pixel actual, const Pixel expected) {
    // The allowance is per channel, out of 255. It absorbs rounding, such as 127 or 128 for half
    // of 255, yet is far too small to confuse any two colours the tests tell apart.
    const int tolerance = 12;
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    // An AssertionResult carries this text into EXPECT_TRUE's message, so a failed probe shows
    // both colours and not just "false".
    return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ") instead of ("
                                         << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

// A name used twice gives the same path, so a test that saves in a loop overwrites its own file
// each time round.
std::string TempFile(const std::string& name) { return ::testing::TempDir() + "foil-" + name; }

// A 216 x 384 screen: the canvas is 1080 x 1920 units, a fifth of a pixel each.
class RenderTest : public ::testing::Test {
protected:
    // Sets up what every test here needs before it adds elements: the screen size, a camera and an
    // empty canvas. The tests must pass the same 216 x 384 to SaveScreenshot, or PixelOf no longer
    // points at the right pixels.
    RenderTest() {
        engine.GetScreen().width = 216;
        engine.GetScreen().height = 384;
        SceneObject& cameraObject = scene.CreateObject("Main Camera");
        cameraObject.SetLocalPosition({0, 0, -10});
        cameraObject.AddComponent<Camera>();
        canvas = &scene.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // Position and size are in canvas units, with the position relative to the parent; the tests
    // rely on the default anchors putting (0, 0) at the parent's centre, with y upwards.
    SceneObject& Element(SceneObject& parent, const std::string& name, const Vec2 position, const Vec2 size) {
        SceneObject& o = parent.CreateChild(name);
        o.Rect().anchoredPosition = position;
        o.Rect().sizeDelta = size;
        return o;
    }
    // Returns the component rather than its object, so a test can go on to set the fill or sprite;
    // Object() leads back to the object.
    Image& ImageAt(SceneObject& parent, const std::string& name, const Vec2 position, const Vec2 size, const Color color) {
        Image& image = Element(parent, name, position, size).AddComponent<Image>();
        image.color = color;
        return image;
    }
    // The pixel (from the top left) where a canvas point is drawn.
    static std::pair<int, int> PixelOf(const Vec2 canvasPoint) {
        // The canvas has its origin at the centre with y up, the picture at the top left with y
        // down, hence the 108 and 192 (half the screen) and the minus sign. The point (-300, 600)
        // falls on the pixel (108 - 60, 192 - 120) = (48, 72).
        return {static_cast<int>(108 + canvasPoint.x * 0.2f), static_cast<int>(192 - canvasPoint.y * 0.2f)};
    }
    Pixel At(const Picture& picture, const Vec2 canvasPoint) const {
        const auto [x, y] = PixelOf(canvasPoint);
        return picture.At(x, y);
    }

    // Must be declared before scene, which is bound to a reference taken from it: members are
    // initialised in the order of declaration.
    Engine engine{test::QuietConfig(FOIL_FIXTURES_DIR "/ui")};
    Scene& scene = engine.GetScene();
    SceneObject* canvas = nullptr;
};

// What a pixel shows where no element covers it.
const Pixel Black{0, 0, 0};

// Builds elements that don't overlap, saves one screenshot and probes each element twice where it
// matters: once where it must show, once just where it would show if a property were ignored.
TEST_F(RenderTest, AScreenshotShowsEachElementWhereItIs) {
    ImageAt(*canvas, "Red", {-300, 600}, {300, 300}, {1, 0, 0, 1});

    Text& label = Element(*canvas, "Label", {300, 600}, {400, 300}).AddComponent<Text>();
    label.text = "\u2588";  // a full block: solid where the glyph is
    label.fontSize = 250;
    label.color = {1, 1, 0, 1};

    // The bar spans x from -400 to 400. Half filled, it should end at 0, which is why the probes
    // sit at -300 and 300.
    Image& bar = ImageAt(*canvas, "Bar", {0, 0}, {800, 100}, {0, 0, 1, 1});
    bar.filled = true;
    bar.fillAmount = 0.5f;

    // 600 wide and 100 tall, turned a quarter: it stands upright.
    ImageAt(*canvas, "Turned", {0, -500}, {600, 100}, {1, 0, 1, 1}).Object().SetLocalEulerAngles({0, 0, 90});

    // Only the parent is made inactive. Behind stays active itself, so its white square shows if
    // drawing looks at an object's own flag and not at its parents'.
    SceneObject& hidden = Element(*canvas, "Hidden", {0, 0}, {1080, 1920});
    ImageAt(hidden, "Behind", {-300, -700}, {300, 300}, {1, 1, 1, 1});
    hidden.SetActive(false);

    // A 2:1 picture kept in shape inside a square.
    Image& wide = ImageAt(*canvas, "Wide", {300, -700}, {300, 300}, {1, 1, 1, 1});
    // At 2:1 in a 300 x 300 box the picture is 300 x 150, from y = -775 to -625. The probe at -590
    // is inside the box but above the picture, so it turns green if the shape is not kept.
    wide.sprite.path = "wide.svg";
    wide.preserveAspect = true;

    engine.RunFrame(1.0f / 60);
    const std::string file = TempFile("scene.png");
    std::string error;
    ASSERT_TRUE(SaveScreenshot(scene, 216, 384, file, &error)) << error;
    const Picture picture(file);
    ASSERT_TRUE(picture.Valid());
    EXPECT_EQ(picture.Width(), 216);
    EXPECT_EQ(picture.Height(), 384);

    struct Probe { const char* what; Vec2 at; Pixel expected; };
    // The turned image covers x from -50 to 50 and y from -800 to -200, so (0, -270) is inside it.
    // Unturned it would cover x from -300 to 300 and y from -550 to -450, which leaves (0, -270)
    // out and takes (250, -500) in.
    const Probe probes[] = {
        {"red image", {-300, 600}, {255, 0, 0}},
        {"beside the red image", {-300, 800}, Black},
        {"yellow text", {300, 600}, {255, 255, 0}},
        {"filled half of the bar", {-300, 0}, {0, 0, 255}},
        {"empty half of the bar", {300, 0}, Black},
        {"upright image, high up", {0, -270}, {255, 0, 255}},
        {"where it would lie unturned", {250, -500}, Black},
        {"child of an inactive object", {-300, -700}, Black},
        {"picture", {300, -700}, {0, 255, 0}},
        {"above the picture kept in shape", {300, -700 + 110}, Black},
    };
    for (const Probe& p : probes) EXPECT_TRUE(Near(At(picture, p.at), p.expected)) << p.what;
}

// The box spans x from -300 to 300 and y from -150 to 150, and the corner probes lie 30 units in
// from its edges, well within a glyph of size 80 put in that corner. Each case also checks a
// corner the glyph must have left.
TEST_F(RenderTest, TextTakesItsAlignmentInsideItsRectangle) {
    struct Case { TextAlign align; Vec2 inside, outside; };
    // A 600 x 300 box at the centre; a small block glyph goes to one of its corners or edges.
    const Case cases[] = {
        {TextAlign::UpperLeft, {-270, 120}, {270, -120}},
        {TextAlign::MiddleCenter, {0, 0}, {-270, 120}},
        {TextAlign::LowerRight, {270, -120}, {-270, 120}},
    };
    Text& text = Element(*canvas, "Label", {0, 0}, {600, 300}).AddComponent<Text>();
    text.text = "\u2588";
    text.fontSize = 80;
    for (const Case& c : cases) {
        // The same Text is changed between screenshots with no frame run in between, so the layout
        // has to follow the field as it is at the time of drawing.
        text.alignment = c.align;
        const std::string file = TempFile("align.png");
        std::string error;
        ASSERT_TRUE(SaveScreenshot(scene, 216, 384, file, &error)) << error;
        const Picture picture(file);
        EXPECT_TRUE(Near(At(picture, c.inside), {255, 255, 255})) << static_cast<int>(c.align);
        EXPECT_TRUE(Near(At(picture, c.outside), Black)) << static_cast<int>(c.align);
    }
}

// Covers two ways to fail: a folder that doesn't exist, where the message must name the file, and
// a width of zero, given with a writable path so that only the size can be the cause.
TEST_F(RenderTest, AScreenshotThatCannotBeWrittenSaysWhy) {
    std::string error;
    const std::string file = "/nonexistent-folder-of-foil/shot.png";
    EXPECT_FALSE(SaveScreenshot(scene, 216, 384, file, &error));
    EXPECT_NE(error.find(file), std::string::npos) << error;
    EXPECT_FALSE(SaveScreenshot(scene, 0, 384, TempFile("empty.png"), &error));
    EXPECT_FALSE(error.empty());
}

// A button that cannot act is drawn through its disabled colour, with everything on it; one that
// can, or that has no such colour, is drawn as it is.
TEST_F(RenderTest, AButtonThatCannotActTakesItsDisabledColour) {
    // face and label are the colours expected with the disabled colour multiplied in: at 0.5, 255
    // becomes 127.5, drawn as about 128. A disabled colour of white multiplies by one and so
    // changes nothing.
    struct Case { const char* what; bool interactable; Color disabled; Pixel face, label; };
    const Case cases[] = {
        {"interactable", true, {0.5f, 0.5f, 0.5f, 1}, {255, 0, 0}, {255, 255, 0}},
        {"disabled", false, {0.5f, 0.5f, 0.5f, 1}, {128, 0, 0}, {128, 128, 0}},
        {"disabled without a colour of its own", false, {1, 1, 1, 1}, {255, 0, 0}, {255, 255, 0}},
    };
    Image& face = ImageAt(*canvas, "Face", {0, 0}, {800, 400}, {1, 0, 0, 1});
    Button& button = face.Object().AddComponent<Button>();
    // A child of the button, from x = 100 to 300, so the probe at 200 sees the label and the one
    // at -200 the bare face. It has no Button of its own; the tint must reach it through its
    // parent.
    ImageAt(face.Object(), "Label", {200, 0}, {200, 200}, {1, 1, 0, 1});
    // A sibling of the button, created after it: if the tint were not put back once the button's
    // subtree is drawn, it could show here.
    ImageAt(*canvas, "Beside", {0, 600}, {300, 300}, {0, 0, 1, 1});
    for (const Case& c : cases) {
        button.interactable = c.interactable;
        button.disabledColor = c.disabled;
        engine.RunFrame(1.0f / 60);
        const std::string file = TempFile("button.png");
        ASSERT_TRUE(SaveScreenshot(scene, 216, 384, file, nullptr));
        const Picture picture(file);
        EXPECT_TRUE(Near(At(picture, {-200, 0}), c.face)) << c.what;
        EXPECT_TRUE(Near(At(picture, {200, 0}), c.label)) << c.what;
        EXPECT_TRUE(Near(At(picture, {0, 600}), {0, 0, 255})) << c.what << ": what is beside it keeps its colour";
    }
}

TEST_F(RenderTest, AMissingPictureIsReportedOnceAndDrawsNothing) {
    ImageAt(*canvas, "Missing", {0, 0}, {300, 300}, {1, 1, 1, 1}).sprite.path = "art/none.svg";
    const std::string file = TempFile("missing.png");
    std::string error;
    ASSERT_TRUE(SaveScreenshot(scene, 216, 384, file, &error)) << error;
    // The second save is the one that would log the error again if the failed load were not
    // remembered. Both saves must succeed: a missing picture doesn't fail the screenshot.
    ASSERT_TRUE(SaveScreenshot(scene, 216, 384, file, &error)) << error;
    int reports = 0;
    for (const LogLine& line : engine.GetLog().Lines())
        if (line.level == LogLevel::Error && line.text.find("art/none.svg") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(Near(At(Picture(file), {0, 0}), Black));
}

// The window makes its first screen's pixels before it opens; what it then draws must be what
// it would have drawn without them, pictures kept between runs or not.
TEST(SceneRenderer, APreparedFrameDrawsWhatAnUnpreparedOneDoes) {
    constexpr int W = 270, H = 480;
    const std::string kept = TempFile("prepared-pictures");
    // Each setting gets its own game, with the variable set before the game is made. Both draws of
    // one pass run under the same setting and, in the second pass, share the same folder.
    for (const char* cache : {"", kept.c_str()}) {
        setenv("FOIL_PICTURE_CACHE", cache, 1);
        HeadlessOptions options;
        options.logToStandardError = false;
        options.width = W;
        options.height = H;
        Headless game(options);
        ASSERT_TRUE(game.LoadScene());
        Scene& scene = game.GetEngine().GetScene();
        // Hands its results back through references because ASSERT_NE returns from the enclosing
        // function without a value, so the lambda must return void. Every call makes a new
        // surface, renderer and SceneRenderer, so the second draw inherits no textures from the
        // first.
        const auto draw = [&](const bool prepare, std::vector<uint8_t>& pixels, size_t& textures) {
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
            SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
            ASSERT_NE(renderer, nullptr);
            {
                // Lives in a block of its own so that it is gone before SDL_DestroyRenderer below:
                // its textures belong to the renderer, which frees them when destroyed.
                SceneRenderer sceneRenderer;
                if (prepare) {
                    // Prepare is given no renderer, so it can make pixels but not textures; those
                    // have to wait for Draw.
                    sceneRenderer.Prepare(scene, W, H);
                    EXPECT_EQ(sceneRenderer.Cache().TextureCount(), 0u) << "no textures without a renderer";
                }
                sceneRenderer.Draw(scene, renderer, W, H);
                // SDL may hold draw commands back in a batch; without the flush the surface could
                // be read before they are carried out.
                SDL_RenderFlush(renderer);
                textures = sceneRenderer.Cache().TextureCount();
            }
            const auto* bytes = static_cast<const uint8_t*>(surface->pixels);
            pixels.assign(bytes, bytes + static_cast<size_t>(surface->pitch) * H);
            SDL_DestroyRenderer(renderer);
            SDL_FreeSurface(surface);
        };
        std::vector<uint8_t> plain, prepared;
        size_t plainTextures = 0, preparedTextures = 0;
        draw(false, plain, plainTextures);
        draw(true, prepared, preparedTextures);
        // Guards the comparison below: two blank frames would be equal as well.
        EXPECT_GT(plainTextures, 20u) << "the card list draws pictures and text";
        EXPECT_EQ(preparedTextures, plainTextures) << "cache: \"" << cache << "\"";
        // Compares every byte without tolerance: preparing may change when the pixels are made,
        // never what they are.
        EXPECT_TRUE(plain == prepared) << "cache: \"" << cache << "\"";
    }
    // The variable belongs to the whole process, so it would otherwise carry over to later tests.
    unsetenv("FOIL_PICTURE_CACHE");
    std::filesystem::remove_all(kept);
}

// The browser samples a picture's mipmaps only where a draw shrinks it below about 0.7; the
// scale it goes by is the direction that shrinks most, whatever the triangle's turn.
TEST(Painter, ATrianglesShrinkIsItsMostShrunkDirection) {
    const auto vertex = [](const float x, const float y, const float u, const float v) {
        return PaintVertex{{x, y}, {1, 1, 1, 1}, {u, v}};
    };
    // shrink is screen pixels per texel along the direction where that is smallest: 200 texels
    // drawn over 100 pixels give 0.5.
    struct Case {
        const char* what;
        PaintVertex a, b, c;
        float shrink;
    };
    // A 200 x 100 texture.
    const Case cases[] = {
        {"at its size", vertex(0, 0, 0, 0), vertex(200, 0, 1, 0), vertex(0, 100, 0, 1), 1.0f},
        {"at half", vertex(0, 0, 0, 0), vertex(100, 0, 1, 0), vertex(0, 50, 0, 1), 0.5f},
        {"twice the size", vertex(0, 0, 0, 0), vertex(400, 0, 1, 0), vertex(0, 200, 0, 1), 2.0f},
        {"squashed to a quarter of its height", vertex(0, 0, 0, 0), vertex(200, 0, 1, 0), vertex(0, 25, 0, 1), 0.25f},
        {"turned a quarter, at its size", vertex(0, 0, 0, 0), vertex(0, 200, 1, 0), vertex(-100, 0, 0, 1), 1.0f},
        {"turned 45 degrees, at half", vertex(0, 0, 0, 0), vertex(70.7107f, 70.7107f, 1, 0), vertex(-35.3553f, 35.3553f, 0, 1), 0.5f},
        {"a part of it, at its size", vertex(10, 10, 0.25f, 0.5f), vertex(60, 10, 0.5f, 0.5f), vertex(10, 60, 0.25f, 1), 1.0f},
        {"mirrored, at half", vertex(100, 0, 0, 0), vertex(0, 0, 1, 0), vertex(100, 50, 0, 1), 0.5f},
    };
    // The squashed case has 200 texels over 200 pixels across but 100 over 25 down, so the answer
    // is 0.25 and not an average. For the part, u from 0.25 to 0.5 is 50 texels over 50 pixels,
    // which gives 1.
    for (const Case& c : cases) EXPECT_NEAR(TextureShrink(c.a, c.b, c.c, 200, 100), c.shrink, 1e-3f) << c.what;
    // All three corners share one texture point, so the triangle spans no texels and the ratio is
    // infinite, which lies above any threshold for using mipmaps.
    EXPECT_TRUE(std::isinf(TextureShrink(vertex(0, 0, 0.5f, 0.5f), vertex(10, 0, 0.5f, 0.5f), vertex(0, 10, 0.5f, 0.5f), 200, 100)))
        << "one texel stretched over a triangle shrinks nothing";
}

// A rounded rectangle's texture copies its middle rows rather than working each out: every pixel
// must still be what the distance to the outline gives it, for any size and corner.
TEST(Painter, ARoundedRectanglesPixelsAreTheOutlinesCoverage) {
    const auto expected = [](const int w, const int h, int radius) {
        // The radius is held to half the shorter side, in whole pixels: 200 on a 64 x 48 rectangle
        // becomes 24, and 1 on a 1 x 50 line becomes 0.
        radius = std::clamp(radius, 0, std::min(w, h) / 2);
        const float hw = static_cast<float>(w) * 0.5f, hh = static_cast<float>(h) * 0.5f, r = static_cast<float>(radius);
        std::vector<uint32_t> pixels;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Distances are taken from the pixel's centre, hence the 0.5, and fabs folds the
                // four quadrants into one. qx and qy say how far the centre lies beyond the inner
                // rectangle that is left when r is taken off each side; only where both are
                // positive does the rounding of a corner count.
                const float qx = std::fabs(static_cast<float>(x) + 0.5f - hw) - (hw - r);
                const float qy = std::fabs(static_cast<float>(y) + 0.5f - hh) - (hh - r);
                // Signed distance to the outline, negative inside. For 40 x 30 with radius 7,
                // pixel (1, 2) has qx = 5.5 and qy = 4.5, so the distance is 7.106 - 7 = 0.106,
                // the coverage 0.394 and the alpha 100.
                const float distance = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
                const float coverage = std::clamp(0.5f - distance, 0.0f, 1.0f);
                // The colour is white throughout and only alpha carries the coverage. Pixels go
                // row by row from the top, and the vectors are compared exactly, so
                // RoundedRectPixels must keep this order and rounding.
                pixels.push_back(PackRgba(255, 255, 255, static_cast<uint8_t>(std::lround(coverage * 255))));
            }
        return pixels;
    };
    // {width, height, radius}: square corners, round ends, odd sides, a radius past half the
    // shorter side, a line, nothing.
    const int cases[][3] = {{40, 30, 0}, {40, 30, 7}, {41, 29, 6}, {30, 40, 15}, {31, 17, 8}, {64, 48, 200},
                            {120, 9, 3}, {1, 50, 1}, {9, 1, 4}, {1, 1, 1}, {0, 10, 2}, {333, 517, 90}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundedRectPixels(c[0], c[1], c[2]), expected(c[0], c[1], c[2]))
            << c[0] << " x " << c[1] << ", radius " << c[2];
}

// The browser's frames redraw only what changed since the last one; what FindDamage leaves out
// stays on the screen as it was, so every change must lie inside it, as it was and as it is.
TEST(Painter, AFrameRedrawsTheRectangleAroundWhatChanged) {
    const auto piece = [](const uint64_t stamp, const uint64_t hash, const float x0, const float y0, const float x1,
                          const float y1) { return PaintPiece{stamp, hash, x0, y0, x1, y1}; };
    // The screen is 400 x 800 and the first piece covers all of it, as a background does.
    const std::vector<PaintPiece> last = {piece(1, 10, 0, 0, 400, 800), piece(2, 20, 10, 10, 50, 50),
                                          piece(3, 30, 300, 700, 350, 750)};
    struct Case {
        const char* what;
        std::vector<PaintPiece> now;
        Damage damage;
        ScreenRect part;
    };
    // The part is the union of the old and new bounds, rounded out to whole pixels, widened by one
    // on each side and cut to the screen. For the moved piece, 10 to 100 by 10 to 60 becomes 9 to
    // 101 by 9 to 61, so {9, 9, 92, 52}. At 342 x 742 = 253764 pixels, the far apart changes pass
    // half of the screen's 320000, so the answer is Whole.
    const Case cases[] = {
        {"nothing changed", last, Damage::None, {}},
        {"a piece moved: where it was and where it is", {last[0], piece(2, 21, 60, 20, 100, 60), last[2]}, Damage::Part, {9, 9, 92, 52}},
        {"a texture's pixels changed under a piece", {last[0], piece(9, 20, 10, 10, 50, 50), last[2]}, Damage::Part, {9, 9, 42, 42}},
        {"a piece came at the end", {last[0], last[1], last[2], piece(4, 40, 100.5f, 100.5f, 120.2f, 130)}, Damage::Part, {99, 99, 23, 32}},
        {"the last piece went", {last[0], last[1]}, Damage::Part, {299, 699, 52, 52}},
        {"two changes far apart: more than half the screen around both", {last[0], piece(2, 22, 10, 10, 50, 50), piece(3, 33, 300, 700, 350, 750)}, Damage::Whole, {9, 9, 342, 742}},
        {"a piece moved off the screen: where it was, within the screen", {last[0], last[1], piece(3, 31, 500, 900, 600, 1000)}, Damage::Part, {299, 699, 101, 101}},
        {"two changes: the rectangle around both", {last[0], piece(2, 22, 10, 10, 50, 50), last[2], piece(4, 40, 100, 100, 120, 120)}, Damage::Part, {9, 9, 112, 112}},
        {"the background changed", {piece(1, 11, 0, 0, 400, 800), last[1], last[2]}, Damage::Whole, {0, 0, 400, 800}},
    };
    for (const Case& c : cases) {
        // Starts from values no result can have, so a rectangle that FindDamage leaves unset fails
        // the comparison.
        ScreenRect part{-1, -1, -1, -1};
        EXPECT_EQ(FindDamage(last, c.now, 400, 800, part), c.damage) << c.what;
        // With no damage the rectangle means nothing, so its contents are not checked; for Whole
        // they still are.
        if (c.damage == Damage::None) continue;
        EXPECT_EQ(std::make_tuple(part.x, part.y, part.w, part.h), std::make_tuple(c.part.x, c.part.y, c.part.w, c.part.h)) << c.what;
    }
    ScreenRect part;
    EXPECT_EQ(FindDamage({}, {piece(5, 50, 500, 900, 600, 1000)}, 400, 800, part), Damage::None)
        << "a piece wholly off the screen changes nothing on it";
}

// Time passes only in whole frames: one second gives 60, and 0.26 s gives 15.6, rounded up to 16,
// so the count ends at 76. RunSeconds returns the time run, compared with a tolerance because it
// need not be exact in floating point.
TEST(Headless, RunsWholeFramesOfASixtiethOfASecond) {
    HeadlessOptions options;
    options.logToStandardError = false;
    options.width = 108;
    options.height = 192;
    Headless game(options);
    EXPECT_NEAR(game.RunSeconds(1), 1.0, 1e-4);
    EXPECT_EQ(game.GetEngine().GetScene().FrameCount(), 60);
    game.RunSeconds(0.26);  // 15.6 frames: rounded up to whole ones
    EXPECT_EQ(game.GetEngine().GetScene().FrameCount(), 76);

    const std::string file = TempFile("headless.png");
    std::string error;
    // Takes no size: the picture must come out at the width and height given in the options.
    ASSERT_TRUE(game.Screenshot(file, &error)) << error;
    const Picture picture(file);
    ASSERT_TRUE(picture.Valid());
    EXPECT_EQ(picture.Width(), 108);
    EXPECT_EQ(picture.Height(), 192);
}

TEST(CommandLine, RejectsWhatItCannotRun) {
    const std::vector<std::vector<const char*>> cases = {
        {"foil", "--window", "0x5"},         // options alone are play's
        {"foil", "play", "--window", "wide"},
        {"foil", "--safe-area", "-3"},
        {"foil", "sim", "--tickets", "0"},
        {"foil", "deal"},
    };
    // Runs in this process, so a case that was accepted would start the command inside the test.
    // The message reads args[1], so every case needs at least one argument after the program's
    // name.
    for (const auto& args : cases)
        EXPECT_NE(RunCommandLine(static_cast<int>(args.size()), args.data()), 0) << args[1] << " " << args.back();
}

}  // namespace
}  // namespace foil
