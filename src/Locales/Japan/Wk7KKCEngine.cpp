/*
 * Turns a reading into one segment of candidate words held in the converter's segment array. A
 * match picks the range, looks its characters up in the lexicon and builds the segment; a rematch
 * reads range, candidate count and current choice back from that segment and builds it again with
 * more words. The engine keeps no state of its own between the two, so a rematch needs the segment
 * a match left behind and the same input text.
 */
#include "Locales/Japan/Wk7KKCEngine.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Locales/Japan/JapaneseInputCodeWords.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/TextInput/EngineData.h"
#include "ViewSystem/TextInput/OutputPieceArray.h"
#include "ViewSystem/TextInput/SegmentArray.h"
#include "ViewSystem/TextInput/TextInputConverter.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "Wk7KKCEngine.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kWk7KKCEngineClass == Wk7KKCEngine_);

using namespace japanese_input;

namespace {

using native_routine_table::A;
using native_routine_table::P;
using native_routine_table::Ref;

// The lexicon: each reading with its words, the likeliest first.
struct Entry {
  std::u16string_view reading;
  // Unused places stay empty and WordsFor skips them, so a reading may have fewer than five words.
  std::u16string_view words[5];
};
constexpr Entry kLexicon[] = {
    {u"\u304B\u3093\u3058", {u"\u6F22\u5B57", u"\u611F\u3058", u"\u5E79\u4E8B", u"\u76E3\u4E8B", u"\u5B8C\u6CBB"}},
    {u"\u306B\u307B\u3093", {u"\u65E5\u672C", u"\u4E8C\u672C"}},
    {u"\u304D", {u"\u6728", u"\u6C17", u"\u6A5F"}},
};

std::u16string Characters(RAMReference text, uint32_t start, uint32_t length) {
  std::u16string out(length, u'\0');
  TextRange range{start, length};
  if (length != 0) CopyTextRangeToBuffer(text, &range, out.data());
  return out;
}

// The words of a reading: the lexicon's, or the reading itself.
std::vector<std::u16string> WordsFor(const std::u16string& reading) {
  for (const Entry& e : kLexicon) {
    if (e.reading != reading) continue;
    std::vector<std::u16string> words;
    for (std::u16string_view w : e.words)
      if (!w.empty()) words.emplace_back(w);
    return words;
  }
  // The list always holds at least one word, so a match never makes a segment without candidates.
  return {reading};
}

// Segment 1 made anew with the reading's first count words, its choice
// kept (or 1).
void MakeSegment(RAMReference array, InputPieceRange range, const std::vector<std::u16string>& words, uint32_t count,
                 uint32_t choice) {
  while (SegmentArray_BlockNumber(array) != 0) SegmentArray_DestroyCandidateAt(array, 1);
  // The old segments are gone by this point, so whatever a caller needs from them must be read
  // before the call.
  const RAMReference pieces = Object_NewTransient(OutputPieceArray_, 0);
  std::u16string all;
  for (uint32_t c = 0; c < count; ++c) {
    // The words are joined in one text and each piece tells where its word begins. With the first
    // two words of the first lexicon entry, both two characters long, the pieces start at 0 and 2
    // and the text has four characters.
    OutputPieceArray_AddBlockAt(pieces, c + 1, {uint16_t(all.size()), 0, uint16_t(words[c].size()), 0});
    all += words[c];
  }
  const SegmentInfo info{range.start, range.length, 0, kPMEChoiceNotMade, uint16_t(count), 0};
  SegmentArray_AddCandidateAt(array, 1, info, NewTextFromCharacters(all.data(), uint32_t(all.size())), pieces);
  // Choices count from 1, so a kept choice of 0 becomes the first word. A kept number still means
  // the same word after a rematch, because the longer list begins with the same words in the same
  // order.
  SegmentSetCurrentChoiceAt(array, 1, int32_t(std::max(choice, 1u)));
}

ArgumentWord Inherited(ArgumentWord self, OperationNumber operation, A a) {
  return InheritedObjectMethod(Wk7KKCEngine_, self, operation, a);
}

bool Match(RAMReference self, const SegmentationHint* hint, A a) {
  // The inherited match runs first, and when it answers false the segment array is left as it was.
  if (!Truth(Inherited(self.Value(), operation_PMEMatch, a))) return false;
  const RAMReference reading = TextInputConverter_InputData(self);
  const RAMReference array = TextInputConverter_ConvertedData(self);
  if (!IsA(reading, HasText_) || !IsA(array, SegmentArray_)) return false;
  const uint32_t total = HasText_TextLength(reading);
  InputPieceRange range{0, uint16_t(total)};
  // A hint of length 0 counts as no hint, and the whole reading is taken.
  if (hint != nullptr && hint->inputPiece.length != 0) range = hint->inputPiece;
  // The sum is made in 32 bits, so a 16-bit start and length cannot wrap round and pass as a range
  // inside the text. An empty reading ends here too.
  if (range.length == 0 || uint32_t(range.start) + range.length > total) return false;
  const std::vector<std::u16string> words = WordsFor(Characters(reading, range.start, range.length));
  MakeSegment(array, range, words, std::min<uint32_t>(kKKCCandidatesAtOnce, uint32_t(words.size())), 1);
  return true;
}

bool Rematch(RAMReference self, uint32_t hint) {
  // The low half of the hint is the segment, counted from 0, and the high half the boundary
  // change. 0x00010000 is segment 0 with a change of 1. Segment 0 here is segment 1 of the array,
  // which counts from 1.
  const uint32_t segment = hint & 0xFFFF, delta = hint >> 16;
  if (segment != 0 || delta != 0) return true;
  const RAMReference reading = TextInputConverter_InputData(self);
  const RAMReference array = TextInputConverter_ConvertedData(self);
  if (!IsA(reading, HasText_) || !IsA(array, SegmentArray_) || SegmentArray_BlockNumber(array) == 0) return false;
  const InputPieceRange range{uint16_t(SegmentArray_Field(array, 1, kInputStartOffset)),
                              uint16_t(SegmentArray_Field(array, 1, kInputLengthOffset))};
  const uint32_t given = SegmentArray_Field(array, 1, kCandidatesNumberOffset);
  const std::vector<std::u16string> words = WordsFor(Characters(reading, range.start, range.length));
  // The number of words already given comes from the segment itself. A reading with five words
  // goes from 2 to 4 to 5 candidates and then answers false; one that the lexicon lacks answers
  // false at the first rematch.
  if (given >= words.size()) return false;
  // The current choice is an argument, so it is read before MakeSegment destroys the segment that
  // holds it.
  MakeSegment(array, range, words, std::min<uint32_t>(given + kKKCCandidatesAtOnce, uint32_t(words.size())),
              SegmentCurrentChoiceAt(array, 1));
  return true;
}

const Routine kRoutines[] = {
    {"Wk7KKCEngine_PMEMatch",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Match(Ref(s), P<const SegmentationHint>(a.words[0]), a) ? 1 : 0;
     }},
    {"Wk7KKCEngine_PMERematch",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Rematch(Ref(s), uint32_t(a.words[0])) ? 1 : 0; }},
    {"Wk7KKCEngine_PMEAccept",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited method runs for its effect only; its answer is dropped.
       Inherited(s, operation_PMEAccept, a);
       return 1;
     }},
};

}  // namespace

void InstallWk7KKCEngineRoutines() { RegisterRoutines(kRoutines, &Wk7KKCEngineCode); }
