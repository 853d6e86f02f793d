// The form a view belongs to: only a form element that says it is one, in
// a form (however deep) whose element list holds it.
#include "ViewSystem/ViewFramework/FormElement.h"

#include <gtest/gtest.h>

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewWorld.h"

// The define has to stand directly before the include below it, which picks up the header named
// here.
#define TAVEL_GENERATED_HEADER "FormElement.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using native_routine_table::Ref;

constexpr ClassNumber kElementClass{1858};  // a view that is a form element when its word says so
constexpr ClassNumber kListClass{1859};     // up to four elements in its words
constexpr OperationNumber kIsFormElement{0xfae}, kFormElementList{0x71b}, kSearch{0x1015};
constexpr CodeWord kExtraWord = SystemCode(15730), kSearchCode = SystemCode(15731);

class FormElementTest : public ViewWorld, public ::testing::Test {
 protected:
  FormElementTest() {
    // One routine serves both test classes, because each keeps its single extra word just past the
    // view's words: the element's holds its yes or no, the form's holds its element list.
    NativeCodeTable::RegisterSystemRoutine(kExtraWord, [](ArgumentWord s, const ArgumentWords&, uint32_t) {
      return ArgumentWord(ReadWordField(Ref(s), kViewWords * 4));
    });
    NativeCodeTable::RegisterSystemRoutine(kSearchCode, [](ArgumentWord s, const ArgumentWords& a, uint32_t) {
      // The answer is the position counted from one, so that 0 can mean not found. For a list of
      // listed, deep, silent and plain, searching for deep matches at i = 1 and answers 2.
      for (uint32_t i = 0; i < 4; ++i)
        if (ReadWordField(Ref(s), 4 * i) == uint32_t(a.words[0])) return ArgumentWord(i + 1);
      return ArgumentWord(0);
    });
    EnterFormElementRoutines();
    EnterGraphicsIntrinsics(IntrinsicList(), FormElementIntrinsics());
    const uint32_t view = kViewableClass.Value();
    world.classes.DefineClass(kFormElementClass, {.precedence = {1}});
    world.SetFixedWords(kFormElementClass, 0);
    world.classes.DefineClass(kFormClass, {.precedence = {view, 1},
                                           .operations = {NativeEntry(kFormElementList.Value(), kExtraWord)}});
    world.SetFixedWords(kFormClass, kViewWords + 1);
    world.classes.DefineClass(kElementClass, {.precedence = {kFormElementClass.Value(), view, 1},
                                              .operations = {NativeEntry(kIsFormElement.Value(), kExtraWord)}});
    // The extra word sits at byte offset kViewWords * 4, so the class needs one word more than a
    // view. NewElement writes there and kExtraWord reads it back.
    world.SetFixedWords(kElementClass, kViewWords + 1);
    world.classes.DefineClass(kListClass, {.precedence = {1}, .operations = {NativeEntry(kSearch.Value(), kSearchCode)}});
    world.SetFixedWords(kListClass, 4);
  }

  static RAMReference Owning(RAMReference view) {
    return Ref(Intrinsic(intrinsic_OwningForm, view.Value()));
  }
  // Takes at most four elements, since kListClass has only four words to write into.
  static RAMReference NewList(std::vector<RAMReference> elements) {
    const RAMReference list = Object_NewNear(kListClass, transientCluster, 0);
    for (uint32_t i = 0; i < elements.size(); ++i) WriteWordField(list, 4 * i, elements[i].Value());
    return list;
  }
  // A nil superview gives an element that is in no form at all.
  static RAMReference NewElement(RAMReference superview, bool saysSo) {
    const RAMReference element = NewView(kElementClass, superview);
    WriteWordField(element, kViewWords * 4, saysSo ? 1 : 0);
    return element;
  }
};

TEST_F(FormElementTest, OnlyAListedElementThatSaysItIsOneHasAForm) {
  const RAMReference form = NewView(kFormClass);
  const RAMReference box = NewView(kViewableClass, form);
  const RAMReference listed = NewElement(form, true), deep = NewElement(box, true), silent = NewElement(form, false),
                     unlisted = NewElement(form, true), plain = NewView(kViewableClass, form),
                     loose = NewElement(nilObject, true);
  // Silent and plain are listed on purpose, so only the missing yes and the missing element class
  // can rule them out. Unlisted says yes and sits directly in the form, so only its absence from
  // the list can.
  WriteWordField(form, kViewWords * 4, NewList({listed, deep, silent, plain}).Value());
  struct Case {
    const char* name;
    RAMReference view;
    RAMReference form;
  } cases[] = {
      {"listed", listed, form},
      {"listed, inside a box in the form", deep, form},
      {"not saying it is an element", silent, nilObject},
      {"not in the list", unlisted, nilObject},
      {"not a form element", plain, nilObject},
      {"in no form", loose, nilObject},
      {"nil", nilObject, nilObject},
  };
  // The loop uses EXPECT and appends the case's name, so one failing case is identified and the
  // rest still run.
  for (const Case& c : cases) EXPECT_EQ(Owning(c.view), c.form) << c.name;
  // A form without an element list owns nothing.
  WriteWordField(form, kViewWords * 4, 0);
  // The same element answered the form in the loop above, so the cleared list word alone makes the
  // difference.
  EXPECT_EQ(Owning(listed), nilObject);
}

}  // namespace
