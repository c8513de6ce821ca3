// The seed catalog: what the first levels of a range of seeds hold, as text or CSV.
#pragma once

#include <cstdint>

void printSeedCatalog(uint64_t startingSeed, uint64_t numberOfSeedsToScan, int scanThroughDepth,
                      bool isCsvFormat);
