// The calling tone: freq at magnitude 4096 for timeOn, then silence for
// timeOff, over and over, clocked by the tone generator's ends. It runs
// until another transmit handler takes the generator's place.
#pragma once

#include <cstdint>

// Times in milliseconds, freq in Hz; answers 1.
int32_t CallingToneGeneratorInit(uint32_t timeOn, uint32_t timeOff, uint32_t freq);
void CallingToneStatusHandler(const uint8_t* record);
// The two states: each starts its step and makes the other one next.
void CallingToneOn();
void CallingToneOff();
