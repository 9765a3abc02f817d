// Timed routines: waits, ending with the owner, and kept handles stopped and started again.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "support/TestSupport.h"

using namespace foil;

namespace {

// Runs timed routines frame by frame and checks when they advance, end or resume. The routines
// append a number to a list after each wait, so the list shows how far one has come. The tests
// start them on a component of a single object, then run frames of a sixtieth of a second and
// stop, deactivate or destroy in between. Separate tests check the random generator's bounds and
// its reproducible stream.
class Stepper : public Component {
public:
    std::vector<int> steps;
    Routine Count() {
        steps.push_back(1);
        co_await WaitSeconds(0.5f);
        steps.push_back(2);
        co_await NextFrame();
        steps.push_back(3);
    }
    // Has no end of its own, so an ended handle can only come from outside the routine.
    Routine Forever() {
        for (int i = 0;; ++i) {
            steps.push_back(i);
            co_await WaitSeconds(1);
        }
    }
};

constexpr float Frame = 1.0f / 60;

class RoutineTest : public ::testing::Test {
protected:
    // The engine must stay declared first: the object and the stepper are made from it, in
    // declaration order.
    Engine engine{test::QuietConfig()};
    SceneObject& object = engine.GetScene().CreateObject("o");
    Stepper& stepper = object.AddComponent<Stepper>();
};

TEST_F(RoutineTest, StartRunsToTheFirstWaitAndWaitsInGameSeconds) {
    RoutineHandle h = stepper.StartRoutine(stepper.Count());
    // The first step is recorded inside StartRoutine, before any frame has run.
    EXPECT_EQ(stepper.steps, std::vector<int>{1});
    // 29 frames are about 0.483 s, just short of the half second.
    engine.RunFrames(29, Frame);
    EXPECT_EQ(stepper.steps, std::vector<int>{1});
    engine.RunFrame(Frame);  // 0.5 s
    EXPECT_EQ(stepper.steps, (std::vector<int>{1, 2}));
    EXPECT_FALSE(h.Ended());
    // The one-frame wait began in the previous frame, so it ends in this one, and the routine runs
    // out.
    engine.RunFrame(Frame);
    EXPECT_EQ(stepper.steps, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(h.Ended());
}

TEST_F(RoutineTest, DeactivationEndsTheRoutineForGood) {
    RoutineHandle h = stepper.StartRoutine(stepper.Forever());
    object.SetActive(false);
    EXPECT_TRUE(h.Ended());
    object.SetActive(true);
    // An ended handle cannot be revived: 120 frames are two seconds, yet no step follows the 0.
    stepper.StartRoutine(h);
    engine.RunFrames(120, Frame);
    EXPECT_EQ(stepper.steps, std::vector<int>{0});
}

TEST_F(RoutineTest, DestroyEndsTheRoutine) {
    RoutineHandle h = stepper.StartRoutine(stepper.Forever());
    engine.GetScene().Destroy(&object);
    engine.RunFrames(120, Frame);
    // Only the handle is read here, because the stepper went with its object at the end of a
    // frame.
    EXPECT_TRUE(h.Ended());
}

TEST_F(RoutineTest, StoppedHandleResumesAtOnceCuttingItsWaitShort) {
    RoutineHandle h = stepper.StartRoutine(stepper.Forever());
    engine.RunFrames(6, Frame);
    stepper.StopRoutine(h);
    // Three seconds pass, enough for three more steps if the routine were still running.
    engine.RunFrames(180, Frame);  // stopped: no steps
    EXPECT_EQ(stepper.steps, std::vector<int>{0});
    stepper.StartRoutine(h);  // the pending one-second wait is cut short
    EXPECT_EQ(stepper.steps, (std::vector<int>{0, 1}));
    // The resumed routine began a full new wait, so the next step takes another 60 frames.
    engine.RunFrames(60, Frame);
    EXPECT_EQ(stepper.steps, (std::vector<int>{0, 1, 2}));
}

TEST_F(RoutineTest, RoutineOnAnInactiveObjectNeverRuns) {
    object.SetActive(false);
    RoutineHandle h = stepper.StartRoutine(stepper.Count());
    EXPECT_TRUE(h.Ended());
    EXPECT_TRUE(stepper.steps.empty());
}

TEST(RandomTest, FormsAndBounds) {
    Random random(7);
    bool sawLow = false;
    for (int i = 0; i < 10000; ++i) {
        // The upper bound of the integer form is excluded, giving 0 to 2, while the float form may
        // return both of its bounds.
        const int v = random.Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        sawLow |= v == 0;
        const float f = random.Range(2.0f, 4.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 4.0f);
        const float u = random.Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    EXPECT_TRUE(sawLow);
    // An empty or reversed range returns its first argument.
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(5, 2), 5);
    // The width of the whole int range does not fit in an int, so this covers overflow in the
    // range's arithmetic.
    EXPECT_NE(random.Range(-2147483647 - 1, 2147483647), random.Range(-2147483647 - 1, 2147483647));

    Random a(42), b(42);
    std::vector<int> x{1, 2, 3, 4, 5, 6}, y = x;
    a.Shuffle(x);
    b.Shuffle(y);
    EXPECT_EQ(x, y);
}

// Recorded tickets are rebuilt from a stored state, so the stream of a state must never change:
// these words were worked out by hand from the generator's definition.
TEST(RandomTest, TheStreamOfASeedAndOfAStoredState) {
    Random random(42);
    EXPECT_EQ(random.State(), 0xbdd732262feb6e95ull);
    const uint64_t start = random.State();
    const uint32_t expected[] = {0xc754f975u, 0x69702243u, 0xee7b157fu, 0x2c4fdd99u};
    for (const uint32_t word : expected) EXPECT_EQ(random.Next(), word);
    EXPECT_EQ(random.State(), 0x0430330aa22f8799ull);

    // Restoring a state replays every form from there, whatever the seed that led to it.
    Random replay(7);
    replay.SetState(start);
    Random original(42);
    // Mixing both forms also shows that each takes the same amount from the stream on either side.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(replay.Range(0, 9999), original.Range(0, 9999)) << i;
        ASSERT_EQ(replay.Value(), original.Value()) << i;
    }
    EXPECT_NE(Random(1).State(), Random(2).State());
}

}  // namespace
