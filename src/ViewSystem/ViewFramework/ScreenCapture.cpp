/*
 * Keeps a band of the buffer canvas in a packed buffer object and puts it back later, using the
 * table of dirty boxes to know which pixels are out of date. CaptureScreen writes the bounds of
 * the dirty part first and the packed rows behind them; RestoreScreen reads the same layout, so
 * the two must change together. A separate path refills the whole canvas after waking from the
 * unpacked bytes held in iPowerDownScreenCache, and then clears that variable. The tables at the
 * end wrap these functions as intrinsics and operations, which EnterScreenCaptureRoutines
 * registers.
 */
#include "ViewSystem/ViewFramework/ScreenCapture.h"

#include "Boot/DeviceIndependent/SetUpScreens.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/Pixels.h"
#include "BuildingBlocks/Graphics/ScreenPacking.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/FillBoxToBox.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectFlags.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/Packages/PackageReinitialization.h"
#include "Utilities/ByteCopying.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"

#define TAVEL_GENERATED_HEADER "CapturedScreenBuffer.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CapturedScreenBuffer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "System.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "SystemNumbers.h"

static_assert(kCapturedScreenBufferClass == CapturedScreenBuffer_);

namespace {

// The worst case, 30840 + 963 + 17 = 31820 bytes, serves both as the size first allocated and as
// the free room asked for beforehand, because the real packed length is known only after packing.
constexpr uint32_t kPackedSize = MaxPackedScreenSize(kCaptureRows, kCaptureWordsPerRow);

// A reference that is not nil may still have no object behind it, so both are tested, nil first.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// The capture area in units of the given size of a pixel.
Box CaptureArea(int32_t h, int32_t v) {
  // The bottom edge is exclusive: at 256 units a pixel the box is left 0, top 6144, right 122880,
  // bottom 71936, where 71936 is row 281 and the last row captured is 280.
  return Box{0, int32_t(kCaptureTopRow) * v, int32_t(kCaptureWidth) * h,
             int32_t(kCaptureTopRow + kCaptureRows) * v};
}

// Each box is clipped to the area before it is added, so the accumulator cannot grow past the
// area; a box that misses it adds nothing.
void UnionIntersectedBox(Box& accumulator, const Box& a, const Box& b) {
  Box meet;
  if (SectBox(meet, a, b)) UnionBox(accumulator, accumulator, meet);
}

bool CapturesEnabled() {
  return Exists(iSystem) && ReadBitField(iSystem, TAVEL_BIT_FIELD(_System_sceneCapturesEnabled_fixedOffset_)) != 0;
}

// The part of the area that is dirty now: what the table and a background
// waiting to be put back will draw anew.
Box DirtyPartOf(const Box& area) {
  // The parts are gathered into one box, which may therefore also cover clean pixels lying between
  // two dirty boxes. That costs some extra drawing after a restore but loses no dirty pixel.
  Box dirty{};
  for (uint32_t i = 0; i < NumDirtyBoxes(); ++i) UnionIntersectedBox(dirty, area, DirtyBoxAt(i).box);
  const SaveBehindState saved = SaveBehind();
  if (saved.hiding) UnionIntersectedBox(dirty, area, saved.hidingBounds);
  return dirty;
}

// Only a memory device tells how much room it has left.
bool MemoryShortNear(RAMReference near) {
  const RAMReference container = Object_ObjectContainer(near);
  // An answer of false here means only that the room is unknown: the capture goes on, and
  // CaptureScreen catches the allocation failure if there is one.
  if (!Exists(container) || !Object_Implements(container, kMemoryDeviceClass)) return false;
  // Just the low byte of the answer word carries the truth value.
  if ((ObjectMethod(container.Value(), kMemoryDeviceLowOnMemoryOperation) & 0xFF) != 0) return true;
  return uint32_t(ObjectMethod(container.Value(), operation_TotalFreeBytes)) < kPackedSize;
}

// Four words in the order left, top, right, bottom fill the kCapturedBoxBytes at the front of a
// capture. LoadBox must read them in the same order and casts them back to signed values.
void StoreBox(Address at, const Box& box) {
  Board::Store32(at, uint32_t(box.left));
  Board::Store32(at + 4, uint32_t(box.top));
  Board::Store32(at + 8, uint32_t(box.right));
  Board::Store32(at + 12, uint32_t(box.bottom));
}

Box LoadBox(Address at) {
  return Box{int32_t(Board::Load32(at)), int32_t(Board::Load32(at + 4)), int32_t(Board::Load32(at + 8)),
             int32_t(Board::Load32(at + 12))};
}

// An empty box or an absent screen is passed over, so callers need not check: a capture taken with
// nothing dirty hands in an empty box on restoring.
void DirtyOnScreen(const Box& box) {
  if (Exists(iScreen) && NotEmptyBox(box)) ObjectMethod(iScreen.Value(), operation_DirtyBox, Arguments(HostWord(&box)));
}

}  // namespace

// All the cheap refusals come before the allocation, and each gives nil, so a caller has to manage
// without a capture.
RAMReference CaptureScreen(RAMReference near) {
  if (dontDrawLevel != 0 || !CapturesEnabled() || !Exists(bufferCanvas)) return nilObject;
  const PixelMapRecord map = ReadPixelMapFields(bufferCanvas);
  // Power 1 is 2 bits a pixel, the depth at which 480 pixels fill exactly the 30 words a row that
  // are packed below.
  if (map.portPower != 1) return nilObject;
  const Box capture = CaptureArea(256, 256);
  const Box dirty = DirtyPartOf(capture);
  if (EqualBox(dirty, capture) || MemoryShortNear(near)) return nilObject;
  RAMReference buffer;
  // The reference is declared outside the lambda so that the failure path can see whether a buffer
  // was made and destroy it.
  const RAMReference failure = CatchByClass(kOutOfMemoryExceptionClass, [&] {
    buffer = Buffer_NewBufferNear(kCapturedScreenBufferClass, near, kPackedSize);
  });
  if (!failure.IsNil()) {
    if (Exists(buffer)) Object_Destroy(buffer);
    return nilObject;
  }
  // The raw addresses of the buffer and the pixels are used only between their Begin and End
  // calls; the buffer is resized after both have ended.
  const Address extra = Object_BeginModifyExtra(buffer);
  StoreBox(extra, dirty);
  const PixelHandle pixels = ReadPixelsOf(map.portPixels, nullptr);
  const Address raster = BeginReadPixels(pixels.buffer, pixels.offset);
  // Packing starts 24 rows into the raster. The distance between rows is the canvas's own portRow,
  // which need not equal the 120 bytes packed from each.
  const uint32_t packed = PackScreen(raster + kCaptureTopRow * map.portRow, kCaptureWordsPerRow, map.portRow,
                                     kCaptureRows, extra + kCapturedBoxBytes);
  EndReadPixels(pixels.buffer);
  Object_EndModifyExtra(buffer);
  // The unused tail is given back. The size left is also the one record of the packed length: 5000
  // packed bytes make an extra of 5016, and RestoreScreen takes the 16 off again.
  Object_SetExtraSize(buffer, packed + kCapturedBoxBytes);
  // A purgeable capture can be gone by the time it is wanted, which is why RestoreScreen begins by
  // testing that it exists.
  if (Object_NearTransient(buffer)) Object_SetPurgeable(buffer, true);
  return buffer;
}

bool RestoreScreen(RAMReference buffer) {
  if constexpr (kSimulatorBuild) {
    if (dontDrawLevel != 0)
      DebugWarning("dontDrawLevel is %ld in RestoreScreen", static_cast<long>(int32_t(dontDrawLevel)));
  }
  if (!Exists(buffer) || !Exists(bufferCanvas) || !Exists(screenCanvas)) return false;
  const ClassNumber kind = Object_ClassNumberOfObject(buffer);
  // A plain buffer is accepted as well as the capture class; the bytes of any other object are not
  // read as a capture.
  if (kind != kCapturedScreenBufferClass && kind != kBufferClass) return false;
  const PixelMapRecord map = ReadPixelMapFields(bufferCanvas);
  const uint32_t size = Object_ExtraSize(buffer);
  // Fewer than 16 bytes would make the unsigned size - kCapturedBoxBytes below wrap to a huge
  // length. Exactly 16 passes, with a packed length of zero.
  if (map.portPower != 1 || size < kCapturedBoxBytes) return false;
  PixelDot pixel{256, 256};
  ObjectMethod(screenCanvas.Value(), operation_ActualPixelSize, Arguments(HostWord(&pixel)));
  const Box capture = CaptureArea(pixel.h, pixel.v);
  const Address extra = Object_PeekExtra(buffer);
  const Box saved = LoadBox(extra);
  const PixelHandle pixels = ModifyPixelsOf(map.portPixels, nullptr);
  const Address raster = BeginModifyPixels(pixels.buffer, pixels.offset);
  const bool unpacked = UnpackScreen(extra + kCapturedBoxBytes, raster + kCaptureTopRow * map.portRow,
                                     kCaptureWordsPerRow, map.portRow, kCaptureRows, size - kCapturedBoxBytes);
  EndModifyPixels(pixels.buffer);
  if (!unpacked) {
    // A damaged capture may have written part of the rows: they are drawn
    // again.
    DirtyOnScreen(capture);
    return false;
  }
  // The order matters: the area is first cleared from the dirty table, since its pending drawing
  // is replaced by the restored pixels, and then the part that was dirty at capture is added. The
  // other way round, the subtraction would remove that part again and stale pixels would stay.
  SubtractFromDirtyBoxes(capture);
  DirtyScreenBox(&capture);
  DirtyOnScreen(saved);
  const SaveBehindState behind = SaveBehind();
  // A background still waiting to be put back would overwrite the restored pixels, so that is
  // stopped. What it still owed outside the capture area is then drawn in the ordinary way.
  if (behind.hiding && BoxHitsBox(behind.hidingBounds, capture)) {
    StopPuttingBackTheBackground();
    Box rest;
    DiffBox(rest, behind.hidingBounds, capture);
    DirtyOnScreen(rest);
  }
  return true;
}

void RestoreScreenAfterBooting() {
  // An indexical is resolved to the object it stands for, so that the object is what gets tested,
  // copied and destroyed, while the variable itself is reset at the end.
  const RAMReference cache = Object_IsIndexical(iPowerDownScreenCache) ? Object_DirectID(iPowerDownScreenCache)
                                                                        : iPowerDownScreenCache;
  if (Exists(cache)) {
    // Only pixels that fit the buffer canvas exactly are taken.
    const RAMReference storage = Exists(bufferCanvas) ? ReadPixelMapFields(bufferCanvas).portPixels : nilObject;
    // Missing storage counts as 0 bytes, which fails the next test and leads to a full redraw.
    const uint32_t count = Exists(storage) ? Object_ExtraSize(storage) : 0;
    if (count != 0 && Object_ExtraSize(cache) == count) {
      const PixelHandle pixels = ModifyPixelsOf(storage, nullptr);
      const Address raster = BeginModifyPixels(pixels.buffer, pixels.offset);
      CopyBytesWithoutDispatching(Object_PeekExtra(cache), raster, count);
      EndModifyPixels(pixels.buffer);
    } else {
      DirtyAll();
    }
    // The kept pixels are destroyed whether or not they fitted, so they are used at most once.
    Object_Destroy(cache);
  } else if (BootingForOutOfMemoryWindow() && Exists(bufferCanvas) && Exists(screenCanvas)) {
    Box content;
    if (Exists(iScreen)) Viewable_ContentBox(iScreen, &content);
    CopyBoxPixels(bufferCanvas, screenCanvas, content);
  } else {
    DirtyAll();
  }
  // An indexical stays in the variable and is itself set to nil; a plain reference is overwritten.
  // Either way a second call finds no kept pixels.
  if (Object_IsIndexical(iPowerDownScreenCache))
    Object_SetIndexical(iPowerDownScreenCache, nilObject);
  else
    iPowerDownScreenCache = nilObject;
}

namespace {

using namespace graphics_routines;

// The slot ties a routine to its name: the same number must stand in kIntrinsics and in
// kRoutineNames.
constexpr CodeWord CaptureCode(uint32_t slot) { return SystemCode(9970 + slot); }

// The lambdas turn argument words into references and results back into words, a bool becoming 1
// or 0.
const GraphicsRoutine kIntrinsics[] = {
    {intrinsic_CaptureScreen.Value(), CaptureCode(0),
     [](ArgumentWord near, A, uint32_t) -> ArgumentWord { return CaptureScreen(Ref(near)).Value(); }},
    {intrinsic_RestoreScreen.Value(), CaptureCode(1),
     [](ArgumentWord buffer, A, uint32_t) -> ArgumentWord { return RestoreScreen(Ref(buffer)) ? 1 : 0; }},
    {intrinsic_RestoreScreenAfterBooting.Value(), CaptureCode(2),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       RestoreScreenAfterBooting();
       return 0;
     }},
};

// The capture's owner, in its one field: a scene keeps its capture while
// it is closed and must hear of its purge.
constexpr CodeWord CaptureOwnerCode(uint32_t slot) { return SystemCode(17990 + slot); }

const GraphicsRoutine kBufferOperations[] = {
    {operation_PurgeableOwner.Value(), CaptureOwnerCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return ReadReferenceField(Ref(s), _CapturedScreenBuffer_purgeableOwner_fixedOffset_).Value();
     }},
    {operation_SetPurgeableOwner.Value(), CaptureOwnerCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteReferenceField(Ref(s), _CapturedScreenBuffer_purgeableOwner_fixedOffset_, Ref(a.words[0]));
       return 0;
     }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"CapturedScreenBuffer_PurgeableOwner", CaptureOwnerCode(0)},
    {"CapturedScreenBuffer_SetPurgeableOwner", CaptureOwnerCode(1)},
    {"Viewable_CaptureScreen", CaptureCode(0)},
    {"Viewable_RestoreScreen", CaptureCode(1)},
    {"Viewable_RestoreScreenAfterBooting", CaptureCode(2)},
};

}  // namespace

std::span<const GraphicsRoutine> ScreenCaptureIntrinsics() { return kIntrinsics; }
std::span<const GraphicsRoutine> CapturedScreenBufferOperations() { return kBufferOperations; }

// Registers the three intrinsics and the two owner operations, then the names of all five.
void EnterScreenCaptureRoutines() {
  RegisterGraphicsRoutines(kIntrinsics);
  RegisterGraphicsRoutines(kBufferOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
