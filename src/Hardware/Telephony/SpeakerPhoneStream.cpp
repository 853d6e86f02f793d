/*
 * Runs the speakerphone's block processing from the telecom stream's half and full interrupts, in
 * step with the sound stream. StartSpeakerPhoneStreams ties both handlers to one record and starts
 * the DMA over its buffers; from then on each interrupt reaches Serve, which handles one half.
 * InstallSpeakerPhoneStreamRoutines has to run before a start, since the handlers are registered
 * by code words that it binds to routines. The record must stay in place while the streams run,
 * because the DMA and the handlers hold its address.
 */
#include "Hardware/Telephony/SpeakerPhoneStream.h"

#include <array>

#include "Hardware/Basics/ExceptionServer.h"
#include "Hardware/Basics/SibServerCorra.h"
#include "Hardware/Telephony/SoftModemOstraDrivers.h"
#include "Hardware/Telephony/SpeakerPhoneProcessing.h"
#include "Hardware/Telephony/TelephonyCodeWords.h"
#include "Input/TouchInput.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace speaker_phone {
namespace {

using Board::Address;

constexpr CodeWord kHalfCode = telephony_code_words::kSpeakerPhoneStreamFirst + 0;
constexpr CodeWord kFullCode = telephony_code_words::kSpeakerPhoneStreamFirst + 1;

// Neither a start nor a stop clears this, so it totals the overruns of successive runs.
TAVEL_SYSTEM_GLOBAL constinit uint32_t gOverruns = 0;

Address Interrupt1() { return Board::kSystemControllerRegisterBlock + Board::kInterrupt1Register; }

bool WaitForSoundEvent(uint32_t bit) {
  for (uint32_t i = 0; i < kSoundEventPolls; ++i)
    if ((Board::LoadRegister(Interrupt1()) & bit) != 0) return true;
  return false;
}

void Silence(Address record, uint32_t buffer, uint32_t half) {
  for (uint32_t i = 0; i < kBlock; ++i) Board::Store16(record + buffer + 2 * (kBlock * half + i), 0);
}

void Serve(Address record, uint32_t half, uint32_t telecomBit, uint32_t soundBit) {
  Board::StoreRegister(Interrupt1(), telecomBit);
  if (!WaitForSoundEvent(soundBit)) {
    // ProcessBlock is skipped as well, so the record's timer, powers and state stand still for
    // this half. Clearing both outputs keeps the samples of the previous pass from being played
    // again.
    ++gOverruns;
    Silence(record, kLineOutputBuffer, half);
    Silence(record, kSpkOutputBuffer, half);
    return;
  }
  Board::StoreRegister(Interrupt1(), soundBit);
  ProcessBlock(record, half, HardwareOptionKey());
  std::array<int16_t, kBlock> received{}, modem{};
  for (uint32_t i = 0; i < kBlock; ++i)
    received[i] = int16_t(Board::Load16(record + kLineInputBuffer + 2 * (kBlock * half + i)));
  // The handler's code word is fetched for each block, so a replacement takes effect at the next
  // one. The modem buffer starts as zeros, so a handler that writes nothing adds nothing.
  NativeCodeTable::Call(ostra_drivers::LineHandlerCode(), kBlock, Arguments(received.data(), modem.data()), 0);
  // Comes last because ProcessBlock overwrites the outputs that the tones are mixed into.
  MixModem(record, half, modem.data());
}

}  // namespace

void StartSpeakerPhoneStreams(Address r) {
  // The telecom stream may already be running over other buffers, so it is stopped before its two
  // interrupt entries are taken over.
  if (ostra_drivers::TelecomDMARunning()) SibServer::SibServerStopTelecom(SibServer::kNoCompletion);
  ostra_drivers::SetStreamsRunning(true, true, true);
  // Both handlers are in place before the DMA starts, so the first interrupt already finds them
  // with this record as parameter.
  ExceptionServer::RegisterHandler(ostra_drivers::kTelecomHalfEntry, kHalfCode, r.Value());
  ExceptionServer::RegisterHandler(ostra_drivers::kTelecomFullEntry, kFullCode, r.Value());
  SibServer::SibServerStartSoundAndTelecom(SibServer::kNoCompletion, kStreamRate, (r + kMicInputBuffer).Value(),
                                           (r + kSpkOutputBuffer).Value(), (r + kLineInputBuffer).Value(),
                                           (r + kLineOutputBuffer).Value(), 4 * kBlock);
}

// A telecom stream that the start had stopped is not started again here.
void StopSpeakerPhoneStreams() {
  ostra_drivers::SetStreamsRunning(false, false, false);
  SibServer::SibServerStopSoundAndTelecom(SibServer::kNoCompletion);
}

void SpeakerPhoneHalfInterrupt(Address record) { Serve(record, 0, kTelecomHalfAck, kSoundHalfWait); }
void SpeakerPhoneFullInterrupt(Address record) { Serve(record, 1, kTelecomFullAck, kSoundFullWait); }
uint32_t SpeakerPhoneOverruns() { return gOverruns; }

void InstallSpeakerPhoneStreamRoutines() {
  NativeCodeTable::RegisterSystemRoutine(kHalfCode, [](ArgumentWord record, const ArgumentWords&, uint32_t) -> ArgumentWord {
    SpeakerPhoneHalfInterrupt(Address(uint32_t(record)));
    return 0;
  });
  NativeCodeTable::RegisterSystemRoutine(kFullCode, [](ArgumentWord record, const ArgumentWords&, uint32_t) -> ArgumentWord {
    SpeakerPhoneFullInterrupt(Address(uint32_t(record)));
    return 0;
  });
}

}  // namespace speaker_phone
