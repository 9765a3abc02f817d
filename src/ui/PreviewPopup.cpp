#include "ui/PreviewPopup.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "platform/CodeUi.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "play/Hub.h"
#include "play/PurchasableTicket.h"
#include "tickets/DesignResource.h"
#include "tickets/Odds.h"
#include "tickets/TCScratchCardDesign.h"
#include "ui/PrizeTable.h"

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

// The odds lines worked out so far, by design resource, kept by the engine whose designs they
// are (another engine may have other assets); and a design built ahead whose odds are next.
struct OddsTexts : Service {
    std::map<std::string, std::string> known;
    std::string building;
    std::shared_ptr<SceneObject> built;
};

std::string OddsLine(const std::optional<DesignOdds>& odds) {
    if (!odds) return {};
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.0Lf %%", odds->normal.rtp * 100);
    return "Wins " + OneIn(odds->normal.hitRate) + " \u00b7 returns " + percent;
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

void PreviewPopup::OnFirstActive() {
    Text* odds = OddsText.get();
    if (!odds) return;
    // The odds line is a pill that opens the table.
    SceneObject& line = odds->Object();
    if (!line.GetComponent<Image>()) {
        Image& pill = line.AddComponent<Image>();
        pill.color = {1, 1, 1, 0.12f};
        pill.cornerRadius = 22;
    }
    Button& button = line.GetComponent<Button>() ? *line.GetComponent<Button>() : line.AddComponent<Button>();
    const Ref<PreviewPopup> popup = this;
    button.AddClickAction([popup] {
        if (PreviewPopup* p = popup.get()) p->ShowPrizeTable();
    });
}

SceneObject& PreviewPopup::PrizeTableView() {
    SceneObject& self = Object();
    if (SceneObject* view = self.Find("PrizeTable")) return *view;
    namespace ui = codeui;
    SceneObject& view = self.CreateChild("PrizeTable");
    ui::Stretch(view);
    view.Rect().sizeDelta = {-24, -24};
    ui::Fill(view, {0.09f, 0.05f, 0.2f, 1}, 30);  // takes the presses meant for the preview
    const Color gold{1, 0.88f, 0.4f, 1}, white{1, 1, 1, 1};
    const auto place = [](Text& text, const Vec2 at, const Vec2 size, const TextAlign align) {
        ui::Place(text.Object(), at, size);
        text.alignment = align;
        text.groupDigits = true;
    };
    Text& title = ui::Label(view, "PrizeTableTitle", "", 44, gold);
    title.bold = true;
    place(title, {0, 505}, {880, 70}, TextAlign::MiddleCenter);
    place(ui::Label(view, "PrizeTableRules", "", 28, white), {0, 405}, {880, 120}, TextAlign::MiddleCenter);
    place(ui::Label(view, "PrizeTableWhat", "", 32, white), {-185, -20}, {520, 700}, TextAlign::UpperLeft);
    place(ui::Label(view, "PrizeTableNormal", "", 32, white), {160, -20}, {190, 700}, TextAlign::UpperRight);
    place(ui::Label(view, "PrizeTableLucky", "", 32, {0.5f, 1, 0.9f, 1}), {360, -20}, {190, 700}, TextAlign::UpperRight);
    Text& top = ui::Label(view, "PrizeTableTop", "", 36, gold);
    top.bold = true;
    place(top, {0, -400}, {880, 60}, TextAlign::MiddleCenter);
    Button& back = ui::RaisedButton(view, "PrizeTableBack", "BACK", {0, -495}, {320, 124}, {0.09f, 0.48f, 0.17f, 1},
                                    {0.05f, 0.3f, 0.1f, 1}, 44);
    back.back = true;
    const Ref<PreviewPopup> popup = this;
    back.AddClickAction([popup] {
        if (PreviewPopup* p = popup.get()) p->HidePrizeTable();
    });
    view.SetActive(false);
    return view;
}

void PreviewPopup::ShowPrizeTable() {
    SceneObject& view = PrizeTableView();
    const std::optional<DesignOdds> odds = ComputeOdds(GetEngine().GetResources(), cardResource);
    const auto set = [&view](const char* name, const std::string& text) {
        if (SceneObject* o = view.Find(name))
            if (Text* t = o->GetComponent<Text>()) t->text = text;
    };
    set("PrizeTableTitle", cardName + " \u00b7 PRIZES AND ODDS");
    set("PrizeTableRules", cardDescription);
    std::string what, normal, lucky;
    if (odds) {
        const PrizeTable table = MakePrizeTable(*odds);
        for (const auto& row : table.rows) {
            what += row[0] + "\n";
            normal += row[1] + "\n";
            lucky += row[2] + "\n";
        }
        set("PrizeTableTop", table.topPrize);
    } else {
        what = "The odds of this ticket cannot be worked out.";
        set("PrizeTableTop", "");
    }
    set("PrizeTableWhat", what);
    set("PrizeTableNormal", normal);
    set("PrizeTableLucky", lucky);
    view.SetAsLastSibling();
    view.SetActive(true);
    // The preview's close button stands out past its corner, where the table would leave it
    // showing: it goes while the table is up, and the table's BACK is the way out.
    if (SceneObject* close = Object().Find("PreviewClose")) close->SetActive(false);
}

void PreviewPopup::HidePrizeTable() {
    if (SceneObject* view = Object().Find("PrizeTable")) view->SetActive(false);
    if (SceneObject* close = Object().Find("PreviewClose")) close->SetActive(true);
}

void PreviewPopup::ShowCardPreview(PurchasableTicket* card) {
    if (!card) return;
    SceneObject& self = Object();
    self.SetActive(true);
    self.SetAsLastSibling();
    HidePrizeTable();
    cardName = card->Name;
    cardDescription = card->Description;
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
    // What a reader hears for the two buttons, whose prices sit beside their words.
    if (Button* b = NormalTicketBuyButton.get()) b->label = "Buy ticket, " + GroupDigits(card->Price) + " coins";
    if (Button* b = LuckyTicketBuyButton.get())
        b->label = "Buy lucky ticket, " + GroupDigits(card->Price / 10) + (card->Price / 10 == 1 ? " charm" : " charms");
    cardResource = ResourceOfDesign(card->MachineName);
    cardPrice = card->Price;
    if (Text* t = OddsText.get()) t->text = PublishedOdds(GetEngine().GetResources(), cardResource);
}

// Lotteries publish their odds; these are computed exactly from the design, never typed in, and
// worked out once per design (the design data does not change while the game runs).
std::string PreviewPopup::PublishedOdds(Resources& resources, const std::string& cardResource) {
    std::map<std::string, std::string>& known = resources.GetScene().GetEngine().GetServices().Get<OddsTexts>().known;
    const auto it = known.find(cardResource);
    if (it != known.end()) return it->second;
    return known[cardResource] = OddsLine(ComputeOdds(resources, cardResource));
}

bool PreviewPopup::PrepareOddsStep(Engine& engine) {
    OddsTexts& texts = engine.GetServices().Get<OddsTexts>();
    if (texts.built) {
        // Built, not created: creating a design would draw a ticket and count it in the statistics.
        const auto* design = texts.built->GetComponent<TCScratchCardDesign>();
        if (!texts.known.count(texts.building))
            texts.known[texts.building] = design ? OddsLine(ComputeOdds(*design)) : std::string();
        texts.built.reset();
        return true;
    }
    Resources& resources = engine.GetResources();
    for (const PurchasableTicket* card : engine.GetScene().FindAll<PurchasableTicket>()) {
        const std::string resource = ResourceOfDesign(card->MachineName);
        if (texts.known.count(resource)) continue;
        std::string error;
        const Template design = resources.TryLoad(resource, error);
        texts.built = design.Valid() ? resources.Build(design) : nullptr;
        // One that cannot be read shows no odds, as on its first showing.
        if (!texts.built) texts.known[resource] = {};
        texts.building = resource;
        return true;
    }
    return false;
}

void PreviewPopup::BuyNormalCard() {
    if (!player) player = FindHub<MenuHub>(Object().GetScene());
    if (MenuHub* hub = player.get()) hub->BuyCard(cardResource, cardPrice, false);
}

void PreviewPopup::BuyLuckyCard() {
    if (!player) player = FindHub<MenuHub>(Object().GetScene());
    if (MenuHub* hub = player.get()) hub->BuyCard(cardResource, cardPrice, true);
}
