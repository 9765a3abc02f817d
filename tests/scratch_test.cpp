// The scratch-off surface: the mask it lays over the covered rectangle, the brush that the
// pointer sweeps over it between frames, the exact erased fraction, what it draws, and the
// driver's stroke that plays it.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/GameDriver.h"
#include "platform/Render.h"
#include "platform/sdl/SdlPainter.h"
#include "platform/ScratchSurface.h"
#include "platform/Ui.h"
#include "support/TestSupport.h"

using namespace foil;

namespace {

constexpr const char* FixtureAssets = FOIL_FIXTURES_DIR "/presentation";

// A 1080 x 1920 screen with a canvas of the same size (one pixel per canvas unit, origin of the
// canvas at the screen's centre), a 400 x 200 panel at the centre and a surface over it with a
// brush of radius 40 and cells of 4 (100 x 50 cells).
class ScratchScene : public ::testing::Test {
protected:
    ScratchScene() : engine(test::QuietConfig(FixtureAssets)) {
        Scene& scene = engine.GetScene();
        scene.CreateObject("Main Camera").AddComponent<Camera>();
        canvas = &scene.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        panel = &canvas->CreateChild("Panel");
        panel->Rect().sizeDelta = {400, 200};
        panel->AddComponent<Image>().color = {0, 0, 1, 1};
        SceneObject& holder = canvas->CreateChild("ScratchCards");
        surfaceObject = &holder.CreateChild("ScratchCard");
        surfaceObject->SetActive(false);
        surface = &surfaceObject->AddComponent<ScratchSurface>();
    }

    // Gives the surface its settings and activates it, as a ticket does when it is placed.
    void Place(Sprite cover = {}) {
        surface->renderMode = ScratchRenderMode::Canvas;
        surface->surfaceImage = panel;
        surface->camera = MainCamera(engine.GetScene());
        surface->cover = std::move(cover);
        surfaceObject->SetActive(true);
    }

    // A panel of the given size with a surface of its own over it, in front of what came before;
    // the surface's object gets the Extra components before it comes alive. Returns the surface.
    template <class... Extra>
    ScratchSurface& AddCoveredPanel(const Vec2 size) {
        SceneObject& covered = canvas->CreateChild("Covered");
        covered.Rect().sizeDelta = size;
        SceneObject& holder = canvas->CreateChild("Surface");
        holder.SetActive(false);
        ScratchSurface& scratch = holder.AddComponent<ScratchSurface>();
        scratch.renderMode = ScratchRenderMode::Canvas;
        scratch.surfaceImage = &covered;
        scratch.camera = MainCamera(engine.GetScene());
        (holder.AddComponent<Extra>(), ...);
        holder.SetActive(true);
        return scratch;
    }

    // Screen pixel of a point given in canvas units from the centre of the screen.
    static Vec2 At(const float x, const float y) { return {540 + x, 960 + y}; }

    void Frame(const bool pressed, const Vec2 at = {}) {
        Input& input = engine.GetInput();
        input.touchCount = pressed ? 1 : 0;
        input.touchPosition = at;
        engine.RunFrame(1.0f / 60.0f);
    }

    // The centre of a cell in canvas units from the panel's centre.
    Vec2 CellCentre(const int x, const int y) const {
        return {-200 + (static_cast<float>(x) + 0.5f) * 4, -100 + (static_cast<float>(y) + 0.5f) * 4};
    }

    Engine engine;
    SceneObject* canvas = nullptr;
    SceneObject* panel = nullptr;
    SceneObject* surfaceObject = nullptr;
    ScratchSurface* surface = nullptr;
};

float DistanceToSegment(const Vec2 p, const Vec2 a, const Vec2 b) {
    const Vec2 d = b - a;
    const float length2 = d.x * d.x + d.y * d.y;
    float t = length2 > 0 ? ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / length2 : 0;
    t = std::fmax(0.0f, std::fmin(1.0f, t));
    const Vec2 q = a + d * t - p;
    return std::sqrt(q.x * q.x + q.y * q.y);
}

}  // namespace

TEST_F(ScratchScene, ActivationLaysTheMaskAndTheTrackerAtOnce) {
    Place();
    // No frame has run: the ticket collects the tracker straight after activating the surface.
    SceneObject* trackerObject = surfaceObject->Find("EraseProgress");
    ASSERT_NE(trackerObject, nullptr);
    EraseProgress* tracker = trackerObject->GetComponent<EraseProgress>();
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->Surface(), surface);
    EXPECT_EQ(surface->GridWidth(), 100);
    EXPECT_EQ(surface->GridHeight(), 50);
    EXPECT_EQ(tracker->GetProgress(), 0.0f);

    // Activated again later, it keeps its mask and its one tracker.
    Frame(true, At(0, 0));
    const int erased = surface->ErasedCells();
    surfaceObject->SetActive(false);
    surfaceObject->SetActive(true);
    EXPECT_EQ(surface->ErasedCells(), erased);
    int trackers = 0;
    for (const auto& child : surfaceObject->Children()) trackers += child->GetComponent<EraseProgress>() ? 1 : 0;
    EXPECT_EQ(trackers, 1);
}

TEST_F(ScratchScene, ErasedFractionIsExactOverTheMask) {
    Place();
    EraseProgress* tracker = surfaceObject->Find("EraseProgress")->GetComponent<EraseProgress>();

    // Centre line from the left edge to the middle: a band 200 x 80 and the end's half disc.
    surface->EraseStroke(At(-200, 0), At(0, 0));
    const float expected = (200.0f * 80.0f + 3.14159265f * 40 * 40 / 2) / (400.0f * 200.0f);
    EXPECT_NEAR(tracker->GetProgress(), expected, 0.01f);
    EXPECT_FLOAT_EQ(tracker->GetProgress(), static_cast<float>(surface->ErasedCells()) / 5000.0f);

    // Rows 80 apart leave no cell untouched; only then does the fraction read 1.
    for (float y = -100; y < 50; y += 80) {
        surface->EraseStroke(At(-260, y), At(260, y));
        EXPECT_LT(tracker->GetProgress(), 1.0f);
    }
    surface->EraseStroke(At(-260, 60), At(260, 60));
    EXPECT_EQ(surface->ErasedCells(), surface->CoverCells());
    EXPECT_EQ(tracker->GetProgress(), 1.0f);
}

// The erased fraction against the area the brush geometrically covers, for dots, lines, a
// zig-zag, a stroke over the edge, a surface smaller than the brush and one of 8 million cells.
// A cell counts when its centre lies under the brush, so only cells cut by the brush's outline
// can differ from the geometry, and they err either way: the fraction must lie within a quarter
// of a cell's width along the outline inside the surface, and one cell more, over the surface's
// area.
TEST_F(ScratchScene, TheErasedFractionIsTheBrushsGeometricArea) {
    const struct {
        const char* what;
        Vec2 size;                               // canvas units, cells of 4
        std::vector<std::vector<Vec2>> strokes;  // each a press and its moves, from the panel's centre
    } cases[] = {
        {"a dot", {400, 200}, {{{10, 3}}}},
        {"two dots apart", {400, 200}, {{{-120, 0}}, {{120, 20}}}},
        {"a level line", {400, 200}, {{{-150, 1}, {150, 1}}}},
        {"a slanted line", {400, 200}, {{{-150, -50}, {150, 47}}}},
        {"a zig-zag over itself", {400, 200}, {{{-150, -60}, {-50, 60}, {50, -60}, {150, 60}}}},
        {"a line over the edge", {400, 200}, {{{-150, 80}, {260, 110}}}},
        {"a surface smaller than the brush, touched at its corner", {12, 12}, {{{30, 25}}}},
        {"a surface of 4000 x 2000 cells", {16000, 8000}, {{{-900, -300}, {1100, 500}}, {{0, -2000}}}},
    };
    for (const auto& c : cases) {
        ScratchSurface& scratch = AddCoveredPanel(c.size);
        scratch.brushRadius = 40;
        std::vector<std::pair<Vec2, Vec2>> segments;
        for (const auto& stroke : c.strokes) {
            scratch.EraseStroke(At(stroke[0].x, stroke[0].y), At(stroke[0].x, stroke[0].y));
            segments.push_back({stroke[0], stroke[0]});
            for (size_t i = 1; i < stroke.size(); ++i) {
                scratch.EraseStroke(At(stroke[i - 1].x, stroke[i - 1].y), At(stroke[i].x, stroke[i].y));
                segments.push_back({stroke[i - 1], stroke[i]});
            }
        }
        // The covered area, sampled over the strokes' bounds in the surface, every eighth of a
        // unit or at four million points.
        const float r = 40, margin = r + 1;  // a little beyond the brush, to see its outline
        float x0 = c.size.x / 2, x1 = -c.size.x / 2, y0 = c.size.y / 2, y1 = -c.size.y / 2;
        for (const auto& [a, b] : segments) {
            x0 = std::fmin(x0, std::fmin(a.x, b.x) - margin), x1 = std::fmax(x1, std::fmax(a.x, b.x) + margin);
            y0 = std::fmin(y0, std::fmin(a.y, b.y) - margin), y1 = std::fmax(y1, std::fmax(a.y, b.y) + margin);
        }
        x0 = std::fmax(x0, -c.size.x / 2), x1 = std::fmin(x1, c.size.x / 2);
        y0 = std::fmax(y0, -c.size.y / 2), y1 = std::fmin(y1, c.size.y / 2);
        const float step = std::fmax(0.125f, std::sqrt((x1 - x0) * (y1 - y0) / 4e6f));
        // Points under the brush, and the outline's length inside the surface: each change from
        // under to beside between neighbouring points is a step of it (measured along the axes,
        // so a little longer than it is).
        auto under = [&](const float x, const float y) {
            for (const auto& [a, b] : segments)
                if (DistanceToSegment({x, y}, a, b) <= r) return true;
            return false;
        };
        double covered = 0, edges = 0;
        for (float y = y0 + step / 2; y < y1; y += step) {
            bool left = false;
            for (float x = x0 + step / 2; x < x1; x += step) {
                const bool here = under(x, y);
                covered += here ? 1 : 0;
                edges += (here != left && x > x0 + step) ? 1 : 0;
                edges += (y + step < y1 && here != under(x, y + step)) ? 1 : 0;
                left = here;
            }
        }
        const double area = static_cast<double>(c.size.x) * c.size.y;
        const double geometric = covered * step * step / area;
        const double tolerance = (0.25 * 4 * edges * step + 4 * 4) / area;
        EXPECT_NEAR(scratch.ErasedFraction(), geometric, tolerance) << c.what;
        std::printf("  %-58s erased %.5f, geometric %.5f, tolerance %.5f\n", c.what, scratch.ErasedFraction(),
                    geometric, tolerance);
        EXPECT_FLOAT_EQ(scratch.ErasedFraction(),
                        static_cast<float>(scratch.ErasedCells()) / static_cast<float>(scratch.CoverCells()));
        engine.GetScene().Destroy(&scratch.Object());
        engine.GetScene().Destroy(scratch.surfaceImage.get());
        engine.RunFrame(1.0f / 60.0f);
    }
}

TEST_F(ScratchScene, AFastSwipeLeavesNoGaps) {
    Place();
    // Down outside the left edge, then in one frame to beyond the right edge, slanting upwards.
    const Vec2 from{-300, -60}, to{300, 40};
    Frame(true, At(from.x, from.y));
    Frame(true, At(to.x, to.y));
    Frame(false);
    int wrong = 0;
    for (int y = 0; y < surface->GridHeight(); ++y)
        for (int x = 0; x < surface->GridWidth(); ++x) {
            const float d = DistanceToSegment(CellCentre(x, y), from, to);
            if (d < 39 && !surface->IsErased(x, y)) ++wrong;  // under the brush, yet covered
            if (d > 41 && surface->IsErased(x, y)) ++wrong;   // away from it, yet erased
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(surface->ErasedCells(), 0);
}

TEST_F(ScratchScene, APressStartsWithADotAndALiftBreaksTheStroke) {
    Place();
    Frame(true, At(-120, 0));
    const int dot = surface->ErasedCells();
    // About the disc of radius 40 in cells of 4.
    EXPECT_NEAR(dot, 3.14159265 * 100, 20);

    // Lifted, then pressed again elsewhere: two dots, nothing between them.
    Frame(false);
    Frame(true, At(120, 0));
    EXPECT_EQ(surface->ErasedCells(), 2 * dot);
    EXPECT_FALSE(surface->IsErased(50, 25));

    // Held and moved: the brush follows the whole way.
    Frame(true, At(-120, 0));
    EXPECT_TRUE(surface->IsErased(50, 25));
}

TEST_F(ScratchScene, FollowsTheCoveredObjectWhereverItMoves) {
    Place();
    // The panel moves after the surface was laid over it, as a ticket slides in.
    panel->SetLocalPosition({300, -500, 0});
    Frame(true, At(0, 0));
    Frame(false);
    EXPECT_EQ(surface->ErasedCells(), 0);
    Frame(true, At(300, -500));
    EXPECT_TRUE(surface->IsErased(50, 25));

    // A scaled ticket keeps the brush's size on screen: 40 canvas units are 80 of the panel's.
    Frame(false);
    panel->SetLocalPosition({0, 0, 0});
    panel->SetLocalScale({0.5f, 0.5f, 1});
    const int before = surface->ErasedCells();
    Frame(true, At(-60, 0));
    EXPECT_NEAR(surface->ErasedCells() - before, 3.14159265 * 400, 40);
}

TEST_F(ScratchScene, DegenerateSettingsEraseNothingAndNeverFail) {
    // No covered object: it waits for one instead of failing.
    surfaceObject->SetActive(true);
    Frame(true, At(0, 0));
    EXPECT_EQ(surface->ErasedFraction(), 0.0f);
    EXPECT_FALSE(surface->Initialised());

    // A rectangle of no size lays no mask until it has one.
    panel->Rect().sizeDelta = {0, 0};
    surface->surfaceImage = panel;
    Frame(true, At(0, 0));
    EXPECT_FALSE(surface->Initialised());
    panel->Rect().sizeDelta = {400, 200};
    Frame(true, At(0, 0));
    EXPECT_TRUE(surface->Initialised());

    // A panel squashed to nothing, and points far off or not numbers, erase nothing.
    const int before = surface->ErasedCells();
    surface->EraseStroke(At(1e30f, 1e30f), At(1e30f, -1e30f));
    surface->EraseStroke(At(NAN, 0), At(0, NAN));
    // A press far beside or far above the panel: its rows and columns lie beyond int's range.
    Frame(false);
    const int beforePresses = surface->ErasedCells();
    for (const Vec2 far : {At(1e10f, 0), At(0, 1e10f), At(-3e9f, -3e9f)}) {
        Frame(true, far);
        Frame(false);
    }
    EXPECT_EQ(surface->ErasedCells(), beforePresses);
    panel->SetLocalScale({0, 0, 1});
    surface->EraseStroke(At(0, 0), At(10, 0));
    EXPECT_EQ(surface->ErasedCells(), before);

    // An absurdly large rectangle gets coarser cells, not an absurd mask.
    SceneObject& huge = canvas->CreateChild("Huge");
    huge.Rect().sizeDelta = {1e9f, 400};
    SceneObject& other = canvas->CreateChild("Other");
    other.SetActive(false);
    ScratchSurface& wide = other.AddComponent<ScratchSurface>();
    wide.surfaceImage = &huge;
    other.SetActive(true);
    EXPECT_LE(wide.GridWidth(), 4096);
    EXPECT_GE(wide.GridHeight(), 1);
    wide.brushRadius = 1e6f;  // wider than a few of its cells
    wide.EraseStroke(At(0, 0), At(0, 0));
    EXPECT_GT(wide.ErasedCells(), 0);
    EXPECT_LT(wide.ErasedFraction(), 0.01f);
}

TEST_F(ScratchScene, APressTakenByAPanelInFrontDoesNotScratch) {
    Place();
    // A shop panel opened over the left half of the ticket, in front of it and its cover.
    SceneObject& shop = canvas->CreateChild("ShopPanel");
    shop.Rect().sizeDelta = {200, 400};
    shop.Rect().anchoredPosition = {-100, 0};
    shop.AddComponent<Image>();

    // Strokes inside the shop, and one that starts there and slides onto the uncovered half.
    const std::vector<std::vector<Vec2>> taken = {{At(-180, -60), At(-20, 60)}, {At(-150, 0), At(150, 0), At(180, 80)}};
    for (const auto& stroke : taken) {
        for (const Vec2 p : stroke) Frame(true, p);
        Frame(false);
    }
    EXPECT_EQ(surface->ErasedCells(), 0);

    // A press on the uncovered half scratches; once the shop is closed, so does one on the left.
    Frame(true, At(100, 0));
    Frame(false);
    const int right = surface->ErasedCells();
    EXPECT_GT(right, 0);
    shop.SetActive(false);
    Frame(true, At(-100, 0));
    Frame(false);
    EXPECT_GT(surface->ErasedCells(), right);
}

// The stroke that foil drive and the tests scratch with: it reaches the fraction asked for on a
// surface of any shape, stops just past a partial one, and leaves the finger as asked.
TEST_F(ScratchScene, TheDriversStrokeReachesTheFractionOnAnyShapeAndStopsJustPastIt) {
    const struct {
        const char* what;
        Vec2 size;
        float fraction;
        bool lift;
        float most;  // the erased fraction it may reach
    } cases[] = {
        {"a third, lifted", {400, 200}, 0.3f, true, 0.32f},
        {"nearly all, held", {400, 200}, 0.9f, false, 0.92f},
        {"all of it", {400, 200}, 1.0f, true, 1.0f},
        {"a strip thinner than the brush", {400, 24}, 1.0f, true, 1.0f},
        {"a square smaller than the brush", {12, 12}, 0.5f, false, 1.0f},
        {"a panel wider and taller than the screen's half", {1000, 1100}, 1.0f, true, 1.0f},
    };
    GameDriver driver(engine);
    for (const auto& c : cases) {
        // A panel and surface of their own for each case, in front of what came before.
        ScratchSurface& scratch = AddCoveredPanel(c.size);
        SceneObject& holder = scratch.Object();
        SceneObject& covered = *scratch.surfaceImage;

        driver.Stroke(scratch, c.fraction, c.lift);
        const std::string label = c.what;
        EXPECT_GE(scratch.ErasedFraction(), c.fraction) << label;
        EXPECT_LE(scratch.ErasedFraction(), c.most) << label;
        EXPECT_EQ(driver.FingerDown(), !c.lift) << label;
        if (driver.FingerDown()) driver.Lift();
        engine.GetScene().Destroy(&holder);
        engine.GetScene().Destroy(&covered);
        driver.Frame();
    }
}

// A ticket may go while the finger is on it (a frame checks it and flies it away): the stroke
// ends there and still lifts when asked, so the next tap is a press of its own.
class GoesAfterFrames : public Component {
public:
    int framesLeft = 5;
    void OnFrame() override {
        if (--framesLeft == 0) Object().GetScene().Destroy(&Object());
    }
};

TEST_F(ScratchScene, TheDriversStrokeLiftsWhenItsSurfaceGoesMidStroke) {
    ScratchSurface& scratch = AddCoveredPanel<GoesAfterFrames>({400, 200});

    GameDriver driver(engine);
    driver.Stroke(scratch, 1.0f, true);
    EXPECT_FALSE(driver.FingerDown());
}

TEST_F(ScratchScene, DrawsTheCoverWithTheErasedCellsClear) {
    Place(Sprite{"art/cover.svg"});
    const std::string shot = ::testing::TempDir() + "scratch_cover.png";
    // The screenshot is half the screen's size: canvas point (x, y) is pixel (270 + x/2, 480 - y/2).
    auto pixel = [&](const float x, const float y) {
        SDL_Surface* loaded = IMG_Load(shot.c_str());
        EXPECT_NE(loaded, nullptr);
        if (!loaded) return SDL_Color{};
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        const int px = static_cast<int>(270 + x / 2), py = static_cast<int>(480 - y / 2);
        const auto* p = static_cast<const uint8_t*>(rgba->pixels) + py * rgba->pitch + px * 4;
        const SDL_Color c{p[0], p[1], p[2], p[3]};
        SDL_FreeSurface(rgba);
        return c;
    };
    auto screenshot = [&] {
        std::string error;
        ASSERT_TRUE(SaveScreenshot(engine.GetScene(), 540, 960, shot, &error)) << error;
    };
    auto isCover = [](const SDL_Color c) { return c.r > 200 && c.b < 60; };  // the red cover
    auto isPanel = [](const SDL_Color c) { return c.b > 200 && c.r < 60; };  // the blue panel

    screenshot();
    EXPECT_TRUE(isCover(pixel(-100, 0)));
    EXPECT_TRUE(isCover(pixel(100, 0)));

    // Erased after the texture was made: only the changed cells are sent, and they show.
    Frame(true, At(-100, 0));
    Frame(false);
    screenshot();
    EXPECT_TRUE(isPanel(pixel(-100, 0)));
    EXPECT_TRUE(isCover(pixel(100, 0)));

    Frame(true, At(100, 0));
    Frame(false);
    screenshot();
    EXPECT_TRUE(isPanel(pixel(-100, 0)));
    EXPECT_TRUE(isPanel(pixel(100, 0)));
    EXPECT_TRUE(isCover(pixel(0, 80)));
    std::remove(shot.c_str());
}

// The cover is drawn with the brush's own edge, smooth at the texture's resolution (a texel a
// pixel here): along a slanted stroke the edge moves by the slope from one column to the next,
// with no steps where the cells of the mask meet, and it falls off over a texel or two.
TEST_F(ScratchScene, TheDrawnEdgeIsSmoothAtTheDensityItIsDrawnAt) {
    Place(Sprite{"art/cover.svg"});
    const float slope = 0.2f;
    surface->EraseStroke(At(-150, -150 * slope), At(150, 150 * slope));
    const std::string shot = ::testing::TempDir() + "scratch_edge.png";
    std::string error;
    ASSERT_TRUE(SaveScreenshot(engine.GetScene(), 1080, 1920, shot, &error)) << error;
    std::remove(shot.c_str());
    ASSERT_EQ(surface->TextureWidth(), 400);  // one texel per pixel
    ASSERT_EQ(surface->TextureHeight(), 200);

    // Texel column tx is canvas x = tx - 199.5; rows run from the top, canvas y = 99.5 - ty.
    float last = 0;
    for (int tx = 100; tx <= 300; ++tx) {
        const float centre = (static_cast<float>(tx) - 199.5f) * slope;
        const int centreRow = static_cast<int>(99.5f - centre);
        // The cover left above the stroke's centre: where its upper edge lies, in texels.
        float above = 0;
        int partial = 0;
        for (int ty = 0; ty <= centreRow; ++ty) {
            const int kept = surface->DrawnCoverage(tx, ty);
            above += static_cast<float>(kept) / 255.0f;
            partial += kept > 0 && kept < 255 ? 1 : 0;
        }
        EXPECT_GE(partial, 1) << "column " << tx;
        EXPECT_LE(partial, 3) << "column " << tx;
        if (tx > 100) {
            EXPECT_NEAR(above - last, -slope, 0.25f) << "column " << tx;
        }
        last = above;
    }
}

// Flakes peel off where the brush erases and fall away; the sparkle comes once, when the last of
// the cover goes; with reduced motion neither comes, and neither ever changes what is erased.
TEST_F(ScratchScene, FlakesPeelWhereTheBrushErasesAndTheLastCoverSparkles) {
    for (const int32_t reduced : {0, 1}) {
        engine.Store().Set("SettingReduceMotion", reduced);
        ScratchSurface& scratch = AddCoveredPanel({400, 200});
        const std::string label = reduced ? "reduced motion" : "motion";
        Frame(true, At(-100, 0));
        Frame(true, At(-60, 0));
        EXPECT_EQ(scratch.Flakes().FlakeCount() > 0, reduced == 0) << label;
        // Held still over erased cover: no new flakes, and those alive fall and go.
        for (int i = 0; i < 60; ++i) Frame(true, At(-60, 0));
        EXPECT_EQ(scratch.Flakes().FlakeCount(), 0) << label;
        Frame(false);
        EXPECT_EQ(scratch.Flakes().StarCount(), 0) << label;

        // The rest of the cover: the sparkle starts as the last cell goes, once.
        for (float y = -100; y <= 100; y += 40) scratch.EraseStroke(At(-260, y), At(260, y));
        ASSERT_EQ(scratch.ErasedCells(), scratch.CoverCells());
        Frame(false);
        EXPECT_EQ(scratch.Flakes().StarCount() > 0, reduced == 0) << label;
        for (int i = 0; i < 60; ++i) Frame(false);
        EXPECT_FALSE(scratch.Flakes().Alive()) << label;
        engine.GetScene().Destroy(&scratch.Object());
        engine.GetScene().Destroy(scratch.surfaceImage.get());
        Frame(false);
    }
}

// The foil's sheen: a band of light sweeps over the cover at rest, holds still while a finger is
// down, and leaves the cover exactly as it was once it has passed (strokes and grain included);
// with reduced motion it never shows. The flat red cover carries a grain of a few levels.
TEST_F(ScratchScene, TheSheenSweepsAtRestHoldsStillUnderAFingerAndLeavesNoTrace) {
    const std::string shot = ::testing::TempDir() + "scratch_sheen.png";
    auto draw = [&] {
        std::string error;
        ASSERT_TRUE(SaveScreenshot(engine.GetScene(), 540, 960, shot, &error)) << error;
    };
    auto texels = [](const ScratchSurface& s) {
        std::vector<uint32_t> all;
        for (int y = 0; y < s.TextureHeight(); ++y)
            for (int x = 0; x < s.TextureWidth(); ++x) all.push_back(s.DrawnTexel(x, y));
        return all;
    };
    auto red = [](const uint32_t texel) { return static_cast<int>(texel & 0xff); };
    auto rest = [&](const int frames) {
        for (int i = 0; i < frames; ++i) Frame(false);
    };

    for (const int32_t reduced : {0, 1}) {
        engine.Store().Set("SettingReduceMotion", reduced);
        ScratchSurface& scratch = AddCoveredPanel({400, 200});
        scratch.cover = Sprite{"art/cover.svg"};
        const std::string label = reduced ? "reduced motion" : "motion";
        scratch.EraseStroke(At(-150, 0), At(-50, 0));
        draw();
        ASSERT_GT(scratch.TextureWidth(), 0);
        EXPECT_FALSE(scratch.SheenShown()) << label;
        const std::vector<uint32_t> before = texels(scratch);
        int lowest = 255, highest = 0;
        for (const uint32_t texel : before)
            if (texel >> 24 == 255) lowest = std::min(lowest, red(texel)), highest = std::max(highest, red(texel));
        EXPECT_GE(highest - lowest, 8) << label;
        EXPECT_LE(highest - lowest, 15) << label;
        EXPECT_NEAR((highest + lowest) / 2, 0xe0, 2) << label;

        // Halfway through the first sweep: lighter texels, none darker, no alpha changed.
        rest(69);
        draw();
        EXPECT_EQ(scratch.SheenShown(), reduced == 0) << label;
        const std::vector<uint32_t> lit = texels(scratch);
        ASSERT_EQ(lit.size(), before.size());
        int lighter = 0;
        for (size_t i = 0; i < lit.size(); ++i) {
            lighter += red(lit[i]) > red(before[i]) ? 1 : 0;
            EXPECT_GE(red(lit[i]), red(before[i])) << label << " texel " << i;
            EXPECT_EQ(lit[i] >> 24, before[i] >> 24) << label << " texel " << i;
        }
        if (reduced) EXPECT_EQ(lighter, 0);
        else EXPECT_GT(lighter, static_cast<int>(lit.size()) / 20);

        // A finger down anywhere holds it where it is.
        for (int i = 0; i < 30; ++i) Frame(true, At(700, 0));
        draw();
        EXPECT_EQ(texels(scratch), lit) << label;
        Frame(false);

        // Once it has passed, every texel is as it was before.
        rest(40);
        draw();
        EXPECT_FALSE(scratch.SheenShown()) << label;
        EXPECT_EQ(texels(scratch), before) << label;
        engine.GetScene().Destroy(&scratch.Object());
        engine.GetScene().Destroy(scratch.surfaceImage.get());
        Frame(false);
    }
    std::remove(shot.c_str());
}
