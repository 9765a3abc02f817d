/*
 * Decides what a scratch ticket pays and writes its labels. GenerateTicket draws a score, looks up
 * the base prize for it, collects the candidate splits of that prize among the main panels, adds
 * up the bonus panels' prizes and finally counts the result in the statistics. The steps hand
 * their results on through members, so their order matters. One candidate split is picked later,
 * through GetBasePrizeSplitAmongPanels, and Facts carries the outcome to the panels. Since the
 * draws share one generator, adding or reordering a draw changes the tickets that follow from the
 * same state.
 */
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


void TCScratchCardDesign::OnFirstActive() {
    // The ticket slides in from the left while it straightens up.
    const foil::TweenOptions options{.duration = 0.5f, .ease = foil::Ease::OutCubic};
    foil::Tween::MoveFrom(Object(), {.x = -10.0f}, options);
    foil::Tween::RotateFrom(Object(), {.z = 5.0f}, options);
}

void TCScratchCardDesign::GenerateTicket(foil::Random& random, foil::KeyValueStore* statistics,
                                         const TicketPanels* panels) {
    // Empty records go first because GetPrizeDenominationValues reads every entry without a null
    // check.
    DropEmptyRecords(Prizes);
    DropEmptyRecords(PrizeDenominations);
    // The split step only appends, so candidates left from an earlier deal on the same tree would
    // mix with the new ones.
    prizeSplitAmongPanels.clear();
    numberOfPanels = static_cast<int>(panels ? panels->main.size() : Object().GetComponentsInChildren<TCPanel>().size());

    // The score selects the base prize, which the split and the bonus panels' facts both read.
    CalculateScore(random);
    CalculateBasePrize();
    CalculateBasePrizeSplitAmongPanels();
    CalculateBonusPrize(random, panels ? &panels->bonus : nullptr);
    GenerateGameNumber(random);
    ShowPrice();

    // The statistics count the ticket when it is generated, not when it is scratched.
    if (!statistics) return;
    foil::KeyValueStore& store = *statistics;
    // Both prizes count as one win: a base of 50 and a bonus of 20 add 70 to the total and are
    // compared as 70 with the highest amount.
    const int won = foil::WrapAdd(basePrize, bonusPrize);
    if (basePrize > 0 || bonusPrize > 0) {
        PlayerStats::IncrementStat(store, "PlayerCurrentWinningStreak");
        PlayerStats::IncrementStat(store, "PlayerTotalAmountWon", won);
        // The streak is read back after its increment, so this win is included: a streak of 4 is
        // compared as 5.
        PlayerStats::SetStatIfHigher(store, "PlayerHighestWinningStreak", PlayerStats::GetStat(store, "PlayerCurrentWinningStreak"));
        PlayerStats::SetStatIfHigher(store, "PlayerHighestAmountWon", won);
    } else {
        // A losing ticket ends only the current streak; the totals and records stay.
        PlayerStats::SetStat(store, "PlayerCurrentWinningStreak", PlayerStats::GetStatDefault("PlayerCurrentWinningStreak"));
    }
}

void TCScratchCardDesign::CalculateScore(foil::Random& random) { score = DrawTicketScore(random, lucky); }

void TCScratchCardDesign::CalculateBasePrize() { basePrize = PrizeForScore(Prizes, score); }

void TCScratchCardDesign::CalculateBasePrizeSplitAmongPanels() {
    // A single panel takes the whole base prize, even 0, so nothing needs enumerating.
    if (numberOfPanels == 1) prizeSplitAmongPanels.push_back({basePrize});
    else if (basePrize != 0) Change({}, GetPrizeDenominationValues(), 0, 0, basePrize);
    else prizeSplitAmongPanels.push_back(std::vector<int>(static_cast<size_t>(std::max(numberOfPanels, 0)), 0));
}

void TCScratchCardDesign::Change(std::vector<int> coins, const std::vector<int>& amounts, const int highest,
                                 const int sum, const int goal) {
    EnumerateSplits(std::move(coins), amounts, highest, sum, goal, numberOfPanels, prizeSplitAmongPanels);
}

int TCScratchCardDesign::CalculateBonusPrize(foil::Random& random, const std::vector<TCBonusPanel*>* panels) {
    // The facts are taken once, after the base prize is set, and every bonus panel gets the same
    // ones.
    const DesignFacts facts = Facts();
    int sum = 0;
    std::vector<TCBonusPanel*> found;
    if (!panels) {
        found = Object().GetComponentsInChildren<TCBonusPanel>();
        panels = &found;
    }
    for (TCBonusPanel* bonus : *panels) {
        // Each panel's score is drawn before its prize is worked out, one panel after another in
        // list order.
        bonus->CalculateScore(random);
        sum = foil::WrapAdd(sum, bonus->CalculatePrize(facts));
    }
    bonusPrize = sum;
    return bonusPrize;
}

void TCScratchCardDesign::GenerateGameNumber(foil::Random& random) {
    // Without the label no numbers are drawn either, so the generator moves on only for designs
    // that show a game number.
    if (!GameNumberText) return;
    const std::array<int, 3> groups = DrawGameNumber(random);
    char number[32];
    // Each group is padded with zeros to four digits: 7, 42 and 1234 read 0007-0042-1234.
    std::snprintf(number, sizeof number, "%04d-%04d-%04d", groups[0], groups[1], groups[2]);
    GameNumberText->text = number;
}

void TCScratchCardDesign::ShowPrice() {
    if (PriceText) PriceText->text = std::to_string(Price);
}

// Has to follow GenerateTicket, whose ShowPrice would write the number over FREE. Passing false
// only clears the flag; the label and the hidden words stay as they are.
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

DesignFacts TCScratchCardDesign::Facts() const {
    DesignFacts facts;
    // This points at the design's own list, so the facts must not outlive the design; the
    // denomination values beside it are a copy.
    facts.prizeDenominations = &PrizeDenominations;
    facts.denominationValues = GetPrizeDenominationValues();
    facts.basePrize = basePrize;
    facts.topPrize = GetTopPrize();
    facts.name = LogName();
    return facts;
}

// Needs the candidates and the panel count that GenerateTicket leaves behind.
std::vector<int> TCScratchCardDesign::GetBasePrizeSplitAmongPanels(foil::Random& random) {
    return PickSplit(prizeSplitAmongPanels, basePrize, numberOfPanels, random);
}

int TCScratchCardDesign::GetPrize() const { return foil::WrapAdd(basePrize, bonusPrize); }

bool TCScratchCardDesign::randomBool(foil::Random& random) { return random.Value() >= 0.5f; }

std::string TCScratchCardDesign::LogName() const { return Object().Name(); }

