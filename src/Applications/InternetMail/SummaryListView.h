// SummaryListView: the mailbox report's list view. It keeps, in its own
// list `summaries`, one summary for every POP service of the providers, and
// shows one of them as its list.
//
// Class SummaryListView (2561, provisional): a list view with one field
// after the list view's, summaries.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#define TAVEL_GENERATED_HEADER "SummaryListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kSummaryListViewClass = SummaryListView_;  // provisional

namespace summary_list_view_fields {
inline constexpr uint32_t kSummaries = _SummaryListView_summaries_fixedOffset_;
}  // namespace summary_list_view_fields

// The summary of the choice's POP service. Summaries whose service no
// provider offers any more are dropped on the way. A service seen for the
// first time gets a new summary near the view, which, like any summary
// found with `update`, takes a copy of the choice.
RAMReference SummaryListView_FindSummaryList(RAMReference self, RAMReference choice, bool update);
// The refreshed summary takes the old one's place (and its sort key and
// order, dated now), the old one destroyed; without an old one it is
// added. The view then shows it.
void SummaryListView_ReplaceSummaryList(RAMReference self, RAMReference choice, RAMReference summary);

// A date of today with a time: the time; no date: nil; else the date.
RAMReference DateOrTimeAsText(int32_t date, uint32_t time);
// The When column the item's date or time, the Size column its size in K;
// the other columns as any list view shows them.
RAMReference SummaryListView_CellValue(RAMReference self, uint32_t column, uint32_t row);
// How many messages the shown summary holds as of its last refresh; nil
// without a summary or before its first refresh.
RAMReference SummaryListView_LastUpdated(RAMReference self);
// Unless skipping, every summary with items is offered to the purge
// handler, when no container is named or the view is near it.
void SummaryListView_SearchForSuggestions(RAMReference self, RAMReference handler, RAMReference near, bool skip);

// The report's columns: a status picture, From, About, When, Size,
// Collect and Delete, at their left edges, the Size column's flags 0x20.
void SummaryListView_SetUpReportColumns(RAMReference self);
// Whether the post office is transferring for the shown summary's service.
bool SummaryListView_TransferInProgress(RAMReference self);
// A touch in a cell changes a mark to the opposite of the touched item's:
// the Delete column's delete mark, any other column's collect mark; with
// the option key every item's. During a transfer for the summary's
// service a touch outside the column titles honks. Other touches are the
// list view's.
void SummaryListView_Touch(RAMReference self, RAMReference touchInput);
// Asks the post office for a report update of the shown summary's service,
// or honks while one of its transfers runs.
void SummaryListView_UpdateSummary(RAMReference self);

std::span<const SystemMethod> SummaryListViewOperations();
void InstallSummaryListViewRoutines();
