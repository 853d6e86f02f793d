#include "ViewSystem/Fakes/FakeNotes.h"

#include <algorithm>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Fakes/FakeRecorder.h"
#include "ViewSystem/Fakes/FakeWindows.h"
#include "ViewSystem/ViewFramework/BackgroundWithBorder.h"
#include "ViewSystem/ViewFramework/HasBorder.h"
#include "ViewSystem/ViewFramework/Screen.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

namespace fakes {
namespace {

constexpr CodeWord kShowCode = SystemCode(43680), kHideCode = SystemCode(43681), kActivateCode = SystemCode(43682);

uint32_t gNotesOffset = 0;
uint32_t gSignatureOffset = 0;

RAMReference Self(ArgumentWord s) { return RAMReference(uint32_t(s)); }
std::vector<MethodEntry> Sorted(std::vector<MethodEntry> entries) {
  std::sort(entries.begin(), entries.end(),
            [](const MethodEntry& x, const MethodEntry& y) { return x.Number() < y.Number(); });
  return entries;
}

}  // namespace

void EnterFakeNotes(ClusterWorld& world, uint32_t viewWords, uint32_t boxWords) {
  using R = NativeCodeTable;
  R::RegisterSystemRoutine(kShowCode, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
    Record().push_back("annotation shown");
    Viewable_SwitchContainer(Self(s), Object_DirectID(iScreen));
    return 0;
  });
  R::RegisterSystemRoutine(kHideCode, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
    Record().push_back("annotation hidden");
    Viewable_Unlink(Self(s));
    return 0;
  });
  R::RegisterSystemRoutine(kActivateCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    Record().push_back("annotation activated for typing");
    return 1;
  });
  const uint16_t view = uint16_t(kViewableClass.Value()), window = uint16_t(kFakeWindowClass.Value()),
                 gadget = uint16_t(kFakeGadgetWindowClass.Value()), box = uint16_t(kBoxClass.Value()),
                 hasBorder = uint16_t(kHasBorderClass.Value()), background = uint16_t(kBackgroundWithBorderClass.Value());
  world.classes.DefineClass(kFakeAnnotationClass,
                            {.precedence = {gadget, window, view, 1},
                             .operations = Sorted({NativeEntry(operation_ActivateForTyping.Value(), kActivateCode),
                                                   NativeEntry(operation_Show.Value(), kShowCode),
                                                   NativeEntry(operation_Hide.Value(), kHideCode)})});
  // The gadget window's target, then the notes field.
  world.SetFixedWords(kFakeAnnotationClass, viewWords + 2);
  gNotesOffset = (viewWords + 1) * 4;
  world.classes.DefineClass(kFakeSignaturePadClass, {.precedence = {box, hasBorder, background, view, 1},
                                                     .mixinOffsets = {{kBackgroundWithBorderClass, viewWords * 4}}});
  world.SetFixedWords(kFakeSignaturePadClass, boxWords + 1);
  gSignatureOffset = boxWords * 4;
}

RAMReference AnnotationNotesField(RAMReference annotation) { return ReadReferenceField(annotation, gNotesOffset); }
void SetAnnotationNotesField(RAMReference annotation, RAMReference notes) {
  WriteReferenceField(annotation, gNotesOffset, notes);
}
void SetPadSignature(RAMReference pad, RAMReference signature) { WriteReferenceField(pad, gSignatureOffset, signature); }

}  // namespace fakes
