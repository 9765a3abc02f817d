/*
 * Prints the exact chances of ticket designs, as an aligned text table or as JSON. RunOdds settles
 * which designs to treat, builds one engine for their resources and collects a DesignOdds for each
 * before it writes a result, so a design that does not load ends the run with nothing on standard
 * output. Text and KindJson then render the same figures, the normal and the lucky ticket side by
 * side or as two objects. The chances themselves come from ComputeOdds; the code here picks
 * designs and formats numbers.
 */
#include <cstdio>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Commands.h"
#include "app/Designs.h"
#include "platform/Engine.h"
#include "tickets/DesignResource.h"
#include "tickets/Odds.h"

namespace foil {

const char* const OddsHelp =
    "How the odds are worked out: exactly, from the design's data and the way the game draws, "
    "never by sampling. A score comes from the shared generator's uniform value, 24 random bits "
    "over 2^24 - 1 steps, rounded to millionths with ties to even in single precision as a ticket "
    "does; the score grows with the bits, so the bits that give each interval of scores are a run "
    "whose ends a binary search finds, and their count gives the interval's chance exactly. "
    "A lucky score is that score doubled up to 0.5, mapped to (s + 9) / 10 and halved towards 1 "
    "0 to 5 times, each number of halvings with its own chance (1/2, 1/4, 1/8, 1/16, 1/32, 1/32), "
    "all in single precision. A tier is reached when the score is strictly above its MinScore, and "
    "the game's own table functions give the prize of every score. Each bonus panel draws its own "
    "score (no boost): a yes-or-no, treasure-hunt or exact-sum panel pays from its table, a "
    "multiplier panel pays the base prize times (multiplier - 1), its multiplier found in table "
    "order and capped by the top prize. Base and bonus draws are independent, so the distribution "
    "of the whole prize is their product, summed in long double. The return to player is the "
    "expected prize divided by the price. Designs are taken from resources/Cards/ of the assets "
    "folder (--assets).";

namespace {

nlohmann::json OutcomesJson(const std::vector<Outcome>& outcomes) {
    // Made an array outright, so that a list without outcomes is written as [] and not as null.
    nlohmann::json list = nlohmann::json::array();
    for (const Outcome& o : outcomes)
        list.push_back({{"value", o.value}, {"chance", static_cast<double>(o.chance)}});
    return list;
}

nlohmann::json KindJson(const KindOdds& kind) {
    // Narrowed to double, the type in which JSON numbers are held here; the text table hands the
    // long double itself to Fixed.
    return {{"rtp", static_cast<double>(kind.rtp)},
            {"hit_rate", static_cast<double>(kind.hitRate)},
            {"expected_prize", static_cast<double>(kind.expectedPrize)},
            {"no_base_prize", static_cast<double>(kind.noBasePrize)},
            {"tiers", OutcomesJson(kind.tiers)},
            {"prizes", OutcomesJson(kind.prizes)}};
}

const char* BonusTypeName(const int type) {
    // The position in this list is the type number, so the order is fixed: 1 has to stay the
    // multiplier, which Text also tests for by number.
    static const char* const Names[] = {"yes or no", "multiplier", "treasure hunt", "number of charms",
                                        "number of coins", "exact sum"};
    // A type of -1 or 6 gets the fallback name instead of reading outside the six entries.
    return type >= 0 && type < 6 ? Names[type] : "unknown type";
}

std::string Row(const std::string& label, const std::string& normal, const std::string& lucky) {
    char line[160];
    // The label is padded on the right to 30 columns and each figure on the left to 18, which
    // keeps the rows under their header.
    std::snprintf(line, sizeof line, "  %-30s %18s %18s\n", label.c_str(), normal.c_str(), lucky.c_str());
    return line;
}

std::string Fixed(const long double x, const char* format) {
    char text[48];
    // The format has to hold one long double conversion such as %.4Lf, since x is passed as that
    // type; a plain %f would be undefined behaviour.
    std::snprintf(text, sizeof text, format, x);
    return text;
}

std::string Text(const DesignOdds& d) {
    std::ostringstream out;
    out << d.design << ": price " << d.price << ", top prize " << d.topPrize << "\n";
    out << Row("", "normal", "lucky");
    // One index walks both kinds, so the lucky tiers have to be as many as the normal ones and in
    // the same order.
    for (size_t i = 0; i < d.normal.tiers.size(); ++i)
        out << Row("base prize " + std::to_string(d.normal.tiers[i].value), OneIn(d.normal.tiers[i].chance),
                   OneIn(d.lucky.tiers[i].chance));
    out << Row("no base prize", OneIn(d.normal.noBasePrize), OneIn(d.lucky.noBasePrize));
    for (const BonusOdds& b : d.bonus) {
        out << "  bonus panel \"" << b.panel << "\" (" << BonusTypeName(b.type) << ")"
            << (b.outcomes.empty() ? ": pays nothing by itself" : "") << "\n";
        for (const Outcome& o : b.outcomes) {
            const std::string label = b.type == 1 ? "multiplier " + std::to_string(o.value)
                                                  : "prize " + std::to_string(o.value);
            // A bonus panel's draw gets no boost: the same chance on both kinds.
            out << Row("  " + label, OneIn(o.chance), OneIn(o.chance));
        }
    }
    out << Row("wins anything", OneIn(d.normal.hitRate), OneIn(d.lucky.hitRate));
    out << Row("expected prize", Fixed(d.normal.expectedPrize, "%.4Lf"), Fixed(d.lucky.expectedPrize, "%.4Lf"));
    // The return is kept as a fraction of the price: 0.85 is printed as "85.0000 %", the doubled
    // sign in the format giving the single one.
    out << Row("return to player", Fixed(d.normal.rtp * 100, "%.4Lf %%"), Fixed(d.lucky.rtp * 100, "%.4Lf %%"));
    return out.str();
}

}  // namespace

int RunOdds(const OddsOptions& options) {
    const std::string assetsDir = AssetsDirOr(options.assetsDir);
    // Designs named in the options keep their given order; the assets folder is listed when none
    // is named.
    const std::vector<std::string> designs = options.designs.empty() ? DesignNames(assetsDir) : options.designs;
    if (designs.empty()) {
        std::cerr << "foil odds: no ticket designs in " << assetsDir << "/resources/Cards\n";
        // 2 means there was nothing to work on, 1 below that a design did not load.
        return 2;
    }
    EngineConfig config;
    config.assetsDir = assetsDir;
    config.storePath = ":memory:";
    config.seed = 1;
    Engine engine(config);

    std::vector<DesignOdds> all;
    for (const std::string& name : designs) {
        std::optional<DesignOdds> odds = ComputeOdds(engine.GetResources(), ResourceOfDesign(name));
        if (!odds) {
            std::cerr << "foil odds: " << DesignDoesNotLoad(engine.GetResources(), name) << "\n";
            return 1;
        }
        odds->design = name;  // the machine name, whatever the root object is called
        all.push_back(std::move(*odds));
    }

    if (options.json) {
        nlohmann::json out;
        out["designs"] = nlohmann::json::array();
        for (const DesignOdds& d : all) {
            nlohmann::json bonus = nlohmann::json::array();
            for (const BonusOdds& b : d.bonus)
                bonus.push_back({{"panel", b.panel}, {"type", b.type}, {"outcomes", OutcomesJson(b.outcomes)}});
            out["designs"].push_back({{"design", d.design},
                                      {"price", d.price},
                                      {"top_prize", d.topPrize},
                                      {"normal", KindJson(d.normal)},
                                      {"lucky", KindJson(d.lucky)},
                                      {"bonus", bonus}});
        }
        std::cout << out.dump(2) << "\n";
        return 0;
    }
    std::string text;
    // The newline goes before each design but the first, so blank lines separate the tables and
    // none leads or trails.
    for (size_t i = 0; i < all.size(); ++i) text += (i ? "\n" : "") + Text(all[i]);
    std::cout << text;
    return 0;
}

}  // namespace foil
