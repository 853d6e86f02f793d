#include "softmodem/src/Main/SoftModemRoutineTable.h"

#include "softmodem/src/CallProgress/Dialer/CallingToneGenerator.h"
#include "softmodem/src/CallProgress/Dialer/Dialer.h"
#include "softmodem/src/CallProgress/Generator/CallProgressGenerator.h"
#include "softmodem/src/CallProgress/Monitor/CallProgressDetector.h"
#include "softmodem/src/CallProgress/Monitor/CallProgressMonitor.h"
#include "softmodem/src/CallerID/Main/CallerID.h"
#include "softmodem/src/DataModem/Automoder/Automoder.h"
#include "softmodem/src/DataModem/Fsk/FskDataPump.h"
#include "softmodem/src/DataModem/Main/DataModem.h"
#include "softmodem/src/DataModem/V22/V22Control.h"
#include "softmodem/src/DataModem/V22/V22Decoder.h"
#include "softmodem/src/DataModem/V22/V22Demodulator.h"
#include "softmodem/src/DataModem/V22/V22FrontEnd.h"
#include "softmodem/src/DataModem/V22/V22Transmitter.h"
#include "softmodem/src/DataModem/V25/V25Generator.h"
#include "softmodem/src/DataModem/V32/V32AnswerSequence.h"
#include "softmodem/src/DataModem/V32/V32Control.h"
#include "softmodem/src/DataModem/V32/V32DataMode.h"
#include "softmodem/src/DataModem/V32/V32DataPump.h"
#include "softmodem/src/DataModem/V32/V32Decoder.h"
#include "softmodem/src/DataModem/V32/V32Demodulator.h"
#include "softmodem/src/DataModem/V32/V32FrontEnd.h"
#include "softmodem/src/DataModem/V32/V32OriginateSequence.h"
#include "softmodem/src/DataModem/V32/V32Transmitter.h"
#include "softmodem/src/FaxModem/Main/FaxModem.h"
#include "softmodem/src/FaxModem/V27/V27DataPump.h"
#include "softmodem/src/FaxModem/V27/V27Decoder.h"
#include "softmodem/src/FaxModem/V27/V27Demodulator.h"
#include "softmodem/src/FaxModem/V27/V27FrontEnd.h"
#include "softmodem/src/FaxModem/V27/V27ReceiveControl.h"
#include "softmodem/src/FaxModem/V27/V27Scrambler.h"
#include "softmodem/src/FaxModem/V27/V27Transmitter.h"
#include "softmodem/src/FaxModem/V29/V29DataPump.h"
#include "softmodem/src/FaxModem/V29/V29Receiver.h"
#include "softmodem/src/FaxModem/V29/V29Transmitter.h"
#include "softmodem/src/LinkLayer/Main/LinkLayer.h"
#include "softmodem/src/LinkLayer/Async/FramerAsync.h"
#include "softmodem/src/LinkLayer/HDLC/FramerHDLC.h"
#include "softmodem/src/LinkLayer/LAPM/Lapm.h"
#include "softmodem/src/LinkLayer/Sync/FramerSync.h"
#include "softmodem/src/LinkLayer/V42bis/V42bis.h"
#include "softmodem/src/LinkLayer/V42bis/V42bisDecoder.h"
#include "softmodem/src/LinkLayer/V42bis/V42bisDictionary.h"
#include "softmodem/src/LinkLayer/V42bis/V42bisEncoder.h"
#include "softmodem/src/Main/SoftModem.h"
#include "softmodem/src/Util/Block/BlockCRC.h"
#include "softmodem/src/Util/Block/BlockOperations.h"
#include "softmodem/src/Util/Equalizer/BasebandEqualizer.h"
#include "softmodem/src/Util/FFT/FFT.h"
#include "softmodem/src/Util/FIR/FIR.h"
#include "softmodem/src/Util/Math/UtilMath.h"
#include "softmodem/src/Util/Pll/Pll.h"
#include "softmodem/src/Util/Scrambler/Scrambler.h"
#include "softmodem/src/Util/Timing/BETiming.h"

namespace {
const SoftModemRoutine kRoutines[softmodem_routines::kRoutineCount + 1] = {
    nullptr,
#define TAVEL_SOFTMODEM_ENTRY(name) reinterpret_cast<SoftModemRoutine>(&name),
    TAVEL_SOFTMODEM_ROUTINES(TAVEL_SOFTMODEM_ENTRY)
#undef TAVEL_SOFTMODEM_ENTRY
};

// Slot i holds routine word i + 1; the slots of functions this modem does
// not contain hold 0.
struct PatchImage {
  uint8_t bytes[softmodem_block::kSlotTableBytes];
};

constexpr PatchImage MakePatchImage() {
  PatchImage image{};
  for (uint32_t i = 0; i < softmodem_routines::kRoutineCount; ++i) {
    uint32_t word = InitialRoutineWord(Slot(i));
    image.bytes[4 * i] = uint8_t(word >> 24);
    image.bytes[4 * i + 1] = uint8_t(word >> 16);
    image.bytes[4 * i + 2] = uint8_t(word >> 8);
    image.bytes[4 * i + 3] = uint8_t(word);
  }
  return image;
}
constexpr PatchImage kPatchImage = MakePatchImage();
}  // namespace

const SoftModemRoutine* SoftModemRoutineTable() { return kRoutines; }

const uint8_t* SoftModemPatchTable() { return kPatchImage.bytes; }
