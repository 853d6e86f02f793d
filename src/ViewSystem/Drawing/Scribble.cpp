/*
 * Keeps ink as a stream of strokes in a scribble's extra data, followed by a counted run of free
 * bytes, and creates, merges, splits, erases, stretches and draws it. Start points are relative to
 * the content box's corner, so code that moves that corner must shift them too. Resizing or
 * creating objects can move extra data, so stream addresses are fetched again after such steps.
 * Changes of shape generally end in Scribble_AdjustSize, which fits the box to the ink and records
 * its size as the original size. EnterScribbleRoutines registers the tables through which
 * operations and intrinsics reach these functions.
 */
#include "ViewSystem/Drawing/Scribble.h"

#include "SystemNumbers.h"

#include <algorithm>

#include "Boot/DeviceIndependent/BootServices.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Utilities/ByteCopying.h"
#include "ViewSystem/Drawing/DrawingCalls.h"
#include "ViewSystem/Drawing/DrawingCodeWords.h"
#include "ViewSystem/Drawing/EraseTool.h"
#include "ViewSystem/Drawing/ScribbleDrawing.h"
#include "ViewSystem/Drawing/ScribbleInk.h"
#include "ViewSystem/Drawing/ScribbleRaster.h"
#include "ViewSystem/Tools/Tool.h"
#include "ViewSystem/ViewFramework/HasLineStyleAttribute.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Scribble.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Scribble.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kScribbleClass == Scribble_);

// One buffer serves erasing in all scribbles. Scribble_EraseRegion grows it when needed and leaves
// it for the next call; Scribble_CollapseErasedSegments frees it. Address and size are changed
// together.
TAVEL_SYSTEM_GLOBAL constinit Board::Address gScribbleEraseBuffer;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gScribbleEraseBufferSize = 0;

using Board::Address;
using namespace scribble_ink;

namespace {

constexpr ClassNumber kShadowCouponClass{25};
// Room a growth leaves at the end of the stream.
constexpr uint32_t kGrowthSlack = 128;
// The room a stretched copy keeps ahead of the next move, and its steps.
constexpr uint32_t kResizeSlop = 12;
// A hit is a touch within two pixels of the ink.
constexpr int32_t kHitSlop = 512;

using drawing_calls::Ask;
using drawing_calls::Exists;
bool Answers(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return (Ask(object, operation, arguments) & 0xFF) != 0;
}
// The lookup starts from kScribbleClass, not from the object's own class, so a call made for an
// object of a subclass still goes to the method above Scribble and does not come back here.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kScribbleClass, self.Value(), operation, arguments));
}

Box ContentBoxOf(RAMReference view) {
  Box box{};
  Ask(view, operation_ContentBox, Arguments(HostWord(&box)));
  return box;
}
void SetContentBoxOf(RAMReference view, const Box& box) {
  Ask(view, operation_SetContentBox, Arguments(HostWord(&box)));
}
Dot SizeOf(const Box& box) { return {box.right - box.left, box.bottom - box.top}; }

bool IsScribble(RAMReference view) { return Exists(view) && Object_Implements(view, kScribbleClass); }

// The extra data's address for reading; the stream is not moved while it
// is walked (nothing allocates).
Address Stream(RAMReference self) { return Object_PeekExtra(self); }

void SetFreeBytes(RAMReference self, uint32_t count) { WriteWordField(self, _Scribble_freeBytes_fixedOffset_, count); }

// The box the ink fills now, together with the size it was laid down at; hit testing and erasing
// need both, because the stream itself is not rewritten when the scribble is stretched.
InkPlacement PlacementOf(RAMReference self) {
  Dot original{};
  Scribble_OriginalSize(self, &original);
  return {ContentBoxOf(self), original};
}

// The screen's content box, to which erasing and hit testing are held.
bool ClampToScreen(Box* box) {
  // Without a screen the box is left as it is and accepted. Otherwise it is cut in place, and
  // false means nothing remains: a box from 1200 to 1500 on a screen from 0 to 1000 ends with left
  // 1200 and right 1000. Edges that just meet still count as a box.
  if (iScreen.IsNil()) return true;
  const Box screen = ContentBoxOf(iScreen);
  box->left = std::max(box->left, screen.left);
  box->top = std::max(box->top, screen.top);
  box->right = std::min(box->right, screen.right);
  box->bottom = std::min(box->bottom, screen.bottom);
  return box->left <= box->right && box->top <= box->bottom;
}

Dot ScreenPixelSize() {
  const RAMReference canvas = ScreenCanvas();
  PixelDot size{};
  if (Exists(canvas)) Ask(canvas, operation_PixelSize, Arguments(HostWord(&size)));
  // With no canvas, or a size that is not positive, one kOffsetUnit each way stands for a pixel.
  if (size.h <= 0 || size.v <= 0) return {kOffsetUnit, kOffsetUnit};
  return {size.h, size.v};
}

int32_t LineStyleMeasure(RAMReference self, OperationNumber operation) {
  const RAMReference style = HasLineStyleAttribute_LineStyle(self);
  return Exists(style) ? int32_t(Ask(style, operation)) : 0;
}

// Two nil styles are the same, a nil and a live one are not, and two different live objects are
// compared by their own IsEqual.
bool SameLineStyle(RAMReference a, RAMReference b) {
  if (a == b) return true;
  if (!Exists(a) || !Exists(b)) return false;
  return Answers(a, operation_IsEqual, Arguments(b.Value()));
}

// Writes the stream into the scribble's extra data, which becomes exactly
// that long, with no slack.
void ReplaceStream(RAMReference self, Address from, uint32_t count) {
  // The resize comes before the copy, so `from` must lie outside this scribble's own extra data,
  // which the resize may move or cut. The destination address is taken only after the resize for
  // the same reason.
  Object_SetExtraSize(self, count);
  SetFreeBytes(self, 0);
  if (count == 0) return;
  const Address to = Object_BeginModifyExtra(self);
  CopyBytesWithoutDispatching(from, to, count);
  Object_EndModifyExtra(self);
}

void ReleaseEraseBuffer() {
  if (!gScribbleEraseBuffer.IsNil()) DestroyLockedBuffer(gScribbleEraseBuffer);
  gScribbleEraseBuffer = Address();
  gScribbleEraseBufferSize = 0;
}

// Makes the erasing buffer at least `size` bytes.
Address EnsureEraseBuffer(uint32_t size) {
  if (gScribbleEraseBufferSize >= size && !gScribbleEraseBuffer.IsNil()) return gScribbleEraseBuffer;
  // The old buffer is destroyed and both globals cleared before the new one is made, so they do
  // not name a dead buffer in the meantime. Its contents are not carried over.
  ReleaseEraseBuffer();
  const Address grown = NewLockedBufferWithoutReferences(size);
  gScribbleEraseBuffer = grown;
  gScribbleEraseBufferSize = size;
  return grown;
}

}  // namespace

uint32_t Scribble_FreeBytes(RAMReference self) { return ReadWordField(self, _Scribble_freeBytes_fixedOffset_); }

// The length of the real stream: 300 bytes of extra data with 128 free give 172. A free count
// larger than the extra data gives 0 instead of wrapping round.
uint32_t Scribble_UsedSize(RAMReference self) {
  const uint32_t extra = Object_ExtraSize(self);
  return extra - std::min(extra, Scribble_FreeBytes(self));
}

// Bits outside kFlagBits are dropped both here and when flags are set, so callers see only the
// flags that a data block can also carry.
uint32_t Scribble_Flags(RAMReference self) {
  return ReadWordField(self, _Scribble_scribbleFlags_fixedOffset_) & ScribbleDataView::kFlagBits;
}
void Scribble_SetFlags(RAMReference self, uint32_t flags) {
  WriteWordField(self, _Scribble_scribbleFlags_fixedOffset_, flags & ScribbleDataView::kFlagBits);
}
bool Scribble_StampLike(RAMReference self) { return (Scribble_Flags(self) & kScribbleStampLike) != 0; }

// Changes the used length by `change` bytes at the end of the stream. With 200 bytes of which 50
// are free, adding 30 only lowers the free count to 20, while adding 80 makes the data 200 + 30 +
// 128 = 358 bytes with 128 free, so 230 are used. New bytes are not filled in; the caller writes
// them.
void Scribble_ResizeScribbleData(RAMReference self, int32_t change) {
  const uint32_t extra = Object_ExtraSize(self);
  const uint32_t free = std::min(extra, Scribble_FreeBytes(self));
  if (change <= 0) {
    // A cut also gives up all slack, so a change of 0 is the way to trim it. Negating in 64 bits
    // keeps the lowest int32_t value correct, and a cut longer than the stream stops at an empty
    // one.
    const uint32_t used = extra - free;
    Object_SetExtraSize(self, used - std::min(used, uint32_t(-int64_t(change))));
    SetFreeBytes(self, 0);
    return;
  }
  if (free >= uint32_t(change)) {
    SetFreeBytes(self, free - uint32_t(change));
    return;
  }
  Object_SetExtraSize(self, extra + (uint32_t(change) - free) + kGrowthSlack);
  SetFreeBytes(self, kGrowthSlack);
}

uint32_t Scribble_ScribbleDataSize(RAMReference self) {
  return Scribble_UsedSize(self) + ScribbleDataView::kHeaderBytes;
}

// Writes the flat form that Scribble_TakeScribbleData reads back: header, then the used bytes
// without the slack. The caller's buffer must hold Scribble_ScribbleDataSize bytes. The stream's
// address is fetched last, after the calls that ask the object for its box.
void Scribble_ConvertToScribbleData(RAMReference self, Address buffer) {
  const uint32_t used = Scribble_UsedSize(self);
  const ScribbleDataView block(buffer);
  block.SetByteCount(used + ScribbleDataView::kHeaderBytes);
  block.SetContentBox(ContentBoxOf(self));
  Dot original{};
  Scribble_OriginalSize(self, &original);
  block.SetOriginalSize(original);
  block.SetFlags(Scribble_Flags(self));
  CopyBytesWithoutDispatching(Stream(self), block.Stream(), used);
}

bool Scribble_TakeScribbleData(RAMReference self, Address block, uint32_t received) {
  // The check comes before the first write, so a refused block leaves the scribble as it was.
  if (const char* fault = CheckScribbleData(block, received); fault != nullptr) {
    if constexpr (kSimulatorBuild) DebugWarning("refused ink for %s: %s", DebugObjectName(self).text, fault);
    return false;
  }
  const ScribbleDataView view(block);
  DontDirty();
  SetContentBoxOf(self, view.ContentBox());
  Scribble_SetFlags(self, view.Flags());
  WriteWordField(self, _Scribble_originalSize_h_fixedOffset_, uint32_t(view.OriginalSize().h));
  WriteWordField(self, _Scribble_originalSize_v_fixedOffset_, uint32_t(view.OriginalSize().v));
  ReplaceStream(self, view.Stream(), view.ByteCount() - ScribbleDataView::kHeaderBytes);
  DoDirty();
  return true;
}

// With no separate length to go by, the block's own byte count is passed as the length received,
// and a refusal is not reported to the caller.
void Scribble_SetScribbleData(RAMReference self, Address block) {
  Scribble_TakeScribbleData(self, block, ScribbleDataView(block).ByteCount());
}

void Scribble_Clear(RAMReference self) {
  Object_SetExtraSize(self, 0);
  SetFreeBytes(self, 0);
}

void Scribble_OriginalSize(RAMReference self, Dot* size) {
  size->h = int32_t(ReadWordField(self, _Scribble_originalSize_h_fixedOffset_));
  size->v = int32_t(ReadWordField(self, _Scribble_originalSize_v_fixedOffset_));
}

void Scribble_SetOriginalSize(RAMReference self, const Dot& size) {
  WriteWordField(self, _Scribble_originalSize_h_fixedOffset_, uint32_t(size.h));
  WriteWordField(self, _Scribble_originalSize_v_fixedOffset_, uint32_t(size.v));
}

// Adds the stream's length to what the classes above ask for, so the object is created with room
// for the ink and Scribble_Init need not normally resize it.
uint32_t Scribble_InitialExtraSize(ClassNumber classNumber, ExtraBehest& behest,
                                   const NewScribbleParameters* parameters) {
  const uint32_t inherited = uint32_t(InheritedClassMethod(kScribbleClass, classNumber, kInitialExtraSizeClassOperation,
                                                           Arguments(HostWord(&behest), HostWord(parameters))));
  return parameters == nullptr ? inherited : inherited + parameters->dataSize;
}

// Fills a new scribble in a fixed order: inherited set-up with the line style, then the stream,
// then size and place, and last the move into the superview. Without parameters it becomes an
// empty scribble. Without bounds the size and origin are left for the caller to set, as
// Scribble_ErasablePiece does.
void Scribble_Init(RAMReference self, const NewScribbleParameters* parameters) {
  if (parameters == nullptr) {
    Inherited(self, operation_Init, Arguments(0u));
    SetFreeBytes(self, 0);
    return;
  }
  const NewHasLineStyleAttributeParameters styled{parameters->lineStyle, 0};
  Inherited(self, operation_Init, Arguments(parameters->lineStyle != 0 ? HostWord(&styled) : ArgumentWord(0)));
  DontDirty();
  SetFreeBytes(self, 0);
  if (parameters->dataSize != 0) {
    const RAMReference data(parameters->data);
    if (Object_ExtraSize(self) != parameters->dataSize) Object_SetExtraSize(self, parameters->dataSize);
    // dataOffset has two meanings: an address in itself when there is no data object, or an offset
    // into that object's extra data. The second form is resolved only here, after the new object
    // exists and has its size, because those steps can move the source.
    const Address from =
        data.IsNil() ? Address(parameters->dataOffset) : Object_PeekExtra(data) + parameters->dataOffset;
    const Address to = Object_BeginModifyExtra(self);
    CopyBytesWithoutDispatching(from, to, parameters->dataSize);
    Object_EndModifyExtra(self);
  }
  const RAMReference superview(parameters->superview);
  if (parameters->bounds != nullptr) {
    const Box& bounds = *parameters->bounds;
    const Dot size = SizeOf(bounds);
    Ask(self, operation_SetContentSize, Arguments(HostWord(&size)));
    Scribble_SetOriginalSize(self, size);
    const RAMReference container = superview.IsNil() ? iScreen : superview;
    Dot subviewOrigin{};
    if (Exists(container)) Ask(container, operation_SubviewOrigin, Arguments(HostWord(&subviewOrigin)));
    // The origin is the middle of the box, measured from the container's subview origin. Bounds
    // 100 to 500 across and 200 to 300 down, with a subview origin of (50, 50), give (100 + 200 -
    // 50, 200 + 50 - 50) = (250, 200).
    const Dot origin{bounds.left + size.h / 2 - subviewOrigin.h, bounds.top + size.v / 2 - subviewOrigin.v};
    Ask(self, operation_SetRelativeOrigin, Arguments(HostWord(&origin)));
  }
  if (!superview.IsNil()) Viewable_SwitchContainer(self, superview);
  DoDirty();
}

// Fits the content box to the ink plus half the pen on each side, without moving the ink on the
// screen. An empty stream, or one for which InkExtent finds nothing, keeps its box. In each case
// the box's size is then recorded as the original size, so the ink counts as unstretched from here
// on.
void Scribble_AdjustSize(RAMReference self) {
  const uint32_t used = Scribble_UsedSize(self);
  Box extent{};
  if (used != 0 && InkExtent(Stream(self), used, &extent)) {
    const Dot pixel = ScreenPixelSize();
    const int32_t w = LineStyleMeasure(self, operation_LineWidth) / 2;
    const int32_t h = LineStyleMeasure(self, operation_LineHeight) / 2;
    const Box old = ContentBoxOf(self);
    // With old.left 1000, ink from 20 to 620, a pen 512 wide and a pixel of 256, the left edge
    // becomes 1000 + 20 - 256 = 764 and the right edge 1000 + 620 + 256 + 256 + 256 = 2388.
    const Box fitted{old.left + extent.left - w, old.top + extent.top - h,
                     old.left + extent.right + pixel.h + w + pixel.h, old.top + extent.bottom + pixel.v + h + pixel.v};
    DontDirty();
    SetContentBoxOf(self, fitted);
    DoDirty();
    // The box is read back rather than assumed, so the start points are shifted by the distance
    // the corner really moved. If left went from 1000 to 764, each start gains 236: ink at 20 is
    // now at 256, and 764 + 256 is still 1020.
    const Box now = ContentBoxOf(self);
    if (now.left != old.left || now.top != old.top) {
      const Address stream = Object_BeginModifyExtra(self);
      OffsetStartPoints(stream, used, {old.left - now.left, old.top - now.top});
      Object_EndModifyExtra(self);
    }
  }
  Scribble_SetOriginalSize(self, SizeOf(ContentBoxOf(self)));
}

void Scribble_CalcBoundsBox(RAMReference self, Box* box) {
  Inherited(self, operation_CalcBoundsBox, Arguments(HostWord(box)));
  // A fixed margin on top of the inherited one; the line style is not asked for its real pen size.
  constexpr int32_t kPen = 3 * kOffsetUnit;
  box->left -= kPen;
  box->top -= kPen;
  box->right += kPen;
  box->bottom += kPen;
}

// Appends the other scribble's strokes to this one and leaves the other unchanged. The content box
// is not refitted, so the caller must run Scribble_AdjustSize when it has finished merging.
void Scribble_MergeScribble(RAMReference self, RAMReference other) {
  const uint32_t used = Scribble_UsedSize(self), added = Scribble_UsedSize(other);
  if (added == 0) return;
  // Growing may move data, so both stream addresses are taken after it, while the old length is
  // kept in `used` as the place to append.
  Scribble_ResizeScribbleData(self, int32_t(added));
  const Box mine = ContentBoxOf(self), theirs = ContentBoxOf(other);
  const Address stream = Object_BeginModifyExtra(self);
  CopyBytesWithoutDispatching(Stream(other), stream + used, added);
  // Only the strokes from offset `used` on are shifted, from the other box's corner to this one's.
  // With theirs.left 900 and mine.left 600, a start at 10 becomes 310, the same place on the
  // screen.
  OffsetStartPoints(stream, used + added, {theirs.left - mine.left, theirs.top - mine.top}, used);
  Object_EndModifyExtra(self);
}

// Absorbs the scribbles that directly follow this one in the same style, and stops at the first
// view that is anything else, so ink is not carried past another view. Stamp-like scribbles
// neither absorb nor are absorbed.
void Scribble_Stabilize(RAMReference self) {
  const RAMReference superview = Viewable_Superview(self);
  if (Scribble_StampLike(self) || !Exists(superview) || Object_Finalized(superview)) return;
  DontDirty();
  bool merged = false;
  const RAMReference style = HasLineStyleAttribute_LineStyle(self);
  // The next view is asked for again after each round, because the one just merged has been
  // destroyed.
  for (RAMReference next = Viewable_Next(self);
       IsScribble(next) && !Scribble_StampLike(next) && SameLineStyle(style, HasLineStyleAttribute_LineStyle(next));
       next = Viewable_Next(self)) {
    Scribble_MergeScribble(self, next);
    Object_Destroy(next);
    merged = true;
  }
  // One fit after all the merges is enough: the box stays put during the loop, so every merged
  // stroke was shifted to the same corner.
  if (merged) Scribble_AdjustSize(self);
  DoDirty();
  // Merging can leave up to kGrowthSlack free bytes; a change of 0 gives them back.
  if (Scribble_FreeBytes(self) != 0) Scribble_ResizeScribbleData(self, 0);
}

void Scribble_SetLineStyle(RAMReference self, RAMReference style) {
  if (SameLineStyle(HasLineStyleAttribute_LineStyle(self), style)) return;
  Inherited(self, operation_SetLineStyle, Arguments(style.Value()));
  // A new pen can be thicker or thinner, and the margin round the ink depends on it.
  Scribble_AdjustSize(self);
}

void Scribble_Finished(RAMReference self, RAMReference container) {
  Scribble_AdjustSize(self);
  if (!container.IsNil() && container != Viewable_Superview(self)) Viewable_SwitchContainer(self, container);
}

bool Scribble_HasErasablePiece(RAMReference self) {
  return Answers(self, operation_CanDelete) && Answers(self, operation_CanMove) && Answers(self, operation_Visible) &&
         !Scribble_StampLike(self);
}

// Splits off the last stroke as a scribble of its own, so that it can be erased alone. A scribble
// of at most one stroke is itself the piece. If strokes start at 0, 40 and 90 in a stream of 130
// bytes, the piece takes the 40 bytes from 90 and this scribble keeps the first 90.
RAMReference Scribble_ErasablePiece(RAMReference self) {
  if (RAMReference(Inherited(self, operation_ErasablePiece)).IsNil() || Scribble_StampLike(self)) return nilObject;
  const uint32_t used = Scribble_UsedSize(self);
  if (StrokeCount(Stream(self), used) <= 1) return self;
  const uint32_t last = LastStrokeOffset(Stream(self), used);
  Ask(self, operation_DirtyHide);
  DontDirty();
  // The scribble is passed as the data object with an offset, not an address, since creating the
  // piece may move the stream. The bounds are null because the piece's place is copied from this
  // scribble below.
  const NewScribbleParameters parameters{
      0, HasLineStyleAttribute_LineStyle(self).Value(), self.Value(), last, used - last, nullptr};
  const RAMReference piece = Object_NewNear(kScribbleClass, self, HostWord(&parameters));
  // The stroke is cut off only now, after the piece has copied it.
  Scribble_ResizeScribbleData(self, -int32_t(used - last));
  Dot origin{}, size{};
  Ask(self, operation_RelativeOrigin, Arguments(HostWord(&origin)));
  Ask(self, operation_ContentSize, Arguments(HostWord(&size)));
  // The piece first takes the same origin and size, so that its start point, still relative to the
  // old box, means the same place. Only then can Scribble_AdjustSize fit each of the two to its
  // own ink.
  Ask(piece, operation_SetRelativeOrigin, Arguments(HostWord(&origin)));
  Ask(piece, operation_SetContentSize, Arguments(HostWord(&size)));
  WriteReferenceField(piece, _Viewable_labelStyle_fixedOffset_,
                      ReadReferenceField(self, _Viewable_labelStyle_fixedOffset_));
  const RAMReference superview = Viewable_Superview(self);
  // One place after this scribble keeps the piece next to it in the superview's order, where its
  // stroke was already the later one.
  if (Exists(superview)) Viewable_SwitchContainerAt(piece, superview, Viewable_Search(superview, self) + 1, false);
  Scribble_AdjustSize(piece);
  Scribble_AdjustSize(self);
  DoDirty();
  Ask(piece, operation_DirtyShow);
  Ask(self, operation_DirtyShow);
  return piece;
}

bool Scribble_HitTest(RAMReference self, const Box& box) {
  return ScribbleHitTest(Stream(self), Scribble_UsedSize(self), PlacementOf(self), box);
}

int32_t Scribble_CalcInsidePart(RAMReference self, const Dot& dot) {
  // The eraser passes through ink to the container, which erases it.
  if (Exists(iCurrentTool) && Object_Implements(iCurrentTool, kEraseToolClass)) return 0;
  Box box{dot.h - kHitSlop, dot.v - kHitSlop, dot.h + kHitSlop, dot.v + kHitSlop};
  // A touch whose whole box falls off the screen hits nothing.
  if (!ClampToScreen(&box)) return 0;
  return Scribble_HitTest(self, box) ? 5 : 0;
}

// Rewrites the stream without the ink inside the box. The caller's box is itself cut to the
// screen. Several calls may follow one another during a gesture; Scribble_CollapseErasedSegments
// then tidies up.
void Scribble_EraseRegion(RAMReference self, Box* box) {
  if (!ClampToScreen(box)) return;
  const uint32_t used = Scribble_UsedSize(self);
  if (used == 0) return;
  // A first walk counts the rewritten stream's bytes: a stroke whose short
  // moves keep crossing the box's edge can need five bytes for each one.
  // The buffer is made ready before the stream is walked again, since
  // making it may move the scribble's data.
  StrokeWriter count = StrokeWriter::Counter();
  // A false answer from the counting walk leaves the stream untouched and makes no buffer.
  if (!EraseStrokes(Stream(self), used, PlacementOf(self), *box, count)) return;
  // For 100 used bytes the first figure is 316, so a count of 250 gets a buffer of at least 316
  // and a count of 400 one of at least 400. The generous figure makes it likelier that the next
  // call can use the same buffer.
  const Address buffer = EnsureEraseBuffer(std::max(3 * used + 16, count.Length()));
  StrokeWriter out(buffer, gScribbleEraseBufferSize);
  // The same stream, placement and box as in the counting walk, so the bytes written are the bytes
  // counted.
  EraseStrokes(Stream(self), used, PlacementOf(self), *box, out);
  ReplaceStream(self, out.Base(), out.Length());
}

// Closes a run of erasing: frees the shared buffer, shortens the stream in place and trims it. The
// scribble destroys itself when no ink is left, so a caller must not use it afterwards without
// checking that it still exists.
void Scribble_CollapseErasedSegments(RAMReference self) {
  ReleaseEraseBuffer();
  const uint32_t used = Scribble_UsedSize(self);
  if (used == 0) {
    Object_Destroy(self);
    return;
  }
  const Address stream = Object_BeginModifyExtra(self);
  const uint32_t tidied = CollapseErasedMoves(stream, used);
  Object_EndModifyExtra(self);
  // The change is negative when moves were collapsed, such as 150 - 200 = -50. It is 0 when there
  // is only slack to give back.
  if (tidied != used || Scribble_FreeBytes(self) != 0)
    Scribble_ResizeScribbleData(self, int32_t(tidied) - int32_t(used));
  if (Scribble_UsedSize(self) == 0) Object_Destroy(self);
}

// Makes a new scribble with the ink redrawn from the source box to the destination box; this one
// is not changed. The copy belongs to the caller, and Scribble_Draw destroys its own after use.
RAMReference Scribble_StretchedCopy(RAMReference self, const Box& source, const Box& destination) {
  const RAMReference copy = Object_CopyNear(self, self);
  const uint32_t used = Scribble_UsedSize(self);
  // Both boxes are taken relative to the source's corner, as the start points are. A source from
  // 100 to 300 and a destination from 100 to 500 become 0 to 200 and 0 to 400, twice the width.
  const Box from{0, 0, source.right - source.left, source.bottom - source.top};
  const Box to{destination.left - source.left, destination.top - source.top, destination.right - source.left,
               destination.bottom - source.top};
  // Each move stays one move of at most three bytes, and a stroke at least
  // ten bytes long, so three times the stream (plus room for a dot) holds
  // the copy: it is sized once, before either stream is walked, so that
  // neither moves during the walk.
  Object_SetExtraSize(copy, 3 * used + kResizeSlop);
  // All of the new room is open to the writer, whatever free count the copy started with.
  SetFreeBytes(copy, 0);
  StrokeWriter out(Object_BeginModifyExtra(copy), Object_ExtraSize(copy));
  StretchStrokes(Stream(self), used, from, to, out);
  Object_EndModifyExtra(copy);
  // The copy is cut to the bytes written. If the writer ran out of room the copy is left empty, so
  // that no half-written stroke is walked later.
  Object_SetExtraSize(copy, out.Overflowed() ? 0 : out.Length());
  SetFreeBytes(copy, 0);
  Scribble_AdjustSize(copy);
  return copy;
}

bool Scribble_CanAcceptCoupon(RAMReference self, RAMReference coupon, int32_t part) {
  // Shadow coupons are refused before the inherited answer is asked for.
  if (Exists(coupon) && Object_Implements(coupon, kShadowCouponClass)) return false;
  return Inherited(self, operation_CanAcceptCoupon, Arguments(coupon.Value(), uint32_t(part))) & 0xFF;
}

int32_t Scribble_CanDrawIn(RAMReference self) {
  if (Scribble_StampLike(self)) return -1;
  return int32_t(Inherited(self, operation_CanDrawIn));
}

// Ink at its original size is drawn straight from its own stream at the content box's corner. When
// the set-up asks for scaling, a temporary stretched copy is drawn instead, and when the set-up
// fails nothing is drawn.
void Scribble_Draw(RAMReference self) {
  const Box content = ContentBoxOf(self);
  Dot original{};
  Scribble_OriginalSize(self, &original);
  scribble_drawing::ScribbleStroker stroker;
  if (!scribble_drawing::SetUpScribbleDraw(&stroker, &content, &original, HasLineStyleAttribute_LineStyle(self),
                                           Viewable_Highlighted(self)))
    return;
  if (!stroker.shouldScale) {
    scribble_drawing::DrawStrokes(stroker, self, 0, Scribble_UsedSize(self), {content.left, content.top});
    return;
  }
  // Stretched ink is drawn from a stretched copy, which goes afterwards.
  const RAMReference copy = Scribble_StretchedCopy(self, stroker.srcBox, stroker.dstBox);
  // The copy was fitted to its own ink, so its corner can differ from this scribble's and must be
  // the one used.
  const Box placed = ContentBoxOf(copy);
  scribble_drawing::DrawStrokes(stroker, copy, 0, Scribble_UsedSize(copy), {placed.left, placed.top});
  DontDirty();
  Object_Destroy(copy);
  DoDirty();
}

// Draws a flat data block without making an object of it: DrawStrokes gets nil and an address
// where Scribble_Draw gives an object and an offset. The destination has the block's original
// size, so the ink is not stretched.
void DrawScribbleDataAt(Address block, const Dot& at, RAMReference lineStyle) {
  const ScribbleDataView view(block);
  const uint32_t count = view.ByteCount();
  // A count below the header's length would wrap round in the subtraction further down.
  if (count < ScribbleDataView::kHeaderBytes) return;
  const Dot size = view.OriginalSize();
  const Box destination{at.h, at.v, at.h + size.h, at.v + size.v};
  scribble_drawing::ScribbleStroker stroker;
  if (!scribble_drawing::SetUpScribbleDraw(&stroker, &destination, &size, lineStyle, false)) return;
  scribble_drawing::DrawStrokes(stroker, nilObject, view.Stream().Value(), count - ScribbleDataView::kHeaderBytes, at);
}

// Lets the classes above choose first, then lifts the target to its superview for writing and
// touch tools, so that they act on what contains the ink and not on the ink. Holding the option
// key at the start of the touch, or a stamp-like scribble, keeps the inherited choice.
void Scribble_ConstrainToolTarget(RAMReference self, RAMReference touchInput, RAMReference* tool,
                                  RAMReference* target) {
  Inherited(self, operation_ConstrainToolTarget, Arguments(touchInput.Value(), HostWord(tool), HostWord(target)));
  if (!IsWritingOrTouchTool(*tool) || Scribble_StampLike(self)) return;
  if (Exists(touchInput) && Answers(touchInput, operation_StartOptionKey)) return;
  if (Exists(*target)) *target = Viewable_Superview(*target);
}

Address StrokeScribbleIntrinsic(const scribble_raster::InkRaster& raster, const PixelBox* clip, uint32_t pattern,
                                int32_t span, PixelDot start, Address moves) {
  // The moves end at their zero byte; the limit only keeps a stroke that
  // has none from walking on through memory.
  const uint32_t end = moves.Value() + kLongestCalledStroke;
  // If the sum passes the top of the 32-bit range it comes out smaller than the start; the limit
  // is then the highest address.
  const Address limit(end < moves.Value() ? 0xFFFFFFFFu : end);
  return scribble_raster::StrokeScribble(raster, clip, pattern, span, start, moves, limit);
}

// Forgets the buffer without destroying it, unlike ReleaseEraseBuffer.
void Scribble_ReinitializeClass() {
  gScribbleEraseBuffer = Address();
  gScribbleEraseBufferSize = 0;
}

namespace {

using namespace graphics_routines;

// Slots 0 to 26 are operations, 27 to 30 intrinsics and 31 the class operation. Each number is
// repeated in kRoutineNames, so a changed slot must be changed there as well.
constexpr CodeWord Code(uint32_t slot) { return drawing_code_words::kScribble + slot; }

using drawing_calls::No;
using drawing_calls::Yes;

// Each row joins an operation number and a code word to a small function that unpacks the argument
// words. The object comes as the first parameter, so words[0] is the first argument after it.
constexpr GraphicsRoutine kOperations[] = {
    {operation_CollapseErasedSegments.Value(), Code(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Scribble_CollapseErasedSegments(Ref(s));
       return 0;
     }},
    {operation_EraseRegion.Value(), Code(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Scribble_EraseRegion(Ref(s), P<Box>(a.words[0]));
       return 0;
     }},
    {operation_SetLineStyle.Value(), Code(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Scribble_SetLineStyle(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_ExtraSizeActuallyUsed.Value(), Code(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Scribble_UsedSize(Ref(s)); }},
    {operation_Stabilize.Value(), Code(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Scribble_Stabilize(Ref(s));
       return 0;
     }},
    {operation_Finished.Value(), Code(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Scribble_Finished(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_MergeScribble.Value(), Code(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Scribble_MergeScribble(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_StretchedCopy.Value(), Code(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Scribble_StretchedCopy(Ref(s), *P<const Box>(a.words[0]), *P<const Box>(a.words[1])).Value();
     }},
    {operation_OriginalSize.Value(), Code(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Scribble_OriginalSize(Ref(s), P<Dot>(a.words[0]));
       return 0;
     }},
    {operation_SetOriginalSize.Value(), Code(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Scribble_SetOriginalSize(Ref(s), *P<const Dot>(a.words[0]));
       return 0;
     }},
    {operation_ScribbleDataSize.Value(), Code(10),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Scribble_ScribbleDataSize(Ref(s)); }},
    {operation_ConvertToScribbleData.Value(), Code(11),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Scribble_ConvertToScribbleData(Ref(s), Address(W(a.words[0])));
       return 0;
     }},
    {operation_SetScribbleData.Value(), Code(12),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Scribble_SetScribbleData(Ref(s), Address(W(a.words[0])));
       return 0;
     }},
    {operation_HasErasablePiece.Value(), Code(13),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Scribble_HasErasablePiece(Ref(s)) ? 1 : 0; }},
    {operation_CanAccept.Value(), Code(14), No},
    {operation_CanAcceptCoupon.Value(), Code(15),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Scribble_CanAcceptCoupon(Ref(s), Ref(a.words[0]), I(a.words[1])) ? 1 : 0;
     }},
    {operation_CalcInsidePart.Value(), Code(16),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return uint32_t(Scribble_CalcInsidePart(Ref(s), *P<const Dot>(a.words[0])));
     }},
    {operation_CanStretch.Value(), Code(17), No},
    {operation_AutoMove.Value(), Code(18), Yes},
    {operation_CanDrawIn.Value(), Code(19),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(Scribble_CanDrawIn(Ref(s))); }},
    {operation_CalcBoundsBox.Value(), Code(20),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Scribble_CalcBoundsBox(Ref(s), P<Box>(a.words[0]));
       return 0;
     }},
    {operation_Clear.Value(), Code(21),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Scribble_Clear(Ref(s));
       return 0;
     }},
    {operation_AdjustSize.Value(), Code(22),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Scribble_AdjustSize(Ref(s));
       return 0;
     }},
    {operation_ErasablePiece.Value(), Code(23),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Scribble_ErasablePiece(Ref(s)).Value(); }},
    {operation_Init.Value(), Code(24),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Scribble_Init(Ref(s), P<const NewScribbleParameters>(a.words[0]));
       return 0;
     }},
    {operation_Draw.Value(), Code(25),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Scribble_Draw(Ref(s));
       return 0;
     }},
    {operation_ConstrainToolTarget.Value(), Code(26),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Scribble_ConstrainToolTarget(Ref(s), Ref(a.words[0]), P<RAMReference>(a.words[1]), P<RAMReference>(a.words[2]));
       return 0;
     }},
};

// An intrinsic's first argument comes as the first word, the rest after it.
constexpr GraphicsRoutine kIntrinsics[] = {
    {intrinsic_DrawScribbleDataAt.Value(), Code(27),
     [](ArgumentWord block, A a, uint32_t) -> ArgumentWord {
       DrawScribbleDataAt(Address(W(block)), *P<const Dot>(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {intrinsic_GetLogicalDataSize.Value(), Code(28),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Scribble_UsedSize(Ref(s)); }},
    {intrinsic_SizeOfBox.Value(), Code(29),
     [](ArgumentWord box, A a, uint32_t) -> ArgumentWord {
       *P<Dot>(a.words[0]) = SizeOf(*P<const Box>(box));
       return 0;
     }},
    {intrinsic_ResizeScribbleData.Value(), Code(30),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Scribble_ResizeScribbleData(Ref(s), I(a.words[0]));
       return 0;
     }},
    {intrinsic_StrokeScribble.Value(), drawing_code_words::kScribbleDrawing + 0,
     [](ArgumentWord pixels, A a, uint32_t) -> ArgumentWord {
       const PixelBox* port = P<const PixelBox>(a.words[0]);
       const PixelDot* start = P<const PixelDot>(a.words[6]);
       // Both pointers are read through below, so a null one ends the call with 0.
       if (port == nullptr || start == nullptr) return 0;
       const scribble_raster::InkRaster raster{Address(W(pixels)), *port, W(a.words[1]), W(a.words[2])};
       const Address moves(W(a.words[7]));
       return StrokeScribbleIntrinsic(raster, P<const PixelBox>(a.words[3]), W(a.words[4]), I(a.words[5]), *start,
                                      moves)
           .Value();
     }},
    {intrinsic_SetUpScribbleDraw.Value(), drawing_code_words::kScribbleDrawing + 1,
     [](ArgumentWord stroker, A a, uint32_t) -> ArgumentWord {
       // A null stroker gives 0, the same answer as a set-up that fails.
       if (P<scribble_drawing::ScribbleStroker>(stroker) == nullptr) return 0;
       return scribble_drawing::SetUpScribbleDraw(P<scribble_drawing::ScribbleStroker>(stroker),
                                                  P<const Box>(a.words[0]), P<const Dot>(a.words[1]),
                                                  Ref(a.words[2]), (W(a.words[3]) & 0xFF) != 0)
                  ? 1
                  : 0;
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Scribble_CollapseErasedSegments", Code(0)},
    {"Scribble_EraseRegion", Code(1)},
    {"Scribble_SetLineStyle", Code(2)},
    {"Scribble_ExtraSizeActuallyUsed", Code(3)},
    {"Scribble_Stabilize", Code(4)},
    {"Scribble_Finished", Code(5)},
    {"Scribble_MergeScribble", Code(6)},
    {"Scribble_StretchedCopy", Code(7)},
    {"Scribble_OriginalSize", Code(8)},
    {"Scribble_SetOriginalSize", Code(9)},
    {"Scribble_ScribbleDataSize", Code(10)},
    {"Scribble_ConvertToScribbleData", Code(11)},
    {"Scribble_SetScribbleData", Code(12)},
    {"Scribble_HasErasablePiece", Code(13)},
    {"Scribble_CanAccept", Code(14)},
    {"Scribble_CanAcceptCoupon", Code(15)},
    {"Scribble_CalcInsidePart", Code(16)},
    {"Scribble_CanStretch", Code(17)},
    {"Scribble_AutoMove", Code(18)},
    {"Scribble_CanDrawIn", Code(19)},
    {"Scribble_CalcBoundsBox", Code(20)},
    {"Scribble_Clear", Code(21)},
    {"Scribble_AdjustSize", Code(22)},
    {"Scribble_ErasablePiece", Code(23)},
    {"Scribble_Init", Code(24)},
    {"Scribble_Draw", Code(25)},
    {"Scribble_ConstrainToolTarget", Code(26)},
    {"Scribble_DrawScribbleDataAt", Code(27)},
    {"Scribble_GetLogicalDataSize", Code(28)},
    {"Scribble_SizeOfBox", Code(29)},
    {"Scribble_ResizeScribbleData", Code(30)},
    {"Scribble_InitialExtraSize", Code(31)},
    {"Scribble_StrokeScribble", drawing_code_words::kScribbleDrawing + 0},
    {"Scribble_SetUpScribbleDraw", drawing_code_words::kScribbleDrawing + 1},
};

}  // namespace

std::span<const SystemMethod> ScribbleOperations() { return kOperationMethods; }

// Named once because the routine table and the class's method list must carry the same code word
// to meet.
constexpr CodeWord kInitialExtraSizeCode = Code(31);

// Kept apart from kOperations because the first word here is a class number: the size is asked for
// before there is an object.
const native_routine_table::Routine kClassRoutines[] = {
    {kInitialExtraSizeCode,
     [](ArgumentWord k, A a, uint32_t) -> ArgumentWord {
       return Scribble_InitialExtraSize(ClassNumber(uint32_t(k)), *reinterpret_cast<ExtraBehest*>(a.words[0]),
                                        reinterpret_cast<const NewScribbleParameters*>(a.words[1]));
     }},
};

std::span<const GraphicsRoutine> ScribbleIntrinsics() { return kIntrinsics; }

std::vector<SystemMethod> ScribbleClassOperations() {
  return {{kInitialExtraSizeClassOperation.Value(), kNativeMethodKind, kInitialExtraSizeCode}};
}

void EnterScribbleRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterSystemRoutines(kClassRoutines);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
