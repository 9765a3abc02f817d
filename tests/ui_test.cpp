// UI elements through the camera and the canvas: canvas fitting, hit tests of moved, turned and
// scaled rectangles, the routing of presses to buttons and toggles, layouts, audio sources and
// the confetti effect.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Particles.h"
#include "platform/Ui.h"
#include "support/TestSupport.h"

namespace foil {
namespace {

// A component whose bound methods write down how they were called.
class CallLog : public Component {
public:
    // Shared by both methods, so the order of entries is the order of the calls, whichever method
    // was called.
    std::vector<std::string> calls;
    void Note(const std::string& what) { calls.push_back(what); }
    // The toggle test binds this without setting an argument, so the value written down is the one
    // the toggle hands over.
    void Flag(bool on) { calls.push_back(on ? "on" : "off"); }
};
// The probe of these tests, beside the engine's own components.
void RegisterProbes(Registry& registry) {
    // Bindings in the tests refer to the type and its methods by these strings, so renaming one
    // here means renaming it there too.
    registry.Add<CallLog>("CallLog", [](auto& m) {
        m.Method("Note", &CallLog::Note);
        m.Method("Flag", &CallLog::Flag);
    });
}

// A 1080 x 1920 screen, so one canvas unit is one pixel and the canvas origin is at (540, 960).
class UiTest : public ::testing::Test {
protected:
    // The engine and scene are ready here although they are declared further down, because all
    // members are initialised before the body runs.
    UiTest() {
        RegisterProbes(Registry::Get());
        SceneObject& cameraObject = scene.CreateObject("Main Camera");
        cameraObject.SetLocalPosition({0, 0, -10});
        camera = &cameraObject.AddComponent<Camera>();
        canvasObject = &scene.CreateObject("Canvas");
        canvas = &canvasObject->AddComponent<Canvas>();
    }

    // The Image is what gives the element something to hit; a test that switches it off takes the
    // element out of the routing of presses.
    SceneObject& Element(SceneObject& parent, const std::string& name, const Vec2 position, const Vec2 size) {
        SceneObject& o = parent.CreateChild(name);
        o.Rect().anchoredPosition = position;
        o.Rect().sizeDelta = size;
        o.AddComponent<Image>();
        return o;
    }
    // The counter is captured by reference, so it must live as long as the button can still be
    // clicked.
    Button& ButtonAt(const std::string& name, const Vec2 position, const Vec2 size, int& clicks) {
        Button& b = Element(*canvasObject, name, position, size).AddComponent<Button>();
        b.AddClickAction([&clicks] { ++clicks; });
        return b;
    }
    // Holds only for the default screen with the camera and canvas at their starting places.
    // Canvas point (150, 0) becomes pixel (690, 960).
    static Vec2 Screen(const Vec2 canvasPoint) { return {540 + canvasPoint.x, 960 + canvasPoint.y}; }

    // Presses the mouse at one canvas point and releases it at another, one frame each.
    SceneObject* Tap(const Vec2 at, const Vec2 releaseAt) {
        // Cleared first, so that a tap that clicks nothing returns null and not the target of an
        // earlier tap.
        engine.Ui().ClearLastClicked();
        Input& input = engine.GetInput();
        input.mouseButton = true;
        input.mousePosition = Screen(at);
        // The press needs a frame of its own: press and release are read from the state of the
        // button in successive frames.
        engine.RunFrame(1.0f / 60);
        input.mouseButton = false;
        input.mousePosition = Screen(releaseAt);
        engine.RunFrame(1.0f / 60);
        return engine.Ui().LastClicked();
    }
    SceneObject* Tap(const Vec2 at) { return Tap(at, at); }

    // Declared before scene, which is a reference obtained from it.
    Engine engine{test::QuietConfig()};
    Scene& scene = engine.GetScene();
    Camera* camera = nullptr;
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

TEST_F(UiTest, CanvasHoldsTheReferenceInTheScreensShape) {
    struct Case { int width, height; Vec2 size; };
    // In the wide case the scale is 1080 / 1920 = 0.5625, so the 1920 pixels of width become about
    // 3413 canvas units while the height stays 1920. The second case has the reference's shape at
    // half the size, so its scale factor is 0.5.
    const Case cases[] = {
        {1080, 1920, {1080, 1920}},
        {540, 960, {1080, 1920}},
        {1920, 1080, {1920 * 1920.0f / 1080, 1920}},  // wide: the height is the reference's
        {1080, 2400, {1080, 2400}},                   // tall: the width is the reference's
    };
    // Off the origin, so that the position checks below show the canvas following the camera.
    camera->Object().SetLocalPosition({3, -2, -10});
    for (const Case& c : cases) {
        engine.GetScreen().width = c.width;
        engine.GetScreen().height = c.height;
        // No frame runs after the change of screen size, so the fitting is asked for directly.
        canvas->Fit();
        const Vec2 size = canvasObject->RectSize();
        EXPECT_NEAR(size.x, c.size.x, 0.01f) << c.width << "x" << c.height;
        EXPECT_NEAR(size.y, c.size.y, 0.01f) << c.width << "x" << c.height;
        // The camera shows 10 world units from bottom to top, and the canvas height is spread over
        // them.
        EXPECT_FLOAT_EQ(canvasObject->LocalScale().x, 10 / c.size.y);
        EXPECT_FLOAT_EQ(canvas->ScaleFactor(), static_cast<float>(c.height) / c.size.y);
        EXPECT_FLOAT_EQ(canvasObject->Position().x, 3);
        EXPECT_FLOAT_EQ(canvasObject->Position().y, -2);
        // The canvas spans the screen exactly.
        const Rect bounds = ScreenBounds(*canvasObject, camera);
        EXPECT_NEAR(bounds.x, 0, 0.05f);
        EXPECT_NEAR(bounds.w, static_cast<float>(c.width), 0.05f);
        EXPECT_NEAR(bounds.h, static_cast<float>(c.height), 0.05f);
    }
    // Slide-ins park at world x = 10, which is off every portrait screen.
    engine.GetScreen() = {};
    canvas->Fit();
    // The view is 192 pixels a unit, so 10 units to the right of the camera is 540 + 1920 = 2460,
    // well past the right edge at 1080; the same distance to the left gives -1380.
    EXPECT_GT(camera->WorldToScreen({3 + 10, 0, 0}).x, 1080.0f);
    EXPECT_LT(camera->WorldToScreen({3 - 10, 0, 0}).x, 0.0f);
}

TEST_F(UiTest, ScreenPointsMapThroughTheCameraBothWays) {
    camera->Object().SetLocalPosition({1, 2, -10});
    // 1920 pixels over 10 units is 192 a unit. 192 pixels right of the centre is one unit, x = 2,
    // and 96 below it is half a unit, y = 1.5. Screen y grows upwards here.
    const Vec3 world = camera->ScreenToWorld({540 + 192, 960 - 96});
    EXPECT_FLOAT_EQ(world.x, 2);
    EXPECT_FLOAT_EQ(world.y, 1.5f);
    EXPECT_FLOAT_EQ(world.z, 0);
    const Vec2 back = camera->WorldToScreen(world);
    EXPECT_FLOAT_EQ(back.x, 540 + 192);
    EXPECT_FLOAT_EQ(back.y, 960 - 96);

    // An object outside the canvas, in world units: one unit square at world (1, 2).
    SceneObject& marker = scene.CreateObject("Marker");
    marker.Rect().sizeDelta = {1, 1};
    marker.SetPosition({1, 2, 0});
    // Half of the unit square is 96 pixels, so 90 is inside and 100 is outside.
    EXPECT_TRUE(RectContainsScreenPoint(marker, {540 + 90, 960 + 90}, camera));
    EXPECT_FALSE(RectContainsScreenPoint(marker, {540 + 100, 960}, camera));
}

TEST_F(UiTest, HitTestFollowsPositionRotationScaleAndSquash) {
    struct Case { const char* what; Vec3 euler; float scale; Vec2 point; bool inside; };
    // Points are offsets from the centre of a square with half side 100. Turned by 45 degrees, its
    // corners reach 141 along the axes, so 130 is inside, while (90, 90) lies 127 out towards a
    // side that is only 100 away. Turned by 60 about y, the half width is 100 * cos 60 = 50.
    // Edge-on it has no area, so even its centre misses.
    const Case cases[] = {
        {"plain, inside", {}, 1, {90, 90}, true},
        {"plain, outside", {}, 1, {130, 0}, false},
        {"turned 45, along the diagonal", {0, 0, 45}, 1, {130, 0}, true},
        {"turned 45, near a lost corner", {0, 0, 45}, 1, {90, 90}, false},
        {"scaled twice", {}, 2, {190, -190}, true},
        {"scaled half", {}, 0.5f, {60, 0}, false},
        {"turned 60 about y: half as wide", {0, 60, 0}, 1, {60, 0}, false},
        {"turned 60 about y, still tall", {0, 60, 0}, 1, {40, 95}, true},
        {"edge-on about x covers nothing", {90, 0, 0}, 1, {0, 0}, false},
    };
    // A 200 x 200 square whose centre is at canvas (100, 50).
    SceneObject& square = Element(*canvasObject, "Square", {100, 50}, {200, 200});
    for (const Case& c : cases) {
        // Rotation and scale are both set in each round, so nothing carries over from the case
        // before.
        square.SetLocalEulerAngles(c.euler);
        square.SetLocalScale({c.scale, c.scale, 1});
        EXPECT_EQ(RectContainsScreenPoint(square, Screen({100 + c.point.x, 50 + c.point.y}), camera), c.inside) << c.what;
    }
}

TEST_F(UiTest, TheFrontMostButtonTakesTheClick) {
    int back = 0, front = 0;
    // Back covers x from -150 to 150 and Front from -50 to 250. So -100 belongs to Back alone, and
    // 50 lies in both. Front is created later and therefore lies in front.
    ButtonAt("Back", {0, 0}, {300, 300}, back);
    Button& frontButton = ButtonAt("Front", {100, 0}, {300, 300}, front);

    EXPECT_EQ(Tap({150, 0}), &frontButton.Object());
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);
    EXPECT_EQ(Tap({-100, 0})->Name(), "Back");  // only the back one is there
    EXPECT_EQ(back, 1);

    // A button whose picture is switched off is no target; the one behind takes the press.
    frontButton.Object().GetComponent<Image>()->enabled = false;
    EXPECT_EQ(Tap({50, 0})->Name(), "Back");
    EXPECT_EQ(front, 1);

    // Bringing the back one to the end of its parent's list brings it to the front.
    frontButton.Object().GetComponent<Image>()->enabled = true;
    // Only the order among siblings changes; the positions stay, so the same point now goes to the
    // other button.
    scene.FindPath("Canvas/Back")->SetAsLastSibling();
    EXPECT_EQ(Tap({150, 0})->Name(), "Back");
}

TEST_F(UiTest, APressOnALabelGoesToTheButtonAboveIt) {
    int clicks = 0;
    Button& button = ButtonAt("Buy", {0, 0}, {400, 120}, clicks);
    SceneObject& label = button.Object().CreateChild("Label");
    label.Rect().sizeDelta = {300, 80};
    // Makes the label itself a candidate for the press. It lies inside the button and has no click
    // of its own, so the hit has to climb to the nearest button above it.
    label.AddComponent<Text>().raycastTarget = true;
    EXPECT_EQ(engine.Ui().HitTest(scene, Screen({0, 0})), &button.Object());
    EXPECT_EQ(Tap({0, 0}), &button.Object());
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, AMaskInFrontAbsorbsThePress) {
    int clicks = 0;
    ButtonAt("Buy", {0, 0}, {300, 300}, clicks);
    // Created after the button, so it is in front, and it covers the whole canvas. It has an image
    // but no button.
    SceneObject& mask = Element(*canvasObject, "PopupMask", {0, 0}, {1080, 1920});

    // The hit test reports the mask itself, while a tap on it clicks nothing: being hit and being
    // clicked are separate results.
    EXPECT_EQ(engine.Ui().HitTest(scene, Screen({0, 0})), &mask);
    EXPECT_EQ(Tap({0, 0}), nullptr);
    EXPECT_EQ(clicks, 0);

    // An inactive element is left out of the hit test, so the button behind it is reachable again
    // without any change to it.
    mask.SetActive(false);
    EXPECT_EQ(Tap({0, 0})->Name(), "Buy");
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, AButtonThatIsNotInteractableNeitherClicksNorLetsThrough) {
    int back = 0, front = 0;
    ButtonAt("Back", {0, 0}, {300, 300}, back);
    // Same rectangle as Back and in front of it. The press ends here although it has no effect, so
    // Back must stay at 0 as well.
    ButtonAt("Front", {0, 0}, {300, 300}, front).interactable = false;
    EXPECT_EQ(Tap({0, 0}), nullptr);
    EXPECT_EQ(front, 0);
    EXPECT_EQ(back, 0);
}

TEST_F(UiTest, PressAndReleaseMustBeOnTheSameButton) {
    int left = 0, right = 0;
    ButtonAt("Left", {-300, 0}, {200, 200}, left);
    ButtonAt("Right", {300, 0}, {200, 200}, right);
    // The release is over another button that could be clicked, yet neither counts: the click
    // belongs to the button that was pressed, and only if the release is on it too.
    EXPECT_EQ(Tap({-300, 0}, {300, 0}), nullptr);
    EXPECT_EQ(Tap({-300, 0}, {0, 0}), nullptr);  // released over nothing
    EXPECT_EQ(left + right, 0);
    // Left covers x from -400 to -200 and y from -100 to 100, so the release 50 units away is
    // still inside.
    EXPECT_EQ(Tap({-300, 0}, {-250, 50})->Name(), "Left");  // moved but still on it
}

TEST_F(UiTest, ALiftedFingerClicksWhereItWasLastSeen) {
    int clicks = 0;
    ButtonAt("Buy", {200, 0}, {200, 200}, clicks);
    Input& input = engine.GetInput();
    input.mousePosition = {0, 0};  // a mouse elsewhere must not matter
    input.touchCount = 1;
    // The button covers x from 100 to 300 and y from -100 to 100, so both touch points lie on it.
    input.touchPosition = Screen({150, 0});
    engine.RunFrame(1.0f / 60);
    input.touchPosition = Screen({210, 20});
    engine.RunFrame(1.0f / 60);
    // No new position comes with the lift, so the click has to be decided from the last position,
    // (210, 20).
    input.touchCount = 0;
    engine.RunFrame(1.0f / 60);
    EXPECT_EQ(clicks, 1);
}

// A front end reports presses as they come: one pressed and released between two frames still
// clicks, its release held back to the end of the frame that saw it; one that a frame has seen
// lets go at once, and a second press in the same gap keeps the button down.
TEST_F(UiTest, APressQuickerThanAFrameStillClicks) {
    int clicks = 0;
    ButtonAt("Buy", {0, 0}, {200, 200}, clicks);
    Input& input = engine.GetInput();
    struct Case {
        const char* what;
        bool touch;
    } cases[] = {{"mouse", false}, {"finger", true}};
    for (const Case& c : cases) {
        // Both cases share the button and the counter, so each starts counting from 0.
        clicks = 0;
        const auto press = [&] { c.touch ? input.PressTouch(Screen({0, 0})) : input.PressMouse(Screen({0, 0})); };
        const auto release = [&] { c.touch ? input.ReleaseTouch() : input.ReleaseMouse(); };
        // Both events come before any frame. The button has to stay down until a frame has seen
        // the press, or the tap would be lost; that frame then lets it go, and the next one sees
        // the release and clicks.
        press();
        release();
        EXPECT_TRUE(input.Pressed()) << c.what;
        engine.RunFrame(1.0f / 60);
        EXPECT_FALSE(input.Pressed()) << c.what;
        engine.RunFrame(1.0f / 60);
        EXPECT_EQ(clicks, 1) << c.what;

        // Here a frame has already seen the press, so the release takes effect at once and is not
        // held back.
        press();
        engine.RunFrame(1.0f / 60);
        release();
        EXPECT_FALSE(input.Pressed()) << c.what;
        engine.RunFrame(1.0f / 60);
        EXPECT_EQ(clicks, 2) << c.what;

        // The second press cancels the release that was being held back. The two presses merge
        // into one long one, so the count goes up by one, from 2 to 3, and not by two.
        press();
        release();
        press();
        engine.RunFrame(1.0f / 60);
        EXPECT_TRUE(input.Pressed()) << c.what;
        release();
        engine.RunFrame(1.0f / 60);
        EXPECT_EQ(clicks, 3) << c.what;
    }
}

// The first finger down plays until it lifts: a second finger neither moves the pointer nor
// lifts it, and once the first has lifted the next finger down plays.
TEST(FirstFingerTest, OnlyTheFirstFingerDownPlaysUntilItLifts) {
    enum Event { Down, Move, Up };
    struct Step {
        Event event;
        int64_t finger;
        float x;
        int touches;  // after the event
        float pointerX;
    } steps[] = {
        {Move, 1, 5, 0, 0},     // a move before any press is nobody's
        {Down, 1, 10, 1, 10},   // the first finger plays
        {Down, 2, 50, 1, 10},   // a second is ignored
        {Move, 2, 60, 1, 10},
        {Move, 1, 20, 1, 20},
        {Up, 2, 60, 1, 20},     // the second lifting lifts nothing
        {Up, 1, 25, 0, 25},     // the first lifts where it last was
        {Move, 1, 30, 0, 25},
        {Down, 2, 70, 1, 70},   // now the next finger down plays
        {Up, 2, 75, 0, 75},
    };
    Input input;
    FirstFinger fingers;
    int index = 0;
    for (const Step& step : steps) {
        const Vec2 at{step.x, 0};
        if (step.event == Down) fingers.Down(step.finger, at, input);
        else if (step.event == Move) fingers.Move(step.finger, at, input);
        else fingers.Up(step.finger, at, input);
        input.FrameSeen();
        EXPECT_EQ(input.touchCount, step.touches) << "step " << index;
        EXPECT_EQ(input.touchPosition.x, step.pointerX) << "step " << index;
        ++index;
    }
}

TEST_F(UiTest, ClickRunsContentBindingsThenRuntimeActions) {
    int clicks = 0;
    Button& button = ButtonAt("Buy", {0, 0}, {200, 200}, clicks);
    CallLog& log = button.Object().AddComponent<CallLog>();
    Binding binding;
    binding.target = &button.Object();
    binding.type = "CallLog";
    binding.method = "Note";
    // The argument is fixed in the binding, so the method gets the same text on every click.
    binding.arg = MethodArg::String("bound");
    button.onClick.push_back(binding);
    // Added after the binding and expected after it in the log: the content's bindings run first.
    button.AddClickAction([&log] { log.Note("added"); });

    button.Click();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"bound", "added"}));
    // Removes only the actions added at run time. The binding stays and still runs on the next
    // click, and the count of actions does not include it.
    button.RemoveAllClickActions();
    button.Click();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"bound", "added", "bound"}));
    EXPECT_EQ(button.ClickActionCount(), 0);
}

TEST_F(UiTest, ATappedToggleFlipsShowsItsCheckmarkAndReportsTheNewState) {
    SceneObject& object = Element(*canvasObject, "MusicToggle", {0, 0}, {200, 200});
    SceneObject& mark = object.CreateChild("Checkmark");
    Toggle& toggle = object.AddComponent<Toggle>();
    // The toggle starts on, as the first tap below turns it off, and switches this object's active
    // state to match.
    toggle.checkmark = &mark;
    CallLog& log = object.AddComponent<CallLog>();
    Binding binding;
    binding.target = &object;
    binding.type = "CallLog";
    binding.method = "Flag";
    // No argument is set, so Flag receives the toggle's new state, which the log shows as off and
    // then on.
    toggle.onValueChanged.push_back(binding);
    std::vector<bool> seen;
    toggle.AddValueChangedAction([&seen](const bool on) { seen.push_back(on); });

    EXPECT_EQ(Tap({0, 0}), &object);
    EXPECT_FALSE(toggle.isOn);
    EXPECT_FALSE(mark.ActiveSelf());
    Tap({0, 0});
    EXPECT_TRUE(toggle.isOn);
    EXPECT_TRUE(mark.ActiveSelf());
    EXPECT_EQ(log.calls, (std::vector<std::string>{"off", "on"}));
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));

    // Setting the state it already has, or setting it quietly, raises nothing.
    toggle.SetIsOn(true);
    // The checkmark still follows a quiet change; only the bindings and actions are skipped, so
    // the list stays at two entries.
    toggle.SetIsOnWithoutNotify(false);
    EXPECT_FALSE(mark.ActiveSelf());
    EXPECT_EQ(seen.size(), 2u);
    // The quiet call left the toggle off, so a tap that got through would show as on.
    toggle.interactable = false;
    Tap({0, 0});
    EXPECT_FALSE(toggle.isOn);
}

TEST_F(UiTest, LayoutsPlaceTheActiveChildren) {
    SceneObject& row = Element(*canvasObject, "Row", {0, 0}, {1000, 200});
    LayoutGroup& rowLayout = row.AddComponent<LayoutGroup>();
    rowLayout.spacing = 10;
    // With item 2 left out, the widths 100, 200 and 100 and two gaps of 10 make 420. The row
    // starts at -210, which puts the centres at -160, 0 and 160.
    const float widths[] = {100, 200, 50, 100};
    for (int i = 0; i < 4; ++i) Element(row, "Item" + std::to_string(i), {0, 0}, {widths[i], 80});
    row.Child(2)->SetActive(false);  // left out
    rowLayout.Arrange();
    // The third entry only keeps the indices in step with the children; the loop below does not
    // read it.
    const float rowCentres[] = {-160, 0, 0, 160};
    for (const int i : {0, 1, 3}) {
        EXPECT_FLOAT_EQ(row.Child(i)->LocalPosition().x, rowCentres[i]) << i;
        EXPECT_FLOAT_EQ(row.Child(i)->LocalPosition().y, 0) << i;
    }

    SceneObject& grid = Element(*canvasObject, "Grid", {0, 0}, {400, 400});
    LayoutGroup& gridLayout = grid.AddComponent<LayoutGroup>();
    gridLayout.kind = LayoutGroup::Kind::Grid;
    gridLayout.columns = 2;
    gridLayout.cellSize = {100, 100};
    for (int i = 0; i < 3; ++i) Element(grid, "Cell" + std::to_string(i), {0, 0}, {30, 30});
    gridLayout.Arrange();
    // Two columns of 100 are centred in the width, giving -50 and 50. Rows start at the top edge,
    // 200, so their centres are at 150 and 50. The lone third cell stays in the left column.
    const Vec2 cellCentres[] = {{-50, 150}, {50, 150}, {-50, 50}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(grid.Child(i)->LocalPosition().xy(), cellCentres[i]) << i;
        // The grid also resizes its children from 30 x 30 to the cell size, which the row layout
        // is not asked to do.
        EXPECT_EQ(grid.Child(i)->RectSize(), (Vec2{100, 100})) << i;
    }
}

// Stands in for the sound device: it plays nothing and writes down each request, so the timing
// comes from the audio source alone.
class FakeOutput : public AudioOutput {
public:
    std::vector<std::string> calls;
    void Play(const void*, const AudioClip& clip, float, bool loop) override {
        calls.push_back("play " + clip.name + (loop ? " loop" : ""));
    }
    void Stop(const void*) override { calls.push_back("stop"); }
};

TEST_F(UiTest, AnAudioSourcePlaysForItsClipsLengthOfGameTime) {
    auto fake = std::make_unique<FakeOutput>();
    // Taken before the move, which leaves the unique_ptr empty. The pointer may be used only while
    // the installed service is alive.
    const FakeOutput* output = fake.get();
    engine.GetServices().Install<AudioOutput>(std::move(fake));
    SceneObject& object = scene.CreateObject("Sounds");
    AudioSource& source = object.AddComponent<AudioSource>();
    source.Play();
    EXPECT_FALSE(source.IsPlaying()) << "no clip, nothing to play";

    // 88200 samples at 44100 a second is 2 s, or 120 frames. The checks are at 119 and 121, clear
    // of rounding on the last frame.
    source.clip = AudioClip::Create("MySinusoid", 88200, 1, 44100, true);  // 2 s
    source.Play();
    engine.RunFrames(119);
    EXPECT_TRUE(source.IsPlaying());
    engine.RunFrames(2);
    EXPECT_FALSE(source.IsPlaying());

    source.Play();  // again from the start
    engine.RunFrames(60);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());

    source.loop = true;
    source.Play();
    // Ten seconds, five times the clip's length, so a source that ignored the loop setting would
    // have stopped.
    engine.RunFrames(600);
    EXPECT_TRUE(source.IsPlaying());
    object.SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    // The first Play without a clip leaves no entry, and neither does the clip that ran out by
    // itself. Only the call to Stop and the switching off of the object add a stop.
    EXPECT_EQ(output->calls, (std::vector<std::string>{"play MySinusoid", "play MySinusoid", "stop",
                                                       "play MySinusoid loop", "stop"}));
}

// Writes a silent mono 8-bit WAV file of that many samples at 8000 per second.
std::string WriteWav(const std::string& name, const uint32_t samples) {
    const std::string file = ::testing::TempDir() + name;
    // Binary mode keeps the bytes as written; text mode would change newline bytes on some
    // platforms.
    std::ofstream out(file, std::ios::binary);
    // WAV numbers are stored with the low byte first: 4000, which is 0xFA0, becomes A0 0F 00 00.
    const auto u32 = [&out](const uint32_t v) { for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff)); };
    const auto u16 = [&out](const uint16_t v) { out.put(static_cast<char>(v & 0xff)); out.put(static_cast<char>(v >> 8)); };
    out << "RIFF";
    // The size of all that follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for
    // the data header, and one byte a sample.
    u32(36 + samples);
    out << "WAVEfmt ";
    // Length of the format fields that follow, up to the bits per sample.
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(8000);
    // Bytes a second, equal to the sample rate because a mono 8-bit sample is one byte; the block
    // size of 1 below follows from the same.
    u32(8000);
    u16(1);
    u16(8);
    out << "data";
    u32(samples);
    // 8-bit WAV samples are unsigned, so silence is the middle value 128 and not 0.
    for (uint32_t i = 0; i < samples; ++i) out.put(static_cast<char>(128));
    // The stream closes as the function returns, so the file is complete before the caller opens
    // it.
    return file;
}

TEST_F(UiTest, AClipFromAFileLastsAsLongAsTheFile) {
    AudioSource& source = scene.CreateObject("Sounds").AddComponent<AudioSource>();
    source.clip = std::make_shared<AudioClip>();
    // Only the path is given, so the length has to come from the file: 4000 samples at 8000 a
    // second is half a second, 30 frames. The checks at 27 and 33 leave room on both sides.
    source.clip->path = WriteWav("foil-half-second.wav", 4000);
    source.Play();
    engine.RunFrames(27);
    EXPECT_TRUE(source.IsPlaying());
    engine.RunFrames(6);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(UiTest, ConfettiEmitsWhilePlayingAndRunsOutAfterStop) {
    SceneObject& object = Element(*canvasObject, "Confetti", {0, 800}, {10, 10});
    ParticleEffect& effect = object.AddComponent<ParticleEffect>();
    // A copy of the generator's state, kept to compare with the engine's own generator at the end.
    const Random before = engine.Rand();
    engine.RunFrames(10);
    EXPECT_EQ(effect.AliveCount(), 0);

    effect.Play();
    EXPECT_TRUE(effect.IsEmitting());
    engine.RunFrames(60);
    // After one second the count should match the rate, which is in particles a second. The margin
    // of 2 covers rounding of the amount emitted in each frame.
    EXPECT_NEAR(effect.AliveCount(), static_cast<int>(effect.rate), 2);
    effect.Stop();
    EXPECT_FALSE(effect.IsEmitting());
    // Nothing new may appear after Stop, so this count is the upper limit for the check half a
    // second later.
    const int alive = effect.AliveCount();
    engine.RunFrames(30);
    EXPECT_GT(effect.AliveCount(), 0);
    EXPECT_LE(effect.AliveCount(), alive);
    // One frame more than a full lifetime, so even a particle emitted just before Stop has
    // expired.
    engine.RunFrames(static_cast<int>(effect.lifetime * 60) + 1);
    EXPECT_EQ(effect.AliveCount(), 0);

    // The game's own draws do not depend on whether confetti flew.
    Random copy = before;
    // Both generators draw once. They agree only if the effect took nothing from the engine's
    // generator, and the wide range makes a match by chance very unlikely.
    EXPECT_EQ(copy.Range(0, 1 << 30), engine.Rand().Range(0, 1 << 30));
}

TEST_F(UiTest, ConfettiIsNotThrownUnderReducedMotion) {
    SceneObject& object = Element(*canvasObject, "Confetti", {0, 800}, {10, 10});
    ParticleEffect& effect = object.AddComponent<ParticleEffect>();
    engine.Store().Set("SettingReduceMotion", 1);
    effect.Play();
    engine.RunFrames(60);
    EXPECT_FALSE(effect.IsEmitting());
    EXPECT_EQ(effect.AliveCount(), 0);
}

}  // namespace
}  // namespace foil
