#include "Applications/FileCabinet/FolderTray.h"

#include "Applications/FileCabinet/DrawerStack.h"
#include "Applications/FileCabinet/FileCabinetCodeWords.h"
#include "Applications/FileCabinet/FilingReceiverWithCRC.h"
#include "Applications/FileCabinet/Folder.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectCRC.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

using namespace file_cabinet_code_words;
namespace F = folder_tray_fields;

TAVEL_SYSTEM_GLOBAL constinit RAMReference iFileDrawerStack;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iOtherFolderName;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iContainsUndeletable;

namespace {

Dot DotField(RAMReference object, uint32_t offset) {
  return {int32_t(ReadWordField(object, offset)), int32_t(ReadWordField(object, offset + 4))};
}


RAMReference DrawerAt(RAMReference tray, uint32_t i) {
  const RAMReference list = FolderTray_List(tray);
  return i >= 1 && i <= CountOf(list) ? At(list, i) : nilObject;
}

// The drawers in the ring order filing walks them: from the current one
// (drawer 1 when there is none) to the last, then from drawer 1 on.
template <class Visit>
bool WalkDrawersInRing(RAMReference tray, Visit visit) {
  const uint32_t count = CountOf(FolderTray_List(tray));
  if (count == 0) return false;
  uint32_t start = FolderTray_Index(tray);
  if (start == 0 || start > count) start = 1;
  for (uint32_t step = 0; step < count; ++step) {
    const uint32_t i = (start - 1 + step) % count + 1;
    if (visit(i, DrawerAt(tray, i))) return true;
  }
  return false;
}

// Every folder of every drawer, drawers and slots in order, until the
// visit answers true; whether one did.
template <class Visit>
bool EachFolder(RAMReference tray, Visit visit) {
  const RAMReference list = FolderTray_List(tray);
  const uint32_t count = CountOf(list);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference drawer = At(list, i);
    const uint32_t slots = CountOf(drawer);
    for (uint32_t k = 1; k <= slots; ++k) {
      const RAMReference folder = At(drawer, k);
      if (Exists(folder) && visit(drawer, folder)) return true;
    }
  }
  return false;
}

void MarkDirty(RAMReference tray) {
  if (Exists(tray)) Send(tray, operation_DirtyContent);
}

// A drawer copied from the prototype near the tray, named uniquely among
// the drawers and appended to the tray's list.
RAMReference AppendNewDrawer(RAMReference tray) {
  const RAMReference prototype = FileDrawerStack();
  if (!Exists(prototype)) return nilObject;
  RAMReference list = FolderTray_List(tray);
  if (!Exists(list)) {
    list = ObjectList_NewList();
    WriteReferenceField(tray, F::kTrayList, list);
  }
  const RAMReference drawer = Object_CopyNear(prototype, tray);
  WriteReferenceField(drawer, drawer_stack_fields::kFolderTray, tray);
  const RAMReference name = Ask(drawer, operation_Name);
  if (Exists(name)) {
    const RAMReference unique = CopyTextNear(name, drawer);
    Send(list, operation_UniqueName, unique.Value());
    Send(drawer, operation_SetName, unique.Value());
  }
  Send(list, operation_AddTo, drawer.Value());
  return drawer;
}

void PutFolderIntoDrawer(RAMReference folder, RAMReference drawer, uint32_t slot) {
  if (Exists(Ask(folder, operation_Stack))) Send(folder, operation_MoveToStack, 0u);
  Send(drawer, operation_ReplaceAt, slot, folder.Value());
  Send(folder, operation_SetStack, drawer.Value());
  const RAMReference content = Folder_ContentList(folder);
  if (Exists(content)) Send(content, operation_SetUpReinstallEntries);
}

// The last slot of the drawer, filled with an "Other" folder that stays
// in place when it is empty.
RAMReference DefaultFolderOf(RAMReference drawer) {
  const uint32_t last = CountOf(drawer);
  if (last == 0) return nilObject;
  RAMReference folder = At(drawer, last);
  if (Exists(folder)) return folder;
  folder = DrawerStack_CreateNewFolder(drawer);
  if (!Exists(folder)) return nilObject;
  Folder_SetFlag(folder, FolderFlag::kCanMoveFolder, false);
  if (Exists(iOtherFolderName)) Send(folder, operation_SetName, CopyTextNear(iOtherFolderName, folder).Value());
  Send(drawer, operation_ReplaceAt, last, folder.Value());
  Send(folder, operation_SetStack, drawer.Value());
  return folder;
}

// Drawer `wanted`, or the last one there is, or a new one when there is none.
RAMReference ExistingDrawer(RAMReference tray, uint32_t wanted) {
  const uint32_t count = CountOf(FolderTray_List(tray));
  if (count == 0) return AppendNewDrawer(tray);
  return DrawerAt(tray, wanted <= count ? wanted : count);
}

bool IsLiveObjectWord(uint32_t word) {
  if (word == 0) return false;
  if ((word & 0x80000000u) != 0 || (word & 7u) != 4u) return false;
  return Object_HasObject(word);
}

}  // namespace

// ---- The tab walk ----

TabLayout FolderTray_Layout(RAMReference tray) {
  return {.tabOffset = DotField(tray, F::kTabOffset),
          .tabDelta = DotField(tray, F::kTabDelta),
          .tabSize = DotField(tray, F::kTabSize),
          .slantOffset = int32_t(ReadWordField(tray, F::kSlantOffset)),
          .tabsPerRow = ReadWordField(tray, F::kTabsPerRow),
          .numberOfRows = ReadWordField(tray, F::kNumberOfRows),
          .maxTab = ReadWordField(tray, F::kMaxTab)};
}

void WalkTabs(const TabLayout& layout, Dot origin, const std::function<bool(uint32_t, Dot)>& visit) {
  Dot at{origin.h + layout.tabOffset.h, origin.v + layout.tabOffset.v};
  int32_t rowStart = at.h;
  uint32_t tab = 1;
  for (uint32_t row = 1; row <= layout.numberOfRows; ++row) {
    for (uint32_t column = 1; column <= layout.tabsPerRow; ++column) {
      if (tab > layout.maxTab) break;
      if (visit(tab, at)) return;
      ++tab;
      at.h += layout.tabDelta.h;
      at.v += layout.tabDelta.v;
      if (tab > layout.maxTab) break;
    }
    rowStart += layout.slantOffset;
    at.h = rowStart;
  }
}

Box TabHitBox(const TabLayout& layout, Dot at) {
  const int32_t halfWidth = layout.tabSize.h >> 1, halfHeight = layout.tabSize.v >> 1;
  return {.left = at.h - halfWidth - 2048, .top = at.v - halfHeight, .right = at.h + halfWidth + 2048,
          .bottom = at.v + halfHeight};
}

Box TabLabelBox(const TabLayout& layout, Dot at) {
  const int32_t left = at.h - (layout.tabSize.h >> 1), top = at.v - (layout.tabSize.v >> 1);
  return {.left = left, .top = top, .right = left + layout.tabSize.h, .bottom = top + layout.tabSize.v};
}

std::optional<Box> IndexToBox(const TabLayout& layout, Dot origin, uint32_t index) {
  std::optional<Box> found;
  WalkTabs(layout, origin, [&](uint32_t tab, Dot at) {
    if (tab != index) return false;
    found = TabHitBox(layout, at);
    return true;
  });
  return found;
}

uint32_t HitTab(const TabLayout& layout, Dot origin, Dot dot) {
  uint32_t hit = 0;
  WalkTabs(layout, origin, [&](uint32_t tab, Dot at) {
    const Box box = TabHitBox(layout, at);
    if (dot.h < box.left || dot.h >= box.right || dot.v < box.top || dot.v >= box.bottom) return false;
    hit = tab;
    return true;
  });
  return hit;
}

uint32_t FolderTray_HitTest(RAMReference tray, Dot dot) {
  Box content{};
  Send(tray, operation_ContentBox, HostWord(&content));
  return HitTab(FolderTray_Layout(tray), {content.left, content.top}, dot);
}

// ---- Drawers ----

RAMReference FolderTray_List(RAMReference tray) { return ReadReferenceField(tray, F::kTrayList); }
uint32_t FolderTray_Index(RAMReference tray) { return ReadWordField(tray, F::kTrayIndex); }
void FolderTray_SetIndex(RAMReference tray, uint32_t index) {
  if (FolderTray_Index(tray) == index) return;
  WriteWordField(tray, F::kTrayIndex, index);
  MarkDirty(tray);
}
RAMReference FolderTray_CurrentDrawer(RAMReference tray) { return DrawerAt(tray, FolderTray_Index(tray)); }

bool FolderTray_CanSortByDate(RAMReference tray) {
  const RAMReference drawer = FolderTray_CurrentDrawer(tray);
  if (!Exists(drawer)) return false;
  const RAMReference name = Ask(drawer, operation_Name);
  if (!Exists(name)) return false;
  const std::u16string characters = TextCharacters(name);
  if (characters.empty() || characters.size() > 9) return false;
  uint32_t year = 0;
  for (char16_t c : characters) {
    if (c < u'0' || c > u'9') return false;
    year = year * 10 + uint32_t(c - u'0');
  }
  return year >= 1001 && year <= 2999;
}

void FolderTray_DeleteDrawer(RAMReference tray) {
  const RAMReference list = FolderTray_List(tray);
  const uint32_t count = CountOf(list);
  const uint32_t index = FolderTray_Index(tray);
  const RAMReference drawer = FolderTray_CurrentDrawer(tray);
  const RAMReference proto = Exists(drawer) ? Ask(drawer, operation_ProtoCard) : nilObject;
  if (Exists(proto)) Send(proto, operation_SetCanDelete, 1u);
  if (count == 0 || !Exists(drawer) || !Yes(Send(drawer, operation_CanDeleteDeep))) {
    Honk();
    if (count != 0 && Exists(iContainsUndeletable)) Send(iContainsUndeletable, kAnnounceOperation);
    return;
  }
  Send(list, operation_RemoveAt, index);
  if (index == count) WriteWordField(tray, F::kTrayIndex, index - 1);
  Object_Destroy(drawer);
  MarkDirty(tray);
}

// ---- Filing dates ----

namespace {
// Both lists hold plain words: the cards' direct identities and the days.
RAMReference IntegerListOf(RAMReference tray, uint32_t offset) {
  RAMReference list = ReadReferenceField(tray, offset);
  if (!Exists(list)) {
    list = Object_NewNear(kIntegerListClass, tray, 0);
    WriteReferenceField(tray, offset, list);
  }
  return list;
}
RAMReference DateList(RAMReference tray) { return IntegerListOf(tray, F::kFiledDateList); }
RAMReference CardList(RAMReference tray) { return IntegerListOf(tray, F::kFiledCardList); }
uint32_t IntegerAt(RAMReference list, uint32_t i) { return Send(list, kIntegerAtOperation, i); }
uint32_t PositionOf(RAMReference tray, RAMReference card) {
  const RAMReference cards = ReadReferenceField(tray, F::kFiledCardList);
  if (!Exists(cards) || !Exists(card)) return 0;
  const uint32_t id = Object_DirectID(card).Value();
  const uint32_t count = CountOf(cards);
  for (uint32_t i = 1; i <= count; ++i)
    if (IntegerAt(cards, i) == id) return i;
  return 0;
}
}  // namespace

void FolderTray_RememberDateFiled(RAMReference tray, RAMReference card) {
  if (!Exists(card)) return;
  const uint32_t today = uint32_t(LocalDate());
  const uint32_t at = PositionOf(tray, card);
  if (at == 0) {
    Send(CardList(tray), kAddIntegerLastOperation, Object_DirectID(card).Value());
    Send(DateList(tray), kAddIntegerLastOperation, today);
  } else {
    Send(DateList(tray), kReplaceIntegerAtOperation, at, today);
  }
}

void FolderTray_ForgetDateFiled(RAMReference tray, RAMReference card) {
  const uint32_t at = PositionOf(tray, card);
  if (at == 0) return;
  Send(CardList(tray), operation_RemoveAt, at);
  Send(DateList(tray), operation_RemoveAt, at);
}

int32_t FolderTray_DateFiled(RAMReference tray, RAMReference card) {
  const uint32_t at = PositionOf(tray, card);
  return at == 0 ? 0 : int32_t(IntegerAt(DateList(tray), at));
}

void FolderTray_MakeValid(RAMReference tray) {
  const RAMReference cards = ReadReferenceField(tray, F::kFiledCardList);
  const RAMReference dates = ReadReferenceField(tray, F::kFiledDateList);
  if (!Exists(cards) || !Exists(dates)) return;
  for (uint32_t i = CountOf(cards); i >= 1; --i) {
    if (IsLiveObjectWord(IntegerAt(cards, i))) continue;
    Send(cards, operation_RemoveAt, i);
    if (i <= CountOf(dates)) Send(dates, operation_RemoveAt, i);
  }
  // The two lists stay parallel: dates beyond the cards name nothing.
  while (CountOf(dates) > CountOf(cards)) Send(dates, operation_RemoveAt, CountOf(dates));
}

// ---- Filing ----

RAMReference FolderTray_MakeMonthFolder(RAMReference tray, RAMReference card) {
  RAMReference drawer = FolderTray_CurrentDrawer(tray);
  if (!Exists(drawer)) drawer = ExistingDrawer(tray, 1);
  const RAMReference folder = DrawerStack_CreateNewFolder(drawer);
  if (!Exists(folder)) return nilObject;
  int32_t date = Telecard_DateSentOrZero(card);
  if (date == 0) date = LocalDate();
  DateIntegers parts;
  UnpackDate(date, parts);
  parts.day = 1;
  const int32_t monthStart = PackDate(parts);
  Folder_SetDateToMatch(folder, monthStart);
  Folder_SetFlag(folder, FolderFlag::kShouldMatchDate, true);
  const RAMReference name = DateAsTextWithFormat(monthStart, 9);
  if (Exists(name)) Send(folder, operation_SetName, name.Value());

  RAMReference target;
  uint32_t emptySlot = 0, laterSlot = 0;
  WalkDrawersInRing(tray, [&](uint32_t, RAMReference d) {
    const uint32_t empty = FirstEmptySlot(d);
    if (empty == 0) return false;
    target = d;
    emptySlot = empty;
    for (uint32_t k = 1; k < empty; ++k) {
      const RAMReference f = At(d, k);
      if (Is(f, kFolderClass) && Folder_Flag(f, FolderFlag::kUseMonth) && Folder_DateToMatch(f) > monthStart) {
        laterSlot = k;
        break;
      }
    }
    return true;
  });
  if (!Exists(target)) {
    target = AppendNewDrawer(tray);
    if (!Exists(target)) return folder;
    emptySlot = 1;
  }
  if (laterSlot != 0) {
    for (uint32_t k = emptySlot; k > laterSlot; --k) Send(target, operation_ReplaceAt, k, At(target, k - 1).Value());
    Send(target, operation_ReplaceAt, laterSlot, folder.Value());
  } else {
    Send(target, operation_ReplaceAt, emptySlot, folder.Value());
  }
  Send(folder, operation_SetStack, target.Value());
  return folder;
}

void FolderTray_FileCard(RAMReference tray, RAMReference card) {
  if (!Exists(card)) return;
  FolderTray_RememberDateFiled(tray, card);
  const bool isFolder = Object_Implements(card, kFolderClass);
  RAMReference chosen;
  const bool placed = WalkDrawersInRing(tray, [&](uint32_t, RAMReference drawer) {
    if (!Exists(drawer)) return false;
    if (isFolder) {
      const uint32_t empty = FirstEmptySlot(drawer);
      if (empty == 0) return false;
      PutFolderIntoDrawer(card, drawer, empty);
      return true;
    }
    const uint32_t slots = CountOf(drawer);
    for (uint32_t k = 1; k <= slots; ++k) {
      const RAMReference folder = At(drawer, k);
      if (Is(folder, kFolderClass) && Folder_MatchCard(folder, card)) {
        chosen = folder;
        return true;
      }
    }
    return false;
  });
  MarkDirty(tray);
  if (isFolder) {
    if (placed) return;
    const RAMReference drawer = AppendNewDrawer(tray);
    if (Exists(drawer) && CountOf(drawer) >= 1) PutFolderIntoDrawer(card, drawer, 1);
    return;
  }
  if (!Exists(chosen)) {
    if (FolderTray_CanSortByDate(tray)) {
      chosen = FolderTray_MakeMonthFolder(tray, card);
    } else {
      const bool sent = Yes(Send(card, operation_WasSent));
      chosen = DefaultFolderOf(ExistingDrawer(tray, sent ? 1 : 2));
    }
  }
  if (!Exists(chosen)) return;
  Send(card, operation_MoveToStack, Folder_ContentList(chosen).Value());
}

uint32_t DrawerAndFolderNamesCRC(RAMReference folder) {
  uint32_t crc = 0xFFFFFFFFu;
  const RAMReference name = Ask(folder, operation_Name);
  if (Exists(name)) AccumulateTextCRC(name, crc);
  const RAMReference drawer = Ask(folder, operation_Stack);
  if (Exists(drawer)) {
    const RAMReference drawerName = Ask(drawer, operation_Name);
    if (Exists(drawerName)) AccumulateTextCRC(drawerName, crc);
  }
  return crc;
}

RAMReference FolderTray_ReinstallStackForCRC(RAMReference tray, uint32_t crc) {
  RAMReference found;
  EachFolder(tray, [&](RAMReference, RAMReference folder) {
    if (!Is(folder, kFolderClass) || DrawerAndFolderNamesCRC(folder) != crc) return false;
    found = folder;
    return true;
  });
  if (!Exists(found)) found = DefaultFolderOf(ExistingDrawer(tray, 1));
  return Exists(found) ? Folder_ContentList(found) : nilObject;
}

namespace {
// The first drawer holding the folder, or the first folder holding the
// card (or its envelope); nil when there is none.
RAMReference Holder(RAMReference tray, RAMReference object, bool wantDrawer) {
  if (!Exists(object)) return nilObject;
  RAMReference envelope, found;
  if (!wantDrawer && Object_Implements(object, kTelecardClass)) envelope = Ask(object, operation_Envelope);
  EachFolder(tray, [&](RAMReference drawer, RAMReference folder) {
    if (wantDrawer) {
      if (folder != object) return false;
      found = drawer;
      return true;
    }
    const RAMReference content = Is(folder, kFolderClass) ? Folder_ContentList(folder) : nilObject;
    if (!Exists(content)) return false;
    if (Send(content, operation_Search, object.Value()) == 0 &&
        !(Exists(envelope) && Send(content, operation_Search, envelope.Value()) != 0))
      return false;
    found = folder;
    return true;
  });
  return found;
}
}  // namespace

RAMReference FolderTray_FolderContainingCard(RAMReference tray, RAMReference card) {
  return Holder(tray, card, false);
}
RAMReference FolderTray_DrawerContainingFolder(RAMReference tray, RAMReference folder) {
  return Holder(tray, folder, true);
}

void FolderTray_EachCardFiledBefore(RAMReference tray, RAMReference containerDevice, int32_t cutoffDate,
                                    const std::function<void(RAMReference)>& offer) {
  EachFolder(tray, [&](RAMReference, RAMReference folder) {
    if (!Is(folder, kFolderClass)) return false;
    const RAMReference content = Folder_ContentList(folder);
    for (uint32_t c = CountOf(content); c >= 1; --c) {
      const RAMReference card = At(content, c);
      if (!Exists(card)) continue;
      if (cutoffDate != kLatestDate) {
        const int32_t filed = FolderTray_DateFiled(tray, card);
        if (filed == 0 || filed >= cutoffDate) continue;
      }
      if (Yes(Send(card, operation_DontPurge)) || !Yes(Send(card, operation_CanDeleteDeep))) continue;
      if (Exists(containerDevice) && !Object_DestroyWillFreeMemory(card, containerDevice)) continue;
      offer(card);
    }
    return false;
  });
}

void FolderTray_SearchForSuggestionsByDate(RAMReference tray, RAMReference handler, RAMReference containerDevice,
                                           int32_t cutoffDate) {
  FolderTray_EachCardFiledBefore(tray, containerDevice, cutoffDate,
                                 [&](RAMReference card) { Send(handler, operation_AddSuggestion, card.Value()); });
}

RAMReference FolderTray_OfferInstallReceiver(RAMReference tray, RAMReference installee, RAMReference receiver,
                                             RAMReference near) {
  const RAMReference folder = FolderTray_FolderContainingCard(tray, installee);
  const uint32_t crc = Exists(folder) ? DrawerAndFolderNamesCRC(folder) : 0;
  return FilingReceiverWithCRC_New(Exists(near) ? near : tray, receiver, crc);
}

namespace {

using namespace native_routine_table;

const NamedMethod kMethods[] = {
    {operation_OfferInstallReceiver.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FolderTray_OfferInstallReceiver(Ref(s), Ref(a.words[0]), Ref(a.words[1]), Ref(a.words[2])).Value();
     },
     "FolderTray_OfferInstallReceiver"},
    {operation_DeleteDrawer.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FolderTray_DeleteDrawer(Ref(s)), 0; },
     "FolderTray_DeleteDrawer"},
    {operation_List.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FolderTray_List(Ref(s)).Value(); },
     "FolderTray_List"},
    {operation_Index.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FolderTray_Index(Ref(s)); },
     "FolderTray_Index"},
    {operation_SetIndex.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return FolderTray_SetIndex(Ref(s), uint32_t(a.words[0])), 0; },
     "FolderTray_SetIndex"},
    {operation_CanSortByDate.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FolderTray_CanSortByDate(Ref(s)) ? 1 : 0; },
     "FolderTray_CanSortByDate"},
    {operation_RememberDateFiled.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return FolderTray_RememberDateFiled(Ref(s), Ref(a.words[0])), 0; },
     "FolderTray_RememberDateFiled"},
    {operation_CanDeleteSelection.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference drawer = FolderTray_CurrentDrawer(Ref(s));
       return Exists(drawer) && Yes(Send(drawer, operation_CanDelete)) ? 1 : 0;
     },
     "FolderTray_CanDeleteSelection"},
    {operation_FolderContainingCard.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FolderTray_FolderContainingCard(Ref(s), Ref(a.words[0])).Value();
     },
     "FolderTray_FolderContainingCard"},
    {operation_FileCard.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return FolderTray_FileCard(Ref(s), Ref(a.words[0])), 0; },
     "FolderTray_FileCard"},
    {operation_ReinstallStackForCRC.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FolderTray_ReinstallStackForCRC(Ref(s), uint32_t(a.words[0])).Value();
     },
     "FolderTray_ReinstallStackForCRC"},
    {operation_InstallInto.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference list = FolderTray_ReinstallStackForCRC(Ref(s), 0);
       if (Exists(list)) Send(list, operation_InstallInto, uint32_t(a.words[0]));
       return 0;
     },
     "FolderTray_InstallInto"},
    {operation_DrawerContainingFolder.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FolderTray_DrawerContainingFolder(Ref(s), Ref(a.words[0])).Value();
     },
     "FolderTray_DrawerContainingFolder"},
    {operation_MakeValid.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InheritedObjectMethod(kFolderTrayClass, s, operation_MakeValid, a);
       FolderTray_MakeValid(Ref(s));
       return 0;
     },
     "FolderTray_MakeValid"},
};
constexpr auto kEntries = MethodEntries(kMethods, kFolderTrayFirst);

}  // namespace

std::span<const SystemMethod> FolderTrayOperations() { return kEntries; }
void InstallFolderTrayRoutines() { InstallMethods(kMethods, kFolderTrayFirst); }
