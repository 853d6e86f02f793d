#include "ViewSystem/Scenes/HasNumberedPages.h"

PageArrows NumberedPageArrows(bool canWrap, uint32_t page, uint32_t count) {
  return {canWrap || page != 1, canWrap || page != count};
}

uint32_t NumberedPageTarget(bool forward, bool toEnd, bool canWrap, uint32_t page, uint32_t count) {
  if (count < 2) return 0;
  if (toEnd) return forward ? count : 1;
  if (forward) {
    if (page < count) return page + 1;
    return canWrap ? 1 : 0;
  }
  if (page > 1 && page <= count) return page - 1;
  if (page > count) return count;
  return canWrap ? count : 0;
}
