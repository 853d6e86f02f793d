// The system-mode output: one native object file whose segment section
// holds the volume image (its attribute table: version, heap information,
// roots and ROM linkage; then the heap of every package cluster, the
// storage volume cluster first, locators before blocks) followed by the
// globals area, with the symbols by which native code finds the segment,
// the ROM locators and the image's objects.
#pragma once

#include <cstdint>
#include <cstdio>

#include "Underpinnings/DataStructures/VolumeLayoutNumbers.h"

class LinkerSegment;

// Refuses what the image cannot hold (patches in the System package,
// indexical names too long for their symbols); false when reported.
bool checkSystemImageInputs(LinkerSegment& segment);
void emitNativeObjectFile(LinkerSegment& segment, std::FILE* stream);
