// The blocks of one heap, one row each, produced on demand: reference,
// address, class, elements, flags and length. A block without a locator
// (non-relocatable) has an empty reference, and its row opens no Dump
// Object window.
#pragma once

#include <memory>
#include <vector>

#include "WindowsSDK/Benchhand/ToolWindows/CClusterDetailsList.h"

namespace Benchhand::ToolWindows {

class CHeapDetailsList : public CDataOnDemandListCtrl {
 public:
  ~CHeapDetailsList() override;
  // The columns from strings 125 to 130.
  bool Create(const Rect& where, Window* owner);
  void FillHeap(uint32_t heapAddress);
  static void AddRow(CDataOnDemandListCtrl* list, const void* record);
  void DoubleClick(Point at, bool shift, bool ctrl) { OpenDumpWindowForRowAt(*this, topRow, at, shift, ctrl); }
  int topRow = 0;

 protected:
  void ClearRows() override { rows_.clear(); }
  int RowCount() const override { return int(rows_.size()) - 1; }
  std::string FormatCell(int row, int column) const override;

 private:
  static bool Produce(const ListProducer& producer, void* context);
  std::vector<HeapBlockRow> rows_;
  std::vector<std::unique_ptr<uint32_t>> fillHeaps_;
};

}  // namespace Benchhand::ToolWindows
