// The engine's scene model: lifecycle steps, activity, hierarchy, lookup, destroys and handles.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Recycle.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "support/TestSupport.h"

using namespace foil;

namespace {

// The recorders of a test all append to this one list, so the order of steps across objects and
// components can be compared as a whole. SetUp empties it, since it outlives each test.
std::vector<std::string> events;

// Writes its tag and the step's name for each lifecycle call, so an expected list reads as a
// script of who ran what, and when.
class Recorder : public Component {
public:
    std::string tag;
    explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
    void OnCreate() override { events.push_back(tag + ".create"); }
    void OnEnable() override { events.push_back(tag + ".enable"); }
    void OnDisable() override { events.push_back(tag + ".disable"); }
    void OnFirstActive() override { events.push_back(tag + ".first"); }
    void OnFrame() override { events.push_back(tag + ".frame"); }
    void OnDestroy() override { events.push_back(tag + ".destroy"); }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { events.clear(); }
    // The engine must stay declared above scene: members are initialized in that order, and the
    // reference is taken from the engine.
    Engine engine{test::QuietConfig()};
    Scene& scene = engine.GetScene();
};

TEST_F(SceneTest, StepsRunInOrderAndFirstActiveOnlyOnce) {
    SceneObject& a = scene.CreateObject("a");
    a.AddComponent<Recorder>("a");
    // On an active object, creation and enabling run inside AddComponent, before any frame; the
    // first-active step waits for the next frame.
    EXPECT_EQ(events, (std::vector<std::string>{"a.create", "a.enable"}));
    engine.RunFrames(2);
    // The second frame adds only a.frame, so a.first has run once in two frames.
    EXPECT_EQ(events, (std::vector<std::string>{"a.create", "a.enable", "a.first", "a.frame", "a.frame"}));
}

TEST_F(SceneTest, InactiveObjectIsCreatedAtItsFirstActivation) {
    SceneObject& parent = scene.CreateObject("parent");
    SceneObject& child = parent.CreateChild("child");
    // Switched off before the component is added, because on an active object the creation step
    // would run at once.
    child.SetActive(false);
    child.AddComponent<Recorder>("c");
    engine.RunFrame(1.0f / 60);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(child.ActiveInHierarchy());

    // Both steps run inside SetActive, with no frame in between.
    child.SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"c.create", "c.enable"}));
    // The parent's switch reaches the child as a disable but leaves the child's own flag on, which
    // is why the child comes back with its parent.
    parent.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    parent.SetActive(true);
    // Coming back enables again without a second creation. No first-active step shows up because
    // no frame has run since the child was switched on.
    EXPECT_EQ(events, (std::vector<std::string>{"c.create", "c.enable", "c.disable", "c.enable"}));
}

TEST_F(SceneTest, DetachedTreeRunsEveryCreationBeforeAnyFirstActive) {
    auto root = scene.CreateDetached("root");
    root->AddComponent<Recorder>("root");
    root->CreateChild("kid").AddComponent<Recorder>("kid");
    EXPECT_TRUE(events.empty());
    // Nothing has run on the detached tree until now. Attach, here with no parent, is what sets
    // off the creation steps.
    scene.Attach(root, nullptr);
    engine.RunFrame(1.0f / 60);
    // Creation and enabling go together, component by component and parent before child; the
    // first-active steps follow for the whole tree, and only then the frame steps. A first-active
    // step can therefore count on every component of its tree having been created.
    EXPECT_EQ(events, (std::vector<std::string>{"root.create", "root.enable", "kid.create", "kid.enable",
                                                "root.first", "kid.first", "root.frame", "kid.frame"}));
}

// A creation step that adds a component to its own object: the added one is created once, by
// its own attaching, and the tree's remaining components still run theirs.
class Adder : public Component {
public:
    void OnCreate() override {
        events.push_back("adder.create");
        // This adds to the object's components while Attach is still going through them.
        Object().AddComponent<Recorder>("added");
    }
};

TEST_F(SceneTest, AComponentAddedByACreationStepIsCreatedOnce) {
    auto root = scene.CreateDetached("root");
    root->AddComponent<Adder>();
    root->AddComponent<Recorder>("second");
    root->CreateChild("kid").AddComponent<Recorder>("kid");
    scene.Attach(root, nullptr);
    // The added recorder is created and enabled inside the adder's own step, so it comes before
    // second, although it was attached after it. Attach must not create it again when it gets to
    // the end of the object's components.
    EXPECT_EQ(events, (std::vector<std::string>{"adder.create", "added.create", "added.enable", "second.create",
                                                "second.enable", "kid.create", "kid.enable"}));
}

// Scene objects, components and records come from blocks kept for reuse by the thread that
// freed them; a block may be freed on another thread than the one that took it, and after that
// thread has ended.
TEST(Recycle, BlocksAreReusedAndOutliveTheThreadThatTookThem) {
    // The maker alone touches this until join returns, and this thread alone after that, so it
    // needs no lock.
    std::vector<std::shared_ptr<std::string>> made;
    std::thread maker([&made] {
        for (int i = 0; i < 100; ++i) made.push_back(MakeShared<std::string>(40, static_cast<char>('a' + i % 26)));
        // Some go back to the maker's own blocks, which go back to the general allocator at its end.
        made.resize(50);
        // Taken after 50 strings were let go, so these can land in blocks that were just given
        // back. Fifty kept and ten new make the 60 checked below.
        for (int i = 0; i < 10; ++i) made.push_back(MakeShared<std::string>(40, 'z'));
    });
    maker.join();
    ASSERT_EQ(made.size(), 60u);
    // Index 49 was made with 49 % 26 = 23, the letter x. Reading it after the maker has ended
    // shows that its block was not lost with that thread.
    EXPECT_EQ(*made[49], std::string(40, 'a' + 49 % 26));
    EXPECT_EQ(*made[59], std::string(40, 'z'));
    made.clear();  // freed here, onto this thread's blocks
#if !defined(__SANITIZE_ADDRESS__)
    // A block given back is the next one handed out for the same size on the same thread, so the
    // addresses can be compared. Give is told the size that was taken. The second Take holds the
    // block again, hence the last Give.
    void* const block = recycle::Take(200);
    recycle::Give(block, 200);
    EXPECT_EQ(recycle::Take(200), block);
    recycle::Give(block, 200);
#endif
}

// A component whose routine fails on its first frame, and whose button calls an object that is gone.
class Faulty : public Component {
public:
    void OnFirstActive() override { StartRoutine(FailNextFrame()); }
    Routine FailNextFrame() {
        // The wait puts the throw in a later resumption of the routine, when the engine is running
        // it, and not in the OnFirstActive call that started it.
        co_await NextFrame();
        throw std::runtime_error("broken content");
    }
};

// Picks out the error lines in the order they were logged, so a test can compare them exactly and
// lines of other levels do not matter.
std::vector<std::string> ErrorsOf(Engine& engine) {
    std::vector<std::string> out;
    for (const LogLine& line : engine.GetLog().Take())
        if (line.level == LogLevel::Error) out.push_back(line.text);
    return out;
}

// Engines are independent: the one made second may be destroyed last or first, and what its
// components report goes to its own log whatever other engine was made or destroyed since.
TEST(Engines, TwoDestroyedOutOfOrderEachKeepToTheirOwn) {
    for (const bool firstGoesFirst : {true, false}) {
        auto first = std::make_unique<Engine>(test::QuietConfig());
        auto second = std::make_unique<Engine>(test::QuietConfig());
        for (Engine* engine : {first.get(), second.get()}) {
            SceneObject& object = engine->GetScene().CreateObject("Faulty");
            object.AddComponent<Faulty>();
            SceneObject& gone = engine->GetScene().CreateObject("Gone");
            Button& button = object.AddComponent<Button>();
            // The binding is made while its target still exists; the target is destroyed straight
            // after, so the click further down has to notice that it is gone.
            button.onClick.push_back(Binding{&gone, "Faulty", "Nothing", {}});
            engine->GetScene().Destroy(&gone);
        }
        std::unique_ptr<Engine>& early = firstGoesFirst ? first : second;
        std::unique_ptr<Engine>& late = firstGoesFirst ? second : first;
        // Three frames leave room for the first-active step, the routine's wait of one frame and
        // the throw.
        early->RunFrames(3);
        // One engine is gone before the other has run a single frame, so the routine failure and
        // the failed click of the late one both happen after that and must still reach its own
        // log.
        early.reset();

        late->RunFrames(3);
        late->GetScene().Find("Faulty")->GetComponent<Button>()->Click();
        // The list is exact: one routine failure, then one failed click. A line that came from the
        // early engine would show up as an extra.
        EXPECT_EQ(ErrorsOf(*late), (std::vector<std::string>{"A timed routine failed and was ended.",
                                                             "cannot call Faulty.Nothing: its target object is gone"}))
            << (firstGoesFirst ? "the first engine destroyed first" : "the second engine destroyed first");
        // A third engine made now starts clean and is not disturbed by the one still alive.
        Engine third(test::QuietConfig());
        third.RunFrames(1);
        EXPECT_TRUE(ErrorsOf(third).empty());
        // The third engine is still alive here and is destroyed after this one, at the end of the
        // round, which gives one more order of destruction.
        late.reset();
    }
}

TEST_F(SceneTest, LookupByNameFindsActiveObjectsOnlyWhileChildPathsFindInactiveOnes) {
    SceneObject& canvas = scene.CreateObject("Canvas");
    SceneObject& bar = canvas.CreateChild("TopBar");
    bar.CreateChild("CoinsAddButton");
    bar.SetActive(false);
    EXPECT_EQ(scene.Find("Canvas"), &canvas);
    EXPECT_EQ(scene.Find("TopBar"), nullptr);
    // From an object, the search goes by child name and finds the bar although it is switched off;
    // the scene's search by name just above does not.
    EXPECT_EQ(canvas.Find("TopBar"), &bar);
    EXPECT_EQ(canvas.Find("TopBar/CoinsAddButton"), bar.Child(0));
    EXPECT_EQ(scene.FindPath("Canvas/TopBar/CoinsAddButton"), bar.Child(0));
    // A path whose last step is missing gives null, not the part that did match.
    EXPECT_EQ(canvas.Find("TopBar/Missing"), nullptr);
    bar.SetActive(true);
    EXPECT_EQ(scene.Find("CoinsAddButton"), bar.Child(0));
}

TEST_F(SceneTest, ComponentsInSubtreeCountActiveObjectsInHierarchyOrder) {
    SceneObject& root = scene.CreateObject("root");
    root.AddComponent<Recorder>("0");
    SceneObject& a = root.CreateChild("a");
    a.AddComponent<Recorder>("1");
    a.CreateChild("a1").AddComponent<Recorder>("2");
    SceneObject& b = root.CreateChild("b");
    b.AddComponent<Recorder>("3");
    b.SetActive(false);
    auto active = root.GetComponentsInChildren<Recorder>();
    ASSERT_EQ(active.size(), 3u);
    // The order is depth first: root, a, then a1 below a, so tag 2 is third. With b switched off
    // its recorder is left out, and passing true brings it back as the fourth.
    EXPECT_EQ(active[2]->tag, "2");
    EXPECT_EQ(root.GetComponentsInChildren<Recorder>(true).size(), 4u);
    // The search upward starts at the object itself: a1 has a recorder of its own, so the answer
    // is 2 and not the parent's 1.
    EXPECT_EQ(a.Child(0)->GetComponentInParent<Recorder>()->tag, "2");
}

TEST_F(SceneTest, SiblingIndexOrdersChildren) {
    SceneObject& root = scene.CreateObject("root");
    SceneObject& a = root.CreateChild("a");
    root.CreateChild("b");
    SceneObject& c = root.CreateChild("c");
    // The order goes from a, b, c to a, c, b here, and then to c, b, a once a is moved last.
    c.SetSiblingIndex(1);
    EXPECT_EQ(root.Child(1), &c);
    a.SetAsLastSibling();
    EXPECT_EQ(root.Child(2), &a);
    EXPECT_EQ(a.SiblingIndex(), 2);
    // An index below zero counts as 0, so c stays first.
    c.SetSiblingIndex(-5);
    EXPECT_EQ(c.SiblingIndex(), 0);
}

TEST_F(SceneTest, DestroyDeactivatesAtOnceAndRemovesAtTheEndOfTheFrame) {
    SceneObject& root = scene.CreateObject("root");
    SceneObject& child = root.CreateChild("child");
    Recorder& r = child.AddComponent<Recorder>("c");
    Ref<SceneObject> handle(&child);
    Ref<Recorder> component(&r);
    engine.RunFrame(1.0f / 60);
    // Cleared so that the list below holds only what Destroy itself sets off.
    events.clear();

    scene.Destroy(&child);
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_EQ(scene.Find("child"), nullptr);
    EXPECT_TRUE(handle);  // still there until the end of the frame
    // Both steps have run by the time Destroy returns, while the object itself is still there.
    EXPECT_EQ(events, (std::vector<std::string>{"c.disable", "c.destroy"}));
    engine.RunFrame(1.0f / 60);
    // From here on the plain references child and r point at removed objects, so only the handles
    // may be asked.
    EXPECT_FALSE(handle);
    EXPECT_FALSE(component);
    EXPECT_EQ(root.ChildCount(), 0);
}

TEST_F(SceneTest, SetParentKeepsThePlaceOnScreen) {
    SceneObject& a = scene.CreateObject("a");
    a.SetLocalPosition({10, 0, 0});
    a.SetLocalScale({2, 2, 1});
    a.SetLocalEulerAngles({0, 0, 90});
    SceneObject& b = scene.CreateObject("b");
    b.SetLocalPosition({3, 4, 0});
    b.SetParent(&a);
    EXPECT_NEAR(b.Position().x, 3, 1e-4);
    // Undoing a for the world place (3, 4): 10 - 2y = 3 gives y = 3.5 and 2x = 4 gives x = 2. The
    // local scale becomes 1 / 2 and the local angle 0 - 90, which cancel a's own.
    EXPECT_NEAR(b.Position().y, 4, 1e-4);
    EXPECT_NEAR(b.LocalScale().x, 0.5f, 1e-5);
    EXPECT_NEAR(b.LocalEulerAngles().z, -90, 1e-3);
    // Local position in a's space: a maps (x, y) to (10 - 2y, 2x).
    EXPECT_NEAR(b.LocalPosition().x, 2, 1e-4);
    EXPECT_NEAR(b.LocalPosition().y, 3.5f, 1e-4);

    SceneObject& c = scene.CreateObject("c");
    c.SetLocalPosition({1, 1, 0});
    // With false the local values stay as they were and the place on screen moves: (1, 1) under a
    // comes to 10 - 2 = 8 and 2.
    c.SetParent(&a, false);
    EXPECT_NEAR(c.Position().x, 8, 1e-4);
    EXPECT_NEAR(c.Position().y, 2, 1e-4);
}

TEST_F(SceneTest, ReparentingUnderAnInactiveParentDisables) {
    SceneObject& off = scene.CreateObject("off");
    off.SetActive(false);
    SceneObject& o = scene.CreateObject("o");
    o.AddComponent<Recorder>("o");
    // Activity is worked out again inside SetParent, so the component hears of it at once, with no
    // frame run and o's own flag untouched.
    o.SetParent(&off);
    EXPECT_EQ(events.back(), "o.disable");
    o.SetParent(nullptr);
    EXPECT_EQ(events.back(), "o.enable");
}

TEST(RectTransformTest, AnchorsPivotAndOffsets) {
    Engine engine(test::QuietConfig());
    SceneObject& parent = engine.GetScene().CreateObject("parent");
    parent.Rect().sizeDelta = {1000, 2000};
    SceneObject& child = parent.CreateChild("child");
    // Anchors at 0 and 1 stretch the child over its parent, and the offsets then move its edges.
    // The upper edge comes down by 100, so the height is 2000 - 100 = 1900.
    child.Rect().anchorMin = {0, 0};
    child.Rect().anchorMax = {1, 1};
    child.Rect().SetOffsetMin({0, 0});
    child.Rect().SetOffsetMax({0, -100});
    EXPECT_EQ(child.RectSize(), (Vec2{1000, 1900}));
    // Measured from the parent's middle, the child reaches from -1000 to 900, and the middle of
    // that is -50.
    EXPECT_NEAR(child.LocalPosition().y, -50, 1e-4);

    SceneObject& corner = parent.CreateChild("corner");
    // Both anchors sit at the parent's upper right corner, (500, 1000) from its middle. With the
    // pivot at (1, 1) the object's position is its own upper right corner, so its rectangle starts
    // 100 to the left and 50 below.
    corner.Rect().anchorMin = corner.Rect().anchorMax = {1, 1};
    corner.Rect().pivot = {1, 1};
    corner.Rect().sizeDelta = {100, 50};
    EXPECT_NEAR(corner.LocalPosition().x, 500, 1e-4);
    EXPECT_NEAR(corner.LocalPosition().y, 1000, 1e-4);
    const foil::Rect r = corner.LocalRect();
    EXPECT_NEAR(r.x, -100, 1e-4);
    EXPECT_NEAR(r.y, -50, 1e-4);
}

}  // namespace
