/*
 * FillColorWell reads the map's depth and dither origin and hands them to MakeColorWell, which
 * does the work from plain values. Up to 8 bits a pixel the colour becomes one weighted lightness,
 * and GreyPair turns that into two row words; deeper maps pack the colour's components directly.
 * The two words are then spread over four rows and rotated to the dither origin. The mode word is
 * both input and output: its dither bit must be read for the pattern before it is cleared.
 */
#include "BuildingBlocks/Graphics/ColorWell.h"

#include <array>
#include <bit>

#include "BuildingBlocks/Graphics/PixelMap.h"

namespace {

// Before the dither origin is applied, a serves the even rows and b the odd ones. Set bits are
// dark.
struct PatternPair {
  uint32_t a;
  uint32_t b;
};

// The dithered grey levels by index, darkest first.
constexpr std::array<PatternPair, 8> kOneBitDither = {{{0xFFFFFFFF, 0xFFFFFFFF},
                                                       {0xFFFFFFFF, 0xBBBBBBBB},
                                                       {0xDDDDDDDD, 0x77777777},
                                                       {0xDDDDDDDD, 0x55555555},
                                                       {0xAAAAAAAA, 0x55555555},
                                                       {0x22222222, 0xAAAAAAAA},
                                                       {0x22222222, 0x88888888},
                                                       {0x88888888, 0}}};
constexpr std::array<PatternPair, 12> kTwoBitDither = {{{0xFFFFFFFF, 0xFFFFFFFF},
                                                        {0xFFFFFFFF, 0xEEEEEEEE},
                                                        {0xBBBBBBBB, 0xEEEEEEEE},
                                                        {0xBBBBBBBB, 0xAAAAAAAA},
                                                        {0xAAAAAAAA, 0xAAAAAAAA},
                                                        {0xAAAAAAAA, 0x99999999},
                                                        {0x66666666, 0x99999999},
                                                        {0x66666666, 0x55555555},
                                                        {0x55555555, 0x55555555},
                                                        {0x55555555, 0x44444444},
                                                        {0x11111111, 0x44444444},
                                                        {0x11111111, 0}}};

// The pixel must fit in its bits, since nothing masks it, and bits must divide 32: 5 at 4 bits
// gives 0x55555555.
uint32_t Repeat(uint32_t pixel, uint32_t bits) {
  uint32_t word = 0;
  for (uint32_t at = 0; at < 32; at += bits) word = word << bits | pixel;
  return word;
}

// The grey depths: by lightness, 0 black to 4080 white.
PatternPair GreyPair(uint16_t power, uint32_t lightness, bool dither) {
  if (lightness == 0) return {0xFFFFFFFF, 0xFFFFFFFF};
  if (lightness == 4080) return {0, 0};
  switch (power) {
    case 0: {
      if (!dither) return lightness < 2048 ? PatternPair{0xFFFFFFFF, 0xFFFFFFFF} : PatternPair{0, 0};
      // Lightness 2032 gives 2036 / 455 = 4, the checkerboard. From 3636 up the index is 8, past
      // the table, which means white.
      uint32_t index = (lightness + 4) / 455;
      return index < kOneBitDither.size() ? kOneBitDither[index] : PatternPair{0, 0};
    }
    case 1: {
      if (dither) {
        uint32_t index = (lightness + 6) / 315;
        return index < kTwoBitDither.size() ? kTwoBitDither[index] : PatternPair{0, 0};
      }
      constexpr uint32_t kLevels[4] = {0xFFFFFFFF, 0xAAAAAAAA, 0x55555555, 0};
      // Lightness 4080 has already returned, and the quotient is at most 3 in any case.
      uint32_t word = kLevels[lightness / 1024];
      return {word, word};
    }
    case 2: {
      uint32_t word = Repeat(15 - (lightness >> 8), 4);
      return {word, word};
    }
    default: {
      uint32_t word = Repeat(255 - (lightness >> 4), 8);
      return {word, word};
    }
  }
}

}  // namespace

bool MakeColorWell(uint16_t power, int16_t ditherH, int16_t ditherV, uint32_t colour, uint32_t* mode,
                   uint32_t well[4]) {
  if ((*mode & kNotFillModes) != 0 || colour >> 24 != 0xFF) return false;
  uint32_t red = colour >> 16 & 0xFF, green = colour >> 8 & 0xFF, blue = colour & 0xFF;
  PatternPair pair;
  if (power < 4) {
    // The weights add up to 16, so the range is 0 to 4080. A component of 0 is full lightness
    // here: 0xFF808080 gives 16 * 127 = 2032.
    uint32_t lightness = 5 * (255 - red) + 9 * (255 - green) + 2 * (255 - blue);
    pair = GreyPair(power, lightness, (*mode & kDitherFillMode) != 0);
  } else if (power == 4) {
    uint32_t pixel = (red >> 3) << 10 | (green >> 3) << 5 | blue >> 3;
    pair = {pixel << 16 | pixel, pixel << 16 | pixel};
  } else {
    pair = {colour & 0x00FFFFFF, colour & 0x00FFFFFF};
  }
  *mode &= ~kDitherFillMode;
  // A 1-bit dither's third and fourth rows are shifted by two pixels.
  uint32_t rows[4] = {pair.a, pair.b, power == 0 ? std::rotr(pair.a, 2) : pair.a,
                      power == 0 ? std::rotr(pair.b, 2) : pair.b};
  // The origin is in pixels, so it is scaled to bits. The unsigned cast keeps a negative origin
  // well defined: -1 at 1 bit gives a right rotation by 31, which is one to the left.
  int shift = int((uint32_t(uint16_t(ditherH)) << power) & 31);
  // Masking with 3 also wraps negative differences: with ditherV 1, well[0] takes rows[3] and
  // well[1] takes rows[0].
  for (int i = 0; i < 4; ++i) well[i] = std::rotr(rows[(i - ditherV) & 3], shift);
  return true;
}

bool FillColorWell(RAMReference map, uint32_t colour, uint32_t* mode, uint32_t well[4]) {
  PixelMapRecord f = ReadPixelMapFields(map);
  return MakeColorWell(f.portPower, f.portDither.h, f.portDither.v, colour, mode, well);
}
