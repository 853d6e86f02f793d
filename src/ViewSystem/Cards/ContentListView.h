// ContentListView (class 308): a list view over a holder's list of cards.
// A touch on a row's first cell that turns into a drag tears the card out
// of its stack as a mini card the user drags (a copy with the option key;
// from the out box only when the post office lets the card go, else a
// honk). A dropped mini card goes into the selected element (the folder row
// it was dragged over), else, with useContainerList, into the enclosing
// card, else into the superview; with none of those the view's own stack
// takes its card. Deleting the selection hops the card to the trash.
//
// OneClassContentListView (class 97): takes only cards of its cardClass.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kContentListViewClass{308};
inline constexpr ClassNumber kOneClassContentListViewClass{97};
// The least row height when the first column shows tiny images.
inline constexpr int32_t kContentListTinyImageRowHeight = 0x1A00;

bool ContentListView_Swallow(RAMReference view, RAMReference object, const Dot& dot, bool really, bool* handled);
void ContentListView_SwallowFeedback(RAMReference view, RAMReference object, const Dot& dot, bool inside);
// false when the view leaves the selection to the list view's own deleting.
bool ContentListView_DeleteSelection(RAMReference view);
// The touch, when it tears a card out; false leaves it to the list view.
bool ContentListView_Touch(RAMReference view, RAMReference touch);
// A list view in a card of a message viewer leaves the card on the trail
// message viewers step back along.
void ContentListView_NoteTouchedCard(RAMReference view);
ClassNumber OneClassContentListView_CardClass(RAMReference view);

std::span<const SystemMethod> ContentListViewOperations();
std::span<const SystemMethod> OneClassContentListViewOperations();
void EnterContentListViewRoutines();
