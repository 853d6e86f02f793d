// What a driver polling a host line does while the line has nothing to
// give. On the simulator the host's clock moves the virtual one by itself;
// with a virtual clock nobody drives (tests), each idle poll moves it by
// the smallest step the counter shows, so that a driver's time-out runs out
// on that clock. A hook, when installed, runs first: a test's far end of
// the line answers there, on the polling thread, so what it answers is
// there before any time passes.
#pragma once

using LineIdleHook = void (*)();
void SetLineIdleHook(LineIdleHook hook);

void PassLineIdleTime();
