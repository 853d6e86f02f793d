/*
 * Entering the commands' routines comes down to installing the content proxy's methods.
 */
#include "Applications/Commands/CommandsRoutines.h"

#include "Applications/Commands/ContentProxy.h"

void EnterCommandsRoutines() { InstallContentProxyRoutines(); }
