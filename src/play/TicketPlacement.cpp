#include "play/TicketPlacement.h"

#include <algorithm>
#include <vector>

#include "platform/SceneObject.h"
#include "platform/Ui.h"

namespace {

// A row no taller than this is a caption or a legend, read with the row it names: a ribbon (it
// has a picture) heads the row below it, a line of text describes the row above it.
constexpr float ThinRow = 80;
// A child at least this share of the design's height is a backdrop: it stretches with the rows.
constexpr float BackdropShare = 0.6f;

struct Row {
    float bottom = 0, top = 0;
    bool picture = false;
    std::vector<foil::SceneObject*> members;

    void Take(const Row& other) {
        bottom = std::min(bottom, other.bottom);
        top = std::max(top, other.top);
        picture = picture || other.picture;
        members.insert(members.end(), other.members.begin(), other.members.end());
    }
};

bool PlacedByItsCentre(const foil::RectTransform& rect) { return rect.anchorMin == rect.anchorMax; }

float Bottom(const foil::RectTransform& rect) { return rect.anchoredPosition.y - rect.sizeDelta.y * rect.pivot.y; }

// The design's children as horizontal rows, top first: children whose heights overlap share one.
std::vector<Row> RowsOf(const std::vector<foil::SceneObject*>& children) {
    std::vector<Row> single;
    for (foil::SceneObject* child : children) {
        const foil::RectTransform& rect = child->Rect();
        Row row{Bottom(rect), Bottom(rect) + rect.sizeDelta.y,
                child->GetComponentInChildren<foil::Image>(true) != nullptr, {child}};
        single.push_back(std::move(row));
    }
    std::sort(single.begin(), single.end(), [](const Row& a, const Row& b) { return a.top > b.top; });
    std::vector<Row> rows;
    for (const Row& row : single) {
        if (!rows.empty() && row.top > rows.back().bottom) rows.back().Take(row);
        else rows.push_back(row);
    }
    return rows;
}

// Each thin row joins the row it belongs with, so that a caption never drifts from its panel: a
// ribbon the row below, a line of text the row above (each the other way at an end).
std::vector<Row> GroupsOf(const std::vector<Row>& rows) {
    std::vector<Row> groups;
    Row heading;
    bool headingPending = false;
    for (const Row& row : rows) {
        const bool thin = row.top - row.bottom <= ThinRow;
        if (thin && (row.picture || headingPending || groups.empty())) {
            if (headingPending) heading.Take(row);
            else heading = row;
            headingPending = true;
            continue;
        }
        if (thin) {
            groups.back().Take(row);
            continue;
        }
        Row group = row;
        if (headingPending) group.Take(heading);
        headingPending = false;
        groups.push_back(std::move(group));
    }
    if (headingPending) {
        if (groups.empty()) groups.push_back(heading);
        else groups.back().Take(heading);
    }
    return groups;
}

}  // namespace

TicketPlacement PlaceTicket(const foil::Vec2 canvasSize, const foil::Vec2 designSize, const float inset,
                            const TicketRoom room) {
    TicketPlacement placement;
    if (designSize.x <= 0 || designSize.y <= 0) return placement;
    const float height = canvasSize.y - room.top - inset - room.bottom;
    const float wide = (canvasSize.x - room.sides) / designSize.x;
    const float tall = height / designSize.y;
    placement.scale = std::max(1.0f, std::min(wide, tall));
    // The reference screen has no room to spare: the ticket lies there as authored.
    if (placement.scale <= 1) return placement;
    placement.extra = std::max(0.0f, height / placement.scale - designSize.y);
    placement.centreY = (room.bottom - room.top - inset) / 2;
    return placement;
}

void StretchTicket(foil::SceneObject& card, const float extra) {
    if (extra <= 0) return;
    const float height = card.Rect().sizeDelta.y;
    // The tallest child is the backdrop the panels lie on: what lies above it is the header, what
    // lies below it the footer, and the rows on it share the extra height between them.
    foil::SceneObject* backdrop = nullptr;
    for (const auto& child : card.Children()) {
        const foil::RectTransform& rect = child->Rect();
        if (PlacedByItsCentre(rect) && rect.sizeDelta.y >= height * BackdropShare &&
            (!backdrop || rect.sizeDelta.y > backdrop->Rect().sizeDelta.y))
            backdrop = child.get();
    }
    if (!backdrop) return;
    const float backBottom = Bottom(backdrop->Rect()), backTop = backBottom + backdrop->Rect().sizeDelta.y;
    std::vector<foil::SceneObject*> header, footer, onBackdrop;
    for (const auto& child : card.Children()) {
        const foil::RectTransform& rect = child->Rect();
        if (child.get() == backdrop || !PlacedByItsCentre(rect)) continue;
        const float centre = Bottom(rect) + rect.sizeDelta.y / 2;
        (centre > backTop ? header : centre < backBottom ? footer : onBackdrop).push_back(child.get());
    }
    const std::vector<Row> groups = GroupsOf(RowsOf(onBackdrop));

    // The header rises by half the extra height and the footer sinks by half. The gaps between
    // the rows on the backdrop grow by one share each, the two gaps at its ends by half a share.
    const float share = extra / static_cast<float>(std::max<size_t>(1, groups.size()));
    std::vector<float> shifts;
    for (size_t k = 0; k < groups.size(); ++k) shifts.push_back(extra / 2 - share / 2 - share * static_cast<float>(k));

    for (foil::SceneObject* child : header) child->Rect().anchoredPosition.y += extra / 2;
    for (foil::SceneObject* child : footer) child->Rect().anchoredPosition.y -= extra / 2;
    for (size_t k = 0; k < groups.size(); ++k)
        for (foil::SceneObject* member : groups[k].members) member->Rect().anchoredPosition.y += shifts[k];
    // The backdrop keeps its margins around its first and last rows.
    foil::RectTransform& rect = backdrop->Rect();
    const float top = backTop + (shifts.empty() ? extra / 2 : shifts.front());
    const float bottom = backBottom + (shifts.empty() ? -extra / 2 : shifts.back());
    rect.sizeDelta.y = top - bottom;
    rect.anchoredPosition.y = bottom + rect.sizeDelta.y * rect.pivot.y;
    card.Rect().sizeDelta.y += extra;
}
