/*
 * Keeps a form's list of the views that carry its data, and rebuilds that list when the form is
 * copied. The list refers to the views without owning them, and an item's position in it counts: a
 * missing item leaves a nil entry instead of moving the later ones up. Updating appends views
 * newly found among the subviews, dropping strays turns entries into nil, and erasing walks
 * whatever remains. Copying matches items by their place in the subview walk, so it relies on both
 * forms having the same view structure.
 */
#include "ViewSystem/Cards/Form.h"

#include <vector>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/Cards/CardsCodeWords.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Form.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Form.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kFormClass == Form_);

namespace {

constexpr uint32_t kFieldsEnd = _Form_fixedOffset_ + _Form_leafSize_;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// Besides the class, the fixed size is checked, so an object too short for the form's fields is
// neither read nor written.
bool HasFields(RAMReference form) {
  return Exists(form) && Object_Implements(form, kFormClass) && Object_FixedSize(Object_DirectID(form)) >= kFieldsEnd;
}

// Implementing the class is not enough: the view must also say yes when asked, and only the low
// byte of its answer counts.
bool IsFormItem(RAMReference view) {
  return Exists(view) && Object_Implements(view, kFormElementClass) &&
         (ObjectMethod(view.Value(), operation_IsFormElement, Arguments()) & 0xFF) != 0;
}

uint32_t CollectItem(RAMReference subview, void* parameters) {
  if (IsFormItem(subview)) static_cast<std::vector<RAMReference>*>(parameters)->push_back(subview);
  return 0;
}

}  // namespace

RAMReference Form_FormItems(RAMReference form) {
  return HasFields(form) ? ReadReferenceField(form, _Form_formItems_fixedOffset_) : nilObject;
}

void Form_SetFormItems(RAMReference form, RAMReference items) {
  if (HasFields(form)) WriteReferenceField(form, _Form_formItems_fixedOffset_, items);
}

// Items already listed keep their positions and new ones go at the end: with A and B listed and
// the walk finding C, A, B, the list becomes A, B, C. Nothing is removed here, even if a listed
// view has left the form.
RAMReference Form_UpdateFormItems(RAMReference form) {
  if (!HasFields(form)) return nilObject;
  RAMReference items = Form_FormItems(form);
  if (!Exists(items)) {
    items = Object_NewNear(kObjectListClass, form, 0);
    // The items are the form's subviews, so the list must not take them along when it goes.
    ObjectList_SetOwnsElements(items, false);
    Form_SetFormItems(form, items);
  }
  // The walk first: appending allocates, which the walk must not see.
  std::vector<RAMReference> found;
  Viewable_EachSubview(form, CollectItem, &found);
  for (const RAMReference item : found)
    if (ObjectList_FindAfter(items, item, 0) == 0)
      ObjectMethod(items.Value(), kAddLastOperation, Arguments(item.Value()));
  return items;
}

namespace {

uint32_t CollectView(RAMReference subview, void* parameters) {
  static_cast<std::vector<RAMReference>*>(parameters)->push_back(subview);
  return 0;
}
// A snapshot in walk order; that order is what pairs a prototype's views with those of its copy.
std::vector<RAMReference> DeepSubviews(RAMReference view) {
  std::vector<RAMReference> views;
  Viewable_EachSubview(view, CollectView, &views);
  return views;
}

// A copied view's subviews come without their superview: each is given
// back the view that holds it, all the way down.
void RelinkSubviews(RAMReference view) {
  const uint32_t count = Viewable_Count(view);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference subview = Viewable_At(view, i);
    if (!Exists(subview) || !Object_Implements(subview, kViewableClass)) continue;
    if (Object_DirectID(Viewable_Superview(subview)) != Object_DirectID(view))
      WriteReferenceField(subview, _Viewable_superview_fixedOffset_, view);
    // Goes down even where the link was already right, since a view further below may still lack
    // its own.
    RelinkSubviews(subview);
  }
}

}  // namespace

void Form_TakeItemsOfCopy(RAMReference copy, RAMReference prototype) {
  if (!HasFields(copy) || !HasFields(prototype)) return;
  // Done before the prototype's list is looked at, so the copy's views are linked even if there
  // are no items to take over.
  RelinkSubviews(copy);
  const RAMReference protoItems = Form_FormItems(prototype);
  // A new list replaces whatever the field held, so the copy does not share one with the
  // prototype. Without a prototype list it stays empty.
  const RAMReference items = Object_NewNear(kObjectListClass, copy, 0);
  ObjectList_SetOwnsElements(items, false);
  Form_SetFormItems(copy, items);
  if (!Exists(protoItems)) return;
  // The copy has the prototype's subviews, each in the same place.
  const std::vector<RAMReference> from = DeepSubviews(prototype), to = DeepSubviews(copy);
  const uint32_t count = list_support::CountOf(protoItems);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference item = list_support::AtOf(protoItems, i);
    // Stays nil for an entry that is empty, gone or not among the prototype's subviews, and is
    // appended all the same to keep later positions. Items C, nil, A over a walk of A, B, C become
    // the copy's third view, nil and its first view.
    RAMReference mapped = nilObject;
    if (Exists(item))
      for (size_t k = 0; k < from.size() && k < to.size(); ++k)
        if (Object_DirectID(from[k]) == Object_DirectID(item)) {
          mapped = to[k];
          break;
        }
    ObjectMethod(items.Value(), kAddLastOperation, Arguments(mapped.Value()));
  }
}

// Entries are overwritten and not taken out, so the count read at the start stays right throughout
// the loop.
void Form_DropStrayItems(RAMReference form) {
  const RAMReference items = Form_FormItems(form);
  if (!Exists(items)) return;
  const uint32_t count = list_support::CountOf(items);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference item = list_support::AtOf(items, i);
    if (item.IsNil()) continue;
    // Existence is tested first, so the subview question is put only to an item that is still
    // there.
    if (!Exists(item) || !Viewable_IsSubviewOf(item, form))
      ObjectMethod(items.Value(), kReplaceAtOperation, Arguments(i, nilObject.Value()));
  }
}

// The list itself is left alone: each item is handed nil, a null pointer and 0 as its data, and
// empty entries are skipped.
void Form_Erase(RAMReference form) {
  const RAMReference items = Form_FormItems(form);
  if (!Exists(items)) return;
  for (uint32_t i = 1, count = list_support::CountOf(items); i <= count; ++i) {
    const RAMReference item = list_support::AtOf(items, i);
    if (Exists(item))
      ObjectMethod(item.Value(), operation_SetFormData,
                   Arguments(nilObject.Value(), HostWord<const uint8_t>(nullptr), 0u));
  }
}

namespace {

using namespace graphics_routines;
using cards_code_words::FormCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_Erase.Value(), FormCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Form_Erase(Ref(s));
       return 0;
     }},
    {operation_FormItems.Value(), FormCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Form_FormItems(Ref(s)).Value(); }},
    {operation_SetFormItems.Value(), FormCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Form_SetFormItems(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_UpdateFormItems.Value(), FormCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Form_UpdateFormItems(Ref(s)).Value(); }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// The code words must agree with those in the operation table, as a name and its routine are
// matched through them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Form_Erase", FormCode(3)},
    {"Form_FormItems", FormCode(0)},
    {"Form_SetFormItems", FormCode(1)},
    {"Form_UpdateFormItems", FormCode(2)},
};

}  // namespace

std::span<const SystemMethod> FormOperations() { return kMethods; }

// Enters the routines under their code words first, then the names that refer to the same words.
void EnterFormRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
