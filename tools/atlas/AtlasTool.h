// The atlas tool's drawing surface and its parts: font cells, graphical tiles and the icon.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct point {
    double x = 0;
    double y = 0;
};

// A picture drawn at four times its size in each direction and averaged down, so that every
// edge is smooth. Coordinates are in pixels of the final picture, y downward. Every shape paints
// the current ink (0 black to 1 white) over what lies below; with wrap set, shapes that cross an
// edge come back in at the opposite one, so that the picture repeats seamlessly.
class canvas {
public:
    static constexpr int SUPERSAMPLE = 4;

    canvas(int width, int height);

    int width() const { return pictureWidth; }
    int height() const { return pictureHeight; }

    double ink = 1.0;
    bool wrap = false;

    void fillPolygon(const std::vector<point> &points);
    void fillRect(double x0, double y0, double x1, double y1);
    void fillEllipse(double cx, double cy, double rx, double ry);
    void fillCircle(double cx, double cy, double r) { fillEllipse(cx, cy, r, r); }
    // An elliptical ring whose outer edge has radii rx, ry.
    void ring(double cx, double cy, double rx, double ry, double thickness);
    // A straight stroke with round ends.
    void line(double x0, double y0, double x1, double y1, double width);
    void polyline(const std::vector<point> &points, double width);
    // A quadratic or cubic Bézier stroke.
    void curve(point a, point control, point b, double width);
    void curve(point a, point c1, point c2, point b, double width);
    // An arc of an ellipse from angle a0 to a1 (radians, 0 to the right, growing clockwise).
    void arc(double cx, double cy, double rx, double ry, double a0, double a1, double width);
    void clear() { samples.assign(samples.size(), 0.0f); }
    // Sets a whole final pixel to one intensity.
    void setPixel(int x, int y, double value);

    // The averaged intensity 0..255 of a final pixel.
    uint8_t intensity(int x, int y) const;

private:
    void fillPolygonOnce(const std::vector<point> &points);

    int pictureWidth;
    int pictureHeight;
    std::vector<float> samples;
};

// Points of a quadratic or cubic Bézier curve.
std::vector<point> bezierPoints(point a, point control, point b, int steps = 24);
std::vector<point> bezierPoints(point a, point c1, point c2, point b, int steps = 32);
// Points around an ellipse, for building outlines.
std::vector<point> ellipsePoints(double cx, double cy, double rx, double ry, int steps = 96);

// A small deterministic random source for textures.
class noiseSource {
public:
    explicit noiseSource(uint32_t seed) : state(seed * 2654435761u + 1) {}
    double next(); // 0 <= value < 1
    double range(double low, double high) { return low + (high - low) * next(); }

private:
    uint32_t state;
};

// The font cells: renders every character cell of the atlas into cells[0..255]; fails loudly
// (returns false, with the reason on standard error) when a character is in neither face.
bool drawFontCells(std::vector<canvas> &cells, const std::string &monospaceFont,
                   const std::string &symbolFont);

// Draws the tile of a display glyph (130..257) into a 128 x 232 canvas.
void drawTile(int glyph, canvas &cell);

// The window icon, width x width pixels of 32-bit ARGB.
std::vector<uint32_t> drawIcon(int width);
