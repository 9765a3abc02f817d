#pragma once
// A button that closes the panel or popup it sits in, and always takes the popup mask away.
#include "platform/Ref.h"
#include "play/HubViews.h"

class CloseButton : public PanelCloser {
public:
    foil::Ref<foil::SceneObject> PopupMask;  // fetched from the Player
    bool ClosePopupMask = false;  // on first activation, show the mask directly behind the parent
    bool DestroyParent = false;   // closing destroys the parent instead of hiding it

    void Describe(foil::Fields& f) override;
    void OnFirstActive() override;

    void CloseParent() override;
};
