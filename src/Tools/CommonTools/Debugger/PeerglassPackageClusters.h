// The clusters of a target: the system's and the transient cluster (the
// globals "systemCluster" and "transientCluster"), then the packages' of
// the list the global "gAllPackagesList" refers to, an object whose extra
// data is a list of strong or weak object references (an object without
// extra data is an empty list).
#pragma once

#include "Tools/CommonTools/Debugger/Peerglass.h"

class PeerglassTarget;

// Each cluster in turn, to the callback until it answers 0, or printed
// with its name ("0x%08lx    %s\n") until the stop poll says so: -1 when a
// global or the list cannot be read or an entry is no cluster.
int EachCluster(PeerglassTarget& target, PeerglassEachClusterMethod callback, void* userData);
// The package cluster with code whose name is exactly the one given, and
// its first code base.
int GetPackageReferences(PeerglassTarget& target, const char* name, PeerglassUint32* reference,
                         PeerglassUint32* codeBase);
// Where a package's globals start: its code handler's "globals"; 0 when
// there is none.
PeerglassAddress PackageGlobalStart(PeerglassTarget& target, PeerglassUint32 packageReference);
