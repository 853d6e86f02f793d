#include "WindowsSDK/Benchhand/ToolWindows/CClusterDetailsList.h"

#include "WindowsSDK/Benchhand/ToolWindows/DumpWindowRequests.h"

namespace Benchhand::ToolWindows {

CClusterDetailsList::CClusterDetailsList() = default;

CClusterDetailsList::~CClusterDetailsList() = default;

bool CClusterDetailsList::Create(const Rect& where, Window* owner) {
  if (!CDataOnDemandListCtrl::Create(where, owner)) return false;
  for (int id = 119; id <= 124; ++id) InsertColumn(LoadString(id));
  return true;
}

bool CClusterDetailsList::Produce(const ListProducer& producer, void* context) {
  return FillClusterDetails(producer, *static_cast<const uint32_t*>(context));
}

void CClusterDetailsList::FillCluster(uint32_t clusterReference) {
  fillClusters_.push_back(std::make_unique<uint32_t>(clusterReference));
  StartFill(Produce, AddRow, fillClusters_.back().get());
}

void CClusterDetailsList::AddRow(CDataOnDemandListCtrl* list, const void* record) {
  auto* self = static_cast<CClusterDetailsList*>(list);
  ClusterDetailRow row = *static_cast<const ClusterDetailRow*>(record);
  self->AppendRow([&] { self->rows_.push_back(std::move(row)); });
}

std::string CClusterDetailsList::FormatCell(int row, int column) const {
  const ClusterDetailRow& r = rows_[size_t(row)];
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

void OpenDumpWindowForRowAt(CDataOnDemandListCtrl& list, int topRow, Point at, bool shift, bool ctrl) {
  if (shift || ctrl) return;
  if (at.y < kListHeaderHeight || at.x < 0 || at.x >= list.rect.Width()) return;
  const int row = topRow + (at.y - kListHeaderHeight) / kListRowHeight;
  if (row >= list.ItemCount()) return;
  const std::string reference = list.CellText(row, 0);
  if (!reference.empty()) RequestDumpWindow("0x" + reference);
}

void CClusterDetailsList::DoubleClick(Point at, bool shift, bool ctrl) {
  OpenDumpWindowForRowAt(*this, topRow, at, shift, ctrl);
}

}  // namespace Benchhand::ToolWindows
