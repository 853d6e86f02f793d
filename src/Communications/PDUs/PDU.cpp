#include "Communications/PDUs/PDU.h"

#include "Communications/PDUs/PDUActor.h"
#include "Communications/PDUs/PDUServer.h"
#include "Communications/PDUs/PDUServiceInterface.h"
#include "Communications/PDUs/PDUsCodeWords.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace {

bool Call(CodeWord callback, uint32_t address, uint32_t params) {
  return (NativeCodeTable::Call(callback, 0, Arguments(address, params), 0) & 0xFF) != 0;
}

// Calls `each` for every chunk in order until it answers false.
template <class Each>
void Walk(PDUInfoView pdu, Each&& each) {
  for (uint32_t n = 0; !pdu.IsNil() && n < kMostPDUChunks; ++n, pdu = pdu.Next())
    if (!each(pdu)) return;
}

}  // namespace

uint32_t PDU_PDULength(PDUInfoView pdu) {
  uint32_t length = 0;
  Walk(pdu, [&](PDUInfoView chunk) {
    length += chunk.Length();
    return true;
  });
  return length;
}

uint32_t PDU_CopyPDUData(PDUInfoView pdu, Address destination, uint32_t capacity) {
  const uint32_t length = PDU_PDULength(pdu);
  if (capacity < length) Fail(iCannotAllocateMemory);
  uint32_t at = 0;
  Walk(pdu, [&](PDUInfoView chunk) {
    for (uint32_t i = 0; i < chunk.Length(); ++i) Board::Store8(destination + (at + i), Board::Load8(chunk.BufPtr() + i));
    at += chunk.Length();
    return true;
  });
  return length;
}

void PDU_EachChunk(PDUInfoView pdu, CodeWord callback, uint32_t params) {
  Walk(pdu, [&](PDUInfoView chunk) { return Call(callback, chunk.GetAddress().Value(), params); });
}

void PDU_EachByte(PDUInfoView pdu, CodeWord callback, uint32_t params) {
  Walk(pdu, [&](PDUInfoView chunk) {
    for (uint32_t i = 0; i < chunk.Length(); ++i)
      if (!Call(callback, (chunk.BufPtr() + i).Value(), params)) break;
    return true;
  });
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

PDUInfoView Chain(ArgumentWord word) { return PDUInfoView(Address(uint32_t(word))); }

// Class operations: the receiver is the class, the arguments follow.
const NamedRoutine kRoutines[] = {
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord { return PDU_PDULength(Chain(a.words[0])); }, "PDU_PDULength"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return PDU_CopyPDUData(Chain(a.words[0]), Address(W(a.words[1])), W(a.words[2]));
     },
     "PDU_CopyPDUData"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       PDU_EachChunk(Chain(a.words[0]), W(a.words[1]), W(a.words[2]));
       return 0;
     },
     "PDU_EachChunk"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       PDU_EachByte(Chain(a.words[0]), W(a.words[1]), W(a.words[2]));
       return 0;
     },
     "PDU_EachByte"},
};

}  // namespace

namespace {

// The failures of PDUObjects.odef.
const ImageIndexical kIndexicals[] = {
    {"iCannotDoThatYet", &iCannotDoThatYet},
    {"iErrorPDUServerTermination", &iErrorPDUServerTermination},
};

}  // namespace

void InstallPDURoutines() {
  InstallNamedRoutines(kRoutines, pdu_code_words::kPDUFirst);
  // The loader's table has room for them: a refusal is a fault of this
  // file, which the linked image's serial-server test shows.
  RegisterImageIndexicals(kIndexicals);
  InstallPDUServiceInterfaceRoutines();
  InstallPDUServerRoutines();
  InstallPDUActorRoutines();
}
