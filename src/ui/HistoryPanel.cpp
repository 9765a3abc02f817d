/*
 * The record is copied once, newest first, and shown through a fixed set of row slots that are
 * refilled as the page changes. The index of the top row is the one piece of paging state: buttons
 * and drags both go through ScrollTo, which snaps it to a page boundary and redraws. A tap adds
 * the slot's number to that index to find the entry, rebuilds its ticket and swaps the list view
 * for the replay view. Returning destroys the rebuilt ticket and redraws the same page.
 */
#include "ui/HistoryPanel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Fields.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "play/CardList.h"
#include "play/TicketHistory.h"
#include "tickets/TCScratchCardDesign.h"

namespace {

// A row without the named child, or a child without a text, is passed over, so a template may
// leave a column out.
void SetText(foil::SceneObject& row, const char* child, const std::string& text) {
    if (foil::SceneObject* object = row.Find(child))
        if (auto* label = object->GetComponent<foil::Text>()) label->text = text;
}

void SetActive(const foil::Ref<foil::SceneObject>& object, const bool active) {
    if (object) object->SetActive(active);
}

// A paging button that cannot act says why in its words as well as by its dimmed colour: the
// first page is the newest, the last the oldest.
void SetInteractable(const foil::Ref<foil::SceneObject>& object, const bool interactable, const char* able,
                     const char* unable) {
    if (!object) return;
    if (auto* button = object->GetComponent<foil::Button>()) button->interactable = interactable;
    if (auto* label = object->GetComponentInChildren<foil::Text>()) label->text = interactable ? able : unable;
}

std::string When(const int32_t epoch) { return foil::FormatTime(epoch, "%d %b %Y, %H:%M", foil::TimeZone::Local); }

// The price is one number whose currency depends on the kind: charms for a lucky ticket, coins for
// the rest, and an envelope is free whatever its price field holds.
std::string Cost(const foil::HistoryRow& row) {
    if (row.kind == "envelope") return "Free";
    if (row.kind == "lucky") return foil::GroupDigits(row.price) + (row.price == 1 ? " charm" : " charms");
    return foil::GroupDigits(row.price) + (row.price == 1 ? " coin" : " coins");
}

std::string Won(const foil::HistoryRow& row) { return row.prize > 0 ? "Won " + foil::GroupDigits(row.prize) : "No win"; }

// What a red envelope gave with the ticket, which the ticket itself does not pay.
std::string CameWith(const foil::HistoryRow& row) {
    // 500 coins and 2 charms give "with 500 coins and 2 charms"; charms alone drop the " and ".
    // With neither the result is empty, which callers test before adding a separator.
    std::string text;
    if (row.riggedCoins > 0) text = foil::GroupDigits(row.riggedCoins) + " coins";
    if (row.riggedCharms > 0) text += (text.empty() ? "" : " and ") + foil::GroupDigits(row.riggedCharms) + " charms";
    return text.empty() ? text : "with " + text;
}

std::string KindMark(const foil::HistoryRow& row) {
    if (row.kind == "envelope") return "  (red envelope)";
    return row.kind == "lucky" ? "  (lucky)" : "";
}

}  // namespace

void HistoryPanel::Describe(foil::Fields& f) {
    f.Field("ListView", ListView);
    f.Field("Rows", Rows);
    f.Field("NewerButton", NewerButton);
    f.Field("OlderButton", OlderButton);
    f.Field("PageText", PageText);
    f.Field("EmptyText", EmptyText);
    f.Field("ReplayView", ReplayView);
    f.Field("ReplayHolder", ReplayHolder);
    f.Field("ReplayCaption", ReplayCaption);
    f.Field("RowPitch", RowPitch);
    f.Field("ReplayScale", ReplayScale);
}

void HistoryPanel::OnFirstActive() {
    foil::Engine& engine = GetEngine();
    const std::vector<foil::HistoryRow> kept = engine.Store().History();
    // Reversed so that index 0 is the newest; paging, the button words and Replay all count on
    // this order.
    entries.assign(kept.rbegin(), kept.rend());
    for (const CardListEntry& entry : ReadCardList(engine.GetResources()))
        if (!entry.name.empty()) titles.emplace(entry.machineName, entry.name);

    // Each row slot replays whatever entry it shows at the moment it is tapped.
    if (Rows) {
        const auto slots = Rows->Children();
        for (size_t i = 0; i < slots.size(); ++i) {
            auto* button = slots[i]->GetComponent<foil::Button>();
            if (!button) continue;
            // The action holds a Ref and tests it, so a press after the panel is gone does
            // nothing.
            const foil::Ref<HistoryPanel> self(this);
            button->AddClickAction([self, i] {
                if (self) self->Replay(self->FirstShown() + i);
            });
        }
    }
    SetActive(ReplayView, false);
    SetActive(ListView, true);
    ShowPage();
}

// The number of slots in the template sets the page length; without Rows it is 0, which ScrollTo
// has to guard against.
size_t HistoryPanel::PageSize() const { return Rows ? Rows->Children().size() : 0; }

std::string HistoryPanel::TitleOf(const std::string& design) const {
    const auto it = titles.find(design);
    return it != titles.end() ? it->second : design;
}

// Draws from the current top index without changing it. With 20 entries, 8 slots and the index at
// 16, slots 0 to 3 are filled, 4 to 7 are hidden, and the page text reads "17-20 of 20".
void HistoryPanel::ShowPage() {
    const size_t page = PageSize();
    SetActive(EmptyText, entries.empty());
    if (Rows) {
        const auto slots = Rows->Children();
        for (size_t i = 0; i < slots.size(); ++i) {
            const size_t index = first + i;
            foil::SceneObject& slot = *slots[i];
            slot.SetActive(index < entries.size());
            if (index >= entries.size()) continue;
            const foil::HistoryRow& row = entries[index];
            SetText(slot, "Title", TitleOf(row.design) + KindMark(row));
            const std::string extra = CameWith(row);
            // Appended, not prefixed: GCC 12 takes "#" + a temporary string for an overlapping copy.
            std::string when = "#";
            when += std::to_string(row.id) + "  " + When(row.time);
            if (!extra.empty()) when += "  ·  " + extra;
            SetText(slot, "When", when);
            SetText(slot, "Cost", Cost(row));
            SetText(slot, "Won", Won(row));
        }
    }
    SetInteractable(NewerButton, first > 0, "Newer", "Newest");
    // At index 16 of 20 with 8 rows, 24 < 20 fails, so this button is dimmed and reads "Oldest".
    SetInteractable(OlderButton, first + page < entries.size(), "Older", "Oldest");
    if (PageText) {
        PageText->text = entries.empty() ? std::string()
                                         : std::to_string(first + 1) + "-" +
                                               std::to_string(std::min(entries.size(), first + page)) + " of " +
                                               std::to_string(entries.size());
    }
}

void HistoryPanel::ScrollTo(const long long index) {
    // Pages keep fixed boundaries (1-8, 9-16, ...), the last one holding whatever is left, so
    // that paging either way never shows a row twice.
    const long long page = std::max<long long>(1, static_cast<long long>(PageSize()));
    const long long count = static_cast<long long>(entries.size());
    // Integer division drops the remainder: 20 entries in pages of 8 give 19 / 8 * 8 = 16 as the
    // last page's start. An empty record gives 0.
    const long long last = count > 0 ? (count - 1) / page * page : 0;
    // The index is clamped, then snapped down: 24 becomes 16, 13 becomes 8 and -8 becomes 0, so
    // callers may overshoot either end.
    first = static_cast<size_t>(std::clamp<long long>(index, 0, last) / page * page);
    ShowPage();
}

// Both values are made signed before subtracting; as size_t, 0 - 8 would wrap to a huge number
// instead of reaching ScrollTo as -8.
void HistoryPanel::ShowNewer() { ScrollTo(static_cast<long long>(first) - static_cast<long long>(PageSize())); }

void HistoryPanel::ShowOlder() { ScrollTo(static_cast<long long>(first + PageSize())); }

void HistoryPanel::OnFrame() {
    // A finger dragged over the list turns a page for every two rows' height it travels; up
    // brings older tickets into view.
    foil::Engine& engine = GetEngine();
    const foil::Input& input = engine.GetInput();
    // Letting go or hiding the list ends the drag, so the next one takes a fresh starting point.
    if (!input.Pressed() || !Rows || !ListView || !ListView->ActiveInHierarchy()) {
        dragging = false;
        return;
    }
    const foil::Vec2 pointer = input.PointerPosition();
    if (!dragging) {
        // The first pressed frame inside the rows only records where the finger and the page were;
        // movement counts from the frame after.
        if (!foil::RectContainsScreenPoint(*Rows, pointer, foil::MainCamera(engine.GetScene()))) return;
        dragging = true;
        dragStartY = pointer.y;
        dragStartFirst = static_cast<long long>(first);
        return;
    }
    const foil::Canvas* canvas = foil::MainCanvas(engine.GetScene());
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    // Pointer positions are in screen pixels while RowPitch is in canvas units, so the distance is
    // divided by the canvas scale.
    const float travelled = (pointer.y - dragStartY) / (scale > 0 ? scale : 1.0f);
    // Truncating toward zero gives the same dead zone both ways: at a pitch of 150 a page takes
    // 300 units, so 299 moves none, 650 moves two and -650 two back. The lower bound of 1 avoids
    // dividing by zero.
    const long long pagesMoved = static_cast<long long>(std::trunc(travelled / (2 * std::max(RowPitch, 1.0f))));
    // Counted from the page where the drag began, not the current one, so moving the finger back
    // also brings the earlier page back.
    const long long target = dragStartFirst + pagesMoved * static_cast<long long>(PageSize());
    if (target != static_cast<long long>(first)) ScrollTo(target);
}

void HistoryPanel::Replay(const size_t index) {
    // Also stops a slot number that reaches past the last entry on a short final page.
    if (index >= entries.size()) return;
    const foil::HistoryRow& row = entries[index];
    foil::Engine& engine = GetEngine();
    // One replay is kept at a time; the former ticket goes before another is placed under the same
    // holder.
    if (replayed) engine.GetScene().Destroy(replayed.get());
    replayed.reset();
    // The ticket is generated as it is attached, so its place must be active by then.
    SetActive(ListView, false);
    SetActive(ReplayView, true);

    // Without a holder the ticket is placed under the panel itself. A failed rebuild comes back
    // with no root and an error, which goes into the caption in place of a ticket.
    const RebuiltTicket ticket = RebuildTicket(engine, row, ReplayHolder ? ReplayHolder.get() : &Object());
    const std::string extra = CameWith(row);
    std::string caption = "REPLAY  #" + std::to_string(row.id) + "  " + When(row.time) + "\n" + TitleOf(row.design) +
                          KindMark(row) + "  ·  " + Cost(row) + "  ·  " + Won(row) + (extra.empty() ? "" : "  ·  " + extra);
    if (!ticket.root) {
        caption += "\nThis ticket cannot be shown again: " + ticket.error;
    } else {
        replayed = ticket.root;
        // Scale and position are set once the ticket is attached, relative to its holder.
        ticket.root->SetLocalScale({ReplayScale, ReplayScale, 1});
        ticket.root->SetLocalPosition({0, 0, 0});
        RevealTicket(*ticket.root);
        if (ticket.designChanged) caption += "\nThe design has changed since; this is how it shows now.";
    }
    if (ReplayCaption) ReplayCaption->text = caption;
}

// The top index is not touched by a replay, so the list reopens on the page it was left on.
void HistoryPanel::ShowList() {
    if (replayed) GetEngine().GetScene().Destroy(replayed.get());
    replayed.reset();
    SetActive(ReplayView, false);
    SetActive(ListView, true);
    ShowPage();
}
