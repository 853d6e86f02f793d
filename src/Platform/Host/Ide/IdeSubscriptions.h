// The subscribers of one object's events: each holds a reference to its sink
// under the cookie it was given, until it unsubscribes.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "Platform/Host/Ide/IdeInterfaces.h"

namespace Ide {

class Subscriptions {
 public:
  ~Subscriptions() {
    for (auto& [cookie, entry] : sinks_) entry.second->Release();
  }

  // Subscribes the sink when it answers for `events`.
  HResult Advise(const Guid& events, Unknown* sink, uint32_t* cookie) {
    if (!sink || !cookie) return kPointer;
    void* asked = nullptr;
    if (Failed(sink->QueryInterface(events, &asked)) || !asked) return kNoInterface;
    std::lock_guard guard(mutex_);
    *cookie = next_++;
    sinks_[*cookie] = {events, static_cast<Unknown*>(asked)};
    return kOk;
  }

  HResult Unadvise(const Guid& events, uint32_t cookie) {
    Unknown* sink = nullptr;
    {
      std::lock_guard guard(mutex_);
      auto found = sinks_.find(cookie);
      if (found == sinks_.end() || !(found->second.first == events)) return kFail;
      sink = found->second.second;
      sinks_.erase(found);
    }
    sink->Release();
    return kOk;
  }

  // The sinks of `events`, each with a reference the caller releases.
  std::vector<Unknown*> Of(const Guid& events) {
    std::vector<Unknown*> found;
    std::lock_guard guard(mutex_);
    for (auto& [cookie, entry] : sinks_)
      if (entry.first == events) {
        entry.second->AddRef();
        found.push_back(entry.second);
      }
    return found;
  }

  size_t Count() {
    std::lock_guard guard(mutex_);
    return sinks_.size();
  }

 private:
  std::mutex mutex_;
  uint32_t next_ = 1;
  std::map<uint32_t, std::pair<Guid, Unknown*>> sinks_;
};

}  // namespace Ide
