// Views as search results: a view matches a text when its label is shown
// and holds the text, an image when its image is equal to it (deeply: it
// or any view inside it); it describes where it was found from the lines of
// iLocationTemplates, the item (the class's description and the quoted
// label, or a count and the plural) and the place (its card, scene or
// window, else the control bar, the name bar or the screen it lies in)
// filled in through iLocationTextMapping.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/References.h"

// The templates, one a line, and the mapping whose line 1 is the item and
// line 2 the place.
extern RAMReference iLocationTemplates;
extern RAMReference iLocationTextMapping;

bool Viewable_MatchText(RAMReference self, RAMReference text);
bool Viewable_MatchImage(RAMReference self, RAMReference image);
// Self or the first view inside it (in the order of EachSubview) that
// matches through the dispatched MatchText (MatchImage).
bool Viewable_MatchTextDeep(RAMReference self, RAMReference text);
bool Viewable_MatchImageDeep(RAMReference self, RAMReference image);
bool Viewable_MatchTextOrImage(RAMReference self, RAMReference what);
// The template line (from 1) a description of `count` views at `place`
// uses.
uint32_t Viewable_LocationTemplateLine(RAMReference self, uint32_t count, RAMReference place);
RAMReference Viewable_LocationDescription(RAMReference self, uint32_t count, RAMReference place);
// The card, scene or window around the view; else the first of the control
// bar, the name bar and the screen that it lies in; nil for none.
RAMReference Viewable_DescribedPlace(RAMReference self);
RAMReference Viewable_ContentDescription(RAMReference self);
// Goes to the place unless it is on the screen already.
void Viewable_GoToIfNotThere(RAMReference place);
// Takes the user to the view: to the card or scene it lies in (for a view
// of a gadget window, the one its target lies in; for one of the current
// scene's shown commands, the command window), shows its window, lets
// every container bring it into sight and draws attention to it. Shown
// search results are gone to this way.
void Viewable_GoToAndReveal(RAMReference self);

std::span<const GraphicsRoutine> ViewSearchingOperations();
void EnterViewSearchingRoutines();
