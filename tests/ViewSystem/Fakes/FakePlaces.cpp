#include "ViewSystem/Fakes/FakePlaces.h"

#include <algorithm>
#include <map>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Fakes/FakeRecorder.h"
#include "ViewSystem/ViewFramework/Screen.h"
#include "ViewSystem/ViewFramework/Swallower.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

namespace fakes {
namespace {

constexpr CodeWord kReferenceCode = SystemCode(16300), kLockCode = SystemCode(16301),
                   kLockedCode = SystemCode(16302), kSetLockedCode = SystemCode(16303),
                   kRefreshCode = SystemCode(16304), kFolderSwallowCode = SystemCode(16305),
                   kConfirmBooleanCode = SystemCode(16306), kMarkFormCode = SystemCode(16307),
                   kPromoteFormCode = SystemCode(16308), kPrototypeFormCode = SystemCode(16309),
                   kConfirmFancyCode = SystemCode(16310);

uint32_t gReferenceOffset = 0;  // the place's reference, after the view's fields
uint32_t gLockOffset = 0;       // the doorway's lock, the card's locked flag
std::map<uint32_t, std::string> gNames;  // by direct ID
std::map<uint32_t, RAMReference> gPrototypes;  // a card's prototype form, by the card's direct ID

RAMReference Self(ArgumentWord s) { return RAMReference(uint32_t(s)); }
uint32_t Id(RAMReference object) { return Object_DirectID(object).Value(); }

std::string NameOf(RAMReference object) {
  if (object.IsNil()) return "nil";
  const auto found = gNames.find(Id(object));
  return found == gNames.end() ? "?" : found->second;
}

std::vector<MethodEntry> Sorted(std::vector<MethodEntry> entries) {
  std::sort(entries.begin(), entries.end(),
            [](const MethodEntry& x, const MethodEntry& y) { return x.Number() < y.Number(); });
  return entries;
}

}  // namespace

void EnterFakePlaces(ClusterWorld& world, uint32_t viewWords) {
  using R = NativeCodeTable;
  gReferenceOffset = viewWords * 4;
  gLockOffset = viewWords * 4 + 4;
  gNames.clear();
  gPrototypes.clear();
  R::RegisterSystemRoutine(kMarkFormCode, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    Record().push_back("marked " + NameOf(Self(s)) + "'s form modified(" + std::to_string(a.words[0] & 0xFF) + ")");
    return 0;
  });
  R::RegisterSystemRoutine(kPromoteFormCode, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
    Record().push_back("promoted " + NameOf(Self(s)) + "'s form");
    return 0;
  });
  R::RegisterSystemRoutine(kPrototypeFormCode, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
    const auto found = gPrototypes.find(Id(Self(s)));
    return found == gPrototypes.end() ? nilObject.Value() : found->second.Value();
  });
  R::RegisterSystemRoutine(kConfirmFancyCode, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    const std::string operation = uint32_t(a.words[2]) == operation_PromoteModifiedForm.Value()
                                      ? "PromoteModifiedForm"
                                      : std::to_string(uint32_t(a.words[2]));
    Record().push_back("asked " + NameOf(RAMReference(uint32_t(a.words[0]))) + " to " + operation + " on " +
                       NameOf(RAMReference(uint32_t(a.words[1]))) + " with " +
                       NameOf(RAMReference(uint32_t(a.words[5]))) + ", sound " +
                       NameOf(RAMReference(uint32_t(a.words[3]))) + ", always " +
                       std::to_string(uint32_t(a.words[6]) & 0xFF));
    return 0;
  });
  R::RegisterSystemRoutine(kReferenceCode, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
    const RAMReference self = Self(s);
    return ReadReferenceField(self, Object_Implements(self, kFakeStackClass) ? 0 : gReferenceOffset).Value();
  });
  R::RegisterSystemRoutine(kLockCode, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
    return ReadReferenceField(Self(s), gLockOffset).Value();
  });
  R::RegisterSystemRoutine(kLockedCode, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
    return ReadWordField(Self(s), gLockOffset) != 0 ? 1 : 0;
  });
  R::RegisterSystemRoutine(kSetLockedCode, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    WriteWordField(Self(s), gLockOffset, (a.words[0] & 0xFF) != 0 ? 1 : 0);
    return 0;
  });
  R::RegisterSystemRoutine(kRefreshCode, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
    Record().push_back("refreshed " + NameOf(Self(s)));
    return 0;
  });
  R::RegisterSystemRoutine(kFolderSwallowCode, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    if ((a.words[2] & 0xFF) != 0) Record().push_back("folder swallowed");
    return 1;
  });
  R::RegisterSystemRoutine(kConfirmBooleanCode, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    const std::string operation =
        uint32_t(a.words[2]) == operation_SetLocked.Value() ? "SetLocked" : std::to_string(uint32_t(a.words[2]));
    Record().push_back("asked " + NameOf(RAMReference(uint32_t(a.words[0]))) + " to " + operation + "(" +
                       std::to_string(uint32_t(a.words[3]) & 0xFF) + ") on " +
                       NameOf(RAMReference(uint32_t(a.words[1]))) + " with " +
                       NameOf(RAMReference(uint32_t(a.words[6]))));
    return 0;
  });

  const uint16_t view = uint16_t(kViewableClass.Value()), box = uint16_t(kBoxClass.Value()),
                 swallower = uint16_t(kSwallowerClass.Value());
  world.classes.DefineClass(kSwallowerClass, {.precedence = {1}, .operations = Sorted([] {
                                                std::vector<MethodEntry> entries;
                                                for (const SystemMethod& m : SwallowerOperations())
                                                  entries.push_back(m.Entry());
                                                return entries;
                                              }())});
  world.classes.DefineClass(kFakeShelfClass, {.precedence = {view, 1}});
  world.classes.DefineClass(kFakeCardClass,
                            {.precedence = {view, 1},
                             .operations = Sorted({NativeEntry(operation_Locked.Value(), kLockedCode),
                                                   NativeEntry(operation_SetLocked.Value(), kSetLockedCode),
                                                   NativeEntry(operation_Stack.Value(), kReferenceCode),
                                                   NativeEntry(operation_SetFormModified.Value(), kMarkFormCode),
                                                   NativeEntry(operation_PromoteModifiedForm.Value(), kPromoteFormCode),
                                                   NativeEntry(operation_PrototypeForm.Value(), kPrototypeFormCode)})});
  world.classes.DefineClass(kFakeFormClass, {.precedence = {view, 1}});
  world.classes.DefineClass(kFakeStackClass,
                            {.precedence = {1}, .operations = {NativeEntry(operation_StackScene.Value(), kReferenceCode)}});
  world.classes.DefineClass(kFakeSceneClass,
                            {.precedence = {view, 1},
                             .operations = Sorted({NativeEntry(operation_CurrentCard.Value(), kReferenceCode),
                                                   NativeEntry(operation_RefreshImage.Value(), kRefreshCode)})});
  world.classes.DefineClass(kFakeDoorwayClass,
                            {.precedence = {swallower, view, 1},
                             .operations = Sorted({NativeEntry(operation_Destination.Value(), kReferenceCode),
                                                   NativeEntry(operation_Lock.Value(), kLockCode)})});
  world.classes.DefineClass(kFakeFolderClass, {.precedence = {view, 1},
                                               .operations = {NativeEntry(operation_Swallow.Value(), kFolderSwallowCode)}});
  world.classes.DefineClass(kFakeMiniCardClass,
                            {.precedence = {swallower, view, 1},
                             .operations = {NativeEntry(operation_Target.Value(), kReferenceCode)}});
  world.classes.DefineClass(kFakeSnapshotClass,
                            {.precedence = {swallower, box, view, 1},
                             .operations = {NativeEntry(operation_Destination.Value(), kReferenceCode)}});
  world.classes.DefineClass(
      kFakeConfirmationClass,
      {.precedence = {1},
       .operations = Sorted({NativeEntry(operation_PerformWithConfirmationFancyPassBoolean.Value(), kConfirmBooleanCode),
                             NativeEntry(operation_PerformWithConfirmationFancy.Value(), kConfirmFancyCode)})});
  world.SetFixedWords(kSwallowerClass, 0);
  for (ClassNumber place : {kFakeShelfClass, kFakeCardClass, kFakeSceneClass, kFakeDoorwayClass, kFakeFolderClass,
                            kFakeMiniCardClass, kFakeSnapshotClass, kFakeFormClass})
    world.SetFixedWords(place, viewWords + 2);
  world.SetFixedWords(kFakeStackClass, 1);
  world.SetFixedWords(kFakeConfirmationClass, 0);
}

void SetPlaceReference(RAMReference place, RAMReference reference) {
  WriteReferenceField(place, Object_Implements(place, kFakeStackClass) ? 0 : gReferenceOffset, reference);
}
void SetLock(RAMReference doorway, RAMReference lock) { WriteReferenceField(doorway, gLockOffset, lock); }
void SetLocked(RAMReference card, bool locked) { WriteWordField(card, gLockOffset, locked ? 1 : 0); }
bool Locked(RAMReference card) { return ReadWordField(card, gLockOffset) != 0; }
void NamePlace(RAMReference object, const std::string& name) { gNames[Id(object)] = name; }
void SetPrototypeForm(RAMReference card, RAMReference form) { gPrototypes[Id(card)] = form; }

RAMReference NewFakeStack(RAMReference scene) {
  const RAMReference stack = Object_NewTransient(kFakeStackClass, 0);
  SetPlaceReference(stack, scene);
  return stack;
}
RAMReference NewFakeConfirmation() { return Object_NewTransient(kFakeConfirmationClass, 0); }

}  // namespace fakes
