#include "Boot/DeviceIndependent/BootDecisions.h"

#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/SystemControllerPower.h"

namespace {

using namespace shutdown_reason;

// The backup status bits that mean the backup or restore went wrong, for
// the first stage and for the second.
constexpr uint32_t kFirstStageTroubleBits = 0xD8;
constexpr uint32_t kSecondStageTroubleBits = 0x90;

bool ClearScreen(const BootFacts& f, bool notSilent) {
  if (f.reEnteredBoot) return true;
  switch (f.reason) {
    case kRS1:
    case kBK1: return (f.backupStatus & kFirstStageTroubleBits) != 0;
    case kRS2: return (f.backupStatus & kSecondStageTroubleBits) != 0;
    case kEXPT: return notSilent;
    case kPOF2:
    case kRSAE:
    case kSLNT: return false;
    default: return true;
  }
}

bool Beep(const BootFacts& f, bool notSilent) {
  switch (f.reason) {
    case kPOFF:
    case kPOF2:
    case kRS2:
    case kSLNT: return f.wakeCondition;
    case kEXPT: return notSilent;
    case kBK1:
    case kRS1: return (f.backupStatus & kFirstStageTroubleBits) != 0;
    case kRSAE: return false;
    default: return true;
  }
}

bool EnableDisplay(const BootFacts& f, bool clearScreen) {
  if (!clearScreen) return true;
  switch (f.reason) {
    case kRS1:
    case kRS2:
    case kBK1:
    case kEMER:
    case kRSAL:
    case kRSAE:
    case kRSET: return true;
    default: return IsTBCode(f.reason) || f.wakeCondition;
  }
}

bool ShowPasswordScene(const BootFacts& f) {
  switch (f.reason) {
    case kPOFF:
    case kBATT:
    case kEMER:
    case kSLEE: return true;
    case kRS2: return f.userTriggeredRestore;
    default: return false;
  }
}

}  // namespace

BootDecisions DecideBoot(const BootFacts& facts) {
  const bool notSilent = facts.exception != RecordedException::kSilent;
  BootDecisions d;
  d.clearScreen = ClearScreen(facts, notSilent);
  d.beep = Beep(facts, notSilent);
  d.enableDisplay = EnableDisplay(facts, d.clearScreen);
  d.goToBootScene = facts.reason == kEXPT && facts.exception == RecordedException::kOther;
  d.showPasswordScene = ShowPasswordScene(facts);
  return d;
}

bool BootWakeCondition() {
  const uint32_t status = Board::LoadRegister(Board::kSystemControllerRegisterBlock + Board::kInterrupt5StatusRegister);
  const uint32_t power = Board::LoadRegister(Board::kSystemControllerRegisterBlock + Board::kPowerControlRegister);
  return (status & Board::kWakeSourceBits) != 0 || (power & Board::kWakeConditionBit) != 0;
}
