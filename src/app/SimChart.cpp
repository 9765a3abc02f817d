/*
 * Draws the simulated frequency of each prize beside its exact chance as one SVG document, written
 * piece by piece into a single string stream. PrizeChartSvg sets the size, title, legend and grid,
 * and Panel draws one design at the offset it is given. Bars from the simulation and ticks from
 * the exact odds go through the same logarithmic scale, so a tick at the top of its bar means that
 * both agree, for rare prizes as well as common ones.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>

#include "app/Simulation.h"

namespace foil {

namespace {

constexpr double PanelWidth = 640, PanelHeight = 340;
// Margins inside a panel: they leave a plot 640 - 78 - 16 = 546 wide and 340 - 58 - 58 = 224 high.
constexpr double Left = 78, Right = 16, Top = 58, Bottom = 58;
constexpr double Header = 44;
constexpr int Decades = 7;  // the chance axis runs from 1 down to 1 in 10^7
constexpr const char* NormalColour = "#4c78a8";
constexpr const char* LuckyColour = "#f58518";

// Goes over the input once, character by character, so the ampersands it writes itself are not
// escaped again.
std::string Escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

std::string Number(const double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", x);
    return text;
}

// Takes a fraction: 0.925 gives "92.5 %".
std::string Percent(const long double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1Lf %%", x * 100);
    return text;
}

// The decade must lie in 0 to Decades, as it indexes the table directly; a larger Decades needs
// more labels here.
const char* DecadeLabel(const int decade) {
    static const char* const Labels[] = {"1",         "1 in 10",   "1 in 100", "1 in 1k",
                                         "1 in 10k",  "1 in 100k", "1 in 1M",  "1 in 10M"};
    return Labels[decade];
}

// Zero stands for a kind that was not simulated, a run without tickets and a prize never seen
// alike; Panel draws no bar for any of them.
long double Frequency(const SimFigures* f, const int value) {
    if (!f || f->tickets <= 0) return 0;
    const auto it = f->prizes.find(value);
    return it == f->prizes.end() ? 0.0L : static_cast<long double>(it->second) / f->tickets;
}

void Panel(std::ostringstream& svg, const ChartDesign& d, const double x0, const double y0) {
    const double plotX = x0 + Left, plotY = y0 + Top;
    const double plotW = PanelWidth - Left - Right, plotH = PanelHeight - Top - Bottom;
    // The negative logarithm counts the decades below certainty, and y grows downwards: chance 1
    // lies at plotY, and 0.01 lies 2 / 7 * 224 = 64 pixels lower. Anything rarer than 1 in 10^7 is
    // held at the bottom line. The chance must be above zero, which both callers check first.
    const auto yOf = [&](const long double chance) {
        const double decades = std::clamp(-std::log10(static_cast<double>(chance)), 0.0, double(Decades));
        return plotY + decades / Decades * plotH;
    };

    svg << "<g>\n<rect x=\"" << Number(x0 + 4) << "\" y=\"" << Number(y0 + 4) << "\" width=\""
        << Number(PanelWidth - 8) << "\" height=\"" << Number(PanelHeight - 8)
        << "\" rx=\"6\" fill=\"#ffffff\" stroke=\"#d0d0d0\"/>\n";
    svg << "<text x=\"" << Number(x0 + 16) << "\" y=\"" << Number(y0 + 26)
        << "\" font-size=\"16\" font-weight=\"bold\">" << Escape(d.design) << "</text>\n";
    // Index 0 of the exact figures belongs to normal and 1 to lucky, the same order the loop over
    // the kinds below uses.
    std::string rtp = "RTP";
    if (d.normal) rtp += "  normal " + Percent(d.normal->Rtp()) + " (exact " + Percent(d.exactRtp[0]) + ")";
    if (d.lucky) rtp += "  lucky " + Percent(d.lucky->Rtp()) + " (exact " + Percent(d.exactRtp[1]) + ")";
    svg << "<text x=\"" << Number(x0 + 16) << "\" y=\"" << Number(y0 + 45) << "\" font-size=\"12\" fill=\"#444\">"
        << Escape(rtp) << "</text>\n";

    for (int decade = 0; decade <= Decades; ++decade) {
        const double y = plotY + static_cast<double>(decade) / Decades * plotH;
        svg << "<line x1=\"" << Number(plotX) << "\" y1=\"" << Number(y) << "\" x2=\"" << Number(plotX + plotW)
            << "\" y2=\"" << Number(y) << "\" stroke=\"#e4e4e4\"/>\n";
        svg << "<text x=\"" << Number(plotX - 6) << "\" y=\"" << Number(y + 4)
            << "\" font-size=\"10\" text-anchor=\"end\" fill=\"#555\">" << DecadeLabel(decade) << "</text>\n";
    }

    // Collects the values seen in either kind and those with an exact chance, so a prize that is
    // possible but was never drawn still gets its place. The set sorts them and gives both kinds
    // one shared slot per value.
    std::set<int> values;
    for (const SimFigures* f : {d.normal, d.lucky})
        if (f)
            for (const auto& [value, count] : f->prizes) values.insert(value);
    for (const auto& kind : d.exact)
        for (const auto& [value, chance] : kind)
            if (chance > 0) values.insert(value);
    if (values.empty()) return;

    // Slots are equally wide, whatever the gaps between the values. Six prizes give slots of 546 /
    // 6 = 91, where 36 % would be 32.76 and the bar is held at 28.
    const double group = plotW / static_cast<double>(values.size());
    const double bar = std::min(group * 0.36, 28.0);
    const bool staggered = values.size() > 9;
    int index = 0;
    for (const int value : values) {
        const double centre = plotX + group * (index + 0.5);
        const SimFigures* kinds[2] = {d.normal, d.lucky};
        for (int k = 0; k < 2; ++k) {
            // The normal bar ends at the centre of the slot and the lucky one starts there.
            const double left = centre + (k == 0 ? -bar : 0.0);
            const long double f = Frequency(kinds[k], value);
            if (f > 0) {
                const double top = yOf(f);
                svg << "<rect x=\"" << Number(left) << "\" y=\"" << Number(top) << "\" width=\"" << Number(bar - 1)
                    << "\" height=\"" << Number(plotY + plotH - top) << "\" fill=\""
                    << (k == 0 ? NormalColour : LuckyColour) << "\"/>\n";
            }
            const auto it = d.exact[k].find(value);
            // The tick does not depend on the bar: it also shows where no ticket won the prize,
            // but not for a kind that was not simulated.
            if (kinds[k] && it != d.exact[k].end() && it->second > 0) {
                const double y = yOf(it->second);
                svg << "<line x1=\"" << Number(left - 1) << "\" y1=\"" << Number(y) << "\" x2=\"" << Number(left + bar)
                    << "\" y2=\"" << Number(y) << "\" stroke=\"#111\" stroke-width=\"2\"/>\n";
            }
        }
        const double labelY = plotY + plotH + 14;
        // Many prizes: every other label one line lower, so that neighbours do not overlap.
        const double y = labelY + (staggered && index % 2 == 1 ? 12.0 : 0.0);
        svg << "<text x=\"" << Number(centre) << "\" y=\"" << Number(y) << "\" font-size=\"10\" fill=\"#333\" "
            << "text-anchor=\"middle\">" << value << "</text>\n";
        ++index;
    }
    svg << "<line x1=\"" << Number(plotX) << "\" y1=\"" << Number(plotY + plotH) << "\" x2=\"" << Number(plotX + plotW)
        << "\" y2=\"" << Number(plotY + plotH) << "\" stroke=\"#888\"/>\n";
    svg << "<text x=\"" << Number(plotX + plotW / 2) << "\" y=\"" << Number(y0 + PanelHeight - 10)
        << "\" font-size=\"11\" text-anchor=\"middle\" fill=\"#555\">prize (coins)</text>\n</g>\n";
}

}  // namespace

std::string PrizeChartSvg(const std::vector<ChartDesign>& designs) {
    const int columns = designs.size() > 1 ? 2 : 1;
    // Rounds up: three designs in two columns take (3 + 2 - 1) / 2 = 2 rows. No designs give 0
    // rows, and the height below still leaves room for one.
    const int rows = static_cast<int>((designs.size() + columns - 1) / columns);
    const double width = PanelWidth * columns, height = Header + PanelHeight * std::max(rows, 1);
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Number(width) << "\" height=\"" << Number(height)
        << "\" viewBox=\"0 0 " << Number(width) << " " << Number(height)
        << "\" font-family=\"DejaVu Sans, sans-serif\">\n";
    svg << "<rect width=\"100%\" height=\"100%\" fill=\"#f6f6f6\"/>\n";
    svg << "<text x=\"16\" y=\"28\" font-size=\"18\" font-weight=\"bold\">Chance of each prize</text>\n";
    // Two columns put the legend at 1280 - 430 = 850; one column would give 210, which is raised
    // to 260 to keep it right of the title.
    const double legend = std::max(260.0, width - 430);
    svg << "<rect x=\"" << Number(legend) << "\" y=\"16\" width=\"14\" height=\"14\" fill=\"" << NormalColour
        << "\"/><text x=\"" << Number(legend + 20) << "\" y=\"28\" font-size=\"13\">normal</text>\n";
    svg << "<rect x=\"" << Number(legend + 90) << "\" y=\"16\" width=\"14\" height=\"14\" fill=\"" << LuckyColour
        << "\"/><text x=\"" << Number(legend + 110) << "\" y=\"28\" font-size=\"13\">lucky</text>\n";
    svg << "<line x1=\"" << Number(legend + 170) << "\" y1=\"23\" x2=\"" << Number(legend + 190)
        << "\" y2=\"23\" stroke=\"#111\" stroke-width=\"2\"/><text x=\"" << Number(legend + 196)
        << "\" y=\"28\" font-size=\"13\">exact chance (foil odds)</text>\n";
    for (size_t i = 0; i < designs.size(); ++i) {
        // Fills row by row: index 3 lands in the second column of the second row, at x 640 and y
        // 44 + 340 = 384.
        const double x = PanelWidth * static_cast<double>(i % columns);
        const double y = Header + PanelHeight * static_cast<double>(i / columns);
        Panel(svg, designs[i], x, y);
    }
    svg << "</svg>\n";
    return svg.str();
}

}  // namespace foil
