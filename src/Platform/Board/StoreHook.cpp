#include "Platform/Board/StoreHook.h"

#include <exception>

#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/WriteBreaks.h"

#if TAVEL_BOARD_HARNESS

namespace Board {

bool gStoreHookWatching = false;

namespace {

bool gArmed = false;
bool gUnmaskable = false;
uint64_t gStoresBeforeLoss = 0;
bool gHeldBack = false;
bool gCounting = false;
uint64_t gStoresCounted = 0;
StoreWatcher gWatcher = nullptr;
bool gPowerOff = false;
bool gWriteBreaks = false;
uint64_t gStoresRefused = 0;

// Armed with nothing else watching: what the slow path meets at nearly
// every store of a sweep's cut, and answers first.
bool gOnlyArmed = false;

void UpdateWatching() {
  gStoreHookWatching = gArmed || gHeldBack || gCounting || gPowerOff || gWriteBreaks;
  gOnlyArmed = gArmed && !gHeldBack && !gCounting && !gPowerOff && !gWriteBreaks;
}

// The power goes off. The loss is thrown unless another exception is
// unwinding (a destructor's store met it): a throw there would end the
// program, so the power is only off and the top level finds it so.
void CutPower() {
  gArmed = false;
  gHeldBack = false;
  gPowerOff = true;
  UpdateWatching();
  if (std::uncaught_exceptions() == 0) throw PowerLoss{};
}

}  // namespace

bool StoreHookSlowPath(Address address, uint32_t width) {
  if (gOnlyArmed && gStoresBeforeLoss > 0) {
    --gStoresBeforeLoss;
    return true;
  }
  if (gPowerOff) {
    ++gStoresRefused;
    return false;
  }
  // A store the break module refuses never reaches memory, so it is no
  // store for the injector or the counter either.
  if (gWriteBreaks && RefuseWatchedStore(address, width)) return false;
  if (gArmed) {
    if (gStoresBeforeLoss > 0) {
      --gStoresBeforeLoss;
    } else if (InterruptsMasked() && !gUnmaskable) {
      gArmed = false;
      gHeldBack = true;  // the section runs to its end
      UpdateWatching();
    } else {
      CutPower();
      return false;  // met while unwinding: this store is not made either
    }
  }
  if (gCounting) {
    if (gWatcher != nullptr) gWatcher(address, width);
    ++gStoresCounted;
  }
  return true;
}

bool TakeStoresAtOnce(uint64_t count) {
  if (gPowerOff || gWriteBreaks || (gCounting && gWatcher != nullptr)) return false;
  if (gArmed) {
    if (gStoresBeforeLoss < count) return false;
    gStoresBeforeLoss -= count;
  }
  if (gCounting) gStoresCounted += count;
  return true;
}

void ArmPowerLoss(uint64_t storesBeforeLoss) {
  gArmed = true;
  gUnmaskable = false;
  gStoresBeforeLoss = storesBeforeLoss;
  gHeldBack = false;
  gPowerOff = false;
  gStoresRefused = 0;
  UpdateWatching();
}

void ArmUnmaskablePowerLoss(uint64_t storesBeforeLoss) {
  ArmPowerLoss(storesBeforeLoss);
  gUnmaskable = true;
}

void DisarmPowerLoss() {
  gArmed = false;
  gHeldBack = false;
  RestorePower();
}

bool PowerLossArmed() { return gArmed; }
bool PowerLossHeldBack() { return gHeldBack; }

void LosePowerNow() { CutPower(); }

bool PowerLost() { return gPowerOff; }
uint64_t StoresRefused() { return gStoresRefused; }

void RestorePower() {
  gPowerOff = false;
  UpdateWatching();
}

void StartCountingStores() {
  gCounting = true;
  gStoresCounted = 0;
  UpdateWatching();
}

uint64_t StoresCounted() { return gStoresCounted; }

void WatchCountedStores(StoreWatcher watcher) { gWatcher = watcher; }

void StopCountingStores() {
  gCounting = false;
  UpdateWatching();
}

void WatchWriteBreaks(bool on) {
  gWriteBreaks = on;
  UpdateWatching();
}

void DeliverHeldBackPowerLoss() {
  if (gHeldBack) CutPower();
}

}  // namespace Board

#endif
