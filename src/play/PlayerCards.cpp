// The start-up, the card list, purchases and the loading of a ticket onto the screen.
#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Announce.h"
#include "platform/Assets.h"
#include "platform/Engine.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/ScratchSurface.h"
#include "platform/Ui.h"
#include "play/Cards.h"
#include "play/KeptTicket.h"
#include "play/Player.h"
#include "play/PurchasableTicket.h"
#include "play/SceneHelpers.h"
#include "play/TicketHistory.h"
#include "play/TicketPlacement.h"
#include "tickets/PlayerStats.h"
#include "tickets/TCBonusPanel.h"
#include "tickets/TCPanel.h"
#include "tickets/DesignResource.h"
#include "tickets/TCScratchCardDesign.h"
#include "tickets/TicketDeal.h"

namespace {

// A child by name, else the first object of that name further down.
foil::SceneObject* FindBelow(const foil::SceneObject& parent, const std::string_view name) {
    if (foil::SceneObject* child = parent.Find(name)) return child;
    return parent.FindDescendant(name);
}

// Points a buy-again button at one purchase: its price label, what a reader hears for it, and its
// only click action.
void WireBuyButton(const foil::Ref<foil::SceneObject>& buttonObject, const int32_t shownPrice, const std::string& spoken,
                   std::function<void()> action) {
    if (!buttonObject) return;
    if (foil::SceneObject* priceObject = buttonObject->Find("Price"))
        if (auto* label = priceObject->GetComponentInChildren<foil::Text>()) label->text = std::to_string(shownPrice);
    if (auto* button = buttonObject->GetComponent<foil::Button>()) {
        button->label = spoken;
        button->RemoveAllClickActions();
        button->AddClickAction(std::move(action));
    }
}

}  // namespace

// The start-up ends on the card list.
void Player::OnFirstActive() {
    Deactivate(ShortMessage);
    Deactivate(Popup);
    Deactivate(PreviewCardPopup);
    if (levelUpPopup) levelUpPopup->Object().SetActive(false);
    Deactivate(PopupMask);
    Deactivate(Confetti);
    Deactivate(Lucky);

    // The top bar keeps clear of a screen inset; the card list leaves the same strip for it.
    const float inset = GetEngine().GetScreen().safeAreaBottom;
    if (TopBar) {
        TopBar->Rect().SetOffsetMin({0, -80 - inset});
        TopBar->Rect().SetOffsetMax({0, inset});
    }
    PlaceBonusPanel();

    ActiveEraseProgress.clear();
    if (GetEngine().Store().Get("FirstTime", 1) == 1) ResetPlayer();
    isChecked = true;
    ShowCardList();
    GetPlayerSettings();
    UpdateCoinCount();
    UpdateCharmCount();
    InitializeExpBar();
}

// The bonus panel lies at its authored place, or lower on a tall screen: down to the bottom of
// the room a ticket fills there, so that the card list above it takes the height and every
// ticket still covers it.
// A window that changes height places it again, from where it was authored.
void Player::PlaceBonusPanel() {
    const foil::SceneObject* canvasObject = canvas.get();
    if (!canvasObject || canvasObject->RectSize().y == bonusPanelPlacedFor) return;
    foil::SceneObject* panel = GetEngine().GetScene().Find("bonus-coins-panel");
    if (!panel) return;
    constexpr float Covered = 8;  // how far inside a ticket's bottom edge the panel stays
    foil::RectTransform& rect = panel->Rect();
    if (!bonusPanelAuthoredY) bonusPanelAuthoredY = rect.anchoredPosition.y;
    bonusPanelPlacedFor = canvasObject->RectSize().y;
    const float lowest = -bonusPanelPlacedFor / 2 + TicketRoom{}.bottom + Covered + rect.sizeDelta.y / 2;
    rect.anchoredPosition.y = std::min(*bonusPanelAuthoredY, lowest);
}

void Player::ShowCardList() {
    foil::Engine& engine = GetEngine();
    foil::Scene& scene = engine.GetScene();
    if (foil::SceneObject* shown = scene.Find("Cards")) {
        shown->SetAsLastSibling();
        Deactivate(PopupMask);
        // The list stayed under single-use tickets, whose checks may have raised the level:
        // its locks must be those of the level now, not of the level it was created at.
        if (Cards* list = shown->GetComponent<Cards>()) list->CheckLevels(GetPlayerLevel());
    } else {
        foil::SceneObject* list = engine.GetResources().Instantiate(engine.GetResources().Load("Cards"), canvas.get());
        if (ActiveCard) scene.Destroy(ActiveCard.get());
        ActiveCard.reset();
        ClearCommentary();
        DestroyChildrenOf(scene, "ScratchCards");
        ActivePanels.clear();
        ActiveEraseProgress.clear();
        if (list) {
            list->SetName("Cards");
            list->SetLocalScale({1, 1, 1});
            // Leaves the strip at the top for the top bar, clear of a screen inset.
            const float inset = engine.GetScreen().safeAreaBottom;
            list->Rect().SetOffsetMin({0, 0});
            list->Rect().SetOffsetMax({0, -80 - inset});
            if (Cards* cards = list->GetComponent<Cards>()) cards->CheckLevels(GetPlayerLevel());
        }
    }
    HidePopupsIfExist();
    Deactivate(BuyCardButton);
    Deactivate(BuyLuckyCardButton);
    Deactivate(CheckCardButton);
    Deactivate(MoreCardsButton);
    if (levelUpPopup) levelUpPopup->Object().SetActive(false);
}

void Player::HidePopupsIfExist() {
    foil::Scene& scene = GetEngine().GetScene();
    if (foil::SceneObject* panel = scene.Find("MoreCharmsPanel")) scene.Destroy(panel);
    if (foil::SceneObject* panel = scene.Find("MoreCoinsPanel")) scene.Destroy(panel);
}

void Player::SetTopButtonsInteractable(const bool interactable) {
    foil::Log& log = GetEngine().GetLog();
    if (!TopBar) {
        log.Error("Error: Top Bar couldn't be found.");
        return;
    }
    foil::SceneObject* coinsAdd = FindBelow(*TopBar, "CoinsAddButton");
    foil::SceneObject* charmsAdd = FindBelow(*TopBar, "CharmsAddButton");
    if (!coinsAdd || !charmsAdd) {
        log.Error("Error: Charms or Coin Add Button couldn't be found.");
        return;
    }
    if (auto* button = coinsAdd->GetComponent<foil::Button>()) button->interactable = interactable;
    if (auto* button = charmsAdd->GetComponent<foil::Button>()) button->interactable = interactable;
}

namespace {

bool HasDesign(const nlohmann::json& root) {
    const auto components = root.find("components");
    if (components == root.end() || !components->is_array()) return false;
    for (const nlohmann::json& component : *components)
        if (component.is_object() && component.value("type", std::string()) == "TCScratchCardDesign") return true;
    return false;
}

}  // namespace

bool Player::CardCanBeDealt(const std::string& cardResource) {
    foil::Engine& engine = GetEngine();
    const foil::Template ticket = engine.GetResources().Load(cardResource);
    if (!ticket.Valid()) {
        engine.GetLog().Error("The ticket \"" + cardResource + "\" cannot be loaded; nothing was paid.");
        return false;
    }
    if (!HasDesign(*ticket.node)) {
        engine.GetLog().Error("The ticket \"" + cardResource + "\" has no TCScratchCardDesign; nothing was paid.");
        return false;
    }
    return true;
}

void Player::RefuseDeal() {
    Deactivate(PreviewCardPopup);
    ShowCardList();
    Commentary("Ticket not available");
}

void Player::BuyCard(const std::string& cardResource, const int32_t price) {
    isLucky = false;
    if (coins < price) {
        Commentary("Not Enough Coins");
        return;
    }
    // A purchase never takes coins for a ticket that cannot be put on screen.
    if (!CardCanBeDealt(cardResource)) {
        RefuseDeal();
        return;
    }
    SubtractPlayerCoins(price);
    UpdateExpBar();
    UpdateCoinCount();
    dealPrice = price;
    LoadCard(cardResource, false, 0, 0);
    dealPrice.reset();
    AnnouncePurchase(false);
    PlayerStats::IncrementStat(GetEngine().Store(), "PlayerCardsScratched");
    PlayerStats::IncrementStat(GetEngine().Store(), "PlayerCoinsSpent", price);
    SetTopButtonsInteractable(false);
}

void Player::BuyCard(const std::string& cardResource, const int32_t price, const bool lucky) {
    if (!lucky) {
        BuyCard(cardResource, price);
        return;
    }
    const int32_t luckyPrice = price / 10;
    if (charms < luckyPrice) {
        Commentary("Not Enough Charms");
        return;
    }
    if (!CardCanBeDealt(cardResource)) {
        RefuseDeal();
        return;
    }
    // Generating the ticket reads the flag, so it is set before the load.
    isLucky = true;
    SubtractPlayerCharms(luckyPrice);
    PlayerStats::IncrementStat(GetEngine().Store(), "PlayerLuckyCardsScratched");
    PlayerStats::IncrementStat(GetEngine().Store(), "PlayerCharmsSpent", luckyPrice);
    UpdateCharmCount();
    UpdateExpBar();
    dealPrice = luckyPrice;
    LoadCard(cardResource, false, 0, 0);
    dealPrice.reset();
    AnnouncePurchase(true);
    SetTopButtonsInteractable(false);
}

void Player::AnnouncePurchase(const bool lucky) {
    const foil::SceneObject* const card = ActiveCard.get();
    const auto* const design = card ? card->GetComponent<TCScratchCardDesign>() : nullptr;
    if (design && !design->Name.empty()) foil::Announce(GetEngine(), design->Name + (lucky ? " bought, lucky" : " bought"));
}

foil::SceneObject* Player::AddScratchSurface(foil::SceneObject& panelObject, const foil::Sprite& cover,
                                             const foil::Template& surfaceTemplate, foil::SceneObject* container) {
    foil::Engine& engine = GetEngine();
    std::shared_ptr<foil::SceneObject> surfaceObject = engine.GetResources().Build(surfaceTemplate);
    if (!surfaceObject) return nullptr;
    // The surface takes its settings before it first becomes active, and initialises with them.
    surfaceObject->SetActive(false);
    if (auto* surface = surfaceObject->GetComponentInChildren<foil::ScratchSurface>(true)) {
        surface->renderMode = foil::ScratchRenderMode::Canvas;
        surface->surfaceImage = &panelObject;
        surface->camera = mainCamera;
        surface->cover = cover;
    }
    engine.GetScene().Attach(surfaceObject, container ? container : canvas.get());
    ActivePanels.emplace_back(surfaceObject.get());
    surfaceObject->SetLocalScale({1, 1, 1});
    surfaceObject->SetPosition({0, 0, 0});
    surfaceObject->SetActive(true);
    ActiveEraseProgress.emplace_back(surfaceObject->GetComponentInChildren<foil::EraseProgress>());
    return surfaceObject.get();
}

// A tall screen has room above and below the ticket: it is drawn as wide as fits and its
// layout takes the height left between the top bar and the buttons.
TicketPlacement Player::PlaceOnScreen(const foil::SceneObject& card) const {
    const foil::SceneObject* canvasObject = canvas.get();
    if (!canvasObject) return {};
    return PlaceTicket(canvasObject->RectSize(), card.RectSize(), GetEngine().GetScreen().safeAreaBottom);
}

void Player::LoadCard(const std::string& cardResource, const bool singleUse, const int32_t riggedCoins,
                      const int32_t riggedCharms) {
    foil::Engine& engine = GetEngine();
    foil::Scene& scene = engine.GetScene();
    // Nothing on screen is taken down for a ticket that cannot replace it.
    if (!CardCanBeDealt(cardResource)) {
        if (!singleUse) RefuseDeal();
        return;
    }
    const foil::Template ticket = engine.GetResources().Load(cardResource);
    if (!keptTicket) keptTicket = std::make_shared<KeptTicket>(engine.GetResources(), engine.GetLog());
    // A purchase of the design on screen is dealt on the ticket already there; a gift is always
    // a ticket of its own.
    const bool inPlace = !singleUse && keptTicket->Keeps(ActiveCard.get(), ticket);

    Deactivate(BuyCardButton);
    Deactivate(BuyLuckyCardButton);
    Deactivate(MoreCardsButton);
    if (CheckCardButton) CheckCardButton->SetActive(true);
    Deactivate(PreviewCardPopup);
    if (!(Popup && Popup->ActiveInHierarchy()) && !singleUse) Deactivate(PopupMask);

    if (ActiveCard && !inPlace) scene.Destroy(ActiveCard.get());
    if (!inPlace) ActiveCard.reset();
    ActiveCardRect.reset();
    // The surfaces lie on the container drawn over the tickets, found again only once it is no
    // longer the active object of that name it was.
    if (!scratchCards || scratchCards->Name() != "ScratchCards" || !scratchCards->ActiveInHierarchy())
        scratchCards = scene.Find("ScratchCards");
    foil::SceneObject* const surfaces = scratchCards.get();
    DestroyChildrenOf(scene, surfaces);
    for (const foil::Ref<foil::SceneObject>& surface : ActivePanels)
        if (surface) scene.Destroy(surface.get());
    ActivePanels.clear();
    ClearCommentary();

    // The deal decides the ticket with the shared generator, from this state: the history keeps it
    // to deal the same ticket again. Each panel is filled before its surface exists.
    const uint64_t generatorState = engine.Rand().State();
    DealOptions deal;
    deal.lucky = isLucky;
    deal.singleUse = singleUse;
    deal.riggedCoins = riggedCoins;
    deal.riggedCharms = riggedCharms;
    deal.statistics = &engine.Store();
    const DealtTicket dealt = singleUse
                                  ? DealTicket(engine.GetResources(), ticket, deal, engine.Rand(), canvas.get())
                                  : keptTicket->Deal(ActiveCard.get(), ticket, deal, engine.Rand(), canvas.get());
    foil::SceneObject* const card = dealt.root;
    if (!card) {
        engine.GetLog().Error("The ticket \"" + cardResource + "\" cannot be loaded.");
        ActiveEraseProgress.clear();
        Deactivate(CheckCardButton);
        isChecked = true;
        return;
    }
    ActiveCard = card;
    if (singleUse) {
        // Laid over whatever is shown, the card list included, which stays underneath.
        card->SetAsLastSibling();
    } else {
        // The list went when the ticket on screen was first loaded, and comes back only by taking
        // that ticket down: a ticket dealt in place has none to take down.
        if (!inPlace)
            if (foil::SceneObject* list = scene.Find("Cards")) scene.Destroy(list);
        card->SetSiblingIndex(1);
    }
    if (SettingScratchingSounds == 1 && sounds) sounds->PlayWooshSound();
    const TicketPlacement placement = PlaceOnScreen(*card);
    StretchTicket(*card, placement.extra);
    card->SetLocalScale({placement.scale, placement.scale, 1});
    card->SetPosition({0, 0, 0});
    card->Rect().anchoredPosition.y += placement.centreY;
    ActiveCardRect = FindBelow(*card, "ScratchBackground");

    TCScratchCardDesign* const design = dealt.design;
    if (!design) {
        engine.GetLog().Error("The ticket \"" + cardResource + "\" has no design.");
        ActiveEraseProgress.clear();
        return;
    }

    // The buy-again buttons buy this resource at the price of the ticket that was loaded.
    const foil::Ref<Player> self(this);
    const int32_t price = design->Price;
    const std::string charms = foil::GroupDigits(price / 10) + (price / 10 == 1 ? " charm" : " charms");
    WireBuyButton(BuyCardButton, price, "Buy again, " + foil::GroupDigits(price) + " coins", [self, cardResource, price] {
        if (self) self->BuyCard(cardResource, price);
    });
    WireBuyButton(BuyLuckyCardButton, price / 10, "Buy lucky, " + charms, [self, cardResource, price] {
        if (self) self->BuyCard(cardResource, price, true);
    });

    isScratched = false;
    isChecked = false;
    ActiveEraseProgress.clear();

    // A surface over every active panel; a ticket dealt in place knows its panels without a walk.
    const foil::Template surface = engine.GetResources().Load("ScratchCard");
    const TicketPanels* const known = singleUse ? nullptr : keptTicket->Panels();
    for (TCPanel* panel : known ? known->main : card->GetComponentsInChildren<TCPanel>())
        AddScratchSurface(panel->Object(), panel->ScratchableImage, surface, surfaces);
    for (TCBonusPanel* bonus : known ? known->bonus : card->GetComponentsInChildren<TCBonusPanel>())
        AddScratchSurface(bonus->Object(), bonus->ScratchableImage, surface, surfaces);

    if (Bottom) Bottom->SetAsLastSibling();
    // The whole prize is banked now; the counter shows it when the ticket is checked. The row
    // goes into the same commit as the coins.
    AddPlayerCoins(design->GetPrize());
    RecordDeal(cardResource, *design, generatorState);
}

void Player::RecordDeal(const std::string& cardResource, const TCScratchCardDesign& design, const uint64_t generatorState) {
    foil::Engine& engine = GetEngine();
    foil::HistoryRow row;
    row.time = engine.Clock().Now();
    row.design = DesignOfResource(cardResource);
    row.kind = DealKind(design.GetSingleUse(), isLucky);
    // Only a purchase pays; a ticket loaded any other way is on the record at no price.
    row.price = design.GetSingleUse() ? 0 : dealPrice.value_or(0);
    row.prize = design.GetPrize();
    row.generatorState = generatorState;
    row.lucky = isLucky;
    row.singleUse = design.GetSingleUse();
    row.riggedCoins = design.GetRiggedCoins();
    row.riggedCharms = design.GetRiggedCharms();
    row.designHash = DesignContentHash(engine.GetResources(), cardResource);
    engine.Store().AddHistory(std::move(row));
}

void Player::ShowPopup(const std::string& title, const std::string& description, const std::string& button) {
    if (PopupMask) {
        PopupMask->SetActive(true);
        PopupMask->SetAsLastSibling();
    }
    if (!Popup) return;
    if (auto* popup = Popup->GetComponent<MessageView>()) popup->ShowPopup(title, description, button);
}

void Player::ShowCardPreview(PurchasableTicket* card) {
    if (PopupMask) {
        PopupMask->SetActive(true);
        PopupMask->SetAsLastSibling();
    }
    if (!PreviewCardPopup || !card) return;
    if (auto* preview = PreviewCardPopup->GetComponent<CardPreviewView>()) preview->ShowCardPreview(card);
    StartRoutine(ReadyPurchase(ResourceOfDesign(card->MachineName)));
}

// The design's content hash, which the purchase records, is worked out once per file and loads
// every resource the design names on the way: done here, a few frames after the preview has
// opened, the frame of a tap on Buy (which a player waits for) only looks it up.
foil::Routine Player::ReadyPurchase(const std::string cardResource) {
    for (int frame = 0; frame < 3; ++frame) co_await foil::NextFrame{};
    if (PreviewCardPopup && PreviewCardPopup->ActiveInHierarchy()) DesignContentHash(GetEngine().GetResources(), cardResource);
}
