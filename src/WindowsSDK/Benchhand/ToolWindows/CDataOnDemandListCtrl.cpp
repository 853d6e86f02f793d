#include "WindowsSDK/Benchhand/ToolWindows/CDataOnDemandListCtrl.h"

#include <chrono>

#include "WindowsSDK/Benchhand/AddInServices.h"

namespace Benchhand::ToolWindows {
namespace {

std::atomic<uint32_t> timeDivisor{1};

// How often a wait without a time limit looks at the add-in's shutdown.
constexpr uint32_t kShutdownPollMs = 50;

}  // namespace

void SetListTimeDivisor(uint32_t divisor) { timeDivisor.store(divisor ? divisor : 1); }

uint32_t ListMilliseconds(uint32_t milliseconds) {
  const uint32_t scaled = milliseconds / timeDivisor.load();
  return scaled ? scaled : 1;
}

// One fill: its producer, the three auto-reset events (kept as flags under
// one lock), and the gate the producer's rows pass through. A fill that
// would not stop is left behind: the gate then turns its rows away, and
// it never touches the list again.
struct CDataOnDemandListCtrl::Fill {
  CDataOnDemandListCtrl* list = nullptr;
  ListProducerFunction producer = nullptr;
  ListAddRowFunction addRow = nullptr;
  void* context = nullptr;

  std::mutex gate;
  bool abandoned = false;

  std::mutex mutex;
  std::condition_variable changed;
  bool stopEvent = false;
  bool moreWantedEvent = false;
  bool rowsAddedEvent = false;
  bool stopped = false;  // the wait for demand answered stop
  bool ended = false;    // the thread has finished
  std::thread thread;

  // More rows wanted: a batch announced before this no longer counts.
  void WantMore() {
    std::lock_guard guard(mutex);
    rowsAddedEvent = false;
    moreWantedEvent = true;
    changed.notify_all();
  }
};

CDataOnDemandListCtrl::CDataOnDemandListCtrl() { font = kSansSerif9; }

CDataOnDemandListCtrl::~CDataOnDemandListCtrl() { StopFill(); }

bool CDataOnDemandListCtrl::Create(const Rect& where, Window* owner) {
  parent = owner;
  rect = where;
  visible = true;
  created = true;
  return true;
}

void CDataOnDemandListCtrl::InsertColumn(const std::string& title) {
  columns_.push_back({title, int(8 * title.size())});
}

void CDataOnDemandListCtrl::StopFill() {
  if (!fill_) return;
  std::shared_ptr<Fill> fill = std::move(fill_);
  {
    std::unique_lock lock(fill->mutex);
    fill->stopEvent = true;
    fill->changed.notify_all();
    fill->changed.wait_for(lock, std::chrono::milliseconds(ListMilliseconds(500)), [&] { return fill->ended; });
    if (fill->ended) {
      lock.unlock();
      fill->thread.join();
      return;
    }
  }
  // Still running: turn its rows away from now on and leave it.
  {
    std::lock_guard guard(fill->gate);
    fill->abandoned = true;
  }
  fill->thread.detach();
  ++abandoned_;
}

void CDataOnDemandListCtrl::StartFill(ListProducerFunction producer, ListAddRowFunction addRow, void* context) {
  StopFill();
  Platform& platform = ThePlatform();
  platform.SetWaitCursor(true);
  itemCount_ = 0;  // every item deleted
  rowsAdded_ = 0;
  {
    std::lock_guard guard(rows_);
    ClearRows();
  }
  itemCount_ = kProvisionalCount;
  auto fill = std::make_shared<Fill>();
  fill->list = this;
  fill->producer = producer;
  fill->addRow = addRow;
  fill->context = context;
  finished_ = false;
  fill_ = fill;
  fill->thread = std::thread(ProducerThread, fill);
  platform.SetWaitCursor(false);
}

void CDataOnDemandListCtrl::ProducerThread(std::shared_ptr<Fill> fill) {
  const ListProducer given{AddRowTrampoline, fill.get(), WaitForDemandTrampoline, fill.get(), kBatchSize};
  for (;;) {
    {
      std::lock_guard guard(fill->mutex);
      if (fill->stopped || fill->stopEvent || TheAddInState().ShutdownRequested()) break;
    }
    if (fill->producer(given, fill->context)) break;
    // It could not produce: a pause before the next call, which a stop ends.
    std::unique_lock lock(fill->mutex);
    if (fill->stopped) break;
    fill->changed.wait_for(lock, std::chrono::milliseconds(ListMilliseconds(100)), [&] { return fill->stopEvent; });
  }
  {
    std::lock_guard guard(fill->gate);
    if (!fill->abandoned) {
      CDataOnDemandListCtrl* list = fill->list;
      list->finished_ = true;
      list->itemCount_ = int(list->rowsAdded_.load());
    }
  }
  std::lock_guard guard(fill->mutex);
  fill->ended = true;
  fill->changed.notify_all();
}

void CDataOnDemandListCtrl::AddRowTrampoline(void* context, const void* record) {
  auto* fill = static_cast<Fill*>(context);
  std::lock_guard guard(fill->gate);
  if (fill->abandoned) return;
  fill->addRow(fill->list, record);
  ++fill->list->rowsAdded_;
}

bool CDataOnDemandListCtrl::WaitForDemandTrampoline(void* context) {
  auto* fill = static_cast<Fill*>(context);
  std::unique_lock lock(fill->mutex);
  fill->rowsAddedEvent = true;
  fill->changed.notify_all();
  for (;;) {
    // In the order of a wait for any of them: shutdown, stop, more wanted.
    if (TheAddInState().ShutdownRequested()) {
      fill->stopped = true;
      return false;
    }
    if (fill->stopEvent) {
      fill->stopEvent = false;
      fill->stopped = true;
      return false;
    }
    if (fill->moreWantedEvent) {
      fill->moreWantedEvent = false;
      return true;
    }
    fill->changed.wait_for(lock, std::chrono::milliseconds(kShutdownPollMs));
  }
}

bool CDataOnDemandListCtrl::Producing() const {
  if (!fill_) return false;
  std::lock_guard guard(fill_->mutex);
  return !fill_->ended;
}

bool CDataOnDemandListCtrl::WaitUntilIdle(uint32_t milliseconds) {
  if (!fill_) return true;
  std::unique_lock lock(fill_->mutex);
  return fill_->changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return fill_->ended; });
}

bool CDataOnDemandListCtrl::DemandRow(int row) {
  if (!fill_) return false;
  Fill& fill = *fill_;
  {
    std::lock_guard guard(fill.mutex);
    if (fill.ended) return false;
  }
  {
    std::lock_guard guard(rows_);
    if (row <= RowCount()) return true;
  }
  fill.WantMore();
  Platform& platform = ThePlatform();
  platform.SetWaitCursor(true);
  for (int attempt = 0; attempt < 3; ++attempt) {
    ++rowWaits_;
    bool ended = false;
    {
      std::unique_lock lock(fill.mutex);
      fill.changed.wait_for(lock, std::chrono::milliseconds(ListMilliseconds(1000)),
                            [&] { return fill.rowsAddedEvent || fill.ended; });
      fill.rowsAddedEvent = false;
      ended = fill.ended;
    }
    {
      std::lock_guard guard(rows_);
      if (row <= RowCount()) {
        platform.SetWaitCursor(false);
        return true;
      }
    }
    if (ended) break;  // no more rows will come
    fill.WantMore();
  }
  platform.SetWaitCursor(false);
  return false;
}

std::string CDataOnDemandListCtrl::CellText(int row, int column) {
  if (row < 0 || column < 0 || size_t(column) >= columns_.size()) return {};
  int held;
  {
    std::lock_guard guard(rows_);
    held = RowCount();
  }
  if (row > held) {
    if (finished_.load() || !DemandRow(row)) return {};
  }
  std::lock_guard guard(rows_);
  if (row > RowCount()) return {};
  return FormatCell(row, column);
}

std::string CDataOnDemandListCtrl::Render(int firstRow, int rowCount) {
  std::string out;
  for (int row = firstRow; row < firstRow + rowCount && row < ItemCount(); ++row) {
    for (size_t column = 0; column < columns_.size(); ++column) {
      if (column) out += "|";
      out += CellText(row, int(column));
    }
    out += "\n";
  }
  return out;
}

}  // namespace Benchhand::ToolWindows
