// Parts of the items module that its files share with their tests only.
#pragma once

#include "Varnok.h"

// The aim point of the target cell (0 to 20) through which getLineCoordinates draws the bolt's
// line from origin, which is not the target: the first of those scoring best. Unless
// tryEveryAim, the search ends at a line that no other can beat and passes over lines that can
// only tie with an earlier one; both ways give the same point.
int bestAimPoint(position origin, position target, const bolt *theBolt, bool tryEveryAim);

// Whether, for every aim point, the first cell of the line found without walking it is the cell
// the walk hands out first (or both lie off the map).
bool firstLineCellsAgree(position origin, position target);
