#include "Tools/CommonTools/Debugger/PeerglassDeviceTarget.h"

const char* const PeerglassDeviceTarget::labelNames[PeerglassLabelCache::labelCount] = {
    "__DispatchObjectMethod", "__DispatchInheritedObjectMethod", "__DispatchDelegatedObjectMethod",
    "__DispatchClassMethod",  "__DispatchInheritedClassMethod",  "__DispatchDelegatedClassMethod",
    "__DispatchIntrinsic",    "__DoDispatchObjectBpSite",        "__DoDispatchClassBpSite",
    "__DoDispatchIntrinsicBpSite"};

PeerglassDeviceTarget::PeerglassDeviceTarget(const PeerglassCallbacks& callbacks)
    : PeerglassTarget(false, callbacks) {}

PeerglassAddress PeerglassDeviceTarget::DispatchedMethodAddress(PeerglassAddress) { return RegisterValue(2); }

PeerglassAddress PeerglassDeviceTarget::FillDispatcherLabelCache(int index) { return FillLabels(labelNames, index); }
