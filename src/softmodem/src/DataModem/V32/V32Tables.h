// The constant tables of the V.32 transmitter: the constellation maps, the
// differential and trellis encoder tables, the modulator's pulse phases and
// the line band-pass. A map entry is the point of a symbol value in map
// units; the encoder scales it by 0x4924 >> 7.
#pragma once

#include <cstdint>

#include "softmodem/src/Util/Math/ModemNumbers.h"

namespace v32_tables {

// A grid point of a map, before the grid unit.
struct GridPoint {
  int8_t x;
  int8_t y;
};

template <uint32_t N>
struct Map {
  ComplexByte p[N];
};

// The trellis-coded maps come in groups of eight built from two base points
// a and b: a, b, b and a turned 90 degrees clockwise, -a, -b, b and a turned
// 90 degrees counter-clockwise.
template <uint32_t N>
constexpr Map<N> RotationMap(const GridPoint (*base)[2], int32_t g) {
  Map<N> m{};
  for (uint32_t k = 0; k < N / 8; ++k) {
    int32_t ax = base[k][0].x * g, ay = base[k][0].y * g, bx = base[k][1].x * g, by = base[k][1].y * g;
    const int32_t group[8][2] = {{ax, ay}, {bx, by}, {by, -bx}, {ay, -ax}, {-ax, -ay}, {-bx, -by}, {-by, bx}, {-ay, ax}};
    for (uint32_t i = 0; i < 8; ++i) m.p[8 * k + i] = {int8_t(group[i][0]), int8_t(group[i][1])};
  }
  return m;
}

// The base points of the two largest maps: a points have x = 0 and y = 1
// (mod 4), in order of rising energy, then falling y, then rising x; b
// points x = 1 and y = 2 (mod 4), by rising energy, then rising x, then
// rising y. 64 of each.
struct BasePoints {
  GridPoint p[64][2];
};
constexpr int32_t Mod4(int32_t v) { return ((v % 4) + 4) % 4; }
constexpr bool ComesBefore(GridPoint u, GridPoint v, bool a) {
  int32_t eu = u.x * u.x + u.y * u.y, ev = v.x * v.x + v.y * v.y;
  if (eu != ev) return eu < ev;
  if (a) return u.y != v.y ? u.y > v.y : u.x < v.x;
  return u.x != v.x ? u.x < v.x : u.y < v.y;
}
constexpr BasePoints MakeEnergyBasePoints() {
  BasePoints out{};
  for (int kind = 0; kind < 2; ++kind) {
    bool a = kind == 0;
    GridPoint candidates[200]{};
    uint32_t count = 0;
    for (int32_t x = -24; x <= 24; ++x) {
      for (int32_t y = -24; y <= 24; ++y) {
        bool wanted = a ? Mod4(x) == 0 && Mod4(y) == 1 : Mod4(x) == 1 && Mod4(y) == 2;
        if (wanted && x * x + y * y <= 400) candidates[count++] = {int8_t(x), int8_t(y)};
      }
    }
    for (uint32_t i = 0; i < 64; ++i) {
      uint32_t best = i;
      for (uint32_t j = i + 1; j < count; ++j) {
        if (ComesBefore(candidates[j], candidates[best], a)) best = j;
      }
      GridPoint t = candidates[i];
      candidates[i] = candidates[best];
      candidates[best] = t;
      out.p[i][kind] = candidates[i];
    }
  }
  return out;
}
inline constexpr BasePoints kEnergyBasePoints = MakeEnergyBasePoints();

inline constexpr GridPoint kCoded7200Base[2][2] = {{{3, -3}, {-1, 3}}, {{-1, 1}, {3, -1}}};
inline constexpr GridPoint kCoded9600Base[4][2] = {
    {{-4, 1}, {-3, -2}}, {{0, 1}, {-3, 2}}, {{0, -3}, {1, -2}}, {{4, 1}, {1, 2}}};
inline constexpr GridPoint kCoded12000Base[8][2] = {{{7, 1}, {-5, -1}},  {{3, -3}, {-1, 3}}, {{7, -7}, {-5, 7}},
                                                    {{-1, -7}, {3, 7}},  {{3, 5}, {-1, -5}}, {{-1, 1}, {3, -1}},
                                                    {{-5, 5}, {7, -5}},  {{-5, -3}, {7, 3}}};
inline constexpr GridPoint kCoded14400Base[16][2] = {
    {{-8, -3}, {9, 2}},  {{-8, 1}, {9, -2}}, {{-4, -3}, {5, 2}},  {{-4, 1}, {5, -2}}, {{4, -3}, {-3, 2}},
    {{4, 1}, {-3, -2}},  {{0, -3}, {1, 2}},  {{0, 1}, {1, -2}},   {{8, -3}, {-7, 2}}, {{8, 1}, {-7, -2}},
    {{-4, -7}, {5, 6}},  {{-4, 5}, {5, -6}}, {{4, -7}, {-3, 6}},  {{4, 5}, {-3, -6}}, {{0, -7}, {1, 6}},
    {{0, 5}, {1, -6}}};

inline constexpr Map<4> cEmptyMap = {};
inline constexpr Map<4> cUncoded2400Map = {{{-84, -28}, {84, 28}, {-84, -28}, {84, 28}}};
inline constexpr Map<4> cUncoded4800Map = {{{-84, -28}, {-28, 84}, {28, -84}, {84, 28}}};
inline constexpr Map<16> cUncoded9600Map = {{{-28, -28}, {-28, 28}, {28, -28}, {28, 28}, {-28, -84}, {-84, 28},
                                             {84, -28}, {28, 84}, {-84, -28}, {-28, 84}, {28, -84}, {84, 28},
                                             {-84, -84}, {-84, 84}, {84, -84}, {84, 84}}};
inline constexpr Map<16> cCoded7200Map = RotationMap<16>(kCoded7200Base, 28);
inline constexpr Map<32> cCoded9600Map = RotationMap<32>(kCoded9600Base, 28);
inline constexpr Map<64> cCoded12000Map = RotationMap<64>(kCoded12000Base, 14);
inline constexpr Map<128> cCoded14400Map = RotationMap<128>(kCoded14400Base, 14);
inline constexpr Map<256> cCoded16800Map = RotationMap<256>(kEnergyBasePoints.p, 10);
inline constexpr Map<512> cCoded19200Map = RotationMap<512>(kEnergyBasePoints.p, 7);

// The map of a rate code (cEmptyMap for silence and unknown codes).
const ComplexByte* MapOfRate(uint32_t rate);

// New two bits of the uncoded rates: kUncodedDiff[input][previous].
inline constexpr uint8_t kUncodedDiff[4][4] = {{2, 0, 3, 1}, {3, 2, 1, 0}, {0, 1, 2, 3}, {1, 3, 0, 2}};

// Next trellis state: gTrellisEncodeTable[state * 4 + the two encoded bits].
inline constexpr uint8_t gTrellisEncodeTable[32] = {0, 2, 3, 1, 4, 7, 5, 6, 1, 3, 2, 0, 7, 4, 6, 5,
                                                    2, 0, 1, 3, 6, 5, 7, 4, 3, 1, 0, 2, 5, 6, 4, 7};

// The transmit pulse in its three phases, each over four symbols.
inline constexpr int16_t kModulatorPhases[3][4] = {
    {-2478, 18622, -2433, 1018}, {659, 6712, 6712, 659}, {1018, -2433, 18622, -2478}};

// The line band-pass after the modulator.
inline constexpr uint32_t kLineFilterTaps = 24;
inline constexpr int16_t kLineFilter[kLineFilterTaps] = {-560,  1032,  -1291,  -2214, -1096, -3689, 924,  -4438,
                                                         5191,  -1732, 15215,  27614, -27613, -15214, 1733, -5190,
                                                         4439,  -923,  3690,   1097,  2215,  1292,  -1031, 561};

// The receive interpolator: 9 rows of 8 taps, a row per eighth of a sample;
// rows 4..7 are rows 3..0 reversed and row 8 is row 0 a sample later.
inline constexpr int16_t kInterpolatorRows[9][8] = {
    {480, -356, 244, 7414, 1179, -717, 602, 0},     {342, -6, -498, 7088, 2256, -1045, 686, -75},
    {207, 294, -1019, 6464, 3405, -1286, 711, -51}, {91, 520, -1311, 5594, 4547, -1390, 659, 3},
    {3, 659, -1390, 4547, 5594, -1311, 520, 91},    {-51, 711, -1286, 3405, 6464, -1019, 294, 207},
    {-75, 686, -1045, 2256, 7088, -498, -6, 342},   {0, 602, -717, 1179, 7414, 244, -356, 480},
    {0, 480, -356, 244, 7414, 1179, -717, 602}};

// The band-pass in front of the timing detector.
inline constexpr uint32_t kTimingFilterTaps = 16;
inline constexpr int16_t kTimingFilter[kTimingFilterTaps] = {2200,   -5180, -2173, -780,  433,  2202,  5687, 20431,
                                                             -20430, -5686, -2201, -432,  781,  2174, 5181, -2199};

// The decoder's symbol tables, the inverses of the maps: the cell of a
// point's index pair (x, y), at (x + W/2) + (y + W/2) W, holds the symbol
// the point carries (without the redundant bit for the coded rates).
enum class IndexRule { kSign, kOdd, kDiagonal };
template <uint32_t W>
struct SymbolTable {
  uint8_t cell[W * W];
};
template <uint32_t W, uint32_t N>
constexpr SymbolTable<W> InvertMap(const Map<N>& map, int32_t g, IndexRule rule, bool coded) {
  SymbolTable<W> t{};
  for (uint32_t i = 0; i < N; ++i) {
    int32_t px = map.p[i].x / g, py = map.p[i].y / g, x = 0, y = 0;
    if (rule == IndexRule::kSign) {
      x = px < 0 ? -1 : 0;
      y = py < 0 ? -1 : 0;
    } else if (rule == IndexRule::kOdd) {
      x = (px - 1) / 2;
      y = (py - 1) / 2;
    } else {
      x = (px - py - 1) / 2;
      y = (px + py - 1) / 2;
    }
    t.cell[uint32_t(x + int32_t(W / 2)) + uint32_t(y + int32_t(W / 2)) * W] = uint8_t(coded ? i >> 1 : i);
  }
  return t;
}
inline constexpr SymbolTable<2> cUncoded4800Table = InvertMap<2>(cUncoded4800Map, 28, IndexRule::kSign, false);
inline constexpr SymbolTable<4> cUncoded9600Table = InvertMap<4>(cUncoded9600Map, 28, IndexRule::kOdd, false);
inline constexpr SymbolTable<4> cCoded7200Table = InvertMap<4>(cCoded7200Map, 28, IndexRule::kOdd, true);
inline constexpr SymbolTable<6> cCoded9600Table = InvertMap<6>(cCoded9600Map, 28, IndexRule::kDiagonal, true);
inline constexpr SymbolTable<8> cCoded12000Table = InvertMap<8>(cCoded12000Map, 14, IndexRule::kOdd, true);
inline constexpr SymbolTable<12> cCoded14400Table = InvertMap<12>(cCoded14400Map, 14, IndexRule::kDiagonal, true);
inline constexpr SymbolTable<18> cCoded16800Table = InvertMap<18>(cCoded16800Map, 10, IndexRule::kDiagonal, true);
inline constexpr SymbolTable<26> cCoded19200Table = InvertMap<26>(cCoded19200Map, 7, IndexRule::kDiagonal, true);

// The symbol table and its width W of a rate (null and 0 for none).
struct RateTable {
  const uint8_t* cells;
  uint32_t width;
};
RateTable SymbolTableOfRate(uint32_t rate);

// The trellis decoder's subsets: (x, y) offsets in a lattice of period 256.
inline constexpr uint8_t gSubsetOffsetTable[8][2] = {{0, 64},   {0, 192}, {128, 192}, {128, 64},
                                                     {64, 128}, {192, 128}, {64, 0},  {192, 0}};
// Twice the previous state of a state for the label's low two bits.
inline constexpr uint8_t gBestLinkTable[32] = {0,  12, 8,  4,  4,  8,  12, 0,  8,  4,  0,  12, 12, 0, 4,  8,
                                               2,  14, 6,  10, 14, 2,  10, 6,  10, 6,  14, 2,  6,  10, 2, 14};

// The equalizer's nominal coefficients, loaded before the first training.
inline constexpr ComplexShort gV32NominalEqCoefTable[72] = {
    {124, 50},      {-33, -13},     {356, 126},    {-156, -28},   {450, 153},    {-316, -6},   {151, 74},
    {-312, -7},     {-286, -35},    {-60, -32},    {-500, -91},   {204, -137},   {-248, -53},  {241, -143},
    {191, -114},    {-10, 13},      {413, -98},    {-460, 111},   {151, 209},    {-383, 162},  {-552, 1025},
    {549, 486},     {-741, 756},    {1776, 1380},  {-3, -670},    {2163, 3146},  {4636, -2774}, {468, -796},
    {9047, -7078},  {-11741, -18490}, {-19809, 11032}, {5893, 12394}, {2583, -712}, {1648, 2902}, {2982, -1710},
    {-265, -166},   {1312, -23},    {192, -771},   {347, 38},     {87, -695},    {-156, -108}, {-88, -35},
    {-157, -66},    {-236, 117},    {-139, -12},   {-109, 97},    {-215, 44},    {75, 90},     {-87, -1},
    {113, 104},     {137, -61},     {-32, 30},     {239, -67},    {-136, -80},   {67, -20},    {-151, -155},
    {-180, 14},     {-76, -101},    {-286, 18},    {-42, -42},    {-159, -36},   {-47, -14},   {25, -85},
    {30, -13},      {82, -87},      {171, -16},    {31, -60},     {254, -21},    {-34, -21},   {170, -20},
    {-17, 16},      {40, -11}};
}  // namespace v32_tables
