#include "ViewSystem/Scenes/SceneAdditions.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/DenseObjectList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/Packages/CanInstallSelf.h"
#include "Underpinnings/Packages/PackageContents.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/Scenes/ScenesCodeWords.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "SceneAdditions.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SceneAdditions.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PerSceneInstallSpecifier.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iToolPageList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iStampDrawerChoiceList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iStampDrawerNameList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iOrvikHatGadget;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iRuleGadget;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iToolGadget;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCommandWindow;

static_assert(SceneAdditions_.Value() == kSceneAdditionsClass.Value());
static_assert(PerSceneInstallSpecifier_.Value() == kPerSceneInstallSpecifierClass.Value());

namespace {

constexpr uint32_t kFieldOffsets[] = {
    _SceneAdditions_ownerScene_fixedOffset_, _SceneAdditions_commands_fixedOffset_,
    _SceneAdditions_rules_fixedOffset_,      _SceneAdditions_rulesHelp_fixedOffset_,
    _SceneAdditions_tools_fixedOffset_,      _SceneAdditions_stamps_fixedOffset_,
    _SceneAdditions_stampBankNames_fixedOffset_, _SceneAdditions_stampBankContents_fixedOffset_,
};
constexpr uint32_t kAdditionsFieldsEnd = _SceneAdditions_fixedOffset_ + _SceneAdditions_leafSize_;
constexpr uint32_t kSpecifierFieldsEnd =
    _PerSceneInstallSpecifier_fixedOffset_ + _PerSceneInstallSpecifier_leafSize_;
struct BitPlace {
  uint32_t offset;
  uint32_t bit;
};
// The bit as the bit accessors count it, from the least significant end.
constexpr BitPlace kSecondEntry{TAVEL_BIT_FIELD(_PerSceneInstallSpecifier_secondEntry_fixedOffset_)};

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
bool Is(RAMReference object, ClassNumber classNumber) { return Exists(object) && Object_Implements(object, classNumber); }
bool Same(RAMReference a, RAMReference b) {
  if (!Exists(a) || !Exists(b)) return a == b;
  return Object_DirectID(a) == Object_DirectID(b);
}
RAMReference Direct(RAMReference object) { return Object_IsIndexical(object) ? Object_DirectID(object) : object; }
RAMReference Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  if (!Exists(object)) return nilObject;
  return RAMReference(uint32_t(ObjectMethod(object.Value(), operation, arguments)));
}
bool Answers(RAMReference object, OperationNumber operation) {
  return Exists(object) && (ObjectMethod(object.Value(), operation) & 0xFF) != 0;
}
bool IsList(RAMReference object) { return Is(object, kObjectListClass); }
uint32_t CountOf(RAMReference list) { return IsList(list) ? uint32_t(ObjectMethod(list.Value(), operation_Count)) : 0; }
// Element n of a list; nil past its end or for what is no list.
RAMReference At(RAMReference list, uint32_t n) {
  return n >= 1 && n <= CountOf(list) ? Send(list, operation_At, Arguments(n)) : nilObject;
}
uint32_t Find(RAMReference list, RAMReference object) {
  return IsList(list) ? uint32_t(ObjectMethod(list.Value(), operation_FindAfter, Arguments(object.Value(), 0u))) : 0;
}
// Entry n of the list becomes the value; the list grows by nil entries to
// reach it.
void SetEntry(RAMReference list, uint32_t n, RAMReference value) {
  while (CountOf(list) < n) Send(list, operation_AddLast, Arguments(0u));
  Send(list, operation_ReplaceAt, Arguments(n, value.Value()));
}
// A new dense list near the object holding the entry's items: a list's
// elements, a single object itself, nothing for nil.
RAMReference DenseListOf(RAMReference entry, RAMReference near) {
  const RAMReference list = Object_NewNear(kDenseObjectListClass, near, 0);
  if (IsList(entry))
    Send(list, operation_AppendList, Arguments(entry.Value()));
  else if (!entry.IsNil())
    Send(list, operation_AddLast, Arguments(entry.Value()));
  return list;
}

bool IsRecord(RAMReference additions) {
  return Is(additions, kSceneAdditionsClass) && Object_FixedSize(Direct(additions)) >= kAdditionsFieldsEnd;
}
bool IsSpecifier(RAMReference item) {
  return Is(item, kPerSceneInstallSpecifierClass) && Object_FixedSize(Direct(item)) >= kSpecifierFieldsEnd;
}

// The record's list in the field, made near the record when there is none.
RAMReference GetOrMakeList(RAMReference additions, AdditionsField field) {
  RAMReference list = SceneAdditions_Field(additions, field);
  if (IsList(list)) return list;
  list = Object_NewNear(kObjectListClass, additions, 0);
  SceneAdditions_SetField(additions, field, list);
  return list;
}

bool BelongsToTheCurrentScene(RAMReference additions) {
  const RAMReference current = CurrentScene();
  return Exists(current) && Same(SceneAdditions_Field(additions, AdditionsField::kOwnerScene), current);
}

void HideIfOnScreen(RAMReference window) {
  if (Answers(window, operation_OnScreen)) Send(window, operation_Hide);
}

// A package without a start-up scene or item of its own remembers the
// first addition it installs, to be pointed out once it is installed.
void RecordStartupAddition(RAMReference additions, RAMReference item, RAMReference gadget) {
  const RAMReference cluster = Object_ShallowCluster(item);
  if (!Is(cluster, kPackageClusterClass)) return;
  const RAMReference contents = Send(cluster, kPackageContentsOperation);
  if (!Is(contents, kSoftwarePackageContentsClass)) return;
  if (!Send(contents, operation_StartupScene).IsNil() || !Send(contents, operation_StartupItem).IsNil()) return;
  if (!IsList(iPackagesWithStartupItems) || !IsList(iStartupItems) || !IsList(iStartupScenes)) return;
  if (Find(iPackagesWithStartupItems, contents) != 0) return;
  Send(iPackagesWithStartupItems, operation_AddLast, Arguments(contents.Value()));
  Send(iStartupItems, operation_AddLast, Arguments(gadget.Value()));
  Send(iStartupScenes, operation_AddLast,
       Arguments(SceneAdditions_Field(additions, AdditionsField::kOwnerScene).Value()));
}

// The number of tools entries a scene merges into the tool pages.
constexpr uint32_t kToolEntries = 2;

// Sends each item of tools entry n (a list's elements, a single object
// itself) to tool page n with the operation, for the entries a scene
// merges.
void ForEachToolItem(RAMReference additions, OperationNumber operation) {
  const RAMReference tools = SceneAdditions_Field(additions, AdditionsField::kTools);
  for (uint32_t n = 1; n <= kToolEntries; ++n) {
    const RAMReference page = At(iToolPageList, n);
    const RAMReference entry = At(tools, n);
    if (!IsList(page) || entry.IsNil()) continue;
    if (!IsList(entry)) {
      Send(page, operation, Arguments(entry.Value()));
      continue;
    }
    for (uint32_t i = 1, count = CountOf(entry); i <= count; ++i)
      if (const RAMReference item = At(entry, i); !item.IsNil()) Send(page, operation, Arguments(item.Value()));
  }
}

bool HasBank(RAMReference additions) {
  return !SceneAdditions_Field(additions, AdditionsField::kStampBankContents).IsNil() &&
         !SceneAdditions_Field(additions, AdditionsField::kStampBankNames).IsNil();
}

}  // namespace

RAMReference SceneAdditions_Field(RAMReference additions, AdditionsField field) {
  return IsRecord(additions) ? ReadReferenceField(additions, kFieldOffsets[uint32_t(field)]) : nilObject;
}

void SceneAdditions_SetField(RAMReference additions, AdditionsField field, RAMReference value) {
  if (IsRecord(additions)) WriteReferenceField(additions, kFieldOffsets[uint32_t(field)], value);
}

RAMReference Scene_ExistingAdditions(RAMReference scene) {
  if (!HasSceneFields(scene)) return nilObject;
  const RAMReference additions = Send(scene, operation_Additions);
  return IsRecord(additions) ? additions : nilObject;
}

RAMReference Scene_GetOrMakeAdditions(RAMReference scene) {
  if (!HasSceneFields(scene)) return nilObject;
  RAMReference additions = Scene_ExistingAdditions(scene);
  if (!additions.IsNil()) return additions;
  additions = Object_NewNear(kSceneAdditionsClass, scene, 0);
  SceneAdditions_SetField(additions, AdditionsField::kOwnerScene, scene);
  Send(scene, operation_SetAdditions, Arguments(additions.Value()));
  return additions;
}

void InstallOneItem(RAMReference twoEntryList, RAMReference item, bool second) {
  if (!IsList(twoEntryList)) return;
  RAMReference first = At(twoEntryList, 1);
  RAMReference other = At(twoEntryList, 2);
  if (!IsList(other)) {
    other = DenseListOf(other, twoEntryList);
    SetEntry(twoEntryList, 2, other);
  }
  if (second && Same(first, other)) {
    // The variants separate: entry 2 keeps what both had.
    other = DenseListOf(first, twoEntryList);
    SetEntry(twoEntryList, 2, other);
  }
  if (second || Same(first, other)) {
    Send(other, operation_AddUnique, Arguments(item.Value()));
    return;
  }
  if (!IsList(first)) {
    first = DenseListOf(first, twoEntryList);
    SetEntry(twoEntryList, 1, first);
  }
  if (Find(first, item) != 0) return;
  Send(first, operation_AddLast, Arguments(item.Value()));
  // Entry 2 holds entry 1's items first, in entry 1's order.
  if (const uint32_t earlier = Find(other, item); earlier != 0) {
    if (Is(other, kDenseObjectListClass))
      Send(other, operation_RemoveAt, Arguments(earlier));
    else
      Send(other, operation_ReplaceAt, Arguments(earlier, 0u));
  }
  const uint32_t position = CountOf(first);
  if (position <= CountOf(other) + 1)
    Send(other, operation_AddAt, Arguments(position, item.Value()));
  else
    Send(other, operation_AddLast, Arguments(item.Value()));
}

void SceneAdditions_SetStamps(RAMReference additions, RAMReference list) {
  if (!IsRecord(additions)) return;
  const RAMReference stamps = GetOrMakeList(additions, AdditionsField::kStamps);
  Send(stamps, operation_Clear);
  if (IsList(list)) Send(stamps, operation_AppendList, Arguments(list.Value()));
}

void SceneAdditions_InstallNewAddition(RAMReference additions, RAMReference item, bool second) {
  if (!IsRecord(additions) || !Exists(item)) return;
  RAMReference gadget;
  if (Is(item, kStampBankClass)) {
    if (SceneAdditions_Field(additions, AdditionsField::kStampBankContents).IsNil()) {
      if (BelongsToTheCurrentScene(additions)) Send(iOrvikWindow, operation_Hide);
      SceneAdditions_SetField(additions, AdditionsField::kStampBankContents, At(item, 1));
      SceneAdditions_SetField(additions, AdditionsField::kStampBankNames, At(item, 2));
    }
    gadget = iOrvikHatGadget;
  } else if (IsList(item)) {
    if (BelongsToTheCurrentScene(additions)) Send(iOrvikWindow, operation_Hide);
    Send(GetOrMakeList(additions, AdditionsField::kStamps), operation_AppendList, Arguments(item.Value()));
    gadget = iOrvikHatGadget;
  } else if (Is(item, kToolPageClass)) {
    InstallOneItem(GetOrMakeList(additions, AdditionsField::kTools), item, second);
    gadget = iToolGadget;
  } else if (Is(item, kViewableClass)) {
    if (BelongsToTheCurrentScene(additions)) HideIfOnScreen(iCommandWindow);
    InstallOneItem(GetOrMakeList(additions, AdditionsField::kCommands), item, second);
    gadget = item;
  }
  RecordStartupAddition(additions, item, gadget);
  Send(item, operation_InstallingInto, Arguments(additions.Value()));
}

SceneInstallParts SceneInstallPartsOf(RAMReference item) {
  if (!IsSpecifier(item)) return {.install = item};
  return {.install = ReadReferenceField(item, InstallSpecifierFields::installOffset),
          .second = ReadBitField(item, kSecondEntry.offset, kSecondEntry.bit) != 0,
          .receiverCardIndex = ReadWordField(item, _PerSceneInstallSpecifier_receiverCardIndex_fixedOffset_)};
}

void Scene_InstallInto(RAMReference scene, RAMReference item) {
  const RAMReference additions = Scene_GetOrMakeAdditions(scene);
  const SceneInstallParts parts = SceneInstallPartsOf(item);
  Send(additions, operation_InstallNewAddition, Arguments(parts.install.Value(), parts.second ? 1u : 0u));
}

void Scene_InstallAdditions(RAMReference scene) {
  const RAMReference additions = Scene_ExistingAdditions(scene);
  if (additions.IsNil()) return;
  ForEachToolItem(additions, operation_AddUnique);
  if (!HasBank(additions) || !IsList(iStampDrawerChoiceList) || !IsList(iStampDrawerNameList)) return;
  Send(iStampDrawers, operation_SetActiveDrawer, Arguments(0u));
  const RAMReference contents = SceneAdditions_Field(additions, AdditionsField::kStampBankContents);
  const RAMReference names = SceneAdditions_Field(additions, AdditionsField::kStampBankNames);
  Send(iStampDrawerChoiceList, operation_AddLast, Arguments(contents.Value()));
  const RAMReference copy = Exists(names) ? Object_CopyNear(names, iStampDrawerNameList) : nilObject;
  Send(iStampDrawerNameList, operation_AddLast, Arguments(copy.Value()));
}

void Scene_RemoveAdditions(RAMReference scene) {
  const RAMReference additions = Scene_ExistingAdditions(scene);
  if (additions.IsNil()) return;
  // Only the entries an open merges are taken out again, so that a page
  // never loses what a further entry happens to name.
  ForEachToolItem(additions, operation_Remove);
  if (!HasBank(additions) || !IsList(iStampDrawerChoiceList)) return;
  Send(iStampDrawers, operation_SetActiveDrawer, Arguments(0u));
  const RAMReference contents = SceneAdditions_Field(additions, AdditionsField::kStampBankContents);
  const uint32_t position = Find(iStampDrawerChoiceList, contents);
  if (position == 0) return;
  Send(iStampDrawerChoiceList, operation_RemoveAt, Arguments(position));
  if (position > CountOf(iStampDrawerNameList)) return;
  const RAMReference name = At(iStampDrawerNameList, position);
  Send(iStampDrawerNameList, operation_RemoveAt, Arguments(position));
  if (Exists(name)) Object_Destroy(name);
}

void PerSceneInstallSpecifier_InstallSelf(RAMReference specifier) {
  using F = InstallSpecifierFields;
  const RAMReference receiver = ReadReferenceField(specifier, F::receiverOffset);
  const RAMReference fallback = ReadReferenceField(specifier, F::fallbackOffset);
  if (Exists(receiver)) {
    Send(receiver, operation_InstallInto, Arguments(specifier.Value()));
  } else if (Exists(fallback) && !Same(fallback, specifier)) {
    Send(fallback, operation_InstallSelf);
  }
}

namespace {

using namespace graphics_routines;
using R = RAMReference;

void SetFieldOf(ArgumentWord s, AdditionsField field, ArgumentWord value) {
  SceneAdditions_SetField(Ref(s), field, Ref(value));
}

const GraphicsRoutine kAdditionsOperations[] = {
    {operation_SetStamps.Value(), SceneAdditionsCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SceneAdditions_SetStamps(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_InstallNewAddition.Value(), SceneAdditionsCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SceneAdditions_InstallNewAddition(Ref(s), Ref(a.words[0]), (a.words[1] & 0xFF) != 0);
       return 0;
     }},
};

const GraphicsRoutine kSpecifierOperations[] = {
    {operation_InstallSelf.Value(), SceneAdditionsCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       PerSceneInstallSpecifier_InstallSelf(Ref(s));
       return 0;
     }},
};

// The scene answers its record's fields (nil without a record) and sets
// them, making the record when it has none.
template <AdditionsField field>
ArgumentWord SceneGetter(ArgumentWord s, A, uint32_t) {
  return SceneAdditions_Field(Scene_ExistingAdditions(Ref(s)), field).Value();
}
template <AdditionsField field>
ArgumentWord SceneSetter(ArgumentWord s, A a, uint32_t) {
  SetFieldOf(Scene_GetOrMakeAdditions(Ref(s)).Value(), field, a.words[0]);
  return 0;
}
using F = AdditionsField;

const GraphicsRoutine kSceneOperations[] = {
    {operation_Commands.Value(), SceneAdditionsCode(10), SceneGetter<F::kCommands>},
    {operation_SetCommands.Value(), SceneAdditionsCode(11), SceneSetter<F::kCommands>},
    {operation_Rules.Value(), SceneAdditionsCode(12), SceneGetter<F::kRules>},
    {operation_SetRules.Value(), SceneAdditionsCode(13), SceneSetter<F::kRules>},
    {operation_Tools.Value(), SceneAdditionsCode(14), SceneGetter<F::kTools>},
    {operation_SetTools.Value(), SceneAdditionsCode(15), SceneSetter<F::kTools>},
    {operation_StampBankNames.Value(), SceneAdditionsCode(16), SceneGetter<F::kStampBankNames>},
    {operation_SetStampBankNames.Value(), SceneAdditionsCode(17), SceneSetter<F::kStampBankNames>},
    {operation_StampBankContents.Value(), SceneAdditionsCode(18), SceneGetter<F::kStampBankContents>},
    {operation_SetStampBankContents.Value(), SceneAdditionsCode(19), SceneSetter<F::kStampBankContents>},
    {operation_InstallAdditions.Value(), SceneAdditionsCode(20),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Scene_InstallAdditions(Ref(s));
       return 0;
     }},
    {operation_RemoveAdditions.Value(), SceneAdditionsCode(21),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Scene_RemoveAdditions(Ref(s));
       return 0;
     }},
    {operation_LocalStamps.Value(), SceneAdditionsCode(22),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const R stamps = SceneAdditions_Field(Scene_ExistingAdditions(Ref(s)), F::kStamps);
       return IsList(stamps) ? ObjectList_CopyList(stamps).Value() : 0;
     }},
    {operation_SetLocalStamps.Value(), SceneAdditionsCode(23),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SceneAdditions_SetStamps(Scene_GetOrMakeAdditions(Ref(s)), Ref(a.words[0]));
       return 0;
     }},
    {operation_InstallInto.Value(), SceneAdditionsCode(24),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Scene_InstallInto(Ref(s), Ref(a.words[0]));
       return 0;
     }},
};

constexpr auto kAdditionsMethods = MethodsOf(kAdditionsOperations);
constexpr auto kSpecifierMethods = MethodsOf(kSpecifierOperations);
constexpr auto kSceneMethods = MethodsOf(kSceneOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"SceneAdditions_SetStamps", SceneAdditionsCode(0)},
    {"SceneAdditions_InstallNewAddition", SceneAdditionsCode(1)},
    {"PerSceneInstallSpecifier_InstallSelf", SceneAdditionsCode(2)},
    {"Scene_Commands", SceneAdditionsCode(10)},
    {"Scene_SetCommands", SceneAdditionsCode(11)},
    {"Scene_Rules", SceneAdditionsCode(12)},
    {"Scene_SetRules", SceneAdditionsCode(13)},
    {"Scene_Tools", SceneAdditionsCode(14)},
    {"Scene_SetTools", SceneAdditionsCode(15)},
    {"Scene_StampBankNames", SceneAdditionsCode(16)},
    {"Scene_SetStampBankNames", SceneAdditionsCode(17)},
    {"Scene_StampBankContents", SceneAdditionsCode(18)},
    {"Scene_SetStampBankContents", SceneAdditionsCode(19)},
    {"Scene_InstallAdditions", SceneAdditionsCode(20)},
    {"Scene_RemoveAdditions", SceneAdditionsCode(21)},
    {"Scene_LocalStamps", SceneAdditionsCode(22)},
    {"Scene_SetLocalStamps", SceneAdditionsCode(23)},
    {"Scene_InstallInto", SceneAdditionsCode(24)},
};

const ImageIndexical kIndexicals[] = {
    {"iToolPageList", &iToolPageList},     {"iStampDrawerChoiceList", &iStampDrawerChoiceList},
    {"iStampDrawerNameList", &iStampDrawerNameList}, {"iOrvikHatGadget", &iOrvikHatGadget},
    {"iRuleGadget", &iRuleGadget},         {"iToolGadget", &iToolGadget},
    {"iCommandWindow", &iCommandWindow},
    // The start-up lists belong to the packages' contents, which read them;
    // the additions are what fills them.
    {"iPackagesWithStartupItems", &iPackagesWithStartupItems}, {"iStartupItems", &iStartupItems},
    {"iStartupScenes", &iStartupScenes},
};

}  // namespace

std::span<const SystemMethod> SceneAdditionsOperations() { return kAdditionsMethods; }
std::span<const SystemMethod> PerSceneInstallSpecifierOperations() { return kSpecifierMethods; }
std::span<const SystemMethod> SceneAdditionsSceneOperations() { return kSceneMethods; }

void EnterSceneAdditionsRoutines() {
  RegisterGraphicsRoutines(kAdditionsOperations);
  RegisterGraphicsRoutines(kSpecifierOperations);
  RegisterGraphicsRoutines(kSceneOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
