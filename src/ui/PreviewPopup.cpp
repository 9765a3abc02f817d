#include "ui/PreviewPopup.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "play/Hub.h"
#include "play/PurchasableTicket.h"
#include "tickets/DesignResource.h"
#include "tickets/Odds.h"

using namespace foil;

namespace {

template <class T>
T* ComponentAt(const SceneObject& root, const char* path) {
    SceneObject* object = root.Find(path);
    return object ? object->GetComponent<T>() : nullptr;
}

// A named child, else the first of that name further down (a layout group may sit between).
template <class T>
T* ComponentNear(const SceneObject& root, const char* name) {
    SceneObject* object = root.Find(name);
    if (!object) object = root.FindDescendant(name);
    return object ? object->GetComponent<T>() : nullptr;
}

template <class T>
T* FirstInSubtree(const SceneObject& root, const char* path) {
    SceneObject* object = root.Find(path);
    return object ? object->GetComponentInChildren<T>() : nullptr;
}

}  // namespace

void PreviewPopup::OnCreate() {
    const SceneObject& self = Object();
    Log& log = GetEngine().GetLog();
    TitleText = ComponentAt<Text>(self, "PreviewRight/PreviewCardPopupTitle");
    DescriptionText = ComponentAt<Text>(self, "PreviewRight/PreviewCardPopupDescription");
    NormalTicketBuyButton = FirstInSubtree<Button>(self, "PreviewRight/PreviewCardBuyButtons/NormalTicket");
    LuckyTicketBuyButton = FirstInSubtree<Button>(self, "PreviewRight/PreviewCardBuyButtons/LuckyTicket");
    TopPrizeText = ComponentNear<Text>(self, "PreviewCardTopPrizeValue");
    ImageSource = ComponentNear<Image>(self, "PreviewImage");
    OddsText = ComponentNear<Text>(self, "PreviewCardOdds");
    player = FindHub<MenuHub>(self.GetScene());

    if (!NormalTicketBuyButton || !LuckyTicketBuyButton) {
        log.Info("Normal Ticket Buy Button or Lucky Ticket Buy Button not found.");
    } else {
        NormalTicketBuyButtonPriceText = NormalTicketBuyButton->Object().GetComponentInChildren<Text>();
        LuckyTicketBuyButtonPriceText = LuckyTicketBuyButton->Object().GetComponentInChildren<Text>();
    }
    if (!TitleText || !TopPrizeText || !DescriptionText || !NormalTicketBuyButtonPriceText ||
        !LuckyTicketBuyButtonPriceText)
        log.Info("Some components of the popup preview not found.");
}

void PreviewPopup::ShowCardPreview(PurchasableTicket* card) {
    if (!card) return;
    SceneObject& self = Object();
    self.SetActive(true);
    self.SetAsLastSibling();
    if (Text* t = TitleText.get()) t->text = card->Name;
    if (Text* t = DescriptionText.get()) t->text = card->Description;
    if (Text* t = NormalTicketBuyButtonPriceText.get()) t->text = std::to_string(card->Price);
    if (Text* t = TopPrizeText.get()) {
        // Appended to a new string, not prefixed: GCC 12 takes "$" + a temporary string for an
        // overlapping copy.
        std::string prize(1, '$');
        prize.append(GroupDigits(card->TopPrize));
        t->text = std::move(prize);
    }
    if (Image* i = ImageSource.get()) i->sprite = GetEngine().GetResources().LoadSprite("Previews/" + card->PreviewImage);

    // Each showing replaces the handlers of the last one, so a button buys only the ticket on
    // show; the bindings made in the scene stay.
    const Ref<PreviewPopup> popup = this;
    if (Button* b = NormalTicketBuyButton.get()) {
        b->RemoveAllClickActions();
        b->AddClickAction([popup] {
            if (PreviewPopup* p = popup.get()) p->BuyNormalCard();
        });
    }
    if (Button* b = LuckyTicketBuyButton.get()) {
        b->RemoveAllClickActions();
        b->AddClickAction([popup] {
            if (PreviewPopup* p = popup.get()) p->BuyLuckyCard();
        });
    }
    if (Text* t = LuckyTicketBuyButtonPriceText.get()) t->text = std::to_string(card->Price / 10);
    cardResource = ResourceOfDesign(card->MachineName);
    cardPrice = card->Price;
    if (Text* t = OddsText.get()) t->text = PublishedOdds(GetEngine().GetResources(), cardResource);
}

// Lotteries publish their odds; these are computed exactly from the design, never typed in, and
// worked out once per design (the design data does not change while the game runs).
std::string PreviewPopup::PublishedOdds(Resources& resources, const std::string& cardResource) {
    // Kept by the engine whose designs they are: another engine may have other assets.
    struct OddsTexts : Service {
        std::map<std::string, std::string> known;
    };
    std::map<std::string, std::string>& known = resources.GetScene().GetEngine().GetServices().Get<OddsTexts>().known;
    const auto it = known.find(cardResource);
    if (it != known.end()) return it->second;
    std::string text;
    if (const std::optional<DesignOdds> odds = ComputeOdds(resources, cardResource)) {
        char percent[32];
        std::snprintf(percent, sizeof percent, "%.0Lf %%", odds->normal.rtp * 100);
        text = "Wins " + OneIn(odds->normal.hitRate) + " \u00b7 returns " + percent;
    }
    return known[cardResource] = text;
}

void PreviewPopup::BuyNormalCard() {
    if (!player) player = FindHub<MenuHub>(Object().GetScene());
    if (MenuHub* hub = player.get()) hub->BuyCard(cardResource, cardPrice, false);
}

void PreviewPopup::BuyLuckyCard() {
    if (!player) player = FindHub<MenuHub>(Object().GetScene());
    if (MenuHub* hub = player.get()) hub->BuyCard(cardResource, cardPrice, true);
}
