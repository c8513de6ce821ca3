// The graphical console under a real X server: an Xvfb of the test's own on a free display.
// The tests skip only when Xvfb is not installed.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <SDL_image.h>

#include "Platform.h"
#include "SdlConsole.h"
#include "support/ChildProgram.h"
#include "support/RunProgram.h"
#include "support/SdlTestSupport.h"
#include "support/TempDirectory.h"
#include "support/XDisplay.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The X11, D-Bus and GL libraries that SDL loads keep some allocations until the process ends
// (and unload before the leak check can name them): they are not this program's leaks.
struct systemLibraryAllocations {
#if defined(__SANITIZE_ADDRESS__)
    systemLibraryAllocations() {
        __lsan_disable();
    }
    ~systemLibraryAllocations() {
        __lsan_enable();
    }
#endif
};

class SdlXvfbTest : public ::testing::Test {
protected:
    explicit SdlXvfbTest(const char *screen = "1280x1024x24") : x(screen) {}

    void SetUp() override {
        if (!x.installed) {
            GTEST_SKIP() << "Xvfb is not installed";
        }
        ASSERT_FALSE(x.displayName.empty()) << "Xvfb did not start";
        const char *driver = getenv("SDL_VIDEODRIVER");
        savedDriver = driver ? driver : "";
        setenv("DISPLAY", x.displayName.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        currentConsole = sdlConsole;
    }
    void TearDown() override {
        if (savedDriver.empty()) {
            unsetenv("SDL_VIDEODRIVER");
        } else {
            setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1);
        }
    }

    virtualDisplay x;
    std::string savedDriver;
};

// The program opens its window on the title screen, and the title screen's Quit ends it.
TEST_F(SdlXvfbTest, TheProgramOpensItsWindowAndEnds) {
    scratchDirectory scratch;
    const char *options = getenv("ASAN_OPTIONS");
    childProgram game({VARNOK_SDL_PROGRAM, "--data-dir", VARNOK_SOURCE_DIR, "--hybrid"},
                      {{"ASAN_OPTIONS", std::string(options ? options : "") + ":detect_leaks=0"}});
    xTyping keyboard(x.displayName);
    ASSERT_TRUE(keyboard.ready());
    EXPECT_TRUE(keyboard.waitForWindow(20000));
    sleepMilliseconds(1000);
    EXPECT_EQ(game.waitForExit(0), -1) << "the title screen waits";
    keyboard.pointTo(170, 720);
    keyboard.typeCharacter('q', 300);
    EXPECT_EQ(game.waitForExit(5000), 0);
}

TEST_F(SdlXvfbTest, TheWindowDrawsAndSavesItsPicture) {
    [[maybe_unused]] systemLibraryAllocations ignored;
    startSdlVideo();
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    strcpy(dataDirectory, VARNOK_SOURCE_DIR);
    fullScreen = false;
    softwareRendering = false; // the first renderer the server offers
    initTiles();
    resizeWindow(1000, 680);
    const int white[3] = {100, 100, 100};
    const int blue[3] = {0, 0, 100};
    sdlConsole.plotChar(' ', 2, 1, white[0], white[1], white[2], blue[0], blue[1], blue[2]);
    sdlConsole.plotChar('#', 3, 1, white[0], white[1], white[2], 0, 0, 0);
    updateScreen();
    EXPECT_EQ(cellPixelWidth, 10);
    EXPECT_EQ(cellPixelHeight, 20);
    SDL_Surface *picture = captureScreen();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(pixelAt(picture, 25, 30) & 0xFFFFFF, 0x0000FFu);
    int lit = 0;
    for (int y = 20; y < 40; y++) {
        for (int x = 30; x < 40; x++) {
            lit += (pixelAt(picture, x, y) & 0xFF) > 128;
        }
    }
    EXPECT_GT(lit, 20); // the hash sign is drawn
    SDL_FreeSurface(picture);

    scratchDirectory scratch;
    EXPECT_TRUE(sdlConsole.takeScreenshot());
    EXPECT_TRUE(std::filesystem::exists("Screenshot.png"));

    // Full screen on a real display, and back.
    resizeWindow(1280, 1024);
    EXPECT_TRUE(fullScreen);
    fullScreen = false;
    resizeWindow(800, 400);
    EXPECT_EQ(SDL_GetWindowFlags(gameWindow) & SDL_WINDOW_FULLSCREEN, 0u);

    closeWindow();
    releaseTiles();
    IMG_Quit();
    SDL_Quit();
    strcpy(dataDirectory, ".");
}

// A screen wider than the largest window the tests open.
class SdlXvfbLargeScreenTest : public SdlXvfbTest {
protected:
    SdlXvfbLargeScreenTest() : SdlXvfbTest("6600x2300x24") {}
};

TEST_F(SdlXvfbLargeScreenTest, A6400By2176OutputUsesOneLinearTexture) {
    [[maybe_unused]] systemLibraryAllocations ignored;
    startSdlVideo();
    strcpy(dataDirectory, VARNOK_SOURCE_DIR);
    fullScreen = false;
    softwareRendering = true;
    initTiles();
    resizeWindow(6400, 2176);
    EXPECT_FALSE(fullScreen);
    int outputWidth = 0, outputHeight = 0;
    ASSERT_EQ(SDL_GetRendererOutputSize(gameRenderer, &outputWidth, &outputHeight), 0);
    EXPECT_EQ(outputWidth, 6400);
    EXPECT_EQ(outputHeight, 2176);
    EXPECT_EQ(cellPixelWidth, 128);
    EXPECT_EQ(cellPixelHeight, 128);
    EXPECT_EQ(atlasTextureCount, 1);
    sdlConsole.plotChar('O', 10, 10, 100, 100, 100, 0, 0, 0);
    updateScreen();
    SDL_Surface *picture = captureScreen();
    ASSERT_NE(picture, nullptr);
    int lit = 0; // cell (10, 10) covers pixels 640..703 and 640..703
    for (int y = 640; y < 704; y++) {
        for (int x = 640; x < 704; x++) {
            lit += (pixelAt(picture, x, y) & 0xFF) > 128;
        }
    }
    EXPECT_GT(lit, 200);
    SDL_FreeSurface(picture);
    closeWindow();
    releaseTiles();
    IMG_Quit();
    SDL_Quit();
    strcpy(dataDirectory, ".");
}

} // namespace
