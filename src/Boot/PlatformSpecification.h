// Which flavour of the system this is: the simulator build, which checks the
// invariants of the debug build and writes their texts to the debug log, or
// the device build, which does not. This is the one place that tells them
// apart; code asks `kSimulatorBuild` (or, where the preprocessor must decide,
// TAVEL_SIMULATOR_BUILD) instead of testing compile definitions of its own.
//
// The CMake option TAVEL_DEVICE_BUILD (off by default) selects the flavour;
// the definition reaches code through the target Boot_PlatformSpecification.
#pragma once

#if !defined(TAVEL_DEVICE_BUILD)
#error "TAVEL_DEVICE_BUILD is not defined: link the target to Boot_PlatformSpecification"
#endif

#if TAVEL_DEVICE_BUILD
#define TAVEL_SIMULATOR_BUILD 0
#else
#define TAVEL_SIMULATOR_BUILD 1
#endif

inline constexpr bool kDeviceBuild = TAVEL_DEVICE_BUILD != 0;
inline constexpr bool kSimulatorBuild = !kDeviceBuild;
