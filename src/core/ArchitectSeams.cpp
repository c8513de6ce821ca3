// Placeholders for what machines, dungeon features and arrivals call in modules still to come.
// Each gives the plainest answer that keeps the architect working and goes away when the module
// that owns it lands; none of them draws a random number unless its owner's rule does.
#include "ArchitectSeams.h"

bool resurrectAlly(int16_t, int16_t) {
    return false;
}
