#include "platform/Ads.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/CodeUi.h"
#include "platform/Engine.h"

namespace foil {

namespace {

// Advertisements sit on canvases of their own, made after the game's, so that they are drawn
// and hit in front of whatever the game brings to the front of its canvas.
std::shared_ptr<SceneObject> OverlayCanvas(Scene& scene, std::string name) {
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
    AdService& ref = *service;
    engine.GetServices().Install(std::move(service));
    return ref;
}

void AdService::LoadSettings() {
    const std::string file = engine.GetResources().AssetsDir() + "/config/ads.json";
    const auto doc = engine.GetResources().ReadJson(file, "config/ads.json");
    if (!doc) return;
    if (!doc->is_object()) {
        engine.GetLog().Error("config/ads.json: expected an object");
        return;
    }
    configGameId = doc->value("videoGameId", std::string());
    configBannerUnitId = doc->value("bannerAdUnitId", std::string());
}

void AdService::Initialize(std::string id, const bool test) {
    gameId = std::move(id);
    testMode = test;
    initialized = true;
}

SceneObject* AdService::OpenVideo() const {
    for (auto it = videos.rbegin(); it != videos.rend(); ++it)
        if (SceneObject* video = it->get(); video && video->ActiveInHierarchy()) return video;
    return nullptr;
}

void AdService::Show(const std::string& placementId) {
    if (!initialized || placementId != "video") return;
    ++videosShown;
    Scene& scene = engine.GetScene();
    const std::shared_ptr<SceneObject> root = OverlayCanvas(scene, "Advertisement");
    SceneObject& backdrop = root->CreateChild("AdBackdrop");
    codeui::Stretch(backdrop);
    codeui::Fill(backdrop, {0.08f, 0.08f, 0.1f, 1});
    codeui::Label(backdrop, "AdTitle", "Advertisement", 96, {1, 1, 1, 1}).bold = true;
    Button& close = codeui::LabelledButton(backdrop, "AdCloseButton", "X", {0, 0}, {140, 140}, {0.35f, 0.35f, 0.4f, 1});
    RectTransform& r = close.Object().Rect();
    r.anchorMin = r.anchorMax = {1, 1};
    r.pivot = {1, 1};
    r.anchoredPosition = {-40, -40};
    close.interactable = false;
    root->AddComponent<AdPlaceholder>();
    scene.Attach(root, nullptr);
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

Routine AdPlaceholder::EnableClose() {
    co_await WaitSeconds{AdService::CloseDelaySeconds};
    if (SceneObject* close = Object().FindDescendant("AdCloseButton"))
        if (auto* button = close->GetComponent<Button>()) {
            const Ref<AdPlaceholder> self(this);
            button->AddClickAction([self] {
                if (AdPlaceholder* p = self.get()) p->Close();
            });
            button->interactable = true;
        }
}

void AdPlaceholder::Close() {
    Object().GetScene().Destroy(&Object());
}

// ---------------------------------------------------------------------------------------------
// Banner

BannerView::BannerView(AdService& service, std::string adUnitId, const AdSize size, const AdPosition position)
    : service(service), adUnitId(std::move(adUnitId)), size(size), position(position) {
    service.banners.push_back(this);
}

BannerView::~BannerView() {
    // The placeholder is left to the scene: a view may go with the scene's own teardown, when
    // objects can no longer be destroyed one by one. Destroy() takes it away in play.
    auto& list = service.banners;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void BannerView::LoadAd(const AdRequest&) {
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
    const float y = position == AdPosition::Bottom ? 0.0f : 1.0f;
    if (size.smart) {
        r.anchorMin = {0, y};
        r.anchorMax = {1, y};
        r.sizeDelta = {0, static_cast<float>(size.height) * unit};
    } else {
        r.anchorMin = r.anchorMax = {0.5f, y};
        r.sizeDelta = {static_cast<float>(size.width) * unit, static_cast<float>(size.height) * unit};
    }
    r.pivot = {0.5f, y};
    r.anchoredPosition = {};
    codeui::Fill(bar, {0.15f, 0.15f, 0.18f, 1});
    codeui::Label(bar, "BannerText", "Test banner", 44, {0.9f, 0.9f, 0.9f, 1});
    Button& button = bar.AddComponent<Button>();
    const std::weak_ptr<int> view = alive;
    BannerView* const self = this;
    button.AddClickAction([view, self] {
        if (!view.expired()) self->Tap();
    });
    scene.Attach(root, nullptr);
    placeholder = root.get();
}

void BannerView::Hide() {
    if (SceneObject* shown = placeholder.get()) shown->GetScene().Destroy(shown);
    placeholder.reset();
}

void BannerView::Tap() {
    if (OnAdOpening) OnAdOpening(this, {});
    if (OnAdClosed) OnAdClosed(this, {});
}

void BannerView::Destroy() {
    Hide();
    loaded = false;
}

}  // namespace foil
