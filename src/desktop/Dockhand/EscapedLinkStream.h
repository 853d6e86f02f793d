// The desktop link's data layer: the byte values 0x0E, 0x0F and 0x10 travel
// behind the escape byte 0x10; an unescaped 0x0F ends a package's data and an
// unescaped 0x0E abandons it. Escaping happens before framing, so an escape
// may end one frame and the byte it guards open the next.
#pragma once

#include <cstddef>
#include <cstdint>

#include "desktop/Dockhand/SerialLinkStream.h"

namespace dockhand {

inline constexpr uint8_t kAbortMark = 0x0E;
inline constexpr uint8_t kEndOfDataMark = 0x0F;
inline constexpr uint8_t kEscapeByte = 0x10;

class EscapedLinkStream : public SerialLinkStream {
 public:
  EscapedLinkStream() = default;
  ~EscapedLinkStream() override = default;

  // Stores up to `count` data bytes and answers how many. It stops early at
  // an end-of-data or abort mark (setting its flag), at a time-out (with the
  // bytes so far) and at any other error (answering 0).
  size_t ReadData(size_t count, uint8_t* buffer);
  // Escapes and buffers `count` bytes; answers count, or 0 on failure. It
  // sets the read patience to 5 seconds, for the answer that follows.
  size_t WriteData(size_t count, const uint8_t* data);

  bool EndOfData() const { return endOfData_; }
  bool Aborted() const { return aborted_; }
  // Before each package: clears both flags.
  void ClearFlags() {
    endOfData_ = false;
    aborted_ = false;
  }
  // Forgets an escape whose byte has not arrived yet (a new connection, an
  // abandoned link).
  void ForgetPendingEscape() { escapePending_ = false; }

 private:
  bool endOfData_ = false;
  bool aborted_ = false;
  // An escape whose byte did not come before a time-out: the byte that comes
  // next is data, whichever call reads it.
  bool escapePending_ = false;
};

}  // namespace dockhand
