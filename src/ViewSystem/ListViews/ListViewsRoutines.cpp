/*
 * Registers the native routines of the grid view, the list views and the index tabs through one
 * call, by running the Enter routine of each class in turn.
 */
#include "ViewSystem/ListViews/ListViewsRoutines.h"

#include "ViewSystem/ListViews/BrowsingListViewScene.h"
#include "ViewSystem/ListViews/CheckboxListView.h"
#include "ViewSystem/ListViews/ChoiceBoxListView.h"
#include "ViewSystem/ListViews/FixedHeightListView.h"
#include "ViewSystem/ListViews/GridView.h"
#include "ViewSystem/ListViews/IndexTab.h"
#include "ViewSystem/ListViews/IndexTabMappingTable.h"
#include "ViewSystem/ListViews/IndexedListView.h"
#include "ViewSystem/ListViews/ListView.h"
#include "ViewSystem/ListViews/ListViewIndexTab.h"
#include "ViewSystem/ListViews/OutlineListView.h"
#include "ViewSystem/ListViews/SynchedListView.h"
#include "ViewSystem/ListViews/TargetedListView.h"
#include "ViewSystem/ListViews/ViewableListView.h"

// A class added to this module needs its own Enter call here. In ListViewIndexTab, OutlineListView
// and SynchedListView, that call registers the routines as well as their names, both keyed by code
// word.
void EnterListViewsRoutines() {
  EnterGridViewRoutines();
  EnterListViewRoutines();
  EnterFixedHeightListViewRoutines();
  EnterTargetedListViewRoutines();
  EnterSynchedListViewRoutines();
  EnterCheckboxListViewRoutines();
  EnterIndexedListViewRoutines();
  EnterOutlineListViewRoutines();
  EnterViewableListViewRoutines();
  EnterBrowsingListViewSceneRoutines();
  EnterChoiceBoxListViewRoutines();
  EnterIndexTabMappingTableRoutines();
  EnterIndexTabRoutines();
  EnterListViewIndexTabRoutines();
}
