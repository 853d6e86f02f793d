#include "Communications/SerialServers/SerialServers.h"

#include "Communications/SerialServers/NoCardStreamServer.h"
#include "Communications/SerialServers/SerialServer.h"
#include "Communications/SerialServers/SerialServerDevice.h"
#include "Communications/SerialServers/SerialServerOstra.h"
#include "Communications/SerialServers/SerialServerOstraIrDA.h"
#include "Communications/SerialServers/SerialServerWindows.h"
#include "Boot/PlatformSpecification.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

namespace {

// The objects of SerialServerObjects.odef. The image holds both builds'
// ports; the device takes its UARTs, the simulator the host's lines.
const ImageIndexical kDeviceIndexicals[] = {
    {"iSerialAServer", &iSerialAServer},
    {"iSerialBServer", &iSerialBServer},
    {"iIrDAServer", &iIrDAServer},
};
const ImageIndexical kHostIndexicals[] = {
    {"iHostSerialAServer", &iSerialAServer},
    {"iHostSerialBServer", &iSerialBServer},
    {"iHostIrDAServer", &iIrDAServer},
};
const ImageIndexical kFailureIndexicals[] = {
    {"iServerAborted", &iServerAborted},
    {"iPortIsInUse", &iPortIsInUse},
    {"iNotEnoughPowerForComms", &iNotEnoughPowerForComms},
    {"iCannotOpenPort", &iCannotOpenPort},
};

}  // namespace

void InstallSerialServersRoutines() {
  InstallSerialServerRoutines();
  InstallSerialServerDeviceRoutines();
  InstallSerialServerOstraRoutines();
  InstallSerialServerOstraIrDARoutines();
  InstallSerialServerWindowsRoutines();
  InstallNoCardStreamServerRoutines();
  RegisterImageIndexicals(kFailureIndexicals);
  if constexpr (kSimulatorBuild) {
    // The infrared server is the second host line, as port B is.
    RegisterImageIndexicals(kHostIndexicals);
  } else {
    RegisterImageIndexicals(kDeviceIndexicals);
  }
}
