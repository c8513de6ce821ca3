// The top-level loop that serves the next-game requests.
#include "TavrinMain.h"

#include "Varnok.h"

// Game set-up, recordings and the title menu are not part of the game yet, so there is no
// request this loop can serve; it returns at once, as the quit request would.
void tavrinMain() {
    previousGameSeed = 0;
}
