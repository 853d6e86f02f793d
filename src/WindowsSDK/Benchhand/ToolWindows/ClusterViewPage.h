// The memory window's cluster page: the cluster tree beside the details
// list it fills.
#pragma once

#include "WindowsSDK/Benchhand/ToolWindows/CClusterDetailsList.h"
#include "WindowsSDK/Benchhand/ToolWindows/CClusterTreeCtrl.h"
#include "WindowsSDK/Benchhand/ToolWindows/TreeListPage.h"

namespace Benchhand::ToolWindows {

class ClusterViewPage : public TreeListPage<CClusterTreeCtrl, CClusterDetailsList, 16> {};

}  // namespace Benchhand::ToolWindows
