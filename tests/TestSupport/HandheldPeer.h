// The handheld at the far end of a desktop link, as an end-to-end test of a
// desktop program sees it: what a device does on the link (connect with its
// link version and owner, send a storage box, abandon one, say goodbye) and
// what it got from the desktop: the frames, the unescaped byte stream, the
// command records and every departure from the wire contract.
//
// ScriptedHandheld is one such peer; the simulator's device side, on the
// same pseudo-terminal, can take its place behind this interface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TestSupport/HandheldWire.h"

namespace testsupport {

class HandheldPeer {
 public:
  virtual ~HandheldPeer() = default;
  virtual void Start() = 0;
  virtual void Stop() = 0;

  // The sync word and "Cnct" with the version and the owner's name, then the
  // wait for the desktop's two "Cntd": 10 s for the first, 20 s more for the
  // second. Answers whether both came.
  virtual bool Connect(uint32_t linkVersion, const std::u16string& owner) = 0;
  // A box: the package header named `name`, `data`, then the end-of-data mark.
  virtual void SendBox(const std::u16string& name, const std::string& data) = 0;
  // The header and `data`, then the abort mark.
  virtual void AbortBox(const std::u16string& name, const std::string& data) = 0;
  virtual void SendGoodbye() = 0;

  // What the desktop sent, from Start on; safe to call while running.
  virtual std::vector<wire::ReceivedFrame> Frames() const = 0;
  virtual std::string Stream() const = 0;
  virtual std::vector<wire::ReceivedRecord> Records() const = 0;
  virtual std::vector<std::string> Violations() const = 0;
  // Waits until `count` complete records with `code` have come, or `ms` pass.
  virtual bool WaitForRecords(const std::string& code, size_t count, int ms) const = 0;
};

}  // namespace testsupport
