#include "ViewSystem/ListViews/ListViewsRoutines.h"

#include "ViewSystem/ListViews/GridView.h"

void EnterListViewsRoutines() { EnterGridViewRoutines(); }
