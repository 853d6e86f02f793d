// The grammatical tables' questions: whether a class may follow another,
// whether a clause may end before a character, the connection scores and
// what a prefix admits.
#pragma once

#include <cstdint>

#include "Testing/KKCEngine/WorkArea.h"

namespace kkc {

// Bit (b - 1) of a's connection bitmap, from the most significant bit of
// each byte; false when either class is 0 or a has no bitmap.
bool Connects(const WorkArea* wp, unsigned a, unsigned b);

enum class Boundary : uint8_t { kRefused, kWeak, kFirm };

// Whether a clause whose last class is `c` may end right before `p` (in the
// reading at wp->yomi, ended by its 0).
Boundary BoundaryAllowed(const WorkArea* wp, unsigned c, const uint8_t* p);

// The clause connection score of a number-taking previous class a and a
// word class b.
unsigned NumberConnect(const WorkArea* wp, unsigned a, unsigned b);
// The number-class connection score.
unsigned NumberClassConnect(const WorkArea* wp, unsigned a, unsigned b);

// Whether a word of the class may follow the prefix kind (0 none, 1 お, 2 ご,
// 3 だい).
bool PrefixAdmits(const WorkArea* wp, unsigned prefix, unsigned wordClass);

}  // namespace kkc
