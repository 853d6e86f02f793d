/*
 * Plain arithmetic on card positions: nothing is stored here, so each result holds only for the
 * number and count passed in.
 */
#include "ViewSystem/Cards/CardTracking.h"

namespace card_tracking {

uint32_t AfterInsertion(uint32_t cardNum, uint32_t index) {
  if (cardNum == 0) return 1;
  return cardNum >= index ? cardNum + 1 : cardNum;
}

uint32_t AfterRemoval(uint32_t cardNum, uint32_t index, uint32_t count, bool dense) {
  if (!dense || index == 0 || index > count) return cardNum;
  if (index < cardNum) return cardNum - 1;
  // Removing card 1 of 1 gives 0, no card.
  if (index == cardNum && index == count) return cardNum - 1;
  return cardNum;
}

uint32_t GoToTarget(uint32_t cardNum, uint32_t n, uint32_t count) {
  if (n == 0 || n == cardNum || n > count) return 0;
  return n;
}

uint32_t Paged(uint32_t cardNum, int32_t steps, uint32_t count, bool canWrap) {
  if (count == 0) return 0;
  const int64_t to = int64_t(cardNum) + steps;
  if (to >= 1 && to <= int64_t(count)) return uint32_t(to);
  if (!canWrap) return to < 1 ? 1 : count;
  // From card 1 of 5, three back: -3 % 5 is -3, plus 5 is 2, so card 3.
  const int64_t wrapped = ((to - 1) % int64_t(count) + int64_t(count)) % int64_t(count);
  return uint32_t(wrapped + 1);
}

}  // namespace card_tracking
