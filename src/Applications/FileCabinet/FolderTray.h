// FolderTray: the file cabinet's tray (see FolderTray.cdef). The tab walk
// lays the tabs of a drawer in rows of tabsPerRow, each tab tabDelta from
// the one before, each row slantOffset further right than the one before
// and rows separated only by the accumulated vertical step; a tab's hit box
// is 2048 units wider than its label box on each side.
//
// Filing: a card goes to the first folder of the drawers (walked in a ring
// from the current one) whose rule takes it; else to a month folder in a
// drawer named after a year, else to the last folder of drawer 1 (sent
// cards) or 2, made an "Other" folder when the slot is empty. The tray
// remembers the day each card was filed in two parallel lists.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "Applications/FileCabinet/FileCabinetCodeWords.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "FolderTray.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kFolderTrayClass = FolderTray_;

extern RAMReference iMainFolderTray;
extern RAMReference iFileDrawerStack;
extern RAMReference iOtherFolderName;
extern RAMReference iContainsUndeletable;
extern RAMReference iCheckingFiledCards;
extern RAMReference iCheckingOldAndLargeFiledCards;
extern RAMReference iPurgeFileCabinetTrigger;
extern RAMReference iFileIndexScene;
extern RAMReference iFolderForm;
extern RAMReference iFolderStack;
extern RAMReference iFolderImage;
extern RAMReference iObjectNameEditSteps;

namespace folder_tray_fields {
inline constexpr uint32_t kTrayList = _FolderTray_trayList_fixedOffset_;
inline constexpr uint32_t kTrayIndex = _FolderTray_trayIndex_fixedOffset_;
inline constexpr uint32_t kSelectIndex = _FolderTray_selectIndex_fixedOffset_;
inline constexpr uint32_t kTabOffset = _FolderTray_tabOffset_h_fixedOffset_;
inline constexpr uint32_t kTabDelta = _FolderTray_tabDelta_h_fixedOffset_;
inline constexpr uint32_t kTabSize = _FolderTray_tabSize_h_fixedOffset_;
inline constexpr uint32_t kSlantOffset = _FolderTray_slantOffset_fixedOffset_;
inline constexpr uint32_t kTabsPerRow = _FolderTray_tabsPerRow_fixedOffset_;
inline constexpr uint32_t kNumberOfRows = _FolderTray_numberOfRows_fixedOffset_;
inline constexpr uint32_t kMaxTab = _FolderTray_maxTab_fixedOffset_;
inline constexpr uint32_t kEmptyIndex = _FolderTray_emptyIndex_fixedOffset_;
inline constexpr uint32_t kFiledCardList = _FolderTray_filedCardList_fixedOffset_;
inline constexpr uint32_t kFiledDateList = _FolderTray_filedDateList_fixedOffset_;
}  // namespace folder_tray_fields

// The layout fields of a tray.
struct TabLayout {
  Dot tabOffset, tabDelta, tabSize;
  int32_t slantOffset = 0;
  uint32_t tabsPerRow = 0, numberOfRows = 0, maxTab = 0;
};
TabLayout FolderTray_Layout(RAMReference tray);

// Visits every tab with its number and walk point (its centre), relative
// to the content box's top-left corner `origin`; stops when `visit` says so.
void WalkTabs(const TabLayout& layout, Dot origin, const std::function<bool(uint32_t tab, Dot at)>& visit);
Box TabHitBox(const TabLayout& layout, Dot at);
Box TabLabelBox(const TabLayout& layout, Dot at);
// The hit box of tab `index`; nothing when no tab has that number.
std::optional<Box> IndexToBox(const TabLayout& layout, Dot origin, uint32_t index);
// The first (lowest) tab whose hit box holds `dot`, or 0.
uint32_t HitTab(const TabLayout& layout, Dot origin, Dot dot);
// The tab under `dot` in the tray's content box, or 0.
uint32_t FolderTray_HitTest(RAMReference tray, Dot dot);

RAMReference FolderTray_List(RAMReference tray);
uint32_t FolderTray_Index(RAMReference tray);
// Every folder of every drawer, drawers and slots in order, until the
// visit (drawer, folder) answers true; whether one did.
template <class Visit>
bool FolderTray_EachFolder(RAMReference tray, Visit visit) {
  using namespace file_cabinet_code_words;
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
void FolderTray_SetIndex(RAMReference tray, uint32_t index);
// The drawer trayList holds at trayIndex, or nil.
RAMReference FolderTray_CurrentDrawer(RAMReference tray);
bool FolderTray_CanSortByDate(RAMReference tray);
void FolderTray_RememberDateFiled(RAMReference tray, RAMReference card);
void FolderTray_ForgetDateFiled(RAMReference tray, RAMReference card);
// The filing date recorded for the card, or 0.
int32_t FolderTray_DateFiled(RAMReference tray, RAMReference card);
void FolderTray_FileCard(RAMReference tray, RAMReference card);
RAMReference FolderTray_MakeMonthFolder(RAMReference tray, RAMReference card);
RAMReference FolderTray_ReinstallStackForCRC(RAMReference tray, uint32_t crc);
RAMReference FolderTray_FolderContainingCard(RAMReference tray, RAMReference card);
RAMReference FolderTray_DrawerContainingFolder(RAMReference tray, RAMReference folder);
void FolderTray_DeleteDrawer(RAMReference tray);
// Every deletable card of every folder (each folder's cards last to
// first) filed before the cut-off day (every card for the latest date)
// whose destruction frees memory in the device; each is offered.
void FolderTray_EachCardFiledBefore(RAMReference tray, RAMReference containerDevice, int32_t cutoffDate,
                                    const std::function<void(RAMReference)>& offer);
// Every card of every folder (cards last to first) that can be deleted
// deeply, whose destroy size is at least `largeSize` and whose
// destruction frees memory in the device.
void FolderTray_EachLargeCard(RAMReference tray, RAMReference containerDevice, uint32_t largeSize,
                              const std::function<void(RAMReference)>& offer);
void FolderTray_SearchForSuggestionsByDate(RAMReference tray, RAMReference handler, RAMReference containerDevice,
                                           int32_t cutoffDate);
RAMReference FolderTray_OfferInstallReceiver(RAMReference tray, RAMReference installee, RAMReference receiver,
                                             RAMReference near);
void FolderTray_MakeValid(RAMReference tray);

// The checksum of a folder's name and its drawer's name, from 0xFFFFFFFF
// without a final inversion.
uint32_t DrawerAndFolderNamesCRC(RAMReference folder);

// Drawing and touch. A tab's label is centred in its label box, ellipsed
// when too long; its card count sits at the box's left edge on the
// label's baseline, and only when the label fits.
inline constexpr int16_t kTabLabelJustification = 2;
std::u16string CountNumeral(uint32_t count);
int32_t TabLabelBaseline(const TabLayout& layout, const Box& labelBox, int32_t styleHeight, int32_t styleDescent);
// With `draw`, draws the tray (the picture, the current drawer's tabs, the
// selected tab masked) and answers 0; without, the tab hit, or 0.
uint32_t FolderTray_DrawOrHitTest(RAMReference tray, Dot dot, bool draw);
// Marks the tab's hit box dirty; nothing for a number no tab has.
void FolderTray_InvalidateFolderTab(RAMReference tray, uint32_t index);
// The folder scene shows the folder's drawer, the folder form's list from
// its start.
void FolderTray_SetUpFolderScene(RAMReference folder);
RAMReference FolderTray_Touch(RAMReference tray, RAMReference touch);
// A tap on a tab opens its folder (a new one in an empty slot, typed into
// at once when unnamed); a tap on no tab, or with no drawer, honks.
void FolderTray_Tap(RAMReference tray, RAMReference touch);
// A press pulls out the folder (when it may move and the option key is
// down or it is empty) or its first card, as a mini card dragged away.
RAMReference FolderTray_Press(RAMReference tray, RAMReference touch);
// A mini card over a tab: a folder makes room by moving the folders
// between the gap and the tab, a card goes into the tab's folder (a new
// one in an empty slot) with its filing date.
bool FolderTray_Swallow(RAMReference tray, RAMReference dragged, Dot dot, bool doSwallow);
void FolderTray_SwallowFeedback(RAMReference tray, bool newHighlight, bool oldHighlight);
void FolderTray_CreateDrawer(RAMReference tray);
// The current drawer's name is edited from the tray's first subview.
void FolderTray_EditName(RAMReference tray);
void FolderTray_PrepareToDisplayFolder(RAMReference tray, RAMReference folder);
// Empty, unnamed folders without views are cleared from every slot but
// the last one.
void FolderTray_AboutToShow(RAMReference tray);
bool FolderTray_CalcLabelBox(RAMReference tray, Box* labelBox);
RAMReference FolderTray_SuggestionSearchStatus(RAMReference tray, bool recommendedOnly);
bool FolderTray_ConfirmPurge(RAMReference tray);

std::span<const SystemMethod> FolderTrayOperations();
void InstallFolderTrayRoutines();
