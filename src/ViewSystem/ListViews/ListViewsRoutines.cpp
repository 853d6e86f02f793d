#include "ViewSystem/ListViews/ListViewsRoutines.h"

#include "ViewSystem/ListViews/GridView.h"
#include "ViewSystem/ListViews/ListView.h"

void EnterListViewsRoutines() {
  EnterGridViewRoutines();
  EnterListViewRoutines();
}
