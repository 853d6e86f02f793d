/*
 * Supplies this build's label names to the shared FillLabels and takes a dispatched method's
 * address from register 1.
 */
#include "Tools/CommonTools/Debugger/PeerglassSimulatorTarget.h"

// The last three slots are the dispatch sites and repeat one label, so that the table keeps its
// full length.
const char* const PeerglassSimulatorTarget::labelNames[PeerglassLabelCache::labelCount] = {
    "_DispatchObjectMethodSetup", "_DispatchInheritedObjectMethodSetup", "_DispatchDelegatedObjectMethodSetup",
    "_DispatchClassMethodSetup",  "_DispatchInheritedClassMethodSetup",  "_DispatchDelegatedClassMethodSetup",
    "_DispatchIntrinsic",         "_EndDispatcher",                      "_EndDispatcher",
    "_EndDispatcher"};

PeerglassSimulatorTarget::PeerglassSimulatorTarget(const PeerglassCallbacks& callbacks)
    : PeerglassTarget(true, callbacks) {}

// The address argument is ignored, so the answer holds only while the target is stopped at a
// dispatch site.
PeerglassAddress PeerglassSimulatorTarget::DispatchedMethodAddress(PeerglassAddress) { return RegisterValue(1); }

PeerglassAddress PeerglassSimulatorTarget::FillDispatcherLabelCache(int index) {
  return FillLabels(labelNames, index);
}
