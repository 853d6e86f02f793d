/*
 * Keeps the inspector's state and answers its operations: which object is the target, which
 * earlier ones can be gone back to, and when the content must be drawn again. Taps and typed text
 * reach Inspector_PushTarget, which relies on Inspector_SetTarget to store the target with its CRC
 * and to drop the cached row texts. Idling compares that CRC with a fresh one, so a change in the
 * target's bytes shows without any notice from the object. The method table near the end ties
 * operation numbers to routines, and a routine's place in it fixes its code word.
 */
#include "Underpinnings/Debugging/Inspector/Inspector.h"

#include <string>

#include "Environments/Dumping/DebugNames.h"
#include "Environments/Dumping/ObjectDump.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "SystemNumbers.h"
#include "Underpinnings/Debugging/DebugLiterals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Debugging/Inspector/InspectorCodeWords.h"
#include "Underpinnings/Debugging/Inspector/InspectorRows.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Numbers/Math.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Packages/PackageWalks.h"
#include "Utilities/Checksums.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Stretching.h"
#include "ViewSystem/ViewFramework/ViewIdle.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

using namespace inspector_code_words;

TAVEL_SYSTEM_GLOBAL constinit RAMReference iInspector;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iInspectorAttributeWindow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iInspectorTouchSound;
TAVEL_SYSTEM_GLOBAL constinit RAMReference ipTargetChoiceWindow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference ipTooManyStringsMatch;

static_assert(kInspectorClass == Inspector_);

namespace {

// targetCRC and flags are plain words and the others references, so each offset must stay with the
// matching kind of field accessor.
constexpr uint32_t kTarget = _Inspector_target_fixedOffset_;
constexpr uint32_t kTargetCRC = _Inspector_targetCRC_fixedOffset_;
constexpr uint32_t kTextStyle = _Inspector_textStyle_fixedOffset_;
constexpr uint32_t kFlags = _Inspector_flags_fixedOffset_;
constexpr uint32_t kHistory = _Inspector_history_fixedOffset_;
constexpr uint32_t kSelectTool = _Inspector_selectTool_fixedOffset_;
constexpr uint32_t kLines = _Inspector_lines_fixedOffset_;

// The most matches a typed name is looked up for.
constexpr uint32_t kMostNameMatches = 30;

// Starts from the fixed class Inspector, not from the class of self, so that an object of a
// subclass reaches the method above Inspector instead of coming back here.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(InheritedObjectMethod(kInspectorClass, self.Value(), operation, arguments));
}

void TouchSound() { PlaySound(iInspectorTouchSound); }

void SetFlags(RAMReference self, uint32_t flags) { WriteWordField(self, kFlags, flags); }

// Gives references one direct form, so that two references to an object can be compared with ==.
// One that does not exist passes unchanged, which lets Inspector_SetTarget tell it from nil and
// refuse it.
RAMReference Direct(RAMReference object) { return Exists(object) ? Object_DirectID(object) : object; }

uint32_t CountOf(RAMReference list) { return Exists(list) ? Send(list, operation_Count) : 0; }

// Flips view-list mode with the scroll back at the top, one redraw.
void ToggleViewList(RAMReference self) {
  {
    DirtyingSuspended suspended;
    SetFlags(self, Inspector_Flags(self) ^ kInspectorViewListMode);
    Send(self, operation_ScrollToBeginning);
  }
  Inspector_InvalidateContent(self);
}

struct NextPackageSearch {
  RAMReference cluster;
  bool found = false;
  RAMReference next;
};

// Works one call behind: the call that meets the cluster only sets found, and the following one
// stores its package and ends the walk with 1. With packages A, B and C and the cluster B, A
// leaves found false, B sets it and C is stored. With the cluster C the walk runs out and next
// stays nil.
uint32_t FindNextPackage(RAMReference package, void* parameters) {
  NextPackageSearch& search = *static_cast<NextPackageSearch*>(parameters);
  if (search.found) {
    search.next = package;
    return 1;
  }
  search.found = package == search.cluster;
  return 0;
}

// The package listed after the target's cluster; nil at the end, for a
// cluster that is no package and for no target.
RAMReference NextPackageAfter(RAMReference target) {
  if (!Exists(target)) return nilObject;
  NextPackageSearch search{Object_Cluster(target), false, nilObject};
  PackageCluster_EachPackage(PackageCluster_, FindNextPackage, &search);
  return search.next;
}

// A row tap on the target itself: its class, or with the option key its
// cluster when it lies in a volume with a heap.
RAMReference BeyondTarget(RAMReference target, bool option) {
  if (!option) return Object_Class(target);
  const VolumeRoster roster = FindVolumeRosterByAddress(Locator::Of(target).BlockPointer());
  if (roster.IsNil() || roster.GetHeap().IsNil()) return target;
  return Object_Cluster(target);
}

void ShowChoices(const std::u16string& lines, uint32_t count) {
  if (Exists(ipTargetChoiceWindow)) {
    const RAMReference text = NewTextOfCharacters(lines);
    Send(ipTargetChoiceWindow, operation_SetChoices, text.Value());
    Send(ipTargetChoiceWindow, operation_Show);
  }
  // The lookup stops at kMostNameMatches, so a count of 30 may stand for more matches than the
  // window lists.
  if (count >= kMostNameMatches && Exists(ipTooManyStringsMatch)) Send(ipTooManyStringsMatch, operation_Announce);
}

// The object a typed name stands for: the one match, or nil when there are
// none or several (several are offered in the choices window).
RAMReference CandidateByName(RAMReference text) {
  const RAMReference database = DebugNamesDatabaseObject();
  if (!Exists(database)) return nilObject;
  const RAMReference hits = Ask(database, operation_FindObjectOrIndexicalByName, text.Value(), 0u, kMostNameMatches);
  const uint32_t count = CountOf(hits);
  RAMReference candidate;
  if (count == 1) {
    candidate = Ask(hits, operation_At, 1u);
  } else if (count > 1) {
    // Several matches are read as texts and joined by carriage returns, one to a line. The
    // candidate stays nil, so nothing is chosen yet.
    std::u16string lines;
    for (uint32_t i = 1; i <= count; ++i) {
      if (i > 1) lines += u'\r';
      lines += TextCharacters(Ask(hits, operation_At, i));
    }
    ShowChoices(lines, count);
  }
  // A single hit is the object itself, which the list must not take along.
  if (Exists(hits)) {
    if (count == 1) Send(hits, kRemoveOperation, candidate.Value());
    Object_Destroy(hits);
  }
  return candidate;
}

}  // namespace

// Each zone is 0x1400 units, 20 pixels, wide: three from the left edge and three from the right,
// with kNone between. With content.left 0, h 0x1900 is past 0x1400 but below 0x2800 and gives
// kTinker. The left tests run first, so they win where a narrow box makes the zones overlap.
// DrawTitleBand in InspectorRows.cpp paints the marks to match.
InspectorTitleButton InspectorTitleButtonAt(const Box& content, int32_t h) {
  if (h < content.left + 0x1400) return InspectorTitleButton::kClose;
  if (h < content.left + 0x2800) return InspectorTitleButton::kTinker;
  if (h < content.left + 0x3C00) return InspectorTitleButton::kViewList;
  if (h > content.right - 0x1400) return InspectorTitleButton::kSelectTool;
  if (h > content.right - 0x2800) return InspectorTitleButton::kPop;
  if (h > content.right - 0x3C00) return InspectorTitleButton::kValues;
  return InspectorTitleButton::kNone;
}

RAMReference Inspector_Target(RAMReference self) { return ReadReferenceField(self, kTarget); }
uint32_t Inspector_Flags(RAMReference self) { return ReadWordField(self, kFlags); }
RAMReference Inspector_History(RAMReference self) { return ReadReferenceField(self, kHistory); }

// The fallback asks the inherited method directly, because the inspector's own TextStyle method
// answers this same field for index 1, nil included.
RAMReference Inspector_RowStyle(RAMReference self) {
  const RAMReference style = ReadReferenceField(self, kTextStyle);
  return Exists(style) ? style : RAMReference(Inherited(self, operation_TextStyle, Arguments(1u)));
}

uint32_t Inspector_CRCOf(RAMReference object) {
  if (!Exists(object)) return 0;
  return CalcCRC32(PeekFlavor(object), Object_ObjectSize(object));
}

void Inspector_InvalidateContent(RAMReference self) {
  Send(self, operation_DirtyContent);
  const RAMReference lines = ReadReferenceField(self, kLines);
  // The field is cleared before the list is destroyed, so that it never refers to a destroyed
  // list. CacheLine makes a new one when rows are next drawn.
  WriteReferenceField(self, kLines, nilObject);
  if (Exists(lines)) Object_Destroy(lines);
}

// Accepts nil, which clears the target and stores a CRC of 0, but refuses with a honk a reference
// that names no object. An accepted change also leaves view-list mode, so code that wants the list
// must set the flag after this call.
void Inspector_SetTarget(RAMReference self, RAMReference target) {
  target = Direct(target);
  if (!target.IsNil() && !Exists(target)) {
    Honk();
    return;
  }
  // In view-list mode the same target still goes through, since the content has to change from the
  // list of views to the target's fields.
  if (target == Inspector_Target(self) && (Inspector_Flags(self) & kInspectorViewListMode) == 0) return;
  {
    DirtyingSuspended suspended;
    WriteReferenceField(self, kTarget, target);
    // Stored together with the target, so that the next idle does not take the switch itself for a
    // change in the object.
    WriteWordField(self, kTargetCRC, Inspector_CRCOf(target));
    SetFlags(self, Inspector_Flags(self) & ~kInspectorViewListMode);
    Send(self, operation_ScrollToBeginning);
  }
  Inspector_InvalidateContent(self);
}

void Inspector_PushTarget(RAMReference self, RAMReference target) {
  target = Direct(target);
  const RAMReference old = Inspector_Target(self);
  Inspector_SetTarget(self, target);
  // Nothing to remember when the target stayed (the same one, or refused)
  // or when there was none.
  if (old == target || Inspector_Target(self) != target || !Exists(old)) return;
  RAMReference history = Inspector_History(self);
  if (!Exists(history)) {
    // The history must not own its entries: dropping one has to leave the inspected object alive.
    history = ObjectList_NewNonOwningList();
    WriteReferenceField(self, kHistory, history);
  }
  const uint32_t count = CountOf(history);
  // An object that is already the newest entry is not added again, so that popping does not stop
  // at it twice.
  if (count > 0 && Ask(history, operation_At, count) == old) return;
  // At the limit the oldest entry, at index 1, makes room first: the count goes from 20 to 19 and
  // back to 20.
  if (count >= kInspectorHistoryLimit) Send(history, kRemoveOperation, Ask(history, operation_At, 1u).Value());
  Send(history, operation_AddLast, old.Value());
}

// Sets the target without pushing, since pushing would put the object just left back on the
// history and two pops would swing between the same pair. The entry is taken off before its object
// is tested, so one that no longer exists is used up with a honk and the target stays.
void Inspector_PopTarget(RAMReference self) {
  const RAMReference history = Inspector_History(self);
  if (CountOf(history) == 0) return;
  Inspector_SetTarget(self, ObjectList_Pop(Object_DirectID(history)));
}

uint32_t Inspector_Idle(RAMReference self, uint32_t inherited) {
  bool changed = false;
  const RAMReference target = Inspector_Target(self);
  if ((Inspector_Flags(self) & kInspectorViewListMode) != 0) {
    // No CRC covers the tree of views, so the list is drawn afresh at each idle.
    changed = true;
  } else if (!Exists(target)) {
    // The lost target does not enter the history, as Inspector_PushTarget remembers an old target
    // only if it exists.
    Inspector_PushTarget(self, iScreen);
    const RAMReference history = Inspector_History(self);
    // Runs from the end down because removing entry i shifts the later ones: going up, the entry
    // after a removed one would be missed. An empty history starts at 0 and skips the loop, so the
    // unsigned counter does not wrap.
    for (uint32_t i = CountOf(history); i >= 1; --i) {
      const RAMReference entry = Ask(history, operation_At, i);
      if (!Exists(entry)) Send(history, operation_RemoveAt, i);
    }
  } else if (const uint32_t crc = Inspector_CRCOf(target); crc != ReadWordField(self, kTargetCRC)) {
    // Without storing the new CRC, one change would cause a redraw at each later idle.
    WriteWordField(self, kTargetCRC, crc);
    changed = true;
  }
  if (changed) Inspector_InvalidateContent(self);
  return SoonerIdle(inherited, kInspectorPollInterval);
}

// The point where the touch began decides everything. From the bottom of the title band down it is
// a row, resolved by Inspector_DotToTarget; above that it is a button, chosen by the horizontal
// position alone.
void Inspector_Tap(RAMReference self, RAMReference touch) {
  Dot start{};
  TouchInput_StartPoint(touch, &start);
  Box content{};
  Viewable_ContentBox(self, &content);
  if (start.v >= content.top + kInspectorTitleBand) {
    RAMReference object = Inspector_DotToTarget(self, start);
    if (!Exists(object)) {
      Honk();
      return;
    }
    TouchSound();
    const RAMReference target = Inspector_Target(self);
    // Pushing the target onto itself would change nothing, so a tap on its own row moves on to its
    // class or cluster. In view-list mode the target is taken as it is, because setting it leaves
    // the list.
    if (object == target && (Inspector_Flags(self) & kInspectorViewListMode) == 0)
      object = BeyondTarget(target, TouchInput_StartOptionKey(touch));
    Inspector_PushTarget(self, object);
    return;
  }
  switch (InspectorTitleButtonAt(content, start.h)) {
    case InspectorTitleButton::kClose:
      TouchSound();
      Send(self, operation_Hide);
      break;
    case InspectorTitleButton::kTinker:
      if (const RAMReference target = Inspector_Target(self); Exists(target) && Object_Implements(target, Viewable_))
        Send(target, operation_Tinker);
      else
        Honk();
      break;
    case InspectorTitleButton::kViewList:
      TouchSound();
      // With the option key the button steps through the packages. After the last one
      // NextPackageAfter gives nil, which clears the target, and the next idle then brings in
      // iScreen.
      if (TouchInput_StartOptionKey(touch))
        Inspector_PushTarget(self, NextPackageAfter(Inspector_Target(self)));
      else
        ToggleViewList(self);
      break;
    case InspectorTitleButton::kSelectTool:
      TouchSound();
      Intrinsic(intrinsic_SetTool, ReadReferenceField(self, kSelectTool).Value());
      break;
    case InspectorTitleButton::kPop:
      TouchSound();
      Inspector_PopTarget(self);
      break;
    case InspectorTitleButton::kValues:
      TouchSound();
      // Exclusive or flips just the chosen bit: flags of 0x4000 become 0 without the option key
      // and 0x6000 with it. The cached texts must go as well, since they were made in the old
      // number form.
      SetFlags(self, Inspector_Flags(self) ^
                         (TouchInput_LatestOptionKey(touch) ? kInspectorQualifiedNames : kInspectorHexValues));
      Inspector_InvalidateContent(self);
      break;
    case InspectorTitleButton::kNone: break;
  }
}

// Text that starts with $ or 0 is read as a hexadecimal object reference, so a name starting with
// 0 is not looked up. Other text, empty included, goes to the names database. When several names
// match, the choices are offered and the honk sounds as well, because no candidate comes back.
void Inspector_ApplyText(RAMReference self, RAMReference text) {
  const std::u16string characters = TextCharacters(text);
  RAMReference candidate;
  if (!characters.empty() && (characters[0] == u'$' || characters[0] == u'0')) {
    uint32_t n = 0;
    if (math::UnsignedFromHexNumeral(characters, n) != 0) candidate = RAMReference(n);
  } else {
    candidate = CandidateByName(text);
  }
  if (!candidate.IsNil() && Exists(candidate)) {
    Inspector_PushTarget(self, candidate);
    TouchSound();
  } else {
    Honk();
  }
}

void Inspector_DumpTarget(RAMReference self, bool deep) {
  const RAMReference target = Inspector_Target(self);
  if (!Exists(target)) {
    if (deep) DebugNote("deep dumping aborted");
    Honk();
    return;
  }
  if (deep) {
    DebugNote("dumping %s and all objects in it", DebugNameLiteral(target.Value()));
    DeepDumpObject(target);
  } else {
    DumpObject(target);
  }
}

namespace {

Dot DotAt(RAMReference list, uint32_t index) {
  Dot dot{};
  Send(list, operation_ElementAt, index, HostWord(&dot));
  return dot;
}
Dot DotOf(RAMReference view, OperationNumber operation) {
  Dot dot{};
  Send(view, operation, HostWord(&dot));
  return dot;
}
std::string Micron(int32_t n) {
  std::string narrow;
  for (char16_t c : math::NumeralFromMicron(n)) narrow.push_back(char(c));
  return narrow;
}

// Writes the first value on a % line and the difference from it on a + line. A width that went
// from 0x6400 to 0x7800 units is reported as 0x6400 with a gain of 0x1400, both as numerals from
// Micron.
void ReportStretch(const char* name, const char* what, Dot first, Dot now) {
  LogPrintF("# %s\n", name);
  LogPrintF("%% %s: <%s,%s>;\n", what, Micron(first.h).c_str(), Micron(first.v).c_str());
  LogPrintF("+ %s: <%s,%s>;\n", what, Micron(now.h - first.h).c_str(), Micron(now.v - first.v).c_str());
}

}  // namespace

void Inspector_DumpTargetSizeAndOrigin(RAMReference self) {
  const RAMReference target = Inspector_Target(self);
  if (!Exists(target)) {
    Honk();
    return;
  }
  OpenLog();
  const std::string name = DebugNameLiteral(target.Value());
  // The stretch lists run in parallel: the target's index in the modification list also picks its
  // recorded origin and size. Indexes start at 1, so 0 can stand for a target that is not listed
  // or for a missing list.
  const uint32_t n =
      Exists(iStretchModificationList) ? ObjectList_FindAfter(Object_DirectID(iStretchModificationList), target, 0) : 0;
  if (n == 0) {
    LogPrintF("# The object %s was not stretched\n", name.c_str());
  } else {
    ReportStretch(name.c_str(), "relativeOrigin", DotAt(iStretchRelativeOriginsList, n),
                  DotOf(target, operation_RelativeOrigin));
    LogPrintF("\n");
    ReportStretch(name.c_str(), "contentSize", DotAt(iStretchContentSizesList, n), DotOf(target, operation_ContentSize));
  }
  CloseLog();
}

namespace {

using namespace native_routine_table;

RAMReference Self(ArgumentWord s) { return Ref(s); }

// A row's index here sets its code word: Draw, at index 2, gets kInspectorFirst + 2, which is
// system code 51102. The order of the rows is otherwise free, as MakeEntries sorts its own copy.
const NamedMethod kMethods[] = {
    {operation_AboutToShow.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (!Exists(Inspector_Target(Self(s)))) {
         Inspector_SetTarget(Self(s), iScreen);
         // Must come after Inspector_SetTarget, which clears this flag. A window opened without a
         // target thus starts with the list of views.
         SetFlags(Self(s), Inspector_Flags(Self(s)) | kInspectorViewListMode);
       }
       return Inherited(Self(s), operation_AboutToShow, a);
     },
     "Inspector_AboutToShow"},
    {operation_AboutToHide.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Nil is accepted without a honk. While the target is gone, AboutToShow starts again from
       // the view list.
       Inspector_SetTarget(Self(s), nilObject);
       return Inherited(Self(s), operation_AboutToHide, a);
     },
     "Inspector_AboutToHide"},
    {operation_Draw.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Inspector_Draw(Self(s));
       return 0;
     },
     "Inspector_Draw"},
    {operation_Tap.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Inspector_Tap(Self(s), Ref(a.words[0]));
       return 0;
     },
     "Inspector_Tap"},
    {operation_Idle.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Inspector_Idle(Self(s), Inherited(Self(s), operation_Idle, a));
     },
     "Inspector_Idle"},
    {operation_PersistentWindow.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; },
     "Inspector_PersistentWindow"},
    {operation_MaximumScrollOffset.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Inherited(Self(s), operation_MaximumScrollOffset, a);
       // Rows may be wider than any window: no bound across.
       if (Dot* offset = P<Dot>(a.words[0]); offset != nullptr) offset->h = 0x7FFFFFFF;
       return 0;
     },
     "Inspector_MaximumScrollOffset"},
    {operation_TextStyle.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (int32_t(W(a.words[0])) == 1) return ReadReferenceField(Self(s), kTextStyle).Value();
       return Inherited(Self(s), operation_TextStyle, a);
     },
     "Inspector_TextStyle"},
    {operation_SetTextStyle.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (int32_t(W(a.words[1])) != 1) return Inherited(Self(s), operation_SetTextStyle, a);
       const RAMReference style = Ref(a.words[0]), old = ReadReferenceField(Self(s), kTextStyle);
       if (style == old) return 0;
       // The inspector keeps a copy near itself, so the caller's style stays the caller's. Nil is
       // stored as it is and brings back the inherited style for the rows.
       const RAMReference copy = Exists(style) ? Object_CopySharedNear(style, Self(s)) : nilObject;
       WriteReferenceField(Self(s), kTextStyle, copy);
       // A shared copy of an equal style is the old one itself; the style
       // the image gave is the system's own, not a copy to throw away.
       if (Exists(old) && old != copy && FindROMVolumeRosterByAddress(Locator::Of(old).BlockPointer()).IsNil())
         Object_Destroy(old);
       Inspector_InvalidateContent(Self(s));
       return 0;
     },
     "Inspector_SetTextStyle"},
    {operation_ApplyText.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Inspector_ApplyText(Self(s), Ref(a.words[0]));
       return 0;
     },
     "Inspector_ApplyText"},
    {operation_Touch.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Dot start{};
       TouchInput_StartPoint(Ref(a.words[0]), &start);
       Box content{};
       Viewable_ContentBox(Self(s), &content);
       // The left and top edges count as inside, the right and bottom ones do not. A touch that
       // starts outside the content box stretches the window instead of reaching the rows.
       const bool inside = start.h >= content.left && start.h < content.right && start.v >= content.top &&
                           start.v < content.bottom;
       if (inside) return Inherited(Self(s), operation_Touch, a);
       Viewable_StretchTrack(Self(s), Ref(a.words[0]));
       return s;
     },
     "Inspector_Touch"},
    {operation_SetTarget.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Inspector_SetTarget(Self(s), Ref(a.words[0]));
       return 0;
     },
     "Inspector_SetTarget"},
    {operation_DotToTarget.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const Dot* dot = P<Dot>(a.words[0]);
       return dot == nullptr ? 0 : Inspector_DotToTarget(Self(s), *dot).Value();
     },
     "Inspector_DotToTarget"},
    {operation_PushTarget.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Inspector_PushTarget(Self(s), Ref(a.words[0]));
       return 0;
     },
     "Inspector_PushTarget"},
    {operation_PopTarget.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Inspector_PopTarget(Self(s));
       return 0;
     },
     "Inspector_PopTarget"},
    {operation_DumpTarget.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Inspector_DumpTarget(Self(s), false);
       return 0;
     },
     "Inspector_DumpTarget"},
    {operation_DumpDeepTarget.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Inspector_DumpTarget(Self(s), true);
       return 0;
     },
     "Inspector_DumpDeepTarget"},
    {operation_DumpTargetSizeAndOrigin.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Inspector_DumpTargetSizeAndOrigin(Self(s));
       return 0;
     },
     "Inspector_DumpTargetSizeAndOrigin"},
    {operation_ShowOneField.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The words must stay in the order in which SendRow in InspectorRows.cpp sends them: six
       // for the row, then the host address of the draw record.
       const InspectorRow row{ClassNumber(W(a.words[0])), P<const uint8_t>(a.words[1]), W(a.words[2]),
                              W(a.words[3]),           Ref(a.words[4]),                 Ref(a.words[5])};
       return Inspector_ShowOneField(Self(s), row, P<InspectorDrawParameters>(a.words[6]));
     },
     "Inspector_ShowOneField"},
};
constexpr uint32_t kMethodCount = sizeof kMethods / sizeof kMethods[0];
// The code words from 51120 on belong to the choices list view, so a twenty-first method here
// would take its first word.
static_assert(kMethodCount <= 20, "the class's code words run to 51119");

constexpr std::array<SystemMethod, kMethodCount> MakeEntries() {
  std::array<SystemMethod, kMethodCount> made{};
  for (uint32_t i = 0; i < kMethodCount; ++i) made[i] = {kMethods[i].number, kNativeMethodKind, kInspectorFirst + i};
  // Sorting only after the code words are set keeps each operation tied to its routine, because
  // InstallInspectorRoutines registers by the index in the unsorted table.
  std::sort(made.begin(), made.end(), [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
  return made;
}
constexpr auto kEntries = MakeEntries();

}  // namespace

// The span refers to a constant with static storage, so it stays valid for the whole run.
std::span<const SystemMethod> InspectorOperations() { return kEntries; }

void InstallInspectorRoutines() {
  for (uint32_t i = 0; i < kMethodCount; ++i) {
    NativeCodeTable::RegisterSystemRoutine(kInspectorFirst + i, kMethods[i].routine);
    NativeCodeTable::RegisterRoutineName(kMethods[i].name, kInspectorFirst + i);
  }
}
