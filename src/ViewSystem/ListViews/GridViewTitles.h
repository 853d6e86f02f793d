// The grid view's column title band: the band above the grid, as high as
// one line of the title style plus a pixel and three quarters of one; each
// column's title box within it; the titles, one line of columnTitles per
// column; and drawing them (the gray background, the count before the
// first title, centred columns, titles as letters or numerals). The band
// is drawn only while showColumnTitles is set, and then the grid starts
// below it.
#pragma once

#include <cstdint>
#include <string>

#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

// 0 without showColumnTitles.
int32_t GridView_ColumnTitleHeight(RAMReference self);
// The band across the content box (right of any row titles); in drawing
// form a pixel lower at the bottom. An empty box without the band.
Box GridView_ColumnTitlesBounds(RAMReference self, bool forDrawing);
// Column c's extent within the band (in the same form), clipped to it;
// false with an empty box without the band or without that column.
bool GridView_ColumnTitleBounds(RAMReference self, uint32_t column, Box* box, bool forDrawing);
// The column whose title box holds the point, else 0.
uint32_t GridView_InsideColumnTitle(RAMReference self, const Dot& dot);
// A new text of line c of the titles; nil without titles.
RAMReference GridView_ColumnTitle(RAMReference self, uint32_t column);
// Line c of the titles becomes the first line of the text (the titles made
// near the view when there are none), and the column's title is redrawn.
void GridView_SetColumnTitle(RAMReference self, uint32_t column, RAMReference text);
// What column c's title shows as text: its title, after the row count and
// a space for column 1 with showCount, the count of one dropping a final
// lower-case "s" with removePlural.
std::u16string GridView_ColumnTitleText(RAMReference self, uint32_t column);
void GridView_DrawColumnTitles(RAMReference self);
// The title band's part of a drawing: within the band and the current
// clip, the titles and, with showTitleLines, the line below them.
void GridView_DrawTitleBands(RAMReference self);
