/*
 * Tracks which installed forms carry changes and can turn such a form into the prototype behind an
 * indexical. A mark is membership of iModifiedFormsList, and setting, clearing and testing it all
 * start from the form the card has installed at that moment. Promotion works on a copy and leaves
 * the installed form in place, so the mark can still be found and cleared at the end.
 */
#include "ViewSystem/Cards/CardFormModification.h"

#include "SystemNumbers.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Utilities/Geometry.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/Form.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iModifiedFormsList;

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

// Where the form stands on the list (0: not there). The list holds the
// forms by direct ID, as the card's own subview is.
uint32_t PlaceOnList(RAMReference form) {
  // Covers the time before the first mark, when there is no list and no form counts as modified.
  if (!Exists(iModifiedFormsList) || form.IsNil()) return 0;
  return ObjectList_FindAfter(iModifiedFormsList, Object_DirectID(form), 0);
}

}  // namespace

bool Card_FormModified(RAMReference card) { return PlaceOnList(Card_InstalledForm(card)) != 0; }

void Card_SetFormModified(RAMReference card, bool modified) {
  const RAMReference form = Card_InstalledForm(card);
  if (form.IsNil()) return;
  // The image holds no such list: it is made at the first mark.
  if (!Exists(iModifiedFormsList)) {
    if (!modified) return;
    iModifiedFormsList = ObjectList_NewNonOwningList();
  }
  // Looking the place up first keeps a form on the list at most once, however often it is marked.
  const uint32_t place = PlaceOnList(form);
  if (modified && place == 0)
    Send(iModifiedFormsList, operation_AddLast, Arguments(Object_DirectID(form).Value()));
  else if (!modified && place != 0)
    ObjectList_Remove(iModifiedFormsList, Object_DirectID(form));
}

// The form's height is shifted by the card's difference, not set outright, so it lands on the
// minimum only if it was as high as the card's content. With a minimum of 62976 and a content
// height of 70000, delta is -7024 and a form of 70000 becomes 62976.
void Card_MakeFormCanonical(RAMReference card, RAMReference form) {
  if (!Exists(form)) return;
  Send(form, operation_Erase);
  const int32_t delta = int32_t(Send(card, operation_MinimumHeight)) - ContentSize(card).v;
  if (delta == 0) return;
  Dot size = ContentSize(form);
  size.v += delta;
  Send(form, operation_SetContentSize, Arguments(HostWord(&size)));
}

void Card_PromoteModifiedForm(RAMReference card) {
  const RAMReference prototype = Card_PrototypeForm(card);
  const RAMReference installed = Card_InstalledForm(card);
  if (!Object_IsIndexical(prototype) || installed.IsNil()) return;
  const RAMReference old = Object_DirectID(prototype);
  // Without an old prototype the indexical itself serves as the place to copy near.
  const RAMReference near = Exists(old) ? old : prototype;
  const RAMReference copy = Object_CopyNear(installed, near);
  if (!Exists(copy)) return;
  // The copy's item list must list the copy's own items, or erasing it
  // would empty the card's.
  Form_TakeItemsOfCopy(copy, installed);
  Card_MakeFormCanonical(card, copy);
  const RAMReference shared = Object_MakeSharedNear(copy, near);
  // The indexical is switched before the old prototype is destroyed, so it does not name a
  // destroyed object in between. Comparing direct IDs spares the old object should it be the
  // shared one.
  Object_SetIndexical(prototype, shared);
  if (Exists(old) && Object_DirectID(old) != Object_DirectID(shared)) Object_Destroy(old);
  Card_SetFormModified(card, false);
}
