#include "Communications/SerialServers/SerialServers.h"

#include "Communications/SerialServers/SerialServer.h"
#include "Communications/SerialServers/SerialServerDevice.h"
#include "Communications/SerialServers/SerialServerOstra.h"
#include "Communications/SerialServers/SerialServerOstraIrDA.h"

void InstallSerialServersRoutines() {
  InstallSerialServerRoutines();
  InstallSerialServerDeviceRoutines();
  InstallSerialServerOstraRoutines();
  InstallSerialServerOstraIrDARoutines();
}
