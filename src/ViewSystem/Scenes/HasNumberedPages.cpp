/*
 * Works out the page caption, its arrows and the page steps of numbered scenes, and registers them
 * as operations. Page count, page number and wrapping are not kept here: the routines ask the
 * scene for them through its own operations, so an override changes the results. CaptionInfo asks
 * for CaptionPhrase, which asks for CaptionTemplate and fills that text through the shared caption
 * mapping. A page key runs from TypeKeys to GoRelative on the current scene, then through
 * NumberedPageTarget to SetPageNumber.
 */
#include "ViewSystem/Scenes/HasNumberedPages.h"

#include <string>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/Scenes/ScenesCodeWords.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iCaptionTextMapping;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iStandardCaptionTemplate;

// Without wrapping, page 1 of 7 gets the right arrow alone, page 7 the left alone and page 3 both.
PageArrows NumberedPageArrows(bool canWrap, uint32_t page, uint32_t count) {
  return {canWrap || page != 1, canWrap || page != count};
}

// Pages start at 1, which leaves 0 free to mean no move.
uint32_t NumberedPageTarget(bool forward, bool toEnd, bool canWrap, uint32_t page, uint32_t count) {
  if (count < 2) return 0;
  // A step to an end ignores the current page, so it names the last or first page even when the
  // scene is already there.
  if (toEnd) return forward ? count : 1;
  if (forward) {
    if (page < count) return page + 1;
    return canWrap ? 1 : 0;
  }
  // Page 1 fails this test and the next, so it reaches the wrap. A page beyond the count lands on
  // the last page: from page 9 of 7 a step back gives 7, not 8.
  if (page > 1 && page <= count) return page - 1;
  if (page > count) return count;
  return canWrap ? count : 0;
}

namespace {

// Dispatches on the scene itself, so its own override answers, and keeps the low 32 bits of the
// answer.
uint32_t Ask(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(ObjectMethod(self.Value(), operation, arguments));
}
// A Boolean answer is read from its low byte; the bits above it are masked off.
bool CanWrap(RAMReference self) { return (Ask(self, operation_CanWrap) & 0xFF) != 0; }
// The current scene must exist before its direct ID is compared, so having no current scene
// answers false.
bool IsCurrent(RAMReference self) {
  const RAMReference current = CurrentScene();
  return Object_HasObject(current.Value()) && Object_DirectID(current) == Object_DirectID(self);
}
// Decimal digits have the same codes in ASCII and UTF-16, so widening each char is enough. The
// caller has to destroy the new text, as FillPageCaption does.
RAMReference Numeral(uint32_t n) {
  const std::string digits = std::to_string(n);
  const std::u16string text(digits.begin(), digits.end());
  return NewTextFromCharacters(text.data(), uint32_t(text.size()));
}

}  // namespace

bool HasNumberedPages_ShowNameBarInfo(RAMReference self) {
  return !Scene_Flag(self, SceneFlag::kBlankTitle) && Ask(self, operation_PageCount) >= 2;
}

void HasNumberedPages_SetShowNameBarInfo(RAMReference self, bool show) {
  if (HasNumberedPages_ShowNameBarInfo(self) == show) return;
  // Asking to show clears blankTitle even on a scene with one page; the caption then starts to
  // show once the page count reaches 2.
  Scene_SetFlag(self, SceneFlag::kBlankTitle, !show);
  // The bar describes the current scene, so a change to another scene needs no new layout.
  if (IsCurrent(self) && Object_HasObject(iNameBar.Value())) ObjectMethod(iNameBar.Value(), operation_InvalidateNameBar);
}

RAMReference HasNumberedPages_CaptionInfo(RAMReference self, uint32_t* leftArrow, uint32_t* rightArrow,
                                          int32_t* minimumWidth) {
  *leftArrow = *rightArrow = 0;
  *minimumWidth = 0;
  // The outputs are zeroed before this return, so a caller that gets nil does not read leftover
  // values.
  if (!HasNumberedPages_ShowNameBarInfo(self)) return nilObject;
  const PageArrows arrows = NumberedPageArrows(CanWrap(self), Ask(self, operation_PageNumber), Ask(self, operation_PageCount));
  *leftArrow = arrows.left ? 1 : 0;
  *rightArrow = arrows.right ? 1 : 0;
  *minimumWidth = kPageCaptionMinimumWidth;
  return RAMReference(Ask(self, operation_CaptionPhrase));
}

void FillPageCaption(RAMReference phrase, uint32_t pageNumber, uint32_t pageCount) {
  if (!Object_HasObject(iCaptionTextMapping.Value()) || !Object_HasObject(phrase.Value())) return;
  const RAMReference page = Numeral(pageNumber), count = Numeral(pageCount);
  // The mapping is shared between captions, so both lines are replaced before each use. The
  // numerals are kept until MapText has run and are destroyed only then.
  TextMapping_ReplaceLine(iCaptionTextMapping, 1, page);
  TextMapping_ReplaceLine(iCaptionTextMapping, 2, count);
  TextMapping_MapText(iCaptionTextMapping, phrase, nilObject);
  Object_Destroy(page);
  Object_Destroy(count);
}

// The template's copy with the page and the count in place; the template
// itself alone when there is no mapping to fill it.
RAMReference HasNumberedPages_CaptionPhrase(RAMReference self) {
  // The standard CaptionTemplate answers a fresh copy, so filling the phrase in place leaves the
  // placeholders of iStandardCaptionTemplate intact for the next caption.
  const RAMReference phrase(Ask(self, operation_CaptionTemplate));
  // FillPageCaption tests the same two objects; testing here as well saves asking for the page and
  // the count when nothing can be filled.
  if (!Object_HasObject(iCaptionTextMapping.Value()) || !Object_HasObject(phrase.Value())) return phrase;
  FillPageCaption(phrase, Ask(self, operation_PageNumber), Ask(self, operation_PageCount));
  return phrase;
}

void HasNumberedPages_GoRelative(RAMReference self, bool forward, bool toEnd) {
  const uint32_t target = NumberedPageTarget(forward, toEnd, CanWrap(self), Ask(self, operation_PageNumber),
                                             Ask(self, operation_PageCount));
  // The target is settled before the windows are closed, so a step that goes nowhere leaves them
  // open.
  if (target == 0) return;
  if (Object_HasObject(iScreen.Value())) ObjectMethod(iScreen.Value(), operation_CloseAllWindows);
  Ask(self, operation_SetPageNumber, Arguments(target));
}

uint32_t HasNumberedPages_TypeKeys(RAMReference self, const uint16_t* keys, uint32_t count) {
  // A page key counts only when it comes alone; a longer run of keys goes whole to the inherited
  // handling. The step is sent to the current scene, which need not be self, and the key is
  // reported as handled even when there is no current scene. With the option key down the step
  // goes to an end: key 28 then asks for page 1.
  if (count == 1 && (keys[0] == kPageForwardKey || keys[0] == kPageBackKey)) {
    const RAMReference current = CurrentScene();
    if (Object_HasObject(current.Value()))
      ObjectMethod(current.Value(), operation_GoRelative,
                   Arguments(keys[0] == kPageForwardKey ? 1u : 0u, OptionKey() ? 1u : 0u));
    return 1;
  }
  return uint32_t(InheritedObjectMethod(kHasNumberedPagesClass, self.Value(), operation_TypeKeys,
                                        Arguments(HostWord(keys), count)));
}

namespace {

using namespace graphics_routines;

// The code number in each entry must match the one beside its name in kRoutineNames, so a new
// operation needs the same unused number in both tables. CanWrap answers 0 here, so a scene stops
// at its ends unless it overrides that.
constexpr GraphicsRoutine kOperations[] = {
    {operation_CanWrap.Value(), NumberedPagesCode(0), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_CaptionInfo.Value(), NumberedPagesCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return HasNumberedPages_CaptionInfo(Ref(s), P<uint32_t>(a.words[1]), P<uint32_t>(a.words[2]),
                                           P<int32_t>(a.words[3]))
           .Value();
     }},
    {operation_GoRelative.Value(), NumberedPagesCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HasNumberedPages_GoRelative(Ref(s), (W(a.words[0]) & 0xFF) != 0, (W(a.words[1]) & 0xFF) != 0);
       return 0;
     }},
    {operation_ShowNameBarInfo.Value(), NumberedPagesCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HasNumberedPages_ShowNameBarInfo(Ref(s)) ? 1 : 0; }},
    {operation_SetShowNameBarInfo.Value(), NumberedPagesCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HasNumberedPages_SetShowNameBarInfo(Ref(s), (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
    {operation_CaptionPhrase.Value(), NumberedPagesCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HasNumberedPages_CaptionPhrase(Ref(s)).Value(); }},
    {operation_CaptionTemplate.Value(), NumberedPagesCode(6),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return CopyOfText(iStandardCaptionTemplate).Value(); }},
    {operation_TypeKeys.Value(), NumberedPagesCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return HasNumberedPages_TypeKeys(Ref(s), P<const uint16_t>(a.words[0]), W(a.words[1]));
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"HasNumberedPages_CanWrap", NumberedPagesCode(0)},
    {"HasNumberedPages_CaptionInfo", NumberedPagesCode(1)},
    {"HasNumberedPages_GoRelative", NumberedPagesCode(2)},
    {"HasNumberedPages_ShowNameBarInfo", NumberedPagesCode(3)},
    {"HasNumberedPages_SetShowNameBarInfo", NumberedPagesCode(4)},
    {"HasNumberedPages_CaptionPhrase", NumberedPagesCode(5)},
    {"HasNumberedPages_CaptionTemplate", NumberedPagesCode(6)},
    {"HasNumberedPages_TypeKeys", NumberedPagesCode(7)},
};

// Pairs each name with the address of its variable, not its value, so a reference stored later is
// seen through the same entry.
const ImageIndexical kIndexicals[] = {
    {"iStandardCaptionTemplate", &iStandardCaptionTemplate},
    {"iCaptionTextMapping", &iCaptionTextMapping},
};

}  // namespace

std::span<const SystemMethod> HasNumberedPagesOperations() { return kMethods; }

// Enters the routines, their names and the two global references together; EnterNameBarRoutines
// calls this.
void EnterHasNumberedPagesRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
