#include "Environments/Dumping/DebugNames.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "SystemNumbers.h"
#include "Underpinnings/Debugging/DebugLiterals.h"
#include "Underpinnings/Debugging/DebugNamesLibrarian/DebugNamesLibrarian.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Volumes/BringupStage.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iDebugNamesDatabase;

RAMReference DebugNamesDatabaseObject() {
  if (iDebugNamesDatabase.IsNil()) return nilObject;
  const RAMReference database = Object_DirectID(iDebugNamesDatabase);
  return Object_HasObject(database.Value()) ? database : nilObject;
}

bool HaveDebugNamesDatabase() { return !DebugNamesDatabaseObject().IsNil(); }

namespace {

RAMReference Ask(OperationNumber operation, const ArgumentWords& arguments) {
  const RAMReference database = DebugNamesDatabaseObject();
  if (database.IsNil()) return nilObject;
  return RAMReference(uint32_t(ObjectMethod(database.Value(), operation, arguments)));
}

}  // namespace

RAMReference AskDebugNameOfNumber(uint32_t operation, uint32_t number) {
  return Ask(OperationNumber(operation), Arguments(number));
}

RAMReference AskIndexicalName(RAMReference indexical, RAMReference context) {
  return Ask(operation_IndexicalName, Arguments(indexical.Value(), context.Value()));
}

RAMReference AskDumpName(RAMReference object, RAMReference context) {
  return Ask(operation_DumpName, Arguments(object.Value(), context.Value()));
}

RAMReference AskDumpNameFancy(RAMReference object, RAMReference context, bool showAddress, bool showDebugText,
                              bool showSharing) {
  return Ask(operation_DumpNameFancy, Arguments(object.Value(), context.Value(), uint32_t(showAddress),
                                                uint32_t(showDebugText), uint32_t(showSharing)));
}

RAMReference AskInstanceTag(RAMReference object) { return Ask(operation_InstanceTag, Arguments(object.Value())); }

bool IsIndexicalReference(RAMReference value) {
  // Only a value of the reference pattern is looked up; an indexical bound
  // to nothing holds no object, yet is one.
  return (value.Value() & 0x80000007u) == 4 && Object_IsIndexical(value);
}

std::u16string DebugNameCharacters(RAMReference text) {
  if (text.IsNil() || !Object_HasObject(text.Value())) return {};
  return TextCharacters(text);
}

namespace {

// The host's copies of the literals the database answers: the literal lies
// in the librarian's buffer in simulated memory and is read out byte by byte
// into this ring, where it stays valid as long as it would have there (until
// about a buffer's worth of later literals).
char gLiteralCopies[kDebugLiteralBufferSize];
uint32_t gLiteralCursor = 0;

const char* CopyLiteralOut(Address literal) {
  uint32_t length = 0;
  while (length + 1 < kDebugLiteralBufferSize && Board::Load8(literal + length) != 0) ++length;
  if (gLiteralCursor + length + 1 > kDebugLiteralBufferSize) gLiteralCursor = 0;
  char* copy = gLiteralCopies + gLiteralCursor;
  for (uint32_t i = 0; i < length; ++i) copy[i] = char(Board::Load8(literal + i));
  copy[length] = '\0';
  gLiteralCursor += length + 1;
  return copy;
}

// The debug log's literals ask the database through the indexical, so that
// they fall back to their fixed texts again when it holds nothing (after a
// restart, say).
const char* SendDebugLiteral(uint32_t operation, uint32_t value) {
  const RAMReference database = DebugNamesDatabaseObject();
  if (database.IsNil()) return nullptr;
  const Address literal(uint32_t(ObjectMethod(database.Value(), OperationNumber(operation), Arguments(value))));
  if (literal == kNilAddress) return nullptr;
  return CopyLiteralOut(literal);
}

uint32_t LibrarianBringupStage() { return uint32_t(BringupStage::SystemStage()); }

}  // namespace

RAMReference BindDebugNamesLibrarian() {
  const RAMReference present = DebugNamesDatabaseObject();
  if (!present.IsNil()) return present;
  if (iDebugNamesDatabase.IsNil()) return nilObject;
  DebugNamesLibrarian_ReinitializeClass();
  const RAMReference librarian = Object_NewTransient(kDebugNamesLibrarianClass, 0);
  Object_SetIndexical(iDebugNamesDatabase, librarian);
  UseDebugNamesSource({&LibrarianBringupStage, &SendDebugLiteral});
  return librarian;
}

namespace {

const ImageIndexical kIndexicals[] = {
    {"iDebugNamesDatabase", &iDebugNamesDatabase},
};

}  // namespace

void InstallDebugNamesIndexicals() { RegisterImageIndexicals(kIndexicals); }
