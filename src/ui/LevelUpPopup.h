#pragma once
// The banner that announces a new level: it slides down from above the top edge, shows the
// level's bonus coins and newly unlocked tickets, and leaves by itself after 9.3 s.
#include <cstdint>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "play/HubViews.h"

class LevelUpPopup : public LevelUpView {
public:
    foil::Ref<foil::SceneObject> BonusCoins;       // has a child "BonusText" with a text
    foil::Ref<foil::SceneObject> NewCardsAtLevel;  // the line announcing new tickets
    foil::Ref<foil::SceneObject> LevelReached;     // optional: a text that shows the level reached
    float canvasHeight = 0;                        // canvas units, taken on every showing

    void Describe(foil::Fields& f) override;

    void ShowLevelUpPopup(int32_t coins, bool newCards) override;
    foil::Routine PopupAnimation();
    foil::Routine PopupAnimationHide();
};
