/*
 * Shortens a dropped text until it fits beside a field's text. MakeDroppedTextFit first measures
 * both at the current style and leaves the dropped text whole when they fit. Otherwise it looks up
 * the smallest style of the group and cuts characters off the end at that style. The two width
 * helpers measure temporary copies and destroy them again.
 */
#include "ViewSystem/TextEditing/TextStyleFitting.h"

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"

namespace {

// The width of the text's first `count` characters at the style.
int32_t PrefixWidth(RAMReference text, uint32_t count, RAMReference style) {
  if (count == 0) return 0;
  const TextRange prefix{0, count};
  const RAMReference copy = CopyTextRange(text, &prefix);
  if (copy.IsNil()) return 0;
  const int32_t width = TextWidthInStyle(copy, style);
  Object_Destroy(copy);
  return width;
}

int32_t PlainWidth(RAMReference text, RAMReference style) {
  const RAMReference plain = CopyPlainText(text);
  const int32_t width = TextWidthInStyle(plain, style);
  Object_Destroy(plain);
  return width;
}

}  // namespace

// Steps back from the style to the entry after the nearest nil, or to position 1. In the list A,
// B, nil, C, D the style D at 5 gives C at 4.
RAMReference FindSmallestStyleInGroup(RAMReference style) {
  uint32_t position = list_calls::Search(iOrderedTextStyleList, style);
  if (position == 0) return style;
  while (position > 1 && !list_calls::At(iOrderedTextStyleList, position - 1).IsNil()) --position;
  return list_calls::At(iOrderedTextStyleList, position);
}

void MakeDroppedTextFit(RAMReference fieldText, RAMReference dropped, RAMReference currentStyle, int32_t formatWidth) {
  ObjectMethod(dropped.Value(), kMarkTextRangeOperation, Arguments(0u, 0u));
  // A sum equal to formatWidth already counts as too wide.
  if (PlainWidth(fieldText, currentStyle) + TextWidthInStyle(dropped, currentStyle) < formatWidth) return;
  const RAMReference smallest = FindSmallestStyleInGroup(currentStyle);
  const int32_t room = formatWidth - PlainWidth(fieldText, smallest);
  // With 30 of room and ten characters 5 wide each, kept falls from 10 to 6 and the tail is {6,
  // 4}.
  uint32_t kept = room <= 0 ? 0 : HasText_TextLength(dropped);
  while (kept > 0 && PrefixWidth(dropped, kept, smallest) > room) --kept;
  const TextRange tail{kept, HasText_TextLength(dropped) - kept};
  if (tail.length != 0) DeleteTextRange(dropped, &tail);
}
