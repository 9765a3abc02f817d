// Resources and the scene file: trees of objects from JSON, fields, refs, templates, bound
// calls, and the one error line of every malformed input.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ContentLimits.h"
#include "platform/Engine.h"
#include "platform/Fields.h"
#include "platform/PlatformComponents.h"
#include "platform/Registry.h"
#include "platform/Resources.h"
#include "platform/Ui.h"
#include "support/TestSupport.h"

namespace foil {
namespace {

// The enumerators count from 0, so a field given as a number picks by position: 1 is Numbers, the
// value expected of OtherKind.
enum class ProbeKind { Match3, Numbers, Higher };

// A plain record rather than a Component: the loader makes one for each object in the Prizes list.
// An absent key is no fault and keeps the default here; the error case with an empty first record
// expects a single line, about the second record.
struct ProbePrize {
    std::string Name;
    float MinScore = 0;
    int Value = 0;
    // Not virtual, unlike a component's Describe, so the list must be declared with this very type
    // for its fields to be read.
    void Describe(Fields& f) {
        f.Field("Name", Name);
        f.Field("MinScore", MinScore);
        f.Field("Value", Value);
    }
};

// Creation and first-active steps, in the order they ran.
std::vector<std::string> steps;

// Stands at the far end of refs and bound calls. Add and Pick leave their traces in total and
// picked, which is how a test sees that a call made by name arrived.
class ProbeLabel : public Component {
public:
    std::string Text;
    // Checks refs inside a template node: the path is written from the file's root but has to land
    // in the new copy.
    Ref<SceneObject> Partner;
    int total = 0;
    std::string picked;
    void Describe(Fields& f) override {
        f.Field("Text", Text);
        f.Field("Partner", Partner);
    }
    // Tests compare the whole of steps with exact strings, so the prefix, the space and the
    // object's name are all part of what they expect.
    void OnCreate() override { steps.push_back("create " + Object().Name()); }
    void OnFirstActive() override { steps.push_back("first " + Object().Name()); }
    void Add(int n) { total += n; }
    // A null object is recorded as "(none)", which differs from the empty string picked starts
    // with; a call with no object can thus be told from no call at all.
    void Pick(SceneObject* o) { picked = o ? o->Name() : "(none)"; }
};

// Carries a field for each kind of value the loader can read, so that one object in a file
// exercises them together. The error cases misuse the same fields one at a time; a key renamed
// here must be renamed in their JSON and in the fixtures too.
class ResourceProbe : public Component {
public:
    int Price = 0;
    float Ratio = 0;
    bool Lucky = false;
    std::string Title;
    Vec2 Offset;
    Color Tint;
    std::vector<std::shared_ptr<ProbePrize>> Prizes;
    std::vector<int> Counts;
    // Both start at the first enumerator, while the fixture is expected to give Higher and
    // Numbers, so a field that was skipped shows up as Match3.
    ProbeKind PanelKind = ProbeKind::Match3;
    ProbeKind OtherKind = ProbeKind::Match3;
    Ref<SceneObject> PriceText;
    Ref<ProbeLabel> Label;
    // The same component as Label, held by a plain pointer. Both ways of declaring a reference
    // must resolve to the same object.
    ProbeLabel* RawLabel = nullptr;
    Ref<SceneObject> Self;
    Template Symbol;
    Template Local;
    Sprite Art;
    Sprite Preview;
    std::shared_ptr<AudioClip> Woosh;
    std::shared_ptr<AudioClip> Quiet;
    std::vector<Binding> OnTap;

    // What OnCreate saw at the moment it ran. Looking at the refs after loading could not tell
    // whether they were set before or after creation.
    bool refsAtCreation = false;
    bool canvasAtCreation = false;
    std::string named;

    void Describe(Fields& f) override {
        f.Field("Price", Price);
        f.Field("Ratio", Ratio);
        f.Field("Lucky", Lucky);
        f.Field("Title", Title);
        f.Field("Offset", Offset);
        f.Field("Tint", Tint);
        f.Field("Prizes", Prizes);
        f.Field("Counts", Counts);
        // One table serves both fields: PanelKind is looked up by name and OtherKind given by
        // number. The named list keeps its entries alive until Describe returns, so both calls can
        // read it.
        const std::initializer_list<std::pair<std::string_view, ProbeKind>> kinds = {
            {"Match3", ProbeKind::Match3}, {"Numbers", ProbeKind::Numbers}, {"Higher", ProbeKind::Higher}};
        f.Enum("PanelKind", PanelKind, kinds);
        f.Enum("OtherKind", OtherKind, kinds);
        f.Field("PriceText", PriceText);
        f.Field("Label", Label);
        f.Field("RawLabel", RawLabel);
        f.Field("Self", Self);
        f.Field("Symbol", Symbol);
        f.Field("Local", Local);
        f.Field("Art", Art);
        f.Field("Preview", Preview);
        f.Field("Woosh", Woosh);
        f.Field("Quiet", Quiet);
        // Bound calls are records of target, method and argument, so they go through their own
        // reader; a bad entry is located by its index, as in /components/0/OnTap/0/call.
        ReadBindings(f, "OnTap", OnTap);
    }
    void OnCreate() override {
        // True when both refs already point at something. A loader that created components while
        // still resolving refs would leave this false.
        refsAtCreation = PriceText && Label;
        // In the scene file Canvas is a later root than the one carrying this probe, so it is
        // found here when the whole file has been built before the first creation step.
        canvasAtCreation = GetEngine().GetScene().Find("Canvas") != nullptr;
        steps.push_back("create " + Object().Name());
    }
    void OnFirstActive() override { steps.push_back("first " + Object().Name()); }
    void Named(std::string text) { named = std::move(text); }
};

// A component that reads its node directly, as some do; what that throws must stay inside.
class ProbeRaw : public Component {
public:
    int count = 0;
    // Goes past the Field calls and their type checks. A "Count" of "three" makes this throw, and
    // the loader must turn that into one error at /components/0 and still build the object.
    void Describe(Fields& f) override { count = f.Node().value("Count", 0); }
};
// The probes of these tests, beside the engine's own components.
void RegisterProbes(Registry& registry) {
    // The strings are the names content uses: "type" matches the component's name, and a "call"
    // such as "ProbeLabel.Add" joins it to a method's. Tests run this many times in one process,
    // so registering a name again has to be harmless.
    registry.Add<ProbeLabel>("ProbeLabel", [](auto& m) {
        m.Method("Add", &ProbeLabel::Add);
        m.Method("Pick", &ProbeLabel::Pick);
    });
    registry.Add<ResourceProbe>("ResourceProbe", [](auto& m) { m.Method("Named", &ResourceProbe::Named); });
    registry.Add<ProbeRaw>("ProbeRaw");
}

// Taking the lines also empties the log, lower levels included, so each call sees what was logged
// since the one before. Tests rely on that to pin errors to a single step, and some call it just
// to start afresh.
std::vector<std::string> ErrorLines(Log& log) {
    std::vector<std::string> out;
    for (const auto& line : log.Take())
        if (line.level == LogLevel::Error) out.push_back(line.text);
    return out;
}

// An assets folder of its own, for content written by a test.
class TempAssets {
public:
    TempAssets() {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string and holds the folder's real name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "foil-resources-XXXXXX").string();
        dir = mkdtemp(pattern.data()) ? pattern : std::string{};
    }
    ~TempAssets() {
        // The overload with an error code reports a failed removal through ec instead of throwing,
        // which matters in a destructor. The code is ignored.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Write(const std::string& relative, const std::string& text) const {
        const std::filesystem::path file = std::filesystem::path(dir) / relative;
        // Opening a file for writing does not make its folders, and names such as
        // resources/Previews/onDisk.svg need two levels of them.
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and an engine can read it straight away.
        std::ofstream(file, std::ios::binary) << text;
    }
    // Passed to an engine's configuration as its assets folder. Declare the TempAssets before that
    // engine: locals are destroyed in reverse order, so the folder then outlives it.
    std::string dir;
};

// GoogleTest makes a new fixture for each test, so every test has an engine and a scene of its
// own. The registry and steps are shared by the whole process, which is why SetUp sees to them.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs after the members are built, so the engine exists before the probes are registered.
        // That is soon enough, as types are looked up by name when a tree is built.
        RegisterProbes(Registry::Get());
        steps.clear();
    }
    Engine engine{test::QuietConfig(FOIL_FIXTURES_DIR "/resources")};
    // Bound to the engine above, so it must stay declared after it: members are initialised in
    // order of declaration.
    Resources& resources = engine.GetResources();
};

TEST_F(ResourcesTest, BuildsTheTreeWithItsRectanglesAndActiveFlags) {
    SceneObject* design = resources.Instantiate(resources.Load("Design"));
    ASSERT_NE(design, nullptr);
    // Comparing with an empty list, rather than checking a count, prints the offending lines when
    // the fixture logs an error.
    EXPECT_EQ(ErrorLines(engine.GetLog()), std::vector<std::string>{});

    EXPECT_EQ(design->Name(), "design");
    ASSERT_EQ(design->ChildCount(), 2);
    EXPECT_EQ(design->Child(0)->Name(), "Header");
    EXPECT_EQ(design->Child(1)->Name(), "Templates");
    ASSERT_NE(design->Find("Header/Price"), nullptr);
    EXPECT_EQ(design->Find("Header")->Child(0)->Name(), "Title");
    EXPECT_FALSE(design->Find("Templates")->ActiveSelf());
    EXPECT_TRUE(design->Find("Header/Price")->ActiveInHierarchy());
    // The inactive branch is built but not created.
    EXPECT_FALSE(design->Find("Templates/Star")->GetComponent<ProbeLabel>()->Created());

    // The expected values differ from one another, so a swapped pair such as anchoredPosition and
    // sizeDelta, or a lost sign, would fail.
    const RectTransform& r = design->Rect();
    EXPECT_EQ(r.anchorMin, (Vec2{0, 0}));
    EXPECT_EQ(r.anchorMax, (Vec2{1, 1}));
    EXPECT_EQ(r.pivot, (Vec2{0.5f, 0}));
    EXPECT_EQ(r.anchoredPosition, (Vec2{10, 20}));
    EXPECT_EQ(r.sizeDelta, (Vec2{-40, -60}));
    EXPECT_FLOAT_EQ(design->LocalPosition().z, -3);
    EXPECT_EQ(design->LocalScale(), (Vec3{2, 2, 2}));
    EXPECT_EQ(design->LocalEulerAngles(), (Vec3{0, 0, 15}));

    // Offsets apply after the size, whatever the size said.
    const SceneObject* header = design->Find("Header");
    EXPECT_EQ(header->Rect().OffsetMin(), (Vec2{5, -100}));
    EXPECT_EQ(header->Rect().OffsetMax(), (Vec2{-5, 0}));
    EXPECT_EQ(header->LocalScale(), (Vec3{1, 0.5f, 1}));
    EXPECT_EQ(header->LocalEulerAngles(), (Vec3{0, 30, 5}));
}

TEST_F(ResourcesTest, ReadsFieldsRecordsListsAndEnumerations) {
    SceneObject* design = resources.Instantiate(resources.Load("Design"));
    ASSERT_NE(design, nullptr);
    const auto* probe = design->GetComponent<ResourceProbe>();
    ASSERT_NE(probe, nullptr);

    EXPECT_EQ(probe->Price, 25);
    EXPECT_FLOAT_EQ(probe->Ratio, 0.75f);
    EXPECT_TRUE(probe->Lucky);
    EXPECT_EQ(probe->Title, "Booty Cove");
    EXPECT_EQ(probe->Offset, (Vec2{3, 4}));
    EXPECT_FLOAT_EQ(probe->Tint.r, 1);
    // The float divisor matters: 128 / 255 in integers is 0, whereas 128 / 255.0f is about 0.502.
    EXPECT_FLOAT_EQ(probe->Tint.g, 128 / 255.0f);
    EXPECT_FLOAT_EQ(probe->Tint.b, 0);
    EXPECT_FLOAT_EQ(probe->Tint.a, 128 / 255.0f);
    ASSERT_EQ(probe->Prizes.size(), 2u);
    EXPECT_EQ(probe->Prizes[0]->Name, "gold");
    EXPECT_FLOAT_EQ(probe->Prizes[0]->MinScore, 0.9f);
    EXPECT_EQ(probe->Prizes[0]->Value, 500);
    EXPECT_EQ(probe->Prizes[1]->Value, 5);
    // Deliberately unsorted: the list must keep the order of the file.
    EXPECT_EQ(probe->Counts, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(probe->PanelKind, ProbeKind::Higher);  // by name
    EXPECT_EQ(probe->OtherKind, ProbeKind::Numbers);  // by number

    // Art holds a path from the assets folder, while Preview was found as a picture resource,
    // which adds the resources/ folder and the extension to its name.
    EXPECT_EQ(probe->Art.path, "art/back.svg");
    EXPECT_EQ(probe->Preview.path, "resources/Previews/card.svg");
    ASSERT_NE(probe->Woosh, nullptr);
    EXPECT_EQ(probe->Woosh->path, "sounds/tick.wav");
    EXPECT_EQ(probe->Woosh->channels, 2);
    EXPECT_EQ(probe->Woosh->frequency, 8000);
    // Length is in seconds: at 8000 samples a second, 0.25 stands for 2000 samples in each
    // channel.
    EXPECT_FLOAT_EQ(probe->Woosh->Length(), 0.25f);
    ASSERT_NE(probe->Quiet, nullptr);
    EXPECT_FLOAT_EQ(probe->Quiet->Length(), 1.5f);
}

TEST_F(ResourcesTest, RefsNameObjectsAndComponentsAndAreSetBeforeCreation) {
    SceneObject* design = resources.Instantiate(resources.Load("Design"));
    ASSERT_NE(design, nullptr);
    const auto* probe = design->GetComponent<ResourceProbe>();
    SceneObject* price = design->Find("Header/Price");
    EXPECT_EQ(probe->PriceText.get(), price);
    // Label and RawLabel are declared with a component type, so a path to an object yields that
    // object's ProbeLabel, where PriceText yields the object itself.
    EXPECT_EQ(probe->Label.get(), price->GetComponent<ProbeLabel>());
    EXPECT_EQ(probe->RawLabel, price->GetComponent<ProbeLabel>());
    EXPECT_EQ(probe->Self.get(), design);
    EXPECT_TRUE(probe->refsAtCreation);
}

TEST_F(ResourcesTest, InstantiatingTwiceBuildsSeparateTreesFromOneParse) {
    const Template tmpl = resources.Load("Design");
    // The same node pointer means the second Load reused the parsed file instead of reading it
    // again.
    EXPECT_EQ(resources.Load("Design").node, tmpl.node);
    SceneObject* first = resources.Instantiate(tmpl);
    SceneObject* second = resources.Instantiate(tmpl);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);
    auto* a = first->GetComponent<ResourceProbe>();
    auto* b = second->GetComponent<ResourceProbe>();
    ASSERT_NE(a, b);
    // Each copy's refs point into its own tree.
    EXPECT_EQ(a->PriceText.get(), first->Find("Header/Price"));
    EXPECT_EQ(b->PriceText.get(), second->Find("Header/Price"));
    // Prizes are held by shared pointers, so comparing values alone would not reveal two copies
    // sharing a record. Changing one copy and finding 500 still in the other does.
    a->Prizes[0]->Value = 1;
    EXPECT_EQ(b->Prizes[0]->Value, 500);
    // With no parent given, each instance becomes a root of the scene.
    EXPECT_EQ(engine.GetScene().Roots().size(), 2u);
}

TEST_F(ResourcesTest, AnEnginesResourcesBuildIntoItsOwnSceneWhateverEngineCameLater) {
    // Made after the fixture's engine, so code that reached for the most recent engine instead of
    // its own would build into this one.
    Engine other{test::QuietConfig(FOIL_FIXTURES_DIR "/resources")};
    SceneObject* design = resources.Instantiate("Design");
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(&design->GetScene(), &engine.GetScene());
    EXPECT_TRUE(other.GetScene().Roots().empty());
    // Build is checked as well as Instantiate, since both have to find the right scene.
    EXPECT_NE(resources.Build(resources.Load("Design")), nullptr);
    EXPECT_TRUE(other.GetScene().Roots().empty());
}

TEST_F(ResourcesTest, RegisteringAFolderAgainKeepsItsComponentsAndMethods) {
    // Together with the engine's own set-up and SetUp these are repeats. Afterwards a component, a
    // method and a probe tree must all still be found.
    RegisterPlatformComponents(Registry::Get());
    RegisterPlatformComponents(Registry::Get());
    RegisterProbes(Registry::Get());
    EXPECT_NE(Registry::Get().Create("Text"), nullptr);
    EXPECT_NE(Registry::Get().FindMethod("AdPlaceholder", "Close"), nullptr);
    SceneObject* design = resources.Instantiate("Design");
    ASSERT_NE(design, nullptr);
    EXPECT_NE(design->GetComponent<ResourceProbe>(), nullptr);
}

TEST_F(ResourcesTest, TemplateFieldsNameOtherResourcesAndNodesOfTheSameFile) {
    SceneObject* design = resources.Instantiate(resources.Load("Design"));
    ASSERT_NE(design, nullptr);
    const auto* probe = design->GetComponent<ResourceProbe>();

    // The second argument is the parent: the copy hangs under design instead of becoming a root.
    SceneObject* coin = resources.Instantiate(probe->Symbol, design);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->Name(), "coin");
    EXPECT_EQ(coin->Parent(), design);
    EXPECT_NE(coin->Find("prize"), nullptr);
    EXPECT_EQ(coin->GetComponent<ProbeLabel>()->Text, "coin");

    // A node of the file becomes a tree of its own; its refs (written from the file's root)
    // land in the new copy, not in the inactive original.
    SceneObject* star = resources.Instantiate(probe->Local);
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->Name(), "Star");
    EXPECT_EQ(star->Parent(), nullptr);
    const auto* label = star->GetComponent<ProbeLabel>();
    EXPECT_TRUE(label->Created());
    EXPECT_EQ(label->Partner.get(), star->Find("Glow"));
    EXPECT_EQ(ErrorLines(engine.GetLog()), std::vector<std::string>{});
}

TEST_F(ResourcesTest, BoundCallsReachTheirTargetsWithTheirArguments) {
    SceneObject* design = resources.Instantiate(resources.Load("Design"));
    ASSERT_NE(design, nullptr);
    auto* probe = design->GetComponent<ResourceProbe>();
    auto* label = design->Find("Header/Price")->GetComponent<ProbeLabel>();
    // One binding for each trace checked below: total, named and picked are set by three different
    // methods.
    ASSERT_EQ(probe->OnTap.size(), 3u);
    for (const Binding& b : probe->OnTap) b.Invoke(engine.GetLog());
    EXPECT_EQ(label->total, 7);
    EXPECT_EQ(probe->named, "hello");  // no target: the object that carries the list
    EXPECT_EQ(label->picked, "Templates");
    // An argument given at the call replaces the stored one for that call: 7 + 3 is 10, whereas
    // the stored 7 used again would give 14.
    probe->OnTap[0].Invoke(engine.GetLog(), MethodArg::Int(3));
    EXPECT_EQ(label->total, 10);
    EXPECT_EQ(ErrorLines(engine.GetLog()), std::vector<std::string>{});
}

TEST_F(ResourcesTest, ABoundCallWithoutTargetComponentOrMethodLogsOneError) {
    SceneObject& plain = engine.GetScene().CreateObject("Plain");
    SceneObject& gone = engine.GetScene().CreateObject("Gone");
    gone.AddComponent<ProbeLabel>();
    // Bound while the object is still alive. After the destroy and a whole frame, the binding has
    // to notice that its target is gone rather than reach through it.
    const Binding toGone{&gone, "ProbeLabel", "Add", MethodArg::Int(1)};
    engine.GetScene().Destroy(&gone);
    engine.RunFrame(1.0f / 60);
    // The order of the checks shows in the last case: Plain has no ProbeLabel either, yet the
    // error is about the method, so an unknown method is reported ahead of a missing component.
    struct Case {
        Binding binding;
        const char* expected;
    } cases[] = {
        {toGone, "cannot call ProbeLabel.Add: its target object is gone"},
        {{&plain, "ProbeLabel", "Add", MethodArg::Int(1)}, "cannot call ProbeLabel.Add: \"Plain\" has no ProbeLabel"},
        {{&plain, "ProbeLabel", "Vanish", {}}, "cannot call ProbeLabel.Vanish: no such method"},
    };
    // Drops whatever is in the log so far, so that each case below sees its own line alone.
    ErrorLines(engine.GetLog());
    for (const Case& c : cases) {
        c.binding.Invoke(engine.GetLog());
        EXPECT_EQ(ErrorLines(engine.GetLog()), std::vector<std::string>{c.expected});
    }
}

TEST_F(ResourcesTest, SceneFileRootsAreAllPresentAndCreatedBeforeAnyFirstActiveStep) {
    ASSERT_TRUE(resources.LoadScene("scene.json"));
    Scene& scene = engine.GetScene();
    ASSERT_EQ(scene.Roots().size(), 3u);
    EXPECT_EQ(scene.Roots()[0]->Name(), "EventSystem");
    EXPECT_EQ(scene.Roots()[2]->Name(), "Hidden");
    const auto* probe = scene.Roots()[0]->GetComponent<ResourceProbe>();
    // A ref across roots, and a root that comes later is found during creation.
    EXPECT_EQ(probe->PriceText.get(), scene.FindPath("Canvas/Label"));
    EXPECT_TRUE(probe->canvasAtCreation);
    // Creation steps belong to LoadScene, in the order of the file; the first-active steps wait
    // for the first frame. The same list is checked on both sides of RunFrame to show the two
    // phases do not mix.
    EXPECT_EQ(steps, (std::vector<std::string>{"create EventSystem", "create Label"}));
    engine.RunFrame(1.0f / 60);
    EXPECT_EQ(steps, (std::vector<std::string>{"create EventSystem", "create Label", "first EventSystem", "first Label"}));
    EXPECT_EQ(ErrorLines(engine.GetLog()), std::vector<std::string>{});
}

// A front end that reads the scene a few nodes at a time between its own tasks: nothing of it is
// in the scene, and no creation step runs, before the last step; then it is as LoadScene leaves it.
TEST_F(ResourcesTest, ASceneReadInStepsComesAliveAtItsLastStep) {
    Scene& scene = engine.GetScene();
    SceneLoad load(resources, "scene.json");
    int stepsTaken = 0;
    // Next returns true while work remains, so the body runs after unfinished steps alone. The
    // call that returns false is the one that brings the scene to life, hence the checks for an
    // empty scene in here and for a full one after the loop.
    while (load.Next()) {
        ++stepsTaken;
        EXPECT_TRUE(scene.Roots().empty());
        EXPECT_TRUE(steps.empty());
    }
    EXPECT_GT(stepsTaken, 3);  // the file, then a node a step
    ASSERT_TRUE(load.Succeeded());
    ASSERT_EQ(scene.Roots().size(), 3u);
    EXPECT_EQ(scene.Roots()[0]->GetComponent<ResourceProbe>()->PriceText.get(), scene.FindPath("Canvas/Label"));
    EXPECT_EQ(steps, (std::vector<std::string>{"create EventSystem", "create Label"}));
    // Asking again after the end is allowed and still answers false.
    EXPECT_FALSE(load.Next());

    // False from Next means finished, not loaded: a missing file ends at the first call, and
    // Succeeded tells the two apart.
    SceneLoad missing(resources, "no-such-scene.json");
    EXPECT_FALSE(missing.Next());
    EXPECT_FALSE(missing.Succeeded());
}

// A browser fetches its pictures rather than reading files: a list of them stands for the folder.
TEST(ResourcePictures, APictureResourceIsFoundInTheFolderOrElseInThePictureList) {
    TempAssets assets;
    assets.Write("resources/Previews/onDisk.svg", "<svg/>");
    Engine engine{test::QuietConfig(assets.dir)};
    Resources& resources = engine.GetResources();
    EXPECT_EQ(resources.LoadSprite("Previews/onDisk").path, "resources/Previews/onDisk.svg");
    EXPECT_FALSE(resources.LoadSprite("Previews/fetched").Valid());

    // Replaces the search of the folder rather than adding to it. The entries are full paths from
    // the assets folder, with extension, while LoadSprite is asked by bare resource name and finds
    // .svg and .png alike.
    resources.SetPictureList({"resources/Previews/fetched.svg", "resources/Previews/drawn.png"});
    EXPECT_EQ(resources.LoadSprite("Previews/fetched").path, "resources/Previews/fetched.svg");
    EXPECT_EQ(resources.LoadSprite("Previews/drawn").path, "resources/Previews/drawn.png");
    EXPECT_FALSE(resources.LoadSprite("Previews/onDisk").Valid()) << "the list, once given, is the whole truth";
    // With its dots worked out this path would match a listed picture, so it is the form of the
    // name that is refused.
    EXPECT_FALSE(resources.LoadSprite("../resources/Previews/fetched").Valid());
}

TEST_F(ResourcesTest, AMissingOrMalformedSceneFileLoadsNothing) {
    EXPECT_FALSE(resources.LoadScene("no-such-scene.json"));
    // A scene file is named in the error just as it was asked for, without the assets/resources/
    // prefix that resources get.
    EXPECT_EQ(ErrorLines(engine.GetLog()), std::vector<std::string>{"no-such-scene.json: cannot read the file"});
    EXPECT_TRUE(engine.GetScene().Roots().empty());
}

// Every malformed input: one error line that names the file and the JSON location, and the
// loader goes on with what it could read.
TEST(ResourceErrors, EachFaultLogsOneLineWithFileAndLocation) {
    RegisterProbes(Registry::Get());
    // After 201 wrappings the innermost {} lies 201 levels below the root. The node at level 200
    // is still built, and the fault is logged at its "children", which is why deepAt has 200 steps
    // of /children/0 and then a bare /children. Both strings must outlive the table, which keeps
    // pointers into them.
    std::string deep = "{}", deepAt;
    for (int i = 0; i < 201; ++i) deep = R"({"children": [)" + deep + "]}";
    for (int i = 0; i < 200; ++i) deepAt += "/children/0";
    deepAt = "assets/resources/Bad.json: " + deepAt + "/children: nested more than 200 levels deep";
    struct Case {
        const char* what;
        const char* json;  // null: no file at all
        const char* expected;
        bool builds;
        // Last and with a default, so that just the case about the path itself has to name one.
        const char* path = "Bad";
    } cases[] = {
        {"missing file", nullptr, "assets/resources/Bad.json: cannot read the file", false},
        {"bad JSON", "{\"name\": \"x\",\n  \"children\": [\n    }\n}",
         "assets/resources/Bad.json: line 3, column 5 (byte 35): syntax error", false},
        {"empty file", "", "assets/resources/Bad.json: line 1, column 1 (byte 1):", false},
        {"root not a node", "[1, 2]", "assets/resources/Bad.json: /: expected an object (a node)", false},
        {"path leaves the assets", "{}", "assets/resources/../Bad.json: not a resource path", false, "../Bad"},
        {"child not a node", R"({"children": [{"name": "a"}, 7, {"name": "b"}]})",
         "assets/resources/Bad.json: /children/1: expected an object (a node)", true},
        {"unknown node key", R"({"name": "x", "childern": []})", "assets/resources/Bad.json: /childern: unknown key", true},
        {"unknown component type", R"({"children": [{"components": [{"type": "Nope"}, {"type": "ProbeLabel"}]}]})",
         "assets/resources/Bad.json: /children/0/components/0/type: unknown component type \"Nope\"", true},
        {"wrong field type", R"({"components": [{"type": "ResourceProbe", "Price": "cheap", "Title": "kept"}]})",
         "assets/resources/Bad.json: /components/0/Price: expected an integer", true},
        {"integer beyond 32 bits", R"({"components": [{"type": "ResourceProbe", "Price": 3000000000}]})",
         "assets/resources/Bad.json: /components/0/Price: expected an integer of 32 bits", true},
        {"fraction for an integer", R"({"components": [{"type": "ResourceProbe", "Price": 2.5}]})",
         "assets/resources/Bad.json: /components/0/Price: expected an integer", true},
        {"record field in a list", R"({"components": [{"type": "ResourceProbe", "Prizes": [{}, {"Value": "x"}]}]})",
         "assets/resources/Bad.json: /components/0/Prizes/1/Value: expected an integer", true},
        {"unknown enumeration name", R"({"components": [{"type": "ResourceProbe", "PanelKind": "Sideways"}]})",
         "assets/resources/Bad.json: /components/0/PanelKind: expected one of the names or a number", true},
        {"ref to nothing", R"({"components": [{"type": "ResourceProbe", "PriceText": {"ref": "Nope/There"}}]})",
         "assets/resources/Bad.json: /components/0/PriceText: no object at \"Nope/There\"", true},
        {"ref to an object without the component", R"({"components": [{"type": "ResourceProbe", "Label": {"ref": ""}}]})",
         "assets/resources/Bad.json: /components/0/Label: \"\" has no component of the field's type", true},
        {"template resource missing",
         R"({"components": [{"type": "ResourceProbe", "Symbol": {"resource": "Symbols/none"}}]})",
         "assets/resources/Bad.json: /components/0/Symbol: assets/resources/Symbols/none.json: cannot read the file", true},
        {"template node missing", R"({"components": [{"type": "ResourceProbe", "Local": {"ref": "Templates/None"}}]})",
         "assets/resources/Bad.json: /components/0/Local: no node at \"Templates/None\"", true},
        {"picture resource missing",
         R"({"components": [{"type": "ResourceProbe", "Preview": {"resource": "Previews/none"}}]})",
         "assets/resources/Bad.json: /components/0/Preview: no picture resource \"Previews/none\" (.svg or .png)", true},
        {"sound file missing", R"({"components": [{"type": "ResourceProbe", "Woosh": "sounds/none.wav"}]})",
         "assets/resources/Bad.json: /components/0/Woosh: no sound file \"sounds/none.wav\"", true},
        {"bound call without a method", R"({"components": [{"type": "ResourceProbe", "OnTap": [{"arg": 1}]}]})",
         "assets/resources/Bad.json: /components/0/OnTap/0/call: expected \"Type.Method\"", true},
        {"bound call to no method", R"({"components": [{"type": "ResourceProbe", "OnTap": [{"call": "ProbeLabel.Nope"}]}]})",
         "assets/resources/Bad.json: /components/0/OnTap/0/call: no method \"ProbeLabel.Nope\"", true},
        {"nesting too deep", deep.c_str(), deepAt.c_str(), true},
        {"component reading throws", R"({"components": [{"type": "ProbeRaw", "Count": "three"}]})",
         "assets/resources/Bad.json: /components/0: cannot read the component", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder and a new engine for each case, so no cached file or logged line carries
        // over from the one before.
        TempAssets assets;
        // The case of "../Bad" has its file written too, so its error is about the path and not
        // about a file that is absent.
        if (c.json) assets.Write(std::string("resources/") + c.path + ".json", c.json);
        Engine engine(test::QuietConfig(assets.dir));
        Resources& resources = engine.GetResources();
        const Template tmpl = resources.Load(c.path);
        // An invalid template gives null and adds no error of its own; the single line expected
        // below is the one from Load.
        SceneObject* built = resources.Instantiate(tmpl);
        const std::vector<std::string> errors = ErrorLines(engine.GetLog());
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0]);
        EXPECT_EQ(errors[0].rfind(c.expected, 0), 0u) << errors[0];
        EXPECT_EQ(built != nullptr, c.builds);
        // A checker that keeps a fault log gets the same fault as it is, and the log stays empty.
        Engine checked(test::QuietConfig(assets.dir));
        // Gathers the faults as records instead of log lines. The engine keeps a pointer to this
        // vector, which is destroyed before the engine is, so the pointer is taken back with
        // nullptr as soon as the load is done.
        std::vector<LoadFault> faults;
        checked.GetResources().SetFaultLog(&faults);
        checked.GetResources().Instantiate(checked.GetResources().Load(c.path));
        checked.GetResources().SetFaultLog(nullptr);
        EXPECT_EQ(ErrorLines(checked.GetLog()), std::vector<std::string>{});
        ASSERT_EQ(faults.size(), 1u);
        // The record formats itself to the same text as the log line, so a checker and a player's
        // log report a fault in the same words.
        EXPECT_EQ(faults[0].Line(), errors[0]);
        // The file is read once, and every later instance reports the same fault once again.
        if (!tmpl.Valid()) continue;
        resources.Instantiate(tmpl);
        EXPECT_EQ(ErrorLines(engine.GetLog()), errors);
    }
}

TEST(ResourceErrors, TheLoaderKeepsWhatItCouldRead) {
    RegisterProbes(Registry::Get());
    TempAssets assets;
    assets.Write("resources/Bad.json", R"({"children": [
        {"name": "a", "components": [{"type": "Nope"}, {"type": "ProbeLabel", "Text": "kept"}]},
        7,
        {"name": "b", "components": [{"type": "ResourceProbe", "Price": "cheap", "Title": "kept", "Lucky": true}]}]})");
    Engine engine(test::QuietConfig(assets.dir));
    SceneObject* built = engine.GetResources().Instantiate(engine.GetResources().Load("Bad"));
    ASSERT_NE(built, nullptr);
    // One error each for the unknown type Nope, the child that is 7 and the Price that is no
    // integer.
    EXPECT_EQ(ErrorLines(engine.GetLog()).size(), 3u);
    // A refused child leaves no gap: "b" is /children/2 in the file but the second child of the
    // tree. Positions in an error line therefore need not match the built tree.
    ASSERT_EQ(built->ChildCount(), 2);
    const SceneObject* a = built->Find("a");
    // An unknown type leaves no placeholder behind; the component after it is still added and
    // read.
    ASSERT_EQ(a->Components().size(), 1u);
    EXPECT_EQ(a->GetComponent<ProbeLabel>()->Text, "kept");
    const auto* probe = built->Find("b")->GetComponent<ResourceProbe>();
    // The field at fault keeps its default, and those after it are read as usual.
    EXPECT_EQ(probe->Price, 0);
    EXPECT_EQ(probe->Title, "kept");
    EXPECT_TRUE(probe->Lucky);
    // A file that failed is tried again, and fails again, each time it is asked for.
    EXPECT_FALSE(engine.GetResources().Load("Missing").Valid());
    EXPECT_FALSE(engine.GetResources().Load("Missing").Valid());
    EXPECT_EQ(ErrorLines(engine.GetLog()).size(), 2u);
}

// The limits a picture or a JSON file is held to, at their edges: what the shipped content looks
// like passes, one step past each limit is refused with the reason, and brackets inside strings
// do not count as nesting.
TEST(ContentLimits, EachLimitHoldsAtItsEdge) {
    // The wrapper is an element as well, so the body's 50001 groups are reported as 50002
    // elements.
    const auto svg = [](const std::string& body) {
        return "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>" + body + "</svg>";
    };
    // The opening M gives two coordinates and each L two more, so the count asked for must be
    // even: 4002 is 2 + 2000 x 2.
    const auto path = [](const size_t coordinates) {
        std::string d = "<path d='M0 0";
        for (size_t i = 2; i < coordinates; i += 2) d += " L1 1";
        return d + "'/>";
    };
    // Each shape has fewer than the 4000 coordinates allowed, so it is the sum over the picture
    // that refuses them.
    std::string shapes;
    for (int i = 0; i < 3; ++i) shapes += path(3500);  // 3 x 3500^2 = 36.75 million
    std::string elements;
    for (int i = 0; i < 50001; ++i) elements += "<g/>";
    // Just enough of a PNG for its declared size to be read; there is no picture data. The length
    // 16 is given because the literal contains zero bytes, at the first of which it would
    // otherwise be cut off.
    const auto png = [](const uint32_t w, const uint32_t h) {
        std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        // Width, then height, each as four bytes with the highest first: 9000 is 0x2328 and
        // becomes 00 00 23 28.
        for (const uint32_t v : {w, h})
            for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((v >> shift) & 0xff);
        return bytes + std::string(13, '\0');
    };
    struct Case {
        const char* what;
        std::string bytes;
        bool svg;
        const char* reason;  // empty: within the limits
    };
    // Most limits are tried on both sides of the edge. For bitmaps, 4096 x 4096 is 16,777,216
    // pixels and passes, 5000 x 5000 is 25 million and does not, and 9000 x 10 is a mere 90,000,
    // so it is refused for its width. The 2001 polygon points count as two coordinates each, which
    // makes 4002.
    const std::vector<Case> cases = {
        {"a plain picture", svg("<rect width='10' height='10' fill='#123'/>" + path(868)), true, ""},
        {"a shape at its limit", svg(path(4000)), true, ""},
        {"a shape past its limit", svg(path(4002)), true, "a shape of 4002 coordinates, more than the 4000"},
        {"polygon points count as a shape", svg("<polygon points='" + [] {
             std::string points;
             for (int i = 0; i < 2001; ++i) points += "1,2 ";
             return points;
         }() + "'/>"),
         true, "a shape of 4002 coordinates"},
        {"shapes too complex together", svg(shapes), true, "shapes too complex to draw in time"},
        {"too many elements", svg(elements), true, "50002 elements, more than the 50000"},
        {"transforms that close", svg("<g transform='rotate(10 5 5) scale (2)' style='transform: skewX(3)'/>"), true, ""},
        {"a rotation that does not close", svg("<g transform=\"translate(835 65) rotate(10 4>.0 45)\"/>"), true,
         "a rotate( transform that does not close"},
        {"a skew in a gradient that does not close", svg("<linearGradient gradientTransform='skewY(10'/>"), true,
         "a skewY( transform"},
        {"a bitmap of 4096 x 4096", png(4096, 4096), false, ""},
        {"a bitmap too wide", png(9000, 10), false, "declared as 9000 x 10 pixels"},
        {"a bitmap of too many pixels", png(5000, 5000), false, "declared as 5000 x 5000 pixels"},
    };
    for (const Case& c : cases) {
        std::string reason;
        const bool within = c.svg ? SvgWithinLimits(c.bytes, reason) : BitmapWithinLimits(c.bytes, reason);
        EXPECT_EQ(within, std::string(c.reason).empty()) << c.what << ": " << reason;
        // Searches for a part of the reason, so the table can give the telling words alone. An
        // empty one is found in any text, and the check above covers those cases.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    }

    std::string reason;
    // The escaped quote is the catch: a scanner that took it for the end of the string would count
    // the braces after it. The real depth is 1.
    EXPECT_TRUE(JsonNestingWithin(R"({"text": "[[[[[[[[[[[[ \" {{{{{{{{"})", 2, reason)) << reason;
    EXPECT_FALSE(JsonNestingWithin("{\"a\": [\n[[1]]]}", 3, reason));
    EXPECT_EQ(reason, "line 2: nested more than 3 levels deep");
}

// A file that is no regular file is refused at once, without a read that would wait or run on.
TEST(ContentLimits, OnlyRegularFilesWithinTheirSizeAreRead) {
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("foil-limits-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string fifo = (dir / "fifo.json").string(), zero = (dir / "zero.json").string(),
                      big = (dir / "big.json").string(), small = (dir / "small.json").string();
    // Opening a FIFO to read normally waits for a writer, so a reader that did not look at the
    // file's kind first would hang here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // The link is followed: the reason names the device behind it. Reading /dev/zero would never
    // come to an end.
    std::filesystem::create_symlink("/dev/zero", zero);
    std::ofstream(small) << "{}";
    std::filesystem::copy_file(small, big);
    // One byte past the limit of 100 passed below.
    std::filesystem::resize_file(big, 101);
    struct Case {
        std::string file;
        const char* reason;  // empty: read
    };
    for (const Case& c : std::vector<Case>{{fifo, "not a regular file (a FIFO)"},
                                           {zero, "not a regular file (a device)"},
                                           {big, "101 bytes, more than the 100"},
                                           {(dir / "none.json").string(), "no such file"},
                                           {small, ""}}) {
        std::string bytes, reason;
        // The limit is a parameter, so the edge can be tried with a tiny file. A refusal must
        // leave bytes empty; no part of the file may be handed over.
        EXPECT_EQ(ReadContentFile(c.file, 100, bytes, reason), std::string(c.reason).empty()) << c.file;
        EXPECT_TRUE(reason.starts_with(c.reason)) << c.file << ": " << reason;
        EXPECT_EQ(bytes, std::string(c.reason).empty() ? "{}" : "") << c.file;
    }
    std::filesystem::remove_all(dir);
}

// A sound is decoded whole when first played: one past its limit, or no regular file, is refused
// when it is loaded, with the reason.
TEST(ContentLimits, SoundsPastTheirLimitAreRefused) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("foil-sounds-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "sounds");
    const std::string big = (dir / "sounds/big.wav").string(), fifo = (dir / "sounds/fifo.wav").string();
    std::ofstream(big) << "RIFF";
    // Grows the file to one byte past the limit without writing that much from here. Its size
    // alone gets it refused, as the expected reason shows.
    std::filesystem::resize_file(big, ContentLimits::SoundBytes + 1);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Engine engine(test::QuietConfig(dir.string()));
    for (const auto& [path, reason] : std::vector<std::pair<std::string, std::string>>{
             {"sounds/big.wav", "\"sounds/big.wav\" has 33554433 bytes, more than the 33554432 a sound may have"},
             {"sounds/fifo.wav", "no sound file \"sounds/fifo.wav\""}}) {
        std::string error;
        // Faults come back through error rather than the log, which lets the caller put a file and
        // a location in front of them. A FIFO gets the same words as a sound that does not exist.
        EXPECT_EQ(engine.GetResources().LoadClip(path, error), nullptr) << path;
        EXPECT_EQ(error, reason);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace foil
