// Keeps a copy of every message the system passes to a remote debugger
// while it lives: the bytes are the caller's only for the call, so they are
// read at once.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Board/SimulatedMemory.h"
#include "Workstation/BuiltInDebug/RemoteDebug.h"

namespace testsupport {

class RemoteDebugRecorder {
 public:
  struct Message {
    uint32_t address = 0;
    std::vector<uint8_t> bytes;
  };
  RemoteDebugRecorder() {
    Messages().clear();
    SetRemoteDebugWatcher(&Record);
  }
  ~RemoteDebugRecorder() { SetRemoteDebugWatcher(nullptr); }
  RemoteDebugRecorder(const RemoteDebugRecorder&) = delete;
  RemoteDebugRecorder& operator=(const RemoteDebugRecorder&) = delete;

  const std::vector<Message>& messages() const { return Messages(); }
  void clear() { Messages().clear(); }

 private:
  static std::vector<Message>& Messages() {
    static std::vector<Message> messages;
    return messages;
  }
  static void Record(uint32_t message, uint32_t length) {
    Message m{message, {}};
    for (uint32_t i = 0; i < length; ++i) m.bytes.push_back(Board::Load8(Address(message + i)));
    Messages().push_back(std::move(m));
  }
};

}  // namespace testsupport
