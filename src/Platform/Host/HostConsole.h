// The end of a console program's standard output. Output is buffered, so a
// write that fails (a full disk, a closed pipe) may only show when the
// buffer is flushed at exit, after the program has chosen its status: the
// programs ask here before they exit, so that lost output is never a
// success.
#pragma once

namespace Host {

// Flushes standard output where a program must flush it early (before a
// step that may take long), remembering the reason of a failure for
// FinishStandardOutput.
void FlushStandardOutput();

// Flushes standard output. Answers 0 when everything written to it so far
// reached its file, else the error number of the failure (the one
// FlushStandardOutput remembered, or EIO for a failure flushed elsewhere);
// the failure is forgotten then, so that a later call answers only for what
// was written after.
int FinishStandardOutput();

// The same, and when output was lost, "<program>: cannot write to standard
// output: <reason>" on standard error. Answers whether nothing was lost.
bool StandardOutputWritten(const char* program);

}  // namespace Host
