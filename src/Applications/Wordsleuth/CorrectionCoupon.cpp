/*
 * Offers corrections for a word as a set of coupons in the correction window.
 * CorrectWindow_GetFirstCorrection gathers the suggested words in a temporary list, MakeAllCoupons
 * spreads them over the coupons that already exist in iCorrectionList, and the first becomes the
 * proposed replacement. The places come from arithmetic alone, in CouponRowsFor and CouponCentre.
 * Tapping a coupon puts its name in the replacement field. The number of coupons in use is kept in
 * iChecking, and must be set before MakeAllCoupons runs.
 */
#include "Applications/Wordsleuth/CorrectionCoupon.h"

#include "Applications/Wordsleuth/CheckingState.h"
#include "Applications/Wordsleuth/CorrectWindow.h"
#include "Applications/Wordsleuth/SpellingAsking.h"
#include "Applications/Wordsleuth/SpellingDictionary.h"
#include "Applications/Wordsleuth/WordMatching.h"
#include "Applications/Wordsleuth/WordsleuthCodeWords.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Hardware/SoundObjects/SoundClass.h"
#include "Input/AcceptsTyping.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"

#define TAVEL_GENERATED_HEADER "CorrectionCoupon.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kCorrectionCouponClass == CorrectionCoupon_);

using namespace spelling_asking;

namespace {

using namespace wordsleuth_code_words;
using A = const ArgumentWords&;


RAMReference CorrectionList() { return iCorrectionList; }
// A missing list counts as empty, so loops over it do nothing.
uint32_t CountOf(RAMReference list) { return Exists(list) ? list_calls::Count(list) : 0; }

void SetCouponCount(int32_t count) {
  CheckingFields state = ReadChecking(iChecking);
  state.couponCount = count;
  WriteChecking(iChecking, state);
}

int32_t Width(const Box& box) { return box.right - box.left; }
int32_t Height(const Box& box) { return box.bottom - box.top; }

// Names, places and shows one coupon at its cell.
void PlaceCoupon(RAMReference coupon, RAMReference name, uint32_t n, uint32_t i, const Box& box) {
  // Hidden and moved with redrawing held back, then shown by one DirtyShow at the end. A failure
  // is caught so that DoDirty still runs before it is raised again.
  if (Visible(coupon)) HideView(coupon);
  DontDirty();
  const RAMReference failure = Try([&] {
    // The name comes first because setting it also sets the content width, which the next line
    // reads to find the place.
    CorrectionCoupon_SetName(coupon, name);
    const int32_t cw = int32_t(Tell(coupon, operation_ContentWidth));
    SetRelativeOrigin(coupon, CouponCentre(n, i, Width(box), Height(box), cw));
    Tell(coupon, operation_SetVisible, Arguments(1u));
  });
  DoDirty();
  if (!failure.IsNil()) Fail(failure);
  Tell(coupon, operation_DirtyShow);
}

const ContactMethod kCorrectionCouponMethods[] = {
    {operation_Tap.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CorrectionCoupon_Tap(Ref(s), Ref(a.words[0])), 0;
     },
     "CorrectionCoupon_Tap"},
    {operation_SetName.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CorrectionCoupon_SetName(Ref(s), Ref(a.words[0])), 0;
     },
     "CorrectionCoupon_SetName"},
};

}  // namespace

CouponRows CouponRowsFor(uint32_t n, int32_t boxHeight) {
  CouponRows rows;
  // Returns before the division by n below.
  if (n == 0) return rows;
  // Up to three coupons stand one to a row, each row taking an equal part of the height: two in a
  // box 90 high get 45 each. Sizes past the n-th row are not reached.
  if (n < 4) {
    rows.size[0] = rows.size[1] = rows.size[2] = 1;
    rows.height = boxHeight / int32_t(n);
  } else if (n == 4) {
    rows.size[0] = rows.size[1] = rows.size[2] = 2;
    rows.height = boxHeight / 2;
  } else {
    // Rounding puts the surplus in the lower rows, and the three sizes add up to n: 5 gives 1, 2,
    // 2 and 7 gives 2, 2, 3.
    rows.size[0] = n / 3;
    rows.size[1] = (n + 1) / 3;
    rows.size[2] = (n + 2) / 3;
    rows.height = boxHeight / 3;
  }
  return rows;
}

Dot CouponCentre(uint32_t n, uint32_t i, int32_t boxWidth, int32_t boxHeight, int32_t couponWidth) {
  const CouponRows rows = CouponRowsFor(n, boxHeight);
  if (n == 0 || i == 0) return {};
  // Walks coupon i, counted from 1, to its row k and column c. For n = 5 and i = 4, c starts at 3,
  // drops to 2 after the first row and to 0 after the second, so it is the first in the third row.
  uint32_t c = i - 1, k = 0;
  while (k < 2 && c >= rows.size[k]) c -= rows.size[k++];
  const int32_t cell = boxWidth / int32_t(rows.size[k]);
  // Measured from the middle of the box. In a box 240 by 90 that coupon has a cell 120 wide and a
  // row 30 high, so its centre is at h = 60 - 120 = -60 and v = 60 + 15 - 45 = 30.
  Dot centre{int32_t(c) * cell + cell / 2 - boxWidth / 2, int32_t(k) * rows.height + rows.height / 2 - boxHeight / 2};
  const int32_t left = boxWidth / 2 + centre.h - couponWidth / 2;
  if (left < kCouponMargin) centre.h += kCouponMargin - left;
  // Tested after the left edge has been corrected, so for a coupon too wide for both margins the
  // right one wins.
  const int32_t right = boxWidth / 2 + centre.h + couponWidth / 2 + kCouponMargin;
  if (right > boxWidth) centre.h -= right - boxWidth;
  return centre;
}

void MakeCorrectionCoupon(RAMReference text, RAMReference words, uint32_t) {
  if (!Exists(text) || !Exists(words)) return;
  const RAMReference copy = CopyTextNear(text, words);
  StripLeadingWhitespace(copy);
  // A text of nothing but white space makes no entry, and its copy is destroyed here.
  if (HasText_TextLength(copy) != 0)
    list_calls::AddLast(words, copy);
  else
    Object_Destroy(copy);
  SetCouponCount(int32_t(list_calls::Count(words)));
}

void MakeAllCoupons(RAMReference words) {
  const RAMReference coupons = CorrectionList();
  const uint32_t count = CountOf(coupons);
  // A negative count is taken as 0, since the unsigned conversion would make it huge.
  const uint32_t n = uint32_t(std::max<int32_t>(ReadChecking(iChecking).couponCount, 0));
  const Box box = ContentBoxOf(iCouponBox);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference coupon = list_calls::At(coupons, i);
    // Coupon i needs both a place in the count and a word in the list. With three words, the
    // coupons from the fourth on are hidden.
    const RAMReference name = i <= n && i <= CountOf(words) ? list_calls::At(words, i) : nilObject;
    if (!Exists(name)) {
      if (Visible(coupon)) HideView(coupon);
      continue;
    }
    PlaceCoupon(coupon, name, n, i, box);
  }
}

void TryThisWord(RAMReference word) {
  // Typing is detached from its target before the field's text changes, and also when there is no
  // field.
  SetCurrentTypingTarget(nilObject);
  const RAMReference field = iReplaceWord;
  if (!Exists(field)) return;
  // With no word, the field keeps its text and just the keyboard is hidden.
  if (Exists(word)) ReplaceText(field, word);
  Hide(AskObject(field, operation_DefaultKeyboard));
}

void CorrectWindow_GetFirstCorrection(RAMReference window, RAMReference word, RAMReference replacement) {
  Show(window);
  // Clears the count of the previous word, so a failure on the way does not leave it standing.
  SetCouponCount(0);
  const RAMReference coupons = CorrectionList();
  for (uint32_t i = 1; i <= CountOf(coupons); ++i) {
    const RAMReference coupon = list_calls::At(coupons, i);
    if (Visible(coupon)) HideView(coupon);
  }
  const RAMReference words = Object_NewTransient(kObjectListClass, 0);
  bool none = true;
  // Failures are held until the temporary list and its words are destroyed.
  const RAMReference failure = Try([&] {
    if (Exists(iSpellingDictionary)) SpellingDictionary_GetCorrections(iSpellingDictionary, word);
    // An abbreviation offers its full replacement as the one suggestion; other words take what
    // GetCoupons puts in the list, and its result becomes the count.
    if (IsAbbreviatedWord(word, replacement))
      MakeCorrectionCoupon(replacement, words, 0);
    else
      SetCouponCount(int32_t(GetCoupons(words)));
    MakeAllCoupons(words);
    // Noted now, because the list is gone by the time it is needed.
    none = list_calls::Count(words) == 0;
  });
  Tell(words, operation_DestroyContents);
  Object_Destroy(words);
  if (!failure.IsNil()) Fail(failure);
  const RAMReference first = none ? nilObject : NameOf(list_calls::At(coupons, 1));
  // With no suggestion the word itself is proposed; replacing then honks until the user edits the
  // field.
  ReplaceText(replacement, Exists(first) ? first : word);
  const RAMReference blank = iBlankNote;
  if (none)
    ShowView(blank);
  else if (Visible(blank))
    HideView(blank);
  PlaySound(iErrorSound);
  FlushTouches();
}

void CorrectionCoupon_SetName(RAMReference self, RAMReference name) {
  const RAMReference style = AskObject(self, operation_TextStyle, Arguments(uint32_t(-2)));
  InheritedFrom(kCorrectionCouponClass, self, operation_SetName, Arguments(name.Value()));
  // Without a style or a name the width is 0, and the coupon shrinks to its margin.
  const int32_t width = Exists(style) && Exists(name) ? TextWidthInStyle(name, style) : 0;
  const int32_t height = Exists(style) ? TextStyle_Height(style) : 0;
  Tell(self, operation_SetContentWidth, Arguments(uint32_t(width + kCouponMargin)));
  Tell(self, operation_SetContentHeight, Arguments(uint32_t(height + kCouponMargin)));
}

void CorrectionCoupon_Tap(RAMReference self, RAMReference touchInput) {
  InheritedFrom(kCorrectionCouponClass, self, operation_Tap, Arguments(touchInput.Value()));
  const RAMReference field = iReplaceWord;
  Dot target = OriginOf(field);
  const Box bounds = Exists(self) ? BoxOf(self, operation_BoundsBox) : Box{};
  // The target is a centre, so half the coupon's width is added to the field's left edge, with
  // half a margin of space.
  target.h = ContentBoxOf(field).left + Width(bounds) / 2 + kCouponMargin / 2;
  const RAMReference superview = AskObject(self, operation_Superview);
  // Read while the coupon is still in its box, as the value is relative to its container.
  const Dot origin = Exists(self) ? DotOf(self, operation_RelativeOrigin) : Dot{};
  Tell(self, operation_SwitchContainer, Arguments(iScreen.Value()));
  Tell(self, operation_BringToFront);
  Tell(self, operation_Hop, Arguments(HostWord(&target)));
  TryThisWord(NameOf(self));
  // Back in its box where it was (the box keeps its place relative to it).
  if (Exists(superview)) Tell(self, operation_SwitchContainer, Arguments(superview.Value()));
  SetRelativeOrigin(self, origin);
  // Comes last: replacing resumes the check, which may rename and move this same coupon for the
  // next word.
  if (OptionKeyDown()) Tell(iCorrection, operation_AddReplaceWord);
}

std::span<const SystemMethod> CorrectionCouponOperations() {
  static constexpr auto entries = MethodEntries(kCorrectionCouponMethods, kCorrectionCouponFirst);
  return entries;
}

void InstallCorrectionCouponRoutines() { InstallMethods(kCorrectionCouponMethods, kCorrectionCouponFirst); }
