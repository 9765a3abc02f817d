/*
 * Ties the engine's built-in component classes to their content names in one pass over the
 * registry; two entries also publish a method by name.
 */
#include "platform/PlatformComponents.h"

#include "platform/Ads.h"
#include "platform/Audio.h"
#include "platform/Particles.h"
#include "platform/Purchases.h"
#include "platform/Registry.h"
#include "platform/ScratchSurface.h"
#include "platform/Ui.h"

namespace foil {

void RegisterPlatformComponents(Registry& registry) {
    // Has to stay ahead of the first Add: the key "platform" is what tells a repeated call from
    // the first, so that no name is added twice.
    if (!registry.FirstRegistration("platform")) return;
    registry.Add<AdPlaceholder>("AdPlaceholder", [](auto& m) { m.Method("Close", &AdPlaceholder::Close); });
    registry.Add<AudioSource>("AudioSource");
    registry.Add<Button>("Button");
    registry.Add<Camera>("Camera");
    registry.Add<Canvas>("Canvas");
    registry.Add<EraseProgress>("EraseProgress");
    registry.Add<Image>("Image");
    registry.Add<LayoutGroup>("LayoutGroup");
    registry.Add<ParticleEffect>("ParticleEffect");
    registry.Add<PurchaseButton>("PurchaseButton", [](auto& m) { m.Method("Press", &PurchaseButton::Press); });
    registry.Add<ScratchSurface>("ScratchSurface");
    registry.Add<Text>("Text");
    registry.Add<Toggle>("Toggle");
}

}  // namespace foil
