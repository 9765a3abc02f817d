/*
 * An activation resets the banner to clear and low, then starts two tweens that raise it and fade
 * it in, and a routine that later reverses both and switches the object off. Meanwhile the
 * per-frame check compares the text with a small table of refusals and shows or hides the shop
 * button, and the flag it sets lengthens the rest. The canvas height must be read before either
 * resting place is computed.
 */
#include "ui/CommentaryShort.h"

#include "platform/Engine.h"
#include "platform/Fields.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "platform/Ui.h"
#include "play/Hub.h"
#include "ui/TopMenu.h"

using namespace foil;

namespace {

constexpr float FadeSeconds = 0.3f;
constexpr float ShowSeconds = 3;
// The banner leaves two thirds of the way through its fade.
constexpr float LeaveSeconds = 0.2f;
// Below the top edge of the canvas, in canvas units: shown, it sits between the top bar and the
// ribbon of a lucky ticket.
constexpr float RestBelowTop = 238, ShownBelowTop = 138;
// Extra rest for a banner that offers a shop.
constexpr float OfferSeconds = 3;

// The message is compared whole with the banner's text, so a refusal reworded where it is raised
// must be reworded here too. The panel is the name handed to the top menu, the label the caption
// of the button.
struct ShopOfferKind {
    const char* message;
    const char* panel;
    const char* label;
};
// The game's own refusals, as the purchase shows them.
constexpr ShopOfferKind Offers[] = {{"Not Enough Coins", "ShoppPanelCoins", "GET COINS"},
                                    {"Not Enough Charms", "ShoppPanel", "GET CHARMS"}};

}  // namespace

void CommentaryShort::Describe(foil::Fields& f) { f.Field("ShopOffer", ShopOffer); }

void CommentaryShort::OnCreate() {
    backgroundImage = Object().GetComponent<Image>();
    text = Object().GetComponentInChildren<Text>();
}

// Measured from the canvas centre: with a height of 1920 and no inset, 960 - 238 = 722 here and
// 822 in ShownY.
float CommentaryShort::RestY() const {
    return canvasHeight * 0.5f - RestBelowTop - GetEngine().GetScreen().safeAreaBottom;
}

float CommentaryShort::ShownY() const {
    return canvasHeight * 0.5f - ShownBelowTop - GetEngine().GetScreen().safeAreaBottom;
}

// Every activation is a new showing; a commentary that arrives while the banner is up only
// changes the text, since the object is active already.
void CommentaryShort::OnEnable() {
    SceneObject& self = Object();
    const MenuHub* hub = FindHub<MenuHub>(self.GetScene());
    SceneObject* canvasObject = hub ? hub->GetCanvas() : nullptr;
    if (!canvasObject) canvasObject = self.GetScene().Find("Canvas");
    canvasHeight = canvasObject ? canvasObject->RectSize().y : 0.0f;

    constexpr Color Clear{1, 1, 1, 0};
    if (Image* i = backgroundImage.get()) i->color = Clear;
    if (Text* t = text.get()) t->color = Clear;
    self.SetLocalPosition({0, RestY(), 0});
    offering = false;
    if (SceneObject* offer = ShopOffer.get()) {
        offer->SetActive(false);
        // The object is activated many times, so the action is added only while the button has
        // none; otherwise one press would open the shop repeatedly.
        if (auto* button = offer->GetComponent<Button>(); button && button->ClickActionCount() == 0) {
            const Ref<CommentaryShort> self(this);
            button->AddClickAction([self] {
                if (!self) return;
                // The panel is chosen at the press, from the text then showing, since the message
                // can change while the banner is up.
                const std::string panel = self->ShopFor();
                SceneObject* hub = self->Object().GetScene().Find("EventSystem");
                TopMenu* menu = hub ? hub->GetComponent<TopMenu>() : nullptr;
                if (menu && !panel.empty()) menu->ShowPanel(panel);
            });
        }
    }
    // Tweens left from an earlier showing would pull against the new ones, so they are stopped
    // first.
    Tween::StopAll(self);
    Tween::Value(self, 0, 1, "CommentaryAnimation", {.duration = FadeSeconds, .ease = Ease::OutSine});
    Tween::MoveTo(self, {.y = ShownY()}, {.duration = FadeSeconds, .ease = Ease::OutSine, .local = true});
    StartRoutine(CommentaryAnimationDisappear());
}

void CommentaryShort::CommentaryAnimation(const float value) {
    const Color white{1, 1, 1, value};
    if (Image* i = backgroundImage.get()) i->color = white;
    if (Text* t = text.get()) t->color = white;
}

std::string CommentaryShort::ShopFor() const {
    const Text* label = text.get();
    if (!label) return "";
    for (const ShopOfferKind& offer : Offers)
        if (label->text == offer.message) return offer.panel;
    return "";
}

// Called on every frame; the offering flag limits the activation and caption work to the moments
// when an offer begins or ends.
void CommentaryShort::ShowShopOffer() {
    SceneObject* offer = ShopOffer.get();
    if (!offer) return;
    const Text* label = text.get();
    const ShopOfferKind* kind = nullptr;
    for (const ShopOfferKind& o : Offers)
        if (label && label->text == o.message) kind = &o;
    if (kind && !offering) {
        offering = true;
        offer->SetActive(true);
        if (Text* caption = offer->GetComponentInChildren<Text>()) caption->text = kind->label;
    } else if (!kind && offering) {
        offering = false;
        offer->SetActive(false);
    }
}

Routine CommentaryShort::CommentaryAnimationDisappear() {
    co_await WaitSeconds{ShowSeconds};
    // The flag is read once, after the first 3 s: an offer showing then makes the whole stay 3 + 3
    // + 0.2 = 6.2 s.
    if (offering) co_await WaitSeconds{OfferSeconds};
    SceneObject& self = Object();
    Tween::Value(self, 1, 0, "CommentaryAnimation", {.duration = FadeSeconds, .ease = Ease::OutSine});
    Tween::MoveTo(self, {.y = RestY()}, {.duration = FadeSeconds, .ease = Ease::OutSine, .local = true});
    // At 0.2 s of 0.3 s an out-sine ease is about 87 % done, so the banner is cut off at an
    // opacity near 0.13.
    co_await WaitSeconds{LeaveSeconds};
    self.SetActive(false);
}
