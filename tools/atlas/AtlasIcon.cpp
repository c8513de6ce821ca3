// The atlas tool's window icon: a torch-lit stone archway over a descending stair.
#include <algorithm>
#include <cmath>

#include "AtlasTool.h"

// Colour layers drawn as coverage masks and laid over each other in order.
std::vector<uint32_t> drawIcon(int width) {
    // A flat colour and the mask that says where and how strongly it applies. Only the low 24 bits
    // of the colour are read when the layers are merged; opacity comes from the mask.
    struct layer {
        uint32_t color;
        canvas mask;
    };
    auto makeLayer = [width](uint32_t color) { return layer{color, canvas(width, width)}; };
    // Every coordinate below is given on a 128-unit grid and multiplied by this factor, so the
    // picture keeps its proportions at another width. At width 128 it is exactly 1.
    const double s = width / 128.0;

    layer ground = makeLayer(0xFF1B1822);
    ground.mask.fillEllipse(64 * s, 64 * s, 62 * s, 62 * s);

    layer stone = makeLayer(0xFF6E6A78);
    {
        canvas &m = stone.mask;
        m.fillRect(16 * s, 26 * s, 112 * s, 112 * s);
        // Drawing with zero ink takes coverage away again, which cuts the gateway out of the solid
        // block.
        m.ink = 0;
        m.fillRect(36 * s, 56 * s, 92 * s, 112 * s);
        m.fillEllipse(64 * s, 56 * s, 28 * s, 28 * s);
        m.ink = 1;
    }

    layer mortar = makeLayer(0xFF3C3946);
    {
        canvas &m = mortar.mask;
        for (int course = 0; course < 6; course++) {
            const double y = (26 + course * 15) * s;
            m.line(16 * s, y, 112 * s, y, 2.5 * s);
            for (int joint = 0; joint < 4; joint++) {
                // Odd courses move their joints by 12, half the spacing of 24, so the joints run
                // 16, 40, 64, 88 in one course and 28, 52, 76, 100 in the next.
                const double x = (16 + (course % 2) * 12 + joint * 24) * s;
                m.line(x, y, x, y + 15 * s, 2.5 * s);
            }
        }
        m.ink = 0;
        m.fillRect(36 * s, 56 * s, 92 * s, 112 * s);
        m.fillEllipse(64 * s, 56 * s, 30 * s, 30 * s);
    }

    layer arch = makeLayer(0xFF9A94A6);
    arch.mask.ring(64 * s, 56 * s, 32 * s, 32 * s, 6 * s);
    arch.mask.ink = 0;
    // Removes the ring below the springing of the arch, leaving only its upper half.
    arch.mask.fillRect(0, 57 * s, width, width);

    layer depth = makeLayer(0xFF07060A);
    depth.mask.fillRect(36 * s, 56 * s, 92 * s, 112 * s);
    depth.mask.fillEllipse(64 * s, 56 * s, 28 * s, 28 * s);

    layer steps = makeLayer(0xFF8C7A5C);
    for (int step = 0; step < 4; step++) {
        const double y = (108 - step * 12) * s;
        const double inset = step * 5 * s;
        // Each higher step is fainter as well as narrower: 1.0, 0.82, 0.64, then 0.46.
        steps.mask.ink = 1.0 - step * 0.18;
        steps.mask.fillRect(36 * s + inset, y - 5 * s, 92 * s - inset, y);
    }

    layer glow = makeLayer(0xFFFFB040);
    glow.mask.ink = 0.35;
    glow.mask.fillEllipse(64 * s, 96 * s, 26 * s, 14 * s);

    layer flame = makeLayer(0xFFFFD060);
    {
        canvas &m = flame.mask;
        m.fillPolygon({{104 * s, 10 * s},
                       {112 * s, 24 * s},
                       {110 * s, 32 * s},
                       {104 * s, 36 * s},
                       {98 * s, 32 * s},
                       {96 * s, 24 * s}});
        m.fillPolygon({{24 * s, 10 * s},
                       {32 * s, 24 * s},
                       {30 * s, 32 * s},
                       {24 * s, 36 * s},
                       {18 * s, 32 * s},
                       {16 * s, 24 * s}});
    }
    layer sconce = makeLayer(0xFF5A4630);
    sconce.mask.fillRect(101 * s, 34 * s, 107 * s, 50 * s);
    sconce.mask.fillRect(21 * s, 34 * s, 27 * s, 50 * s);

    std::vector<uint32_t> pixels((size_t)width * width, 0);
    // This list, not the order of declaration above, decides what covers what. The flames come
    // last so that they overlap the tops of the sconces.
    for (const layer *l :
         {&ground, &stone, &mortar, &arch, &depth, &steps, &glow, &sconce, &flame}) {
        for (int y = 0; y < width; y++) {
            for (int x = 0; x < width; x++) {
                const uint32_t a = l->mask.intensity(x, y);
                if (a == 0) {
                    continue;
                }
                uint32_t &out = pixels[(size_t)y * width + x];
                const uint32_t outAlpha = out >> 24;
                uint32_t result = 0;
                for (int shift = 0; shift < 24; shift += 8) {
                    const uint32_t over = (l->color >> shift) & 0xFF;
                    const uint32_t under = (out >> shift) & 0xFF;
                    result |= ((over * a + under * (255 - a)) / 255) << shift;
                }
                // Coverage adds up without passing 255: 128 laid over 128 gives 128 + 128 * 127 /
                // 255 = 191.
                const uint32_t alpha = std::min<uint32_t>(255, a + outAlpha * (255 - a) / 255);
                out = result | (alpha << 24);
            }
        }
    }
    return pixels;
}
