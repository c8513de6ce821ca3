// The atlas tool's font cells: characters from a monospace face (a symbol face for the few it
// lacks), placed so that the x-height runs from atlas row 86 to the baseline at row 186, where
// the renderer's bend points for text expect them.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H

#include "AtlasTool.h"
#include "SdlConsoleLocal.h"

constexpr int CELL_WIDTH = 128;
constexpr int CELL_HEIGHT = 232;
constexpr double X_HEIGHT_TOP = 86;
constexpr double BASELINE = 186;

// The character of every font cell that shows one; 0 for the cells that stay black (control
// characters, the space, and cells no character reaches).
static uint32_t characterOfFontCell(int cell) {
    for (const fontCellEntry &entry : fontCellTable) {
        if (entry.cell == cell) {
            return entry.codePoint;
        }
    }
    for (const fontCellEntry &entry : fontCellTable) {
        if ((int)entry.codePoint == cell) {
            return 0; // the character lives in another cell, so nothing reaches this one
        }
    }
    if ((cell > 32 && cell < 127) || (cell > 160 && cell < 256)) {
        return (uint32_t)cell; // ASCII and Latin-1 are their own cells
    }
    return 0;
}

struct fontFace {
    FT_Face face = nullptr;
    double pixelSize = 0; // the em in pixels that gives an x-height of 100 pixels
};

static bool openFace(FT_Library library, const std::string &path, fontFace *result) {
    if (FT_New_Face(library, path.c_str(), 0, &result->face) != 0) {
        fprintf(stderr, "Error: cannot open the font \"%s\"\n", path.c_str());
        return false;
    }
    // Measure the x-height on the letter x itself, at an em of 1000 pixels.
    FT_Set_Char_Size(result->face, 1000 * 64, 0, 72, 72);
    double xHeight = 0;
    const FT_UInt x = FT_Get_Char_Index(result->face, 'x');
    if (x != 0 && FT_Load_Glyph(result->face, x, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
        FT_BBox box;
        FT_Outline_Get_CBox(&result->face->glyph->outline, &box);
        xHeight = box.yMax / 64.0;
    }
    if (xHeight <= 0) {
        xHeight = 1000 * 0.55;
    }
    result->pixelSize = 1000 * (BASELINE - X_HEIGHT_TOP) / xHeight;
    return true;
}

// Renders one character into the cell; false when its face cannot draw it.
static bool drawCharacter(FT_Library library, const fontFace &font, uint32_t codePoint,
                          bool centreOnInk, canvas &cell) {
    FT_Face face = font.face;
    const FT_UInt index = FT_Get_Char_Index(face, codePoint);
    if (index == 0) {
        return false;
    }
    double size = font.pixelSize;
    FT_BBox box;
    for (int attempt = 0; attempt < 8; attempt++) {
        FT_Set_Char_Size(face, (FT_F26Dot6)std::lround(size * 64), 0, 72, 72);
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
            return false;
        }
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        const double inkWidth = (box.xMax - box.xMin) / 64.0;
        const double inkHeight = (box.yMax - box.yMin) / 64.0;
        // Symbols from the second face can be larger than a cell: shrink them to fit.
        const double scale = std::min({1.0, 118.0 / std::max(inkWidth, 1.0),
                                       (CELL_HEIGHT - 16.0) / std::max(inkHeight, 1.0)});
        if (scale >= 0.999) {
            break;
        }
        size *= scale;
    }
    const double advance = face->glyph->advance.x / 64.0;
    double originX = (CELL_WIDTH - advance) / 2;
    if (centreOnInk) {
        originX = CELL_WIDTH / 2.0 - (box.xMin + box.xMax) / 128.0;
    }
    double baseline = BASELINE;
    if (box.yMax / 64.0 > BASELINE - 4 || baseline - box.yMin / 64.0 > CELL_HEIGHT - 4) {
        baseline = CELL_HEIGHT / 2.0 + (box.yMax + box.yMin) / 128.0; // centred when too tall
    }
    // FreeType's own rasteriser fills the cell: the bitmap's origin is its bottom-left corner.
    FT_Outline_Translate(&face->glyph->outline, (FT_Pos)std::lround(originX * 64),
                         (FT_Pos)std::lround((CELL_HEIGHT - baseline) * 64));
    std::vector<unsigned char> coverage((size_t)CELL_WIDTH * CELL_HEIGHT, 0);
    FT_Bitmap bitmap;
    FT_Bitmap_Init(&bitmap);
    bitmap.rows = CELL_HEIGHT;
    bitmap.width = CELL_WIDTH;
    bitmap.pitch = CELL_WIDTH;
    bitmap.buffer = coverage.data();
    bitmap.num_grays = 256;
    bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
    if (FT_Outline_Get_Bitmap(library, &face->glyph->outline, &bitmap) != 0) {
        return false;
    }
    for (int y = 0; y < CELL_HEIGHT; y++) {
        for (int x = 0; x < CELL_WIDTH; x++) {
            cell.setPixel(x, y, coverage[(size_t)y * CELL_WIDTH + x] / 255.0);
        }
    }
    return true;
}

bool drawFontCells(std::vector<canvas> &cells, const std::string &monospaceFont,
                   const std::string &symbolFont) {
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) {
        fprintf(stderr, "Error: FreeType does not start\n");
        return false;
    }
    fontFace monospace, symbols;
    if (!openFace(library, monospaceFont, &monospace) || !openFace(library, symbolFont, &symbols)) {
        FT_Done_FreeType(library);
        return false;
    }
    // The second face is sized to the first one's em, so that its symbols match the text.
    symbols.pixelSize = monospace.pixelSize;
    bool complete = true;
    for (int cell = 0; cell < 256; cell++) {
        const uint32_t codePoint = characterOfFontCell(cell);
        if (codePoint == 0) {
            continue;
        }
        if (!drawCharacter(library, monospace, codePoint, false, cells[cell]) &&
            !drawCharacter(library, symbols, codePoint, true, cells[cell])) {
            fprintf(stderr, "Error: U+%04X (atlas cell %d) is in neither \"%s\" nor \"%s\"\n",
                    codePoint, cell, monospaceFont.c_str(), symbolFont.c_str());
            complete = false;
        }
    }
    FT_Done_Face(monospace.face);
    FT_Done_Face(symbols.face);
    FT_Done_FreeType(library);
    return complete;
}
