// What the memory window's two details lists share: a table of the
// producer's row records, filled on demand from one listing of the debug
// target for a key (a cluster's reference, a heap's address), and the row
// double click that opens a Dump Object window on the row's reference.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "WindowsSDK/Benchhand/ToolWindows/CDataOnDemandListCtrl.h"

namespace Benchhand::ToolWindows {

// Where the rows lie in a report list: a header, then rows of equal height.
inline constexpr int kListHeaderHeight = 18;
inline constexpr int kListRowHeight = 16;

// A details list's double click of the left button at a point of its client
// area, its first shown row at the top: without Shift or Ctrl, a row whose
// reference cell is not empty asks for a Dump Object window on "0x" and it.
void OpenDumpWindowForRowAt(CDataOnDemandListCtrl& list, int topRow, Point at, bool shift, bool ctrl);

// Row: the listing's record; Listing: the debug target's producer for a key.
template <typename Row, bool (*Listing)(const ListProducer&, uint32_t)>
class CDetailsList : public CDataOnDemandListCtrl {
 public:
  ~CDetailsList() override { StopFill(); }
  // The columns from the strings first to last.
  bool CreateWithColumns(const Rect& where, Window* owner, int firstString, int lastString) {
    if (!CDataOnDemandListCtrl::Create(where, owner)) return false;
    for (int id = firstString; id <= lastString; ++id) InsertColumn(LoadString(id));
    return true;
  }
  void FillFor(uint32_t key) {
    keys_.push_back(std::make_unique<uint32_t>(key));
    StartFill(Produce, AddRow, keys_.back().get());
  }
  static void AddRow(CDataOnDemandListCtrl* list, const void* record) {
    auto* self = static_cast<CDetailsList*>(list);
    Row row = *static_cast<const Row*>(record);
    self->AppendRow([&] { self->rows_.push_back(std::move(row)); });
  }
  void DoubleClick(Point at, bool shift, bool ctrl) { OpenDumpWindowForRowAt(*this, topRow, at, shift, ctrl); }
  // The first row shown (scrolling).
  int topRow = 0;

 protected:
  void ClearRows() override { rows_.clear(); }
  int RowCount() const override { return int(rows_.size()) - 1; }
  const Row& RowAt(int row) const { return rows_[size_t(row)]; }

 private:
  static bool Produce(const ListProducer& producer, void* context) {
    return Listing(producer, *static_cast<const uint32_t*>(context));
  }
  std::vector<Row> rows_;
  // Each fill's key, kept while the list lives: a producer left behind may
  // still read its own.
  std::vector<std::unique_ptr<uint32_t>> keys_;
};

}  // namespace Benchhand::ToolWindows
