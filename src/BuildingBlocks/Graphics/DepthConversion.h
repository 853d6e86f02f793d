// Depth conversion for the blitter: a pixel map's depth and its power (the
// log2 of the bits a pixel takes in storage), and the procedures that write
// one source row into a word buffer at the destination's depth and word
// alignment. "Scale" means a change of bits per pixel, never of the number
// of pixels. Also the conversions of MatchPixels, which turn the pixels of
// one colour into a 1-bit mask.
#pragma once

#include <array>
#include <cstdint>

#include "BuildingBlocks/Graphics/BlitLines.h"

// The power of a depth by its low byte: 0 and 1 give 0, 2 gives 1, 3 and 4
// give 2, 5 to 8 give 3, 9 to 15 give 4, 16 and more 5. The named depths
// of 8-bit grey and 15- and 24-bit colour have no blitter support: the
// simulator build reports them, and the power is answered all the same.
int16_t DepthToPower(uint32_t depth);

// Entry b: b with every bit doubled (bit i sets bits 2i and 2i + 1).
const std::array<uint16_t, 256>& Table1To2();
// The same table in memory, 256 halfwords most significant byte first,
// for code that reads it by address (written there when first asked for).
Address PixelMap_Get1To2BitBlitTable();

// The conversion of a source row of power q for a destination of power p:
// 0 -> 1 Scale1To2, 1 -> 0 Scale2To1, in the simulator build also 0 -> 2
// Scale1To4 and 1 -> 2 Scale2To4; null for any other pair of different
// depths (such a transfer draws nothing), ScaleNull for equal ones.
ScaleFunction ChooseScaleProc(int16_t sourcePower, int16_t destinationPower);
// Whether the pair has a conversion (equal depths always do).
bool ConvertsDepths(int16_t sourcePower, int16_t destinationPower);

// Alignment only: walks the band's run program and copies the words the
// spans need, rotated left by `rotate` (one word read ahead) when it is not
// 0; buffer words no span covers are left alone. The count is not used.
void ScaleNull(BitBlitVars* vars, Address source, Address buffer, int16_t rotate, uint16_t count);
// Writes count + 1 buffer words, two from each source word (read as a
// stream rotated left by `rotate`).
void Scale1To2(BitBlitVars* vars, Address source, Address buffer, int16_t rotate, uint16_t count);
// Reads count + 1 source words, two for each buffer word (a 2-bit pixel
// becomes its high bit); an odd count leaves the last word's low half 0.
// With a rotation the written stream is shifted right by it and the carry
// is written as one word more.
void Scale2To1(BitBlitVars* vars, Address source, Address buffer, int16_t rotate, uint16_t count);
// Simulator build: each bit repeated four times; each 2-bit value v
// becomes 5v. Four buffer words from each source word, two from each
// source word.
void Scale1To4(BitBlitVars* vars, Address source, Address buffer, int16_t rotate, uint16_t count);
void Scale2To4(BitBlitVars* vars, Address source, Address buffer, int16_t rotate, uint16_t count);

// MatchPixels' colour code for a source of power q < 4: the top 2^q bits
// of 5 red + 9 green + 2 blue, repeated across the word.
uint32_t MatchColorCode(uint32_t colour, int16_t power);
// Each source word XOR matchColor, as a stream rotated left by `rotate`.
void Match1To1(BitBlitVars* vars, Address source, Address buffer, int16_t rotate, uint16_t count);
// As Scale2To1, with the 1-bit pixel (high AND low) of each 2-bit pixel of
// the source word XOR matchColor; NotMatch2To1 takes (high OR low).
void Match2To1(BitBlitVars* vars, Address source, Address buffer, int16_t rotate, uint16_t count);
void NotMatch2To1(BitBlitVars* vars, Address source, Address buffer, int16_t rotate, uint16_t count);
// Simulator build, from 4-bit sources: all four bits of the pixel XOR the
// code (AND), or any of them (OR); four source words for each buffer word.
void Match4To1(BitBlitVars* vars, Address source, Address buffer, int16_t rotate, uint16_t count);
void NotMatch4To1(BitBlitVars* vars, Address source, Address buffer, int16_t rotate, uint16_t count);
