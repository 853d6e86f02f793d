// The derived shapes of paths: the region a rectangular pen sweeps along a
// line, and a 36-sided approximation of an ellipse. Both are operations of
// Path, as is insetting (PathInset.h), whose routine sits in this table.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr OperationNumber kInsetPathOperation{0x291};
inline constexpr OperationNumber kSetOvalPathOperation{0x2a8};
inline constexpr OperationNumber kSetLinePathOperation{0x13e1};  // provisional

// Sines of 0, 10, ..., 90 degrees as fractions of 65536 (90 stored as 65535).
inline constexpr uint16_t kSineTable[10] = {0x0000, 0x2c74, 0x578e, 0x8000, 0xa48d,
                                            0xc41b, 0xddb3, 0xf08f, 0xfc1c, 0xffff};

// The region swept by a w x hgt pen centred on the line a-b (empty for a
// zero-sized pen): a box for a horizontal or vertical line, else a hexagon.
void Path_SetLinePath(RAMReference self, const Dot* a, const Dot* b, int32_t w, int32_t hgt);
// The 36 points at every 10 degrees around c with radii rh and rv (empty
// for a zero radius). Where neighbouring points coincide (small radii) the
// shape is finished as a closed path is: split, sorted, bounded, and a box
// or empty where it is one.
void Path_SetOvalPath(RAMReference self, const Dot* c, int32_t rh, int32_t rv);

// The shapes' and insetting's operations of Path.
std::span<const SystemMethod> PathShapeOperations();
void InstallPathShapeRoutines();
