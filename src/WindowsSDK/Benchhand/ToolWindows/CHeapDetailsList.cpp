#include "WindowsSDK/Benchhand/ToolWindows/CHeapDetailsList.h"

namespace Benchhand::ToolWindows {

CHeapDetailsList::~CHeapDetailsList() = default;

bool CHeapDetailsList::Create(const Rect& where, Window* owner) {
  if (!CDataOnDemandListCtrl::Create(where, owner)) return false;
  for (int id = 125; id <= 130; ++id) InsertColumn(LoadString(id));
  return true;
}

bool CHeapDetailsList::Produce(const ListProducer& producer, void* context) {
  return FillHeapBlocks(producer, *static_cast<const uint32_t*>(context));
}

void CHeapDetailsList::FillHeap(uint32_t heapAddress) {
  fillHeaps_.push_back(std::make_unique<uint32_t>(heapAddress));
  StartFill(Produce, AddRow, fillHeaps_.back().get());
}

void CHeapDetailsList::AddRow(CDataOnDemandListCtrl* list, const void* record) {
  auto* self = static_cast<CHeapDetailsList*>(list);
  HeapBlockRow row = *static_cast<const HeapBlockRow*>(record);
  self->AppendRow([&] { self->rows_.push_back(std::move(row)); });
}

std::string CHeapDetailsList::FormatCell(int row, int column) const {
  const HeapBlockRow& r = rows_[size_t(row)];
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
