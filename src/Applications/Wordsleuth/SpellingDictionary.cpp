/*
 * Checks spelling and collects corrections by handing text to the spelling engine as bytes in
 * simulated memory. Opening stores a context address in the dictionary object; checking and
 * correcting both read that address and give up while it is zero. Corrections stay in the
 * context's alternatives record until GetCoupons turns them into texts, so that has to happen
 * before the dictionary closes. The one-call requests wrap the whole sequence in a OneShot, while
 * a caller with several questions can open, ask and close by itself. The tables bind these
 * functions to operation code words.
 */
#include "Applications/Wordsleuth/SpellingDictionary.h"

#include <vector>

#include "Applications/Wordsleuth/Engine/SpellEngine.h"
#include "Applications/Wordsleuth/SpellHostServices.h"
#include "Applications/Wordsleuth/WordsleuthCodeWords.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "SpellingDictionary.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The class number and block size are written out by hand elsewhere, so a mismatch with the
// generated header or the engine stops the build here.
static_assert(kSpellingDictionaryClass == SpellingDictionary_);
static_assert(kContextBufferSize == spell_engine::kContextBlockSize);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iSpellingDictionary;
// The engine calls made so far, that tests may see a closed dictionary ask
// nothing.
TAVEL_SYSTEM_GLOBAL constinit uint32_t spellingEngineCalls = 0;

namespace {

using namespace wordsleuth_code_words;
using A = const ArgumentWords&;
using native_routine_table::I;
using native_routine_table::P;

// Installing the intrinsic and entering it in the table both go through this constant, as the two
// must agree on the code word.
inline constexpr CodeWord kMainSpellingDictionaryCode = kSpellingDictionaryFirst + 19;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
RAMReference Ref(ArgumentWord word) { return RAMReference(uint32_t(word)); }

void SetDictContext(RAMReference self, uint32_t context) {
  WriteWordField(self, _SpellingDictionary_dictContext_fixedOffset_, context);
}

// A locked buffer that goes however its user leaves.
class ScratchBuffer {
 public:
  explicit ScratchBuffer(uint32_t size) : address_(NewLockedBufferWithoutReferences(size)) {}
  ~ScratchBuffer() { DestroyLockedBuffer(address_); }
  // A copy would destroy the same locked buffer a second time.
  ScratchBuffer(const ScratchBuffer&) = delete;
  ScratchBuffer& operator=(const ScratchBuffer&) = delete;
  uint32_t Value() const { return address_.Value(); }

 private:
  Address address_;
};

// The text's characters as 8-bit bytes, one for one, so that positions hold:
// a character without an 8-bit form (or a zero) becomes a blank.
void CopyCharactersAsBytes(RAMReference text, uint32_t length, uint32_t buffer) {
  // The buffer must have room for length + 1 bytes. For example, U+00EF is stored as the byte
  // 0xEF, while U+2019 is above 0xFF and becomes a blank; either way one character takes one byte.
  std::vector<char16_t> characters(length);
  TextRange range{0, length};
  if (length != 0) CopyTextRangeToBuffer(text, &range, characters.data());
  for (uint32_t i = 0; i < length; ++i) {
    // The range is passed by pointer, so its length is read again here: positions beyond it become
    // blanks instead of being taken from the vector.
    const char16_t c = i < range.length ? characters[i] : u' ';
    Board::Store8(Address(buffer + i), c == 0 || c > 0xFF ? uint8_t(' ') : uint8_t(c));
  }
  Board::Store8(Address(buffer + length), 0);
}

// Opens for one request and closes and lets the context buffer go after it,
// also when the request fails.
class OneShot {
 public:
  // The memory blocks are set up first because opening asks for one of them.
  explicit OneShot(RAMReference dictionary) : dictionary_(dictionary) {
    spell_host::InitializeMemoryBlocks();
    SpellingDictionary_OpenDictionaries(dictionary_);
  }
  // Closing comes first, since it still uses the context and disposes of it; only then can the
  // blocks themselves go.
  ~OneShot() {
    SpellingDictionary_CloseDictionaries(dictionary_);
    spell_host::DestroyMemoryBlocks();
  }
  OneShot(const OneShot&) = delete;
  OneShot& operator=(const OneShot&) = delete;

 private:
  RAMReference dictionary_;
};

// Each entry unpacks the raw argument words into typed parameters. Functions without a result
// answer 0, and yes-or-no functions answer 1 or 0.
const ContactMethod kSpellingDictionaryMethods[] = {
    {operation_MakeCorrectionsList.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SpellingDictionary_MakeCorrectionsList(Ref(s), Ref(a.words[0]), Ref(a.words[1])), 0;
     },
     "SpellingDictionary_MakeCorrectionsList"},
    {operation_SpelledCorrectly.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SpellingDictionary_SpelledCorrectly(Ref(s), Ref(a.words[0])) ? 1 : 0;
     },
     "SpellingDictionary_SpelledCorrectly"},
    {operation_OpenDictionaries.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SpellingDictionary_OpenDictionaries(Ref(s)), 0; },
     "SpellingDictionary_OpenDictionaries"},
    {operation_CloseDictionaries.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SpellingDictionary_CloseDictionaries(Ref(s)), 0; },
     "SpellingDictionary_CloseDictionaries"},
    {operation_SpellLotsOStuff.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The last two words are addresses for outputs. A zero word becomes a null pointer, which
       // the function takes to mean that the caller does not want that value.
       return SpellingDictionary_SpellLotsOStuff(Ref(s), Ref(a.words[0]), I(a.words[1]),
                                                 a.words[2] == 0 ? nullptr : P<int32_t>(a.words[2]),
                                                 a.words[3] == 0 ? nullptr : P<int32_t>(a.words[3]))
                  ? 1
                  : 0;
     },
     "SpellingDictionary_SpellLotsOStuff"},
    {operation_GetCorrections.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SpellingDictionary_GetCorrections(Ref(s), Ref(a.words[0])), 0;
     },
     "SpellingDictionary_GetCorrections"},
};

constexpr NativeRoutine kMainSpellingDictionary = [](ArgumentWord, A, uint32_t) -> ArgumentWord {
  return MainSpellingDictionary().Value();
};

const ImageIndexical kIndexicals[] = {
    {"iSpellingDictionary", &iSpellingDictionary},
};

}  // namespace

uint32_t SpellingDictionary_DictContext(RAMReference self) {
  return ReadWordField(self, _SpellingDictionary_dictContext_fixedOffset_);
}

// A nonzero context address in the object is what marks the dictionary as open, and the other
// methods test for exactly that.
void SpellingDictionary_OpenDictionaries(RAMReference self) {
  const uint32_t context = spell_host::NewMemoryBlock(kContextBufferSize);
  SetDictContext(self, context);
  // Clearing the whole block also zeroes vector and vectorSize, so the alternatives record starts
  // out with no corrections.
  Board::FillBytes(Address(context), 0, kContextBufferSize);
  ScratchBuffer name(4);
  // The four bytes are three letters and the closing zero, which fill the scratch buffer exactly.
  Board::WriteBytes(Address(name.Value()), "Zot", 4);
  ++spellingEngineCalls;
  spell_engine::OpenMainDictionary(context, name.Value(), int32_t(kSpellingRAMConfiguration));
}

// Closing a closed dictionary does nothing. Otherwise the engine lets go of the context before its
// memory is disposed of, and the field is zeroed last so that no later call uses the old address.
void SpellingDictionary_CloseDictionaries(RAMReference self) {
  const uint32_t context = SpellingDictionary_DictContext(self);
  if (context == 0) return;
  ++spellingEngineCalls;
  spell_engine::CloseMainDictionary(context);
  spell_host::DisposeMemory(context);
  SetDictContext(self, 0);
}

// Answers true when the engine reports a word, which SpelledCorrectly reads as a misspelling. On
// an early false the outputs are left untouched, so callers should set them beforehand or ignore
// them.
bool SpellingDictionary_SpellLotsOStuff(RAMReference self, RAMReference text, int32_t start, int32_t* wordStart,
                                        int32_t* wordLength) {
  const uint32_t context = SpellingDictionary_DictContext(self);
  if (context == 0 || !Exists(text)) return false;
  const uint32_t n = HasText_TextLength(text);
  // Nothing to check from there (a negative count would reach the engine).
  if (start < 0 || uint32_t(start) >= n) return false;
  ScratchBuffer buffer(n + 1);
  CopyCharactersAsBytes(text, n, buffer.Value());
  int32_t found = 0, scratch = 0, at = 0, length = 0;
  ++spellingEngineCalls;
  // The engine sees only the part from start on. With 11 characters and a start of 6 it gets the
  // address of the seventh byte and a count of 5.
  found = spell_engine::SpellTextBlock(context, buffer.Value() + uint32_t(start), int32_t(n) - start, &at, &length,
                                       &scratch, context + kUserDictionaryOffset);
  // The engine's position counts from start, so start is added back: an answer of 2 after a start
  // of 6 means position 8 in the whole text.
  if (wordStart) *wordStart = at + start;
  if (wordLength) *wordLength = length;
  // Only the low byte of the engine's answer decides; the higher bits are ignored.
  return (found & 0xFF) != 0;
}

// The corrections are not returned but left in the context block, where they last until the next
// request or the close.
void SpellingDictionary_GetCorrections(RAMReference self, RAMReference word) {
  const uint32_t context = SpellingDictionary_DictContext(self);
  if (context == 0 || !Exists(word)) return;
  const uint32_t length = HasText_TextLength(word);
  std::vector<char> literal(length + 1);
  ScratchBuffer buffer(length + 1);
  const uint32_t alternatives = context + kAlternativesOffset;
  // The old result is cleared before the conversion that may fail, so a word that cannot be
  // converted does not appear to have the previous word's corrections.
  spell_host::StoreWord(alternatives + spell_engine::kVector, 0);
  spell_host::StoreWord(alternatives + spell_engine::kVectorSize, 0);
  // A word without an 8-bit form gets no corrections.
  if (!CopyTextToLiteral(word, literal.data(), length + 1)) return;
  // The engine reads simulated memory, so the converted word is copied there together with its
  // closing zero.
  Board::WriteBytes(Address(buffer.Value()), literal.data(), length + 1);
  spell_host::StoreWord(alternatives + spell_engine::kMethods, 126);
  ++spellingEngineCalls;
  spell_engine::DoCorrections(context, buffer.Value(), alternatives, context + kUserDictionaryOffset);
}

uint32_t GetCoupons(RAMReference list) {
  const uint32_t context = spell_host::NewMemoryBlock(kContextBufferSize);
  const uint32_t alternatives = context + kAlternativesOffset;
  const uint32_t vector = spell_host::LoadWord(alternatives + spell_engine::kVector);
  const uint32_t size = spell_host::LoadWord(alternatives + spell_engine::kVectorSize);
  // Remembered so that entries already in the list are not counted: 3 before and 5 after gives an
  // answer of 2.
  const uint32_t before = list_calls::Count(list);
  const RAMReference text = NewText();
  // The walk ends at a missing vector, at 12 entries, at the engine's own count or at a zero
  // entry, whichever comes first. If the engine offers 20, the last 8 are not read.
  for (uint32_t i = 0; vector != 0 && i < kMostCorrections && i < size; ++i) {
    // The vector holds 4-byte addresses, so the third entry is at vector + 8.
    const uint32_t alternative = spell_host::LoadWord(vector + 4 * i);
    if (alternative == 0) break;
    std::u16string characters;
    for (uint32_t at = alternative; spell_host::LoadByte(at) != 0; ++at) characters.push_back(spell_host::LoadByte(at));
    ReplaceTextWithCharacters(text, characters.data(), uint32_t(characters.size()));
    StripLeadingWhitespace(text);
    // The same working text is refilled on every pass, so the list must get a copy; the working
    // text is destroyed after the loop.
    if (HasText_TextLength(text) != 0) list_calls::AddLast(list, CopyTextNear(text, list));
  }
  Object_Destroy(text);
  spell_host::DisposeMemory(context);
  return list_calls::Count(list) - before;
}

// A missing or empty text counts as correct, because the check answers false without finding
// anything. The answer is worked out before the OneShot closes the dictionary.
bool SpellingDictionary_SpelledCorrectly(RAMReference self, RAMReference text) {
  OneShot open(self);
  return !SpellingDictionary_SpellLotsOStuff(self, text, 0, nullptr, nullptr);
}

// The corrections must be moved into the list while the OneShot lives, since its end disposes of
// the context that holds them.
void SpellingDictionary_MakeCorrectionsList(RAMReference self, RAMReference word, RAMReference list) {
  OneShot open(self);
  SpellingDictionary_GetCorrections(self, word);
  GetCoupons(list);
}

uint32_t SpellingEngineCalls() { return spellingEngineCalls; }

RAMReference MainSpellingDictionary() { return iSpellingDictionary; }

std::span<const SystemMethod> SpellingDictionaryOperations() {
  // The entries are static because the span returned only points at them.
  static constexpr auto entries = MethodEntries(kSpellingDictionaryMethods, kSpellingDictionaryFirst);
  return entries;
}

void InstallSpellingDictionaryRoutines() {
  InstallMethods(kSpellingDictionaryMethods, kSpellingDictionaryFirst);
  InstallIntrinsic(kMainSpellingDictionaryCode, kMainSpellingDictionary, "SpellingDictionary_MainSpellingDictionary");
  RegisterImageIndexicals(kIndexicals);
}

void EnterSpellingDictionaryIntrinsics(IntrinsicTable table) {
  EnterIntrinsic(table, intrinsic_MainSpellingDictionary, kMainSpellingDictionaryCode);
}
