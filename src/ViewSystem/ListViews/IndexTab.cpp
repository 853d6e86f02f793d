#include "ViewSystem/ListViews/IndexTab.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/FillBoxToBox.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "ViewSystem/ListViews/IndexTabMappingTable.h"
#include "ViewSystem/ListViews/ListViewsCodeWords.h"
#include "ViewSystem/ListViews/ListViewsMessaging.h"
#include "ViewSystem/ViewFramework/HasBuiltInScrollArrows.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/ViewImages.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "IndexTab.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "IndexTab.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "IndexTabMappingTable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kIndexTabClass == IndexTab_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iTwoLetterIndexTabTable;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iOneLetterIndexTabTable;

namespace {

using namespace index_tab_flags;

constexpr int32_t kPixel = 256;
constexpr ClassNumber kAttributeWindowClass{153};
constexpr uint32_t kXorMode = 5;
// A touch is tracked for at most this many samples.
constexpr uint32_t kLongestTouchSamples = 1u << 20;

uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kIndexTabClass, self.Value(), operation, arguments));
}
using list_views::Answers;
using list_views::Ask;
using list_views::Exists;

int32_t Signed(RAMReference self, uint32_t offset) { return int32_t(ReadWordField(self, offset)); }
RAMReference TargetOf(RAMReference self) { return ReadReferenceField(self, _IndexTab_target_fixedOffset_); }
bool Flag(RAMReference self, uint8_t flag) { return (IndexTab_Flags(self) & flag) != 0; }
Dot DotField(RAMReference self, uint32_t offset) {
  return {int32_t(ReadWordField(self, offset)), int32_t(ReadWordField(self, offset + 4))};
}

// The table's number of tabs; 0 without a table.
uint32_t TabCount(RAMReference self) {
  const RAMReference table = IndexTab_Table(self);
  return Exists(table) ? ReadWordField(table, _IndexTabMappingTable_numberOfTabs_fixedOffset_) : 0;
}
bool TabInRange(RAMReference self, uint32_t tab) { return tab >= 1 && tab <= TabCount(self); }

// The table's tab of an element by its sort name; 0 without one.
uint32_t TabOfElement(RAMReference self, RAMReference element) {
  const RAMReference table = IndexTab_Table(self);
  if (!Exists(table) || !Exists(element)) return 0;
  return IndexTabMappingTable_Place(table, RAMReference(Ask(element, operation_SortName))).tab;
}

Box ContentOf(RAMReference self) {
  Box content{};
  Viewable_ContentBox(self, &content);
  return content;
}

}  // namespace

uint8_t IndexTab_Flags(RAMReference self) { return uint8_t(ReadByteField(self, _IndexTab_flags_fixedOffset_)); }
RAMReference IndexTab_Table(RAMReference self) {
  return ReadReferenceField(self, _IndexTab_sectionIndexTable_fixedOffset_);
}
uint32_t IndexTab_Highlight(RAMReference self) { return ReadWordField(self, _IndexTab_tabHighlight_fixedOffset_); }

void IndexTab_SetTabHighlight(RAMReference self, uint32_t tab) {
  if (tab == IndexTab_Highlight(self)) return;
  WriteWordField(self, _IndexTab_tabHighlight_fixedOffset_, tab);
  Ask(self, operation_DirtyContent);
}

bool IndexTab_UnhighlightBecauseNoScroll(RAMReference self) {
  if (!Flag(self, kSupressHighlight)) return false;
  const RAMReference target = TargetOf(self);
  return !Exists(target) || Ask(target, operation_ArrowState) == 0;
}

void IndexTab_UpdateIndexTab(RAMReference self) {
  const RAMReference item(Ask(self, operation_CurrentIndexItem));
  uint32_t tab = 0;
  if (Exists(item) && !IndexTab_UnhighlightBecauseNoScroll(self))
    tab = TabOfElement(self, item);
  Ask(self, operation_SetTabHighlight, Arguments(tab));
}

bool IndexTab_Disabled(RAMReference self) {
  if (Flag(self, kNameCardIndexTab) && Exists(iScreen)) {
    const uint32_t n = Viewable_Count(iScreen);
    for (uint32_t i = 1; i <= n; ++i) {
      const RAMReference view = Viewable_At(iScreen, i);
      if (Exists(view) && Object_Implements(view, kAttributeWindowClass)) return true;
    }
  }
  return Answers(self, operation_ListIsEmpty);
}

Box IndexTab_HighlightBox(RAMReference self, uint32_t tab) {
  const Box content = ContentOf(self);
  const int32_t i = int32_t(tab) - 1;
  const int32_t tabWidth = Signed(self, _IndexTab_tabWidth_fixedOffset_);
  const int32_t tabHeight = Signed(self, _IndexTab_tabHeight_fixedOffset_);
  const int32_t altTabWidth = Signed(self, _IndexTab_altTabWidth_fixedOffset_);
  const bool big = Flag(self, kBigFirstTab);
  const int32_t width = big && i == 0 ? altTabWidth : tabWidth;
  const Dot offset = DotField(self, _IndexTab_highlightOffset_h_fixedOffset_);
  int32_t left = 0, top = 0;
  if (Flag(self, kHorizontal)) {
    left = content.left + kPixel + i * tabWidth;
    top = content.top;
    if (big && i != 0) {
      const Dot extra = DotField(self, _IndexTab_altHighlightOffset_h_fixedOffset_);
      left += altTabWidth - tabWidth + extra.h;
      top += extra.v;
    }
    top += offset.v;
  } else {
    left = content.left + offset.h;
    top = content.top + i * tabHeight + offset.v;
  }
  return {left, top, left + width, top + tabHeight};
}

uint32_t IndexTab_TabAt(RAMReference self, Dot p) {
  const Box content = ContentOf(self);
  const int32_t tabWidth = Signed(self, _IndexTab_tabWidth_fixedOffset_);
  const int32_t tabHeight = Signed(self, _IndexTab_tabHeight_fixedOffset_);
  if (tabWidth <= 0 || tabHeight <= 0) return 0;
  if (Flag(self, kBigFirstTab)) {
    const int32_t extra = Signed(self, _IndexTab_altTabWidth_fixedOffset_) - tabWidth;
    if (p.h - content.left > extra) p.h -= extra;
  }
  const int32_t dx = p.h - content.left;
  const bool beyond = Flag(self, kAlternate) && dx > tabWidth;
  int32_t i = Flag(self, kHorizontal)
                  ? dx / tabWidth
                  : (p.v - (beyond ? Signed(self, _IndexTab_tabVOffset_fixedOffset_) : 0) - content.top) / tabHeight;
  if (beyond) i += 1;
  if (i < 0 || !TabInRange(self, uint32_t(i) + 1) || Viewable_InsidePart(self, p) == 0) return 0;
  return uint32_t(i) + 1;
}

void IndexTab_Draw(RAMReference self) {
  if (TabCount(self) == 0) return;
  const Box content = ContentOf(self);
  ClipWithin clip(content);
  const RAMReference image = ReadReferenceField(self, _IndexTab_indexImage_fixedOffset_);
  if (Exists(image)) {
    Dot origin{};
    Viewable_Origin(self, &origin);
    Ask(image, kDrawImageOperation, Arguments(HostWord(&origin)));
  }
  const uint32_t tab = IndexTab_Highlight(self);
  if (tab == 0) return;
  const bool first = Flag(self, kBigFirstTab) && tab == 1;
  const RAMReference mask =
      ReadReferenceField(self, first ? _IndexTab_altTabMask_fixedOffset_ : _IndexTab_indexTabMask_fixedOffset_);
  const RAMReference canvas = CurrentCanvas();
  if (!Exists(mask) || !Exists(canvas)) return;
  Box source{};
  Ask(mask, kCanvasBoundsOperation, Arguments(HostWord(&source)));
  source.right += kPixel;
  const Box destination = IndexTab_HighlightBox(self, tab);
  Ask(canvas, fill_box_services::kCopyPixelsOperation,
       Arguments(CurrentClip().Value(), HostWord(&destination), mask.Value(), HostWord(&source), kXorMode));
}

RAMReference IndexTab_Touch(RAMReference self, RAMReference input) {
  // A strip without tabs takes no touch.
  if (TabCount(self) == 0) return self;
  if (Answers(self, operation_Disabled)) {
    IntrinsicIfEntered(system_services::kHonkIntrinsic);
    return self;
  }
  PlayTouchSoundIfAny();
  const bool option = Answers(input, kStartOptionKeyOperation);
  IntrinsicIfEntered(intrinsic_HideFingerprintNow);
  uint32_t last = ~0u;
  for (uint32_t samples = 0; samples < kLongestTouchSamples; ++samples) {
    const bool done = Answers(input, kDoneOperation);
    Dot p{};
    Ask(input, kLatestPointOperation, Arguments(HostWord(&p)));
    const uint32_t tab = IndexTab_TabAt(self, p);
    if (tab != last) {
      last = tab;
      WriteWordField(self, _IndexTab_tabHighlight_fixedOffset_, tab);
      Ask(self, operation_DirtyContent);
      IntrinsicIfEntered(intrinsic_RedrawNow);
    }
    if (done) break;
    IntrinsicIfEntered(intrinsic_IdleNow);
  }
  if (last != ~0u && TabInRange(self, last)) {
    const uint32_t section = IndexTabMappingTable_FindSectionIndex(IndexTab_Table(self), last);
    Ask(self, operation_TabSelected, Arguments(section, option ? 1u : 0u));
  }
  return self;
}

namespace {

using namespace graphics_routines;
using list_views_code_words::IndexTabCode;

RAMReference TableOrNil(ArgumentWord s) {
  const RAMReference table = IndexTab_Table(Ref(s));
  return Exists(table) ? table : nilObject;
}

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_Disabled.Value(), IndexTabCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return IndexTab_Disabled(Ref(s)) ? 1 : 0; }},
    {operation_Notice.Value(), IndexTabCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       if (Exists(self) && (W(a.words[1]) & 0xFF) == 0) Ask(self, operation_UpdateIndexTab);
       return Inherited(self, operation_Notice, a);
     }},
    {operation_AboutToHide.Value(), IndexTabCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference target = TargetOf(Ref(s));
       if (Exists(target)) Object_Observe(Ref(s), kIndexTabClass, target, false);
       return Inherited(Ref(s), operation_AboutToHide, a);
     }},
    {operation_CalcContentSize.Value(), IndexTabCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Box box{};
       Ask(Ref(s), operation_CalcContentBox, Arguments(HostWord(&box)));
       *P<Dot>(a.words[0]) = {box.right - box.left, box.bottom - box.top};
       return 0;
     }},
    {operation_SectionsPerTab.Value(), IndexTabCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference table = TableOrNil(s);
       return table.IsNil() ? 0 : IndexTabMappingTable_SectionsPerTab(table);
     }},
    {operation_ItemInSectionRange.Value(), IndexTabCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference table = TableOrNil(s), element = Ref(a.words[0]);
       if (table.IsNil() || !Exists(element)) return 0;
       return IndexTabMappingTable_Place(table, RAMReference(Ask(element, operation_SortName))).section ==
                      W(a.words[1])
                  ? 1
                  : 0;
     }},
    {operation_FindSectionIndex.Value(), IndexTabCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference table = TableOrNil(s);
       return table.IsNil() ? 0 : IndexTabMappingTable_FindSectionIndex(table, W(a.words[0]));
     }},
    {operation_FindTabIndex.Value(), IndexTabCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference table = TableOrNil(s);
       return table.IsNil() ? 0 : IndexTabMappingTable_FindTabIndex(table, W(a.words[0]));
     }},
    {operation_NumberOfSections.Value(), IndexTabCode(8),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference table = TableOrNil(s);
       return table.IsNil() ? 0 : ReadWordField(table, _IndexTabMappingTable_numberOfSections_fixedOffset_);
     }},
    {operation_NumberOfTabs.Value(), IndexTabCode(9),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TabCount(Ref(s)); }},
    // The list is the subclass's: a bare index tab has none.
    {operation_TabSelected.Value(), IndexTabCode(10), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_CurrentIndexItem.Value(), IndexTabCode(11),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return nilObject.Value(); }},
    {operation_ListIsEmpty.Value(), IndexTabCode(12), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_SetTabHighlight.Value(), IndexTabCode(13),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return IndexTab_SetTabHighlight(Ref(s), W(a.words[0])), 0; }},
    {operation_UpdateIndexTab.Value(), IndexTabCode(14),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return IndexTab_UpdateIndexTab(Ref(s)), 0; }},
    {operation_Draw.Value(), IndexTabCode(15),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return IndexTab_Draw(Ref(s)), 0; }},
    {operation_CanStretch.Value(), IndexTabCode(16), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_CalcContentBox.Value(), IndexTabCode(17),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Box* box = P<Box>(a.words[0]);
       const RAMReference image = ReadReferenceField(Ref(s), _IndexTab_indexImage_fixedOffset_);
       Dot origin{};
       Viewable_Origin(Ref(s), &origin);
       if (Exists(image)) {
         Image_ImageBoundsBoxRotated(image, &origin, 0, box);
       } else {
         *box = {origin.h, origin.v, origin.h, origin.v};
       }
       return 0;
     }},
    {operation_Touch.Value(), IndexTabCode(18),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return IndexTab_Touch(Ref(s), Ref(a.words[0])).Value(); }},
    {operation_Target.Value(), IndexTabCode(19),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TargetOf(Ref(s)).Value(); }},
    {operation_AboutToShow.Value(), IndexTabCode(20),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       Ask(self, operation_UpdateIndexTab);
       const RAMReference target = TargetOf(self);
       if (Exists(target)) Object_Observe(self, kIndexTabClass, target, true);
       return Inherited(self, operation_AboutToShow, a);
     }},
};

constexpr GraphicsRoutine kIntrinsics[] = {
    {intrinsic_UnhighlightBecauseNoScroll.Value(), IndexTabCode(21),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return IndexTab_UnhighlightBecauseNoScroll(Ref(a.words[0])) ? 1 : 0; }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"IndexTab_Disabled", IndexTabCode(0)},          {"IndexTab_Notice", IndexTabCode(1)},
    {"IndexTab_AboutToHide", IndexTabCode(2)},       {"IndexTab_CalcContentSize", IndexTabCode(3)},
    {"IndexTab_SectionsPerTab", IndexTabCode(4)},    {"IndexTab_ItemInSectionRange", IndexTabCode(5)},
    {"IndexTab_FindSectionIndex", IndexTabCode(6)},  {"IndexTab_FindTabIndex", IndexTabCode(7)},
    {"IndexTab_NumberOfSections", IndexTabCode(8)},  {"IndexTab_NumberOfTabs", IndexTabCode(9)},
    {"IndexTab_TabSelected", IndexTabCode(10)},      {"IndexTab_CurrentIndexItem", IndexTabCode(11)},
    {"IndexTab_ListIsEmpty", IndexTabCode(12)},      {"IndexTab_SetTabHighlight", IndexTabCode(13)},
    {"IndexTab_UpdateIndexTab", IndexTabCode(14)},   {"IndexTab_Draw", IndexTabCode(15)},
    {"IndexTab_CanStretch", IndexTabCode(16)},       {"IndexTab_CalcContentBox", IndexTabCode(17)},
    {"IndexTab_Touch", IndexTabCode(18)},            {"IndexTab_Target", IndexTabCode(19)},
    {"IndexTab_AboutToShow", IndexTabCode(20)},      {"IndexTab_UnhighlightBecauseNoScroll", IndexTabCode(21)},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

const ImageIndexical kIndexicals[] = {
    {"iTwoLetterIndexTabTable", &iTwoLetterIndexTabTable},
    {"iOneLetterIndexTabTable", &iOneLetterIndexTabTable},
};

}  // namespace

std::span<const SystemMethod> IndexTabOperations() { return kOperationMethods; }

void EnterIndexTabRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
