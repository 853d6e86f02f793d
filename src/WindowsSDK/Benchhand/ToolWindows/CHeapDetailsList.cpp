#include "WindowsSDK/Benchhand/ToolWindows/CHeapDetailsList.h"

namespace Benchhand::ToolWindows {

std::string CHeapDetailsList::FormatCell(int row, int column) const {
  const HeapBlockRow& r = RowAt(row);
  switch (column) {
    case 0: return r.reference ? HexWord(r.reference) : std::string();
    case 1: return HexWord(r.address);
    case 2: return r.className;
    case 3: return r.elements;
    case 4: return r.flags;
    case 5: return r.length;
    default: return {};
  }
}

}  // namespace Benchhand::ToolWindows
