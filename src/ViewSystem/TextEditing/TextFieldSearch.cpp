/*
 * Turns the matches in a field's text into result objects and hands them to the searching window.
 * TextField_SearchForObject first runs the search of the subviews, then has
 * TextField_CollectTextSearchResults fill a list of its own, and passes the results on one by one.
 * Each result is made from a NewTextSearchResultParameters, whose address travels through
 * Object_NewNear to TextSearchResult_Init; that stores the words ReadTextSearchResult reads back.
 * The table at the end unpacks argument words for the same functions.
 */
#include "ViewSystem/TextEditing/TextFieldSearch.h"

#include "BuildingBlocks/Searching/CanBeSearched.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextComparison.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextFieldCodeWords.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "TextSearchResult.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The class number written out in the header has to match the generated one; a difference stops
// the build.
static_assert(kTextSearchResultClass == TextSearchResult_);

namespace {

constexpr ClassNumber kCardClass{50};
constexpr ClassNumber kSceneClass{277};
constexpr ClassNumber kWindowClass{178};
// What a search of a field's text looks for: every kind of match.
constexpr uint32_t kFieldSearchMask = 0x0F000FFF;
// A longer climb than this is a damaged tree.
constexpr uint32_t kLongestClimb = 4096;

// Nil is ruled out first, so Object_HasObject is asked only about a reference that names
// something.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

void TextSearchResult_Init(RAMReference result, ArgumentWord parameters) {
  // The inherited Init runs before the fields are written, so it cannot undo them. It gets the
  // no-parameters word, since the block here is laid out for this class alone.
  InheritedObjectMethod(kTextSearchResultClass, result.Value(), operation_Init, Arguments(kNoInitParameters));
  // Made without parameters, a result keeps its fields as the inherited Init left them.
  if (parameters == 0 || IsNoInitParameters(parameters)) return;
  const NewTextSearchResultParameters& p = native_routine_table::Out<const NewTextSearchResultParameters>(parameters);
  WriteReferenceField(result, _TextSearchResult_container_fixedOffset_, RAMReference(p.container));
  WriteReferenceField(result, _TextSearchResult_textField_fixedOffset_, RAMReference(p.textField));
  WriteWordField(result, _TextSearchResult_rangeStart_fixedOffset_, p.rangeStart);
  WriteWordField(result, _TextSearchResult_rangeLength_fixedOffset_, p.rangeLength);
  WriteWordField(result, _TextSearchResult_formItemNumber_fixedOffset_, p.formItemNumber);
}

}  // namespace

TextSearchHit ReadTextSearchResult(RAMReference result) {
  // The values are given by position and must stay in the order in which TextSearchHit declares
  // them.
  return {ReadReferenceField(result, _TextSearchResult_container_fixedOffset_),
          ReadReferenceField(result, _TextSearchResult_textField_fixedOffset_),
          ReadWordField(result, _TextSearchResult_rangeStart_fixedOffset_),
          ReadWordField(result, _TextSearchResult_rangeLength_fixedOffset_),
          ReadWordField(result, _TextSearchResult_formItemNumber_fixedOffset_)};
}

RAMReference SearchContainerOf(RAMReference field) {
  RAMReference window = nilObject;
  // The climb begins above the field, so the field itself is never its own container.
  RAMReference v = RAMReference(uint32_t(ObjectMethod(field.Value(), operation_Superview)));
  for (uint32_t climb = 0; Exists(v) && climb < kLongestClimb; ++climb) {
    if (Object_Implements(v, kCardClass) || Object_Implements(v, kSceneClass)) return Object_DirectID(v);
    // Only the nearest window is noted, and the climb goes on: a card or scene further up still
    // wins over it.
    if (window.IsNil() && Object_Implements(v, kWindowClass)) window = Object_DirectID(v);
    v = RAMReference(uint32_t(ObjectMethod(v.Value(), operation_Superview)));
  }
  return window;
}

void TextField_CollectTextSearchResults(RAMReference field, RAMReference text, RAMReference criteria,
                                        RAMReference list) {
  if (!Exists(text) || !Exists(criteria) || !Exists(list)) return;
  const RAMReference container = SearchContainerOf(field);
  // A form element is named by its place among the form's items instead.
  const bool element = TextField_IsFormElement(field);
  // Stays 0 for a field that is no form element, and for an element whose form gives no list of
  // items.
  uint32_t item = 0;
  if (element) {
    const RAMReference items(uint32_t(ObjectMethod(EnclosingFormOf(field).Value(), operation_FormItems)));
    if (!items.IsNil() && Object_HasObject(items.Value())) item = ObjectList_FindAfter(items, field, 0);
  }
  const uint32_t length = HasText_TextLength(text);
  TextRange range{0, length};
  TextRange hit{};
  while (range.length != 0 && HasText_FindText(text, criteria, &range, kFieldSearchMask, &hit)) {
    // A hit outside what was searched, or of nothing, would never end.
    if (hit.length == 0 || hit.start < range.start || hit.start + hit.length > length) break;
    // An element's result carries 0 as its field and is found again by container and item number.
    // TextSearchResult_Init copies the words out, so the block can be a local of this pass.
    const NewTextSearchResultParameters parameters{container.Value(), element ? 0u : field.Value(), hit.start,
                                                   hit.length, item};
    const RAMReference result = Object_NewNear(kTextSearchResultClass, field, HostWord(&parameters));
    ObjectMethod(list.Value(), kAddToOperation, Arguments(result.Value()));
    const uint32_t next = hit.start + hit.length;
    // The next search starts behind the hit, so hits never overlap. In a text of 10 characters the
    // hit {2, 3} leaves {5, 5} to search; a hit that reaches the end leaves length 0 and ends the
    // loop.
    range = {next, length - next};
  }
}

void TextField_SearchForObject(RAMReference field, RAMReference criteria, RAMReference window) {
  SearchSubviews(field, criteria, window);
  // The subviews have been searched by now whatever the criteria are; only criteria that hold text
  // can be looked for in the field's own.
  if (!Exists(criteria) || !Object_Implements(criteria, kHasTextClass)) return;
  const RAMReference list = ObjectList_NewEphemeralList();
  TextField_CollectTextSearchResults(field, field, criteria, list);
  const uint32_t count = uint32_t(ObjectMethod(list.Value(), operation_Count));
  // The list counts from 1. The window is looked up again before each result, so one that goes
  // away midway ends the handing over.
  for (uint32_t i = 1; i <= count && Exists(window); ++i)
    ObjectMethod(window.Value(), kAddSearchResultOperation, Arguments(ObjectList_At(list, i).Value()));
}

namespace {

using native_routine_table::A;
using native_routine_table::Ref;
using text_field_code_words::Routine;
using text_field_code_words::TextFieldSearchCode;

// The receiver comes as the first word and the arguments in the order of a.words; a routine
// without an answer returns 0.
const Routine kRoutines[] = {
    {"TextField_SearchForObject",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextField_SearchForObject(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {"TextField_CollectTextSearchResults",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextField_CollectTextSearchResults(Ref(s), Ref(a.words[0]), Ref(a.words[1]), Ref(a.words[2]));
       return 0;
     }},
    {"TextSearchResult_Init",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextSearchResult_Init(Ref(s), a.words[0]);
       return 0;
     }},
};

}  // namespace

// Until this has run, the routines of the table are not registered under their names.
void InstallTextFieldSearchRoutines() { text_field_code_words::RegisterRoutines(kRoutines, &TextFieldSearchCode); }
