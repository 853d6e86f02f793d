// Walking an incoming message into its parts: the message's header block
// into a label, then for a multipart body each part through a part stream
// of the boundary (nested multipart parts walked in turn), or the whole
// body as one part. Each part's stream and label go to a sink, which reads
// what it wants; the rest of the part is skipped, so a part never leaves
// bytes for the next.
//
// Bad structure loses parts, never the walk: a body whose closing divider
// never comes ends with the parts read so far, and multipart parts nested
// deeper than kMostNestedParts are not walked; either way the sink hears
// that parts are missing. Inside a digest a part without a Content-Type is
// a forwarded message (message/rfc822).
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"

namespace rfc822 {

// How many multipart levels are walked, counting the message's own body.
inline constexpr uint32_t kMostNestedParts = 8;

class PartSink {
 public:
  virtual ~PartSink() = default;
  // The part's label is the walk's: copy what is kept.
  virtual void AddPart(RAMReference partStream, RAMReference label) = 0;
  virtual void MissingParts() = 0;
};

// The message's headers go into `details` (a content-type label).
// `nesting` counts the levels already walked by an enclosing message (0
// for a message of its own).
void ReadMessageParts(RAMReference reader, RAMReference details, PartSink& sink, uint32_t nesting = 0);

}  // namespace rfc822
