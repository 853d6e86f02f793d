/*
 * Defines a window class and a gadget window class whose native routines give tests simple,
 * visible answers. Disappearing leaves a line in the shared record and unlinks the view;
 * persistence is looked up in a set kept outside the objects; the target lives in a word of the
 * gadget window itself. EnterFakeWindows registers the routines, fixes the target's offset from
 * the size of a view and empties the set, so it comes before SetPersistentWindow or any call on
 * such a window.
 */
#include "ViewSystem/Fakes/FakeWindows.h"

#include <set>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Fakes/FakeRecorder.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

namespace fakes {
namespace {

constexpr CodeWord kDisappearCode = SystemCode(14330), kPersistentCode = SystemCode(14331),
                   kTargetCode = SystemCode(14332), kSetTargetCode = SystemCode(14333);

std::set<uint32_t> gPersistent;  // by direct ID
// Shared by the Target and SetTarget routines. With 10 view words the target lies at byte 40, in
// the eleventh word.
uint32_t gTargetOffset = 0;

// SetPersistentWindow files windows under the same direct ID, so the routine and the setter agree
// on the key.
uint32_t Id(ArgumentWord self) { return Object_DirectID(RAMReference(uint32_t(self))).Value(); }

}  // namespace

void EnterFakeWindows(ClusterWorld& world, uint32_t viewWords) {
  NativeCodeTable::RegisterSystemRoutine(kDisappearCode,
                                         [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
                                           // Recorded before the unlinking, so this line precedes
                                           // anything that Viewable_Unlink might cause to be
                                           // recorded.
                                           Record().push_back("disappeared");
                                           Viewable_Unlink(RAMReference(uint32_t(s)));
                                           return 0;
                                         });
  NativeCodeTable::RegisterSystemRoutine(kPersistentCode,
                                         [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
                                           // A window that is not in the set answers 0, so no
                                           // entry is needed for the default.
                                           return gPersistent.count(Id(s)) != 0 ? 1 : 0;
                                         });
  NativeCodeTable::RegisterSystemRoutine(kTargetCode, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
    return ReadReferenceField(RAMReference(uint32_t(s)), gTargetOffset).Value();
  });
  NativeCodeTable::RegisterSystemRoutine(kSetTargetCode,
                                         [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
                                           WriteReferenceField(RAMReference(uint32_t(s)), gTargetOffset,
                                                               RAMReference(uint32_t(a.words[0])));
                                           return 0;
                                         });
  const uint16_t view = uint16_t(kViewableClass.Value()), window = uint16_t(kFakeWindowClass.Value());
  world.classes.DefineClass(kFakeWindowClass, {.precedence = {view, 1},
                                               .operations = {NativeEntry(operation_Disappear.Value(), kDisappearCode),
                                                              NativeEntry(operation_PersistentWindow.Value(), kPersistentCode)}});
  // The window class comes first in the precedence list, so gadget windows inherit Disappear and
  // PersistentWindow and add just the two target operations.
  world.classes.DefineClass(kFakeGadgetWindowClass,
                            {.precedence = {window, view, 1},
                             .operations = {NativeEntry(operation_Target.Value(), kTargetCode),
                                            NativeEntry(operation_SetTarget.Value(), kSetTargetCode)}});
  world.SetFixedWords(kFakeWindowClass, viewWords);
  // The extra word is the one gTargetOffset points to; the two must change together.
  world.SetFixedWords(kFakeGadgetWindowClass, viewWords + 1);
  gTargetOffset = viewWords * 4;
  // The set outlives a world, and an ID left in it could make a window of the new world
  // persistent.
  gPersistent.clear();
}

// Setting the same value twice does no harm, since both inserting a present ID and erasing an
// absent one change nothing.
void SetPersistentWindow(RAMReference window, bool persistent) {
  if (persistent)
    gPersistent.insert(Object_DirectID(window).Value());
  else
    gPersistent.erase(Object_DirectID(window).Value());
}

}  // namespace fakes
