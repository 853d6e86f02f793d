// The beam service as the desk sees it until infrared beaming exists: a
// listener that can be stopped and started again, and whether beaming is
// on. While iOrvikBeam is nil (it is not in the image yet) the callers go
// through these, which only record what they are asked.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

// The beam service's object: nil until the infrared stack binds one.
extern RAMReference iOrvikBeam;

// StopListener, StartListener and Enabled on iOrvikBeam when it exists,
// else on the beam object's state once it has been made ready
// (BeamObject.h), else on the stand-in below.
void OrvikBeam_StopListener();
void OrvikBeam_StartListener();
bool OrvikBeam_Enabled();

namespace OrvikBeamStandIn {

// Whether the listener runs: stopping and starting set it, and each call
// is counted.
bool Listening();
uint32_t StopCount();
uint32_t StartCount();
// Beaming is on unless turned off here.
bool Enabled();
void SetEnabled(bool enabled);
// Listening, enabled, nothing counted.
void Reset();

}  // namespace OrvikBeamStandIn

// Binds iOrvikBeam from the image by name (nil while the image has none)
// and enters the routines of the infrared actors' classes.
void EnterOrvikBeamRoutines();
