/*
 * Posts, reads and clears event bits in one shared word.
 */
#include "Platform/Board/ButtonEvents.h"

#include <atomic>

#include "Platform/Board/SystemGlobals.h"

TAVEL_SYSTEM_GLOBAL constinit uint32_t buttonEventFlags = 0;
static_assert(alignof(uint32_t) >= std::atomic_ref<uint32_t>::required_alignment);

namespace Board {

void PostButtonEvents(uint32_t events) { std::atomic_ref(buttonEventFlags).fetch_or(events); }

uint32_t ButtonEvents() { return std::atomic_ref(buttonEventFlags).load(); }

// Touches only the given bits: with 0x05 waiting, clearing 0x01 leaves 0x04, whenever that was
// posted.
void ClearButtonEvents(uint32_t events) { std::atomic_ref(buttonEventFlags).fetch_and(~events); }

}  // namespace Board
