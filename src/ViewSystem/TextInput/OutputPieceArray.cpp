/*
 * Stores records of four short integers in a flat ShortIntegerList and turns a candidate's number
 * into its range of text. AddBlockAt and BlockAt convert a piece number to the position of its
 * first element, and CandidateRangeForSelectionAt builds on BlockAt. BeginReadNthOutputPiece
 * bypasses the element calls and answers an address within the list's storage. A reference that is
 * not a ShortIntegerList counts as an array of no pieces, so the readers find nothing in it.
 */
#include "ViewSystem/TextInput/OutputPieceArray.h"

#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ShortIntegerList.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/TextInput/TextInputCodeWords.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "OutputPieceArray.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kOutputPieceArrayClass == OutputPieceArray_);

namespace {

// The tests run in this order because the class can be asked only of an object that exists.
bool IsPieces(RAMReference pieces) {
  return !pieces.IsNil() && Object_HasObject(pieces.Value()) && Object_Implements(pieces, kShortIntegerListClass);
}
uint16_t ElementAt(RAMReference list, uint32_t index) {
  return uint16_t(ObjectMethod(list.Value(), kShortIntegerAtOperation, Arguments(index)));
}

}  // namespace

// The division rounds down, so a list of 10 elements has 2 pieces and its last two elements belong
// to none.
uint32_t OutputPieceArray_BlockNumber(RAMReference pieces) {
  return IsPieces(pieces) ? FixedList_Count(pieces) / kOutputPieceElements : 0;
}

void OutputPieceArray_AddBlockAt(RAMReference pieces, uint32_t piece, const OutputPieceRange& range) {
  // One past the last piece is allowed and appends. With 2 pieces, 3 is accepted and 4 is ignored.
  if (!IsPieces(pieces) || piece == 0 || piece > OutputPieceArray_BlockNumber(pieces) + 1) return;
  const uint16_t fields[kOutputPieceElements] = {range.start, range.lengthPre, range.lengthMain, range.lengthPost};
  // Piece 1 begins at element 1 and piece 3 at (3 - 1) * 4 + 1 = 9, taking elements 9 to 12.
  const uint32_t first = (piece - 1) * kOutputPieceElements + 1;
  // Each insertion goes one position after the previous one, which keeps the four fields in order
  // and moves the later pieces back by four elements in all.
  for (uint32_t i = 0; i < kOutputPieceElements; ++i)
    ObjectMethod(pieces.Value(), kAddShortIntegerAtOperation, Arguments(first + i, uint32_t(fields[i])));
}

bool OutputPieceArray_BlockAt(RAMReference pieces, uint32_t piece, OutputPieceRange* range) {
  // This check comes before any write, so the caller's record is changed only when the answer is
  // true.
  if (range == nullptr || piece == 0 || piece > OutputPieceArray_BlockNumber(pieces)) return false;
  const uint32_t first = (piece - 1) * kOutputPieceElements + 1;
  *range = {ElementAt(pieces, first), ElementAt(pieces, first + 1), ElementAt(pieces, first + 2),
            ElementAt(pieces, first + 3)};
  return true;
}

uint32_t OutputPieceArray_BeginReadNthOutputPiece(RAMReference pieces, uint32_t n) {
  // Here n counts from 0, so n equal to the number of pieces is already past the end. This also
  // turns away a reference that is no list before its header is read.
  if (n >= OutputPieceArray_BlockNumber(pieces)) return 0;
  const Address header = FixedListHeaderWord(Object_DirectID(pieces));
  if (header.IsNil()) return 0;
  // An element takes two bytes, so a piece takes 8 and piece 2 lies 16 bytes after the first
  // element.
  return FixedListElements(Object_DirectID(pieces), header).Value() + n * kOutputPieceElements * 2;
}

TextRange OutputPieceArray_CandidateRangeForSelectionAt(RAMReference pieces, uint32_t infoType, uint32_t choice) {
  OutputPieceRange p;
  if (choice == 0) return {0, 0};
  if (infoType == kPMESegInfoMonolithic) {
    // Piece 1 gives the shape for all candidates. With start 0 and lengths 1, 3 and 1 the stride
    // is 5, so choice 3 gives {10, 5}. The choice is not compared with a number of candidates, as
    // the array holds none in this form.
    if (!OutputPieceArray_BlockAt(pieces, 1, &p)) return {0, 0};
    const uint32_t stride = uint32_t(p.lengthPre) + p.lengthMain + p.lengthPost;
    return {p.start + (choice - 1) * stride, stride};
  }
  // Here each candidate has its own piece, and the choice serves directly as the piece number.
  if (!OutputPieceArray_BlockAt(pieces, choice, &p)) return {0, 0};
  return {p.start, uint32_t(p.lengthPre) + p.lengthMain + p.lengthPost};
}

namespace {

using native_routine_table::P;
using native_routine_table::Ref;
using native_routine_table::W;
using text_input_code_words::Routine;
using A = const ArgumentWords&;

const Routine kRoutines[] = {
    {"OutputPieceArray_BlockElementNumber",
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return kOutputPieceElements; }},
    {"OutputPieceArray_BlockNumber",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return OutputPieceArray_BlockNumber(Ref(s)); }},
    {"OutputPieceArray_AddBlockAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const OutputPieceRange* range = P<const OutputPieceRange>(a.words[1]);
       // The routine takes the range by reference, so a null pointer has to be stopped here.
       if (range != nullptr) OutputPieceArray_AddBlockAt(Ref(s), W(a.words[0]), *range);
       return 0;
     }},
    {"OutputPieceArray_BlockAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // BlockAt itself handles a null record. Its Boolean is dropped, so callers through this
       // entry get 0 either way.
       OutputPieceArray_BlockAt(Ref(s), W(a.words[0]), P<OutputPieceRange>(a.words[1]));
       return 0;
     }},
    {"OutputPieceArray_BeginReadNthOutputPiece",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return OutputPieceArray_BeginReadNthOutputPiece(Ref(s), W(a.words[0]));
     }},
    {"OutputPieceArray_EndReadNthOutputPiece", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {"OutputPieceArray_CandidateRangeForSelectionAt",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextRange* out = P<TextRange>(a.words[2]);
       if (out != nullptr) *out = OutputPieceArray_CandidateRangeForSelectionAt(Ref(s), W(a.words[0]), W(a.words[1]));
       return 0;
     }},
};

}  // namespace

void InstallOutputPieceArrayRoutines() {
  text_input_code_words::RegisterRoutines(kRoutines, &text_input_code_words::OutputPieceArrayCode);
}
