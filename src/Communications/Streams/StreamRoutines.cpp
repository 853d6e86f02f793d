#include "Communications/Streams/StreamRoutines.h"

#include "Communications/Streams/Base64Decoder.h"
#include "Communications/Streams/Base64Encoder.h"
#include "Communications/Streams/CommunicationStream.h"
#include "Communications/Streams/CountStream.h"
#include "Communications/Streams/EscapedStream.h"
#include "Communications/Streams/MemoryPipe.h"
#include "Communications/Streams/MemoryReader.h"
#include "Communications/Streams/MemoryStream.h"
#include "Communications/Streams/PositionStream.h"
#include "Communications/Streams/QuotedPrintableDecoder.h"
#include "Communications/Streams/QuotedPrintableEncoder.h"
#include "Communications/Streams/RFC1522QEncoder.h"
#include "Communications/Streams/Reader.h"
#include "Communications/Streams/Stream.h"
#include "Communications/Streams/StreamForwarding.h"
#include "Communications/Streams/StreamReader.h"
#include "Communications/Streams/TextReader.h"
#include "Communications/Streams/TextWriter.h"
#include "Communications/Streams/Writer.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Communications/Streams/StreamCodeWords.h"

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {StreamCode(kMemoryStreamReadSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return MemoryStream_Read(Ref(s), HostPointer<uint8_t*>(a.words[0]), W(a.words[1]));
     }},
    {StreamCode(kMemoryStreamWriteSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       MemoryStream_Write(Ref(s), HostPointer<uint8_t*>(a.words[0]), W(a.words[1]));
       return 0;
     }},
    {StreamCode(kMemoryStreamCountReadPendingSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return MemoryStream_CountReadPending(Ref(s)); }},
    {StreamCode(kMemoryStreamOpenSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       MemoryStream_Open(Ref(s), W(a.words[0]), uint8_t(a.words[1]) != 0);
       return 0;
     }},
    {StreamCode(kMemoryStreamCloseSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       MemoryStream_Close(Ref(s));
       return 0;
     }},
    {StreamCode(kMemoryStreamSetPositionSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       MemoryStream_SetPosition(Ref(s), W(a.words[0]));
       return 0;
     }},
    {PositionStreamCode(kPositionStreamReadSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PositionStream_Read(Ref(s), HostPointer<uint8_t*>(a.words[0]), W(a.words[1]));
     }},
    {PositionStreamCode(kPositionStreamWriteSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PositionStream_Write(Ref(s), HostPointer<uint8_t*>(a.words[0]), W(a.words[1]));
       return 0;
     }},
    {PositionStreamCode(kPositionStreamOpenSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PositionStream_Open(Ref(s), W(a.words[0]), uint8_t(a.words[1]) != 0);
       return 0;
     }},
    {PositionStreamCode(kPositionStreamSetPositionSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PositionStream_SetPosition(Ref(s), W(a.words[0]));
       return 0;
     }},
    {PositionStreamCode(kStreamCloseSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Stream_Close(Ref(s));
       return 0;
     }},
    {PositionStreamCode(kStreamFlushSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Stream_Flush(Ref(s));
       return 0;
     }},
    {StreamCode(kStreamReadBytesSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Stream_ReadBytes(Ref(s), HostPointer<uint8_t*>(a.words[0]), W(a.words[1]));
       return 0;
     }},
    {StreamCode(kStreamReadWordSlot), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Stream_ReadWord(Ref(s)); }},
    {StreamCode(kStreamReadHalfwordSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Stream_ReadHalfword(Ref(s)); }},
    {StreamCode(kStreamReadByteSlot), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Stream_ReadByte(Ref(s)); }},
    {StreamCode(kStreamSkipBytesSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Stream_SkipBytes(Ref(s), W(a.words[0]));
       return 0;
     }},
    {StreamCode(kStreamReadTextAsUnicodeSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Stream_ReadTextAsUnicode(Ref(s), W(a.words[0])).Value();
     }},
    {StreamWriteCode(kStreamWriteWordSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Stream_WriteWord(Ref(s), W(a.words[0]));
       return 0;
     }},
    {StreamWriteCode(kStreamWriteHalfwordSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Stream_WriteHalfword(Ref(s), uint16_t(a.words[0]));
       return 0;
     }},
    {StreamWriteCode(kStreamWriteByteSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Stream_WriteByte(Ref(s), uint8_t(a.words[0]));
       return 0;
     }},
    {StreamWriteCode(kStreamWriteTextAsUnicodeSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Stream_WriteTextAsUnicode(Ref(s), Ref(a.words[0]));
       return 0;
     }},
};

// The names the system image binds these routines by. The typed reads and
// writes and Flush are Stream's (StreamForwarding names them), Close is
// PositionStream's.
const RoutineName kRoutineNames[] = {
    {"MemoryStream_Read", StreamCode(kMemoryStreamReadSlot)},
    {"MemoryStream_Write", StreamCode(kMemoryStreamWriteSlot)},
    {"MemoryStream_CountReadPending", StreamCode(kMemoryStreamCountReadPendingSlot)},
    {"MemoryStream_Open", StreamCode(kMemoryStreamOpenSlot)},
    {"MemoryStream_Close", StreamCode(kMemoryStreamCloseSlot)},
    {"MemoryStream_SetPosition", StreamCode(kMemoryStreamSetPositionSlot)},
    {"PositionStream_Read", PositionStreamCode(kPositionStreamReadSlot)},
    {"PositionStream_Write", PositionStreamCode(kPositionStreamWriteSlot)},
    {"PositionStream_Open", PositionStreamCode(kPositionStreamOpenSlot)},
    {"PositionStream_SetPosition", PositionStreamCode(kPositionStreamSetPositionSlot)},
    {"PositionStream_Close", PositionStreamCode(kStreamCloseSlot)},
};

}  // namespace

void InstallStreamRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  InstallStreamMixinRoutines();
  InstallReaderRoutines();
  InstallWriterRoutines();
  InstallStreamReaderRoutines();
  InstallBase64EncoderRoutines();
  InstallBase64DecoderRoutines();
  InstallQuotedPrintableEncoderRoutines();
  InstallQuotedPrintableDecoderRoutines();
  InstallRFC1522QEncoderRoutines();
  InstallCommunicationStreamRoutines();
  InstallTextReaderRoutines();
  InstallTextWriterRoutines();
  InstallCountStreamRoutines();
  InstallEscapedStreamRoutines();
  InstallMemoryReaderRoutines();
  InstallMemoryPipeRoutines();
}
