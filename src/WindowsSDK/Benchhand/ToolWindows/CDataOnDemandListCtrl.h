// A report list with owner data: it holds no rows itself but asks the
// derived list for the text of each cell it shows. The rows come from a
// producer running on a thread of its own, 120 at a time: after each batch
// the producer waits until the list wants more rows, or until the fill is
// stopped. While producing the list offers 12000 provisional rows so that
// it can be scrolled; once the producer has finished it offers exactly the
// rows received.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "WindowsSDK/Benchhand/DebugTarget.h"
#include "WindowsSDK/Benchhand/ToolWindows/ToolWindow.h"

namespace Benchhand::ToolWindows {

// The list's waits (1000 ms for rows, 500 ms for a stopping producer, the
// 100 ms pause between calls of a producer that could not produce) are
// divided by this; the tests run them fast. 1 by default.
void SetListTimeDivisor(uint32_t divisor);
uint32_t ListMilliseconds(uint32_t milliseconds);

class CDataOnDemandListCtrl;

// The producer: called with what the list gives it (add row, wait for
// demand, batch size 120) and the fill's context; true when it has
// produced every row.
using ListProducerFunction = bool (*)(const ListProducer& producer, void* context);
// The derived list's add-row function: copies the producer's record.
using ListAddRowFunction = void (*)(CDataOnDemandListCtrl* list, const void* record);

class CDataOnDemandListCtrl : public Window {
 public:
  static constexpr uint32_t kBatchSize = 120;
  static constexpr int kProvisionalCount = 12000;

  CDataOnDemandListCtrl();
  // Stops a running fill first; a derived list whose rows the producer
  // adds to stops it in its own destructor, before its rows go.
  ~CDataOnDemandListCtrl() override;

  // Report view with owner data; the columns follow, 8 pixels a character.
  bool Create(const Rect& where, Window* owner);
  void InsertColumn(const std::string& title);
  struct Column {
    std::string title;
    int width = 0;
  };
  const std::vector<Column>& Columns() const { return columns_; }

  void StartFill(ListProducerFunction producer, ListAddRowFunction addRow, void* context);
  // The text of a cell as the list control asks for it; may wait for rows.
  std::string CellText(int row, int column);
  int ItemCount() const { return itemCount_.load(); }
  bool Producing() const;
  bool Finished() const { return finished_.load(); }
  // Rows received since the last start.
  uint32_t RowsAdded() const { return rowsAdded_.load(); }
  // The waits for a batch the list has made since it was made.
  uint32_t RowWaits() const { return rowWaits_.load(); }
  // Producers that would not stop and were left behind.
  uint32_t ProducersAbandoned() const { return abandoned_.load(); }
  // Waits, up to the bound, for a running producer to end.
  bool WaitUntilIdle(uint32_t milliseconds);
  // The visible rows, each "cell|cell|...".
  std::string Render(int firstRow, int rowCount);

 protected:
  // Called under the row lock by the derived list.
  virtual void ClearRows() = 0;
  // The index of the last row held: one less than the number of rows.
  virtual int RowCount() const = 0;
  virtual std::string FormatCell(int row, int column) const = 0;
  // Ends the running fill: the stop, up to 500 ms for the producer to end,
  // then it is left behind, its rows turned away.
  void StopFill();
  // Appends under the row lock; the derived add-row function calls it.
  template <typename AppendFunction>
  void AppendRow(AppendFunction&& append) {
    std::lock_guard guard(rows_);
    append();
  }

 private:
  struct Fill;
  static void ProducerThread(std::shared_ptr<Fill> fill);
  static void AddRowTrampoline(void* context, const void* record);
  static bool WaitForDemandTrampoline(void* context);
  bool DemandRow(int row);

  std::vector<Column> columns_;
  mutable std::mutex rows_;
  std::shared_ptr<Fill> fill_;
  std::atomic<int> itemCount_{0};
  std::atomic<bool> finished_{true};
  std::atomic<uint32_t> rowsAdded_{0};
  std::atomic<uint32_t> rowWaits_{0};
  std::atomic<uint32_t> abandoned_{0};
};

}  // namespace Benchhand::ToolWindows
