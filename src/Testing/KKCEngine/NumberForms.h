// The written forms of numbers: the number-word and big-unit tables of the
// constant tables, and the four writers behind the 14 number forms, each of
// which parses the internal reading of a number and writes it in Shift JIS.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Testing/KKCEngine/WorkArea.h"

namespace kkc {

// An entry of the number-word or big-unit table.
struct NumberEntry {
  const uint8_t* bytes;  // reading (3), value, follow mask (2), flags, 0
  bool bigUnit;
  unsigned ReadingLength() const { return bytes[0] == 0 ? 0 : bytes[1] == 0 ? 1 : bytes[2] == 0 ? 2 : 3; }
  uint8_t Value() const { return bytes[3]; }
  uint16_t FollowMask() const { return static_cast<uint16_t>((bytes[4] << 8) | bytes[5]); }
  uint8_t Flags() const { return bytes[6]; }
  bool IsDigit() const { return !bigUnit && (bytes[3] & 0x80) != 0; }
  // A digit's value (0 to 9, 10 for 数, 11 for 何).
  unsigned Digit() const { return (bytes[3] & 0x0F) - 1u; }
  // A unit's place (1 十, 2 百, 3 千) or a big unit's rank (1 万, 2 億, 3 兆).
  unsigned Position() const { return (bytes[3] >> 4) & 3; }
};

// The entries of a table that match the reading at p (before end), in table
// order; returns how many were stored in `out` (room for `capacity`).
unsigned MatchNumberEntries(const WorkArea* wp, bool bigUnits, const uint8_t* p, const uint8_t* end,
                            NumberEntry* out, unsigned capacity);

// The forms offered for a number of `kind` (4 to 17) with number flags
// `flags`, in order: those whose mask is 0 or shares a bit with the flags.
// Returns how many were stored (at most kMaxOfferedForms).
inline constexpr unsigned kMaxOfferedForms = 6;
unsigned OfferedForms(const WorkArea* wp, unsigned kind, uint8_t flags, uint8_t* forms);
// The first offered form, or the kind's first form when none is offered.
unsigned DefaultForm(const WorkArea* wp, unsigned kind, uint8_t flags);

// Writes the number read by `reading` .. `end` (internal code) in number form
// `form` (0 to 13) to out, never past outEnd; returns the new output
// position, or nil (after a failed check) when the form cannot parse the
// reading.
uint8_t* WriteNumber(WorkArea* wp, unsigned form, const uint8_t* reading, const uint8_t* end, uint8_t* out,
                     uint8_t* outEnd);

}  // namespace kkc
