/*
 * Collects the screen areas that need drawing and turns them into drawing passes over the tree of
 * views. The dirty operations pass an area to ConsiderDirtyBox, which clips it to the view's
 * ancestors, finds the view where drawing may start and stores the result in a small table.
 * RedrawNow drains that table: DrawDirty walks the views from back to front into the buffer
 * canvas, and the touched area is then copied to the screen. Beside this runs a shortcut for views
 * that buffer behind: pixels saved in the drag buffer are put back on hiding, so what lay behind
 * need not be drawn again.
 */
#include "ViewSystem/ViewFramework/RedrawEngine.h"

#include "Boot/DeviceIndependent/SetUpScreens.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PathOperations.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "Input/Fingerprint.h"
#include "Input/InputQueue.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/FillBoxToBox.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "ViewSystem/ViewFramework/DragEngine.h"
#include "ViewSystem/ViewFramework/Screen.h"
#include "ViewSystem/ViewFramework/ViewDrawingChecks.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

// The same header is included once for each value of this macro, so each define must stay directly
// before its include.
#define TAVEL_GENERATED_HEADER "Viewable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

using namespace view_flags;

namespace {

// The table: entries in use packed at the front, free ones all zero.
TAVEL_SYSTEM_GLOBAL constinit DirtyEntry gDirtyBoxes[kMaxDirtyBoxes] = {};
// This is also the index of the next free slot, because the entries in use are packed at the
// front.
TAVEL_SYSTEM_GLOBAL constinit uint8_t gNumDirtyBoxes = 0;
// Counts the entries whose depth is 0, which are drawn from the very back. It has to change
// together with gNumDirtyBoxes, since GetDirtyBoxes hands both counts to the drawing loop.
TAVEL_SYSTEM_GLOBAL constinit uint8_t gNumFullDepthDirtyBoxes = 0;

// The part of the buffer not yet brought to the screen. It is a single box, so two small changes
// in opposite corners make it span everything between them.
TAVEL_SYSTEM_GLOBAL constinit Box screenDirtyBox;
// While this is nil, redraws run without taking a semaphore.
TAVEL_SYSTEM_GLOBAL constinit RAMReference redrawNowSemaphore;
TAVEL_SYSTEM_GLOBAL constinit uint8_t gAlreadyRedrawing = 0;
TAVEL_SYSTEM_GLOBAL constinit uint8_t flushTouches = 0;

// The view whose background is kept in the drag buffer; nil when there is none. One view at a time
// can have this, since there is one drag buffer.
TAVEL_SYSTEM_GLOBAL constinit RAMReference currentlySavingBehindViewable;
TAVEL_SYSTEM_GLOBAL constinit Box saveBehindBounds;
// Set when such a view is shown and cleared when drawing first reaches it. While it is set, the
// drag buffer does not yet hold the background, so a hide cannot be served from it.
TAVEL_SYSTEM_GLOBAL constinit uint8_t saveBehindBitsAreNew = 0;
// Set when a hide is to be answered by copying the saved background back; the copy itself waits
// for the next redraw.
TAVEL_SYSTEM_GLOBAL constinit uint8_t saveBehindViewableIsHiding = 0;
TAVEL_SYSTEM_GLOBAL constinit Box saveBehindHidingBounds;
// The nearest view in front of the hidden one that meets its box. The saved pixels hold only what
// was behind, so this view must be drawn again over them.
TAVEL_SYSTEM_GLOBAL constinit RAMReference saveBehindNextViewable;

// Holds the mode asked for; RedrawNow compares it with gFilledScreenTestMode and makes the change
// there.
TAVEL_SYSTEM_GLOBAL constinit uint32_t gFilledScreenTestRequest = 0;
constexpr uint32_t kFilledScreenTestPatterns[] = {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF};
constexpr uint32_t kLastFilledScreenMode = 4;

RAMReference SuperviewOf(RAMReference view) { return Viewable_Superview(view); }
bool Flag(RAMReference view, uint32_t mask) {
  return (ReadWordField(view, _Viewable_viewFlags_fixedOffset_) & mask) != 0;
}
// Compares direct identifiers, so two references of different form that reach one object count as
// the same. Two nil references are equal, and nil never equals an object.
bool Same(RAMReference a, RAMReference b) {
  if (a.IsNil() || b.IsNil()) return a.IsNil() && b.IsNil();
  return Object_DirectID(a) == Object_DirectID(b);
}
bool IsScreen(RAMReference view) { return !iScreen.IsNil() && Same(view, iScreen); }
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// The form in which the dirty table names a view. Nil gives 0, which in an entry's depth means
// drawing from the very back.
uint32_t Word(RAMReference view) { return view.IsNil() ? 0 : Object_DirectID(view).Value(); }

Box ContentBoxOf(RAMReference view) {
  Box box;
  Viewable_ContentBox(view, &box);
  return box;
}
Box BoundsBoxOf(RAMReference view) {
  Box box;
  Viewable_BoundsBox(view, &box);
  return box;
}
Box OpaqueBoxOf(RAMReference view) {
  Box box;
  Viewable_OpaqueBox(view, &box);
  return box;
}
Box ScreenContentBox() { return iScreen.IsNil() ? Box{} : ContentBoxOf(iScreen); }

// Only the low byte of the answer counts as the truth value.
bool Answers(RAMReference view, OperationNumber operation) { return (ObjectMethod(view.Value(), operation) & 0xFF) != 0; }

void ZeroDirtyEntry(DirtyEntry& entry) { entry = DirtyEntry{}; }

// Closes the gap so that the entries stay packed. With 4 entries and index 1, the count drops to
// 3, entries 2 and 3 move down to 1 and 2, and slot 3 is zeroed. The depth must be read before
// anything moves, or the full-depth count would follow the wrong entry. Callers that loop must
// look at the same index again afterwards.
void DeleteDirtyBox(uint32_t index) {
  if (gDirtyBoxes[index].depth == 0) --gNumFullDepthDirtyBoxes;
  --gNumDirtyBoxes;
  for (uint32_t i = index; i < gNumDirtyBoxes; ++i) gDirtyBoxes[i] = gDirtyBoxes[i + 1];
  ZeroDirtyEntry(gDirtyBoxes[gNumDirtyBoxes]);
}

// Only full-depth entries can make a box redundant: they redraw whatever lies in their area, while
// an entry with a depth leaves out the views behind it.
bool DirtyBoxIsRedundant(const Box& box) {
  for (uint32_t i = 0; i < gNumDirtyBoxes; ++i)
    if (gDirtyBoxes[i].depth == 0 && BoxBoundsBox(gDirtyBoxes[i].box, box)) return true;
  return false;
}

// The first view in front of the view, walking out through its ancestors,
// whose bounds meet the box.
RAMReference InFrontIntersecting(RAMReference view, const Box& box) {
  // The outer loop climbs and the inner one looks at later siblings, so the view itself and its
  // ancestors are never the answer.
  for (RAMReference v = view; !v.IsNil(); v = SuperviewOf(v))
    for (RAMReference n = Viewable_Next(v); !n.IsNil(); n = Viewable_Next(n))
      if (BoxHitsBox(BoundsBoxOf(n), box)) return n;
  return nilObject;
}

// Where drawing of the box must start: the deepest view behind which
// nothing shows through. A hidden view does not count itself.
RAMReference DepthOf(RAMReference view, const Box& r, uint32_t mode) {
  // The part of the box not yet known to be covered; it shrinks once the walk has left the view's
  // own siblings.
  Box rest = r;
  RAMReference v = view;
  bool climbed = false;
  // A view being hidden will no longer cover anything, so its own opaque box is passed over, but
  // only for the first step.
  bool skipOwn = mode == kDrawHide;
  for (;;) {
    if (!skipOwn) {
      const Box o = OpaqueBoxOf(v);
      // Among the view's own siblings one view must cover the whole remaining box. After the first
      // climb the covers add up: each opaque box is cut out of the rest, and the walk ends when
      // nothing remains.
      if (!climbed) {
        if (BoxBoundsBox(o, rest)) return v;
      } else {
        DiffBox(rest, rest, o);
        if (!NotEmptyBox(rest)) return v;
      }
    }
    skipOwn = false;
    // Earlier siblings lie further back. When they run out, the walk goes on with the superview,
    // whose own drawing lies behind its subviews.
    RAMReference p = Viewable_Previous(v);
    if (p.IsNil()) {
      p = SuperviewOf(v);
      climbed = true;
      if (p.IsNil()) return nilObject;
    }
    // Nothing short of the screen covers the box. The nil answer becomes depth 0, a redraw from
    // the very back.
    if (IsScreen(p)) return nilObject;
    v = p;
  }
}

// Entry a grows to hold both boxes and keeps its own depth, so a caller that wants b's depth must
// set it in a first. Entry b is gone afterwards and the later entries have moved down by one.
void Merge(uint32_t a, uint32_t b) {
  UnionBox(gDirtyBoxes[a].box, gDirtyBoxes[a].box, gDirtyBoxes[b].box);
  DeleteDirtyBox(b);
}


// Goes through the operation rather than calling ConsiderDirtyBox, so overrides apply, as do the
// checks on visibility and on the don't-dirty level.
void DirtyScreenBoxOf(RAMReference view, const Box& box) {
  ObjectMethod(view.Value(), operation_DirtyBox, Arguments(HostWord(&box)));
}

// Warns in simulator builds and has no other effect; the caller carries on either way.
void CheckNotDontDirty(const char* where) {
  if constexpr (kSimulatorBuild) {
    if (dontDrawLevel != 0) DebugWarning("dontDrawLevel is %ld in %s", static_cast<long>(int32_t(dontDrawLevel)), where);
  }
}

}  // namespace

// The level counts nested requests, so each DontDirty needs its own DoDirty. Dirtying is allowed
// at exactly 0, so one DoDirty too many blocks it just as a missing one does.
void DontDirty() { ++dontDrawLevel; }
void DoDirty() { --dontDrawLevel; }
bool ShouldDirty() { return dontDrawLevel == 0; }

// A null box stands for the view's whole bounds. The don't-dirty level is not looked at here; the
// dirty operations test it before they call, and a direct caller has to do the same.
void ConsiderDirtyBox(RAMReference view, const Box* box, uint32_t mode) {
  if (view.IsNil() || iScreen.IsNil()) return;
  const Box c = ScreenContentBox();
  // With no box given, the area starts as the whole screen content and is cut down by each
  // ancestor. The view's own bounds are applied later, after the cases that return early.
  Box r = box != nullptr ? *box : c;
  RAMReference top = view;
  for (RAMReference a = SuperviewOf(view); !a.IsNil(); a = SuperviewOf(a)) {
    top = a;
    // Stops before clipping to the ancestor that is going away. As top is then not the screen, the
    // area takes the offscreen branch below.
    if (IsAboutToHideObject(a)) break;
    if (!SectBox(r, r, ContentBoxOf(a))) return;
  }
  if (!IsScreen(top)) {
    // Off the screen, or inside a view that is being hidden: only a view
    // that keeps an offscreen image wants to know.
    if (SuperviewOf(view).IsNil() && !NotEmptyBox(r)) return;
    if (!Answers(top, operation_NeedsDirtyOffscreen)) return;
    if (box == nullptr && !SectBox(r, r, BoundsBoxOf(view))) return;
    ObjectMethod(top.Value(), operation_DirtyOffscreen, Arguments(HostWord(&r)));
    return;
  }
  if (box == nullptr && !SectBox(r, r, BoundsBoxOf(view))) return;
  // Nothing lies behind the screen, so its own dirt is a full-depth entry without a search for a
  // starting view.
  if (IsScreen(view)) {
    if (SectBox(r, r, c)) AccumulateDirtyBox(r, nilObject, 0, nilObject);
    return;
  }
  // Only remembers what to save. The pixels are copied by SaveBehindBeforeDrawing, when what lies
  // behind the view is in the buffer and the view itself is not yet drawn.
  if (mode == kDrawShow && currentlySavingBehindViewable.IsNil() && Answers(view, operation_ShouldBufferBehind)) {
    saveBehindBounds = r;
    currentlySavingBehindViewable = view;
    saveBehindBitsAreNew = 1;
  }
  if (mode == kDrawHide && Same(view, currentlySavingBehindViewable)) {
    // The shortcut needs a background that was really saved and that covers the whole hidden area.
    // Otherwise the hide falls through and is drawn like any other dirt.
    if (!saveBehindViewableIsHiding && !saveBehindBitsAreNew && BoxBoundsBox(saveBehindBounds, r)) {
      // The background comes back from the drag buffer.
      saveBehindHidingBounds = r;
      saveBehindViewableIsHiding = 1;
      currentlySavingBehindViewable = nilObject;
      saveBehindNextViewable = InFrontIntersecting(view, saveBehindHidingBounds);
      return;
    }
    currentlySavingBehindViewable = nilObject;
  }
  // The view that was to be drawn over the restored background is itself being hidden, so the next
  // one in front of it takes over that part.
  if (mode == kDrawHide && saveBehindViewableIsHiding && Same(saveBehindNextViewable, view))
    saveBehindNextViewable = InFrontIntersecting(view, saveBehindHidingBounds);
  if (DirtyBoxIsRedundant(r)) return;
  const RAMReference depth = DepthOf(view, r, mode);
  // A view being shown can be drawn over what is already there, so its entry starts at the view
  // itself and keeps the covering view as opaqueDepth, for merging. In the other modes the old
  // pixels are stale, so drawing starts at the covering view.
  if (mode == kDrawShow)
    AccumulateDirtyBox(r, view, 1, depth);
  else
    AccumulateDirtyBox(r, depth, 0, nilObject);
}

// Adds a box to the table unless an entry already does its work. A nil depthView asks for drawing
// from the very back; show and opaqueDepthView are then not stored.
void AccumulateDirtyBox(const Box& given, RAMReference depthView, uint8_t show, RAMReference opaqueDepthView) {
  Box box = given;
  uint32_t depth = Word(depthView);
  const uint32_t opaqueDepth = Word(opaqueDepthView);
  for (uint32_t i = 0; i < gNumDirtyBoxes;) {
    const DirtyEntry& e = gDirtyBoxes[i];
    // Drops entries that the new box makes needless: it covers them and starts at the same view or
    // as far back. The index stays put after a deletion, because the next entry has moved into its
    // place.
    if ((depth == 0 || e.depth == depth || e.opaqueDepth == depth) && BoxBoundsBox(box, e.box))
      DeleteDirtyBox(i);
    else
      ++i;
  }
  for (uint32_t i = 0; i < gNumDirtyBoxes; ++i) {
    const DirtyEntry& e = gDirtyBoxes[i];
    // The reverse case: an entry that covers the new box and starts at least as far back already
    // draws it.
    if ((e.depth == 0 || e.depth == depth || e.depth == opaqueDepth) && BoxBoundsBox(e.box, box)) return;
  }
  // Room is made in steps that cost more and more needless drawing: first overlapping boxes of one
  // depth are joined, then distant ones too. If the table is still full, everything becomes one
  // full-depth box.
  if (gNumDirtyBoxes == kMaxDirtyBoxes) UnionSameDepthBoxes(true);
  if (gNumDirtyBoxes == kMaxDirtyBoxes) UnionSameDepthBoxes(false);
  if (gNumDirtyBoxes == kMaxDirtyBoxes) {
    for (uint32_t i = 0; i < kMaxDirtyBoxes; ++i) {
      UnionBox(box, box, gDirtyBoxes[i].box);
      ZeroDirtyEntry(gDirtyBoxes[i]);
    }
    gNumDirtyBoxes = gNumFullDepthDirtyBoxes = 0;
    depth = 0;
  }
  DirtyEntry& entry = gDirtyBoxes[gNumDirtyBoxes++];
  entry.box = box;
  // A full-depth entry needs no more fields set, because free slots are kept all zero.
  if (depth == 0) {
    ++gNumFullDepthDirtyBoxes;
    return;
  }
  entry.depth = depth;
  entry.show = show;
  entry.opaqueDepth = opaqueDepth;
}

// Joins entries that can be drawn in one pass. Boxes of equal depth are joined when they overlap,
// or wherever they lie if onlyIfOverlapping is false. Entries linked through opaqueDepth are
// joined in both cases.
void UnionSameDepthBoxes(bool onlyIfOverlapping) {
  for (uint32_t a = 0; a < gNumDirtyBoxes; ++a) {
    for (uint32_t b = a + 1; b < gNumDirtyBoxes;) {
      DirtyEntry& A = gDirtyBoxes[a];
      const DirtyEntry& B = gDirtyBoxes[b];
      if (B.depth == A.depth && (!onlyIfOverlapping || BoxHitsBox(A.box, B.box))) {
        Merge(a, b);
        continue;
      }
      // Zero means full depth in one field and no covering view in the other, so zeros must not be
      // matched with each other here.
      if (B.depth != 0) {
        if (B.opaqueDepth != 0 && B.opaqueDepth == A.depth) {
          Merge(a, b);
          continue;
        }
        // Entry a falls back to the view where b starts, so the pair starts there. With a at depth
        // 7 and opaqueDepth 3, and b at depth 3, the result has depth 3, b's show and opaqueDepth,
        // and both boxes.
        if (B.depth == A.opaqueDepth) {
          A.depth = A.opaqueDepth;
          A.opaqueDepth = B.opaqueDepth;
          A.show = B.show;
          Merge(a, b);
          continue;
        }
      }
      ++b;
    }
  }
  // Merging may have turned entries into full-depth ones.
  gNumFullDepthDirtyBoxes = 0;
  // The count is taken afresh, as it is only valid if it matches the depths now in the table.
  for (uint32_t i = 0; i < gNumDirtyBoxes; ++i)
    if (gDirtyBoxes[i].depth == 0) ++gNumFullDepthDirtyBoxes;
}

// Moves the table into info and leaves it empty, so dirt that arrives during the drawing is kept
// for a later redraw. Full-depth entries go first, which lets RedrawNowOffscreenCommon take them
// by a running index.
void GetDirtyBoxes(DrawDirtyInfo* info) {
  if (gNumDirtyBoxes == 0) {
    info->numDirtyBoxes = 0;
    return;
  }
  UnionSameDepthBoxes(true);
  info->fullBoxDrawn = 1;
  uint32_t to = 0;
  for (uint32_t i = 0; i < gNumDirtyBoxes; ++i)
    if (gDirtyBoxes[i].depth == 0) info->dirtyBoxes[to++] = gDirtyBoxes[i];
  for (uint32_t i = 0; i < gNumDirtyBoxes; ++i)
    if (gDirtyBoxes[i].depth != 0) {
      // One entry for a shown view is enough to clear this. DrawDirty then no longer assumes that
      // the first view it draws fills the box.
      if (gDirtyBoxes[i].show) info->fullBoxDrawn = 0;
      info->dirtyBoxes[to++] = gDirtyBoxes[i];
    }
  for (DirtyEntry& entry : gDirtyBoxes) ZeroDirtyEntry(entry);
  info->numDirtyBoxes = gNumDirtyBoxes;
  info->numFullDepthDirtyBoxes = gNumFullDepthDirtyBoxes;
  gNumDirtyBoxes = gNumFullDepthDirtyBoxes = 0;
}

// Cuts the box to the permitted area and answers whether any of it is left. A null within permits
// everything.
bool CheckWithin(RAMReference view, Box* box, const Box* within) {
  if (within == nullptr || BoxBoundsBox(*within, *box)) return true;
  Box rest;
  DiffBox(rest, *box, *within);
  // The part outside is made dirty again. It goes into the global table, not into the info being
  // drained, so it waits for a later redraw. This has to come before the box itself is cut.
  if (NotEmptyBox(rest)) DirtyScreenBoxOf(view, rest);
  return SectBox(*box, *box, *within);
}

namespace {

bool DrawIfOutOfMemory(RAMReference view) {
  if (!iOutOfMemoryWindow.IsNil() &&
      (Same(view, iOutOfMemoryWindow) || Viewable_IsSubviewOf(view, iOutOfMemoryWindow)))
    return true;
  // The info window's topic belongs to the scenes, which are not here: only
  // the out-of-memory window itself draws.
  return false;
}

// The non-full-depth entries still to draw, searched in order.
DirtyEntry* NextEntryWithDepth(DrawDirtyInfo* info, uint32_t depth, uint32_t from, uint32_t* at) {
  // Searches all slots rather than a count of them, since entries already drawn stay in place with
  // depth 0 and leave holes.
  for (uint32_t i = from; i < kMaxDirtyBoxes; ++i)
    if (info->dirtyBoxes[i].depth != 0 && info->dirtyBoxes[i].depth == depth) {
      *at = i;
      return &info->dirtyBoxes[i];
    }
  return nullptr;
}

// The save-behind part of drawing a view into the buffer: the pixels
// behind a window that buffers behind go into the drag buffer. Answers
// false when the view must not be drawn now.
bool SaveBehindBeforeDrawing(DrawDirtyInfo* info, RAMReference view, RAMReference clip, const Box& bounds) {
  // Only a redraw into the buffer canvas may touch the saved background; drawing for other
  // purposes passes straight through.
  if (!info->forRedraw || !Same(CurrentCanvas(), bufferCanvas) || !Same(view, currentlySavingBehindViewable))
    return true;
  Box vis = PathBoundsOf(clip);
  SectBox(vis, vis, bounds);
  bool copy = false, draw = true;
  if (saveBehindBitsAreNew) {
    // The first save must take the whole remembered area in one go. If the clip shows less of it,
    // nothing is copied and the view is not drawn in this pass.
    if (!BoxBoundsBox(vis, saveBehindBounds))
      draw = false;
    else
      copy = true;
  } else {
    // A background drawn afresh in this pass replaces the saved one. If something was drawn before
    // this view without filling the box, the saved pixels may no longer match, and the view loses
    // its saved background.
    if (info->drewBehind) copy = true;
    if (!info->drewBehind && !info->first) currentlySavingBehindViewable = nilObject;
  }
  if (copy && !dragBufferCanvas.IsNil()) CopyBoxPixels(dragBufferCanvas, CurrentCanvas(), vis);
  saveBehindBitsAreNew = 0;
  return draw;
}

// Sets the clip for the one view and puts the former one back. In the out-of-memory state, views
// outside that window are left out silently.
void DrawOne(DrawDirtyInfo* info, RAMReference view, RAMReference clip) {
  if (info->outOfMemory && !DrawIfOutOfMemory(view)) return;
  if (CurrentCanvas().IsNil()) return;
  const RAMReference old = SetCurrentClip(clip);
  DrawViewChecked(view, clip, [&] {
    ObjectMethod(view.Value(), operation_DrawWithLabel, Arguments(info->forRedraw, info->first, info->drewBehind));
  });
  SetCurrentClip(old);
}

}  // namespace

// Walks the subviews of one level from back to front. It begins in a searching state (drawing is
// 0) and changes to drawing at the view where a dirty entry starts; from then on that view and
// what lies in front of it are drawn, clipped to the entry's box. The levels are linked through
// stack variables, so a DrawDirtyClipInfo is valid only during the call that made it.
void DrawDirty(DrawDirtyInfo* info, DrawDirtyClipInfo* level) {
  const uint32_t count = Viewable_Count(level->container);
  for (uint32_t index = 1; index <= count; ++index) {
    const RAMReference s = Viewable_At(level->container, index);
    if (s.IsNil() || IsAboutToHideObject(s)) continue;
    DrawDirtyClipInfo below{s, nilObject, level, nullptr};
    level->subClipInfo = &below;
    const uint32_t sWord = Word(s);
    // The search makes sense only while entries with a depth are left; the full-depth ones are
    // taken by RedrawNowOffscreenCommon.
    if (!info->drawing && info->numDirtyBoxes > info->numFullDepthDirtyBoxes) {
      bool found = false;
      uint32_t at = 0;
      for (DirtyEntry* e = NextEntryWithDepth(info, sWord, 0, &at); e != nullptr;
           e = NextEntryWithDepth(info, sWord, at + 1, &at)) {
        info->drawing = 1;
        --info->numDirtyBoxes;
        // Setting the depth to 0 takes the entry out of later searches.
        e->depth = 0;
        *info->drawBox = e->box;
        if (CheckWithin(s, info->drawBox, info->within)) {
          Path_SetBoxPath(info->topLevelClip, info->drawBox);
          found = true;
          break;
        }
        // This entry lay wholly outside the permitted area and was made dirty again, so the search
        // goes on with the next entry for the same view.
        info->drawing = 0;
      }
      if (!found) {
        // The starting view may lie deeper. If the recursion finds it, drawing is 1 on return, and
        // the following siblings at this level are drawn too, since they lie in front.
        DrawDirty(info, &below);
        level->subClipInfo = nullptr;
        ReleaseViewPath(below.contentClip);
        continue;
      }
    }
    if (!info->drawing) continue;
    const Box bounds = BoundsBoxOf(s);
    bool leaveForShow = false;
    // Other entries that start at this view are settled now if the current box covers them. If
    // instead an entry is to show the view whole, the view is left out of this pass and its own
    // entry draws it later.
    for (DirtyEntry& e : info->dirtyBoxes) {
      if (e.depth == 0 || e.depth != sWord) continue;
      if (BoxBoundsBox(*info->drawBox, e.box)) {
        e.depth = 0;
        --info->numDirtyBoxes;
      } else if (e.show && BoxBoundsBox(e.box, bounds)) {
        leaveForShow = true;
      }
    }
    if (leaveForShow) continue;
    // The clip: the superview's content cut by every level above, computed
    // level by level only where the bounds meet it.
    DrawDirtyClipInfo* withClip = level;
    while (withClip->contentClip.IsNil()) withClip = withClip->superClipInfo;
    bool visible = false;
    // Comes down again through subClipInfo, giving each level its content path cut by the clip
    // above it. It stops at the first level where the view's bounds miss the clip, which saves
    // making the remaining paths.
    while (Path_PathHitsBox(withClip->contentClip, &bounds)) {
      if (withClip == level) {
        visible = true;
        break;
      }
      DrawDirtyClipInfo* next = withClip->subClipInfo;
      const RAMReference content(uint32_t(ObjectMethod(next->container.Value(), operation_ContentPath)));
      SectPath(content, content, withClip->contentClip);
      // Stored in the level that owns it; the DrawDirty call that made that level releases it, so
      // siblings can share it until then.
      next->contentClip = content;
      withClip = next;
    }
    if (visible) {
      IntrinsicIfEntered(kDriveBusyCursorIntrinsic);
      if (SaveBehindBeforeDrawing(info, s, level->contentClip, bounds)) {
        DrawOne(info, s, level->contentClip);
        // The subviews lie in front of their superview and so are drawn after it. They are also
        // skipped when the view itself may not be drawn yet.
        DrawDirty(info, &below);
      }
    }
    ReleaseViewPath(below.contentClip);
    level->subClipInfo = nullptr;
    info->first = 0;
    // Once set, this holds for the rest of the pass. It tells the views in front that the whole
    // box behind them has been drawn afresh.
    if (!info->drewBehind) info->drewBehind = info->fullBoxDrawn || BoxBoundsBox(OpaqueBoxOf(s), *info->drawBox);
  }
}

// Draws the dirty boxes of the container's tree into the canvas; within, if given, limits the
// area. A failure during drawing is held back until the canvas, clip, path and semaphore are
// restored, and is raised at the end.
void RedrawNowOffscreenCommon(RAMReference canvas, RAMReference container, const Box* within) {
  CheckNotDontDirty("RedrawNowOffscreenCommon");
  if (!redrawNowSemaphore.IsNil()) Semaphore_Access(redrawNowSemaphore);
  // The put-back must come before GetDirtyBoxes: it makes the view in front dirty, and that entry
  // has to be drawn in this same redraw.
  if (saveBehindViewableIsHiding) {
    if (!dragBufferCanvas.IsNil()) CopyBoxPixels(canvas, dragBufferCanvas, saveBehindHidingBounds);
    // If the view in front has been destroyed meanwhile, the area is made dirty on the screen
    // itself and so drawn from the back.
    if (!saveBehindNextViewable.IsNil())
      DirtyScreenBoxOf(Exists(saveBehindNextViewable) ? saveBehindNextViewable : iScreen, saveBehindHidingBounds);
    DirtyScreenBox(&saveBehindHidingBounds);
    saveBehindViewableIsHiding = 0;
  }
  DrawDirtyInfo info;
  GetDirtyBoxes(&info);
  RAMReference failure;
  // A canvas that is gone (a boot's screens not made yet) takes no drawing,
  // nor can anything be clipped in a system without paths; the boxes taken
  // are dropped then.
  if (info.numDirtyBoxes != 0 && !container.IsNil() && Exists(canvas) && ClassReadyForDispatching(kPathClass)) {
    const RAMReference oldClip = CurrentClip();
    const RAMReference old = SetCurrentCanvas(canvas);
    info.outOfMemory = BootingForOutOfMemoryWindow() ? 1 : 0;
    info.forRedraw = 1;
    const RAMReference path = NewEmptyPath();
    // The top level and info share this one path, so setting the box of a pass on it changes the
    // clip for the whole walk.
    DrawDirtyClipInfo top{container, path, nullptr, nullptr};
    info.topLevelClip = path;
    info.within = within;
    Box drawBox;
    info.drawBox = &drawBox;
    uint32_t nextFull = 0;
    failure = Try([&] {
      // One turn makes one pass for one box, full-depth boxes first. The loop ends because a turn
      // either takes at least one entry or turns those left into full-depth ones, which the next
      // turns take.
      while (info.numDirtyBoxes != 0) {
        bool walk = true;
        if (info.numFullDepthDirtyBoxes != 0) {
          drawBox = info.dirtyBoxes[nextFull].box;
          info.dirtyBoxes[nextFull++] = DirtyEntry{};
          --info.numFullDepthDirtyBoxes;
          --info.numDirtyBoxes;
          // Drawing from the very back needs no search, and the views may rely on the whole box
          // behind them being redrawn.
          info.drawing = info.drewBehind = 1;
          info.first = 0;
          walk = CheckWithin(container, &drawBox, within);
          if (walk) Path_SetBoxPath(path, &drawBox);
        } else {
          // The walk must first find the view where one of the remaining entries starts.
          info.drawing = info.drewBehind = 0;
          info.first = 1;
        }
        if (walk) DrawDirty(&info, &top);
        // Notes the area for the copy to the screen in RedrawNow. Other canvases are not shown
        // from here, so nothing is noted for them.
        if (info.drawing && Same(canvas, bufferCanvas)) DirtyScreenBox(&drawBox);
        if (!info.drawing && info.numFullDepthDirtyBoxes == 0 && info.numDirtyBoxes != 0) {
          // The walk reached no box's depth view (it left the tree, or lies
          // inside a view being hidden): such boxes would never be drawn,
          // so they are drawn from the back.
          uint32_t to = nextFull;
          for (uint32_t i = 0; i < kMaxDirtyBoxes; ++i) {
            DirtyEntry& e = info.dirtyBoxes[i];
            if (e.depth == 0) continue;
            // The copy is made before the slot is cleared, as source and target can be the same
            // slot. The target never passes the source, because the entries with a depth were
            // placed after the full-depth ones.
            DirtyEntry full{0, 0, 0, e.box};
            e = DirtyEntry{};
            info.dirtyBoxes[to++] = full;
          }
          info.numFullDepthDirtyBoxes = info.numDirtyBoxes;
        }
      }
    });
    SetCurrentCanvas(old);
    SetCurrentClip(oldClip);
    ReleaseViewPath(path);
  }
  SetOffscreenValid(true);
  if (!redrawNowSemaphore.IsNil()) Semaphore_Release(redrawNowSemaphore);
  if (!failure.IsNil()) Fail(failure);
}

namespace {

void FilledScreenTestEnable(uint32_t mode) {
  if (mode == 0) {
    if (!iScreen.IsNil()) ObjectMethod(iScreen.Value(), operation_DirtyBounds);
    return;
  }
  if (screenCanvas.IsNil() || iScreen.IsNil()) return;
  const Box bounds = BoundsBoxOf(iScreen);
  FillBox(screenCanvas, nilObject, &bounds, kFilledScreenTestPatterns[mode - 1], 0);
}

}  // namespace

// Brings the buffer up to date and then copies the changed area to the screen. A call made while a
// redraw is running returns without doing anything, so a draw routine cannot start a second one.
void RedrawNow() {
  if (gFilledScreenTestMode != gFilledScreenTestRequest) {
    FilledScreenTestEnable(gFilledScreenTestRequest);
    gFilledScreenTestMode = uint8_t(gFilledScreenTestRequest);
  }
  if (gAlreadyRedrawing) {
    if constexpr (kSimulatorBuild) {
      if (!ViewBeingDrawn().IsNil())
        DebugWarning("%s calls RedrawNow inside its draw routine (not allowed)", DebugObjectName(ViewBeingDrawn()).text);
      DebugWarning("RedrawNow re-entered");
    }
    return;
  }
  CheckNotDontDirty("RedrawNow");
  gAlreadyRedrawing = 1;
  const RAMReference failure = Try([&] {
    // A dragged view is hidden while the background is drawn, then
    // composed over it in the drag buffer.
    const RAMReference dragged = DraggedViewToCompose();
    if (!dragged.IsNil()) ObjectMethod(dragged.Value(), operation_SetVisible, Arguments(0u));
    RedrawNowOffscreenCommon(bufferCanvas, iScreen, nullptr);
    // Taken over and cleared before the copy, so that an area noted from here on is kept for the
    // next redraw.
    Box area = screenDirtyBox;
    screenDirtyBox = Box{};
    RAMReference source = bufferCanvas;
    if (!dragged.IsNil() && Exists(bufferCanvas) && Exists(dragBufferCanvas))
      source = ComposeDraggedView(dragged, area);
    // Nothing is drawn in a system without paths (nothing can be clipped),
    // so nothing of the buffer is brought to the screen either.
    if (NotEmptyBox(area) && Exists(source) && ClassReadyForDispatching(kPathClass))
      CopyPixelsToScreen(source, area);
    TouchInput_HideTouchIndicatorIfPending();
    if (Exists(iScreen) && Object_Implements(iScreen, kScreenClass)) Screen_CountRedraw(iScreen);
  });
  // Must be cleared before the failure is raised again, or each later redraw would be turned away
  // as a nested one.
  gAlreadyRedrawing = 0;
  if (!failure.IsNil()) Fail(failure);
  if (flushTouches) {
    flushTouches = 0;
    // Sent, not called: iInputQueue names the queue through an indexical,
    // or a monitor that stands in front of it.
    if (Exists(iInputQueue)) ObjectMethod(iInputQueue.Value(), kInputQueueClearOperation);
  }
}

// Notes an area of the buffer to be copied, without making any view draw. A null box stands for
// the whole screen content, and parts outside it are cut off.
void DirtyScreenBox(const Box* box) {
  const Box c = ScreenContentBox();
  if (box == nullptr) {
    screenDirtyBox = c;
    return;
  }
  Box r;
  if (SectBox(r, *box, c)) UnionBox(screenDirtyBox, screenDirtyBox, r);
}

void CopyPixelsToScreen(RAMReference canvas, const Box& box) {
  // While a test pattern is on the screen nothing is copied over it. The same test covers the time
  // before the screen canvas exists.
  if (gFilledScreenTestMode != 0 || !Exists(screenCanvas)) return;
  CopyBoxPixels(screenCanvas, canvas, box);
  TouchInput_UpdateTouchIndicator();
}

// One box serves as both source and destination, so the pixels keep their place and the two
// canvases must use the same coordinates.
void CopyBoxPixels(RAMReference destination, RAMReference source, const Box& box) {
  ObjectMethod(destination.Value(), fill_box_services::kCopyPixelsOperation,
               Arguments(0u, HostWord(&box), source.Value(), HostWord(&box), 0u));
}

// Copies nothing itself: it adds the box round the path to the area that the next RedrawNow brings
// to the screen.
void CopyBufferToScreen(RAMReference path) {
  const Box bounds = PathBoundsOf(path);
  DirtyScreenBox(&bounds);
}

// The don't-dirty level is set to 0 for the call, so that the request gets through even where
// dirtying is held off. The saved background is given up, since the whole screen is drawn again.
void DirtyAll() {
  const uint32_t saved = dontDrawLevel;
  dontDrawLevel = 0;
  if (!iScreen.IsNil()) ObjectMethod(iScreen.Value(), operation_DirtyBounds);
  InvalViewCache();
  currentlySavingBehindViewable = nilObject;
  saveBehindViewableIsHiding = 0;
  dontDrawLevel = saved;
}

// Hands out the drag buffer to a caller that will use it for itself, so a background saved there
// is given up. If a put-back that touches the box is still waiting, its area is made dirty
// instead; a null box counts as touching.
RAMReference GrabDragBuffer(const Box* box) {
  if (saveBehindViewableIsHiding && (box == nullptr || BoxHitsBox(*box, saveBehindHidingBounds))) {
    // The background is drawn instead of being put back.
    const uint32_t saved = dontDrawLevel;
    dontDrawLevel = 0;
    if (!iScreen.IsNil()) DirtyScreenBoxOf(iScreen, saveBehindHidingBounds);
    dontDrawLevel = saved;
    saveBehindViewableIsHiding = 0;
  }
  currentlySavingBehindViewable = nilObject;
  return dragBufferCanvas;
}

// Draws a view and its contents at once, without the dirty table. The save-behind step is skipped
// unless forRedraw is set.
void DrawEngine(RAMReference view, bool forRedraw) {
  ObjectMethod(view.Value(), operation_DrawWithLabel, Arguments(forRedraw ? 1u : 0u, 0u, 0u));
  if (Viewable_Count(view) == 0) return;
  const RAMReference clip(uint32_t(ObjectMethod(view.Value(), operation_ContentPath)));
  RAMReference outer = CurrentClip();
  // Without a current clip the screen's content path takes its place. That path was made here and
  // so is released here, while a clip that was already current is left alone.
  const bool ownOuter = outer.IsNil();
  if (ownOuter) outer = RAMReference(uint32_t(ObjectMethod(iScreen.Value(), operation_ContentPath)));
  SectPath(clip, clip, outer);
  if (ownOuter) ReleaseViewPath(outer);
  DrawDirtyInfo info;
  info.forRedraw = forRedraw ? 1 : 0;
  // Starting in the drawing state makes DrawDirty skip the search and draw each subview that meets
  // the clip.
  info.drawing = info.drewBehind = 1;
  Box drawBox = PathBoundsOf(clip);
  info.drawBox = &drawBox;
  info.topLevelClip = clip;
  DrawDirtyClipInfo top{view, clip, nullptr, nullptr};
  const RAMReference failure = Try([&] { DrawDirty(&info, &top); });
  ReleaseViewPath(clip);
  if (!failure.IsNil()) Fail(failure);
}

void SetFilledScreenTestRequest(uint32_t mode) {
  if constexpr (kSimulatorBuild) {
    if (mode > kLastFilledScreenMode) DebugWarning("filled screen test mode %lu is beyond 4", static_cast<unsigned long>(mode));
  }
  gFilledScreenTestRequest = mode;
}

// Picks every second pixel of a 32-bit word, for pixels of 2 to the power of power bits:
// 0x0F0F0F0F at power 2 (4 bits), 0x00FF00FF at power 3 (8 bits). At power 5 a pixel fills the
// word, so the mask is 0 and whole rows alternate instead.
uint32_t GhostBlitMask(uint32_t power) {
  constexpr uint32_t kMasks[] = {0x55555555, 0x33333333, 0x0F0F0F0F, 0x00FF00FF, 0x0000FFFF, 0x00000000};
  return power < 6 ? kMasks[power] : 0;
}

// Copies half of the pixels in a checkerboard, so that the old picture shows through between them.
// Passing oddRow starts with the inverted mask, which lets a copy begin on an odd row and keep the
// same pattern.
void GhostBlit(Address source, Address destination, uint32_t sourceRow, uint32_t destinationRow, uint32_t width,
               uint32_t height, uint32_t power, bool oddRow) {
  if (power > 5) {
    if constexpr (kSimulatorBuild) DebugWarning("unsupported bit depth %d in GhostBlit", int(1u << power));
    return;
  }
  uint32_t mask = GhostBlitMask(power);
  if (oddRow) mask = ~mask;
  // Moves the start back to a word boundary of the source and widens the row by the pixels added.
  // At 8 bits a pixel, 2 bytes too far give (8 * 2) >> 3 = 2 more pixels.
  const uint32_t m = source.Value() % 4;
  if (m != 0) {
    source -= m;
    destination -= m;
    width += (8 * m) >> power;
  }
  // Rounds up to whole words. At power 3 a word holds 4 pixels, so a width of 10 gives (10 - 1 +
  // 4) >> 2 = 3 words; a width of 0 gives none.
  const uint32_t words = (width - 1 + (32u >> power)) >> (5 - power);
  for (uint32_t row = 0; row < height; ++row) {
    for (uint32_t w = 0; w < words; ++w) {
      const Address s = source + 4 * w, d = destination + 4 * w;
      Board::Store32(d, (Board::Load32(s) & mask) | (Board::Load32(d) & ~mask));
    }
    source += sourceRow;
    destination += destinationRow;
    // Inverting the mask for each row shifts the chosen pixels by one, which turns stripes into a
    // checkerboard.
    mask = ~mask;
  }
}

uint32_t NumDirtyBoxes() { return gNumDirtyBoxes; }
uint32_t NumFullDepthDirtyBoxes() { return gNumFullDepthDirtyBoxes; }
// Unused slots and indexes beyond the table both give an all-zero entry.
DirtyEntry DirtyBoxAt(uint32_t index) { return index < kMaxDirtyBoxes ? gDirtyBoxes[index] : DirtyEntry{}; }
void ClearDirtyBoxes() {
  for (DirtyEntry& entry : gDirtyBoxes) ZeroDirtyEntry(entry);
  gNumDirtyBoxes = gNumFullDepthDirtyBoxes = 0;
}
// Takes away an area that need not be drawn any more. An entry left empty is deleted, and the
// index then stays put because the next entry moves into its place.
void SubtractFromDirtyBoxes(const Box& area) {
  for (uint32_t i = 0; i < gNumDirtyBoxes;) {
    DiffBox(gDirtyBoxes[i].box, gDirtyBoxes[i].box, area);
    if (NotEmptyBox(gDirtyBoxes[i].box))
      ++i;
    else
      DeleteDirtyBox(i);
  }
}
// Drops a waiting put-back without making its area dirty, so a caller that still needs the
// background drawn must see to that itself.
void StopPuttingBackTheBackground() { saveBehindViewableIsHiding = 0; }
Box ScreenDirtyBox() { return screenDirtyBox; }
void SetScreenDirtyBox(const Box& box) { screenDirtyBox = box; }
RAMReference RedrawNowSemaphore() { return redrawNowSemaphore; }
void SetRedrawNowSemaphore(RAMReference semaphore) { redrawNowSemaphore = semaphore; }
SaveBehindState SaveBehind() {
  return {currentlySavingBehindViewable, saveBehindBounds, saveBehindBitsAreNew != 0, saveBehindViewableIsHiding != 0,
          saveBehindHidingBounds, saveBehindNextViewable};
}
uint32_t FilledScreenTestMode() { return gFilledScreenTestMode; }

// The queue is cleared at the end of the next RedrawNow that runs to completion, not at once.
void FlushTouches() { flushTouches = 1; }
bool TouchesToFlush() { return flushTouches != 0; }

// Puts this state and that of the drag engine back to its beginning. The don't-dirty level is not
// touched here.
void ResetRedrawEngine() {
  ClearDirtyBoxes();
  screenDirtyBox = Box{};
  redrawNowSemaphore = nilObject;
  gAlreadyRedrawing = flushTouches = 0;
  currentlySavingBehindViewable = saveBehindNextViewable = nilObject;
  saveBehindBounds = saveBehindHidingBounds = Box{};
  saveBehindBitsAreNew = saveBehindViewableIsHiding = 0;
  gFilledScreenTestRequest = 0;
  gFilledScreenTestMode = 0;
  ResetDragEngine();
}

namespace {

using namespace graphics_routines;

// Slots 0 to 10 are operations and 20 to 41 intrinsics, so the codes run from 9800 to 9810 and
// from 9820 to 9841.
constexpr CodeWord RedrawCode(uint32_t slot) { return SystemCode(9800 + slot); }

ArgumentWord Nothing(ArgumentWord, A, uint32_t) { return 0; }
ArgumentWord No(ArgumentWord, A, uint32_t) { return 0; }

template <uint32_t kMode>
ArgumentWord DirtyWhole(ArgumentWord s, A, uint32_t) {
  // Unlike DirtyContent and DirtyBox, these whole-view forms do not ask whether the view is
  // visible.
  if (ShouldDirty()) ConsiderDirtyBox(Ref(s), nullptr, kMode);
  return 0;
}

const GraphicsRoutine kOperations[] = {
    {operation_DirtyContent.Value(), RedrawCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference view = Ref(s);
       if (!ShouldDirty() || !Flag(view, kVisible)) return 0;
       const Box content = ContentBoxOf(view);
       ConsiderDirtyBox(view, &content, kDrawNormal);
       return 0;
     }},
    {operation_DirtyBounds.Value(), RedrawCode(1), DirtyWhole<kDrawNormal>},
    {operation_DirtyHide.Value(), RedrawCode(2), DirtyWhole<kDrawHide>},
    {operation_DirtyShow.Value(), RedrawCode(3), DirtyWhole<kDrawShow>},
    {operation_DirtyBox.Value(), RedrawCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference view = Ref(s);
       if (ShouldDirty() && Flag(view, kVisible)) ConsiderDirtyBox(view, P<const Box>(a.words[0]), kDrawNormal);
       return 0;
     }},
    {operation_DirtyOffscreen.Value(), RedrawCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // This default only warns. A view that answers true to NeedsDirtyOffscreen has to override
       // the operation, or ConsiderDirtyBox's message about its changed area has no effect.
       if constexpr (kSimulatorBuild) {
         if (Answers(Ref(s), operation_NeedsDirtyOffscreen))
           DebugWarning("%s sets NeedsDirtyOffscreen true, but does not override DirtyOffscreen",
                        DebugObjectName(Ref(s)).text);
       }
       return 0;
     }},
    {operation_DrawWithContents.Value(), RedrawCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       DrawEngine(Ref(s), false);
       return 0;
     }},
    {operation_DirtyData.Value(), RedrawCode(7),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Object_NoticeChange(Ref(s));
       // Sent as an operation, so a view's own DirtyBounds is used, and only after the observers
       // have been told.
       ObjectMethod(s, operation_DirtyBounds);
       return 0;
     }},
    {operation_NeedsDirtyOffscreen.Value(), RedrawCode(8), No},
    {operation_ShowedWithoutDirtying.Value(), RedrawCode(9), Nothing},
    {operation_ShouldBufferBehind.Value(), RedrawCode(10), No},
};

const GraphicsRoutine kIntrinsics[] = {
    {intrinsic_RedrawNowOffscreen.Value(), RedrawCode(20),
     [](ArgumentWord canvas, A a, uint32_t) -> ArgumentWord {
       RedrawNowOffscreenCommon(Ref(canvas), Ref(a.words[0]), nullptr);
       return 0;
     }},
    {intrinsic_DontDirty.Value(), RedrawCode(21),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       DontDirty();
       return 0;
     }},
    {intrinsic_DoDirty.Value(), RedrawCode(22),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       DoDirty();
       return 0;
     }},
    {intrinsic_ShouldDirty.Value(), RedrawCode(23),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return ShouldDirty() ? 1 : 0; }},
    {intrinsic_RedrawNow.Value(), RedrawCode(24),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       RedrawNow();
       return 0;
     }},
    {intrinsic_ResetDirty.Value(), RedrawCode(25),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       CheckNotDontDirty("ResetDirty");
       dontDrawLevel = 0;
       return 0;
     }},
    {intrinsic_CopyBufferToScreen.Value(), RedrawCode(26),
     [](ArgumentWord path, A, uint32_t) -> ArgumentWord {
       CopyBufferToScreen(Ref(path));
       return 0;
     }},
    {intrinsic_SetFilledScreenTestRequest.Value(), RedrawCode(27),
     [](ArgumentWord mode, A, uint32_t) -> ArgumentWord {
       SetFilledScreenTestRequest(W(mode));
       return 0;
     }},
    {intrinsic_DirtyAll.Value(), RedrawCode(28),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       DirtyAll();
       return 0;
     }},
    {intrinsic_SuspendDontDirtyLevel.Value(), RedrawCode(29),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       // The caller must keep the level returned here and give it to ResumeDontDirtyLevel.
       const uint32_t level = dontDrawLevel;
       dontDrawLevel = 0;
       return level;
     }},
    {intrinsic_ResumeDontDirtyLevel.Value(), RedrawCode(30),
     [](ArgumentWord level, A, uint32_t) -> ArgumentWord {
       // Resuming overwrites the level instead of adding to it, so any DontDirty calls made since
       // the suspension should be balanced by now.
       CheckNotDontDirty("ResumeDontDirtyLevel");
       dontDrawLevel = W(level);
       return 0;
     }},
    {intrinsic_AccumulateDirtyBox.Value(), RedrawCode(31),
     [](ArgumentWord box, A a, uint32_t) -> ArgumentWord {
       AccumulateDirtyBox(*P<const Box>(box), Ref(a.words[0]), uint8_t(W(a.words[1])), Ref(a.words[2]));
       return 0;
     }},
    {intrinsic_ConsiderDirtyBox.Value(), RedrawCode(32),
     [](ArgumentWord view, A a, uint32_t) -> ArgumentWord {
       ConsiderDirtyBox(Ref(view), P<const Box>(a.words[0]), W(a.words[1]));
       return 0;
     }},
    {intrinsic_CopyPixelsToScreen.Value(), RedrawCode(33),
     [](ArgumentWord canvas, A a, uint32_t) -> ArgumentWord {
       CopyPixelsToScreen(Ref(canvas), *P<const Box>(a.words[0]));
       return 0;
     }},
    {intrinsic_DirtyScreenBox.Value(), RedrawCode(34),
     [](ArgumentWord box, A, uint32_t) -> ArgumentWord {
       DirtyScreenBox(P<const Box>(box));
       return 0;
     }},
    {intrinsic_DrawDirty.Value(), RedrawCode(35),
     [](ArgumentWord info, A a, uint32_t) -> ArgumentWord {
       DrawDirty(P<DrawDirtyInfo>(info), P<DrawDirtyClipInfo>(a.words[0]));
       return 0;
     }},
    {intrinsic_GetDirtyBoxes.Value(), RedrawCode(36),
     [](ArgumentWord info, A, uint32_t) -> ArgumentWord {
       GetDirtyBoxes(P<DrawDirtyInfo>(info));
       return 0;
     }},
    {intrinsic_GrabDragBuffer.Value(), RedrawCode(37),
     [](ArgumentWord box, A, uint32_t) -> ArgumentWord { return GrabDragBuffer(P<const Box>(box)).Value(); }},
    {intrinsic_RedrawNowOffscreenCommon.Value(), RedrawCode(38),
     [](ArgumentWord canvas, A a, uint32_t) -> ArgumentWord {
       RedrawNowOffscreenCommon(Ref(canvas), Ref(a.words[0]), P<const Box>(a.words[1]));
       return 0;
     }},
    {intrinsic_UnionSameDepthBoxes.Value(), RedrawCode(39),
     [](ArgumentWord onlyIfOverlapping, A, uint32_t) -> ArgumentWord {
       UnionSameDepthBoxes((W(onlyIfOverlapping) & 0xFF) != 0);
       return 0;
     }},
    {intrinsic_CheckWithin.Value(), RedrawCode(40),
     [](ArgumentWord view, A a, uint32_t) -> ArgumentWord {
       return CheckWithin(Ref(view), P<Box>(a.words[0]), P<const Box>(a.words[1])) ? 1 : 0;
     }},
    {intrinsic_CopyBoxPixels.Value(), RedrawCode(41),
     [](ArgumentWord destination, A a, uint32_t) -> ArgumentWord {
       CopyBoxPixels(Ref(destination), Ref(a.words[0]), *P<const Box>(a.words[1]));
       return 0;
     }},
    {intrinsic_FlushTouches.Value(), SystemCode(14210),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       FlushTouches();
       return 0;
     }},
};

// The codes must agree with those in the two tables above, since a name is tied to its routine by
// the code alone.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Viewable_DirtyContent", RedrawCode(0)},
    {"Viewable_DirtyBounds", RedrawCode(1)},
    {"Viewable_DirtyHide", RedrawCode(2)},
    {"Viewable_DirtyShow", RedrawCode(3)},
    {"Viewable_DirtyBox", RedrawCode(4)},
    {"Viewable_DirtyOffscreen", RedrawCode(5)},
    {"Viewable_DrawWithContents", RedrawCode(6)},
    {"Viewable_DirtyData", RedrawCode(7)},
    {"Viewable_NeedsDirtyOffscreen", RedrawCode(8)},
    {"Viewable_ShowedWithoutDirtying", RedrawCode(9)},
    {"Viewable_ShouldBufferBehind", RedrawCode(10)},
    {"Viewable_RedrawNowOffscreen", RedrawCode(20)},
    {"Viewable_DontDirty", RedrawCode(21)},
    {"Viewable_DoDirty", RedrawCode(22)},
    {"Viewable_ShouldDirty", RedrawCode(23)},
    {"Viewable_RedrawNow", RedrawCode(24)},
    {"Viewable_ResetDirty", RedrawCode(25)},
    {"Viewable_CopyBufferToScreen", RedrawCode(26)},
    {"Viewable_SetFilledScreenTestRequest", RedrawCode(27)},
    {"Viewable_DirtyAll", RedrawCode(28)},
    {"Viewable_SuspendDontDirtyLevel", RedrawCode(29)},
    {"Viewable_ResumeDontDirtyLevel", RedrawCode(30)},
    {"Viewable_AccumulateDirtyBox", RedrawCode(31)},
    {"Viewable_ConsiderDirtyBox", RedrawCode(32)},
    {"Viewable_CopyPixelsToScreen", RedrawCode(33)},
    {"Viewable_DirtyScreenBox", RedrawCode(34)},
    {"Viewable_DrawDirty", RedrawCode(35)},
    {"Viewable_GetDirtyBoxes", RedrawCode(36)},
    {"Viewable_GrabDragBuffer", RedrawCode(37)},
    {"Viewable_RedrawNowOffscreenCommon", RedrawCode(38)},
    {"Viewable_UnionSameDepthBoxes", RedrawCode(39)},
    {"Viewable_CheckWithin", RedrawCode(40)},
    {"Viewable_CopyBoxPixels", RedrawCode(41)},
    {"Viewable_FlushTouches", SystemCode(14210)},
};

}  // namespace

std::span<const GraphicsRoutine> RedrawEngineOperations() { return kOperations; }
std::span<const GraphicsRoutine> RedrawEngineIntrinsics() { return kIntrinsics; }

void EnterRedrawEngineRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
