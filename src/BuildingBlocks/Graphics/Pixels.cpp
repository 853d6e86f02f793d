/*
 * Gives pixel storage its default behaviour: the raster lies in the storage object's own extra
 * data, and drawing code reaches it through a handle of buffer and offset. A caller gets the
 * handle by sending ReadPixels or ModifyPixels to the storage, then turns it into an address with
 * the matching Begin call and closes it with the matching End call. A nil buffer makes the offset
 * itself the address. Sizing is a class operation, so a raster can be measured before its storage
 * exists. The tables at the end bind these functions to operation, class operation and intrinsic
 * numbers.
 */
#include "BuildingBlocks/Graphics/Pixels.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Platform/Board/AddressSpace.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "BuildingBlocks/Graphics/GraphicsCodeWords.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

// The handle a storage leaves when its class answers neither ReadPixels nor
// ModifyPixels (a damaged method list): a buffer word naming no object,
// which the Begin calls refuse. Left nil, the default, it would send the
// caller's drawing to absolute address 0, over whatever lies there.
constexpr uint32_t kUnansweredBuffer = 1;
// Checked at compile time, because the Begin calls refuse the word only as long as it can never
// pass for a reference.
static_assert(!IsUsableReference(kUnansweredBuffer));

PixelHandle UnansweredHandle() {
  PixelHandle handle;
  handle.buffer = RAMReference(kUnansweredBuffer);
  return handle;
}

}  // namespace

// The method answers through the two out pointers into handle, so the preset buffer word survives
// when no method writes there.
PixelHandle ReadPixelsOf(RAMReference storage, const PixelBox* box) {
  PixelHandle handle = UnansweredHandle();
  ObjectMethod(storage.Value(), kReadPixelsOperation, Arguments(box, &handle.buffer, &handle.offset));
  return handle;
}

PixelHandle ModifyPixelsOf(RAMReference storage, const PixelBox* box) {
  PixelHandle handle = UnansweredHandle();
  ObjectMethod(storage.Value(), kModifyPixelsOperation, Arguments(box, &handle.buffer, &handle.offset));
  return handle;
}

void ResizePixelBuffer(RAMReference storage, uint32_t size) {
  ObjectMethod(storage.Value(), kResizePixelBufferOperation, Arguments(size));
}

uint32_t SizePixels(ClassNumber storageClass, PixelBox* box, uint16_t power, uint16_t* row) {
  // power is widened to fill an argument word, and GenericSizePixelsRoutine narrows it again. box
  // and row are written by the class's method, so both must outlive the call.
  return uint32_t(ClassMethod(storageClass, kSizePixelsClassOperation, Arguments(box, uint32_t(power), row)));
}

namespace {

// A buffer word that names no object (say a damaged method list sent
// another operation's arguments here) fails before its header, which could
// lie anywhere, is read: the word must name an object whose block (when it
// is reached directly) lies in readable memory.
void CheckBuffer(RAMReference buffer) {
  if (!Object_HasObject(buffer.Value())) Fail(iCannotFindObject);
  const Locator locator = Locator::Of(buffer);
  // With any hitches bit set the object is not reached directly, so its block pointer is not
  // tested here.
  if ((locator.FlagsAndClass() & Locator::hitchesMask) != 0) return;
  if (!Board::AddressSpace::IsCommittedRange(CommonHeader::OfData(locator.BlockPointer()).GetAddress(), 8))
    Fail(iCannotFindObject);
}

void CheckOffset(RAMReference buffer, uint32_t offset) {
  // An offset equal to the size passes, which lets offset 0 through for an empty storage. The size
  // is asked of the object itself, so CheckBuffer has to run first.
  TAVEL_CHECK_TEXT(offset <= Object_ExtraSize(buffer), "offset lies inside the pixel buffer");
}

}  // namespace

Address BeginReadPixels(RAMReference buffer, uint32_t offset) {
  if (buffer.IsNil()) return Address(offset);
  CheckBuffer(buffer);
  CheckOffset(buffer, offset);
  return Object_PeekExtra(buffer) + offset;
}

// Reading opens nothing that needs closing, whereas EndModifyPixels has an Object_BeginModifyExtra
// to balance.
void EndReadPixels(RAMReference) {}

Address BeginModifyPixels(RAMReference buffer, uint32_t offset) {
  if (buffer.IsNil()) return Address(offset);
  CheckBuffer(buffer);
  CheckOffset(buffer, offset);
  // Each successful call on a non-nil buffer needs one EndModifyPixels on the same buffer.
  return Object_BeginModifyExtra(buffer) + offset;
}

void EndModifyPixels(RAMReference buffer) {
  // Nil is skipped because BeginModifyPixels opened nothing for it.
  if (!buffer.IsNil()) Object_EndModifyExtra(buffer);
}

// Rebases box in place so that its top is 0 and its left falls within the first word, stores the
// bytes per row and returns the bytes to allocate. With power 3, left 5, right 13 and height 2,
// the box becomes 1 to 9, a row takes 8 bytes and the result is 20. Row bytes must fit 16 bits to
// survive in *row.
uint32_t GenericSizePixels(PixelBox* box, uint16_t power, uint16_t* row) {
  // Pixels per 32-bit word, minus one: 31 at power 0, 3 at power 3, 0 at power 5. It serves as the
  // mask for rounding to whole words.
  int32_t m = 31 >> power;
  // Masking rounds down for negative coordinates too: with m = 3, a left of -3 gives a = -4 and a
  // rebased left of 1.
  int32_t a = box->left & ~m;
  int32_t width = box->right - box->left;
  int32_t right = box->right - a;
  // Rounded from the width alone, not from the rebased right edge, so a row's last pixels may lie
  // in the word where the next row starts.
  int32_t wordsWidth = (width + m) & ~m;
  *box = {int16_t(box->left - a), 0, int16_t(right), int16_t(box->bottom - box->top)};
  uint32_t rowBytes = uint32_t(wordsWidth) << power >> 3;
  *row = uint16_t(rowBytes);
  // The last row has no following row to spill into, so the words it reaches past its own are
  // added once. In the example, right 9 rounds up to 12 against a row of 8 pixels, giving 4 bytes.
  uint32_t straddle = uint32_t(((right + m) & ~m) - wordsWidth) << power >> 3;
  // bottom is already the height here, since box was rewritten above.
  return rowBytes * uint32_t(box->bottom) + straddle;
}

// The storage is its own buffer and the raster starts at offset 0, whatever box is asked for. The
// function answers ModifyPixels as well; the difference between reading and writing lies in the
// Begin and End calls.
void Pixels_ReadPixels(RAMReference self, const PixelBox*, RAMReference* buffer, uint32_t* offset) {
  *buffer = self;
  *offset = 0;
}

void Pixels_ResizePixelBuffer(RAMReference self, uint32_t size) { Object_SetExtraSize(self, size); }

uint32_t Pixels_InitialExtraSize(ClassNumber, ExtraBehest& behest, const NewPixelsParameters* parameters) {
  // Set even when no parameters come and the size is 0.
  behest.clearExtra = 1;
  return parameters == nullptr ? 0 : parameters->initialSize;
}

const NewPixelsParameters* PixelsParametersOf(ArgumentWord word) {
  // Both a zero word and the no-parameters marker become null, which Pixels_InitialExtraSize takes
  // as size 0. The marker must be caught before the word is used as a pointer.
  if (word == 0 || IsNoInitParameters(word)) return nullptr;
  return HostPointer<const NewPixelsParameters*>(word);
}

using namespace graphics_routines;

// The first word, the class asked, is ignored: the size depends on the box and power alone.
ArgumentWord GenericSizePixelsRoutine(ArgumentWord, A a, uint32_t) {
  return GenericSizePixels(P<PixelBox>(a.words[0]), uint16_t(a.words[1]), P<uint16_t>(a.words[2]));
}

namespace {

using SystemRoutineCode::PixelStorageCode;


// The PixelStorageCode numbers run on through the three tables, 0 to 8, and kRoutineNames repeats
// them, so a renumbered entry must change in both places.
constexpr GraphicsRoutine kOperations[] = {
    {kReadPixelsOperation.Value(), PixelStorageCode(0), OpenPixelsRoutine<Pixels_ReadPixels>},
    {kModifyPixelsOperation.Value(), PixelStorageCode(1), OpenPixelsRoutine<Pixels_ReadPixels>},
    {kResizePixelBufferOperation.Value(), PixelStorageCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { Pixels_ResizePixelBuffer(Ref(s), W(a.words[0])); return 0; }},
};

constexpr GraphicsRoutine kClassOperations[] = {
    {kSizePixelsClassOperation.Value(), PixelStorageCode(3), GenericSizePixelsRoutine},
    {kInitialExtraSizeClassOperation.Value(), PixelStorageCode(4),
     [](ArgumentWord k, A a, uint32_t) -> ArgumentWord {
       return Pixels_InitialExtraSize(ClassNumber(W(k)), *P<ExtraBehest>(a.words[0]), PixelsParametersOf(a.words[1]));
     }},
};

// For these the first word is the handle's buffer, not the storage, and the Begin entries return
// the address as a plain word.
constexpr GraphicsRoutine kIntrinsics[] = {
    {kBeginReadPixelsIntrinsic.Value(), PixelStorageCode(5),
     [](ArgumentWord buffer, A a, uint32_t) -> ArgumentWord {
       return BeginReadPixels(Ref(buffer), W(a.words[0])).Value();
     }},
    {kEndReadPixelsIntrinsic.Value(), PixelStorageCode(6),
     [](ArgumentWord buffer, A, uint32_t) -> ArgumentWord { EndReadPixels(Ref(buffer)); return 0; }},
    {kBeginModifyPixelsIntrinsic.Value(), PixelStorageCode(7),
     [](ArgumentWord buffer, A a, uint32_t) -> ArgumentWord {
       return BeginModifyPixels(Ref(buffer), W(a.words[0])).Value();
     }},
    {kEndModifyPixelsIntrinsic.Value(), PixelStorageCode(8),
     [](ArgumentWord buffer, A, uint32_t) -> ArgumentWord { EndModifyPixels(Ref(buffer)); return 0; }},
};

// Built at namespace scope, so the spans handed out below stay valid for the whole run.
constexpr auto kOperationMethods = MethodsOf(kOperations);
constexpr auto kClassOperationMethods = MethodsOf(kClassOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Pixels_ReadPixels", PixelStorageCode(0)},
    {"Pixels_ModifyPixels", PixelStorageCode(1)},
    {"Pixels_ResizePixelBuffer", PixelStorageCode(2)},
    {"Pixels_SizePixels", PixelStorageCode(3)},
    {"Pixels_InitialExtraSize", PixelStorageCode(4)},
    {"Pixels_BeginReadPixels", PixelStorageCode(5)},
    {"Pixels_EndReadPixels", PixelStorageCode(6)},
    {"Pixels_BeginModifyPixels", PixelStorageCode(7)},
    {"Pixels_EndModifyPixels", PixelStorageCode(8)},
};

}  // namespace

std::span<const SystemMethod> PixelsOperations() { return kOperationMethods; }
std::span<const SystemMethod> PixelsClassOperations() { return kClassOperationMethods; }

// Registers the code of all three tables along with their names. The numbers reach classes and
// callers separately, through the two spans above and EnterPixelsIntrinsics.
void InstallPixelsRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kClassOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}

void EnterPixelsIntrinsics(IntrinsicTable table) { EnterGraphicsIntrinsics(table, kIntrinsics); }
