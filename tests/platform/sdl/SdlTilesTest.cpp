// The atlas: loading it and its alignment table, what goes wrong with bad files, and rendering
// one cell at a cell size.
#include <cmath>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include <SDL_image.h>

#include "Platform.h"
#include "support/SdlTestSupport.h"
#include "support/TempDirectory.h"

namespace {

class SdlTilesTest : public sdlTest {
protected:
    void useDataDirectory(const std::string &directory) {
        strcpy(dataDirectory, directory.c_str());
    }

    // Installs an atlas as if it had been loaded.
    void installAtlas(SDL_Surface *atlas) {
        releaseTiles();
        atlasSurface = atlas;
        measureAtlasCells();
        memset(glyphAlignment, 0, sizeof(glyphAlignment));
    }

    // Renders one cell alone at W x H (cell size W x H) and returns its alpha values.
    std::vector<int> alphas(int row, int column, int width, int height, bool measure = false,
                            double *measured = nullptr) {
        cellPixelWidth = width;
        cellPixelHeight = height;
        SDL_Surface *picture = SDL_CreateRGBSurfaceWithFormat(
            0, ATLAS_COLUMNS * width, ATLAS_ROWS * height, 32, SDL_PIXELFORMAT_ARGB8888);
        const double result = renderAtlasCell(picture, width, height, row, column, measure);
        if (measured) {
            *measured = result;
        }
        std::vector<int> values;
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                values.push_back(
                    (int)(pixelAt(picture, column * width + x, row * height + y) >> 24));
            }
        }
        SDL_FreeSurface(picture);
        return values;
    }
};

TEST_F(SdlTilesTest, AMissingAtlasEndsTheProgramWithItsPath) {
    scratchDirectory scratch;
    useDataDirectory(scratch.path());
    EXPECT_EXIT(initTiles(), ::testing::ExitedWithCode(1),
                "Error: \".*/assets/tiles.png\" not found!");
}

TEST_F(SdlTilesTest, AnAtlasOfTheWrongSizeIsAFatalError) {
    scratchDirectory scratch;
    SDL_Surface *small = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_ARGB8888);
    saveAtlas(small, scratch.path());
    SDL_FreeSurface(small);
    useDataDirectory(scratch.path());
    EXPECT_EXIT(initTiles(), ::testing::ExitedWithCode(1),
                "Fatal SDL_image error \\(.*SdlTiles.cpp:[0-9]+\\): .*tiles.png\" is 100 x 100 "
                "pixels; the atlas must be 2048 x 5568");
}

TEST_F(SdlTilesTest, AnAtlasThatIsNoPictureIsAnImageLoaderError) {
    scratchDirectory scratch;
    std::filesystem::create_directories("assets");
    writeWholeFile("assets/tiles.png", "not a picture");
    useDataDirectory(scratch.path());
    EXPECT_EXIT(initTiles(), ::testing::ExitedWithCode(1), "Fatal SDL_image error \\(");
}

TEST_F(SdlTilesTest, BlankCellsAndFitMargins) {
    SDL_Surface *atlas = makeBlankAtlas();
    paintAtlasCell(atlas, 16, 0, [](int, int y) { return y >= 40 && y < 190 ? 200 : 0; });
    paintAtlasCell(atlas, 16, 1, [](int, int y) { return y >= 100 && y < 130 ? 200 : 0; });
    paintAtlasCell(atlas, 16, 3, [](int x, int y) { return x == 5 && y == 231 ? 1 : 0; });
    paintAtlasCell(atlas, 16, 2, [](int, int y) { return y >= 40 && y < 190 ? 200 : 0; });
    installAtlas(atlas);
    EXPECT_FALSE(atlasCellBlank[16][0]);
    EXPECT_EQ(atlasCellMargin[16][0], 40); // rows 0..39 and 192..231 are empty in pairs
    EXPECT_EQ(atlasCellMargin[16][1], 58); // at most 58
    EXPECT_EQ(atlasCellMargin[16][3], 0);  // one lit pixel in the last row
    EXPECT_FALSE(atlasCellBlank[16][3]);   //
    EXPECT_EQ(atlasCellMargin[16][2], 0);  // a stretch cell has no margin
    EXPECT_TRUE(atlasCellBlank[16][4]);    //
    EXPECT_TRUE(atlasCellBlank[0][0]);     //
}

TEST_F(SdlTilesTest, RenderedIntensities) {
    SDL_Surface *atlas = makeBlankAtlas();
    paintAtlasCell(atlas, 17, 0, [](int, int) { return 255; }); // a stretch cell, all lit
    paintAtlasCell(atlas, 17, 1, [](int, int) { return 128; }); // a stretch cell, half lit
    paintAtlasCell(atlas, 6, 1, [](int, int) { return 128; });  // a text cell, half lit
    installAtlas(atlas);
    for (int alpha : alphas(17, 0, 10, 20)) {
        EXPECT_EQ(alpha, 255);
    }
    // The root of the mean square: 128 stays 128.
    for (int alpha : alphas(17, 1, 10, 20)) {
        EXPECT_EQ(alpha, 128);
    }
    // Text gets more contrast: m = 16384 becomes 8192, alpha round(sqrt(8192)) = 91.
    for (int alpha : alphas(6, 1, 10, 20)) {
        EXPECT_EQ(alpha, 91);
    }
    for (int alpha : alphas(5, 5, 10, 20)) { // a blank cell
        EXPECT_EQ(alpha, 0);
    }
}

TEST_F(SdlTilesTest, TheBlurMeasureCountsHalfLitPixels) {
    SDL_Surface *atlas = makeBlankAtlas();
    paintAtlasCell(atlas, 17, 0, [](int, int) { return 255; });
    paintAtlasCell(atlas, 17, 1, [](int x, int) { return x < 64 ? 255 : 0; });
    paintAtlasCell(atlas, 17, 3, [](int x, int) { return x < 60 ? 255 : 0; });
    installAtlas(atlas);
    double measure = -1;
    alphas(17, 0, 8, 16, true, &measure);
    EXPECT_NEAR(measure, 0, 1e-9); // full pixels cost nothing
    alphas(17, 1, 8, 16, true, &measure);
    EXPECT_NEAR(measure, 0, 1e-9); // an edge on a pixel boundary costs nothing
    alphas(17, 3, 8, 16, true, &measure);
    EXPECT_GT(measure, 1.0); // an edge inside a column is blurred in every row
    alphas(17, 3, 8, 16, false, &measure);
    EXPECT_EQ(measure, 0);
}

TEST_F(SdlTilesTest, AFitGlyphKeepsItsProportionsInSquareCells) {
    SDL_Surface *atlas = makeBlankAtlas();
    // A fit cell lit between rows 60 and 171: the margins fall outside a square cell.
    paintAtlasCell(atlas, 18, 0, [](int, int y) { return y >= 60 && y < 172 ? 255 : 0; });
    installAtlas(atlas);
    const std::vector<int> square = alphas(18, 0, 20, 20);
    int litRows = 0;
    for (int y = 0; y < 20; y++) {
        litRows += square[(size_t)y * 20 + 10] > 0;
    }
    EXPECT_GE(litRows, 16); // the lit part fills most of the height
    const std::vector<int> narrow = alphas(18, 0, 10, 20);
    litRows = 0;
    for (int y = 0; y < 20; y++) {
        litRows += narrow[(size_t)y * 10 + 5] > 0;
    }
    EXPECT_LE(litRows, 11); // in a 10 x 20 cell the margins stay inside
}

TEST_F(SdlTilesTest, AlignmentValuesAreClampedSoSamplesStayInsideTheCell) {
    scratchDirectory scratch;
    writeWholeFile("tiles.bin", std::string(ALIGNMENT_TABLE_BYTES, (char)127));
    ASSERT_TRUE(loadAlignmentTable("tiles.bin"));
    for (int size = 1; size <= 64; size++) {
        const int8_t *horizontal = glyphAlignment[16][0][0][size - 1];
        const int8_t *vertical = glyphAlignment[16][0][1][size - 1];
        if (size < 5) {
            EXPECT_EQ(horizontal[0], 0);
            EXPECT_EQ(horizontal[1], 0);
        } else {
            EXPECT_EQ(horizontal[0], 5);
            EXPECT_EQ(horizontal[1], 5);
            EXPECT_EQ(horizontal[2], 10);
        }
        if (size < 7) {
            EXPECT_EQ(vertical[2], 0);
        }
    }
    // Every cell renders at every small size without a sample outside it (the sanitizers
    // check the accumulators).
    SDL_Surface *atlas = makeBlankAtlas();
    for (int row : {2, 16, 17}) {
        for (int column = 0; column < 16; column++) {
            paintAtlasCell(atlas, row, column, [](int, int) { return 255; });
        }
    }
    releaseTiles();
    atlasSurface = atlas;
    measureAtlasCells();
    for (int width = 1; width <= 12; width++) {
        for (int height = 1; height <= 12; height++) {
            for (int column = 0; column < 16; column++) {
                for (int row : {2, 16, 17}) {
                    const std::vector<int> values = alphas(row, column, width, height);
                    EXPECT_EQ(values.size(), (size_t)(width * height));
                }
            }
        }
    }
}

TEST_F(SdlTilesTest, ATableOfTheWrongSizeIsRefused) {
    scratchDirectory scratch;
    writeWholeFile("short.bin", std::string(1000, (char)3));
    EXPECT_FALSE(loadAlignmentTable("short.bin"));
    EXPECT_EQ(glyphAlignment[0][0][0][0][0], 0);
    writeWholeFile("long.bin", std::string(ALIGNMENT_TABLE_BYTES + 1, (char)3));
    EXPECT_FALSE(loadAlignmentTable("long.bin"));
    EXPECT_FALSE(loadAlignmentTable("missing.bin"));
    writeWholeFile("exact.bin", std::string(ALIGNMENT_TABLE_BYTES, (char)3));
    EXPECT_TRUE(loadAlignmentTable("exact.bin"));
    EXPECT_EQ(glyphAlignment[0][0][0][9][0], 3);
    // Byte ((row x 16 + column) x 2 + axis) x 192 + (size - 1) x 3 + point.
    std::string table(ALIGNMENT_TABLE_BYTES, (char)0);
    table[(((17 * 16 + 5) * 2 + 1) * 192) + (20 - 1) * 3 + 2] = (char)-4;
    writeWholeFile("placed.bin", table);
    EXPECT_TRUE(loadAlignmentTable("placed.bin"));
    EXPECT_EQ(glyphAlignment[17][5][1][19][2], -4);
}

TEST_F(SdlTilesTest, TheProjectsTableIsComplete) {
    const std::string table = readWholeFile(sourceAssetsDirectory() + "/tiles.bin");
    EXPECT_EQ(table.size(), (size_t)ALIGNMENT_TABLE_BYTES);
}

// An atlas holding only a few cells of the project's atlas, one of each kind, so that the
// search runs in a moment; the search of a cell depends on that cell alone.
const std::pair<int, int> sampledCells[] = {{6, 1}, {2, 3}, {16, 0}, {16, 2}};

void saveReducedAtlas(const std::string &directory) {
    SDL_Surface *loaded = IMG_Load((sourceAssetsDirectory() + "/tiles.png").c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface *full = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    SDL_Surface *reduced = makeBlankAtlas();
    for (const auto &[row, column] : sampledCells) {
        SDL_Rect cell = {column * ATLAS_CELL_WIDTH, row * ATLAS_CELL_HEIGHT, ATLAS_CELL_WIDTH,
                         ATLAS_CELL_HEIGHT};
        SDL_BlitSurface(full, &cell, reduced, &cell);
    }
    saveAtlas(reduced, directory);
    SDL_FreeSurface(reduced);
    SDL_FreeSurface(full);
}

TEST_F(SdlTilesTest, DeletingTheTableRegeneratesTheSameBytes) {
    scratchDirectory scratch;
    saveReducedAtlas(scratch.path());
    useDataDirectory(scratch.path());
    testing::internal::CaptureStderr();
    initTiles();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("tiles.bin\" not found. Re-generating it..."), std::string::npos) << said;

    const std::string made = readWholeFile("assets/tiles.bin");
    const std::string project = readWholeFile(sourceAssetsDirectory() + "/tiles.bin");
    ASSERT_EQ(made.size(), (size_t)ALIGNMENT_TABLE_BYTES);
    ASSERT_EQ(project.size(), (size_t)ALIGNMENT_TABLE_BYTES);
    const size_t cellBytes = 2 * 192;
    for (int cell = 0; cell < ATLAS_CELL_COUNT; cell++) {
        bool sampled = false;
        for (const auto &[row, column] : sampledCells) {
            sampled = sampled || row * 16 + column == cell;
        }
        const std::string ours = made.substr(cell * cellBytes, cellBytes);
        if (sampled) {
            EXPECT_EQ(ours, project.substr(cell * cellBytes, cellBytes)) << "cell " << cell;
            EXPECT_NE(ours, std::string(cellBytes, '\0')) << "cell " << cell;
        } else {
            EXPECT_EQ(ours, std::string(cellBytes, '\0')) << "cell " << cell;
        }
    }
    // The next start reads the table instead of searching again.
    testing::internal::CaptureStderr();
    initTiles();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(SdlTilesTest, ADamagedTableIsRegenerated) {
    scratchDirectory scratch;
    SDL_Surface *atlas = makeBlankAtlas();
    paintAtlasCell(atlas, 17, 0, [](int x, int) { return x < 60 ? 255 : 0; });
    saveAtlas(atlas, scratch.path());
    SDL_FreeSurface(atlas);
    writeWholeFile("assets/tiles.bin", std::string(100, (char)1));
    useDataDirectory(scratch.path());
    testing::internal::CaptureStderr();
    initTiles();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Re-generating it..."), std::string::npos) << said;
    EXPECT_EQ(readWholeFile("assets/tiles.bin").size(), (size_t)ALIGNMENT_TABLE_BYTES);
}

TEST_F(SdlTilesTest, ADataDirectoryThatCannotBeWrittenStillStarts) {
    scratchDirectory scratch;
    SDL_Surface *atlas = makeBlankAtlas();
    paintAtlasCell(atlas, 17, 0, [](int x, int) { return x < 60 ? 255 : 0; });
    saveAtlas(atlas, scratch.path());
    SDL_FreeSurface(atlas);
    // A directory where the table should be: it can be neither read nor written as a file.
    std::filesystem::create_directories("assets/tiles.bin");
    useDataDirectory(scratch.path());
    testing::internal::CaptureStderr();
    initTiles();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Warning: could not write to \""), std::string::npos) << said;
    EXPECT_NE(atlasSurface, nullptr);
    bool searched = false; // the search ran and its table is in use
    for (int size = 5; size <= 64; size++) {
        for (int point = 0; point < 3; point++) {
            searched = searched || glyphAlignment[17][0][0][size - 1][point] != 0;
        }
    }
    EXPECT_TRUE(searched);
}

} // namespace
