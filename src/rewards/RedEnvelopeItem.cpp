/*
 * Flies an envelope item off its envelope and then hands its ticket to the scene's RewardsHub.
 * LoadCard starts a routine that stops the confetti of enclosing envelopes, moves the object for
 * one second, loads the ticket and destroys the object.
 */
#include "rewards/RedEnvelopeItem.h"

#include "platform/Engine.h"
#include "platform/Fields.h"
#include "platform/Tween.h"
#include "rewards/RedEnvelope.h"

void RedEnvelopeItem::Describe(foil::Fields& f) {
    f.Field("cardResource", cardResource);
    f.Field("numberOfCharms", numberOfCharms);
    f.Field("numberOfCoins", numberOfCoins);
    f.Field("isLucky", isLucky);
}

void RedEnvelopeItem::OnFirstActive() {
    player = FindHub<RewardsHub>(Object().GetScene());
}

void RedEnvelopeItem::LoadCard(const std::string& card) {
    StartRoutine(LoadCardCoroutine(card));
}

// The card name is taken by value because the routine outlives the call, and a reference could
// dangle across the wait.
foil::Routine RedEnvelopeItem::LoadCardCoroutine(std::string card) {
    const foil::Ref<foil::SceneObject> scratchCards = Object().GetScene().Find("ScratchCards");
    for (foil::SceneObject* up = Object().Parent(); up; up = up->Parent())
        if (auto* envelope = up->GetComponent<RedEnvelope>()) envelope->StopConfetti();
    foil::Tween::MoveTo(Object(), {.x = -5, .y = 3}, {.duration = 1});
    co_await foil::WaitSeconds{1};

    // The ticket's surfaces go on "ScratchCards", which must be drawn over the envelope.
    if (foil::SceneObject* surfaces = scratchCards.get()) surfaces->SetAsLastSibling();
    if (RewardsHub* hub = player.get()) {
        hub->SetLucky(isLucky);
        hub->LoadCard(card, true, numberOfCoins, numberOfCharms);
    }
    // Comes last because the lines above still read this component's fields.
    Object().GetScene().Destroy(&Object());
}

