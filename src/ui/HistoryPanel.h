#pragma once
// Every ticket on the record, newest first: the design's title, when it was dealt, what it cost
// and what it won, a page of rows at a time (Older / Newer, or a drag over the list). Tapping a
// row shows that ticket again exactly as it was dealt, fully revealed and marked as a replay:
// rebuilt from its row, so nothing is bought, paid or earned, and Back returns to the list.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Store.h"

namespace foil {
class Text;
}

class HistoryPanel : public foil::Component {
public:
    // Set in the template.
    foil::Ref<foil::SceneObject> ListView;      // the list, hidden while a ticket is replayed
    foil::Ref<foil::SceneObject> Rows;          // one child per row shown, each with a button and
                                                // the texts "Title", "When", "Cost" and "Won"
    foil::Ref<foil::SceneObject> NewerButton;
    foil::Ref<foil::SceneObject> OlderButton;
    foil::Ref<foil::Text> PageText;
    foil::Ref<foil::SceneObject> EmptyText;     // shown when nothing is on the record
    foil::Ref<foil::SceneObject> ReplayView;    // the replayed ticket with its marks and Back
    foil::Ref<foil::SceneObject> ReplayHolder;  // the replayed ticket is placed under it
    foil::Ref<foil::Text> ReplayCaption;
    float RowPitch = 150;      // canvas units from one row to the next, for dragging
    float ReplayScale = 0.78f;  // the replayed ticket's size within the panel

    void Describe(foil::Fields& f) override;
    void OnFirstActive() override;
    void OnFrame() override;

    void ShowNewer();
    void ShowOlder();
    // Back from a replay to the list where it was.
    void ShowList();
    // Shows the ticket of the entry at this place in the list (0 is the newest).
    void Replay(size_t index);

    size_t Count() const { return entries.size(); }
    size_t FirstShown() const { return first; }

private:
    void ShowPage();
    void ScrollTo(long long index);
    size_t PageSize() const;
    std::string TitleOf(const std::string& design) const;

    std::vector<foil::HistoryRow> entries;  // newest first
    std::map<std::string, std::string> titles;
    size_t first = 0;
    foil::Ref<foil::SceneObject> replayed;
    bool dragging = false;
    float dragStartY = 0;
    long long dragStartFirst = 0;
};
