/*
 * Checks how a text style turns the font it requests into an actual font, and how styles are
 * changed, derived, combined, compared and measured. A style keeps the request apart from the font
 * chosen for it, so most tests send an operation and then read one or both. Setting operations
 * alter the style and choose again, while making and combining ones answer a shared style and
 * leave the receiver alone. The choice depends on global lists of faces and names and on the
 * current canvas, so a test that replaces these must do it before the style chooses its font.
 */
#include "ViewSystem/TextEditing/TextStyle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TextEditingWorld.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/ObjectCRC.h"

namespace {

class TextStyleTest : public TextEditingWorld, public ::testing::Test {
 protected:
  // Only the low byte of the answer carries the truth value, so the rest of the word is masked off
  // before the comparison.
  static bool Flag(RAMReference style, OperationNumber operation, ArgumentWord a = 0) {
    return (Ask(style, operation, a) & 0xFF) != 0;
  }
  static RAMReference AskStyle(RAMReference style, OperationNumber operation, ArgumentWord a = 0, ArgumentWord b = 0) {
    return RAMReference(Ask(style, operation, a, b));
  }
  // Every size NextPointSize offers from size 0 upwards, on a transient copy.
  static std::vector<uint32_t> SizesUpFromZero(RAMReference style) {
    // A private copy (the world's transient cluster keeps no shared objects).
    const RAMReference copy = Object_CopyNear(style, style);
    // Size 0 lies below every real size, so the first step answers the smallest one.
    Ask(copy, operation_SetPointSize, 0);
    std::vector<uint32_t> sizes;
    // Bounds the walk in case zero never comes; the list would then hold twenty sizes without a
    // closing zero and match no expectation.
    for (int guard = 0; guard < 20; ++guard) {
      const uint32_t next = Ask(copy, operation_NextPointSize, 1);
      sizes.push_back(next);
      if (next == 0) break;
      // The step is relative to the style's current size, so each size found has to be set before
      // asking for the next.
      Ask(copy, operation_SetPointSize, next);
    }
    return sizes;
  }
};

TEST_F(TextStyleTest, TheFontScoreCountsEightPerPointAndOnePerStyleBit) {
  const RAMReference request = Object_NewNear(kFontDescriptionClass, transientCluster, kNoInitParameters);
  // The request is 12 points and bold, and a lower score is a better match. The plain 12 misses
  // one style bit and scores 1; the bold 10 and 14 are two points off and score 16 each.
  WriteFontDescription(request, {nilObject, sys, 12, kFontBoldBit});
  EXPECT_EQ(FontScore(request, NewFont(sys, 12, false), {256, 256}), 1);
  EXPECT_EQ(FontScore(request, NewFont(sys, 10, true), {256, 256}), 16);
  EXPECT_EQ(FontScore(request, NewFont(sys, 14, true), {256, 256}), 16);
  // The last argument is the canvas's pixel size. Pixels of 128 are half as large as those of 256,
  // so 12 points need 12 * 256 / 128 = 24, and the 24-point font is an exact match.
  EXPECT_EQ(FontScore(request, NewFont(sys, 24, true), {128, 128}), 0);
}

// The font chosen for a request: the lowest score, the earlier font on a
// tie, the default face for an unknown name, the canvas's pixel size.
TEST_F(TextStyleTest, CacheFontChoosesTheBestFontOfTheFaceForTheCanvas) {
  const RAMReference mono = world.classes.World().NewIndexical(Name("Mono"));
  struct Case {
    RAMReference face;
    uint32_t size;
    uint8_t bits;
    int16_t pixelSize;
    uint32_t chosenSize;
    bool chosenBold;
  };
  // A point of size weighs more than a style bit, so bold 12 settles for the plain 12. A request
  // beyond the largest size gets the nearest: 40 is served by 14.
  const Case cases[] = {
      {sys, 12, kFontBoldBit, 256, 12, false},  // score 1 against 16
      {sys, 10, kFontBoldBit, 256, 10, true},
      {sys, 11, 0, 256, 10, false},             // 10 and 12 tie at 8: the earlier
      {mono, 14, 0, 256, 14, false},            // served by the default face
      {book, 12, 0, 256, 12, false},
      {book, 12, 0, 128, 24, false},            // twice the resolution
      {sys, 40, 0, 256, 14, false},
  };
  for (const Case& c : cases) {
    const RAMReference canvas = NewMap();
    Alloc(canvas, {0, 0, 8 * 256, 8 * 256}, {c.pixelSize, c.pixelSize}, 2);
    // Has to come before the style is made, since the font is chosen for the canvas that is
    // current at that moment.
    SetCurrentCanvas(canvas);
    const RAMReference style = NewTextStyle(c.face, c.size, c.bits);
    EXPECT_EQ(ActualOf(style).fontSize, c.chosenSize) << c.size << " at " << c.pixelSize;
    EXPECT_EQ((ActualOf(style).styleBits & kFontBoldBit) != 0, c.chosenBold) << c.size;
    // The style remembers the resolution its font was chosen for.
    EXPECT_EQ(ReadTextStyle(style).canvasResolution, (PixelDot{c.pixelSize, c.pixelSize}));
  }
  // Takes away the last canvas of the loop, so the check below does not depend on it.
  SetCurrentCanvas(nilObject);
  // The tie the other way round: the 12-point font comes first.
  iFaces = NewFindingList({NewFace(sys, {NewFont(sys, 12, false), NewFont(sys, 10, false)})});
  EXPECT_EQ(ActualOf(NewTextStyle(sys, 11)).fontSize, 12u);
}

// An empty face is served by the default face; with that empty too the
// style keeps the font it had.
TEST_F(TextStyleTest, AnEmptyFaceFallsBackToTheDefaultFaceThenToThePreviousFont) {
  const RAMReference empty = world.classes.World().NewIndexical(Name("Empty"));
  // The face is listed but has no fonts, which is a different case from a name that no face
  // carries.
  iFaces = NewFindingList({sysFace, NewFace(empty, {})});
  const RAMReference style = NewTextStyle(empty, 12);
  EXPECT_EQ(ActualOf(style).fontSize, 12u);
  EXPECT_EQ(Direct(ActualOf(style).fontName), Direct(sys));
  iDefaultFace = NewFace(empty, {});
  // Setting the size starts a new choice, this time with both the face and the default face empty.
  // The request still takes the 9, so request and actual font differ from here on.
  Ask(style, operation_SetPointSize, 9);
  EXPECT_EQ(ActualOf(style).fontSize, 12u) << "nothing to choose from: the previous font stays";
  EXPECT_EQ(RequestOf(style).fontSize, 9u);
}

TEST_F(TextStyleTest, NextPointSizeListsTheFacesSizesInAscendingOrderThenZero) {
  EXPECT_EQ(SizesUpFromZero(NewTextStyle(sys, 12)), (std::vector<uint32_t>{9, 10, 12, 14, 0}));
  EXPECT_EQ(SizesUpFromZero(NewTextStyle(book, 12)), (std::vector<uint32_t>{12, 24, 0}));
  const RAMReference style = NewTextStyle(sys, 12);
  // The argument 0 steps downwards, 1 upwards. Zero is the answer at both ends, below 9 as well as
  // above 14.
  EXPECT_EQ(Ask(style, operation_NextPointSize, 0), 10u);
  EXPECT_EQ(Ask(NewTextStyle(sys, 9), operation_NextPointSize, 0), 0u);
  EXPECT_EQ(Ask(NewTextStyle(sys, 14), operation_NextPointSize, 1), 0u);
  // A face that iFontNames does not list has no sizes.
  iFontNames = NewFindingList({book});
  EXPECT_EQ(Ask(style, operation_NextPointSize, 1), 0u);
}

TEST_F(TextStyleTest, TheSetFamilyChangesTheRequestInPlaceAndChoosesTheFontAgain) {
  const RAMReference style = NewTextStyle(sys, 10);
  // The new request finds a bold font of 10 points, so the actual font changes along with the
  // getter's answer.
  Ask(style, operation_SetIsBold, 1);
  EXPECT_TRUE(Flag(style, operation_IsBold));
  EXPECT_TRUE((ActualOf(style).styleBits & kFontBoldBit) != 0);
  Ask(style, operation_SetIsBold, 0x100);  // only the low byte counts
  EXPECT_FALSE(Flag(style, operation_IsBold));
  Ask(style, operation_SetPointSize, 0x1000C);  // an unsigned 16-bit size
  EXPECT_EQ(Ask(style, operation_PointSize), 12u);
  EXPECT_EQ(ActualOf(style).fontSize, 12u);
  // Only the face is replaced; the choice then runs again among the fonts of the other face.
  Ask(style, operation_SetFace, book.Value());
  EXPECT_EQ(Direct(ActualOf(style).fontName), Direct(book));
  Ask(style, operation_SetIsItalic, 1);
  Ask(style, operation_SetIsUnderlined, 1);
  EXPECT_TRUE(Flag(style, operation_IsItalic));
  EXPECT_TRUE(Flag(style, operation_IsUnderlined));
  EXPECT_EQ(Bytes(RAMReference(Ask(style, operation_Face))), Bytes(book)) << "a copy of the actual font's name";
}

TEST_F(TextStyleTest, TheMakeFamilyAnswersSharedVariantsAndLeavesTheReceiver) {
  const RAMReference base = NewTextStyle(sys, 10);
  const RAMReference bold = AskStyle(base, operation_MakeBold, 1);
  EXPECT_EQ(Object_SharedState(bold), objectIsShared);
  EXPECT_TRUE((ActualOf(bold).styleBits & kFontBoldBit) != 0);
  EXPECT_FALSE(Flag(base, operation_IsBold));
  // Compares references, not contents: asking twice for the same variant must not produce a second
  // object.
  EXPECT_EQ(AskStyle(base, operation_MakeBold, 1), bold) << "equal variants are one shared object";
  const RAMReference larger = AskStyle(base, operation_MakePointSize, 14);
  EXPECT_EQ(ActualOf(larger).fontSize, 14u);
  EXPECT_EQ(ActualOf(base).fontSize, 10u);
  EXPECT_EQ(Direct(ActualOf(AskStyle(base, operation_MakeFace, book.Value())).fontName), Direct(book));
  EXPECT_TRUE(Flag(AskStyle(base, operation_MakeItalic, 1), operation_IsItalic));
  EXPECT_TRUE(Flag(AskStyle(base, operation_MakeUnderlined, 1), operation_IsUnderlined));
  struct Case {
    OperationNumber make;
    ArgumentWord argument;
    OperationNumber getter;
    int16_t value;
  };
  // Alignment is 0 for left, 2 for centre and -1 for right. The values are signed 16-bit numbers
  // in a wider word: 0xFFFF is -1 and 0xFF80 is -128, so answers are narrowed to int16_t before
  // comparing.
  for (const Case& c : {Case{operation_MakeLeftAlign, 0, operation_Alignment, 0},
                        Case{operation_MakeCenterAlign, 0, operation_Alignment, 2},
                        Case{operation_MakeRightAlign, 0, operation_Alignment, -1},
                        Case{operation_Align, 0xFFFF, operation_Alignment, -1},
                        Case{operation_Condense, 0xFF80, operation_Spread, -128},
                        Case{operation_Lead, 3, operation_Leading, 3},
                        Case{operation_SpaceOut, 64, operation_ExtraSpace, 64}}) {
    const RAMReference made = AskStyle(base, c.make, c.argument);
    EXPECT_EQ(Object_SharedState(made), objectIsShared);
    EXPECT_EQ(int16_t(Ask(made, c.getter)), c.value) << c.make.Value();
  }
  EXPECT_EQ(int16_t(Ask(base, operation_Alignment)), 0);
}

TEST_F(TextStyleTest, CombineStylesTakesTheFlaggedAttributesOfTheReceiver) {
  const RAMReference plain = NewTextStyle(book, 12);
  // Nil: an equivalent shared style.
  const RAMReference same = AskStyle(plain, operation_CombineStyles, nilObject.Value(), 16);
  EXPECT_EQ(Object_SharedState(same), objectIsShared);
  EXPECT_TRUE(Object_MatchesInstance(same, plain));
  // Flags 16: the other style with the receiver's alignment.
  const RAMReference centred = AskStyle(NewTextStyle(sys, 10), operation_MakeCenterAlign);
  // The argument is the base, and the flags name what the receiver puts in its place. With 16
  // alone only the centring comes over; face and size remain those of the plain style.
  const RAMReference combined = AskStyle(centred, operation_CombineStyles, plain.Value(), 16);
  EXPECT_EQ(int16_t(Ask(combined, operation_Alignment)), 2);
  EXPECT_EQ(Direct(ActualOf(combined).fontName), Direct(book));
  EXPECT_EQ(ActualOf(combined).fontSize, 12u);
  // Flags 1 and 8: bold, point size and leading come from the receiver.
  const RAMReference giver = AskStyle(AskStyle(NewTextStyle(sys, 14, kFontBoldBit), operation_Lead, 2),
                                      operation_MakeCenterAlign);
  // The giver is centred too, but without flag 16 its alignment is not taken and the result stays
  // at 0. The face is not covered by these flags either.
  const RAMReference sized = AskStyle(giver, operation_CombineStyles, plain.Value(), 1 | 8);
  EXPECT_TRUE(Flag(sized, operation_IsBold));
  EXPECT_EQ(Ask(sized, operation_PointSize), 14u);
  EXPECT_EQ(int16_t(Ask(sized, operation_Leading)), 2);
  EXPECT_EQ(int16_t(Ask(sized, operation_Alignment)), 0);
  EXPECT_EQ(Direct(ActualOf(sized).fontName), Direct(book));
  // A combination equal to a standard style answers its indexical.
  const RAMReference standard = AskStyle(plain, operation_MakeBold, 1);
  const RAMReference indexical = world.classes.World().NewIndexical(standard);
  iStandardTextStyleIndexicalList = NewFindingList({indexical});
  // With flag 1 alone the bold is taken but not the 9 points, so the result equals the plain style
  // made bold. The answer is the listed indexical itself, not the style it stands for.
  EXPECT_EQ(AskStyle(NewTextStyle(sys, 9, kFontBoldBit), operation_CombineStyles, plain.Value(), 1), indexical);
}

TEST_F(TextStyleTest, WeightSlantAndMatching) {
  const RAMReference style = NewTextStyle(sys, 10, kFontBoldBit | kFontItalicBit);
  EXPECT_EQ(Ask(style, operation_Weight), 1u);
  // Read as a signed byte the same value would be -128, which would turn the widening of italic
  // text into a narrowing.
  EXPECT_EQ(Ask(style, operation_Slant), 128u) << "an unsigned byte";
  EXPECT_EQ(Ask(NewTextStyle(sys, 10), operation_Slant), 0u);
  EXPECT_EQ(Ask(NewTextStyle(sys, 10), operation_Weight), 0u);
  const RAMReference a = NewTextStyle(sys, 10), b = NewTextStyle(sys, 10);
  EXPECT_TRUE(Object_MatchesInstance(a, b));
  Ask(b, operation_SetExtraSpace, 32);
  EXPECT_FALSE(Flag(a, kMatchesInstanceOperation, b.Value()));
  // Back to equal first, so that the next mismatch can come from the leading alone.
  Ask(b, operation_SetExtraSpace, 0);
  Ask(b, operation_SetLeading, 1);
  EXPECT_FALSE(Flag(a, kMatchesInstanceOperation, b.Value()));
}

// The slant widens without sign where the fonts use it: an italic text
// measures no narrower than the plain one.
TEST_F(TextStyleTest, AnItalicTextMeasuresAtLeastAsWideAsThePlainOne) {
  const RAMReference italic = NewTextStyle(sys, 10, kFontItalicBit), plain = NewTextStyle(sys, 10);
  // Both texts are measured with the plain style's font, so any difference in width comes from the
  // style and not from another font.
  const RAMReference font(Ask(plain, kActualFontOperation));
  const int32_t plainWidth = TotalWidth(font, u"AB", plain);
  EXPECT_GT(plainWidth, 0);
  EXPECT_GE(TotalWidth(font, u"AB", italic), plainWidth);
}

TEST_F(TextStyleTest, LineMetricsStoresThroughThePointersGivenAndHeightAddsLeading) {
  const RAMReference style = NewTextStyle(sys, 10);
  // The second word of a style refers to its actual font. Emptying it by hand makes the next
  // operation choose one.
  Board::Store32(BeginModifyFlavor(style) + 4, 0);  // no font chosen yet
  Object_EndModifyFields(style);
  Ask(style, operation_LineMetrics, 0, 0, 0);
  ASSERT_FALSE(ReadTextStyle(style).actualFont.IsNil()) << "nil pointers only choose the font";
  const RAMReference font = ReadTextStyle(style).actualFont;
  const int32_t fontHeight = int32_t(Ask(font, kHeightOperation));
  // No real metric is expected to be -1, so a value left at -1 shows that nothing was stored
  // through a pointer that was not given.
  int32_t ascent = -1, descent = -1, height = -1;
  Ask(style, operation_LineMetrics, HostWord(&ascent), 0, HostWord(&height));
  EXPECT_EQ(ascent, int32_t(Ask(font, kAscentOperation)));
  EXPECT_EQ(descent, -1);
  EXPECT_EQ(height, fontHeight);
  Ask(style, operation_SetLeading, 2);
  Ask(style, operation_LineMetrics, 0, HostWord(&descent), HostWord(&height));
  EXPECT_EQ(descent, int32_t(Ask(font, kDescentOperation)));
  // The leading of 2 counts whole pixels and is added in units of 256, so the line grows by 512
  // over the height of the font.
  EXPECT_EQ(height, fontHeight + 2 * 256) << "leading in screen pixels";
  EXPECT_EQ(int32_t(Ask(style, operation_Height)), height);
}

TEST_F(TextStyleTest, FindNextStyleStepsThroughTheOrderedListAndStopsAtItsEnds) {
  const RAMReference small = NewTextStyle(sys, 9), middle = NewTextStyle(sys, 12), large = NewTextStyle(sys, 14);
  iOrderedTextStyleList = NewFindingList({small, middle, large});
  struct Case {
    RAMReference style;
    bool forward;
    RAMReference expected;
  };
  // The list does not wrap round at either end. A style that is not in it, such as the 10-point
  // one, has no neighbour, even though its size lies between two listed ones.
  for (const Case& c : {Case{middle, true, large}, Case{middle, false, small}, Case{large, true, nilObject},
                        Case{small, false, nilObject}, Case{NewTextStyle(sys, 10), true, nilObject}}) {
    EXPECT_EQ(RAMReference(Call(intrinsic_FindNextStyle, c.style.Value(), c.forward)), c.expected);
  }
}

}  // namespace
