// The ink part's body: a 28-byte header, most significant byte first
// (scribbleDataSize, nibDataSize, origin h and v, colour, line width, line
// height), then the scribble's ScribbleData block and then the extra data
// of its line style (the nib). On a message card the origin is counted
// from the card's centre, so that the ink lands in the same place on a
// card of the same size.
#pragma once

#include <array>
#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Utilities/Geometry.h"

// The message card (not built yet: its number is all the coders need).
inline constexpr ClassNumber kTelecardClass{543};
// The part colour of a view's lines.
inline constexpr uint32_t kLinePartColor = 5;

struct ScribbleImageHeader {
  uint32_t scribbleDataSize = 0;
  uint32_t nibDataSize = 0;
  Dot origin;
  uint32_t color = 0;
  int32_t lineWidth = 0;
  int32_t lineHeight = 0;

  static constexpr uint32_t kBytes = 28;
  std::array<uint8_t, kBytes> Bytes() const;
  static ScribbleImageHeader From(const uint8_t* bytes);
};

// The origin shifted by half of the card's content size (each half rounded
// toward zero): by +1 to send, by -1 on arrival.
Dot ShiftedByHalf(const Dot& origin, const Dot& cardSize, int32_t sign);
