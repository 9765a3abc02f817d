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
