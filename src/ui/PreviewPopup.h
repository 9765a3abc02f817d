#pragma once
// The preview of one ticket design from the card list, with a buy button for a normal ticket
// (coins) and one for a lucky ticket (a tenth of the price in charms).
#include <cstdint>
#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "play/Hub.h"
#include "play/HubViews.h"

namespace foil {
class Engine;
class Resources;
}

namespace foil {
class Button;
class Image;
class Text;
}  // namespace foil

class PurchasableTicket;

class PreviewPopup : public CardPreviewView {
public:
    foil::Ref<foil::Text> TitleText;
    foil::Ref<foil::Text> DescriptionText;
    foil::Ref<foil::Button> NormalTicketBuyButton;
    foil::Ref<foil::Button> LuckyTicketBuyButton;
    foil::Ref<foil::Text> NormalTicketBuyButtonPriceText;
    foil::Ref<foil::Text> LuckyTicketBuyButtonPriceText;
    foil::Ref<foil::Text> TopPrizeText;
    foil::Ref<foil::Image> ImageSource;
    // The ticket's published odds ("Wins 1 in 3.2 · returns 88 %"), worked out from the design
    // itself when it is shown; the child "PreviewCardOdds", when the popup has one.
    foil::Ref<foil::Text> OddsText;
    HubRef<MenuHub> player;
    std::string cardResource;  // the previewed design's resource (ResourceOfDesign)
    int32_t cardPrice = 0;

    // Finds the children and the Player; logs what is missing.
    void OnCreate() override;
    // The published odds line opens the design's rules and prize table over the preview.
    void OnFirstActive() override;

    void ShowCardPreview(PurchasableTicket* card) override;
    void BuyNormalCard();
    void BuyLuckyCard();
    // "Wins 1 in 3.2 · returns 88 %" for a design's resource path; empty when it cannot load.
    static std::string PublishedOdds(foil::Resources& resources, const std::string& cardResource);
    // One step of working out ahead the odds lines of the designs the card list offers, in its
    // order, so that a preview shown first is not the one to work them out: a step reads and
    // builds a design, or works its odds out. False once every offered design's are known.
    static bool PrepareOddsStep(foil::Engine& engine);
    // Shows the previewed design's rules and prize table ("PrizeTable") over the preview, and
    // hides it again; Back hides it before it closes the preview.
    void ShowPrizeTable();
    void HidePrizeTable();

private:
    foil::SceneObject& PrizeTableView();
    std::string cardName;
    std::string cardDescription;
};
