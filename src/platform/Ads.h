#pragma once
// Advertising. This build shows placeholders instead of real advertisements:
// - video: a full-screen "Advertisement" in front of everything, whose close button
//   "AdCloseButton" counts down and becomes usable after 5 s; play goes on underneath it;
// - banner: a bar at the bottom of the screen, the standard 320 × 50 points or the full width.
// Both keep counts for tests and the automation: videos shown, and whether a banner is shown.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Services.h"

namespace foil {

class Engine;

struct AdSize {
    int width = 320;  // points; 0 with smart: the full width of the screen
    int height = 50;
    bool smart = false;
    static AdSize Banner() { return {320, 50, false}; }
    static AdSize SmartBanner() { return {0, 50, true}; }
};

enum class AdPosition { Top, Bottom };

// No targeting, keywords or test devices.
struct AdRequest {
    class Builder {
    public:
        AdRequest Build() const { return {}; }
    };
};

struct AdEventArgs {};
struct AdFailedToLoadEventArgs {
    std::string Message;
};

class AdService;

// A banner on the screen. Its events are called with the view as the sender.
class BannerView {
public:
    using Handler = std::function<void(BannerView* sender, const AdEventArgs& args)>;
    using FailedHandler = std::function<void(BannerView* sender, const AdFailedToLoadEventArgs& args)>;

    BannerView(AdService& service, std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    Handler OnAdLoaded;
    FailedHandler OnAdFailedToLoad;
    Handler OnAdOpening;
    Handler OnAdClosed;
    Handler OnAdLeavingApplication;

    // Loads the banner: loaded, or failed to load with a reason (an empty ad-unit identifier).
    void LoadAd(const AdRequest& request);
    // Shows the loaded banner at its position (a failed load shows nothing).
    void Show();
    void Hide();
    // A tap on the banner: the advertisement opens and closes again.
    void Tap();
    // Takes the banner off the screen for good; call it before letting go of the view.
    void Destroy();

    bool Loaded() const { return loaded; }
    bool Shown() const { return placeholder.get() != nullptr; }
    const std::string& AdUnitId() const { return adUnitId; }
    AdSize Size() const { return size; }
    SceneObject* Placeholder() const { return placeholder.get(); }

private:
    AdService& service;
    std::string adUnitId;
    AdSize size;
    AdPosition position;
    bool loaded = false;
    Ref<SceneObject> placeholder;
    std::shared_ptr<int> alive = std::make_shared<int>(0);  // the placeholder's tap checks the view still exists
};

class AdService : public Service {
public:
    explicit AdService(Engine& engine);
    // The engine's advertising service, made on first use.
    static AdService& Of(Engine& engine);
    Engine& GetEngine() const { return engine; }

    // Video.
    void Initialize(std::string gameId, bool testMode);
    bool IsInitialized() const { return initialized; }
    const std::string& GameId() const { return gameId; }
    bool TestMode() const { return testMode; }
    // Shows a placement; "video" shows the full-screen placeholder. Nothing happens before
    // Initialize, or for another placement.
    void Show(const std::string& placementId);
    int VideosShown() const { return videosShown; }

    // Banner.
    bool BannerShown() const;

    // Build settings read from assets/config/ads.json.
    const std::string& ConfiguredGameId() const { return configGameId; }
    const std::string& ConfiguredBannerUnitId() const { return configBannerUnitId; }

    // Seconds before a video's close button becomes usable.
    static constexpr float CloseDelaySeconds = 5;

private:
    friend class BannerView;
    void LoadSettings();

    Engine& engine;
    bool initialized = false;
    std::string gameId;
    bool testMode = false;
    int videosShown = 0;
    std::vector<Ref<SceneObject>> videos;
    std::vector<BannerView*> banners;
    std::string configGameId;
    std::string configBannerUnitId;
};

// The video placeholder's timer: enables the close button once the delay has passed.
class AdPlaceholder : public Component {
public:
    void OnFirstActive() override;
    void OnFrame() override;
    void Close();

private:
    Routine EnableClose();
    float shownFor = 0;
};

}  // namespace foil
