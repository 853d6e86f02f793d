/*
 * Installs a copy of a card's prototype form while the card is in use and takes it away again.
 * Beginning a use copies the prototype, fits it to the card and pours card data in; really ending
 * it stores the data, then unlinks and destroys the copy. Showing and hiding are built on these
 * two.
 */
#include "ViewSystem/Cards/CardFormCopy.h"

#include "SystemNumbers.h"

#include "Boot/DeviceIndependent/BootServices.h"

#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/Geometry.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/CardFormUse.h"
#include "ViewSystem/Cards/Form.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Screen.h"
#include "ViewSystem/ViewFramework/Viewable.h"

namespace {

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}

Dot ContentSize(RAMReference view) {
  Dot size{};
  Send(view, operation_ContentSize, Arguments(HostWord(&size)));
  return size;
}

}  // namespace

void Card_CenterForm(RAMReference form) {
  if (!Exists(form)) return;
  const Dot origin{0, 0};
  Send(form, operation_SetRelativeOrigin, Arguments(HostWord(&origin)));
}

bool Card_BeginUsingForm(RAMReference card, bool needCardData) {
  // The use begins before any test, so it must be ended even when the answer is false. True means
  // that this call installed the copy.
  Card_BeginActorUseOfForm(card);
  if (!Card_InstalledForm(card).IsNil()) return false;
  const RAMReference prototype = Card_PrototypeForm(card);
  if (!Exists(prototype)) return false;
  {
    DirtyingSuspended suspended;
    const RAMReference copy = Object_CopyDeletableNear(prototype, card);
    if (!Exists(copy)) return false;
    Form_TakeItemsOfCopy(copy, prototype);
    Viewable_SwitchContainerAt(copy, card, 1, false);
    const Dot cardSize = ContentSize(card);
    Dot formSize = ContentSize(copy);
    // Only v follows the card: a form with v 250 on a card with v 300 becomes 300, and its other
    // dimension stays.
    if (formSize.v != cardSize.v) {
      formSize.v = cardSize.v;
      Send(copy, operation_SetContentSize, Arguments(HostWord(&formSize)));
    }
    Card_CenterForm(copy);
    if (needCardData) Card_ExtractCardData(card, copy, Card_Flag(card, CardFlag::kSuppressCardData));
  }
  // Sent after the block, because dirtying is suspended inside it.
  if (needCardData) Send(card, operation_DirtyContent);
  return true;
}

void Card_EndUsingForm(RAMReference card, bool storeData, bool reallyEnd) {
  const RAMReference form = reallyEnd ? Card_InstalledForm(card) : nilObject;
  if (!form.IsNil()) {
    {
      DirtyingSuspended suspended;
      // Storing must come before unlinking, since the store finds the form among the card's
      // subviews.
      if (storeData) Card_StoreFormData(card);
      Viewable_Unlink(form);
    }
    Object_Destroy(form);
  }
  Card_EndActorUseOfForm(card);
}

namespace {

uint32_t ScreenRedraws() { return Exists(iScreen) ? Screen_RedrawCount(iScreen) : 0; }

}  // namespace

void Card_AboutToShow(RAMReference card) {
  iCurrentCard = card;
  Card_BeginUsingForm(card, true);
  // Taken after the form is installed and compared in Card_AboutToHide.
  gCardFormUse.screenRedrawCount = ScreenRedraws();
  InheritedObjectMethod(kCardClass, card.Value(), operation_AboutToShow, Arguments());
  // The form stays installed while the card is shown; only the use ends.
  Card_EndActorUseOfForm(card);
}

void Card_AboutToHide(RAMReference card) {
  // Card_AboutToShow has already ended its own use, so this one pairs with the end inside
  // Card_EndUsingForm.
  Card_BeginActorUseOfForm(card);
  Card_EndUsingForm(card, true, true);
  // Direct IDs are compared because different references can name the same card.
  if (Exists(iCurrentCard) && Object_DirectID(iCurrentCard) == Object_DirectID(card)) iCurrentCard = nilObject;
  // A count of 41 at showing and 42 now means the screen was redrawn in between, so the card is
  // marked as seen.
  if (ScreenRedraws() != gCardFormUse.screenRedrawCount) Card_SetFlag(card, CardFlag::kWasSeen, true);
  InheritedObjectMethod(kCardClass, card.Value(), operation_AboutToHide, Arguments());
}
