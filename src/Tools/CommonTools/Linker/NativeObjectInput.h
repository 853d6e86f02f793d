// A native object file among the link's inputs: read for the link-time
// globals its code refers to and the method functions it defines.
#pragma once

// Reads the native object file on top of the input stack. Ends the program
// with status 1 for a bad format and for dead code stripping with a format
// that cannot support it.
void readNativeObjectInput();

// Whether object files of the format give the referrer of each reference.
bool formatSupportsDeadCodeStripping(int format);
