// The common shutdown: the device is switched off at once, RAM kept as it
// is. The power manager will give it its full course (a replacement named by
// the vault's commonShutdownHook, the peripherals powered down); until then
// the board's stand-in stops the device as a loss of power does, so that the
// host's top level takes it (Platform/Board/RebootHarness.h).
#pragma once

[[noreturn]] void CommonShutdown();
