/*
 * Runs the tabbed front of the file cabinet: a list of drawers whose slots hold folders, with the
 * current drawer's folders shown as tabs. Drawing, hit testing and repainting share one walk over
 * the tab places, so they agree. Filing goes round the drawers from the current one, asks the
 * folders through Folder_MatchCard, and falls back on a month folder or a default folder. Two
 * parallel lists remember when cards were filed, which the purge search by date reads. Drawers,
 * slots and tabs count from 1, and 0 means none.
 */
#include "Applications/FileCabinet/FolderTray.h"

#include <algorithm>
#include <array>

#include "Applications/FileCabinet/DrawerStack.h"
#include "Applications/FileCabinet/FileCabinetCodeWords.h"
#include "Applications/FileCabinet/FilingReceiverWithCRC.h"
#include "Applications/FileCabinet/Folder.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Graphics/Blitter.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Input/AcceptsTyping.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectCRC.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/Packages/PackageRestart.h"
#include "ViewSystem/Cards/CardOutBox.h"
#include "ViewSystem/Cards/CardPlaces.h"
#include "ViewSystem/Cards/HasContentList.h"
#include "ViewSystem/Cards/MiniCard.h"
#include "ViewSystem/Cards/StackScene.h"
#include "ViewSystem/Controls/StickyNote.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/ViewLabels.h"
#include "ViewSystem/ViewFramework/ViewSearching.h"
#include "ViewSystem/ViewFramework/Viewable.h"

using namespace file_cabinet_code_words;
namespace F = folder_tray_fields;

// These are constant-initialized, before any code can run, and hold no object until one is
// assigned. The code below therefore tests them with Exists before sending one of them an
// operation.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFileDrawerStack;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iOtherFolderName;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iContainsUndeletable;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCheckingFiledCards;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCheckingOldAndLargeFiledCards;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPurgeFileCabinetTrigger;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFileIndexScene;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFolderForm;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFolderStack;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFolderImage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iObjectNameEditSteps;

namespace {

// A dot is stored as two neighbouring words, the horizontal part first and the vertical part 4
// bytes after it. Both are read back as signed numbers.
Dot DotField(RAMReference object, uint32_t offset) {
  return {int32_t(ReadWordField(object, offset)), int32_t(ReadWordField(object, offset + 4))};
}


// An index of 0 or one past the end gives nil, so callers can pass a stored index without checking
// it first.
RAMReference DrawerAt(RAMReference tray, uint32_t i) {
  const RAMReference list = FolderTray_List(tray);
  return i >= 1 && i <= CountOf(list) ? At(list, i) : nilObject;
}

// The drawers in the ring order filing walks them: from the current one
// (drawer 1 when there is none) to the last, then from drawer 1 on.
template <class Visit>
bool WalkDrawersInRing(RAMReference tray, Visit visit) {
  // The count is taken once, so the visitor must not add or remove drawers unless it ends the walk
  // by returning true. Filing appends a new drawer after the walk for this reason.
  const uint32_t count = CountOf(FolderTray_List(tray));
  if (count == 0) return false;
  uint32_t start = FolderTray_Index(tray);
  if (start == 0 || start > count) start = 1;
  for (uint32_t step = 0; step < count; ++step) {
    // With four drawers and drawer 3 current the visits go 3, 4, 1, 2: for step 2, (3 - 1 + 2) % 4
    // + 1 is 1. The shift by one is needed because the remainder counts from 0 and drawers from 1.
    const uint32_t i = (start - 1 + step) % count + 1;
    if (visit(i, DrawerAt(tray, i))) return true;
  }
  return false;
}

void MarkDirty(RAMReference tray) {
  if (Exists(tray)) Send(tray, operation_DirtyContent);
}

void Play(RAMReference sound) {
  if (Exists(sound)) Send(sound, system_services::kPlaySoundOperation);
}

void GoToEnclosingScene(RAMReference tray) {
  const RAMReference scene = EnclosingScene(tray);
  if (Exists(scene)) Viewable_GoToIfNotThere(scene);
}

// A drawer copied from the prototype near the tray, named uniquely among
// the drawers and appended to the tray's list.
RAMReference AppendNewDrawer(RAMReference tray) {
  const RAMReference prototype = FileDrawerStack();
  if (!Exists(prototype)) return nilObject;
  RAMReference list = FolderTray_List(tray);
  // The list is made with the first drawer, so a tray that never had a drawer may have no list at
  // all.
  if (!Exists(list)) {
    list = ObjectList_NewList();
    WriteReferenceField(tray, F::kTrayList, list);
  }
  const RAMReference drawer = Object_CopyNear(prototype, tray);
  // The way back from drawer to tray: Folder_SetName follows this field to redraw the tray after a
  // folder is renamed.
  WriteReferenceField(drawer, drawer_stack_fields::kFolderTray, tray);
  const RAMReference name = Ask(drawer, operation_Name);
  if (Exists(name)) {
    // UniqueName is given a copy of the name, and that same text is then set as the drawer's name.
    // This happens before the drawer joins the list, so the drawer is not compared with itself.
    const RAMReference unique = CopyTextNear(name, drawer);
    Send(list, operation_UniqueName, unique.Value());
    Send(drawer, operation_SetName, unique.Value());
  }
  Send(list, operation_AddTo, drawer.Value());
  return drawer;
}

// Overwrites whatever is in the slot, so callers pick an empty one. The folder leaves its old
// stack first, or it would stay listed in two places. The slot and the stack are set directly here
// instead of by moving the folder to the drawer, so the reinstall entries that Folder_MoveToStack
// would set up are set up explicitly, once the folder's drawer is known.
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
  // With this flag off, Press does not drag the folder out and Swallow does not push it aside,
  // which keeps it in the last slot.
  Folder_SetFlag(folder, FolderFlag::kCanMoveFolder, false);
  if (Exists(iOtherFolderName)) Send(folder, operation_SetName, CopyTextNear(iOtherFolderName, folder).Value());
  Send(drawer, operation_ReplaceAt, last, folder.Value());
  Send(folder, operation_SetStack, drawer.Value());
  return folder;
}

// Drawer `wanted`, or the last one there is, or a new one when there is none.
RAMReference ExistingDrawer(RAMReference tray, uint32_t wanted) {
  // Drawer 2 asked for where there is just one gives drawer 1. In an empty tray a single drawer is
  // made, whichever number was wanted.
  const uint32_t count = CountOf(FolderTray_List(tray));
  if (count == 0) return AppendNewDrawer(tray);
  return DrawerAt(tray, wanted <= count ? wanted : count);
}

// The filed card list holds plain numbers, so a word in it may name a card that no longer exists.
// The bit tests let through words with a clear top bit and the low three bits 100: 0x1004 passes,
// 0x1008 does not. Object_HasObject is asked last, so it is given just words of that form.
bool IsLiveObjectWord(uint32_t word) {
  if (word == 0) return false;
  if ((word & 0x80000000u) != 0 || (word & 7u) != 4u) return false;
  return Object_HasObject(word);
}

}  // namespace

// ---- The tab walk ----

TabLayout FolderTray_Layout(RAMReference tray) {
  // Copies the tray's fields into a plain struct, so the walk and box functions below need no
  // object. It is read afresh for each use and so follows changes to the fields.
  return {.tabOffset = DotField(tray, F::kTabOffset),
          .tabDelta = DotField(tray, F::kTabDelta),
          .tabSize = DotField(tray, F::kTabSize),
          .slantOffset = int32_t(ReadWordField(tray, F::kSlantOffset)),
          .tabsPerRow = ReadWordField(tray, F::kTabsPerRow),
          .numberOfRows = ReadWordField(tray, F::kNumberOfRows),
          .maxTab = ReadWordField(tray, F::kMaxTab)};
}

// At a row's end only the horizontal place goes back, to the row start moved by slantOffset; the
// vertical place keeps growing by tabDelta.v from tab to tab. With origin 0, offset (10, 20),
// delta (30, 5), slant 8 and three tabs a row, tabs 1 to 3 lie at (10, 20), (40, 25) and (70, 30),
// and tab 4 at (18, 35). The walk ends when visit returns true or after maxTab, even in the middle
// of a row.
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

// Centred on the tab's dot and widened by 2048 on the left and right, so that a touch slightly
// beside the tab still counts. For a width of 100 at 5000 it runs from 2902 to 7098. Boxes of
// neighbouring tabs may overlap, and HitTab then takes the lower number.
Box TabHitBox(const TabLayout& layout, Dot at) {
  const int32_t halfWidth = layout.tabSize.h >> 1, halfHeight = layout.tabSize.v >> 1;
  return {.left = at.h - halfWidth - 2048, .top = at.v - halfHeight, .right = at.h + halfWidth + 2048,
          .bottom = at.v + halfHeight};
}

// Has the tab's exact size, without the widening of the hit box. The right edge is reckoned from
// the left one, so an odd width is kept: width 5 at 10 gives 8 to 13, where two halves of 2 would
// lose a unit.
Box TabLabelBox(const TabLayout& layout, Dot at) {
  const int32_t left = at.h - (layout.tabSize.h >> 1), top = at.v - (layout.tabSize.v >> 1);
  return {.left = left, .top = top, .right = left + layout.tabSize.h, .bottom = top + layout.tabSize.v};
}

// The result is the hit box, and it is empty when the walk does not reach the index, as for 0 or a
// number above maxTab.
std::optional<Box> IndexToBox(const TabLayout& layout, Dot origin, uint32_t index) {
  std::optional<Box> found;
  WalkTabs(layout, origin, [&](uint32_t tab, Dot at) {
    if (tab != index) return false;
    found = TabHitBox(layout, at);
    return true;
  });
  return found;
}

// Left and top edges belong to the box, right and bottom edges do not. The answer is 0 when the
// dot is on no tab. A hit says nothing about the drawer, which may have fewer slots than the
// layout has tabs, so callers compare it with the slot count.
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
// The index is not checked against the list, because DrawerAt answers nil for one out of range.
// Setting the index it already has causes no redraw.
void FolderTray_SetIndex(RAMReference tray, uint32_t index) {
  if (FolderTray_Index(tray) == index) return;
  WriteWordField(tray, F::kTrayIndex, index);
  MarkDirty(tray);
}
RAMReference FolderTray_CurrentDrawer(RAMReference tray) { return DrawerAt(tray, FolderTray_Index(tray)); }

// True when the current drawer is named as a year from 1001 to 2999: "1994" qualifies, while "1994
// mail" and "1000" do not. FileCard then makes a month folder for a card that no folder takes. The
// limit of nine characters keeps the sum within 32 bits, as 999999999 still fits.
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
  // CreateDrawer turns this permission off on the drawer's prototype card. It is turned on here
  // before CanDeleteDeep is asked.
  if (Exists(proto)) Send(proto, operation_SetCanDelete, 1u);
  if (count == 0 || !Exists(drawer) || !Yes(Send(drawer, operation_CanDeleteDeep))) {
    Honk();
    // With no drawers at all there is just the honk, since the announcement is about what a drawer
    // contains.
    if (count != 0 && Exists(iContainsUndeletable)) Send(iContainsUndeletable, kAnnounceOperation);
    return;
  }
  GoToEnclosingScene(tray);
  Play(iTrashSound);
  Send(list, operation_RemoveAt, index);
  // Deleting drawer 3 of 3 makes drawer 2 current, and deleting the sole drawer leaves 0, no
  // current drawer. Deleting drawer 2 of 3 keeps the index at 2, which now names the drawer that
  // followed.
  if (index == count) WriteWordField(tray, F::kTrayIndex, index - 1);
  // The folder scene must let go of the drawer before it is destroyed, or it would go on showing a
  // stack that is gone.
  if (IsStackScene(iFolderScene) && StackScene_Stack(iFolderScene) == drawer) StackScene_SetStack(iFolderScene, nilObject);
  Object_Destroy(drawer);
  MarkDirty(tray);
  AttemptRecovery();
}

// ---- Filing dates ----

namespace {
// Both lists hold plain words: the cards' direct identities and the days.
RAMReference IntegerListOf(RAMReference tray, uint32_t offset) {
  // Makes the list on first use, so this is for callers about to write or that know an entry
  // exists. PositionOf reads the field itself and so creates nothing.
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
// A search from the front through the direct identities. The place found serves for both lists,
// since entry i of the dates belongs to entry i of the cards.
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

// A card already listed gets today's date in place of its old one, so filing it again starts its
// age anew and it is never listed twice. A new card is added to the end of both lists in the same
// call, which keeps them parallel.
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

// The place is found before either removal, because it could not be found once the card's entry is
// gone. The same place is then removed from both lists.
void FolderTray_ForgetDateFiled(RAMReference tray, RAMReference card) {
  const uint32_t at = PositionOf(tray, card);
  if (at == 0) return;
  Send(CardList(tray), operation_RemoveAt, at);
  Send(DateList(tray), operation_RemoveAt, at);
}

// Answers 0 for a card with no filing date, which the purge search takes as unknown and not as
// very old.
int32_t FolderTray_DateFiled(RAMReference tray, RAMReference card) {
  const uint32_t at = PositionOf(tray, card);
  return at == 0 ? 0 : int32_t(IntegerAt(DateList(tray), at));
}

void FolderTray_MakeValid(RAMReference tray) {
  const RAMReference cards = ReadReferenceField(tray, F::kFiledCardList);
  const RAMReference dates = ReadReferenceField(tray, F::kFiledDateList);
  if (!Exists(cards) || !Exists(dates)) return;
  // Goes from last to first so that a removal does not shift entries still to be looked at. Cards
  // A, gone, C with dates 10, 11, 12 become A, C with 10, 12.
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
  // This drawer serves to create the folder and need not be the one that receives it: the walk
  // below looks for a drawer with an empty slot.
  RAMReference drawer = FolderTray_CurrentDrawer(tray);
  if (!Exists(drawer)) drawer = ExistingDrawer(tray, 1);
  const RAMReference folder = DrawerStack_CreateNewFolder(drawer);
  if (!Exists(folder)) return nilObject;
  int32_t date = Telecard_DateSentOrZero(card);
  if (date == 0) date = LocalDate();
  DateIntegers parts;
  UnpackDate(date, parts);
  // A card sent on 17 May gives a folder for 1 May. SameMonth ignores the day, so the folder takes
  // the rest of that month's telecards, and the comparison with other month folders below is
  // between first days.
  parts.day = 1;
  const int32_t monthStart = PackDate(parts);
  Folder_SetDateToMatch(folder, monthStart);
  Folder_SetFlag(folder, FolderFlag::kShouldMatchDate, true);
  const RAMReference name = DateAsTextWithFormat(monthStart, 9);
  if (Exists(name)) Send(folder, operation_SetName, name.Value());

  RAMReference target;
  uint32_t emptySlot = 0, laterSlot = 0;
  // The first drawer in ring order with an empty slot gets the folder. In the slots before that
  // empty one, the first month folder with a later date marks where the new one belongs, which
  // keeps the months in order. Without such a folder it goes into the empty slot itself.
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
    // Folders move up one slot, starting at the empty end so that none is overwritten. With slot 5
    // empty and the later month in slot 3, slot 5 takes the folder of 4, slot 4 that of 3, and
    // slot 3 the new one.
    for (uint32_t k = emptySlot; k > laterSlot; --k) Send(target, operation_ReplaceAt, k, At(target, k - 1).Value());
    Send(target, operation_ReplaceAt, laterSlot, folder.Value());
  } else {
    Send(target, operation_ReplaceAt, emptySlot, folder.Value());
  }
  Send(folder, operation_SetStack, target.Value());
  return folder;
}

// Files a card into the first folder that takes it, in ring order from the current drawer, so a
// match in the drawer on view wins over one elsewhere. A folder being filed is not matched at all:
// it gets the first empty slot found, or slot 1 of a new drawer when the others are full. The
// filing date is noted before a place is sought.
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
  // No folder took the card. In a drawer named as a year it gets a folder for its month. Otherwise
  // it goes to a default folder: that of drawer 1 when WasSent answers yes and that of drawer 2
  // when not, or of the last drawer when there is no drawer 2.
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

// Runs over the folder's name and then its drawer's name, each skipped when missing, so the order
// of the two matters. The result stands for a place in the cabinet by name alone: it changes when
// either is renamed, and two folders with equal names in equally named drawers share it.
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

// Works out the checksum of folder after folder and stops at the first that agrees. When none
// does, as after a rename, the default folder of drawer 1 stands in. InstallInto passes 0 on
// purpose to be sent there, as 0 is not expected to be the checksum of real names.
RAMReference FolderTray_ReinstallStackForCRC(RAMReference tray, uint32_t crc) {
  RAMReference found;
  FolderTray_EachFolder(tray, [&](RAMReference, RAMReference folder) {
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
  // A telecard may be filed inside its envelope, so the envelope is looked for as well. It is not
  // needed when a folder's drawer is sought.
  if (!wantDrawer && Object_Implements(object, kTelecardClass)) envelope = Ask(object, operation_Envelope);
  FolderTray_EachFolder(tray, [&](RAMReference drawer, RAMReference folder) {
    if (wantDrawer) {
      if (folder != object) return false;
      found = drawer;
      return true;
    }
    const RAMReference content = Is(folder, kFolderClass) ? Folder_ContentList(folder) : nilObject;
    if (!Exists(content)) return false;
    // A folder passes when its list holds the card itself or, failing that, the card's envelope.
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

namespace {
// Every card of every folder (each folder's cards last to first) that
// qualifies, can be deleted with all it holds and whose destruction frees
// memory in the device.
template <class Qualifies>
void EachPurgeableCard(RAMReference tray, RAMReference containerDevice, Qualifies qualifies,
                       const std::function<void(RAMReference)>& offer) {
  FolderTray_EachFolder(tray, [&](RAMReference, RAMReference folder) {
    if (!Is(folder, kFolderClass)) return false;
    const RAMReference content = Folder_ContentList(folder);
    // Going from last to first lets offer remove the card it is given without shifting the cards
    // still to come.
    for (uint32_t c = CountOf(content); c >= 1; --c) {
      const RAMReference card = At(content, c);
      // The caller's own test comes first, so a card it rules out is not put through the deep
      // deletion test or the memory test.
      if (!Exists(card) || !qualifies(card)) continue;
      if (!Yes(Send(card, operation_CanDeleteDeep))) continue;
      // Without a device this test is left out, and cards are offered wherever their memory lies.
      if (Exists(containerDevice) && !Object_DestroyWillFreeMemory(card, containerDevice)) continue;
      offer(card);
    }
    // False keeps the walk going, so that no folder is passed over.
    return false;
  });
}
}  // namespace

// With kLatestDate as the cutoff no date is asked for, so cards without a filing date are offered
// too. With another cutoff they are kept, and so is a card filed on the cutoff day itself: for
// cutoff 100, one filed on 99 is offered and one filed on 100 is not.
void FolderTray_EachCardFiledBefore(RAMReference tray, RAMReference containerDevice, int32_t cutoffDate,
                                    const std::function<void(RAMReference)>& offer) {
  EachPurgeableCard(
      tray, containerDevice,
      [&](RAMReference card) {
        if (cutoffDate != kLatestDate) {
          const int32_t filed = FolderTray_DateFiled(tray, card);
          if (filed == 0 || filed >= cutoffDate) return false;
        }
        return !Yes(Send(card, operation_DontPurge));
      },
      offer);
}

// A card of exactly largeSize already counts as large.
void FolderTray_EachLargeCard(RAMReference tray, RAMReference containerDevice, uint32_t largeSize,
                              const std::function<void(RAMReference)>& offer) {
  EachPurgeableCard(
      tray, containerDevice, [&](RAMReference card) { return Send(card, operation_DestroySize) >= largeSize; }, offer);
}

void FolderTray_SearchForSuggestionsByDate(RAMReference tray, RAMReference handler, RAMReference containerDevice,
                                           int32_t cutoffDate) {
  FolderTray_EachCardFiledBefore(tray, containerDevice, cutoffDate,
                                 [&](RAMReference card) { Send(handler, operation_AddSuggestion, card.Value()); });
}

// Notes the names of the folder the card is in at this moment, so that the place can be found
// again later by checksum. A card in no folder gets 0.
RAMReference FolderTray_OfferInstallReceiver(RAMReference tray, RAMReference installee, RAMReference receiver,
                                             RAMReference near) {
  const RAMReference folder = FolderTray_FolderContainingCard(tray, installee);
  const uint32_t crc = Exists(folder) ? DrawerAndFolderNamesCRC(folder) : 0;
  return FilingReceiverWithCRC_New(Exists(near) ? near : tray, receiver, crc);
}

// ---- Drawing and touch ----

namespace {

Box ContentBoxOf(RAMReference tray) {
  Box content{};
  Viewable_ContentBox(tray, &content);
  return content;
}

// The select index is the tab shown highlighted during a touch or a drag. The empty index is the
// slot that Swallow has opened for a dragged folder. Neither write redraws anything, so callers
// mark the tab or the tray dirty themselves.
void WriteSelectIndex(RAMReference tray, uint32_t index) { WriteWordField(tray, F::kSelectIndex, index); }
uint32_t SelectIndex(RAMReference tray) { return ReadWordField(tray, F::kSelectIndex); }
uint32_t EmptyIndex(RAMReference tray) { return ReadWordField(tray, F::kEmptyIndex); }
void WriteEmptyIndex(RAMReference tray, uint32_t index) { WriteWordField(tray, F::kEmptyIndex, index); }

// A folder's content list as it is, without making one.
RAMReference ContentListIfAny(RAMReference folder) {
  return Is(folder, kFolderClass) ? HasContentList_List(folder) : nilObject;
}

// Reads the content list without making one, so that drawing does not change the folder. A name
// wider than the tab is tried again in iBook10Bold and then cut with an ellipsis if need be. The
// card count is left out when there are no cards or when the name fills the whole width, since the
// two would run into each other.
void PaintLabel(const TabLayout& layout, Box labelBox, RAMReference folder, RAMReference defaultStyle) {
  const RAMReference name = Ask(folder, operation_Name);
  const uint32_t cards = CountOf(ContentListIfAny(folder));
  RAMReference style = defaultStyle;
  int32_t width = Exists(name) ? TextWidthInStyle(name, style) : 0;
  if (width > layout.tabSize.h && Exists(iBook10Bold)) {
    style = iBook10Bold;
    width = TextWidthInStyle(name, style);
  }
  if (Exists(name)) PaintEllipsedTextInBox(name, &labelBox, style, kTabLabelJustification);
  if (cards == 0 || width >= layout.tabSize.h) return;
  const RAMReference numeral = NewTextOfCharacters(CountNumeral(cards));
  const Dot at{labelBox.left, TabLabelBaseline(layout, labelBox, TextStyle_Height(style), TextStyle_Descent(style))};
  PaintText(numeral, &at, Exists(iSign8) ? iSign8 : style);
  // The numeral was made for this one painting and would otherwise pile up with each redraw.
  Object_Destroy(numeral);
}

// The mask's whole bounds copied, inverting, onto a box of its size
// centred on the tab.
void HighlightTab(RAMReference mask, Dot at) {
  if (!Is(mask, kPixelMapClass)) return;
  Box source{};
  PixelMap_CanvasBounds(mask, &source);
  const int32_t width = source.right - source.left, height = source.bottom - source.top;
  // The right and bottom edges are the left and top plus the full size, so source and destination
  // agree even for odd sizes: a width of 5 at 10 covers 8 to 13.
  const Box destination{at.h - width / 2, at.v - height / 2, at.h - width / 2 + width, at.v - height / 2 + height};
  Send(CurrentCanvas(), fill_box_services::kCopyPixelsOperation, CurrentClip().Value(), HostWord(&destination), mask.Value(),
       HostWord(&source), kInvertMode);
}

RAMReference TextStyleOf(RAMReference tray) {
  const RAMReference style = ReadReferenceField(tray, _FolderTray_textStyle_fixedOffset_);
  return Exists(style) ? style : Viewable_TextStyle(tray, kLabelPart);
}

}  // namespace

// Digits are put in front one by one: 307 grows as "7", "07", "307". The test stands at the end of
// the loop so that 0 gives "0" and not an empty text.
std::u16string CountNumeral(uint32_t count) {
  std::u16string digits;
  do {
    digits.insert(digits.begin(), char16_t(u'0' + count % 10));
    count /= 10;
  } while (count != 0);
  return digits;
}

// Centres the style's height in the tab and then goes up by the descent. With bottom 100, tab
// height 20, style height 12 and descent 3 the baseline is 100 - 4 - 3 = 93.
int32_t TabLabelBaseline(const TabLayout& layout, const Box& labelBox, int32_t styleHeight, int32_t styleDescent) {
  return labelBox.bottom - (layout.tabSize.v - styleHeight) / 2 - styleDescent;
}

// With draw false it answers the tab under the dot and paints nothing; with draw true it paints,
// ignores the dot and answers 0. Both start from the top left corner of the content box, so a
// touch finds the tab where it was drawn.
uint32_t FolderTray_DrawOrHitTest(RAMReference tray, Dot dot, bool draw) {
  const TabLayout layout = FolderTray_Layout(tray);
  const Box content = ContentBoxOf(tray);
  const RAMReference drawer = FolderTray_CurrentDrawer(tray);
  if (!draw) return HitTab(layout, {content.left, content.top}, dot);
  const RAMReference image = ReadReferenceField(tray, _FolderTray_mainImage_fixedOffset_);
  if (Exists(image)) {
    // The picture's own bounds, placed so that their middle is the box's.
    const Dot zero{0, 0};
    Box bounds{};
    Image_ImageBoundsBox(image, &zero, &bounds);
    // The offset is the difference of the two middles: a content box with its middle at 100 and
    // picture bounds with theirs at 30 put the picture at 70.
    const Dot at{(content.left + content.right) / 2 - (bounds.left + bounds.right) / 2,
                 (content.top + content.bottom) / 2 - (bounds.top + bounds.bottom) / 2};
    Image_DrawImage(image, &at);
  }
  const RAMReference style = TextStyleOf(tray);
  const RAMReference mask = ReadReferenceField(tray, _FolderTray_tabMask_fixedOffset_);
  const uint32_t selected = SelectIndex(tray);
  const uint32_t slots = CountOf(drawer);
  WalkTabs(layout, {content.left, content.top}, [&](uint32_t tab, Dot at) {
    // The layout may have more tabs than the drawer has slots, so a tab past the last slot is
    // treated as empty.
    const RAMReference folder = tab <= slots ? At(drawer, tab) : nilObject;
    if (Exists(folder)) PaintLabel(layout, TabLabelBox(layout, at), folder, style);
    // Comes after the label so that the inversion covers the text as well. An empty tab is
    // highlighted too, since a folder can be made there.
    if (tab == selected) HighlightTab(mask, at);
    return false;
  });
  return 0;
}

// Callers pass the former selection without checking it, so 0 must do nothing.
void FolderTray_InvalidateFolderTab(RAMReference tray, uint32_t index) {
  if (index == 0) return;
  const Box content = ContentBoxOf(tray);
  std::optional<Box> box = IndexToBox(FolderTray_Layout(tray), {content.left, content.top}, index);
  if (box) Send(tray, operation_DirtyBox, HostWord(&*box));
}

namespace {

Dot StartPoint(RAMReference touch) {
  Dot start{};
  Send(touch, kStartPointOperation, HostWord(&start));
  return start;
}

void EditDrawerName(RAMReference tray, RAMReference drawer, RAMReference from) {
  if (!Exists(iObjectNameEditSteps) || !Exists(drawer)) return;
  Send(iObjectNameEditSteps, operation_EditAttributeFromOrigin, drawer.Value(), from.Value(), tray.Value());
}

// The first view of the class at or below the view, depth first.
RAMReference FirstViewOfClass(RAMReference view, ClassNumber k) {
  if (!Exists(view)) return nilObject;
  if (Object_Implements(view, k)) return view;
  const uint32_t count = Viewable_Count(view);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference found = FirstViewOfClass(Viewable_At(view, i), k);
    if (Exists(found)) return found;
  }
  return nilObject;
}

// The tab of the current drawer a touch starts on; 0, after a honk, when
// there is no drawer or the touch is on no tab of it.
uint32_t TouchedTab(RAMReference tray, RAMReference drawer, Dot start) {
  // The hit test can answer a tab beyond the drawer's slots, which is why the next line compares
  // it with the count.
  const uint32_t tab =
      FolderTray_Index(tray) == 0 || !Exists(drawer) ? 0 : FolderTray_DrawOrHitTest(tray, start, false);
  if (tab != 0 && tab <= CountOf(drawer)) return tab;
  Honk();
  return 0;
}

}  // namespace

// Points the shared folder scene at the stack the folder is in and takes the form's list back to
// its first row, so a folder does not open at the place where the last one was left. Without a
// folder the scene gets no stack.
void FolderTray_SetUpFolderScene(RAMReference folder) {
  const RAMReference drawer = Exists(folder) ? Ask(folder, operation_Stack) : nilObject;
  if (IsStackScene(iFolderScene)) StackScene_SetStack(iFolderScene, drawer);
  const RAMReference list = FirstViewOfClass(iFolderForm, ListView_);
  if (Exists(list)) Send(list, operation_GoToRow, 1u);
}

// The tab is highlighted and redrawn at once, before the inherited Touch, so that the user sees it
// while the touch is being handled. Afterwards the selection is cleared again. The tray is tested
// once more at that point in case the handling has done away with it.
RAMReference FolderTray_Touch(RAMReference tray, RAMReference touch) {
  const uint32_t hit = FolderTray_DrawOrHitTest(tray, StartPoint(touch), false);
  if (hit != 0) {
    WriteSelectIndex(tray, hit);
    Viewable_SetHighlighted(tray, true);
    RedrawNow();
  }
  const RAMReference handled(
      uint32_t(InheritedObjectMethod(kFolderTrayClass, tray.Value(), operation_Touch, Arguments(touch.Value()))));
  if (hit != 0 && Exists(tray)) {
    WriteSelectIndex(tray, 0);
    Viewable_SetHighlighted(tray, false);
  }
  return handled;
}

// A tap on an empty slot makes a folder there and opens it. The scene is given the drawer before
// GoTo, so that it already has the right stack when the folder is shown. A folder without a name
// is made ready for typing.
void FolderTray_Tap(RAMReference tray, RAMReference touch) {
  const RAMReference drawer = FolderTray_CurrentDrawer(tray);
  const uint32_t tab = TouchedTab(tray, drawer, StartPoint(touch));
  if (tab == 0) return;
  Play(Ask(tray, operation_Sound));
  RAMReference folder = At(drawer, tab);
  if (!Exists(folder)) folder = DrawerStack_AddFolderAt(drawer, tab);
  if (!Exists(folder)) return;
  MarkDirty(tray);
  FolderTray_SetUpFolderScene(folder);
  Send(folder, operation_GoTo);
  if (!Yes(Send(folder, operation_Named))) Send(folder, kActivateForTypingOperation);
}

// Drags something out of the pressed tab: the folder itself when it may move and is empty or the
// option key was down, and otherwise its first card. A press on an empty slot makes a nameless
// folder to drag, which Swallow destroys again if it is dropped still unnamed and empty. Every
// path answers the tray.
RAMReference FolderTray_Press(RAMReference tray, RAMReference touch) {
  const RAMReference drawer = FolderTray_CurrentDrawer(tray);
  const Dot start = StartPoint(touch);
  const uint32_t tab = TouchedTab(tray, drawer, start);
  if (tab == 0) return tray;
  RAMReference folder = At(drawer, tab);
  if (!Exists(folder)) {
    folder = DrawerStack_CreateNewFolder(drawer);
    if (Exists(folder)) Send(folder, operation_SetName, 0u);
  }
  if (!Is(folder, kFolderClass)) {
    Honk();
    return tray;
  }
  const RAMReference content = ContentListIfAny(folder);
  const bool option = Yes(Send(touch, kStartOptionKeyOperation));
  RAMReference dragged;
  bool isFolder = false;
  if (Folder_Flag(folder, FolderFlag::kCanMoveFolder) && (option || CountOf(content) == 0)) {
    // The folder scene lets go of its stack before the folder is taken out of the drawer.
    if (IsStackScene(iFolderScene)) StackScene_SetStack(iFolderScene, nilObject);
    if (Exists(Ask(folder, operation_Stack))) Send(folder, operation_MoveToStack, 0u);
    // A folder taken out of the drawer leaves its slot empty.
    if (tab <= CountOf(drawer) && At(drawer, tab) == folder) Send(drawer, operation_ReplaceAt, tab, 0u);
    // A gap left from an earlier drag must not count for this one.
    WriteEmptyIndex(tray, 0);
    dragged = folder;
    isFolder = true;
  } else {
    dragged = CountOf(content) > 0 ? At(content, 1) : nilObject;
    if (!Exists(dragged)) {
      Honk();
      return tray;
    }
  }
  Play(iChangedContainer);
  RAMReference mini;
  {
    // Redrawing is held back within this block while the objects change places and the mini card
    // has neither container nor origin. The DirtyShow and MarkDirty after the block then show the
    // finished state.
    DirtyingSuspended quiet;
    if (isFolder) {
      // During the drag a folder waits in iFolderStack, while a card is in no stack and loses its
      // filing date, which the next filing sets anew.
      if (Exists(iFolderStack)) Send(dragged, operation_MoveToStack, iFolderStack.Value());
    } else {
      Send(dragged, operation_MoveToStack, 0u);
      FolderTray_ForgetDateFiled(tray, dragged);
    }
    mini = Card_NewMiniCard(dragged);
    if (Exists(mini) && isFolder && Exists(iFolderImage)) Send(mini, operation_SetImage, iFolderImage.Value());
    if (Exists(mini) && Exists(iScreen)) Viewable_SwitchContainer(mini, iScreen);
    if (Exists(mini)) Viewable_SetOrigin(mini, start);
  }
  if (!Exists(mini)) return tray;
  Send(mini, operation_DirtyShow);
  MarkDirty(tray);
  Send(mini, operation_DragTrack, touch.Value(), 1u, 0u);
  return tray;
}

// Serves both the hovering and the drop. With doSwallow false it highlights the tab under the pen,
// opens a gap there for a dragged folder and answers whether a drop would be taken. With doSwallow
// true it goes on to place the target. Just mini cards are accepted, and what is placed is the
// card they stand for.
bool FolderTray_Swallow(RAMReference tray, RAMReference dragged, Dot dot, bool doSwallow) {
  if (!Is(dragged, kMiniCardClass)) return false;
  const RAMReference target = MiniCard_Target(dragged);
  const RAMReference drawer = FolderTray_CurrentDrawer(tray);
  const uint32_t slots = CountOf(drawer);
  uint32_t tab = Exists(drawer) ? FolderTray_DrawOrHitTest(tray, dot, false) : 0;
  if (tab > slots) tab = 0;
  if (tab == 0) {
    // The pen has left the tabs: the slot held open is set to empty, and both the gap and the
    // highlight are forgotten.
    if (const uint32_t gap = EmptyIndex(tray); gap > 0) {
      if (gap <= slots) Send(drawer, operation_ReplaceAt, gap, 0u);
      WriteEmptyIndex(tray, 0);
      MarkDirty(tray);
    }
    if (const uint32_t selected = SelectIndex(tray); selected != 0) {
      WriteSelectIndex(tray, 0);
      FolderTray_InvalidateFolderTab(tray, selected);
    }
    return false;
  }
  const bool folderTarget = Is(target, kFolderClass);
  if (folderTarget && Exists(At(drawer, tab))) {
    const uint32_t firstEmpty = FirstEmptySlot(drawer);
    if (firstEmpty == 0) return false;
    // A folder that may not move cannot be pushed aside, so a drop on its tab is refused for
    // folders. Cards can still be dropped there.
    if (!Folder_Flag(At(drawer, tab), FolderFlag::kCanMoveFolder)) return false;
    uint32_t gap = EmptyIndex(tray);
    // The remembered gap is used just while it still names an empty slot; otherwise the drawer's
    // first empty slot takes its place.
    if (gap == 0 || gap > slots || Exists(At(drawer, gap))) gap = firstEmpty;
    // The gap follows the pen: the folders between it and the tab move
    // one slot toward it.
    const int32_t step = gap < tab ? 1 : -1;
    // With the gap at 5 and the pen on tab 2 the step is -1: slot 5 takes the folder of 4, slot 4
    // that of 3, slot 3 that of 2, and slot 2 becomes the gap. Starting at the gap means that each
    // folder is copied before its own slot is overwritten.
    for (uint32_t k = gap; k != tab; k = uint32_t(int32_t(k) + step))
      Send(drawer, operation_ReplaceAt, k, At(drawer, uint32_t(int32_t(k) + step)).Value());
    Send(drawer, operation_ReplaceAt, tab, 0u);
    WriteEmptyIndex(tray, tab);
    MarkDirty(tray);
  }
  if (const uint32_t selected = SelectIndex(tray); selected != tab) {
    WriteSelectIndex(tray, tab);
    // Both the old and the new tab are repainted, as the highlight leaves one and comes to the
    // other.
    FolderTray_InvalidateFolderTab(tray, selected);
    FolderTray_InvalidateFolderTab(tray, tab);
  }
  if (!doSwallow) return true;
  Viewable_Unlink(dragged);
  // The target is taken out of the mini card before that is destroyed, because the target itself
  // is still to be placed below.
  MiniCard_SetTarget(dragged, nilObject);
  Object_Destroy(dragged);
  RedrawNow();
  if (folderTarget) {
    const RAMReference content = ContentListIfAny(target);
    // A nameless folder with no cards is not worth keeping, such as one made by pressing an empty
    // slot.
    if (!Yes(Send(target, operation_Named)) && CountOf(content) == 0) {
      Object_Destroy(target);
    } else {
      uint32_t slot = tab;
      // The tab under the pen is tried first, then the gap, then the first empty slot.
      if (Exists(At(drawer, slot))) slot = EmptyIndex(tray);
      if (slot == 0 || slot > slots || Exists(At(drawer, slot))) slot = FirstEmptySlot(drawer);
      if (slot != 0) {
        // The folder must live near its drawer. One that lives elsewhere is replaced by a
        // modifiable one made near the drawer, and from here on that one is used.
        const RAMReference folder = Object_Near(target, drawer) ? target : Object_MakeModifiableNear(target, drawer);
        PutFolderIntoDrawer(folder, drawer, slot);
      } else {
        // No slot is left: the folder is filed wherever the tray finds room.
        FolderTray_FileCard(tray, target);
      }
    }
  } else if (Exists(target)) {
    // A card dropped by hand goes into the folder of that tab without asking Folder_MatchCard, so
    // the user can put it where no rule would. An empty tab gets a folder first. The filing date
    // is noted as in FileCard.
    RAMReference folder = At(drawer, tab);
    if (!Exists(folder)) folder = DrawerStack_AddFolderAt(drawer, tab);
    if (Is(folder, kFolderClass)) {
      Send(target, operation_MoveToStack, Folder_ContentList(folder).Value());
      FolderTray_RememberDateFiled(tray, target);
    }
  }
  WriteEmptyIndex(tray, 0);
  WriteSelectIndex(tray, 0);
  MarkDirty(tray);
  return true;
}

// Does nothing unless the highlight changes. When it goes off, the selected tab is forgotten too,
// or the next drawing would still invert it.
void FolderTray_SwallowFeedback(RAMReference tray, bool newHighlight, bool oldHighlight) {
  if (newHighlight == oldHighlight) return;
  Viewable_SetHighlighted(tray, newHighlight);
  if (!newHighlight) WriteSelectIndex(tray, 0);
}

void FolderTray_CreateDrawer(RAMReference tray) {
  const RAMReference drawer = AppendNewDrawer(tray);
  if (!Exists(drawer)) {
    Honk();
    return;
  }
  const RAMReference proto = Ask(drawer, operation_ProtoCard);
  if (Exists(proto)) Send(proto, operation_SetCanDelete, 0u);
  GoToEnclosingScene(tray);
  Play(iCopySound);
  // AppendNewDrawer adds at the end, so the list's count is the new drawer's index. It is written
  // directly because MarkDirty follows in any case.
  WriteWordField(tray, F::kTrayIndex, CountOf(FolderTray_List(tray)));
  MarkDirty(tray);
  EditDrawerName(tray, drawer, Viewable_Count(tray) > 0 ? Viewable_At(tray, 1) : nilObject);
}

void FolderTray_EditName(RAMReference tray) {
  GoToEnclosingScene(tray);
  EditDrawerName(tray, FolderTray_CurrentDrawer(tray), Viewable_Count(tray) > 0 ? Viewable_At(tray, 1) : nilObject);
}

// The order matters: the file index scene is brought up by way of the desk, then the drawer is
// made current, then the folder scene is set up. A folder in no drawer gives index 0, which leaves
// the tray with no current drawer and the folder scene as it was.
void FolderTray_PrepareToDisplayFolder(RAMReference tray, RAMReference folder) {
  const RAMReference drawer = FolderTray_DrawerContainingFolder(tray, folder);
  const RAMReference list = FolderTray_List(tray);
  uint32_t index = 0;
  for (uint32_t i = 1; Exists(drawer) && i <= CountOf(list); ++i)
    if (At(list, i) == drawer) index = i;
  if (Exists(iFileIndexScene) && CurrentScene() != iFileIndexScene) {
    if (Exists(iDesk)) Viewable_GoToIfNotThere(iDesk);
    Viewable_GoToIfNotThere(iFileIndexScene);
  }
  FolderTray_SetIndex(tray, index);
  if (index != 0) FolderTray_SetUpFolderScene(folder);
}

void FolderTray_AboutToShow(RAMReference tray) {
  const RAMReference drawer = FolderTray_CurrentDrawer(tray);
  const uint32_t slots = CountOf(drawer);
  // The last slot is never looked at: it holds the drawer's default folder.
  for (uint32_t k = 1; k < slots; ++k) {
    const RAMReference folder = At(drawer, k);
    if (!Is(folder, kFolderClass) || Viewable_Count(folder) != 0 || Yes(Send(folder, operation_Named)) ||
        CountOf(ContentListIfAny(folder)) != 0)
      continue;
    // The slot is emptied before the folder is destroyed, so that the drawer does not keep naming
    // it.
    Send(drawer, operation_ReplaceAt, k, 0u);
    Object_Destroy(folder);
    MarkDirty(tray);
  }
}

// Moves the inherited label box, keeping its size, so that its middle lies on the middle of the
// tray's picture. This is done just for label location 0 and when there is a picture; otherwise
// the inherited box stands.
bool FolderTray_CalcLabelBox(RAMReference tray, Box* labelBox) {
  const bool answer = Yes(uint32_t(
      InheritedObjectMethod(kFolderTrayClass, tray.Value(), operation_CalcLabelBox, Arguments(HostWord(labelBox)))));
  const RAMReference image = ReadReferenceField(tray, _FolderTray_mainImage_fixedOffset_);
  if (Viewable_LabelLoc(tray) != 0 || !Exists(image)) return answer;
  Dot origin{};
  Send(tray, operation_Origin, HostWord(&origin));
  Box picture{};
  Image_ImageContentBox(image, &origin, &picture);
  // A picture from 100 to 200 and a label from 20 to 60 give (300 - 80) / 2 = 110, so the label
  // moves to 130 to 170, with its middle at 150.
  const int32_t dh = (picture.left + picture.right - labelBox->left - labelBox->right) / 2;
  const int32_t dv = (picture.top + picture.bottom - labelBox->top - labelBox->bottom) / 2;
  *labelBox = {labelBox->left + dh, labelBox->top + dv, labelBox->right + dh, labelBox->bottom + dv};
  return answer;
}

RAMReference FolderTray_SuggestionSearchStatus(RAMReference tray, bool recommendedOnly) {
  const RAMReference text = recommendedOnly ? iCheckingOldAndLargeFiledCards : iCheckingFiledCards;
  // The caller gets a copy near the tray, so changing or destroying it leaves the shared text
  // alone.
  return Exists(text) ? CopyTextNear(text, tray) : nilObject;
}

bool FolderTray_ConfirmPurge(RAMReference tray) {
  Send(tray, operation_DirtyBounds);
  return true;
}

namespace {

using namespace native_routine_table;

// The lambdas turn argument words into references or numbers and the answer back into a word.
// Functions that answer nothing give 0 through the comma operator.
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
       // Asks about the drawer alone. DeleteDrawer later asks CanDeleteDeep, so a yes here does
       // not promise that the deletion goes through.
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
       // The inherited check runs first, then the filing lists are cleared of cards that are gone.
       InheritedObjectMethod(kFolderTrayClass, s, operation_MakeValid, a);
       FolderTray_MakeValid(Ref(s));
       return 0;
     },
     "FolderTray_MakeValid"},
};

// The word carries the address of a dot, so the dot must outlive the call that is handed it.
const Dot& DotOf(ArgumentWord word) { return *P<const Dot>(word); }

// Drawing, touch and the drawers' and purging's operations.
const NamedMethod kTouchMethods[] = {
    {operation_SwallowFeedback.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FolderTray_SwallowFeedback(Ref(s), Yes(uint32_t(a.words[2])), Yes(uint32_t(a.words[3]))), 0;
     },
     "FolderTray_SwallowFeedback"},
    {operation_CreateDrawer.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FolderTray_CreateDrawer(Ref(s)), 0; },
     "FolderTray_CreateDrawer"},
    {operation_ConfirmPurge.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FolderTray_ConfirmPurge(Ref(s)) ? 1 : 0; },
     "FolderTray_ConfirmPurge"},
    {operation_PurgeTrigger.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iPurgeFileCabinetTrigger.Value(); },
     "FolderTray_PurgeTrigger"},
    // The daily purge's own search and the system's size from which a card
    // counts as large come with the services they belong to; until then the
    // tray has no suggestions of its own to add.
    {operation_SearchForSuggestions.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "FolderTray_SearchForSuggestions"},
    {operation_SuggestionSearchStatus.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FolderTray_SuggestionSearchStatus(Ref(s), Yes(uint32_t(a.words[0]))).Value();
     },
     "FolderTray_SuggestionSearchStatus"},
    {operation_PrepareToDisplayFolder.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FolderTray_PrepareToDisplayFolder(Ref(s), Ref(a.words[0])), 0;
     },
     "FolderTray_PrepareToDisplayFolder"},
    {operation_Draw.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FolderTray_DrawOrHitTest(Ref(s), Dot{}, true); },
     "FolderTray_Draw"},
    {operation_Tap.Value(), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return FolderTray_Tap(Ref(s), Ref(a.words[0])), 0; },
     "FolderTray_Tap"},
    {operation_Swallow.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FolderTray_Swallow(Ref(s), Ref(a.words[0]), DotOf(a.words[1]), Yes(uint32_t(a.words[2]))) ? 1 : 0;
     },
     "FolderTray_Swallow"},
    {operation_Touch.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return FolderTray_Touch(Ref(s), Ref(a.words[0])).Value(); },
     "FolderTray_Touch"},
    {operation_Press.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return FolderTray_Press(Ref(s), Ref(a.words[0])).Value(); },
     "FolderTray_Press"},
    {operation_CalcLabelBox.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FolderTray_CalcLabelBox(Ref(s), &Out<Box>(a.words[0])) ? 1 : 0;
     },
     "FolderTray_CalcLabelBox"},
    {operation_AboutToShow.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Unused folders go before the inherited method runs, so that they are already gone when
       // the tray appears.
       FolderTray_AboutToShow(Ref(s));
       InheritedObjectMethod(kFolderTrayClass, s, operation_AboutToShow, a);
       return 0;
     },
     "FolderTray_AboutToShow"},
};

// Both tables' entries in one list, sorted by number.
constexpr auto kEntries = [] {
  constexpr auto first = MethodEntries(kMethods, kFolderTrayFirst);
  constexpr auto second = MethodEntries(kTouchMethods, kFolderTrayTouchFirst);
  std::array<SystemMethod, first.size() + second.size()> all{};
  // A merge gives a sorted result just when both inputs are sorted by number, so each table's
  // entries must come out of MethodEntries in that order. The work is done at compile time.
  std::merge(first.begin(), first.end(), second.begin(), second.end(), all.begin(),
             [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
  return all;
}();

}  // namespace

std::span<const SystemMethod> FolderTrayOperations() { return kEntries; }
// Each table is installed with the same first number that its entries above were built with; the
// two must be changed together.
void InstallFolderTrayRoutines() {
  InstallMethods(kMethods, kFolderTrayFirst);
  InstallMethods(kTouchMethods, kFolderTrayTouchFirst);
}
