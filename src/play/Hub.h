#pragma once
// What the other folders ask of the hub, the Player on the object "EventSystem". The menus and
// the rewards each reach it through a narrow interface of their own, never through the whole
// Player, and every component finds it through FindHub.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/Services.h"
#include "platform/Ref.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"

// What the rewards ask: pay coins and charms and show them, say so, hold the top bar's buttons
// still while an envelope is open, and load the tickets it holds.
class RewardsHub {
public:
    virtual int32_t AddPlayerCoins(int32_t count) = 0;
    virtual int32_t AddPlayerCharms(int32_t count) = 0;
    virtual void UpdateCoinCount() = 0;
    virtual void UpdateCharmCount() = 0;
    virtual void Commentary(const std::string& comment) = 0;
    virtual void SetTopButtonsInteractable(bool interactable) = 0;
    virtual void SetLucky(bool lucky) = 0;
    virtual void LoadCard(const std::string& cardResource, bool singleUse, int32_t riggedCoins,
                          int32_t riggedCharms) = 0;
    // The object the envelope is placed under ("Canvas").
    virtual foil::SceneObject* GetCanvas() const = 0;

protected:
    ~RewardsHub() = default;
};

// What the menus and popups ask: buy a ticket, read and write the settings, the popup mask and the
// canvas they measure.
class MenuHub {
public:
    virtual void BuyCard(const std::string& cardResource, int32_t price, bool lucky) = 0;
    virtual int32_t GetSettingScratchingSounds() = 0;
    virtual int32_t GetSettingMusic() = 0;
    virtual int32_t GetSettingScratchNearlyCompleteCards() = 0;
    virtual void SetSettingScratchingSounds(int32_t setting) = 0;
    virtual void SetSettingMusic(int32_t setting) = 0;
    virtual void SetSettingScratchNearlyCompleteCards(int32_t setting) = 0;
    virtual int32_t GetSettingVibration() = 0;
    virtual void SetSettingVibration(int32_t setting) = 0;
    virtual int32_t GetSettingReduceMotion() = 0;
    virtual void SetSettingReduceMotion(int32_t setting) = 0;
    virtual foil::SceneObject* GetPopupMask() const = 0;
    virtual foil::SceneObject* GetCanvas() const = 0;

protected:
    ~MenuHub() = default;
};

// What the lucky ticket's mark asks: the ticket on screen and whether it was bought lucky.
class TicketHub {
public:
    // Null when no ticket is on screen.
    virtual foil::SceneObject* ShownTicket() const = 0;
    virtual bool IsLucky() const = 0;

protected:
    ~TicketHub() = default;
};

// Shows a video advertisement, for the hub's advertising cadence: the advertising component
// installs it on its engine when it is created; without one the cadence only counts.
struct VideoAdvert : foil::Service {
    std::function<void()> show;
};

// The hub of a scene seen as Interface (the Player itself, or one of the interfaces above); null
// when "EventSystem" is missing or inactive or holds none.
template <class Interface>
Interface* FindHub(const foil::Scene& scene) {
    foil::SceneObject* const hub = scene.Find("EventSystem");
    return hub ? hub->GetComponent<Interface>() : nullptr;
}

// A kept reference to the hub through one of its interfaces: empty once the hub is destroyed.
template <class Interface>
class HubRef {
public:
    HubRef() = default;
    HubRef(Interface* hub) : component(dynamic_cast<foil::Component*>(hub)) {}
    Interface* get() const { return dynamic_cast<Interface*>(component.get()); }
    Interface* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    foil::Ref<foil::Component> component;
};
