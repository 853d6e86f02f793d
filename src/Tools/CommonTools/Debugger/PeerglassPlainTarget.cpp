/*
 * Supplies the label names of this build to the shared FillLabels and answers 0 for the method at
 * any dispatch site.
 */
#include "Tools/CommonTools/Debugger/PeerglassPlainTarget.h"

// Positions matter: the three site labels come last, in the same slots as in
// PeerglassSimulatorTarget's table.
const char* const PeerglassPlainTarget::labelNames[PeerglassLabelCache::labelCount] = {
    "DispatchObjectMethodSetup", "DispatchInheritedObjectMethodSetup", "DispatchDelegatedObjectMethodSetup",
    "DispatchClassMethodSetup",  "DispatchInheritedClassMethodSetup",  "DispatchDelegatedClassMethodSetup",
    "DispatchIntrinsic",         "DispatchObjectSite",                 "DispatchClassSite",
    "DispatchIntrinsicSite"};

PeerglassPlainTarget::PeerglassPlainTarget(const PeerglassCallbacks& callbacks) : PeerglassTarget(false, callbacks) {}

PeerglassAddress PeerglassPlainTarget::DispatchedMethodAddress(PeerglassAddress) { return 0; }

PeerglassAddress PeerglassPlainTarget::FillDispatcherLabelCache(int index) { return FillLabels(labelNames, index); }
