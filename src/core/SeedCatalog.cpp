// The seed catalog: what the first levels of a range of seeds hold, as text or CSV.
#include "SeedCatalog.h"

// The catalog needs level generation and population, which are not part of the game yet; until
// then the request prints nothing.
void printSeedCatalog(uint64_t, uint64_t, int, bool) {}
