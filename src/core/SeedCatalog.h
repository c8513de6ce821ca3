// The seed catalog: what the first levels of a range of seeds hold, as text or CSV.
#pragma once

#include <cstdint>
#include <cstdio>

// The dungeon version the catalog names: levels of this version come out alike for a seed.
constexpr const char *DUNGEON_VERSION = "QZ 1.9";

// The CSV header line, without its newline.
constexpr const char *SEED_CATALOG_CSV_HEADER =
    "dungeon_version,seed,depth,quantity,category,kind,enchantment,runic,vault_number,"
    "opens_vault_number,carried_by_monster_name,ally_status_name,mutation_name";

// Prints the catalog of depths 1 to scanThroughDepth of seedCount seeds from startingSeed: as
// text on standard output, or as CSV with its header and rows on standard output and the banner
// and progress on standard error. Sets up and releases one whole game per seed, headless.
void printSeedCatalog(uint64_t startingSeed, uint64_t seedCount, uint32_t scanThroughDepth,
                      bool isCsvFormat);
// The same, writing what goes to standard output to out and what goes to standard error to log.
void printSeedCatalogTo(FILE *out, FILE *log, uint64_t startingSeed, uint64_t seedCount,
                        uint32_t scanThroughDepth, bool isCsvFormat);

// The seeds a catalog prints: first and count.
struct seedRange {
    uint64_t first = 1;
    uint64_t count = 0;
};

// The seeds a catalog asked for seedCount seeds from startingSeed prints: the count is cut so
// that the range stops at the largest seed instead of wrapping round to 0. Seed 0 (which would
// be a clock seed) is never printed: a range that starts there starts at 1, one seed shorter.
seedRange seedCatalogRange(uint64_t startingSeed, uint64_t seedCount);

// Reports what the current level holds, as the catalog prints it for the seed at that depth:
// floor items, gold, carried items, allies and captives, and from depth 13 the altars.
void printSeedCatalogDepth(FILE *out, uint64_t seed, int16_t depth, bool isCsvFormat);
