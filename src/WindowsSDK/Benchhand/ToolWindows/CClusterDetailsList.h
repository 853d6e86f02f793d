// The objects of one cluster, one row each, produced on demand: reference,
// address, class, length, generation and flags. A row double-clicked
// without Shift or Ctrl opens a Dump Object window for its reference.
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

class CClusterDetailsList : public CDataOnDemandListCtrl {
 public:
  CClusterDetailsList();
  ~CClusterDetailsList() override;
  // The columns from strings 119 to 124.
  bool Create(const Rect& where, Window* owner);
  // Produces the objects of the cluster with this reference.
  void FillCluster(uint32_t clusterReference);
  static void AddRow(CDataOnDemandListCtrl* list, const void* record);
  // The left button's double click at a point of the list's client area.
  void DoubleClick(Point at, bool shift, bool ctrl);
  // The first row shown (scrolling).
  int topRow = 0;

 protected:
  void ClearRows() override { rows_.clear(); }
  int RowCount() const override { return int(rows_.size()) - 1; }
  std::string FormatCell(int row, int column) const override;

 private:
  static bool Produce(const ListProducer& producer, void* context);
  std::vector<ClusterDetailRow> rows_;
  // Each fill's cluster reference, kept while the list lives: a producer
  // left behind may still read its own.
  std::vector<std::unique_ptr<uint32_t>> fillClusters_;
};

}  // namespace Benchhand::ToolWindows
