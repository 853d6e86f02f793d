/*
 * Defines the storage for the state that the kernel and the object runtime share. Because of
 * constinit each variable has a constant starting value, so none waits for a constructor to run
 * during startup.
 */
#include "Underpinnings/Kernel/KernelGlobals.h"

#include "Platform/Board/SystemGlobals.h"

TAVEL_SYSTEM_GLOBAL constinit uint8_t runSoonDisabled = 0;
TAVEL_SYSTEM_GLOBAL constinit uint8_t noticeDisabled = 0;
TAVEL_SYSTEM_GLOBAL constinit uint8_t mustPowerDown = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t dontDrawLevel = 0;
TAVEL_SYSTEM_GLOBAL constinit bool waitingForSomeone = false;

TAVEL_SYSTEM_GLOBAL constinit RAMReference currentActor;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iUserActor;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iScheduler;
TAVEL_SYSTEM_GLOBAL constinit uint32_t bootExceptionReason = 0;

// These three describe one stack and must change together; a mix of two actors' values would pair
// one stack's frames with another's limit.
TAVEL_SYSTEM_GLOBAL constinit Address currentExceptionStackPtr;
TAVEL_SYSTEM_GLOBAL constinit Address currentExceptionStackRight;
TAVEL_SYSTEM_GLOBAL constinit Address currentCheckpoint;

TAVEL_SYSTEM_GLOBAL constinit RAMReference gCurrentCluster;
TAVEL_SYSTEM_GLOBAL constinit RAMReference firstDestroySet;
TAVEL_SYSTEM_GLOBAL constinit uint32_t firstCollectionIndex = 0;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gCurrentCanvas;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gCurrentClip;
