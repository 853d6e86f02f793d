/*
 * Wraps a view's inherited show, hide and draw behaviour in messages to its data store. TellStore
 * sends the opening or closing operation with the view as argument, and does nothing for a view
 * without a store.
 */
#include "ViewSystem/TextEditing/ViewableTextContainer.h"

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/TextContainer.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"

#define TAVEL_GENERATED_HEADER "ViewableTextContainer.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

void TellStore(RAMReference view, OperationNumber operation) {
  const RAMReference store = TextContainer_DataStore(view);
  if (!store.IsNil()) ObjectMethod(store.Value(), operation, Arguments(view.Value()));
}

}  // namespace

void ViewableTextContainer_AboutToShow(RAMReference view, ClassNumber from) {
  // The store hears of the opening before the inherited behaviour runs, so that behaviour already
  // finds it open.
  TellStore(view, kOpeningOperation);
  InheritedObjectMethod(from, view.Value(), operation_AboutToShow, Arguments());
}

void ViewableTextContainer_AboutToHide(RAMReference view, ClassNumber from) {
  TellStore(view, kClosingOperation);
  InheritedObjectMethod(from, view.Value(), operation_AboutToHide, Arguments());
}

ArgumentWord ViewableTextContainer_DrawWithLabel(RAMReference view, ClassNumber from, const ArgumentWords& arguments) {
  // Only the low byte holds the Boolean answer. A view on the screen draws without a second
  // opening and closing.
  if ((ObjectMethod(view.Value(), operation_OnScreen) & 0xFF) != 0)
    return InheritedObjectMethod(from, view.Value(), operation_DrawWithLabel, arguments);
  TellStore(view, kOpeningOperation);
  // The store is closed again however the drawing ends.
  ArgumentWord answer = 0;
  const RAMReference failure =
      Try([&] { answer = InheritedObjectMethod(from, view.Value(), operation_DrawWithLabel, arguments); });
  TellStore(view, kClosingOperation);
  // The caught failure is raised again only after the closing, so the caller still sees it.
  if (!failure.IsNil()) Fail(failure);
  return answer;
}
