// The beam object's work: the infrared stack opened with this device's
// discovery information (a hint 0x02 and the owner's unit name) while the
// device has an owner, the two framer actors (OrvikBeamListener,
// provisional class 2504, stack 8192, priority 1; OrvikBeamSender, 2505,
// stack 8192, priority 2) running while beaming is on and the battery is
// good, the count of open beam connections, and the beamers found by the
// last discovery.
//
// Until the beam object is in the image its state is kept here, and the
// desk's calls (OrvikBeamStandIn.h) come here once it has been made ready.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Applications/OrvikBeam/IRActor.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"

inline constexpr ClassNumber kOrvikBeamListenerClass{2504};  // provisional
inline constexpr ClassNumber kOrvikBeamSenderClass{2505};    // provisional
inline constexpr uint32_t kFramerStackSize = 8192;
inline constexpr uint32_t kDiscoverySlots = 6;

namespace orvik_beam {

struct OnlineUser {
  std::u16string name;
  uint32_t address = 0;
  friend bool operator==(const OnlineUser&, const OnlineUser&) = default;
};

// Closes the stack when open; with an owner opens it again, turns beaming
// on and starts the listener; without one forgets the framers.
void MakeReadyToCommunicate();
void OpenIR();
void CloseIR();
void StartListener();
void StopListener();
bool Enabled();
// Turning beaming off stops the listener first.
void SetEnabled(bool enabled);
bool IROpen();
bool ListenerRunning();
// 2 while a beam connection is open, else 0; SetState(2) counts one more,
// SetState(0) one less (never below 0).
uint32_t State();
void SetState(uint32_t state);
bool Connected();
void MainBatteryIsLow();
void MainBatteryIsGood();
// A discovery of the beamers in range: the list is cleared and refilled
// as the daemon reports devices (BeamDiscover, in the beam actor).
void UpdateOnlineUsers();
std::vector<OnlineUser> OnlineUsers();
bool Discovering();
void BeamDiscover(IRMsgView message);
// Whether the beam object has been made ready (else the desk's stand-in
// answers), and its end.
bool Made();
void Forget();

}  // namespace orvik_beam

void InstallOrvikBeamFramerRoutines();
