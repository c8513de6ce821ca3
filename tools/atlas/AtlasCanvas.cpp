// The atlas tool's supersampled drawing surface and its shapes.
#include <algorithm>
#include <cmath>

#include "AtlasTool.h"

// Shapes are turned into polygons and painted on a grid finer than the picture, with SUPERSAMPLE
// samples to a pixel each way. They all meet in fillPolygon: rectangles, ellipses and rings go
// there directly, while curves and arcs first become polylines and then lines. Coordinates are in
// picture pixels until fillPolygonOnce scales them. Ink replaces a sample and is not blended, so
// later shapes cover earlier ones and overlapping parts of a stroke do not build up. Smooth edges
// appear only when intensity averages the samples of a pixel.
canvas::canvas(int width, int height)
    : pictureWidth(width), pictureHeight(height),
      samples((size_t)width * SUPERSAMPLE * height * SUPERSAMPLE, 0.0f) {}

// Fills by rows of samples: finds where the outline crosses the row, sorts the crossings from left
// to right and paints the spans with a nonzero winding number. The outline closes itself, so the
// first point need not be repeated.
void canvas::fillPolygonOnce(const std::vector<point> &points) {
    const int sampleWidth = pictureWidth * SUPERSAMPLE;
    const int sampleHeight = pictureHeight * SUPERSAMPLE;
    const size_t n = points.size();
    if (n < 3) {
        return;
    }
    double top = points[0].y, bottom = points[0].y;
    for (const point &p : points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // The range is cut to the canvas, so a shape may lie partly or wholly outside it.
    const int firstRow = std::max(0, (int)std::floor(top * SUPERSAMPLE));
    const int lastRow = std::min(sampleHeight - 1, (int)std::ceil(bottom * SUPERSAMPLE));
    struct crossing {
        double x;
        int winding;
    };
    std::vector<crossing> crossings;
    for (int sy = firstRow; sy <= lastRow; sy++) {
        // Rows are tested at the centres of their samples: with 4 samples to a pixel, row 0 lies
        // at y = 0.125.
        const double y = (sy + 0.5) / SUPERSAMPLE;
        crossings.clear();
        for (size_t i = 0; i < n; i++) {
            const point &a = points[i];
            const point &b = points[(i + 1) % n];
            // An edge includes its upper end but not its lower one, so an outline passing through
            // a corner is counted once. Horizontal edges never match, which keeps the division
            // below from being by zero.
            if ((a.y <= y && b.y > y) || (b.y <= y && a.y > y)) {
                const double x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
                crossings.push_back({x, b.y > a.y ? 1 : -1});
            }
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const crossing &l, const crossing &r) { return l.x < r.x; });
        // Crossings of +1, +1, -1, -1 at x = 1, 2, 3, 4 give sums of 1, 2 and 1, so the whole
        // stretch from 1 to 4 is painted, overlap included.
        int winding = 0;
        for (size_t i = 0; i + 1 < crossings.size(); i++) {
            winding += crossings[i].winding;
            if (winding == 0) {
                continue;
            }
            // Sample sx has its centre at (sx + 0.5) / SUPERSAMPLE, so taking off 0.5 turns the
            // crossing into a sample index.
            const double x0 = crossings[i].x * SUPERSAMPLE - 0.5;
            const double x1 = crossings[i + 1].x * SUPERSAMPLE - 0.5;
            const int first = std::max(0, (int)std::ceil(x0));
            // The right end is exclusive: from 2.3 to 5.0 the samples 3 and 4 are painted, and a
            // span starting at 5.0 begins with 5. Shapes that touch neither overlap nor leave a
            // gap.
            const int last = std::min(sampleWidth - 1, (int)std::ceil(x1) - 1);
            float *row = &samples[(size_t)sy * sampleWidth];
            for (int sx = first; sx <= last; sx++) {
                row[sx] = (float)ink;
            }
        }
    }
}

void canvas::fillPolygon(const std::vector<point> &points) {
    if (!wrap) {
        fillPolygonOnce(points);
        return;
    }
    // Nine shifted copies make whatever leaves one side come in at the opposite one: on a picture
    // 128 wide, a point at x = 130 also lands at 2. Copies that miss the canvas paint nothing.
    for (int dy = -1; dy <= 1; dy++) {
        for (int dx = -1; dx <= 1; dx++) {
            std::vector<point> moved = points;
            for (point &p : moved) {
                p.x += dx * pictureWidth;
                p.y += dy * pictureHeight;
            }
            fillPolygonOnce(moved);
        }
    }
}

void canvas::fillRect(double x0, double y0, double x1, double y1) {
    fillPolygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

std::vector<point> ellipsePoints(double cx, double cy, double rx, double ry, int steps) {
    std::vector<point> points;
    for (int i = 0; i < steps; i++) {
        const double a = 2 * M_PI * i / steps;
        points.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return points;
}

void canvas::fillEllipse(double cx, double cy, double rx, double ry) {
    fillPolygon(ellipsePoints(cx, cy, rx, ry));
}

void canvas::ring(double cx, double cy, double rx, double ry, double thickness) {
    // The outer edge clockwise, then the inner edge the other way: nonzero winding leaves the
    // middle empty.
    std::vector<point> points = ellipsePoints(cx, cy, rx, ry);
    // A thickness beyond the radius shrinks the inner edge to nothing, so the ring becomes a full
    // ellipse.
    std::vector<point> inner =
        ellipsePoints(cx, cy, std::max(0.0, rx - thickness), std::max(0.0, ry - thickness));
    // Repeating the first point of both edges makes the joining seam run there and back along the
    // same line, where its windings cancel.
    points.push_back(points.front());
    std::reverse(inner.begin(), inner.end());
    points.insert(points.end(), inner.begin(), inner.end());
    points.push_back(inner.front());
    fillPolygon(points);
}

void canvas::line(double x0, double y0, double x1, double y1, double width) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double length = std::sqrt(dx * dx + dy * dy);
    const double r = width / 2;
    // The quadrilateral reaches half the width to each side. Too short a line has no direction to
    // divide by and is drawn as a dot by the circles below.
    if (length > 1e-9) {
        const double nx = -dy / length * r, ny = dx / length * r;
        fillPolygon(
            {{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}});
    }
    // The circles round the ends and also fill the corners between the pieces of a polyline.
    fillCircle(x0, y0, r);
    fillCircle(x1, y1, r);
}

void canvas::polyline(const std::vector<point> &points, double width) {
    for (size_t i = 0; i + 1 < points.size(); i++) {
        line(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, width);
    }
}

std::vector<point> bezierPoints(point a, point control, point b, int steps) {
    std::vector<point> points;
    // Runs to steps inclusive, so both end points are in the result; steps must be above 0.
    for (int i = 0; i <= steps; i++) {
        const double t = (double)i / steps, u = 1 - t;
        points.push_back({u * u * a.x + 2 * u * t * control.x + t * t * b.x,
                          u * u * a.y + 2 * u * t * control.y + t * t * b.y});
    }
    return points;
}

std::vector<point> bezierPoints(point a, point c1, point c2, point b, int steps) {
    std::vector<point> points;
    for (int i = 0; i <= steps; i++) {
        const double t = (double)i / steps, u = 1 - t;
        points.push_back(
            {u * u * u * a.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * b.x,
             u * u * u * a.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * b.y});
    }
    return points;
}

void canvas::curve(point a, point control, point b, double width) {
    polyline(bezierPoints(a, control, b), width);
}

void canvas::curve(point a, point c1, point c2, point b, double width) {
    polyline(bezierPoints(a, c1, c2, b), width);
}

void canvas::arc(double cx, double cy, double rx, double ry, double a0, double a1, double width) {
    std::vector<point> points;
    // Twenty pieces to the radian, but at least 8: a quarter turn of 1.57 gives 31. The angles may
    // run either way.
    const int steps = std::max(8, (int)(std::fabs(a1 - a0) * 20));
    for (int i = 0; i <= steps; i++) {
        const double a = a0 + (a1 - a0) * i / steps;
        points.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    polyline(points, width);
}

void canvas::setPixel(int x, int y, double value) {
    const int sampleWidth = pictureWidth * SUPERSAMPLE;
    for (int sy = 0; sy < SUPERSAMPLE; sy++) {
        // Writes the samples directly, without ink or wrap, and x and y must lie inside the
        // picture.
        float *row = &samples[(size_t)(y * SUPERSAMPLE + sy) * sampleWidth + x * SUPERSAMPLE];
        for (int sx = 0; sx < SUPERSAMPLE; sx++) {
            row[sx] = (float)value;
        }
    }
}

uint8_t canvas::intensity(int x, int y) const {
    const int sampleWidth = pictureWidth * SUPERSAMPLE;
    double sum = 0;
    for (int sy = 0; sy < SUPERSAMPLE; sy++) {
        const float *row = &samples[(size_t)(y * SUPERSAMPLE + sy) * sampleWidth + x * SUPERSAMPLE];
        for (int sx = 0; sx < SUPERSAMPLE; sx++) {
            sum += row[sx];
        }
    }
    const double mean = sum / (SUPERSAMPLE * SUPERSAMPLE);
    // Half the samples at 1 give 127.5, which rounds to 128. The clamp takes care of ink outside 0
    // to 1.
    return (uint8_t)std::clamp<long>(std::lround(mean * 255), 0, 255);
}

double noiseSource::next() {
    // Each step is a shift and an exclusive or, so the same starting state repeats the same
    // sequence. A state of 0 would stay 0.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Drops the low 8 bits; of a 32-bit state 24 remain, and dividing by 2^24 gives a value from 0
    // to just below 1.
    return (state >> 8) / 16777216.0;
}
