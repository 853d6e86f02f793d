// The objects of one cluster, one row each, produced on demand: reference,
// address, class, length, generation and flags. A row double-clicked
// without Shift or Ctrl opens a Dump Object window for its reference.
#pragma once

#include "WindowsSDK/Benchhand/ToolWindows/CDetailsList.h"

namespace Benchhand::ToolWindows {

class CClusterDetailsList : public CDetailsList<ClusterDetailRow, FillClusterDetails> {
 public:
  // The columns from strings 119 to 124.
  bool Create(const Rect& where, Window* owner) { return CreateWithColumns(where, owner, 119, 124); }
  void FillCluster(uint32_t clusterReference) { FillFor(clusterReference); }

 protected:
  std::string FormatCell(int row, int column) const override;
};

}  // namespace Benchhand::ToolWindows
