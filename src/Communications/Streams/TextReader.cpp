/*
 * Serves a text object's characters to the reader machinery one window at a time. Creation passes
 * the text in a small record, Init stores it as the reader's target, and each DoSeekReader copies
 * the characters from the asked position, narrows them to bytes and hands them to
 * Reader_SetWindow. No character data is kept between seeks, so each one reads the text as it then
 * stands. The tables at the end tie these routines to code words, names and operation numbers.
 */
#include "Communications/Streams/TextReader.h"

#include <algorithm>

#include "BuildingBlocks/Text/HasText.h"
#include "Communications/Streams/StreamCodeWords.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

RAMReference NewTextReader(RAMReference text) {
  // The record lives on this stack frame and travels as a host address. Init copies the text's
  // reference out of it, so nothing needs the record after creation.
  TextReaderParameters parameters{text.Value()};
  return Object_NewTransient(kTextReaderClass, HostWord(&parameters));
}

uint32_t TextReader_DoSeekReader(RAMReference self, uint32_t position) {
  // Written before any test, so the low position is the one asked for even when the answer is end
  // of data.
  WriteWordField(self, reader_fields::kLowPosition, position);
  const RAMReference text = ReadReferenceField(self, reader_fields::kTarget);
  const uint32_t length = text.IsNil() ? 0 : HasText_TextLength(text);
  // Past this test length - position cannot wrap. With length 10 and position 7, at most 3
  // characters are asked for, or kReaderBufferBytes if that is smaller.
  if (position >= length) return kReaderEndOfData;
  TextRange range{position, std::min(length - position, kReaderBufferBytes)};
  char16_t characters[kReaderBufferBytes];
  CopyTextRangeToBuffer(text, &range, characters);
  // The range goes in by address and its length is read again here, so the count used below is the
  // one left after the copy.
  if (range.length == 0) return kReaderEndOfData;
  uint8_t bytes[kReaderBufferBytes];
  // A wide character is replaced, not dropped, so byte n of the window still stands for character
  // position + n: 0xE9 stays 0xE9, 0x20AC becomes "?".
  for (uint32_t i = 0; i < range.length; ++i) bytes[i] = characters[i] < 0x100 ? uint8_t(characters[i]) : uint8_t('?');
  Reader_SetWindow(self, position, bytes, range.length);
  return kReaderFilled;
}

namespace {

using namespace native_routine_table;
using stream_code_words::kTextReaderFirst;

const Routine kRoutines[] = {
    // Open and Close: a text reader is always open.
    {kTextReaderFirst + 0, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {kTextReaderFirst + 1,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return TextReader_DoSeekReader(Ref(s), W(a.words[0])); }},
    {kTextReaderFirst + 2,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const auto* parameters = HostPointer<const TextReaderParameters*>(a.words[0]);
       Reader_Init(Ref(s), a.words[0]);
       // Set after Reader_Init, so the text is what the target holds when Init ends. A null record
       // leaves the target as Reader_Init left it.
       if (parameters != nullptr) WriteReferenceField(Ref(s), reader_fields::kTarget, RAMReference(parameters->text));
       return 0;
     }},
};
const RoutineName kRoutineNames[] = {
    {"TextReader_Open", kTextReaderFirst + 0},
    {"TextReader_Close", kTextReaderFirst + 0},
    {"TextReader_DoSeekReader", kTextReaderFirst + 1},
    {"TextReader_Init", kTextReaderFirst + 2},
};
// The code words here must match those in kRoutines. Open and Close are separate operations that
// share the first one.
constexpr SystemMethod kOperations[] = {
    {kStreamOpenOperation.Value(), kNativeMethodKind, kTextReaderFirst + 0},
    {kStreamCloseOperation.Value(), kNativeMethodKind, kTextReaderFirst + 0},
    {kDoSeekReaderOperation.Value(), kNativeMethodKind, kTextReaderFirst + 1},
    {kInitOperation.Value(), kNativeMethodKind, kTextReaderFirst + 2},
};

}  // namespace

std::span<const SystemMethod> TextReaderOperations() { return kOperations; }

void InstallTextReaderRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
