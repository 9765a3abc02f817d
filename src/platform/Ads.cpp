/*
 * Builds placeholder advertisements out of ordinary scene objects: a full-screen video with a
 * countdown, and a banner strip. AdService is made on first request, reads the configured
 * identifiers and keeps a list of living banner views. A video's root carries an AdPlaceholder,
 * which runs the countdown, unlocks the close button and finally destroys that root. A BannerView
 * enters itself in the service's list for its whole life, so the service must outlive it, and
 * LoadAd has to succeed before Show builds anything.
 */
#include "platform/Ads.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/CodeUi.h"
#include "platform/Engine.h"

namespace foil {

namespace {

// Advertisements sit on canvases of their own, made after the game's, so that they are drawn
// and hit in front of whatever the game brings to the front of its canvas.
std::shared_ptr<SceneObject> OverlayCanvas(Scene& scene, std::string name) {
    // The tree stays out of the scene until the caller attaches it, so it is complete when it
    // first appears. Until then the returned pointer is what the caller holds it by.
    std::shared_ptr<SceneObject> root = scene.CreateDetached(std::move(name));
    root->AddComponent<Canvas>();
    return root;
}

// Screen points of a 360-point-wide phone, in canvas units.
float CanvasUnitsPerPoint(Engine& engine) {
    const Screen& screen = engine.GetScreen();
    const float aspect = static_cast<float>(screen.width) / static_cast<float>(std::max(1, screen.height));
    // The canvas is at least the 1080 × 1920 reference in both directions.
    const float canvasWidth = std::max(1080.0f, 1920.0f * aspect);
    // On a 1080 × 1920 screen this is 1080 / 360 = 3, so a 50-point banner is 150 units high. On a
    // screen twice as wide as high the canvas is 3840 wide and a point is about 10.7 units.
    return canvasWidth / 360.0f;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Service

AdService::AdService(Engine& engine) : engine(engine) {
    LoadSettings();
}

AdService& AdService::Of(Engine& engine) {
    if (auto* service = engine.GetServices().Find<AdService>()) return *service;
    auto service = std::make_unique<AdService>(engine);
    // Taken before the move, which hands over ownership but leaves the object at its address.
    AdService& ref = *service;
    engine.GetServices().Install(std::move(service));
    return ref;
}

void AdService::LoadSettings() {
    const std::string file = engine.GetResources().AssetsDir() + "/config/ads.json";
    const auto doc = engine.GetResources().ReadJson(file, "config/ads.json");
    if (!doc) return;
    // Calling value() on JSON that is not an object throws, so this check has to come first.
    if (!doc->is_object()) {
        engine.GetResources().Report({"config/ads.json", "", "expected an object"});
        return;
    }
    // An absent key gives an empty string. The identifiers are only stored here: Initialize takes
    // its game identifier from the caller.
    configGameId = doc->value("videoGameId", std::string());
    configBannerUnitId = doc->value("bannerAdUnitId", std::string());
}

void AdService::Initialize(std::string id, const bool test) {
    gameId = std::move(id);
    testMode = test;
    initialized = true;
}

void AdService::Show(const std::string& placementId) {
    if (!initialized || placementId != "video") return;
    // Counts videos put up, whether or not they are closed later.
    ++videosShown;
    Scene& scene = engine.GetScene();
    const std::shared_ptr<SceneObject> root = OverlayCanvas(scene, "Advertisement");
    SceneObject& backdrop = root->CreateChild("AdBackdrop");
    codeui::Stretch(backdrop);
    codeui::Fill(backdrop, {0.07f, 0.03f, 0.16f, 1});
    // A stand-in for the advertiser's picture: a card in the middle of the screen.
    codeui::Decor(backdrop, "AdCardRim", {0, 0}, {880, 1160}, {0.96f, 0.7f, 0.12f, 1}, 48);
    // 16 units smaller than the rim both ways, which leaves an 8-unit border of it on each side.
    codeui::Decor(backdrop, "AdCard", {0, 0}, {864, 1144}, {0.2f, 0.08f, 0.42f, 1}, 42);
    // A corner radius of half the side makes a circle, here and for the two coin shapes.
    codeui::Decor(backdrop, "AdGlow", {0, 60}, {400, 400}, {1, 0.85f, 0.35f, 0.16f}, 200);
    codeui::Decor(backdrop, "AdCoin", {0, 60}, {300, 300}, {0.98f, 0.76f, 0.2f, 1}, 150);
    codeui::Decor(backdrop, "AdCoinFace", {0, 60}, {230, 230}, {1, 0.88f, 0.45f, 1}, 115);
    Text& title = codeui::Label(backdrop, "AdTitle", "Advertisement", 96, {1, 0.88f, 0.4f, 1});
    title.bold = true;
    codeui::Place(title.Object(), {0, 440}, {800, 140});
    Text& note = codeui::Label(backdrop, "AdNote", "The game goes on when it closes.", 44, {0.9f, 0.86f, 1, 1});
    codeui::Place(note.Object(), {0, -400}, {800, 120});
    codeui::Decor(backdrop, "AdTimerTrack", {0, -520}, {700, 16}, {1, 1, 1, 0.15f}, 8);
    // AdPlaceholder looks up this bar and the close button by name, so a rename must be made there
    // too.
    Image& bar = codeui::Decor(backdrop, "AdTimer", {0, -520}, {700, 16}, {1, 0.88f, 0.4f, 1}, 8);
    bar.filled = true;
    bar.fillAmount = 0;
    Button& close = codeui::LabelledButton(backdrop, "AdCloseButton", std::to_string(static_cast<int>(AdService::CloseDelaySeconds)),
                                           {0, 0}, {140, 140}, {0.3f, 0.26f, 0.4f, 0.9f});
    close.Object().GetComponent<Image>()->cornerRadius = 70;
    close.back = true;
    RectTransform& r = close.Object().Rect();
    // Anchor and pivot share the top right corner, so the offset below is the gap of 40 units to
    // both edges.
    r.anchorMin = r.anchorMax = {1, 1};
    r.pivot = {1, 1};
    r.anchoredPosition = {-40, -40};
    close.interactable = false;
    // Belongs on the root, not the backdrop: Close destroys the object it sits on, and the whole
    // canvas must go.
    root->AddComponent<AdPlaceholder>();
    scene.Attach(root, nullptr);
    // Forgets videos that are already destroyed, so the list does not grow with every one shown.
    videos.erase(std::remove_if(videos.begin(), videos.end(), [](const Ref<SceneObject>& v) { return !v; }), videos.end());
    videos.emplace_back(root.get());
}

bool AdService::BannerShown() const {
    return std::any_of(banners.begin(), banners.end(), [](const BannerView* b) { return b->Shown(); });
}

// ---------------------------------------------------------------------------------------------
// Video placeholder

void AdPlaceholder::OnFirstActive() {
    StartRoutine(EnableClose());
}

void AdPlaceholder::OnFrame() {
    // The bar under the card fills as the wait runs out, and the close button counts down the
    // seconds before it can be used, then shows the cross.
    shownFor += Object().GetScene().DeltaTime();
    const float delay = AdService::CloseDelaySeconds;
    if (SceneObject* timer = Object().FindDescendant("AdTimer"))
        if (auto* bar = timer->GetComponent<Image>()) bar->fillAmount = std::min(1.0f, shownFor / delay);
    SceneObject* const close = Object().FindDescendant("AdCloseButton");
    Text* const label = close ? close->GetComponentInChildren<Text>() : nullptr;
    const Button* const button = close ? close->GetComponent<Button>() : nullptr;
    if (!label || !button) return;
    // The button's state, not the clock, decides when the cross appears. With a delay of 5, 0.2 s
    // gives ceil(4.8) = 5 and 4.3 s gives 1. The lower limit of 1 avoids showing 0 in a frame
    // where the time is up but EnableClose has not yet run.
    const std::string shown = button->interactable ? "X" : std::to_string(std::max(1, static_cast<int>(std::ceil(delay - shownFor))));
    if (label->text != shown) label->text = shown;
}

Routine AdPlaceholder::EnableClose() {
    co_await WaitSeconds{AdService::CloseDelaySeconds};
    SceneObject* const close = Object().FindDescendant("AdCloseButton");
    if (!close) co_return;
    if (auto* image = close->GetComponent<Image>()) image->color = {0.96f, 0.7f, 0.12f, 1};
    if (auto* button = close->GetComponent<Button>()) {
        // The action holds a Ref instead of this, so a click that comes after the component is
        // gone does nothing.
        const Ref<AdPlaceholder> self(this);
        button->AddClickAction([self] {
            if (AdPlaceholder* p = self.get()) p->Close();
        });
        // Set after the action is added, so the button never takes a press it cannot answer.
        // OnFrame reads this flag to switch to the cross.
        button->interactable = true;
    }
}

void AdPlaceholder::Close() {
    // This destroys the component's own object, so no member may be used after it.
    Object().GetScene().Destroy(&Object());
}

// ---------------------------------------------------------------------------------------------
// Banner

BannerView::BannerView(AdService& service, std::string adUnitId, const AdSize size, const AdPosition position)
    : service(service), adUnitId(std::move(adUnitId)), size(size), position(position) {
    // The service keeps a plain pointer. That works because the view cannot be copied and its
    // destructor takes the pointer out again.
    service.banners.push_back(this);
}

BannerView::~BannerView() {
    // The placeholder is left to the scene: a view may go with the scene's own teardown, when
    // objects can no longer be destroyed one by one. Destroy() takes it away in play.
    auto& list = service.banners;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void BannerView::LoadAd(const AdRequest&) {
    // The result is reported before LoadAd returns, so handlers must be set beforehand. A failed
    // reload leaves a banner already on screen where it is, but a later Show does nothing.
    if (adUnitId.empty()) {
        loaded = false;
        if (OnAdFailedToLoad) OnAdFailedToLoad(this, {"no ad unit identifier was given"});
        return;
    }
    loaded = true;
    if (OnAdLoaded) OnAdLoaded(this, {});
}

void BannerView::Show() {
    if (!loaded || Shown()) return;
    Scene& scene = service.GetEngine().GetScene();
    const std::shared_ptr<SceneObject> root = OverlayCanvas(scene, "BannerCanvas");
    SceneObject& bar = root->CreateChild("Banner");
    const float unit = CanvasUnitsPerPoint(service.GetEngine());
    RectTransform& r = bar.Rect();
    // Serves as both anchor and pivot, 0 at the bottom and 1 at the top, so the bar touches its
    // edge and extends inwards.
    const float y = position == AdPosition::Bottom ? 0.0f : 1.0f;
    if (size.smart) {
        r.anchorMin = {0, y};
        r.anchorMax = {1, y};
        // The anchors span the parent's width, so a width delta of 0 means exactly that width.
        r.sizeDelta = {0, static_cast<float>(size.height) * unit};
    } else {
        r.anchorMin = r.anchorMax = {0.5f, y};
        r.sizeDelta = {static_cast<float>(size.width) * unit, static_cast<float>(size.height) * unit};
    }
    r.pivot = {0.5f, y};
    r.anchoredPosition = {};
    // Dressed as an advertiser's strip: a light ground under a thin rule, the "Ad" mark at the
    // start and a call to action at the end.
    const float h = r.sizeDelta.y;
    codeui::Fill(bar, {0.98f, 0.96f, 0.91f, 1});
    SceneObject& rule = bar.CreateChild("BannerRule");
    rule.Rect().anchorMin = {0, 1};
    rule.Rect().anchorMax = {1, 1};
    rule.Rect().pivot = {0.5f, 1};
    rule.Rect().sizeDelta = {0, 4};
    // The bar itself carries the button, so its decorations let taps through to it.
    codeui::Fill(rule, {0.75f, 0.7f, 0.62f, 1}).raycastTarget = false;
    SceneObject& mark = bar.CreateChild("BannerMark");
    mark.Rect().anchorMin = mark.Rect().anchorMax = {0, 0.5f};
    mark.Rect().pivot = {0, 0.5f};
    mark.Rect().anchoredPosition = {h * 0.25f, 0};
    // The parts scale with the bar's height: at h = 150 the mark is 90 × 60 and the action 255 ×
    // 84.
    mark.Rect().sizeDelta = {h * 0.6f, h * 0.4f};
    codeui::Fill(mark, {0.98f, 0.76f, 0.2f, 1}, h * 0.08f).raycastTarget = false;
    codeui::Label(mark, "BannerMarkText", "Ad", h * 0.26f, {0.2f, 0.12f, 0.02f, 1}).bold = true;
    Text& label = codeui::Label(bar, "BannerText", "Test banner", h * 0.3f, {0.16f, 0.12f, 0.24f, 1});
    label.bold = true;
    SceneObject& action = bar.CreateChild("BannerAction");
    action.Rect().anchorMin = action.Rect().anchorMax = {1, 0.5f};
    action.Rect().pivot = {1, 0.5f};
    action.Rect().anchoredPosition = {-h * 0.25f, 0};
    action.Rect().sizeDelta = {h * 1.7f, h * 0.56f};
    codeui::Fill(action, {0.12f, 0.36f, 0.8f, 1}, h * 0.28f).raycastTarget = false;
    codeui::Label(action, "BannerActionText", "OPEN", h * 0.24f, {1, 1, 1, 1}).bold = true;
    Button& button = bar.AddComponent<Button>();
    // The placeholder can outlive the view, because the destructor leaves it in the scene. This
    // expires together with the view, and a later tap is then ignored instead of reaching a dead
    // pointer.
    const std::weak_ptr<int> view = alive;
    BannerView* const self = this;
    button.AddClickAction([view, self] {
        if (!view.expired()) self->Tap();
    });
    scene.Attach(root, nullptr);
    // Shown() is true from here until Hide, or until the scene destroys the object itself.
    placeholder = root.get();
}

void BannerView::Hide() {
    if (SceneObject* shown = placeholder.get()) shown->GetScene().Destroy(shown);
    // Makes Shown() false at once, so Show can build a new banner straight away.
    placeholder.reset();
}

void BannerView::Tap() {
    if (OnAdOpening) OnAdOpening(this, {});
    if (OnAdClosed) OnAdClosed(this, {});
}

void BannerView::Destroy() {
    Hide();
    // Show does nothing after this until another LoadAd succeeds.
    loaded = false;
}

}  // namespace foil
