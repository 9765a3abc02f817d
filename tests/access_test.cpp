// Every player can play: what the keyboard and a screen reader are offered, targets a thumb can
// hit, texts that read against what is under them, states told by more than colour, and play
// without motion.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Actionables.h"
#include "platform/Engine.h"
#include "platform/Motion.h"
#include "platform/Particles.h"
#include "platform/Purchases.h"
#include "platform/Scene.h"
#include "platform/ScratchSurface.h"
#include "platform/Store.h"
#include "platform/Ui.h"
#include "platform/sdl/SdlPainter.h"
#include "support/GameWorld.h"
#include "ui/WinCelebration.h"

using namespace foil;

namespace {

// The shipped scene on a screen of the given size, started as the game starts it.
// A player with every design unlocked and coins and charms for all of them (or only 5 coins).
test::WorldOptions Shipped(const int width = 1080, const int height = 1920, const bool rich = false,
                           const int coins = 100000) {
    test::WorldOptions options;
    options.assetsDir = FOIL_ASSETS_DIR;
    options.startFrames = 2;
    options.returning = rich;
    options.beforeLoad = [width, height, rich, coins](Engine& engine) {
        engine.GetScreen().width = width;
        engine.GetScreen().height = height;
        if (!rich) return;
        engine.Store().Set("PlayerCoins", coins);
        engine.Store().Set("PlayerCharms", 500);
        engine.Store().Set("PlayerLevel", 10);
    };
    return options;
}

const Actionable* Listed(const std::vector<Actionable>& list, const std::string& name) {
    for (const Actionable& a : list)
        if (a.object->Name() == name) return &a;
    return nullptr;
}

// Every screen a player meets, each reached from a fresh start as a player would reach it.
enum class Player { New, Rich, Broke };

struct Visit {
    std::string name;
    std::function<void(test::GameWorld&)> reach;
    const char* shows;  // an object that is there once the screen is reached
    Player player = Player::Rich;
};

void Menu(test::GameWorld& game, const char* entry) {
    game.Frames(90);
    game.Tap("MenuButton");
    game.Seconds(0.5f);
    game.Tap(entry);
    game.Seconds(1);
}

void Envelope(test::GameWorld& game) {
    game.Frames(90);
    game.Tap("CoinsAddButton");
    game.Seconds(0.5f);
    PurchaseService::Of(game.GetEngine()).PressAndConfirm("mystery_coins");
    game.Seconds(3);
}

void Ticket(test::GameWorld& game, const std::string& design) {
    game.Frames(90);
    game.Tap(design);
    game.Seconds(1);
    game.Tap("NormalTicket");
    game.Seconds(1.5f);
}

std::vector<Visit> Tour() {
    std::vector<Visit> visits = {
        {"card list", [](test::GameWorld& g) { g.Frames(90); }, "Cards", Player::New},
        {"card list, rich", [](test::GameWorld& g) { g.Frames(90); }, "Cards"},
        {"preview", [](test::GameWorld& g) { g.Frames(90); g.Tap("bootycove"); g.Seconds(1); }, "PreviewCardPopup"},
        {"prize table",
         [](test::GameWorld& g) {
             g.Frames(90);
             g.Tap("bootycove");
             g.Seconds(1);
             g.Tap("PreviewCardOdds");
             g.Seconds(0.5f);
         },
         "PrizeTable"},
        {"menu", [](test::GameWorld& g) { g.Frames(90); g.Tap("MenuButton"); g.Seconds(0.5f); }, "TopMenu"},
        {"statistics", [](test::GameWorld& g) { Menu(g, "ShowStats"); }, "StatisticsPanel"},
        {"history", [](test::GameWorld& g) { Menu(g, "ShowHistory"); }, "HistoryPanel"},
        {"settings", [](test::GameWorld& g) { Menu(g, "ShowSettings"); }, "SettingsPanel"},
        {"credits", [](test::GameWorld& g) { Menu(g, "ShowCredits"); }, "CreditsPanel"},
        {"help", [](test::GameWorld& g) { Menu(g, "ShowHelp"); }, "HelpPanel"},
        {"coin shop", [](test::GameWorld& g) { g.Frames(90); g.Tap("CoinsAddButton"); g.Seconds(0.5f); }, "ShoppPanelCoins"},
        {"charm shop", [](test::GameWorld& g) { g.Frames(90); g.Tap("CharmsAddButton"); g.Seconds(0.5f); }, "ShoppPanel"},
        {"envelope", Envelope, "RedEnvelope"},
        {"envelope open", [](test::GameWorld& g) { Envelope(g); g.Tap("RedEnvelope"); g.Seconds(5); }, "Contents"},
        {"not enough coins",
         [](test::GameWorld& g) {
             g.Frames(90);
             g.Tap("bootycove");
             g.Seconds(1);
             g.Tap("NormalTicket");
             g.Seconds(1);
         },
         "ShopOffer", Player::Broke},
        {"ticket checked",
         [](test::GameWorld& g) {
             Ticket(g, "bootycove");
             g.Tap("CheckCardButton");
             g.Seconds(3);
         },
         "MoreCardsButton"},
    };
    for (const char* design : {"bootycove", "merrymoney", "luckyclovers", "spookycash", "golddigger", "candycash",
                               "cashmoney", "overthemoon", "luxuryclub", "hearts"})
        visits.push_back({std::string("ticket ") + design, [d = std::string(design)](test::GameWorld& g) { Ticket(g, d); },
                          "CheckCardButton"});
    return visits;
}

// A thumb's target on a phone 390 CSS px wide: every control at least 44 x 44 there, and the
// control each screen is for among them.
TEST(Targets, EveryControlIsAThumbWideAt390By844) {
    int controls = 0;
    std::vector<std::string> small;
    for (const Visit& visit : Tour()) {
        test::GameWorld game(Shipped(390, 844, visit.player != Player::New, visit.player == Player::Broke ? 5 : 100000));
        visit.reach(game);
        const SceneObject* shown = game.Find(visit.shows);
        EXPECT_NE(shown, nullptr) << visit.name << " was not reached";
        const std::vector<Actionable> listed = ListActionables(game.GetScene());
        // What the screen is for can be pressed without dragging: CHECK TICKET on every ticket.
        if (shown && shown->GetComponent<Button>()) {
            EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [&](const Actionable& a) { return a.object == shown; }))
                << visit.name << ": " << visit.shows << " is not offered";
        }
        for (const Actionable& a : listed) {
            ++controls;
            // Only what lies on the screen can be touched.
            const float w = std::min(a.screen.x + a.screen.w, 390.0f) - std::max(a.screen.x, 0.0f);
            const float h = std::min(a.screen.y + a.screen.h, 844.0f) - std::max(a.screen.y, 0.0f);
            if (w + 0.5f < 44 || h + 0.5f < 44)
                small.push_back(visit.name + ": " + a.object->Name() + " \"" + a.name + "\" " +
                                std::to_string(static_cast<int>(w + 0.5f)) + "x" + std::to_string(static_cast<int>(h + 0.5f)));
        }
    }
    std::printf("%d controls measured, %zu under 44 px\n", controls, small.size());
    EXPECT_GT(controls, 50);
    EXPECT_EQ(small, std::vector<std::string>{});
    for (const auto& line : small) std::printf("%s\n", line.c_str());
}

// Readable text: each text against what is drawn under it, measured on the screen as drawn. The
// screen is drawn twice, with its texts and with every text clear; where the two differ most
// inside a text's rectangle lie the insides of its letters, and there the two pictures give the
// letters' colour and the colour under them.
double Luminance(const uint32_t rgba) {
    const auto channel = [](const uint32_t v) {
        const double c = static_cast<double>(v & 0xFF) / 255;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(rgba) + 0.7152 * channel(rgba >> 8) + 0.0722 * channel(rgba >> 16);
}

double Contrast(const uint32_t a, const uint32_t b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int Difference(const uint32_t a, const uint32_t b) {
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8)
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return most;
}

// A control that looks disabled (drawn in its disabled colour) need not be read against its ground.
bool OnADisabledButton(const SceneObject& text) {
    for (const SceneObject* o = &text; o; o = o->Parent())
        if (const Button* b = o->GetComponent<Button>())
            return !b->interactable && !(b->disabledColor == Color{1, 1, 1, 1});
    return false;
}

// A text that something in front covers is not there to be read: a popup's mask over the list
// (what takes a tap there), or an opaque picture drawn over it (a locked entry's cover).
bool Covered(Scene& scene, const SceneObject& text) {
    const Camera* camera = MainCamera(scene);
    const Rect r = ScreenBounds(text, camera);
    const Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    const SceneObject* hit = scene.GetEngine().Ui().HitTest(scene, centre);
    if (hit && hit != &text && !text.IsDescendantOf(hit) && DrawnInFrontOf(*hit, text)) return true;
    for (const auto& root : scene.Roots())
        for (const Image* image : root->GetComponentsInChildren<Image>()) {
            const SceneObject& o = image->Object();
            if (image->enabled && image->color.a >= 0.99f && !text.IsDescendantOf(&o) && DrawnInFrontOf(o, text) &&
                ScreenBounds(o, camera).Contains(centre))
                return true;
        }
    return false;
}

struct Reading {
    std::string text;
    double contrast;
    bool large;
};

// Every readable text on the screen now, with the contrast of its letters.
std::vector<Reading> Readings(test::GameWorld& game, const int width, const int height) {
    Scene& scene = game.GetScene();
    std::vector<Text*> texts;
    for (const auto& root : scene.Roots())
        for (Text* t : root->GetComponentsInChildren<Text>())
            if (t->color.a > 0 && t->Shown().find_first_not_of(' ') != std::string::npos && !Covered(scene, t->Object()) &&
                !OnADisabledButton(t->Object()))
                texts.push_back(t);
    std::vector<uint32_t> with, without;
    std::string error;
    EXPECT_TRUE(RenderPixels(scene, width, height, with, &error)) << error;
    std::vector<float> alphas;
    for (Text* t : texts) {
        alphas.push_back(t->color.a);
        t->color.a = 0;
    }
    EXPECT_TRUE(RenderPixels(scene, width, height, without, &error)) << error;
    for (size_t i = 0; i < texts.size(); ++i) texts[i]->color.a = alphas[i];

    const float unit = static_cast<float>(width) / 1080;  // screen pixels a canvas unit, here CSS px
    std::vector<Reading> out;
    for (Text* t : texts) {
        const Rect r = ScreenBounds(t->Object(), MainCamera(scene));
        const int x0 = std::max(0, static_cast<int>(r.x)), x1 = std::min(width, static_cast<int>(r.x + r.w + 1));
        const int y0 = std::max(0, static_cast<int>(height - (r.y + r.h))), y1 = std::min(height, static_cast<int>(height - r.y + 1));
        int most = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const size_t p = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
                most = std::max(most, Difference(with[p], without[p]));
            }
        if (most < 8) continue;  // drawn nowhere on the screen
        std::vector<double> ratios;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const size_t p = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
                if (Difference(with[p], without[p]) * 10 >= most * 8) ratios.push_back(Contrast(with[p], without[p]));
            }
        std::nth_element(ratios.begin(), ratios.begin() + static_cast<long>(ratios.size() / 2), ratios.end());
        const float px = t->fontSize * unit;
        out.push_back({t->Object().Name() + " \"" + t->Shown().substr(0, 40) + "\"", ratios[ratios.size() / 2],
                       px >= 24 || (t->bold && px >= 18.66f)});
    }
    return out;
}

TEST(Contrast, EveryTextOnEveryScreenReadsAgainstWhatIsUnderIt) {
    int measured = 0;
    std::vector<std::string> faint;
    for (const Visit& visit : Tour()) {
        test::GameWorld game(Shipped(390, 844, visit.player != Player::New, visit.player == Player::Broke ? 5 : 100000));
        visit.reach(game);
        for (const Reading& r : Readings(game, 390, 844)) {
            ++measured;
            const double needed = r.large ? 3 : 4.5;
            if (r.contrast < needed) {
                char ratio[16];
                std::snprintf(ratio, sizeof ratio, "%.2f", r.contrast);
                faint.push_back(visit.name + ": " + r.text + " " + ratio + (r.large ? " (large)" : ""));
            }
        }
    }
    std::printf("%d texts measured, %zu under their contrast\n", measured, faint.size());
    EXPECT_GT(measured, 100);
    EXPECT_EQ(faint, std::vector<std::string>{});
    for (const auto& line : faint) std::printf("%s\n", line.c_str());
}

// What an element shows apart from its colours: each drawn part's name, place, size and words.
std::set<std::string> Shape(test::GameWorld& game, const std::string& path) {
    std::set<std::string> out;
    const Camera* camera = MainCamera(game.GetScene());
    const std::function<void(const SceneObject&)> visit = [&](const SceneObject& o) {
        if (!o.ActiveSelf()) return;
        const Image* image = o.GetComponent<Image>();
        const Text* text = o.GetComponent<Text>();
        if ((image && image->enabled && image->color.a > 0) || (text && text->color.a > 0)) {
            const Rect r = ScreenBounds(o, camera);
            out.insert(o.Name() + " " + std::to_string(std::lround(r.x)) + "," + std::to_string(std::lround(r.y)) + " " +
                       std::to_string(std::lround(r.w)) + "x" + std::to_string(std::lround(r.h)) +
                       (text ? " \"" + text->Shown() + "\"" : ""));
        }
        for (const auto& child : o.Children()) visit(*child);
    };
    if (const SceneObject* o = game.Find(path)) visit(*o);
    return out;
}

// Colour is never the only signal: each pair of states also differs in shape or words.
TEST(NotByColourAlone, EachStatePairDiffersInShapeOrWords) {
    struct Pair {
        const char* name;
        const char* path;                                   // the element compared
        std::function<void(test::GameWorld&)> first, second;  // reach each state
        bool secondIsNew = false;                             // the second state on a new player's game
    };
    const auto history = [](test::GameWorld& g) {
        for (int i = 0; i < 12; ++i) {
            HistoryRow row;
            row.time = 1700000000 + i;
            row.design = "bootycove";
            row.kind = "normal";
            row.price = 10;
            g.GetEngine().Store().AddHistory(row);
        }
        Menu(g, "ShowHistory");
    };
    const std::vector<Pair> pairs = {
        {"toggle on and off", "Canvas/SettingsPanel/MusicToggle", [](test::GameWorld& g) { Menu(g, "ShowSettings"); },
         [](test::GameWorld& g) {
             Menu(g, "ShowSettings");
             g.Tap("MusicToggle");
             g.Frames(2);
         }},
        {"unlocked and locked", "Canvas/Cards/Entries/luckyclovers", [](test::GameWorld& g) { g.Frames(90); },
         [](test::GameWorld& g) { g.Frames(90); }, true},
        {"enabled and disabled", "Canvas/HistoryPanel/ListView/OlderButton", history,
         [history](test::GameWorld& g) {
             history(g);
             g.Tap("OlderButton");
             g.Frames(2);
         }},
    };
    for (const Pair& p : pairs) {
        test::GameWorld a(Shipped(390, 844, true)), b(Shipped(390, 844, !p.secondIsNew));
        p.first(a);
        p.second(b);
        const std::set<std::string> one = Shape(a, p.path), other = Shape(b, p.path);
        EXPECT_FALSE(one.empty()) << p.name;
        EXPECT_NE(one, other) << p.name << ": the two differ only in colour";
    }
}

// Settings are remembered: Reduce motion set in one session is on in the next, on the same save.
TEST(ReducedMotion, TheSettingIsRememberedFromOneSessionToTheNext) {
    std::string folder = (std::filesystem::temp_directory_path() / "foil-access-XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    test::WorldOptions options = Shipped();
    options.storePath = folder + "/save.db";
    {
        test::GameWorld game(options);
        EXPECT_FALSE(MotionReduced(game.GetEngine()));
        Menu(game, "ShowSettings");
        EXPECT_EQ(game.Tap("ReduceMotionToggle"), "ReduceMotionToggle");
        game.Frames(2);
    }
    {
        test::GameWorld game(options);
        EXPECT_TRUE(MotionReduced(game.GetEngine()));
        Menu(game, "ShowSettings");
        EXPECT_TRUE(game.Find("ReduceMotionToggle")->GetComponent<Toggle>()->isOn);
    }
    std::filesystem::remove_all(folder);
}

// Tabs until the focus is on the named object; the Tabs it took, or -1 when a whole round of the
// list never reached it.
int TabTo(test::GameWorld& game, const std::string& name) {
    KeyboardFocus& focus = game.GetEngine().Ui().Focus();
    const size_t count = ListActionables(game.GetScene()).size();
    for (size_t tabs = 1; tabs <= count + 1; ++tabs) {
        focus.Step(game.GetScene(), 1);
        if (const SceneObject* o = focus.Focused(game.GetScene()); o && o->Name() == name) return static_cast<int>(tabs);
    }
    return -1;
}

// The whole game by keyboard: Tab and Shift-Tab go round what the top-most layer offers, Enter
// presses it, Escape closes the panel, and a tap hides the ring.
TEST(Keyboard, TabsRoundTheTopLayerEnterPressesAndEscapeCloses) {
    test::GameWorld game(Shipped());
    game.Frames(90);
    Scene& scene = game.GetScene();
    UiEvents& ui = game.GetEngine().Ui();
    KeyboardFocus& focus = ui.Focus();
    Rect ring;
    EXPECT_FALSE(focus.Ring(scene, ring)) << "no ring before a key";

    const std::vector<Actionable> list = ListActionables(scene);
    ASSERT_GE(list.size(), 3u);
    // Reading order: each element lies lower than the one before, or in its row further right.
    for (size_t i = 1; i < list.size(); ++i) {
        const Rect &now = list[i].screen, &before = list[i - 1].screen;
        EXPECT_TRUE(now.y + now.h / 2 < before.y + before.h / 2 || now.x > before.x)
            << list[i].object->Name() << " after " << list[i - 1].object->Name();
    }
    focus.Step(scene, 1);
    EXPECT_EQ(focus.Focused(scene), list.front().object);
    ASSERT_TRUE(focus.Ring(scene, ring));
    focus.Step(scene, -1);
    EXPECT_EQ(focus.Focused(scene), list.back().object) << "Shift-Tab from the first wraps to the last";
    focus.Step(scene, 1);
    EXPECT_EQ(focus.Focused(scene), list.front().object) << "and Tab wraps back";

    const Actionable* menu = Listed(list, "MenuButton");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->name, "Menu");
    ASSERT_NE(Listed(list, "bootycove"), nullptr);

    ASSERT_GT(TabTo(game, "MenuButton"), 0);
    EXPECT_TRUE(ui.PressFocused(scene));
    game.Frames(30);
    ASSERT_GT(TabTo(game, "ShowSettings"), 0);
    EXPECT_TRUE(ui.PressFocused(scene));
    game.Frames(60);
    ASSERT_NE(game.Find("SettingsPanel"), nullptr);

    const std::vector<Actionable> panel = ListActionables(scene);
    EXPECT_EQ(Listed(panel, "bootycove"), nullptr) << "what the panel covers is not offered";
    const Actionable* close = Listed(panel, "CloseSettings");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->name, "Close");
    EXPECT_TRUE(close->back);
    const Actionable* motion = Listed(panel, "ReduceMotionToggle");
    ASSERT_NE(motion, nullptr);
    EXPECT_EQ(motion->role, ActionRole::Toggle);
    EXPECT_EQ(motion->name, "Reduce motion");
    EXPECT_FALSE(motion->description.empty());
    EXPECT_FALSE(motion->on);

    ASSERT_GT(TabTo(game, "ReduceMotionToggle"), 0);
    EXPECT_TRUE(ui.PressFocused(scene));
    game.Frames(1);
    EXPECT_EQ(game.Store().Get("SettingReduceMotion", 0), 1);
    EXPECT_TRUE(Listed(ListActionables(scene), "ReduceMotionToggle")->on);

    EXPECT_TRUE(PressBack(scene));
    game.Frames(30);
    EXPECT_EQ(game.Find("SettingsPanel"), nullptr);
    EXPECT_FALSE(ui.PressFocused(scene)) << "the focused toggle left with its panel";
    focus.Step(scene, 1);
    EXPECT_EQ(focus.Focused(scene), ListActionables(scene).front().object) << "Tab starts again from the top";

    game.Tap("bootycove");
    EXPECT_FALSE(focus.Ring(scene, ring)) << "a tap hides the ring";
}

// Watches every drawn object's corners on the screen, frame by frame, for motion: an object that
// changes place on two or more frames running and ends up more than a few pixels from where the
// run began. A single-frame change (something appearing where it belongs) is not motion.
class MotionWatch {
public:
    explicit MotionWatch(test::GameWorld& game) : game(game) {}

    void Run(const float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            game.Frames(1);
            Sample();
        }
    }
    void Tap(const std::string& name) {
        game.Tap(name);
        Sample();
    }
    // What moved, once per object: "name: 212 px".
    std::vector<std::string> Moved() const {
        std::vector<std::string> out;
        for (const auto& [name, pixels] : moved) out.push_back(name + ": " + std::to_string(static_cast<int>(pixels)) + " px");
        return out;
    }

private:
    struct Track {
        Ref<SceneObject> object;
        std::array<Vec2, 4> last, runStart;
        int run = 0;
    };

    static float Distance(const std::array<Vec2, 4>& a, const std::array<Vec2, 4>& b) {
        float most = 0;
        for (size_t i = 0; i < 4; ++i) most = std::max(most, std::hypot(a[i].x - b[i].x, a[i].y - b[i].y));
        return most;
    }

    void Visit(SceneObject& object, const Camera* camera) {
        if (!object.ActiveSelf() || object.IsDestroyed()) return;
        const Image* image = object.GetComponent<Image>();
        if ((image && image->enabled && image->color.a > 0) || object.GetComponent<Text>()) {
            std::array<Vec2, 4> corners;
            ScreenCorners(object, camera, corners.data());
            auto it = tracks.find(&object);
            if (it == tracks.end() || it->second.object.get() != &object) {
                tracks[&object] = Track{Ref<SceneObject>(&object), corners, corners, 0};
            } else {
                Track& t = it->second;
                if (Distance(corners, t.last) > 0.25f) {
                    if (t.run == 0) t.runStart = t.last;
                    ++t.run;
                    const float pixels = Distance(corners, t.runStart);
                    if (t.run >= 2 && pixels > 3) moved[object.Name()] = std::max(moved[object.Name()], pixels);
                } else {
                    t.run = 0;
                }
                t.last = corners;
            }
        }
        for (const auto& child : object.Children()) Visit(*child, camera);
    }

    void Sample() {
        Scene& scene = game.GetScene();
        const Camera* camera = MainCamera(scene);
        for (const auto& root : scene.Roots()) Visit(*root, camera);
        // What is drawn without objects of its own: confetti, the cover's flakes and sparkles,
        // the coins that fly to the counter.
        const auto count = [&](const char* what, const int alive) {
            if (alive > 0) moved[what] = std::max(moved[what], static_cast<float>(alive));
        };
        for (const auto& root : scene.Roots()) {
            for (ParticleEffect* effect : root->GetComponentsInChildren<ParticleEffect>()) count("confetti", effect->AliveCount());
            for (ScratchSurface* surface : root->GetComponentsInChildren<ScratchSurface>())
                count("flakes", surface->Flakes().FlakeCount() + surface->Flakes().StarCount());
            for (WinCelebration* win : root->GetComponentsInChildren<WinCelebration>()) count("flying coins", win->PiecesInFlight());
        }
    }

    test::GameWorld& game;
    std::map<const SceneObject*, Track> tracks;
    std::map<std::string, float> moved;
};

// A ticket and a red envelope played with Reduce motion on: nothing slides, shakes, spins or
// flies; with it off the same play is full of motion (so the watch sees it).
TEST(ReducedMotion, ATicketAndAnEnvelopePlayWithoutMotion) {
    for (const int reduce : {1, 0}) {
        test::WorldOptions options = Shipped(390, 844, true);
        const auto rich = options.beforeLoad;
        options.beforeLoad = [rich, reduce](Engine& engine) {
            rich(engine);
            engine.Store().Set("SettingReduceMotion", reduce);
        };
        test::GameWorld game(options);
        MotionWatch watch(game);
        watch.Run(1.5f);
        watch.Tap("bootycove");
        watch.Run(1);
        watch.Tap("NormalTicket");
        watch.Run(1.5f);
        game.ScratchAll(1);
        watch.Run(3);
        watch.Tap("CoinsAddButton");
        watch.Run(0.5f);
        PurchaseService::Of(game.GetEngine()).PressAndConfirm("mystery_coins");
        watch.Run(3);
        watch.Tap("RedEnvelope");
        watch.Run(5);
        const SceneObject* contents = game.Find("Contents");
        ASSERT_NE(contents, nullptr) << reduce;
        ASSERT_FALSE(contents->Children().empty()) << reduce;
        watch.Tap(contents->Children().front()->Name());
        watch.Run(2);
        game.ScratchAll(1);
        watch.Run(3);
        if (reduce) {
            EXPECT_EQ(watch.Moved(), std::vector<std::string>{});
        } else {
            EXPECT_GT(watch.Moved().size(), 5u) << "the watch sees the motion there is";
        }
    }
}

}  // namespace
