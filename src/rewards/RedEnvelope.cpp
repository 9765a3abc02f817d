#include "rewards/RedEnvelope.h"

#include <algorithm>

#include "platform/Announce.h"
#include "platform/Engine.h"
#include "platform/Fields.h"
#include "platform/Motion.h"
#include "platform/Particles.h"
#include "platform/Tween.h"
#include "platform/Ui.h"
#include "rewards/RedEnvelopeItem.h"

// FillEnvelope uses its random draw directly as an index here, so the array size and the bounds of
// that draw must change together.
const char* const RedEnvelope::TicketItems[6] = {
    "RedEnvelopeItems/redenvelopeitem_luckyclovers", "RedEnvelopeItems/redenvelopeitem_overthemoon",
    "RedEnvelopeItems/redenvelopeitem_bootycove",    "RedEnvelopeItems/redenvelopeitem_golddigger",
    "RedEnvelopeItems/redenvelopeitem_luxuryclub",   "RedEnvelopeItems/redenvelopeitem_hearts",
};

// The sounds, hub and particle effect references are not listed because activation looks them up.
void RedEnvelope::Describe(foil::Fields& f) {
    f.Field("Front", Front);
    f.Field("Contents", Contents);
    f.Field("Back", Back);
    f.Field("BackTop", BackTop);
    f.Field("BackBottom", BackBottom);
    f.Field("SealFlap", SealFlap);
    f.Field("Confetti", Confetti);
    f.Enum("EnvelopeType", EnvelopeType,
           {{"Coins", EnvelopeTypes::Coins}, {"Charms", EnvelopeTypes::Charms}, {"Cards", EnvelopeTypes::Cards}});
}

void RedEnvelope::OnFirstActive() {
    foil::Scene& scene = Object().GetScene();
    if (foil::SceneObject* o = scene.Find("Sounds")) sounds = o->GetComponent<SoundEffects>();
    player = FindHub<RewardsHub>(scene);
    PrepConfetti();
    FillEnvelope();
    // Until the contents have risen out, a tap on the envelope must not reach an item inside it.
    SetItemsTappable(false);
    Enter();
    if (Back) Back->SetActive(false);
    if (Front) Front->SetActive(true);
    if (player) player->SetTopButtonsInteractable(false);
    flip.pending = FlipCoroutine();
    open.pending = OpenCoroutine();
    close.pending = CloseCoroutine();
    flip.made = open.made = close.made = true;
}

// Confetti still under the envelope, as when PrepConfetti never ran, needs no separate destruction
// here.
void RedEnvelope::OnDestroy() {
    // The confetti lives at the top of the scene, outside the envelope; it goes with it.
    if (foil::SceneObject* confetti = Confetti.get(); confetti && !confetti->IsDescendantOf(&Object()))
        confetti->GetScene().Destroy(confetti);
}

void RedEnvelope::PrepConfetti() {
    foil::SceneObject* const confetti = Confetti.get();
    if (!confetti) return;
    // At the top level the burst stays where it is while the envelope moves.
    confetti->SetParent(nullptr);
    // Scale and position are set after the detachment, so they no longer depend on the envelope's
    // own transform.
    confetti->SetLocalScale({1, 1, 1});
    confetti->SetPosition({0, 0.5f, 3});
    ConfettiParticleSystem = confetti->GetComponent<foil::ParticleEffect>();
    if (foil::ParticleEffect* effect = ConfettiParticleSystem.get()) effect->Stop();
}

// The transform is local to Contents, so an item rides along when the open sequence lifts them.
// Returns null when nothing was instantiated.
foil::SceneObject* RedEnvelope::AddItem(const char* path, const foil::Vec3 scale, const foil::Vec3 rotation,
                                        const foil::Vec3 position) {
    foil::SceneObject* const item = GetEngine().GetResources().Instantiate(path, Contents.get());
    if (!item) return nullptr;
    item->SetLocalScale(scale);
    item->SetLocalEulerAngles(rotation);
    item->SetLocalPosition(position);
    return item;
}

void RedEnvelope::FillEnvelope() {
    foil::Random& random = GetEngine().Rand();
    for (int i = 0; i < 3; ++i) {
        // Drawn with replacement: one envelope can hold the same ticket twice.
        const int pick = random.Range(0, 6);
        const float step = static_cast<float>(i);
        AddItem(TicketItems[pick], {0.8f, 0.8f, 0.8f}, {0, 0, 10 - 10 * step}, {100 * step - 100, 0, 0});
    }

    const char* luckyItem = nullptr;
    int32_t amount = 0;
    if (EnvelopeType == EnvelopeTypes::Charms) {
        amount = random.Range(70, 120);
        if (player) player->AddPlayerCharms(amount);
        luckyItem = "RedEnvelopeItems/redenvelopeitem_luckycharms";
    } else if (EnvelopeType == EnvelopeTypes::Coins) {
        amount = random.Range(18000, 30000);
        if (player) player->AddPlayerCoins(amount);
        luckyItem = "RedEnvelopeItems/redenvelopeitem_luckycoins";
    }
    // What it holds is said at once; the opening shows it.
    std::string said = "Red envelope: 3 free tickets";
    if (amount > 0)
        said += " and " + foil::GroupDigits(amount) + (EnvelopeType == EnvelopeTypes::Charms ? " charms" : " coins");
    foil::Announce(GetEngine(), said);
    if (!luckyItem) return;
    foil::SceneObject* const item = AddItem(luckyItem, {1, 1, 1}, {0, 0, 0}, {0, -60, 0});
    RedEnvelopeItem* const lucky = item ? item->GetComponent<RedEnvelopeItem>() : nullptr;
    if (!lucky) return;
    if (EnvelopeType == EnvelopeTypes::Charms) lucky->numberOfCharms = amount;
    else lucky->numberOfCoins = amount;
    if (auto* button = item->GetComponent<foil::Button>())
        button->label = "Lucky ticket: " + foil::GroupDigits(amount) + (EnvelopeType == EnvelopeTypes::Charms ? " charms" : " coins");
    // The lucky item says what it holds.
    if (foil::SceneObject* caption = item->Find("Caption/CaptionText"))
        if (auto* text = caption->GetComponent<foil::Text>())
            text->text = foil::GroupDigits(amount) + (EnvelopeType == EnvelopeTypes::Charms ? " CHARMS" : " COINS");
}

void RedEnvelope::StopConfetti() {
    // A ticket played from the envelope is read without the envelope's celebration over it.
    if (foil::ParticleEffect* effect = ConfettiParticleSystem.get()) effect->Stop();
    if (foil::SceneObject* confetti = Confetti.get()) confetti->SetActive(false);
}

void RedEnvelope::Enter() {
    foil::SceneObject& envelope = Object();
    foil::Tween::ScaleFrom(envelope, {1.3f, 1.3f, 1.3f}, {.duration = 2});
    foil::Tween::MoveFrom(envelope, {.y = -5}, {.duration = 2});
    foil::Tween::RotateFrom(envelope, {.x = 30}, {.duration = 2.1f});
}

// Takes the prepared routine on the first request and afterwards works through the handle, since
// the routine itself has been moved away.
void RedEnvelope::Rerun(Sequence& sequence) {
    if (!sequence.made) return;
    if (!*sequence.handle) {
        *sequence.handle = StartRoutine(std::move(sequence.pending));
        return;
    }
    // Cuts a pending wait short; an ended sequence stays ended.
    StopRoutine(*sequence.handle);
    StartRoutine(*sequence.handle);
}

// With the front button off, a second tap cannot reach Rerun and cut the flip's waits short.
void RedEnvelope::Flip() {
    if (foil::SceneObject* front = Front.get())
        if (auto* button = front->GetComponentInChildren<foil::Button>(true)) button->interactable = false;
    Rerun(flip);
}

void RedEnvelope::Open() {
    Rerun(open);
}

void RedEnvelope::Close() {
    Rerun(close);
    // The buttons return at once, while the envelope is still sliding away.
    if (player) player->SetTopButtonsInteractable(true);
}

// Under reduced motion nothing turns or rises, so the pauses that let it be watched are short.
float RedEnvelope::Paced(const float seconds) { return foil::MotionReduced(GetEngine()) ? std::min(seconds, 0.25f) : seconds; }

foil::Routine RedEnvelope::FlipCoroutine() {
    if (SoundEffects* s = sounds.get()) s->PlayDrumrollSound();
    if (foil::SceneObject* front = Front.get())
        foil::Tween::RotateTo(*front, {.y = 90}, {.duration = 0.25f, .ease = foil::Ease::Linear});
    co_await foil::WaitSeconds{Paced(0.25f)};

    if (Front) Front->SetActive(false);
    if (foil::SceneObject* back = Back.get()) {
        back->SetActive(true);
        foil::Tween::RotateFrom(*back, {.y = 90}, {.duration = 0.25f, .ease = foil::Ease::OutCubic});
    }
    co_await foil::WaitSeconds{Paced(0.5f)};

    Open();
}

foil::Routine RedEnvelope::OpenCoroutine() {
    foil::Tween::ShakePosition(Object(), {0.2f, 0, 0}, {.duration = 4});
    if (foil::SceneObject* flap = SealFlap.get())
        foil::Tween::RotateTo(*flap, {.x = 90}, {.duration = 2.5f, .ease = foil::Ease::InCubic});
    co_await foil::WaitSeconds{Paced(2.5f)};

    // From here on the open flap is drawn with the bottom half of the back.
    if (foil::SceneObject* flap = SealFlap.get()) {
        if (BackBottom) flap->SetParent(BackBottom.get());
        foil::Tween::RotateTo(*flap, {.x = 180}, {.duration = 0.5f, .ease = foil::Ease::OutCubic});
    }
    co_await foil::WaitSeconds{Paced(1.5f)};

    if (foil::SceneObject* contents = Contents.get()) foil::Tween::MoveTo(*contents, {.y = 1}, {.duration = 1});
    foil::Tween::MoveTo(Object(), {.y = -1}, {.duration = 1});
    if (foil::SceneObject* confetti = Confetti.get()) foil::Tween::MoveFrom(*confetti, {.y = 1}, {.duration = 1});
    if (foil::ParticleEffect* effect = ConfettiParticleSystem.get()) effect->Play();
    // The lucky amount was stored when the envelope was filled; the counters show it as it comes out.
    if (RewardsHub* hub = player.get()) {
        if (EnvelopeType == EnvelopeTypes::Coins) hub->UpdateCoinCount();
        else if (EnvelopeType == EnvelopeTypes::Charms) hub->UpdateCharmCount();
    }
    co_await foil::WaitSeconds{Paced(1)};

    // Risen out of the envelope: only now can an item be picked.
    SetItemsTappable(true);
}

void RedEnvelope::SetItemsTappable(const bool tappable) {
    foil::SceneObject* const contents = Contents.get();
    if (!contents) return;
    for (RedEnvelopeItem* item : contents->GetComponentsInChildren<RedEnvelopeItem>(true))
        if (auto* button = item->Object().GetComponent<foil::Button>()) button->interactable = tappable;
    // The hint sits beside the contents, not among them, so that the contents hold only items;
    // it keeps its authored offset from them, wherever the open sequence has carried them.
    foil::SceneObject* const back = contents->Parent();
    foil::SceneObject* const hint = back ? back->Find(ItemsHintName) : nullptr;
    if (!hint) return;
    // Measured only on the first call, made during activation. Measuring again after the contents
    // have risen would take in that movement and leave the hint behind.
    if (!hintOffsetKnown) {
        hintOffset = hint->Position() - contents->Position();
        hintOffsetKnown = true;
    }
    if (tappable) hint->SetPosition(contents->Position() + hintOffset);
    hint->SetActive(tappable);
}

foil::Routine RedEnvelope::CloseCoroutine() {
    if (foil::ParticleEffect* effect = ConfettiParticleSystem.get()) effect->Stop();
    // Being at the top of the scene, the confetti would not follow the envelope down.
    if (foil::SceneObject* confetti = Confetti.get()) confetti->GetScene().Destroy(confetti);
    foil::Tween::MoveTo(Object(), {.y = -10}, {.duration = 1});
    // Matches the slide's duration, so the envelope is destroyed only once it has left.
    co_await foil::WaitSeconds{1};

    Object().GetScene().Destroy(&Object());
}

