// Parts of the turn engine that its files share. Included by Time*.cpp and their tests only.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>

#include "Varnok.h"

// The terrain flags of the cell's four layers in the low half and their mechanism flags in the
// high half, each layer's row of tileFlagCatalog read as one word.
inline uint64_t layerFlagWords(const mapCell &cell) {
    static_assert(sizeof(tileFlagWords) == sizeof(uint64_t) &&
                  offsetof(tileFlagWords, mechanismFlags) == sizeof(uint32_t) &&
                  std::endian::native == std::endian::little);
    const int32_t *layers = cell.terrainLayers;
    const auto words = [](int32_t tile) {
        uint64_t row;
        std::memcpy(&row, &tileFlagCatalog[(size_t)tile], sizeof row);
        return row;
    };
    return words(layers[LAYER_DUNGEON]) | words(layers[LAYER_LIQUID]) | words(layers[LAYER_GAS]) |
           words(layers[LAYER_SURFACE]);
}
