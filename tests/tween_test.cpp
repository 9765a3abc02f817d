// Tweens: easing curves, the move/scale/rotate/value operations, loops, and how tweens follow
// their object (inactive, destroyed, stopped).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Motion.h"
#include "platform/Registry.h"
#include "platform/Tween.h"
#include "support/TestSupport.h"

using namespace foil;

namespace {

// Receives a value tween's steps by name, and starts one itself when it first becomes active.
class TweenProbe : public Component {
public:
    std::vector<float> fills;
    // Runs once, in the probe's first active frame. The handler is named by a string, so it is
    // found only because RegisterProbes binds that same name. A duration of 0.25 s at 60 frames a
    // second gives the 15 linear steps that the named-handler test counts.
    void OnFirstActive() override {
        Tween::Value(Object(), 0, 1, "DepleteBarAmount", {.duration = 0.25f, .ease = Ease::Linear});
    }
    void DepleteBarAmount(const float value) { fills.push_back(value); }
};

// The probe of these tests, beside the engine's own components.
void RegisterProbes(Registry& registry) {
    // The method string must match the name passed to Tween::Value in OnFirstActive. The compiler
    // cannot check this, so a rename has to change both places.
    registry.Add<TweenProbe>("TweenProbe", [](auto& m) { m.Method("DepleteBarAmount", &TweenProbe::DepleteBarAmount); });
}

class TweenTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so this registration runs again every time.
    // The engine member already exists by then, because members are initialised before the
    // constructor body.
    TweenTest() { RegisterProbes(Registry::Get()); }
    Engine engine{test::QuietConfig()};
    // Refers into the engine above, so it must stay declared after it: members are initialised in
    // declaration order.
    Scene& scene = engine.GetScene();
};

TEST(TweenCurves, ValuesAtChosenTimes) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Points away from the ends, where the curves differ. Out-cubic at 0.25 is 1 - 0.75^3 =
    // 0.578125, and out-expo at 0.1 is 1 - 2^(-10 * 0.1) = 0.5. The InOut curves are sampled on
    // both sides of 0.5, except sine, because each half has its own formula.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InSine, 0.5f, 0.29289322f},     // 1 - cos(pi/4)
        {Ease::OutSine, 0.5f, 0.70710678f},    // sin(pi/4)
        {Ease::InOutSine, 0.25f, 0.14644661f}, // (1 - cos(pi/4)) / 2
        {Ease::InQuad, 0.3f, 0.09f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.25f, 0.578125f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::OutExpo, 0.1f, 0.5f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InOutExpo, 0.75f, 0.984375f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-6f) << "ease " << static_cast<int>(c.ease) << " at " << c.t;
}

TEST(TweenCurves, EveryCurveIsExactlyZeroAtTheStartAndOneAtTheEnd) {
    // Walks the enum by number, so it covers all curves only while the values run from 0 without
    // gaps and InOutExpo stays last. A curve added after it would go untested.
    for (int i = 0; i <= static_cast<int>(Ease::InOutExpo); ++i) {
        const Ease ease = static_cast<Ease>(i);
        // Exact comparison is deliberate. The plain exponential formula gives 2^-10, about 0.001,
        // at time 0, so the expo curves need their ends handled apart for an object to start and
        // land precisely.
        EXPECT_EQ(Evaluate(ease, 0), 0.0f) << i;
        EXPECT_EQ(Evaluate(ease, 1), 1.0f) << i;
        // Times outside 0 to 1 are clamped to the nearer end, so a step that overshoots the
        // duration cannot carry a value past its target.
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f) << i;
        EXPECT_EQ(Evaluate(ease, 1.5f), 1.0f) << i;
    }
}

TEST_F(TweenTest, MoveToStartsAfterTheDelayAndKeepsTheUnnamedAxes) {
    SceneObject& parent = scene.CreateObject("ScratchCards");
    parent.SetPosition({0, 5, 0});
    SceneObject& card = parent.CreateChild("card");
    card.SetPosition({1, 2, 3});

    // The flick: world y = 10 over 2 s after 2 s, default curve.
    const TweenHandle flick = Tween::MoveTo(card, {.y = 10}, {.duration = 2, .delay = 2});
    // Frames are counted at 60 a second. The delay covers frames 1 to 120 and the move frames 121
    // to 240, so the checks below fall at frame 119 (still waiting), 180 (halfway) and 240 (done).
    engine.RunFrames(60);
    card.SetPosition({4, 2, 3});  // moved by something else while the tween waits
    engine.RunFrames(59);
    EXPECT_EQ(card.Position(), (Vec3{4, 2, 3}));
    engine.RunFrames(61);  // halfway through the move: ease-out-expo(0.5)
    EXPECT_NEAR(card.Position().y, 2 + 8 * 0.96875f, 1e-3f);
    EXPECT_TRUE(flick.Running());
    engine.RunFrames(60);
    // x is 4, the value set during the delay, and not the 1 it had at the call: a move writes only
    // the axes it names. The landing is compared exactly, not within a tolerance.
    EXPECT_EQ(card.Position(), (Vec3{4, 10, 3}));
    EXPECT_FALSE(flick.Running());
    EXPECT_EQ(Tween::Count(card), 0);

    // In local space the target is relative to the parent.
    Tween::MoveTo(card, {.x = 1}, {.duration = 0.5f, .local = true});
    engine.RunFrames(30);
    // Local y is 5 because the card's world y is 10 and its parent stands at y = 5. Only x was
    // named, so the world y and z are as the flick left them.
    EXPECT_EQ(card.LocalPosition(), (Vec3{1, 5, 3}));
    EXPECT_EQ(card.Position(), (Vec3{1, 10, 3}));

    // Two moves on different axes at once do not undo each other.
    Tween::MoveTo(card, {.x = 7}, {.duration = 0.5f});
    Tween::MoveTo(card, {.y = 8}, {.duration = 1});
    // The x move ends at frame 30 while the y move runs on to frame 60. If each step wrote back a
    // whole position remembered from its start, the y move would drag x away from 7.
    engine.RunFrames(60);
    EXPECT_EQ(card.Position(), (Vec3{7, 8, 3}));
}

TEST_F(TweenTest, MoveByGoesAlongTheObjectsOwnAxes) {
    struct Case {
        float parentTurn;
        Vec3 amount;
        Vec3 end;
    };
    // The popup itself is never turned, so its axes are its parent's. With a quarter turn, its up
    // (0, 1, 0) is world (-1, 0, 0), taking (2, 3) to (1, 3), and its right (1, 0, 0) is world (0,
    // 1, 0), taking it to (2, 4).
    const Case cases[] = {
        {0, {0, 1, 0}, {2, 4, 0}},   // the popup's exit: one unit up
        {90, {0, 1, 0}, {1, 3, 0}},  // turned a quarter: its own up is the world's left
        {90, {1, 0, 0}, {2, 4, 0}},
    };
    for (const Case& c : cases) {
        SceneObject& parent = scene.CreateObject("parent");
        parent.SetLocalEulerAngles({0, 0, c.parentTurn});
        SceneObject& popup = parent.CreateChild("popup");
        popup.SetPosition({2, 3, 0});
        Tween::MoveBy(popup, c.amount, {.duration = 0.3f, .ease = Ease::InSine});
        // 0.3 s is exactly 18 frames, so the tween must be finished and dropped after this call,
        // with no frame to spare.
        engine.RunFrames(18);
        const Vec3 p = popup.Position();
        EXPECT_NEAR(p.x, c.end.x, 1e-4f) << c.parentTurn;
        EXPECT_NEAR(p.y, c.end.y, 1e-4f) << c.parentTurn;
        EXPECT_EQ(Tween::Count(popup), 0);
        scene.Destroy(&parent);
    }
}

TEST_F(TweenTest, StaggeredMoveFromPlacesAtOnceAndWaitsOutTheDelay) {
    SceneObject& list = scene.CreateObject("Cards");
    std::vector<SceneObject*> rows;
    for (int i = 0; i < 5; ++i) {
        SceneObject& row = list.CreateChild("row" + std::to_string(i));
        row.SetPosition({0, -static_cast<float>(i), 0});
        rows.push_back(&row);
    }
    for (SceneObject* row : rows)
        Tween::MoveFrom(*row, {.x = 10},
                        {.duration = 0.3f, .delay = 0.1f * static_cast<float>(row->SiblingIndex()), .ease = Ease::OutSine});
    // Every row is already at x = 10 before any frame has run, including those with a delay.
    // Otherwise the later rows would show at their resting places and then jump away.
    for (SceneObject* row : rows) EXPECT_EQ(row->Position(), (Vec3{10, row->Position().y, 0}));

    struct Case {
        int index;
        int firstMovingFrame;  // the frame after the start: 0 s, 0.1 s, 0.4 s
        int inPlaceFrame;      // 0.3 s, 0.4 s, 0.7 s
    };
    // Row 1 waits 6 frames, first moves in frame 7 and arrives in frame 6 + 18 = 24. Row 4 waits
    // 24, moves in frame 25 and arrives in frame 42.
    const Case cases[] = {{0, 1, 18}, {1, 7, 24}, {4, 25, 42}};
    // Zero means "not seen yet", which is why the frames below count from 1.
    std::vector<int> moving(5, 0), inPlace(5, 0);
    for (int frame = 1; frame <= 50; ++frame) {
        engine.RunFrame(1.0f / 60);
        for (int i = 0; i < 5; ++i) {
            const Vec3 p = rows[static_cast<size_t>(i)]->Position();
            EXPECT_EQ(p.y, -static_cast<float>(i));
            // The 0.01 margin ignores rounding but not a real step: the first out-sine step, at
            // 1/18 of the way, already brings x down to about 9.13.
            if (!moving[static_cast<size_t>(i)] && p.x < 9.99f) moving[static_cast<size_t>(i)] = frame;
            if (!inPlace[static_cast<size_t>(i)] && p.x == 0) inPlace[static_cast<size_t>(i)] = frame;
        }
    }
    for (const Case& c : cases) {
        EXPECT_EQ(moving[static_cast<size_t>(c.index)], c.firstMovingFrame) << "row " << c.index;
        EXPECT_EQ(inPlace[static_cast<size_t>(c.index)], c.inPlaceFrame) << "row " << c.index;
    }
}

TEST_F(TweenTest, FromTweensPlaceAtOnceAndReturnToTheValueAtTheCall) {
    // One row per kind of From tween. The read function picks the property that the tween drives,
    // so the same checks serve positions, scales and angles.
    struct Case {
        const char* name;
        std::function<TweenHandle(SceneObject&)> start;
        std::function<Vec3(const SceneObject&)> read;
        Vec3 placed;
        float parentTurn = 0;
    };
    const Case cases[] = {
        {"move from y = -5", [](SceneObject& o) { return Tween::MoveFrom(o, {.y = -5}, {.duration = 2}); },
         [](const SceneObject& o) { return o.Position(); }, {1, -5, 0}},
        {"scale from 1.3", [](SceneObject& o) { return Tween::ScaleFrom(o, {.x = 1.3f, .y = 1.3f, .z = 1.3f}, {.duration = 2}); },
         [](const SceneObject& o) { return o.LocalScale(); }, {1.3f, 1.3f, 1.3f}},
        {"rotate from x = 30", [](SceneObject& o) { return Tween::RotateFrom(o, {.x = 30}, {.duration = 2.1f}); },
         [](const SceneObject& o) { return o.LocalEulerAngles(); }, {30, 0, 0}},
        // World angles add up over the ancestors: under a parent turned by 10 degrees.
        {"rotate from world z = 5", [](SceneObject& o) { return Tween::RotateFrom(o, {.z = 5}, {.duration = 0.5f}); },
         [](const SceneObject& o) { return o.LocalEulerAngles(); }, {0, 0, -5}, 10},
    };
    for (const Case& c : cases) {
        SceneObject& parent = scene.CreateObject("parent");
        parent.SetLocalEulerAngles({0, 0, c.parentTurn});
        SceneObject& envelope = parent.CreateChild("RedEnvelope");
        envelope.SetLocalPosition({1, 2, 0});
        // Must be read before the start function runs, because a From tween changes the pose
        // during the call. This is the value the tween has to return to.
        const Vec3 before = c.read(envelope);
        const TweenHandle h = c.start(envelope);
        // In the last case the parent contributes 10 degrees, so a world angle of 5 needs a local
        // angle of 5 - 10 = -5.
        const Vec3 placed = c.read(envelope);
        EXPECT_NEAR(placed.x, c.placed.x, 1e-4f) << c.name;
        EXPECT_NEAR(placed.y, c.placed.y, 1e-4f) << c.name;
        EXPECT_NEAR(placed.z, c.placed.z, 1e-4f) << c.name;
        // Long enough for the slowest case, whose 2.1 s take 126 frames.
        engine.RunFrames(130);
        EXPECT_FALSE(h.Running()) << c.name;
        const Vec3 after = c.read(envelope);
        EXPECT_NEAR(after.x, before.x, 1e-4f) << c.name;
        EXPECT_NEAR(after.y, before.y, 1e-4f) << c.name;
        EXPECT_NEAR(after.z, before.z, 1e-4f) << c.name;
        scene.Destroy(&parent);
    }
}

TEST_F(TweenTest, PingPongScaleSwingsBetweenTheScaleAndItsMultiple) {
    SceneObject& badge = scene.CreateObject("badge");
    badge.SetLocalScale({2, 2, 1});
    Tween::ScaleBy(badge, {.x = 1.08f, .y = 1.08f}, {.duration = 0.3f, .ease = Ease::InOutQuad, .loop = Loop::PingPong});
    // Both start outside the expected range of 2 to 2.16, so the first frame replaces them.
    float low = 10, high = 0;
    for (int frame = 1; frame <= 150; ++frame) {
        engine.RunFrame(1.0f / 60);
        const Vec3 s = badge.LocalScale();
        EXPECT_EQ(s.x, s.y);
        EXPECT_EQ(s.z, 1.0f);
        low = std::min(low, s.x);
        high = std::max(high, s.x);
        // One swing takes 0.3 s, or 18 frames. The top, 2 * 1.08 = 2.16, is reached at frames 18
        // and 54, and the starting scale at 36 and 72.
        if (frame == 18 || frame == 54) {
            EXPECT_NEAR(s.x, 2.16f, 1e-4f) << frame;
        }
        if (frame == 36 || frame == 72) {
            EXPECT_NEAR(s.x, 2.0f, 1e-4f) << frame;
        }
    }
    EXPECT_NEAR(low, 2.0f, 1e-4f);
    EXPECT_NEAR(high, 2.16f, 1e-4f);
    EXPECT_EQ(Tween::Count(badge), 1);  // forever
}

TEST_F(TweenTest, LoopingRotateByTurnsOnceEveryCycleFromItsStart) {
    SceneObject& wheel = scene.CreateObject("wheel");
    Tween::RotateBy(wheel, {.z = -1}, {.duration = 12, .ease = Ease::Linear, .loop = Loop::Loop});
    // The amount is in whole turns, so -1 is -360 degrees over 12 s. After 180 frames, or 3 s, a
    // quarter of that is done: -90.
    engine.RunFrames(180);
    EXPECT_NEAR(wheel.LocalEulerAngles().z, -90, 1e-3f);
    engine.RunFrames(720);  // a whole cycle later it has restarted from 0, not gone on to -450
    EXPECT_NEAR(wheel.LocalEulerAngles().z, -90, 1e-3f);
    EXPECT_EQ(Tween::Count(wheel), 1);
}

TEST_F(TweenTest, ValueTweenCallsItsHandlerAfterEveryStep) {
    SceneObject& panel = scene.CreateObject("bonus-coins-panel");
    std::vector<float> values;
    Tween::Value(panel, 1, 0, [&](const float v) { values.push_back(v); }, {.duration = 0.5f, .ease = Ease::Linear});
    // Ten frames more than the tween needs, so a handler still called after the end would make the
    // count exceed 30.
    engine.RunFrames(40);
    // There is one call per step and none for the starting value: the first value is 1 - 1/30, and
    // the thirtieth is exactly 0.
    ASSERT_EQ(values.size(), 30u);
    for (size_t i = 0; i + 1 < values.size(); ++i)
        EXPECT_NEAR(values[i], 1 - static_cast<float>(i + 1) / 30, 1e-5f) << i;
    EXPECT_EQ(values.back(), 0.0f);
}

TEST_F(TweenTest, NamedHandlerIsCalledOnTheComponentsAndATweenStartedInAFrameWaitsForTheNext) {
    SceneObject& panel = scene.CreateObject("bonus-coins-panel");
    TweenProbe& probe = panel.AddComponent<TweenProbe>();
    engine.RunFrame(1.0f / 60);  // the probe starts its tween during this frame
    EXPECT_TRUE(probe.fills.empty());
    engine.RunFrame(1.0f / 60);
    ASSERT_EQ(probe.fills.size(), 1u);
    EXPECT_NEAR(probe.fills[0], 1.0f / 15, 1e-5f);
    engine.RunFrames(20);
    EXPECT_EQ(probe.fills.size(), 15u);
    EXPECT_EQ(probe.fills.back(), 1.0f);
}

TEST_F(TweenTest, InactiveObjectsDoNotAdvanceNotEvenThroughTheirDelay) {
    SceneObject& menu = scene.CreateObject("TopMenu");
    SceneObject& item = menu.CreateChild("item");
    const TweenHandle h = Tween::MoveTo(item, {.x = 1}, {.duration = 1, .delay = 0.5f, .ease = Ease::Linear});
    engine.RunFrames(10);
    menu.SetActive(false);  // inactive in the hierarchy through its parent
    engine.RunFrames(200);
    EXPECT_TRUE(h.Running());
    EXPECT_EQ(item.Position().x, 0.0f);
    menu.SetActive(true);
    // Ten of the 30 delay frames passed before the menu went inactive, and the 200 inactive frames
    // count for nothing. So 20 frames of delay remain, and 79 - 20 = 59 go to the move.
    engine.RunFrames(79);  // 20 frames of delay and 59 of the move
    EXPECT_NEAR(item.Position().x, 59.0f / 60, 1e-4f);
    engine.RunFrame(1.0f / 60);
    EXPECT_EQ(item.Position().x, 1.0f);
}

TEST_F(TweenTest, DestroyingTheObjectDropsItsTweens) {
    SceneObject& card = scene.CreateObject("card");
    SceneObject& symbol = card.CreateChild("symbol");
    int steps = 0;
    const TweenHandle value = Tween::Value(symbol, 0, 1, [&](float) { ++steps; }, {.loop = Loop::PingPong});
    const TweenHandle pulse = Tween::ScaleBy(symbol, {.x = 1.1f, .y = 1.1f}, {.duration = 0.3f, .loop = Loop::PingPong});
    engine.RunFrames(5);
    // Destroys the parent, not the tweened object, so the tweens must go with the whole subtree.
    // The handles report this at once, before another frame runs, and can still be asked after the
    // object is gone.
    scene.Destroy(&card);
    EXPECT_FALSE(value.Running());
    EXPECT_FALSE(pulse.Running());
    engine.RunFrames(5);
    // Five steps came from the five frames before the destruction. A sixth would mean the handler
    // was called for an object that no longer exists.
    EXPECT_EQ(steps, 5);
    EXPECT_EQ(scene.Tweens().Count(), 0);
}

TEST_F(TweenTest, StopAllEndsEveryTweenOfThatObjectOnly) {
    SceneObject& popup = scene.CreateObject("Popup");
    SceneObject& other = scene.CreateObject("ShortMessage");
    Tween::MoveTo(popup, {.y = 3}, {.duration = 1});
    Tween::Value(popup, 0, 1, [](float) {});
    TweenHandle kept = Tween::MoveTo(other, {.y = 3}, {.duration = 1, .ease = Ease::Linear});
    engine.RunFrames(6);
    const Vec3 stoppedAt = popup.Position();
    Tween::StopAll(popup);
    EXPECT_EQ(Tween::Count(popup), 0);
    EXPECT_EQ(Tween::Count(other), 1);
    engine.RunFrames(6);
    EXPECT_EQ(popup.Position(), stoppedAt);
    // The other object's tween has run 12 of its 60 frames, so y is 3 * 0.2 = 0.6; stopping the
    // popup's tweens cost it no step.
    EXPECT_NEAR(other.Position().y, 3 * 12.0f / 60, 1e-4f);

    kept.Stop();
    EXPECT_FALSE(kept.Running());
    engine.RunFrames(6);
    // Stopping leaves the object where it was, at 0.6. It neither jumps to the target nor goes
    // back to the start.
    EXPECT_NEAR(other.Position().y, 3 * 12.0f / 60, 1e-4f);
    EXPECT_EQ(scene.Tweens().Count(), 0);
}

// Reduced motion: what moves for show lands where it was going, looping motion never starts, and
// fades and counters run as written. The player's stored choice wins over the system's preference.
TEST_F(TweenTest, UnderReducedMotionNothingTravelsAndValuesStillRun) {
    struct Preference {
        int stored;  // -1: never set
        bool system;
        bool reduced;
    };
    for (const Preference p : {Preference{-1, false, false}, Preference{-1, true, true}, Preference{0, true, false},
                               Preference{1, false, true}}) {
        Engine other(test::QuietConfig());
        // The -1 cases write nothing, so the key stays unset and the system's preference decides.
        // A stored 0 is a real choice and keeps motion on even when the system asks for less.
        if (p.stored >= 0) other.Store().Set("SettingReduceMotion", p.stored);
        other.GetScreen().prefersReducedMotion = p.system;
        EXPECT_EQ(MotionReduced(other), p.reduced) << p.stored << " " << p.system;
    }

    engine.Store().Set("SettingReduceMotion", 1);
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> start;
        Vec3 end;       // the pose it settles in (position, or scale x/y/rotation z as read)
        int landFrame;  // first frame at the end pose; 0: there from the call
        std::function<Vec3(const SceneObject&)> read = [](const SceneObject& o) { return o.Position(); };
    };
    const Case cases[] = {
        {"slide in after 0.2 s", [](SceneObject& o) { Tween::MoveTo(o, {.x = 5}, {.duration = 1, .delay = 0.2f}); },
         {5, 1, 0}, 12},
        {"slide in from off screen", [](SceneObject& o) { Tween::MoveFrom(o, {.x = 10}, {.duration = 1}); }, {1, 1, 0}, 0},
        {"shake", [](SceneObject& o) { Tween::ShakePosition(o, {0.5f, 0.5f, 0}, {.duration = 1}); }, {1, 1, 0}, 0},
        {"pop from nothing", [](SceneObject& o) { Tween::ScaleFrom(o, {.x = 0, .y = 0}, {.duration = 0.5f}); },
         {1, 1, 0}, 0, [](const SceneObject& o) { return Vec3{o.LocalScale().x, o.LocalScale().y, 0}; }},
        {"pulse forever",
         [](SceneObject& o) { Tween::ScaleBy(o, {.x = 1.1f, .y = 1.1f}, {.duration = 0.3f, .loop = Loop::PingPong}); },
         {1, 1, 0}, 0, [](const SceneObject& o) { return Vec3{o.LocalScale().x, o.LocalScale().y, 0}; }},
        {"slow spin", [](SceneObject& o) { Tween::RotateBy(o, {.z = -1}, {.duration = 12, .loop = Loop::Loop}); },
         {0, 0, 0}, 0, [](const SceneObject& o) { return o.LocalEulerAngles(); }},
    };
    for (const Case& c : cases) {
        SceneObject& object = scene.CreateObject(c.name);
        object.SetPosition({1, 1, 0});
        c.start(object);
        // 0 means the call itself put the object in its end pose, and -1 that it has yet to land.
        // The check comes before any frame, so a From tween that places the object at its far end
        // even briefly is caught.
        int landed = c.read(object) == c.end ? 0 : -1;
        for (int frame = 1; frame <= 90; ++frame) {
            engine.RunFrame(1.0f / 60);
            const Vec3 v = c.read(object);
            if (landed < 0 && v == c.end) landed = frame;
            // After landing, the pose must hold in every later frame. Before it, the object must
            // still be exactly at its start, so any in-between pose fails. Only the delayed slide
            // takes the second branch: it waits through frame 11 and jumps to x = 5 in frame 12,
            // when its 0.2 s are over.
            if (landed >= 0) {
                EXPECT_EQ(v, c.end) << c.name << " moved again at frame " << frame;
            } else {
                EXPECT_EQ(v, (Vec3{1, 1, 0})) << c.name << " was between its poses at frame " << frame;
            }
        }
        EXPECT_EQ(landed, c.landFrame) << c.name;
        scene.Destroy(&object);
    }

    // A fade is not motion: it goes through its values.
    SceneObject& banner = scene.CreateObject("ShortMessage");
    std::vector<float> alphas;
    Tween::Value(banner, 0, 1, [&alphas](const float a) { alphas.push_back(a); }, {.duration = 0.25f, .ease = Ease::Linear});
    engine.RunFrames(20);
    // The full 15 steps of 0.25 s arrive although the setting is still on. Index 7 holds the
    // eighth step, hence 8/15.
    ASSERT_EQ(alphas.size(), 15u);
    EXPECT_NEAR(alphas[7], 8.0f / 15, 1e-4f);
}

}  // namespace
