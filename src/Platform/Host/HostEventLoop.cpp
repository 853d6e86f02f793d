/*
 * Merges posted messages, due timers, window events and repaints into one first-in, first-out
 * stream. Get and Peek poll the event source, then move due timers into the queue and take its
 * front; Get alone goes on to ask for a paint and then sleep. One mutex guards the shared state,
 * and posted_ wakes a sleeping Get.
 */
#include "Platform/Host/HostEventLoop.h"

namespace Host {

namespace {
// How long the loop waits before it asks a window for its events again.
constexpr auto kEventSourceInterval = std::chrono::milliseconds(5);
}  // namespace

void EventLoop::Post(const Message& message) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(message);
  }
  posted_.notify_one();
}

uint32_t EventLoop::SetTimer(uint32_t milliseconds) {
  std::lock_guard lock(mutex_);
  const uint32_t id = nextTimer_++;
  const auto period = std::chrono::milliseconds(milliseconds == 0 ? 1 : milliseconds);
  timers_[id] = Timer{period, Clock::now() + period};
  // Wakes a sleeping Get so that it works out its deadline again with the new timer.
  posted_.notify_one();
  return id;
}

void EventLoop::KillTimer(uint32_t id) {
  std::lock_guard lock(mutex_);
  timers_.erase(id);
  // Also drops a tick already queued, so none arrives from the queue after the kill.
  std::erase_if(queue_, [id](const Message& m) { return m.kind == MessageKind::kTimer && m.code == id; });
}

bool EventLoop::TimerExists(uint32_t id) const {
  std::lock_guard lock(mutex_);
  return timers_.contains(id);
}

void EventLoop::SetEventSource(EventSource source) {
  std::lock_guard lock(mutex_);
  source_ = std::move(source);
}

void EventLoop::SetPaintSource(std::function<bool()> takePaint) {
  std::lock_guard lock(mutex_);
  paint_ = std::move(takePaint);
}

void EventLoop::PostDueTimers(Clock::time_point now) {
  for (auto& [id, timer] : timers_) {
    // The waiting flag holds a timer to one queued tick until TakeLocked clears it.
    if (timer.waiting || now < timer.due) continue;
    timer.waiting = true;
    queue_.push_back({MessageKind::kTimer, id});
  }
}

bool EventLoop::TakeLocked(Message& out) {
  PostDueTimers(Clock::now());
  if (queue_.empty()) return false;
  out = queue_.front();
  queue_.pop_front();
  if (out.kind == MessageKind::kTimer) {
    auto timer = timers_.find(out.code);
    if (timer != timers_.end()) {
      timer->second.waiting = false;
      // The next period counts from the taking, not from the old due time: a 100 ms timer due at
      // 100 but taken at 130 is next due at 230.
      timer->second.due = Clock::now() + timer->second.period;
    }
  }
  return true;
}

void EventLoop::PollSource() {
  EventSource source;
  {
    std::lock_guard lock(mutex_);
    // The source is copied and called without the lock, because it posts through Post, which takes
    // the same mutex.
    source = source_;
  }
  if (source) source(*this);
}

bool EventLoop::Peek(Message& out) {
  PollSource();
  std::lock_guard lock(mutex_);
  return TakeLocked(out);
}

bool EventLoop::NextIs(MessageKind kind) const {
  std::lock_guard lock(mutex_);
  // Looks at the queue alone: neither the source nor due timers are asked here.
  return !queue_.empty() && queue_.front().kind == kind;
}

Message EventLoop::Get() {
  for (;;) {
    PollSource();
    std::unique_lock lock(mutex_);
    Message message;
    if (TakeLocked(message)) return message;
    // Reached only with an empty queue. The lock is held, so the paint routine must not call the
    // loop's locking methods.
    if (paint_ && paint_()) return {MessageKind::kPaint};
    auto until = Clock::time_point::max();
    for (const auto& [id, timer] : timers_)
      if (!timer.waiting && timer.due < until) until = timer.due;
    // A source cannot be relied on to signal posted_, so the wait is cut to 5 ms and the source
    // polled again.
    if (source_) until = std::min(until, Clock::now() + kEventSourceInterval);
    if (until == Clock::time_point::max())
      posted_.wait(lock);
    else
      posted_.wait_until(lock, until);
  }
}

}  // namespace Host
