// The routine tables of Image: its operations in slot order (the automatic
// getters and setters of its flags and links have no code of their own),
// its class operations and its intrinsics.
#include <algorithm>
#include <array>

// The name defined here picks the header that the next include brings in, so each define must stay
// directly before its include. The asserts below take their compiled offsets and numbers from
// these headers.
#define TAVEL_GENERATED_HEADER "Image.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "BorderImage.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Image.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

#include "BuildingBlocks/Graphics/BorderImage.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/ImageContent.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "Underpinnings/ObjectFramework/ObjectCRC.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// The record views' offsets and the numbers the code calls by are the
// compiled classes'.
static_assert(ImageFields::nextImageOffset == _Image_nextImage_fixedOffset_ &&
              ImageFields::previousImageOffset == _Image_previousImage_fixedOffset_ &&
              ImageFields::imageSizeOffset == _Image_imageSize_h_fixedOffset_ &&
              ImageFields::resolutionOffset == _Image_resolution_fixedOffset_ &&
              ImageFields::depthOffset == _Image_depth_fixedOffset_ &&
              ImageFields::centerPtOffset == _Image_centerPt_h_fixedOffset_ &&
              ImageFields::size == _Image_fixedOffset_ + _Image_leafSize_);
// The seven flags share one byte, from its most significant bit.
static_assert(TAVEL_FIELD_BYTE(_Image_rectImage_fixedOffset_) == ImageFields::flagsOffset &&
              (0x80u >> TAVEL_FIELD_BIT(_Image_rectImage_fixedOffset_)) == ImageFields::kRectImage &&
              TAVEL_FIELD_BYTE(_Image_finePointing_fixedOffset_) == ImageFields::flagsOffset &&
              (0x80u >> TAVEL_FIELD_BIT(_Image_hasMask_fixedOffset_)) == ImageFields::kHasMask &&
              (0x80u >> TAVEL_FIELD_BIT(_Image_allBlack_fixedOffset_)) == ImageFields::kAllBlack &&
              (0x80u >> TAVEL_FIELD_BIT(_Image_containsName_fixedOffset_)) == ImageFields::kContainsName &&
              (0x80u >> TAVEL_FIELD_BIT(_Image_packed_fixedOffset_)) == ImageFields::kPacked &&
              (0x80u >> TAVEL_FIELD_BIT(_Image_aligned32_fixedOffset_)) == ImageFields::kAligned32 &&
              (0x80u >> TAVEL_FIELD_BIT(_Image_finePointing_fixedOffset_)) == ImageFields::kFinePointing);
// The same guard for the border image: its two rectangles must lie where the compiled class has
// them. The expected size is the offset at which the class's own fields start plus their length,
// so a field added on one side only stops the build.
static_assert(BorderImageFields::contentRectOffset == _BorderImage_contentRect_left_fixedOffset_ &&
              BorderImageFields::repeatRectOffset == _BorderImage_repeatRect_left_fixedOffset_ &&
              BorderImageFields::size == _BorderImage_fixedOffset_ + _BorderImage_leafSize_);
// A number that drifted from the compiled class would make a call reach another operation, so a
// mismatch stops the build here. The list takes in the automatic getters and setters of kAutomatic
// as well as operations that have a routine. An image operation added to the tables below needs
// its own comparison to get the same guard.
static_assert(kImageClass == Image_ && kImageBoundsBoxOperation == operation_ImageBoundsBox &&
              kRepeatThicknessOperation == operation_RepeatThickness &&
              kChangeImageOperation == operation_ChangeImage &&
              kDrawImageRotatedColoredOperation == operation_DrawImageRotatedColored &&
              kDrawImageRotatedShadowOperation == operation_DrawImageRotatedShadow &&
              kDrawImageOperation == operation_DrawImage && kDrawImageScaledOperation == operation_DrawImageScaled &&
              kImageBoundsBoxRotatedOperation == operation_ImageBoundsBoxRotated &&
              kImageBoundsDotOperation == operation_ImageBoundsDot && kShrinkImageOperation == operation_ShrinkImage &&
              kDrawBorderOperation == operation_DrawBorder && kBorderThicknessOperation == operation_BorderThickness &&
              kFinePointingOperation == operation_FinePointing &&
              kSetFinePointingOperation == operation_SetFinePointing &&
              kDrawComplexBorderShadowOperation == operation_DrawComplexBorderShadow &&
              kThicknessOperation == operation_Thickness && kImageContentBoxOperation == operation_ImageContentBox &&
              kDrawImageInBoxOperation == operation_DrawImageInBox &&
              kContainsNameOperation == operation_ContainsName &&
              kDrawImageTiledOperation == operation_DrawImageTiled && kNextImageOperation == operation_NextImage &&
              kSetNextImageOperation == operation_SetNextImage &&
              kPreviousImageOperation == operation_PreviousImage &&
              kSetPreviousImageOperation == operation_SetPreviousImage);
// Covers the eleven entries of kIntrinsics. Intrinsics are numbered apart from operations, hence
// the separate set of names.
static_assert(kImageAtIntrinsic == intrinsic_ImageAt && kFirstImageIntrinsic == intrinsic_FirstImage &&
              kLastImageIntrinsic == intrinsic_LastImage && kCachePixelMapIntrinsic == intrinsic_CachePixelMap &&
              kPixelsFromCacheIntrinsic == intrinsic_PixelsFromCache &&
              kImageBoundsBoxesIntrinsic == intrinsic_ImageBoundsBoxes &&
              kCreateImagePixelMapIntrinsic == intrinsic_CreateImagePixelMap &&
              kCreateMaskPixelMapIntrinsic == intrinsic_CreateMaskPixelMap &&
              kCreateRotatedPixelMapIntrinsic == intrinsic_CreateRotatedPixelMap &&
              kDrawBorderCommonIntrinsic == intrinsic_DrawBorderCommon &&
              kDrawImageCommonIntrinsic == intrinsic_DrawImageCommon);

namespace {

using namespace graphics_routines;

// Gives each routine its code word from a slot number, so slot 22 is SystemCode(6872). The three
// tables share one run of slots: 0 to 21 for operations, 22 and 23 for class operations, 24 to 34
// for intrinsics. kRoutineNames repeats the slots, so a renumbering has to be made in both places.
constexpr CodeWord ImageCode(uint32_t slot) { return SystemCode(6850 + slot); }

// An empty thickness, the answer of a plain image.
ArgumentWord EmptyThickness(ArgumentWord, A a, uint32_t) {
  *P<Box>(a.words[0]) = Box{};
  // The result went into the caller's box. Routines in these tables that have no value to answer
  // return 0 in the same way.
  return 0;
}

// Each entry joins an operation number, a code word and an adapter that turns the raw argument
// words into typed parameters. The receiver comes in separately, so a.words[0] is the first
// argument after it. Two pairs of operations share a routine and therefore a code word:
// ModifyPixels and ReadPixels use slot 1, RepeatThickness and BorderThickness slot 4. The 24
// entries thus need only 22 slots.
constexpr GraphicsRoutine kOperations[] = {
    {kCountOperation.Value(), ImageCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Image_Count(Ref(s)); }},
    {kModifyPixelsOperation.Value(), ImageCode(1), OpenPixelsRoutine<Image_ReadPixels>},
    {kReadPixelsOperation.Value(), ImageCode(1), OpenPixelsRoutine<Image_ReadPixels>},
    {kResizePixelBufferOperation.Value(), ImageCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Image_ResizePixelBuffer(Ref(s), W(a.words[0]));
       return 0;
     }},
    {kImageBoundsBoxOperation.Value(), ImageCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The first pointer is input and the second receives the box, so the caller must supply
       // storage for the result.
       Image_ImageBoundsBox(Ref(s), P<const Dot>(a.words[0]), P<Box>(a.words[1]));
       return 0;
     }},
    {kRepeatThicknessOperation.Value(), ImageCode(4), EmptyThickness},
    {kChangeImageOperation.Value(), ImageCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Size and center each arrive as a single word that PixelDotOfWord splits. The row size and
       // depth keep only their low 16 bits, so a depth word of 0x10008 arrives as 8. The pack flag
       // is taken from the low byte alone: 0x01 is true, 0x100 is false.
       Image_ChangeImage(Ref(s), PixelDotOfWord(W(a.words[0])), PixelDotOfWord(W(a.words[1])), Ref(a.words[2]),
                         uint16_t(a.words[3]), uint16_t(a.words[4]), uint8_t(a.words[5]) != 0);
       return 0;
     }},
    {kDrawImageRotatedColoredOperation.Value(), ImageCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the third word is a flag, and only its low byte counts; whatever the upper bytes
       // hold must not make it true. The other words around it are passed on as full words.
       Image_DrawImageRotatedColored(Ref(s), P<const Dot>(a.words[0]), W(a.words[1]), uint8_t(a.words[2]) != 0,
                                     W(a.words[3]), W(a.words[4]));
       return 0;
     }},
    {kDrawImageRotatedShadowOperation.Value(), ImageCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Image_DrawImageRotatedShadow(Ref(s), P<const Dot>(a.words[0]), W(a.words[1]), W(a.words[2]));
       return 0;
     }},
    {kDrawImageOperation.Value(), ImageCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Image_DrawImage(Ref(s), P<const Dot>(a.words[0]));
       return 0;
     }},
    {kDrawImageScaledOperation.Value(), ImageCode(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Takes a box where DrawImage takes a dot, so the pointer's type must match the operation:
       // a box read through a dot's pointer would lose its far edges.
       Image_DrawImageScaled(Ref(s), P<const Box>(a.words[0]));
       return 0;
     }},
    {kImageBoundsBoxRotatedOperation.Value(), ImageCode(10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The result box is the third word here, not the second as in ImageBoundsBox, because an
       // extra value word comes between the input and the output.
       Image_ImageBoundsBoxRotated(Ref(s), P<const Dot>(a.words[0]), W(a.words[1]), P<Box>(a.words[2]));
       return 0;
     }},
    {kImageBoundsDotOperation.Value(), ImageCode(11),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The bool is turned into exactly 1 or 0, so the caller can test the whole answer word.
       return Image_ImageBoundsDot(Ref(s), P<const Dot>(a.words[0]), I(a.words[1]), W(a.words[2])) ? 1 : 0;
     }},
    {kShrinkImageOperation.Value(), ImageCode(12),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The box is optional. Without one the reduction covers the whole canvas, so a missing box
       // is a valid argument and no reason to return early.
       Image_ShrinkImage(Ref(s), P<const Box>(a.words[0]));
       return 0;
     }},
    {kDrawBorderOperation.Value(), ImageCode(13),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Image_DrawBorder(Ref(s), P<const Box>(a.words[0]), uint8_t(a.words[1]) != 0);
       return 0;
     }},
    {kBorderThicknessOperation.Value(), ImageCode(4), EmptyThickness},
    {kDrawComplexBorderShadowOperation.Value(), ImageCode(14),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Unlike DrawBorder above, this one has an answer, so the adapter must pass the bool on and
       // not a fixed 0.
       return Image_DrawComplexBorderShadow(Ref(s), P<const Box>(a.words[0]), P<const Dot>(a.words[1]),
                                            W(a.words[2]))
                  ? 1
                  : 0;
     }},
    {kThicknessOperation.Value(), ImageCode(15),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Has a routine of its own, slot 15, whereas the repeat and border thickness of a plain
       // image go to EmptyThickness and come back as an empty box.
       Image_Thickness(Ref(s), P<Box>(a.words[0]));
       return 0;
     }},
    {kImageContentBoxOperation.Value(), ImageCode(16),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Image_ImageContentBox(Ref(s), P<const Dot>(a.words[0]), P<Box>(a.words[1]));
       return 0;
     }},
    {kDrawImageInBoxOperation.Value(), ImageCode(17),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Image_DrawImageInBox(Ref(s), P<const Box>(a.words[0]), I(a.words[1]));
       return 0;
     }},
    {kDrawImageTiledOperation.Value(), ImageCode(18),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Image_DrawImageTiled(Ref(s), P<const Box>(a.words[0]));
       return 0;
     }},
    {kSharedSetOwnerOperation.Value(), ImageCode(19),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Image_SharedSetOwner(Ref(s)).Value(); }},
    {kCorrespondingOwnedObjectOperation.Value(), ImageCode(20),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // References travel in argument and answer words by their Value, so the adapter wraps the
       // incoming word with Ref and unwraps the result.
       return Image_CorrespondingOwnedObject(Ref(s), Ref(a.words[0])).Value();
     }},
    {kCopyingOperationOfObject.Value(), ImageCode(21),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Image_Copying(Ref(s));
       return 0;
     }},
};

// These belong to the class and not to one image, so both adapters leave the receiver word unnamed
// and unused. Their slots carry on from the last operation's.
constexpr GraphicsRoutine kClassOperations[] = {
    {kSizePixelsClassOperation.Value(), ImageCode(22),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // There are two results: the size is the answer word, and the row size is written through
       // the pointer in the third word. The power is cut to 16 bits on the way in.
       return Image_SizePixels(P<PixelBox>(a.words[0]), uint16_t(a.words[1]), P<uint16_t>(a.words[2]));
     }},
    {kReinitializeClassOperation.Value(), ImageCode(23),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       Image_ReinitializeClass();
       return 0;
     }},
};

// Intrinsics have the same adapter shape, with the image in the place of the receiver. The table
// is used twice: InstallImageRoutines registers its code words and EnterImageIntrinsics fills the
// caller's intrinsic table from it. An entry added here therefore reaches both without further
// code.
constexpr GraphicsRoutine kIntrinsics[] = {
    {kImageAtIntrinsic.Value(), ImageCode(24),
     [](ArgumentWord i, A a, uint32_t) -> ArgumentWord { return ImageAt(Ref(i), I(a.words[0])).Value(); }},
    {kFirstImageIntrinsic.Value(), ImageCode(25),
     [](ArgumentWord i, A, uint32_t) -> ArgumentWord { return FirstImage(Ref(i)).Value(); }},
    {kLastImageIntrinsic.Value(), ImageCode(26),
     [](ArgumentWord i, A, uint32_t) -> ArgumentWord { return LastImage(Ref(i)).Value(); }},
    {kCachePixelMapIntrinsic.Value(), ImageCode(27),
     [](ArgumentWord i, A a, uint32_t) -> ArgumentWord {
       // The first argument is a single byte, so the rest of its word is dropped; the second stays
       // a full word and the third is a reference.
       CachePixelMap(Ref(i), uint8_t(a.words[0]), W(a.words[1]), Ref(a.words[2]));
       return 0;
     }},
    {kPixelsFromCacheIntrinsic.Value(), ImageCode(28),
     [](ArgumentWord i, A a, uint32_t) -> ArgumentWord {
       // The pixel dot comes packed into the second word, as in ChangeImage, and the reference
       // found is answered by its Value.
       return PixelsFromCache(Ref(i), W(a.words[0]), PixelDotOfWord(W(a.words[1]))).Value();
     }},
    {kImageBoundsBoxesIntrinsic.Value(), ImageCode(29),
     [](ArgumentWord i, A a, uint32_t) -> ArgumentWord {
       // Two boxes are filled in one call, so the last two words must point to separate storage.
       ImageBoundsBoxes(Ref(i), P<const Dot>(a.words[0]), W(a.words[1]), P<Box>(a.words[2]), P<Box>(a.words[3]));
       return 0;
     }},
    {kCreateImagePixelMapIntrinsic.Value(), ImageCode(30),
     [](ArgumentWord i, A a, uint32_t) -> ArgumentWord {
       // The first word is a reference, while the other three are pointers to storage of the
       // caller's for a byte, a word and a reference. The widths matter: a wrong pointer type here
       // would write over the caller's neighbouring data.
       CreateImagePixelMap(Ref(i), Ref(a.words[0]), P<uint8_t>(a.words[1]), P<uint32_t>(a.words[2]),
                           P<RAMReference>(a.words[3]));
       return 0;
     }},
    {kCreateMaskPixelMapIntrinsic.Value(), ImageCode(31),
     [](ArgumentWord i, A a, uint32_t) -> ArgumentWord {
       // Has the same argument layout as CreateImagePixelMap, so a change to the order of one is
       // likely to concern the other.
       CreateMaskPixelMap(Ref(i), Ref(a.words[0]), P<uint8_t>(a.words[1]), P<uint32_t>(a.words[2]),
                          P<RAMReference>(a.words[3]));
       return 0;
     }},
    {kCreateRotatedPixelMapIntrinsic.Value(), ImageCode(32),
     [](ArgumentWord i, A a, uint32_t) -> ArgumentWord {
       // The two extra values, words 1 and 2, push the three result pointers on to words 3 to 5.
       // The second of them is a byte, cut from its word.
       CreateRotatedPixelMap(Ref(i), Ref(a.words[0]), W(a.words[1]), uint8_t(a.words[2]), P<uint8_t>(a.words[3]),
                             P<uint32_t>(a.words[4]), P<RAMReference>(a.words[5]));
       return 0;
     }},
    {kDrawBorderCommonIntrinsic.Value(), ImageCode(33),
     [](ArgumentWord i, A a, uint32_t) -> ArgumentWord {
       // The last word points to words that are only read, so the caller keeps them and they must
       // stay valid through the call.
       DrawBorderCommon(Ref(i), P<const Box>(a.words[0]), uint8_t(a.words[1]) != 0, P<const uint32_t>(a.words[2]));
       return 0;
     }},
    {kDrawImageCommonIntrinsic.Value(), ImageCode(34),
     [](ArgumentWord i, A a, uint32_t) -> ArgumentWord {
       // The first and seventh words are flags read from their low bytes. The two boxes in between
       // are both const pointers of one type, so the compiler would not notice if they were
       // swapped.
       DrawImageCommon(Ref(i), uint8_t(a.words[0]) != 0, W(a.words[1]), W(a.words[2]), P<const Box>(a.words[3]),
                       P<const Box>(a.words[4]), W(a.words[5]), uint8_t(a.words[6]) != 0);
       return 0;
     }},
};

// The automatic getters and setters: the code word is the field's offset.
constexpr uint8_t Getter(AutoFieldType type) { return uint8_t(2 * type); }
// A field type has two neighbouring codes, the even one to get and the odd one to set: type 5
// gives 10 and 11. The cast to a byte needs types of at most 127.
constexpr uint8_t Setter(AutoFieldType type) { return uint8_t(2 * type + 1); }
// Finds the flag's position counted from the most significant bit: 0x20 gives bit 2 and so the
// type kAutoBit0 + 2. The argument must have exactly one bit set. With several, no shift matches
// and the loop reaches a shift too wide for a constant expression, which stops the build; 0 would
// match at bit 8, outside the byte.
constexpr AutoFieldType FlagBit(uint8_t flag) {
  uint32_t bit = 0;
  while ((0x80u >> bit) != flag) ++bit;
  return AutoFieldType(kAutoBit0 + bit);
}
// These entries carry no routine: the second value tells which kind of access to make and the
// third where the field lies. The flags share one offset, and only the type tells their bits
// apart. ContainsName has a getter but no setter here.
constexpr SystemMethod kAutomatic[] = {
    {kFinePointingOperation.Value(), Getter(FlagBit(ImageFields::kFinePointing)), ImageFields::flagsOffset},
    {kSetFinePointingOperation.Value(), Setter(FlagBit(ImageFields::kFinePointing)), ImageFields::flagsOffset},
    {kContainsNameOperation.Value(), Getter(FlagBit(ImageFields::kContainsName)), ImageFields::flagsOffset},
    {kNextImageOperation.Value(), Getter(kAutoObjectReference), ImageFields::nextImageOffset},
    {kSetNextImageOperation.Value(), Setter(kAutoObjectReference), ImageFields::nextImageOffset},
    {kPreviousImageOperation.Value(), Getter(kAutoObjectReference), ImageFields::previousImageOffset},
    {kSetPreviousImageOperation.Value(), Setter(kAutoObjectReference), ImageFields::previousImageOffset},
};

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Image_Count", ImageCode(0)},
    {"Image_ModifyPixels", ImageCode(1)},
    {"Image_ReadPixels", ImageCode(1)},
    {"Image_ResizePixelBuffer", ImageCode(2)},
    {"Image_ImageBoundsBox", ImageCode(3)},
    {"Image_RepeatThickness", ImageCode(4)},
    {"Image_ChangeImage", ImageCode(5)},
    {"Image_DrawImageRotatedColored", ImageCode(6)},
    {"Image_DrawImageRotatedShadow", ImageCode(7)},
    {"Image_DrawImage", ImageCode(8)},
    {"Image_DrawImageScaled", ImageCode(9)},
    {"Image_ImageBoundsBoxRotated", ImageCode(10)},
    {"Image_ImageBoundsDot", ImageCode(11)},
    {"Image_ShrinkImage", ImageCode(12)},
    {"Image_DrawBorder", ImageCode(13)},
    {"Image_BorderThickness", ImageCode(4)},
    {"Image_DrawComplexBorderShadow", ImageCode(14)},
    {"Image_Thickness", ImageCode(15)},
    {"Image_ImageContentBox", ImageCode(16)},
    {"Image_DrawImageInBox", ImageCode(17)},
    {"Image_DrawImageTiled", ImageCode(18)},
    {"Image_SharedSetOwner", ImageCode(19)},
    {"Image_CorrespondingOwnedObject", ImageCode(20)},
    {"Image_Copying", ImageCode(21)},
    {"Image_SizePixels", ImageCode(22)},
    {"Image_ReinitializeClass", ImageCode(23)},
    {"Image_ImageAt", ImageCode(24)},
    {"Image_FirstImage", ImageCode(25)},
    {"Image_LastImage", ImageCode(26)},
    {"Image_CachePixelMap", ImageCode(27)},
    {"Image_PixelsFromCache", ImageCode(28)},
    {"Image_ImageBoundsBoxes", ImageCode(29)},
    {"Image_CreateImagePixelMap", ImageCode(30)},
    {"Image_CreateMaskPixelMap", ImageCode(31)},
    {"Image_CreateRotatedPixelMap", ImageCode(32)},
    {"Image_DrawBorderCommon", ImageCode(33)},
    {"Image_DrawImageCommon", ImageCode(34)},
};

// Derived from kOperations, so the operation numbers and code words handed to the class cannot
// differ from those registered with the routines.
constexpr auto kRoutineMethods = MethodsOf(kOperations);
constexpr size_t kOperationCount = kRoutineMethods.size() + std::size(kAutomatic);

// Joins the two lists at compile time, routines first and then the automatic accessors. The
// array's size is the sum of both, so the two loops fill it exactly and leave no empty entry at
// the end.
constexpr std::array<SystemMethod, kOperationCount> AllOperations() {
  std::array<SystemMethod, kOperationCount> all{};
  size_t n = 0;
  for (const SystemMethod& m : kRoutineMethods) all[n++] = m;
  for (const SystemMethod& m : kAutomatic) all[n++] = m;
  return all;
}

// Being a constant at namespace scope, the joined table lasts as long as the program, which the
// span returned by ImageOperations relies on.
constexpr auto kOperationMethods = AllOperations();
constexpr auto kClassOperationMethods = MethodsOf(kClassOperations);

}  // namespace

// Both functions give a view of a static table; the caller owns nothing and must not free it.
std::span<const SystemMethod> ImageOperations() { return kOperationMethods; }
std::span<const SystemMethod> ImageClassOperations() { return kClassOperationMethods; }

// Registers the routines of all three tables and then their names. kAutomatic is left out, as its
// entries have no code to register.
void InstallImageRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kClassOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}

// Installs the plain image's routines together with those of the border image;
// InstallImageRoutines alone covers only the tables of this file.
void InstallImageClassRoutines() {
  InstallImageRoutines();
  InstallBorderImageRoutines();
}

// Separate from the installation because it writes into a table that the caller passes in. It
// enters the intrinsics' numbers, while their routines are registered by InstallImageRoutines.
void EnterImageIntrinsics(IntrinsicTable table) { EnterGraphicsIntrinsics(table, kIntrinsics); }
