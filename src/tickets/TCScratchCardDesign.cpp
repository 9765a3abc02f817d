#include "tickets/TCScratchCardDesign.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/Engine.h"
#include "platform/Fields.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "platform/Ui.h"
#include "tickets/PlayerStats.h"
#include "tickets/TCBonusPanel.h"
#include "tickets/TCPanel.h"
#include "tickets/TicketPrize.h"

void TCScratchCardDesign::Describe(foil::Fields& f) {
    f.Field("Name", Name);
    f.Field("Prizes", Prizes);
    f.Field("PrizeDenominations", PrizeDenominations);
    f.Field("BackgroundImage", BackgroundImage);
    f.Field("PreviewImage", PreviewImage);
    f.Field("Price", Price);
    f.Field("PriceText", PriceText);
    f.Field("GameNumberText", GameNumberText);
}

void TCScratchCardDesign::OnCreate() {
    DropEmptyRecords(Prizes);
    DropEmptyRecords(PrizeDenominations);
    prizeSplitAmongPanels.clear();
    numberOfPanels = static_cast<int>(Object().GetComponentsInChildren<TCPanel>().size());
    GenerateTicket();
}

void TCScratchCardDesign::OnFirstActive() {
    // The ticket slides in from the left while it straightens up.
    const foil::TweenOptions options{.duration = 0.5f, .ease = foil::Ease::OutCubic};
    foil::Tween::MoveFrom(Object(), {.x = -10.0f}, options);
    foil::Tween::RotateFrom(Object(), {.z = 5.0f}, options);
}

void TCScratchCardDesign::GenerateTicket() {
    CalculateScore();
    CalculateBasePrize();
    CalculateBasePrizeSplitAmongPanels();
    CalculateBonusPrize();
    GenerateGameNumber();
    ShowPrice();

    // The statistics count the ticket when it is generated, not when it is scratched.
    if (rebuild) return;
    foil::KeyValueStore& store = GetEngine().Store();
    const int won = foil::WrapAdd(basePrize, bonusPrize);
    if (basePrize > 0 || bonusPrize > 0) {
        PlayerStats::IncrementStat(store, "PlayerCurrentWinningStreak");
        PlayerStats::IncrementStat(store, "PlayerTotalAmountWon", won);
        PlayerStats::SetStatIfHigher(store, "PlayerHighestWinningStreak", PlayerStats::GetStat(store, "PlayerCurrentWinningStreak"));
        PlayerStats::SetStatIfHigher(store, "PlayerHighestAmountWon", won);
    } else {
        PlayerStats::SetStat(store, "PlayerCurrentWinningStreak", PlayerStats::GetStatDefault("PlayerCurrentWinningStreak"));
    }
}

void TCScratchCardDesign::CalculateScore() {
    score = DrawTicketScore(GetEngine().Rand(), rebuild ? rebuild->lucky : lucky);
}

void TCScratchCardDesign::CalculateBasePrize() { basePrize = PrizeForScore(Prizes, score); }

void TCScratchCardDesign::CalculateBasePrizeSplitAmongPanels() {
    if (numberOfPanels == 1) prizeSplitAmongPanels.push_back({basePrize});
    else if (basePrize != 0) Change({}, GetPrizeDenominationValues(), 0, 0, basePrize);
    else prizeSplitAmongPanels.push_back(std::vector<int>(static_cast<size_t>(std::max(numberOfPanels, 0)), 0));
}

void TCScratchCardDesign::Change(std::vector<int> coins, const std::vector<int>& amounts, const int highest,
                                 const int sum, const int goal) {
    EnumerateSplits(std::move(coins), amounts, highest, sum, goal, numberOfPanels, prizeSplitAmongPanels);
}

int TCScratchCardDesign::CalculateBonusPrize() {
    int sum = 0;
    for (TCBonusPanel* bonus : Object().GetComponentsInChildren<TCBonusPanel>()) {
        bonus->CalculateScore();
        sum = foil::WrapAdd(sum, bonus->CalculatePrize());
    }
    bonusPrize = sum;
    return bonusPrize;
}

void TCScratchCardDesign::GenerateGameNumber() {
    if (!GameNumberText) return;
    const std::array<int, 3> groups = DrawGameNumber(GetEngine().Rand());
    char number[32];
    std::snprintf(number, sizeof number, "%04d-%04d-%04d", groups[0], groups[1], groups[2]);
    GameNumberText->text = number;
}

void TCScratchCardDesign::ShowPrice() {
    if (PriceText) PriceText->text = std::to_string(Price);
}

void TCScratchCardDesign::SetSingleUse(const bool value) {
    singleUse = value;
    foil::Text* const price = PriceText.get();
    if (!value || !price) return;
    price->text = "FREE";
    price->fontSize = std::min(price->fontSize, 40.0f);  // a word is wider than the digits it stands in for
    // The seal's other words ("PRICE", "COINS") would make a price of it again.
    if (foil::SceneObject* seal = price->Object().Parent())
        for (foil::Text* word : seal->GetComponentsInChildren<foil::Text>())
            if (word != price) word->Object().SetActive(false);
}

std::vector<int> TCScratchCardDesign::GetPrizeDenominationValues() const {
    std::vector<int> values;
    values.reserve(PrizeDenominations.size());
    for (const auto& d : PrizeDenominations) values.push_back(d->Value);
    return values;
}

std::vector<int> TCScratchCardDesign::GetBasePrizeSplitAmongPanels() {
    return PickSplit(prizeSplitAmongPanels, basePrize, numberOfPanels, GetEngine().Rand());
}

int TCScratchCardDesign::GetPrize() const { return foil::WrapAdd(basePrize, bonusPrize); }

bool TCScratchCardDesign::randomBool() { return GetEngine().Rand().Value() >= 0.5f; }

std::string TCScratchCardDesign::LogName() const { return Object().Name(); }

foil::SceneObject* InstantiateDesign(foil::Resources& resources, const foil::Template& tmpl, const bool lucky,
                                     foil::SceneObject* parent) {
    const std::shared_ptr<foil::SceneObject> tree = resources.Build(tmpl);
    if (!tree) return nullptr;
    if (auto* design = tree->GetComponent<TCScratchCardDesign>()) design->SetLucky(lucky);
    foil::Scene& scene = parent ? parent->GetScene() : tree->GetScene();
    scene.Attach(tree, parent);
    return tree.get();
}
