// The IP switch's class and its daemon's entered in a world that has the
// data-link classes, with the system's own routines; for the tests of the
// switch and of the links that run under it.
#pragma once

#include "Communications/DataLinks/DataLinkClassWorld.h"
#include "Communications/IPSwitch/IPDaemon.h"
#include "Communications/IPSwitch/IPSwitch.h"
#include "Communications/PDUs/PDUServiceInterface.h"

namespace ip_switch_classes {

inline void DefineIPSwitchClasses(ClusterWorld& world) {
  using data_link_class_world::Native;
  using data_link_class_world::Sorted;
  namespace vop = pdu_service_operations;
  namespace sop = ip_switch_operations;
  InstallIPSwitchRoutines();
  world.classes.DefineClass(
      kIPSwitchClass,
      {.precedence = {2412, 211, 1},
       .operations = Sorted({Native(OperationNumber(operation_Enabled), "IPSwitch_Enabled"),
                             Native(OperationNumber(operation_SetEnabled), "IPSwitch_SetEnabled"),
                             Native(vop::kWritePDU, "IPSwitch_WritePDU"), Native(vop::kReadPDU, "IPSwitch_ReadPDU"),
                             Native(vop::kHandlePDU, "IPSwitch_HandlePDU"),
                             Native(sop::kRegisterForNetworkEvents, "IPSwitch_RegisterForNetworkEvents"),
                             Native(sop::kNotifyNetworkChange, "IPSwitch_NotifyNetworkChange"),
                             Native(sop::kAttachDataLink, "IPSwitch_AttachDataLink"),
                             Native(sop::kDetachDataLink, "IPSwitch_DetachDataLink"),
                             Native(sop::kFindActiveDataLink, "IPSwitch_FindActiveDataLink")})});
  world.SetFixedWords(kIPSwitchClass, ip_switch_fields::kFixedWords);
  world.classes.DefineClass(kIPDaemonClass, {.precedence = {3, 1},
                                             .operations = Sorted({Native(kMainOperation, "IPDaemon_Main"),
                                                                   Native(kInitOperation, "IPDaemon_Init")})});
  world.SetFixedWords(kIPDaemonClass, kIPDaemonFixedWords);
}

}  // namespace ip_switch_classes
