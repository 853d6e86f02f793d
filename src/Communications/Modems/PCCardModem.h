// PCCardModem (class 2351, an ExternalModem): the Hayes modem on a PC card,
// iPCCardModem, whose serial server is iSerialPCCardServer (the card's
// server while a modem card is in, else one that refuses every use).
//   Connect          a server that is not enabled (no card, or not set up)
//                    shows message 3 and raises iCannotOpenPort; else the
//                    modem listens to the server's carrier while it
//                    connects (and stops if the connection fails).
//   SetSaneState     "ATE0V1&d2W2" and a wait of 1000 ms for OK.
//   EnterCommandMode a DTR wink and a look for a result; no "+++".
//   MonitorDCD       the server's carrier listener: the listener when on,
//                    nil when off (only while the server is enabled).
//   CanConnect       whether the server is enabled (message 3 if not).
//   AnnounceModemError  the card's message list, with the card's picture.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kPCCardModemClass{2351};

void PCCardModem_Connect(RAMReference self, RAMReference address, RAMReference announcement);
void PCCardModem_SetSaneState(RAMReference self);
void PCCardModem_EnterCommandMode(RAMReference self);
void PCCardModem_MonitorDCD(RAMReference self, RAMReference listener, bool on);
bool PCCardModem_CanConnect(RAMReference self, bool announce);

void InstallPCCardModemRoutines();
