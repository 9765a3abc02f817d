#pragma once
// The mystery reward a store pack opens: it credits its lucky amount as soon as it is filled,
// enters, flips on a tap, opens with confetti and holds the items that load free tickets. The
// player's flick-away closes it once no item is left.
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "play/Hub.h"
#include "play/HubViews.h"
#include "rewards/EnvelopeTypes.h"

namespace foil {
class Fields;
class ParticleEffect;
}  // namespace foil


class RedEnvelope : public EnvelopeView {
public:
    foil::Ref<foil::SceneObject> Front;
    foil::Ref<foil::SceneObject> Contents;
    foil::Ref<foil::SceneObject> Back;
    foil::Ref<foil::SceneObject> BackTop;
    foil::Ref<foil::SceneObject> BackBottom;
    foil::Ref<foil::SceneObject> SealFlap;
    foil::Ref<foil::SceneObject> Confetti;
    EnvelopeTypes EnvelopeType = EnvelopeTypes::Cards;
    foil::Ref<SoundEffects> sounds;
    foil::Ref<foil::ParticleEffect> ConfettiParticleSystem;
    foil::RoutineHandle FlipCoroutineVar;
    foil::RoutineHandle OpenCoroutineVar;
    foil::RoutineHandle CloseCoroutineVar;
    HubRef<RewardsHub> player;

    void Describe(foil::Fields& f) override;
    void OnFirstActive() override;
    void OnDestroy() override;

    void PrepConfetti();
    void FillEnvelope();
    void Enter();
    // The front's tap: disables its button and runs the flip, which then opens the envelope.
    void Flip();
    void Open();
    // Ends the opening's confetti at once.
    void StopConfetti();
    void Close() override;

    foil::Routine FlipCoroutine();
    foil::Routine OpenCoroutine();
    float Paced(float seconds);
    foil::Routine CloseCoroutine();

    // The items take taps only once the open sequence has lifted them out; the hint beside the
    // contents that says to pick one shows from then on.
    void SetItemsTappable(bool tappable);
    static constexpr const char* ItemsHintName = "ItemsHint";

    // The six ticket items an envelope draws from, in draw order.
    static const char* const TicketItems[6];

private:
    // A sequence is made once and played at most once: each request cuts its pending wait short.
    struct Sequence {
        foil::Routine pending;  // made, not yet started
        foil::RoutineHandle* handle = nullptr;
        bool made = false;
    };
    void Rerun(Sequence& sequence);
    foil::Vec3 hintOffset{};  // the hint's place relative to the contents, as authored
    bool hintOffsetKnown = false;
    foil::SceneObject* AddItem(const char* path, foil::Vec3 scale, foil::Vec3 rotation, foil::Vec3 position);

    Sequence flip{{}, &FlipCoroutineVar, false};
    Sequence open{{}, &OpenCoroutineVar, false};
    Sequence close{{}, &CloseCoroutineVar, false};
};
