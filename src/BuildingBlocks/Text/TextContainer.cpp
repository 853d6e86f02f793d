/*
 * Implements a text object that keeps its characters in a separate data store and passes text
 * operations on to it. The store is asked for anew through the object's own DataStore operation,
 * and it may be nil, in which case reads answer zero or a default. Changes go through ChangeStore,
 * which thaws the container first when there is no store and freezes it again afterwards. The
 * table of routines ties each operation to its code, and its positions supply the code words used
 * both for the class's method list and for registration.
 */
#include "BuildingBlocks/Text/TextContainer.h"

#include <algorithm>

#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextCodeWords.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

using native_routine_table::A;
using native_routine_table::Ref;
using text_code_words::P;

// Hands the argument words on untouched. Without a store the answer is 0 and nothing is written
// through pointers among the arguments, so operations with outputs that must be set handle the nil
// case themselves.
ArgumentWord Forward(ArgumentWord self, OperationNumber operation, A a) {
  RAMReference store = TextContainer_DataStore(Ref(self));
  return store.IsNil() ? 0 : ObjectMethod(store.Value(), operation, a);
}

// A change of the store, made with a store there for the time of it.
template <class Change>
void ChangeStore(RAMReference self, Change&& change) {
  // Whether a store existed at the start decides who cleans up: a container that already had one
  // is neither thawed nor frozen here and keeps its store open for further changes.
  RAMReference store = TextContainer_DataStore(self);
  const bool hadStore = !store.IsNil();
  if (!hadStore) {
    ObjectMethod(self.Value(), kThawOperation);
    // Thaw may still leave no store, since the routine in the table below merely forwards to one.
    // The change is therefore called with a possibly nil reference and has to test it.
    store = TextContainer_DataStore(self);
  }
  // A failure is held back so that the freeze below also runs when the change fails; it is raised
  // again only after that.
  RAMReference failure = Try([&] { change(store); });
  if (!hadStore) ObjectMethod(self.Value(), kFreezeOperation);
  if (!failure.IsNil()) Fail(failure);
}

}  // namespace

// Goes through dispatch, so the object's class decides where the store is kept. The answer can
// differ after a thaw or freeze, so a reference obtained earlier should be fetched again.
RAMReference TextContainer_DataStore(RAMReference self) {
  return RAMReference(uint32_t(ObjectMethod(self.Value(), kDataStoreOperation)));
}

void TextContainer_ReplaceTextData(RAMReference self, const TextRange* range, const char16_t* characters,
                                   uint32_t count, RAMReference style) {
  ChangeStore(self, [&](RAMReference store) {
    // If thawing yields no store, the new text is dropped without a failure.
    if (!store.IsNil()) HasText_ReplaceTextData(store, range, characters, count, style);
  });
}

void TextContainer_MarkTextRange(RAMReference self, const TextRange* range, RAMReference style) {
  ChangeStore(self, [&](RAMReference store) {
    // The range pointer is passed on as given, and the store interprets it; with no store the mark
    // is dropped.
    if (!store.IsNil()) ObjectMethod(store.Value(), kMarkTextRangeOperation, Arguments(range, style.Value()));
  });
}

// Freezing may answer a different object from the one asked, so the answer is set as the new data
// store. With no store there is nothing to do, which also makes the closing freeze in ChangeStore
// harmless after a thaw that produced none.
void TextContainer_Freeze(RAMReference self) {
  RAMReference store = TextContainer_DataStore(self);
  if (store.IsNil()) return;
  RAMReference frozen(uint32_t(ObjectMethod(store.Value(), kFreezeOperation)));
  ObjectMethod(self.Value(), kSetDataStoreOperation, Arguments(frozen.Value()));
}

// ---- Routines --------------------------------------------------------------------------------

namespace {

struct Operation {
  OperationNumber number;
  NativeRoutine routine;
};

// An entry's position determines its code word, so inserting or moving an entry shifts the code
// words of those after it. New operations belong at the end if the existing codes are to stay the
// same.
const Operation kOperations[] = {
    {kEachStyleOperation, [](ArgumentWord s, A a, uint32_t) { return Forward(s, kEachStyleOperation, a); }},
    {kTextCoreOperation, [](ArgumentWord s, A a, uint32_t) { return Forward(s, kTextCoreOperation, a); }},
    {kEntireTextRangeOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The range comes back through the pointer, not the result: a text of 5 characters gives
       // {0, 5}. A null pointer is skipped.
       if (TextRange* out = P<TextRange>(a.words[0])) *out = {0, HasText_TextLength(Ref(s))};
       return 0;
     }},
    {kThawOperation, [](ArgumentWord s, A a, uint32_t) { return Forward(s, kThawOperation, a); }},
    {kFreezeOperation,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TextContainer_Freeze(Ref(s));
       // Answers the container itself, not the frozen store, so the caller goes on with the same
       // object.
       return s;
     }},
    {kSetTargetOperationOfText,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       RAMReference store = TextContainer_DataStore(Ref(s));
       // A store whose class does not implement kEditsTargetClass is not sent the operation, and
       // the caller still gets 0.
       if (Object_Implements(store, kEditsTargetClass)) ObjectMethod(store.Value(), kSetTargetOperationOfText, a);
       return 0;
     }},
    {kFormDataOperation, [](ArgumentWord s, A a, uint32_t) { return Forward(s, kFormDataOperation, a); }},
    {kSetFormDataOperation, [](ArgumentWord s, A a, uint32_t) { return Forward(s, kSetFormDataOperation, a); }},
    {kFormDataInfoOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Forward alone would leave both outputs unset when there is no store, so here they are
       // cleared, each only if its pointer is given.
       if (!TextContainer_DataStore(Ref(s)).IsNil()) return Forward(s, kFormDataInfoOperation, a);
       for (ArgumentWord out : {a.words[0], a.words[1]})
         if (uint32_t* result = P<uint32_t>(out)) *result = 0;
       return 0;
     }},
    {kReplacingContentsOperation, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {kMarkTextRangeOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Uses the change path rather than Forward, so marking also works on a container that must
       // be thawed first.
       TextContainer_MarkTextRange(Ref(s), P<const TextRange>(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {kTextLengthOperation, [](ArgumentWord s, A a, uint32_t) { return Forward(s, kTextLengthOperation, a); }},
    {kReplaceTextDataOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextContainer_ReplaceTextData(Ref(s), P<const TextRange>(a.words[0]), P<const char16_t>(a.words[1]),
                                     uint32_t(a.words[2]), Ref(a.words[3]));
       return 0;
     }},
    {kEachTextRunInRangeOperation,
     [](ArgumentWord s, A a, uint32_t) { return Forward(s, kEachTextRunInRangeOperation, a); }},
    {kTextRangeMarkOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // With no store to widen or adjust the range, the answer is the given range itself, or the
       // whole text when none was given.
       if (!TextContainer_DataStore(Ref(s)).IsNil()) return Forward(s, kTextRangeMarkOperation, a);
       if (TextRange* out = P<TextRange>(a.words[1])) {
         const TextRange* given = P<const TextRange>(a.words[0]);
         *out = given != nullptr ? *given : TextRange{0, HasText_TextLength(Ref(s))};
       }
       return 0;
     }},
    {kReplacedContentsOperation, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
};

// The 18 code words leave room for two more entries than the table has now.
static_assert(std::size(kOperations) <= 18, "the container's code words are 6252 to 6269");

}  // namespace

std::vector<SystemMethod> TextContainerClassOperations() {
  std::vector<SystemMethod> made;
  for (uint32_t i = 0; i < std::size(kOperations); ++i)
    made.push_back({kOperations[i].number.Value(), kNativeMethodKind, text_code_words::TextContainerCode(i)});
  // Inherited operations are added only where no entry has their number yet, so the container's
  // own versions win. The sort comes last because the two lists are joined end to end.
  for (const SystemMethod& m : HasTextOperations())
    if (std::none_of(made.begin(), made.end(), [&](const SystemMethod& own) { return own.number == m.number; }))
      made.push_back(m);
  std::sort(made.begin(), made.end(), [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
  return made;
}

namespace {

// The names the system image binds the container's methods by.
constexpr OperationName kOperationNames[] = {
    {kEachStyleOperation, "EachStyle"},
    {kTextCoreOperation, "TextCore"},
    {kEntireTextRangeOperation, "EntireTextRange"},
    {kThawOperation, "Thaw"},
    {kFreezeOperation, "Freeze"},
    {kFormDataOperation, "FormData"},
    {kSetFormDataOperation, "SetFormData"},
    {kFormDataInfoOperation, "FormDataInfo"},
    {kReplacingContentsOperation, "ReplacingContents"},
    {kMarkTextRangeOperation, "MarkTextRange"},
    {kTextLengthOperation, "TextLength"},
    {kReplaceTextDataOperation, "ReplaceTextData"},
    {kEachTextRunInRangeOperation, "EachTextRunInRange"},
    {kTextRangeMarkOperation, "TextRangeMark"},
    {kReplacedContentsOperation, "ReplacedContents"},
};

}  // namespace

// Binds the code words that TextContainerClassOperations puts in the method list to their native
// routines. Both walk kOperations by position, so the codes agree. Only the container's own
// operations are registered and named here, not those taken from HasTextOperations.
void InstallTextContainerRoutines() {
  std::vector<SystemMethod> own;
  for (uint32_t i = 0; i < std::size(kOperations); ++i) {
    NativeCodeTable::RegisterSystemRoutine(text_code_words::TextContainerCode(i), kOperations[i].routine);
    own.push_back({kOperations[i].number.Value(), kNativeMethodKind, text_code_words::TextContainerCode(i)});
  }
  RegisterMethodNames("TextContainer", own, kOperationNames);
}
