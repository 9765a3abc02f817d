#pragma once
// Sets up the video advertisements when the scene starts, and shows one on request.
#include "platform/Component.h"

namespace foil {
class Engine;
}

class AdManager : public foil::Component {
public:
    void OnCreate() override;

    // Class-level: shows a video advertisement through the engine's advertising service.
    static void showAd(foil::Engine& engine);
};
