/*
 * Answers a tap by dressing the spare coupon as the unknown word, placing it at the touch and
 * letting it hop to the replacement field. The coupon is unlinked after the hop, and the word is
 * then handed to TryThisWord.
 */
#include "Applications/Wordsleuth/RethinkTextField.h"

#include "Applications/Wordsleuth/CorrectionCoupon.h"
#include "Applications/Wordsleuth/CorrectWindow.h"
#include "Applications/Wordsleuth/SpellingAsking.h"
#include "Applications/Wordsleuth/WordsleuthCodeWords.h"

#define TAVEL_GENERATED_HEADER "RethinkTextField.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kRethinkTextFieldClass == RethinkTextField_);

using namespace spelling_asking;

namespace {

using namespace wordsleuth_code_words;
using A = const ArgumentWords&;


const ContactMethod kRethinkTextFieldMethods[] = {
    {operation_Tap.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return RethinkTextField_Tap(Ref(s), Ref(a.words[0])), 0; },
     "RethinkTextField_Tap"},
};

}  // namespace

void RethinkTextField_Tap(RAMReference self, RAMReference touchInput) {
  // The inherited tap runs even when the coupon or the word is missing and nothing else follows.
  InheritedFrom(kRethinkTextFieldClass, self, operation_Tap, Arguments(touchInput.Value()));
  const RAMReference coupon = iUnknownCoupon, unknown = iUnknownWord;
  const RAMReference field = iReplaceWord;
  if (!Exists(coupon) || !Exists(unknown)) return;
  const Dot start = Exists(touchInput) ? DotOf(touchInput, operation_StartPoint) : Dot{};
  DontDirty();
  // Failures are caught here so that DoDirty balances DontDirty on either path; only then is the
  // failure raised again.
  const RAMReference failure = Try([&] {
    SetName(coupon, unknown);
    Tell(coupon, operation_SwitchContainer, Arguments(iScreen.Value()));
    Tell(coupon, operation_BringToFront);
    SetOrigin(coupon, start);
  });
  DoDirty();
  if (!failure.IsNil()) Fail(failure);
  Tell(coupon, operation_DirtyShow);
  RedrawNow();
  Dot target = OriginOf(field);
  const Box content = ContentBoxOf(field);
  // Only the horizontal place changes, to one content height in from the left edge: left 10, top 4
  // and bottom 24 give 30.
  target.h = content.left + (content.bottom - content.top);
  Tell(coupon, operation_PlaySound);
  Tell(coupon, operation_Hop, Arguments(HostWord(&target)));
  Tell(coupon, operation_Unlink);
  TryThisWord(unknown);
}

std::span<const SystemMethod> RethinkTextFieldOperations() {
  static constexpr auto entries = MethodEntries(kRethinkTextFieldMethods, kRethinkTextFieldFirst);
  return entries;
}

void InstallRethinkTextFieldRoutines() { InstallMethods(kRethinkTextFieldMethods, kRethinkTextFieldFirst); }
