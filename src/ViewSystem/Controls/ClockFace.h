// ClockFace (class 230): a mixin without fields that draws an analog clock
// face inside its face box, hands placed in sixtieths of a turn through two
// constant tables of 16.16 fixed point rather than host trigonometry:
// gSineTable (entry i the cosine of 6i degrees) and gTan15Table (entry i the
// tangent of 87 - 6i degrees, entry 15 zero), whose entries are the
// boundaries halfway between neighbouring sixtieths.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kClockFaceClass{230};

inline constexpr int32_t gSineTable[16] = {0x10000, 0xfe99, 0xfa68, 0xf378, 0xe9de, 0xddb4, 0xcf1c, 0xbe3f,
                                           0xab4c,  0x9679, 0x8000, 0x6820, 0x4f1c, 0x353a, 0x1ac2, 0x0};
inline constexpr int32_t gTan15Table[16] = {0x1314c5, 0x65052, 0x3bb68, 0x29ae7, 0x1f66e, 0x18a35, 0x13c22, 0x10000,
                                            0xcf4e,   0xa640,  0x8270,  0x6245,  0x4498,  0x288c,  0xd6b,   0x0};

// The hands.
inline constexpr uint32_t kHourHand = 1, kMinuteHand = 2, kSecondHand = 3;
inline constexpr uint32_t kOneDay = 86400000;

// The offset from the centre of the tip of a hand of the length (units) at
// the position (sixtieths of a turn, 0 at twelve): h = length * sin, v =
// length * cos.
Dot GetTipOffset(uint32_t position, int32_t length);
// The position (0 ... 59) of the dot as seen from the centre.
uint32_t DotsToSixtieths(const Dot& center, const Dot& dot);
// The radius of the face box: half its smaller side.
int32_t FaceRadius(const Box& face);
Dot FaceCenter(const Box& face);

void ClockFace_FaceBox(RAMReference self, Box* box);
void ClockFace_ClockHandEndPoints(RAMReference self, uint32_t time, uint32_t hand, int32_t length, int32_t tail,
                                  const Dot* center, Dot* base, Dot* tip);
void ClockFace_DrawClockFace(RAMReference self, uint32_t time);
void ClockFace_DrawClockHand(RAMReference self, uint32_t hand, const Dot* base, const Dot* tip, int32_t width,
                             bool shadow);
// The line of a hand, and its shadow a pixel right and down when asked.
void DrawHandLine(const Dot& base, const Dot& tip, int32_t width, uint32_t colour, bool shadow);

std::span<const SystemMethod> ClockFaceOperations();
void EnterClockFaceRoutines();
