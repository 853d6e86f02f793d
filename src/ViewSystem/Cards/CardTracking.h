// How a stack scene's card number follows its stack: the number is a
// position in the stack, so every insertion and removal underneath the
// scene moves it to keep the same card shown (or the right neighbour when
// the shown card goes). Paging through the cards wraps at the ends only for
// a stack that may wrap. Positions count from 1; 0 means no card.
#pragma once

#include <cstdint>

namespace card_tracking {

// After a card is inserted at `index`: an empty scene shows card 1; a
// number at or after the insertion grows by one.
uint32_t AfterInsertion(uint32_t cardNum, uint32_t index);

// After the card at `index` of a stack of `count` cards (before the
// removal) is removed. A stack that is not dense only leaves nil in its
// place. In a dense one a removal before the shown card moves the number
// back; removing the shown card when it is the last moves to the previous
// one; otherwise the number stays and the next card slides into it.
uint32_t AfterRemoval(uint32_t cardNum, uint32_t index, uint32_t count, bool dense);

// The card GoToCardNum goes to, or 0 when it does nothing: for 0, the
// number shown, or a number past the count.
uint32_t GoToTarget(uint32_t cardNum, uint32_t n, uint32_t count);

// The card `steps` cards on from the shown one (negative: back), wrapping
// only when the stack may, else stopping at the ends.
uint32_t Paged(uint32_t cardNum, int32_t steps, uint32_t count, bool canWrap);

// The number a scene that opens pins: never past the count.
inline uint32_t Pinned(uint32_t cardNum, uint32_t count) { return cardNum > count ? count : cardNum; }

}  // namespace card_tracking
