/*
 * Runs the four installers in turn; each fills its own code word range, so their order does not
 * matter.
 */
#include "Hardware/Servers/HardwareServers.h"

#include "Hardware/Servers/HardwareStream.h"
#include "Hardware/Servers/SerialInterfaceMemOstra.h"
#include "Hardware/Servers/Server.h"
#include "Hardware/Servers/SibServer.h"

void InstallHardwareServerRoutines() {
  InstallServerRoutines();
  InstallHardwareStreamRoutines();
  InstallSibServerRoutines();
  InstallSerialInterfaceMemServerRoutines();
}
