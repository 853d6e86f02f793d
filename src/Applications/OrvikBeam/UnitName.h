// The unit name: how this device names its owner to other devices, in the
// beam discovery information and in the information access server's
// "DeviceName". A character set byte (0x00 when every character fits one
// byte, else 0xFF and 16-bit characters, most significant byte first),
// with the length byte the number of name bytes, then the name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ias {

// Writes as much of the name as fits in room (an even number of bytes for
// 16-bit characters); the bytes written (0 when room cannot hold the
// header).
uint32_t ConstructUnitName(const std::u16string& name, uint8_t* buffer, uint32_t room, bool withLength);

// The reverse: with the length byte the name length is that byte, cut to
// length - 2; without it, length - 1. At most 254 one-byte characters or 64
// 16-bit ones.
std::u16string ParseUnitName(const uint8_t* bytes, uint32_t length, bool withLength);

// The discovery information the beam stack gives IrLAP: one service hint
// byte 0x02 and the unit name in 22 bytes without the length byte.
std::vector<uint8_t> BeamDiscoveryInfo(const std::u16string& name);

// A found device's name from its discovery information: the hint bytes
// skipped (each one with bit 7 set is followed by another), then the unit
// name without the length byte.
std::u16string PeerName(const uint8_t* info, uint32_t length);

}  // namespace ias
