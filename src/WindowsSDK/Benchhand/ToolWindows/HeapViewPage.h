// The memory window's heap page: the heap tree beside the heap details list.
#pragma once

#include "WindowsSDK/Benchhand/ToolWindows/CHeapDetailsList.h"
#include "WindowsSDK/Benchhand/ToolWindows/CHeapTreeCtrl.h"
#include "WindowsSDK/Benchhand/ToolWindows/TreeListPage.h"

namespace Benchhand::ToolWindows {

class HeapViewPage : public TreeListPage<CHeapTreeCtrl, CHeapDetailsList, 15> {};

}  // namespace Benchhand::ToolWindows
