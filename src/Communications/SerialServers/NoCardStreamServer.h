// NoCardStreamServer (class 2353, a SerialServer): what iSerialPCCardServer
// names while no modem card is in. OpenSerialPort and Connect fail with
// iCannotOpenPort; Write, WriteWithCallback and CountReadPending with
// iServerAborted; Read gives 0; Disconnect, CloseSerialPort and
// the hardware's set-up do nothing; PoweringUp runs the serial server's
// and then disables the server.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kNoCardStreamServerClass{2353};

// The PC-card serial server of the moment, and the one that stands in
// while no card is in.
extern RAMReference iSerialPCCardServer;
extern RAMReference iNoCardStreamServer;

void InstallNoCardStreamServerRoutines();
