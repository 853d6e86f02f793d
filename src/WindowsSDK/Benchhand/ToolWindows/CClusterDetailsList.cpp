#include "WindowsSDK/Benchhand/ToolWindows/CClusterDetailsList.h"

#include "WindowsSDK/Benchhand/ToolWindows/DumpWindowRequests.h"

namespace Benchhand::ToolWindows {

void OpenDumpWindowForRowAt(CDataOnDemandListCtrl& list, int topRow, Point at, bool shift, bool ctrl) {
  if (shift || ctrl) return;
  if (at.y < kListHeaderHeight || at.x < 0 || at.x >= list.rect.Width()) return;
  const int row = topRow + (at.y - kListHeaderHeight) / kListRowHeight;
  if (row >= list.ItemCount()) return;
  const std::string reference = list.CellText(row, 0);
  if (!reference.empty()) RequestDumpWindow("0x" + reference);
}

std::string CClusterDetailsList::FormatCell(int row, int column) const {
  const ClusterDetailRow& r = RowAt(row);
  switch (column) {
    case 0: return HexWord(r.reference);
    case 1: return HexWord(r.address);
    case 2: return r.className;
    case 3: return r.length;
    case 4: return r.generation;
    case 5: return r.flags;
    default: return {};
  }
}

}  // namespace Benchhand::ToolWindows
