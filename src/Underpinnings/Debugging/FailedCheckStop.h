// The stop after a failed check: run after each failed check's message, so
// that a debugger can stop the failing code there (the simulator's link to
// the IDE installs it while it runs).
#pragma once

using FailedCheckStop = void (*)();
// nullptr: no stop.
void SetFailedCheckStop(FailedCheckStop stop);
