// The V.42bis encoder: takes user bytes from the transmit data handler,
// sends them transparent (with the escape character's rules) or as
// codewords, and moves between the modes by its compressibility test.
#pragma once

#include <cstdint>

void V42bisEncoderInit(uint32_t n2, uint32_t n7, uint32_t txDataHandler);
void V42bisEncoderReset();
// Fills one information field: at most maxBytes octets, output held from
// an earlier call first.
int32_t V42bisEncoder(int32_t maxBytes, uint8_t* out);
// The held output, then in compressed mode the string being matched and
// FLUSH with the last partial octet, so the peer can decode everything.
int32_t V42bisEncoderFlush(int32_t maxBytes, uint8_t* out);

void ProcessCharacter(int32_t count, const uint8_t* bytes);
void SendCodeword(uint32_t codeword);
void SendByte(uint32_t octet);
void CheckCodewordSize(uint32_t codeword);
