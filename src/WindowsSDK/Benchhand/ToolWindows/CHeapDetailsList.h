// The blocks of one heap, one row each, produced on demand: reference,
// address, class, elements, flags and length. A block without a locator
// (non-relocatable) has an empty reference, and its row opens no Dump
// Object window.
#pragma once

#include "WindowsSDK/Benchhand/ToolWindows/CDetailsList.h"

namespace Benchhand::ToolWindows {

class CHeapDetailsList : public CDetailsList<HeapBlockRow, FillHeapBlocks> {
 public:
  // The columns from strings 125 to 130.
  bool Create(const Rect& where, Window* owner) { return CreateWithColumns(where, owner, 125, 130); }
  void FillHeap(uint32_t heapAddress) { FillFor(heapAddress); }

 protected:
  std::string FormatCell(int row, int column) const override;
};

}  // namespace Benchhand::ToolWindows
