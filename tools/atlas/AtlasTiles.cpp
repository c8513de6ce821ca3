// The atlas tool's graphical tiles, one drawing per display glyph 130..257, white on black in a
// 128 x 232 cell. Stretch tiles fill the cell and repeat seamlessly; fit tiles sit centred with
// equal blank margins above and below, and stay readable when the cell is 10 x 20 pixels.
#include <cmath>

#include "AtlasTool.h"

namespace {

// The cell measures are doubles so that divisions in the drawings keep their fractions: H / 5 is
// 46.4, not 46. Coordinates start at the top left and y grows downwards.
constexpr double W = 128;
constexpr double H = 232;
constexpr double CX = W / 2;

// Body parts of a standing figure; every length is in atlas pixels.
struct figure {
    double cx = CX;
    double top = 46;        // top of the head
    double feet = 188;      // soles
    double headRadius = 15; //
    double shoulder = 27;   // half the width at the shoulders
    double waist = 15;      // half the width at the hips
    double limb = 15;       // thickness of arms and legs
    // Also used as a sine when the layout works out the sideways reach, so it must stay between -1
    // and 1. Negative values lift the hands above the shoulders.
    double armDrop = 0.85;  // how far down the hands hang, 0 level to 1 straight down
    double armSpread = 1.0; // how far out the hands reach
    double legSpread = 14;  // half the distance between the feet
    bool robe = false;      // a robe to the feet instead of legs
    // Read only when robe is set, just as legSpread shapes only a figure drawn with legs.
    double robeHem = 40;    // half the width of the robe's hem
    bool hunched = false;   // head forward and low
};

// Joint positions in cell coordinates. They are handed back to the tile code so that weapons,
// wings and horns can be attached to a figure whatever its proportions. Left means the smaller x.
struct figurePoints {
    point head, neck, leftShoulder, rightShoulder, leftHand, rightHand, leftHip, rightHip, leftFoot,
        rightFoot;
};

// Works out the joints without drawing, from the head down. With the defaults the head centre is
// at y 61, the neck at 78, the shoulders at 82 and the hips at 46 + 142 * 0.58 = 128.4.
figurePoints figureLayout(const figure &f) {
    figurePoints p;
    // A hunched head sits 10 lower and 6 further right. The neck and shoulders are derived from
    // this height and sink with it, while the hips stay, so the torso and arms get shorter.
    const double headY = f.top + f.headRadius + (f.hunched ? 10 : 0);
    p.head = {f.cx + (f.hunched ? 6 : 0), headY};
    const double neckY = headY + f.headRadius + 2;
    p.neck = {f.cx, neckY};
    const double shoulderY = neckY + 4;
    const double hipY = f.top + (f.feet - f.top) * 0.58;
    p.leftShoulder = {f.cx - f.shoulder, shoulderY};
    p.rightShoulder = {f.cx + f.shoulder, shoulderY};
    const double armLength = (hipY - shoulderY) * 1.1;
    // The sideways part of an arm whose downward part is armDrop, by Pythagoras. The default drop
    // of 0.85 leaves 0.53 of an arm 51 long, about 27. A drop of 1 leaves nothing for armSpread to
    // widen.
    const double reach = armLength * std::sqrt(1 - f.armDrop * f.armDrop) * f.armSpread;
    // Only 0.6 of the reach is used, plus 4 to keep the hand off the body. By default the left
    // hand lands near x 17, y 125, so wider shoulders or more spread soon reach the edge of the
    // cell.
    p.leftHand = {p.leftShoulder.x - reach * 0.6 - 4, shoulderY + armLength * f.armDrop};
    p.rightHand = {p.rightShoulder.x + reach * 0.6 + 4, shoulderY + armLength * f.armDrop};
    p.leftHip = {f.cx - f.waist, hipY};
    p.rightHip = {f.cx + f.waist, hipY};
    // The foot point is half a limb above the soles, which leaves room for the thickness of the
    // leg: 180.5 for soles at 188.
    p.leftFoot = {f.cx - f.legSpread - f.limb / 2, f.feet - f.limb / 2};
    p.rightFoot = {f.cx + f.legSpread + f.limb / 2, f.feet - f.limb / 2};
    return p;
}

// Draws the figure with the current ink and returns its joints. Neither ink nor wrap is changed,
// so a caller that wants a solid figure must set them first.
figurePoints drawFigure(canvas &c, const figure &f) {
    const figurePoints p = figureLayout(f);
    c.fillCircle(p.head.x, p.head.y, f.headRadius);
    c.line(p.neck.x, p.neck.y - 4, p.neck.x, p.neck.y + 6, f.limb * 0.8);
    // Torso from the shoulders to the hips.
    c.fillPolygon({{p.leftShoulder.x, p.leftShoulder.y - f.limb / 2},
                   {p.rightShoulder.x, p.rightShoulder.y - f.limb / 2},
                   {p.rightHip.x, p.rightHip.y},
                   {p.leftHip.x, p.leftHip.y}});
    // Discs as wide as the arms round off the corners where the torso and the arms meet.
    c.fillCircle(p.leftShoulder.x, p.leftShoulder.y, f.limb / 2);
    c.fillCircle(p.rightShoulder.x, p.rightShoulder.y, f.limb / 2);
    c.line(p.leftShoulder.x, p.leftShoulder.y, p.leftHand.x, p.leftHand.y, f.limb);
    c.line(p.rightShoulder.x, p.rightShoulder.y, p.rightHand.x, p.rightHand.y, f.limb);
    // The robe starts 20 above the hips, inside the torso, so that the two shapes overlap without
    // a seam.
    if (f.robe) {
        c.fillPolygon({{p.leftHip.x - 2, p.leftHip.y - 20},
                       {p.rightHip.x + 2, p.rightHip.y - 20},
                       {f.cx + f.robeHem, f.feet},
                       {f.cx - f.robeHem, f.feet}});
    } else {
        // Each leg starts half a limb inside the hip, which puts its outer edge level with the
        // hip. With the defaults the left leg covers x 49 to 64 and the right one 64 to 79 at the
        // top.
        c.line(p.leftHip.x + f.limb / 2, p.leftHip.y, p.leftFoot.x, p.leftFoot.y, f.limb);
        c.line(p.rightHip.x - f.limb / 2, p.rightHip.y, p.rightFoot.x, p.rightFoot.y, f.limb);
    }
    return p;
}

// A pair of bat-like wings spreading from the shoulders.
void drawWings(canvas &c, double cx, double y, double span, double drop) {
    // The side factor of -1 or 1 mirrors one outline about cx. Span is the distance from cx to a
    // wing tip, not the full width: around x 64, a span of 62 reaches from 2 to 126. Drop scales
    // the height, both above and below y.
    for (int side = -1; side <= 1; side += 2) {
        c.fillPolygon({{cx + side * 10, y},
                       {cx + side * span * 0.6, y - drop * 0.9},
                       {cx + side * span, y - drop * 0.3},
                       {cx + side * span * 0.9, y + drop * 0.5},
                       {cx + side * span * 0.6, y + drop * 0.2},
                       {cx + side * span * 0.45, y + drop * 0.7},
                       {cx + side * 12, y + drop * 0.5}});
    }
}

// Curved horns on a head.
void drawHorns(canvas &c, point head, double radius, double size) {
    // The root of each horn lies inside the head, at about 0.78 of its radius, so no gap shows.
    // The tip ends size above the top of the head.
    for (int side = -1; side <= 1; side += 2) {
        c.curve({head.x + side * radius * 0.5, head.y - radius * 0.6},
                {head.x + side * (radius + size * 0.7), head.y - radius - size * 0.2},
                {head.x + side * (radius + size * 0.4), head.y - radius - size}, 7);
    }
}

// A four-legged animal seen from the side, facing right.
struct beast {
    // The defaults describe a whole animal and the tiles override what differs. The ends and
    // heights are independent of each other, so a body moved up or down does not take headY or
    // feet with it.
    double left = 18, right = 110; // body's extent
    double back = 122;             // top of the body
    double belly = 150;            // bottom of the body
    double feet = 186;
    double headSize = 18;
    double headY = 112;
    double legWidth = 11;
    // Scales how high the tail rises, and zero or less leaves it out.
    double tail = 1; // 0 none
    bool longSnout = false;
};

void drawBeast(canvas &c, const beast &b) {
    const double mid = (b.back + b.belly) / 2;
    c.fillEllipse((b.left + b.right) / 2, mid, (b.right - b.left) / 2, (b.belly - b.back) / 2);
    // Two legs near each end of the body. They start at mid-height, where the body hides their
    // tops, and lean 2 outwards according to the side of the cell's centre they are on, not the
    // body's centre.
    for (double x : {b.left + 10, b.left + 24, b.right - 24, b.right - 10}) {
        c.line(x, mid, x + (x > CX ? 2 : -2), b.feet - b.legWidth / 2, b.legWidth);
    }
    // Neck and head at the front.
    c.line(b.right - 12, mid - 4, b.right + 2, b.headY + 4, b.headSize * 0.9);
    // The head hangs on the right end of the body. The centaur sets headSize to 0, which leaves
    // this ellipse without radii and the neck stroke without thickness.
    c.fillEllipse(b.right + 4, b.headY, b.headSize * 0.9, b.headSize * 0.7);
    if (b.longSnout) {
        c.line(b.right + 4, b.headY + 2, b.right + b.headSize + 8, b.headY + 8, b.headSize * 0.7);
    }
    if (b.tail > 0) {
        c.curve({b.left + 4, b.back + 8}, {b.left - 14, b.back - 4},
                {b.left - 10, b.back - 26 * b.tail}, 7);
    }
}

// Radial spikes, for stars and sparkles.
std::vector<point> starPoints(double cx, double cy, double outer, double inner, int tips,
                              double turn = -M_PI / 2) {
    std::vector<point> points;
    // Outer and inner points alternate, so a star with 5 tips has 10 points, 36 degrees apart. The
    // default turn puts the first tip straight up, because y grows downwards.
    for (int i = 0; i < tips * 2; i++) {
        const double r = i % 2 ? inner : outer;
        const double a = turn + M_PI * i / tips;
        points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return points;
}

// A flame shape rising from a base.
void drawFlame(canvas &c, double cx, double base, double width, double height) {
    // A separate tongue on the left side, closed by the straight chord between the ends of its
    // curve. The main body is drawn afterwards with the same ink.
    c.fillPolygon(bezierPoints(
        {cx - width / 2, base - height * 0.25}, {cx - width * 0.55, base - height * 0.75},
        {cx - width * 0.1, base - height * 0.7}, {cx + width * 0.05, base - height}));
    // The main outline is collected from three curves, each starting where the one before ended:
    // up the left side, across a notch to the tip, and down the right side to the base. Changing a
    // shared point means changing it in both curves.
    std::vector<point> outline;
    auto add = [&outline](const std::vector<point> &piece) {
        outline.insert(outline.end(), piece.begin(), piece.end());
    };
    add(bezierPoints({cx, base}, {cx - width * 0.62, base - height * 0.05},
                     {cx - width * 0.6, base - height * 0.55},
                     {cx - width * 0.12, base - height * 0.8}));
    add(bezierPoints({cx - width * 0.12, base - height * 0.8},
                     {cx - width * 0.05, base - height * 0.62},
                     {cx + width * 0.08, base - height * 0.95}, {cx + width * 0.1, base - height}));
    add(bezierPoints({cx + width * 0.1, base - height}, {cx + width * 0.6, base - height * 0.6},
                     {cx + width * 0.62, base - height * 0.1}, {cx, base}));
    // Everything uses the caller's ink, so a second, smaller flame drawn with zero ink hollows out
    // the first. The tip is height above the base and slightly right of cx.
    c.fillPolygon(outline);
}

// The table of an altar, its slab at the given height.
void drawAltarTable(canvas &c, double slabTop) {
    // The slab and its moulding take 22 below slabTop and the foot always stands at 178 to 190, so
    // only the pillar between them changes length. slabTop has to stay well above 156 for any
    // pillar to remain.
    c.fillRect(14, slabTop, 114, slabTop + 14);
    c.fillRect(24, slabTop + 14, 104, slabTop + 22);
    c.fillRect(38, slabTop + 22, 90, 178);
    c.fillRect(22, 178, 106, 190);
}

// A chain of links along a straight line.
void drawChain(canvas &c, point from, point to, bool cuff) {
    const double dx = to.x - from.x, dy = to.y - from.y;
    // The length is divided by further down, so the two ends must not coincide.
    const double length = std::sqrt(dx * dx + dy * dy);
    // About one link for every 22 units, and at least two. From a corner to the middle the length
    // is 132.5, which gives 6 links; from a side edge it is 64, which gives 2 links spaced 32
    // apart.
    const int links = std::max(2, (int)(length / 22));
    for (int i = 0; i < links; i++) {
        // The half step centres each link in its share of the line. With two links they sit at a
        // quarter and three quarters of the way.
        const double t = (i + 0.5) / links;
        const point centre = {from.x + dx * t, from.y + dy * t};
        // Links alternate between seen flat and edge on.
        c.ink = 1;
        if (i % 2 == 0) {
            const double angle = std::atan2(dy, dx);
            // Built around the origin, lying along the x axis, so that it can be turned first and
            // moved into place afterwards.
            std::vector<point> outer = ellipsePoints(0, 0, 19, 12, 40);
            std::vector<point> inner = ellipsePoints(0, 0, 10, 4, 40);
            // Both new coordinates are computed from the old point before it is replaced; writing
            // p.x first would spoil the y.
            auto place = [&](std::vector<point> &points) {
                for (point &p : points) {
                    const double x = p.x * std::cos(angle) - p.y * std::sin(angle);
                    const double y = p.x * std::sin(angle) + p.y * std::cos(angle);
                    p = {centre.x + x, centre.y + y};
                }
            };
            place(outer);
            place(inner);
            c.fillPolygon(outer);
            // The hole also wipes out the end of the previous link where it reaches inside, and
            // the next link is then drawn into the hole. That order makes the links look threaded
            // through each other.
            c.ink = 0;
            c.fillPolygon(inner);
            c.ink = 1;
        } else {
            // Dividing by the length gives the direction as a unit vector, so an edge-on link is
            // 32 long at any angle.
            c.line(centre.x - dx / length * 16, centre.y - dy / length * 16,
                   centre.x + dx / length * 16, centre.y + dy / length * 16, 10);
        }
    }
    // The cuff is drawn last, over the final link, and is centred exactly on the end point.
    if (cuff) {
        c.ring(to.x, to.y, 22, 22, 10);
    }
}

// Brick courses for the face of a wall, from row top to the bottom of the cell.
void drawBrickFace(canvas &c, double top, int seed) {
    // The seed comes from the call as a constant, so the brick shades depend on the tile and not
    // on what was drawn before it.
    noiseSource noise((uint32_t)seed);
    c.wrap = false;
    c.ink = 0.95;
    c.fillRect(0, top, W, top + 9); // the lit edge where the wall top meets its face
    // Three equal courses fill what remains under the lit edge. For a top of 96 each is (232 - 96
    // - 9) / 3 = 42.3 high.
    const double courseHeight = (H - top - 9) / 3;
    for (int course = 0; course < 3; course++) {
        const double y0 = top + 9 + course * courseHeight;
        // Bricks are 64 wide, and even courses are shifted by 32, half a brick, so that the joints
        // do not line up.
        const double offset = course % 2 ? 0 : W / 4;
        for (int brick = -1; brick < 2; brick++) {
            const double x0 = offset + brick * W / 2;
            c.ink = noise.range(0.55, 0.72);
            // The inset of 5 at either side leaves a dark joint of 10 between bricks. The limits
            // cut the brick off at the cell's edges, since wrap is off here.
            c.fillRect(std::max(0.0, x0 + 5), y0 + 6, std::min(W, x0 + W / 2 - 5),
                       y0 + courseHeight - 2);
            if (x0 + 5 < 0) {
                c.fillRect(W + x0 + 5, y0 + 6, W, y0 + courseHeight - 2);
            }
            // A brick that runs past the right edge continues at the left. In an even course the
            // last brick starts at 96: columns 101 to 128 are drawn above, and the rest, up to
            // 155, becomes 0 to 27.
            if (x0 + W / 2 - 5 > W) {
                c.fillRect(0, y0 + 6, x0 + W / 2 - 5 - W, y0 + courseHeight - 2);
            }
        }
        // A lighter upper edge on each course gives the bricks some depth.
        c.ink = 0.8;
        for (int brick = -1; brick < 3; brick++) {
            const double x0 = offset + brick * W / 2;
            c.fillRect(std::max(0.0, x0 + 5), y0 + 6, std::min(W, x0 + W / 2 - 5), y0 + 11);
        }
    }
    c.ink = 1;
}

// Divides x0 to x1 into equal planks and leaves ink at 1. The gaps are not painted, so whatever
// lies underneath shows through between planks.
void drawPlanks(canvas &c, double x0, double x1, double y0, double y1, int planks, double shade) {
    const double width = (x1 - x0) / planks;
    for (int i = 0; i < planks; i++) {
        // Every second plank is a little darker, so neighbours stay distinct: a shade of 0.75
        // alternates with about 0.64.
        c.ink = shade * (i % 2 ? 0.85 : 1.0);
        // Three units are left free on each side. On the wooden door, four planks between 16 and
        // 112 are 24 apart and 18 wide, the first from 19 to 37.
        c.fillRect(x0 + i * width + 3, y0, x0 + (i + 1) * width - 3, y1);
    }
    c.ink = 1;
}

// A door frame filling the cell: posts at the sides and a lintel.
void drawDoorFrame(canvas &c) {
    // The posts are 16 wide and the lintel 22 high. Tiles that draw a door or steps inside the
    // frame repeat these numbers, so a change here has to be carried over to them.
    c.ink = 0.9;
    c.fillRect(0, 0, 16, H);
    c.fillRect(W - 16, 0, W, H);
    c.fillRect(0, 0, W, 22);
    c.ink = 1;
}

void drawStairs(canvas &c, bool up) {
    drawDoorFrame(c);
    const int steps = 6;
    for (int i = 0; i < steps; i++) {
        // Going up, the nearest step is at the bottom and each one above is lighter and
        // narrower; going down, each step fades into the dark.
        const double t = (double)i / steps;
        // Steps are counted from the bottom of the cell in units of 202 / 6 = 33.7. The first
        // covers 206.3 to 228, and 12 units stay dark between one tread and the next.
        const double y1 = H - i * (H - 30) / steps;
        const double y0 = y1 - (H - 30) / steps + 8;
        const double inset = up ? 16 + i * 5 : 16 + (steps - 1 - i) * 0;
        // Upwards the ink grows from 0.45 to about 0.87, downwards it falls from 0.95 to about
        // 0.33. The cast in t matters, as dividing the two integers would give 0 for every step.
        c.ink = up ? 0.45 + 0.5 * t : 0.95 - 0.75 * t;
        c.fillRect(inset, y0, W - inset, y1 - 4);
    }
    c.ink = 1;
    if (!up) {
        c.ink = 0;
        // Blacks out the middle of the farthest step, which lies at rows 38 to 60, so that only
        // its ends remain and the flight seems to sink into a hole.
        c.fillRect(30, 22, W - 30, 60);
        c.ink = 1;
    }
}

void drawCage(canvas &c, bool open) {
    // The open cage is the same drawing with its bars and bottom rail ending at 128 instead of
    // 184, and without the band across the middle.
    const double bottom = open ? 128 : 184;
    c.fillEllipse(CX, 62, 50, 16);
    c.ink = 0;
    // The hole is 4 lower and smaller than the roof ellipse, which leaves a rim that is thicker at
    // the back than at the front.
    c.fillEllipse(CX, 66, 42, 10);
    c.ink = 1;
    c.line(CX, 28, CX, 50, 7);
    c.ring(CX, 26, 9, 9, 5);
    for (int i = 0; i < 7; i++) {
        const double x = 16 + i * 16;
        c.line(x, 62, x, bottom, 7);
    }
    c.fillRect(12, bottom - 8, 116, bottom);
    if (!open) {
        c.fillRect(12, 120, 116, 126);
    }
}

void drawCoffin(canvas &c, bool open) {
    const std::vector<point> shape = {{CX, 40}, {100, 72}, {88, 190}, {40, 190}, {28, 72}};
    c.fillPolygon(shape);
    // Both states share one outline. The open one is hollowed out to a thin rim, and the closed
    // one has a cross cut into its lid.
    if (open) {
        c.ink = 0;
        c.fillPolygon({{CX, 52}, {90, 76}, {80, 180}, {48, 180}, {38, 76}});
    } else {
        c.ink = 0;
        c.line(CX, 80, CX, 150, 8);
        c.line(48, 102, 80, 102, 8);
    }
    c.ink = 1;
}

void drawStatue(canvas &c, bool cracked) {
    figure f;
    f.top = 40;
    f.feet = 160;
    f.robe = true;
    f.robeHem = 32;
    // Arms almost straight down with little spread stay close to the robe, as one carved block.
    // The hands end near x 30 and 98.
    f.armDrop = 0.95;
    f.armSpread = 0.4;
    drawFigure(c, f);
    // The plinth starts at 160, the same height as the figure's feet. The two values must move
    // together.
    c.fillRect(26, 160, 102, 176);
    c.fillRect(18, 176, 110, 192);
    if (cracked) {
        c.ink = 0;
        // The cracks are cut after the figure and the plinth are drawn, so the long one can run on
        // from the body into the upper plinth slab.
        c.polyline({{44, 60}, {58, 92}, {48, 118}, {66, 146}, {58, 176}}, 6);
        c.polyline({{84, 100}, {74, 126}, {88, 150}}, 5);
        c.ink = 1;
    }
}

void drawWave(canvas &c, double y, double amplitude, double thickness, int periods) {
    std::vector<point> points;
    // Starts and ends 4 outside the cell, so that the ends of the stroke do not show at the edges.
    // A whole number of periods makes the height at x 0 equal to that at x 128, which lets the
    // wave repeat sideways.
    for (int i = -4; i <= 132; i += 2) {
        points.push_back({(double)i, y + amplitude * std::sin(2 * M_PI * periods * i / W)});
    }
    c.polyline(points, thickness);
}

} // namespace

// Draws one glyph into a canvas, replacing what it held. Each case starts with solid ink and no
// wrapping and may change both freely. Parts are painted in order, and a part drawn with zero ink
// cuts into what is already there. The cases are not strictly in numeric order: 181 stands after
// 155, and 156 after 180.
void drawTile(int glyph, canvas &c) {
    c.clear();
    c.ink = 1;
    c.wrap = false;
    switch (glyph) {
    case 130: { // potion
        c.fillCircle(CX, 146, 36);
        c.fillRect(52, 88, 76, 120);
        c.fillRect(46, 76, 82, 92);
        c.ink = 0;
        // Angles run clockwise on the screen because y grows downwards, so 1.1 to 1.45 pi is the
        // upper left. The same cut serves as a highlight on the other round, shiny tiles.
        c.arc(CX, 146, 24, 24, M_PI * 1.1, M_PI * 1.45, 7);
        c.fillRect(30, 132, 98, 138);
        c.ink = 1;
        break;
    }
    case 131: { // grass
        noiseSource noise(131);
        for (int i = 0; i < 9; i++) {
            // Nine blades stand 11.5 apart from 18 to 110. With a lean of at most 16 their tips
            // stay between 2 and 126, inside the cell.
            const double x = 18 + i * 11.5;
            const double lean = noise.range(-16, 16);
            const double height = noise.range(48, 84);
            c.curve({x, 176}, {x + lean * 0.3, 176 - height * 0.6}, {x + lean, 176 - height}, 7);
        }
        break;
    }
    case 132: // stone wall: its top is painted by the renderer as a wave
        // The upper 96 rows stay empty here. The granite tile starts its face at the same height.
        drawBrickFace(c, 96, 132);
        break;
    case 133: { // the guardians: a horned, winged sentinel
        figure f;
        f.shoulder = 30;
        f.limb = 16;
        f.armDrop = 0.5;
        const figurePoints p = drawFigure(c, f);
        drawHorns(c, p.head, f.headRadius, 22);
        // The wings are placed relative to the shoulders returned by the figure, so they follow if
        // its height or head size changes.
        drawWings(c, CX, p.leftShoulder.y + 6, 62, 40);
        c.curve({CX + 10, 150}, {CX + 40, 178}, {CX + 52, 150}, 6);
        break;
    }
    case 134: { // open door
        drawDoorFrame(c);
        c.ink = 0.8;
        // The sloping upper edge, from the lintel at 22 down to 40, makes the leaf look swung open
        // in perspective. Its left side starts where the post ends.
        c.fillPolygon({{16, 22}, {40, 40}, {40, H}, {16, H}});
        c.ink = 1;
        break;
    }
    case 135: { // gold
        // The coins are listed from the bottom of the pile upwards, as each one covers part of
        // those drawn before it.
        for (const point p :
             std::vector<point>{{44, 168}, {84, 168}, {64, 150}, {46, 138}, {80, 132}, {62, 116}}) {
            c.ink = 1;
            c.fillEllipse(p.x, p.y, 24, 11);
            c.ink = 0;
            // The dark ellipse is mostly covered again by the lighter face drawn next. What
            // survives is a thin crescent towards the sides, which reads as the rim of the coin.
            c.fillEllipse(p.x, p.y + 3, 24, 4);
            c.ink = 1;
            c.fillEllipse(p.x, p.y - 1, 22, 8);
        }
        break;
    }
    case 136: { // closed wooden door
        drawDoorFrame(c);
        // The planks use the frame's inner measures, 16 from each side and 22 from the top, so the
        // door fits its opening.
        drawPlanks(c, 16, W - 16, 22, H, 4, 0.75);
        c.ink = 0;
        c.fillRect(16, 56, W - 16, 66);
        c.fillRect(16, 168, W - 16, 178);
        c.ink = 1;
        // Solid ink makes the handle stand out from the planks, whose shades are about 0.75 and
        // 0.64.
        c.ring(92, 120, 11, 11, 5);
        break;
    }
    case 137: { // rubble
        noiseSource noise(137);
        for (int i = 0; i < 6; i++) {
            // Six stones in three columns and two rows, 38 and 30 apart. Remainder and quotient
            // pick the place, and the noise moves each stone by up to 6.
            const double x = 26 + (i % 3) * 38 + noise.range(-6, 6);
            const double y = 136 + (i / 3) * 30 + noise.range(-6, 6);
            const double r = noise.range(10, 17);
            std::vector<point> stone;
            for (int k = 0; k < 6; k++) {
                // The corners are 60 degrees, about 1.05 radians, apart. Two neighbours can close
                // in by at most 0.6, so they keep their order and the outline does not cross
                // itself.
                const double a = k * M_PI / 3 + noise.range(-0.3, 0.3);
                stone.push_back({x + r * std::cos(a) * 1.2, y + r * std::sin(a) * 0.8});
            }
            c.fillPolygon(stone);
        }
        break;
    }
    case 138: { // key
        c.ring(CX, 78, 22, 22, 9);
        c.line(CX, 98, CX, 184, 11);
        c.fillRect(CX, 150, CX + 24, 160);
        c.fillRect(CX, 170, CX + 18, 182);
        break;
    }
    case 139: { // bog
        // Blobs and bubbles may be centred anywhere, even on an edge, so wrapping is switched on
        // for a tile that has to repeat.
        c.wrap = true;
        noiseSource noise(139);
        c.ink = 0.35;
        for (int i = 0; i < 14; i++) {
            c.fillEllipse(noise.range(0, W), noise.range(0, H), noise.range(14, 26),
                          noise.range(8, 14));
        }
        c.ink = 0.8;
        for (int i = 0; i < 7; i++) {
            c.ring(noise.range(0, W), noise.range(0, H), 7, 7, 3);
        }
        break;
    }
    case 140: // chain pieces: from the named edge or corner to a cuff in the middle
        // The pieces come in opposite pairs: 140 with 141 and 142 with 143 on the diagonals, 144
        // with 145 upright, 146 with 147 level. All end at the centre of the cell, so their cuffs
        // coincide.
        drawChain(c, {0, 0}, {CX, H / 2}, true);
        break;
    case 141:
        drawChain(c, {W, H}, {CX, H / 2}, true);
        break;
    case 142:
        drawChain(c, {W, 0}, {CX, H / 2}, true);
        break;
    case 143:
        drawChain(c, {0, H}, {CX, H / 2}, true);
        break;
    case 144:
        drawChain(c, {CX, 0}, {CX, H / 2}, true);
        break;
    case 145:
        drawChain(c, {CX, H}, {CX, H / 2}, true);
        break;
    case 146:
        drawChain(c, {0, H / 2}, {CX, H / 2}, true);
        break;
    case 147:
        drawChain(c, {W, H / 2}, {CX, H / 2}, true);
        break;
    case 148: { // food
        c.fillEllipse(CX, 136, 48, 30);
        // A block between two ellipses of the same width, 16 to 112, gives the loaf its domed top
        // and rounded base.
        c.fillRect(16, 136, 112, 168);
        c.fillEllipse(CX, 168, 48, 10);
        c.ink = 0;
        for (int i = 0; i < 3; i++) {
            c.line(38 + i * 24, 120, 48 + i * 24, 140, 6);
        }
        c.ink = 1;
        break;
    }
    case 149: // up stairs
        drawStairs(c, true);
        break;
    case 150: { // vent
        c.ring(CX, 136, 46, 30, 9);
        for (int i = -2; i <= 2; i++) {
            c.line(CX + i * 16, 116, CX + i * 16, 156, 7);
        }
        break;
    }
    case 151: // down stairs
        drawStairs(c, false);
        break;
    case 152: { // the player: an adventurer with a sword
        figure f;
        f.armDrop = 0.7;
        const figurePoints p = drawFigure(c, f);
        // The right hand is near x 117 with this arm drop, and the sword tip near 125, so there is
        // hardly any room left for wider shoulders or a longer reach.
        c.line(p.rightHand.x, p.rightHand.y, p.rightHand.x + 8, p.rightHand.y - 58, 8);
        c.line(p.rightHand.x - 10, p.rightHand.y - 6, p.rightHand.x + 14, p.rightHand.y - 4, 7);
        c.fillEllipse(p.leftHand.x - 4, p.leftHand.y - 6, 12, 20);
        break;
    }
    case 153: { // bog monster: a mound of mud with reaching arms
        c.fillEllipse(CX, 160, 50, 30);
        c.fillEllipse(CX, 120, 30, 36);
        c.curve({CX - 22, 112}, {CX - 50, 96}, {CX - 46, 66}, 12);
        c.curve({CX + 22, 112}, {CX + 50, 96}, {CX + 44, 60}, 12);
        c.ink = 0;
        c.fillCircle(CX - 10, 110, 5);
        c.fillCircle(CX + 10, 110, 5);
        c.ink = 1;
        break;
    }
    case 154: { // centaur
        beast b;
        b.left = 14;
        b.right = 86;
        b.back = 126;
        b.belly = 154;
        // The beast supplies only the body, legs and tail. Without a head it leaves the front free
        // for the human torso.
        b.headSize = 0;
        drawBeast(c, b);
        figure f;
        f.cx = 88;
        f.top = 44;
        f.feet = 200;
        f.headRadius = 13;
        f.shoulder = 20;
        f.waist = 12;
        f.limb = 12;
        // Only the layout is used instead of the full figure, because the legs are those of the
        // beast. The head centre comes out at y 57 and the shoulders at y 76, and the torso is
        // drawn by hand down to 140, into the animal's body.
        const figurePoints p = figureLayout(f);
        c.fillCircle(p.head.x, p.head.y, f.headRadius);
        c.fillPolygon({{p.leftShoulder.x, p.leftShoulder.y - 6},
                       {p.rightShoulder.x, p.rightShoulder.y - 6},
                       {f.cx + 12, 140},
                       {f.cx - 14, 140}});
        c.line(p.leftShoulder.x, p.leftShoulder.y, 56, 96, 10);
        c.line(p.rightShoulder.x, p.rightShoulder.y, 118, 104, 10);
        // Centred on the end of the right arm, so the hand appears to hold the middle of the
        // curve, which bulges to the right.
        c.arc(118, 104, 10, 40, -M_PI / 2, M_PI / 2, 6); // a bow
        break;
    }
    case 155: { // dragon
        c.fillEllipse(60, 144, 40, 24);
        c.line(88, 132, 104, 96, 18);
        c.fillEllipse(108, 88, 16, 11);
        c.line(110, 92, 124, 96, 10);
        drawWings(c, 60, 120, 58, 46);
        c.curve({24, 150}, {4, 170}, {14, 186}, 10);
        for (double x : {38.0, 58.0, 76.0}) {
            c.line(x, 160, x, 186, 11);
        }
        break;
    }
    case 181: { // flamedancer: a dancing figure of fire
        drawFlame(c, CX, 190, 92, 150);
        // A smaller flame cut out of the large one leaves a burning outline. Its base is 4 above
        // the outer base, so a strip remains underneath.
        c.ink = 0;
        drawFlame(c, CX, 186, 40, 70);
        c.ink = 1;
        break;
    }
    case 157: { // golem: a blocky giant
        // The head ends at 78 and the torso starts at 82. That dark gap of 4, and the one of 12
        // between the legs, keep the blocks apart at small sizes.
        c.fillRect(42, 44, 86, 78);
        c.fillRect(26, 82, 102, 136);
        c.fillRect(8, 84, 26, 150);
        c.fillRect(102, 84, 120, 150);
        c.fillRect(32, 136, 58, 190);
        c.fillRect(70, 136, 96, 190);
        c.ink = 0;
        c.fillRect(50, 56, 58, 62);
        c.fillRect(70, 56, 78, 62);
        c.line(40, 100, 88, 104, 4);
        c.ink = 1;
        break;
    }
    case 158: { // tentacle horror
        c.fillEllipse(CX, 96, 38, 44);
        for (int i = 0; i < 5; i++) {
            const double x = 34 + i * 15;
            // Neighbouring tentacles bend to opposite sides, while the tips fan out from the
            // middle one: starting points 34, 49, 64, 79, 94 end at 18, 41, 64, 87, 110.
            c.curve({x, 120}, {x + (i % 2 ? 18 : -18), 160}, {x + (i - 2) * 8, 192}, 10);
        }
        c.ink = 0;
        c.fillCircle(CX - 14, 88, 6);
        c.fillCircle(CX + 14, 88, 6);
        c.fillCircle(CX, 106, 5);
        c.ink = 1;
        break;
    }
    case 159: { // ifrit: a muscular spirit with a smoky tail
        figure f;
        f.shoulder = 32;
        f.limb = 15;
        f.robe = true;
        // A hem only 12 wide turns the robe into a taper, and the curve below carries it on as the
        // tail.
        f.robeHem = 6;
        f.armDrop = 0.3;
        const figurePoints p = drawFigure(c, f);
        drawHorns(c, p.head, f.headRadius, 14);
        c.curve({CX, 150}, {CX - 30, 176}, {CX + 10, 192}, 12);
        break;
    }
    case 160: { // jelly: a quivering blob
        std::vector<point> blob = bezierPoints({14, 188}, {4, 120}, {40, 70}, {CX, 72});
        // The right half begins at the crown, where the left half ends, so the joined lists form
        // one outline. The flat bottom is the closing edge between the last point and the first.
        std::vector<point> right = bezierPoints({CX, 72}, {88, 70}, {124, 120}, {114, 188});
        blob.insert(blob.end(), right.begin(), right.end());
        c.fillPolygon(blob);
        c.ink = 0;
        c.arc(CX - 6, 120, 30, 32, M_PI * 1.05, M_PI * 1.4, 7);
        c.fillCircle(CX + 16, 150, 6);
        c.fillCircle(CX - 10, 166, 4);
        c.ink = 1;
        break;
    }
    case 161: { // kraken
        c.fillEllipse(CX, 84, 34, 40);
        for (int i = 0; i < 6; i++) {
            const double x = 28 + i * 14.4;
            const double swing = (i % 2 ? 1 : -1) * 20;
            // The second control point swings against the first, which gives every arm an S shape,
            // mirrored from one arm to the next.
            c.curve({x, 110}, {x + swing, 150}, {x - swing, 170}, {x + swing * 0.6, 192}, 9);
        }
        c.ink = 0;
        c.fillCircle(CX - 13, 92, 6);
        c.fillCircle(CX + 13, 92, 6);
        c.ink = 1;
        break;
    }
    case 162: { // lich: a robed skeleton with a crown and staff
        figure f;
        f.robe = true;
        f.shoulder = 24;
        f.limb = 11;
        f.armDrop = 0.75;
        const figurePoints p = drawFigure(c, f);
        // The crown hangs on the head's centre. Its lower edge is 8 above that centre, inside the
        // head of radius 15, so the two join without a gap.
        c.fillPolygon({{p.head.x - 15, p.head.y - 8},
                       {p.head.x - 15, p.head.y - 26},
                       {p.head.x - 5, p.head.y - 16},
                       {p.head.x, p.head.y - 30},
                       {p.head.x + 5, p.head.y - 16},
                       {p.head.x + 15, p.head.y - 26},
                       {p.head.x + 15, p.head.y - 8}});
        c.ink = 0;
        c.fillCircle(p.head.x - 6, p.head.y, 4);
        c.fillCircle(p.head.x + 6, p.head.y, 4);
        c.ink = 1;
        // The staff takes only its x from the hand. Its ends are fixed, so it stays upright and
        // reaches nearly down to the robe's hem.
        c.line(p.rightHand.x + 4, 40, p.rightHand.x + 4, 190, 7);
        c.fillCircle(p.rightHand.x + 4, 40, 9);
        break;
    }
    case 163: { // naga: a serpent with a human torso
        // The coils are laid down first and the figure over them. The narrow robe then runs into
        // the tail without a visible join.
        c.curve({CX, 130}, {120, 160}, {10, 170}, {90, 190}, 20);
        figure f;
        f.top = 40;
        f.feet = 170;
        f.shoulder = 22;
        f.limb = 12;
        f.robe = true;
        f.robeHem = 12;
        drawFigure(c, f);
        break;
    }
    case 164: { // ogre: big and broad with a club
        figure f;
        f.top = 40;
        f.headRadius = 14;
        f.shoulder = 34;
        f.waist = 24;
        f.limb = 19;
        f.legSpread = 16;
        const figurePoints p = drawFigure(c, f);
        c.line(p.rightHand.x, p.rightHand.y, p.rightHand.x + 2, p.rightHand.y - 56, 14);
        break;
    }
    case 165: { // phantom: a fading shape with no legs
        std::vector<point> ghost = bezierPoints({24, 190}, {16, 40}, {112, 40}, {104, 190});
        // The curve ends at the lower right, so the hem must be added from right to left. Its
        // points alternate between 176 and 190 to make the ragged edge, and the outline closes at
        // the lower left.
        ghost.push_back({88, 176});
        ghost.push_back({74, 190});
        ghost.push_back({CX, 176});
        ghost.push_back({52, 190});
        ghost.push_back({40, 176});
        c.ink = 0.75;
        c.fillPolygon(ghost);
        c.ink = 0;
        c.fillEllipse(50, 92, 7, 10);
        c.fillEllipse(78, 92, 7, 10);
        c.fillEllipse(CX, 124, 8, 12);
        c.ink = 1;
        break;
    }
    case 166: { // revenant: a mummy wrapped in bands
        figure f;
        f.armDrop = 0.1;
        f.armSpread = 1.2;
        drawFigure(c, f);
        c.ink = 0;
        for (int i = 0; i < 5; i++) {
            // Dark bands are cut right across the finished figure, each rising 8 from left to
            // right. Outside the body they change nothing, as the ground is already dark.
            c.line(20, 70 + i * 24, 108, 62 + i * 24, 4);
        }
        c.ink = 1;
        break;
    }
    case 167: { // salamander: a lizard crowned with flames, seen from the side
        c.fillEllipse(62, 160, 34, 13);
        c.fillEllipse(102, 152, 16, 10);
        c.line(104, 156, 122, 160, 8);
        c.curve({32, 162}, {12, 172}, {8, 150}, 9);
        for (double x : {44.0, 80.0}) {
            c.line(x, 166, x - 8, 186, 8);
            c.line(x + 6, 166, x + 14, 186, 8);
        }
        // The flames start at 152 and 148, inside the body, so their bases are hidden and they
        // seem to grow out of its back.
        drawFlame(c, 50, 152, 24, 58);
        drawFlame(c, 72, 152, 28, 74);
        drawFlame(c, 92, 148, 20, 46);
        break;
    }
    case 168: { // troll: tall, long arms, hunched
        figure f;
        f.top = 40;
        f.hunched = true;
        f.shoulder = 30;
        f.waist = 18;
        f.limb = 16;
        f.armDrop = 0.98;
        // With a drop of 0.98 only a fifth of the arm's length is left for the sideways reach. The
        // doubled spread makes up for that and keeps the long arms off the body.
        f.armSpread = 2.0;
        drawFigure(c, f);
        break;
    }
    case 169: { // underworm: a great segmented worm rearing up
        for (int i = 0; i < 6; i++) {
            // Runs from 0 at the tail to 1 at the head. It needs the floating divisor, since 5
            // alone would give 0 for every segment but the last.
            const double t = i / 5.0;
            const double x = 30 + 70 * t + 14 * std::sin(t * 5);
            const double y = 184 - 126 * t;
            c.fillCircle(x, y, 24 - 6 * t);
        }
        c.ink = 0;
        // The mouth fits just inside the last disc, which lies at about x 87, y 58 with radius 18.
        // It has to be moved by hand if the curve changes.
        c.fillCircle(94, 64, 8);
        c.ink = 1;
        break;
    }
    case 170: { // vampire: a caped figure
        figure f;
        f.robe = true;
        f.robeHem = 30;
        const figurePoints p = drawFigure(c, f);
        // The cape covers the figure's torso, so the wedge that opens it at the front has to be
        // cut afterwards.
        c.fillPolygon({{p.leftShoulder.x, p.leftShoulder.y - 8},
                       {p.rightShoulder.x, p.rightShoulder.y - 8},
                       {118, 190},
                       {10, 190}});
        c.ink = 0;
        c.fillPolygon({{CX - 12, p.neck.y + 8}, {CX + 12, p.neck.y + 8}, {CX, 170}});
        c.ink = 1;
        c.fillPolygon({{p.head.x - 16, p.head.y - 2},
                       {p.head.x - 26, p.head.y - 22},
                       {p.head.x - 8, p.head.y + 10}});
        c.fillPolygon({{p.head.x + 16, p.head.y - 2},
                       {p.head.x + 26, p.head.y - 22},
                       {p.head.x + 8, p.head.y + 10}});
        break;
    }
    case 171: { // wraith: a hooded shape in tatters
        c.ink = 0.85;
        std::vector<point> cloak = {{CX, 40},  {96, 66},  {110, 130}, {118, 190},
                                    {96, 176}, {84, 190}, {CX, 176},  {44, 190},
                                    {32, 176}, {10, 190}, {18, 130},  {32, 66}};
        c.fillPolygon(cloak);
        c.ink = 0;
        // First the hood is hollowed out, then the two eyes are set into the dark at full ink,
        // brighter than the cloak at 0.85.
        c.fillEllipse(CX, 76, 18, 22);
        c.ink = 1;
        c.fillCircle(CX - 7, 76, 4);
        c.fillCircle(CX + 7, 76, 4);
        break;
    }
    case 172: { // zombie: arms out, lurching
        figure f;
        f.armDrop = 0.15;
        f.armSpread = 1.3;
        f.hunched = true;
        drawFigure(c, f);
        break;
    }
    case 173: { // armour
        c.fillPolygon({{30, 72},
                       {50, 66},
                       {CX, 78},
                       {78, 66},
                       {98, 72},
                       {116, 96},
                       {102, 110},
                       {96, 104},
                       {92, 180},
                       {36, 180},
                       {32, 104},
                       {26, 110},
                       {12, 96}});
        c.ink = 0;
        c.line(CX, 90, CX, 170, 5);
        c.line(40, 140, 88, 140, 5);
        c.ink = 1;
        break;
    }
    case 174: { // staff
        c.line(34, 190, 94, 58, 10);
        c.fillCircle(97, 52, 14);
        c.ink = 0;
        c.fillCircle(101, 48, 4);
        c.ink = 1;
        break;
    }
    case 175: { // spider web
        c.wrap = false;
        c.line(0, 0, W, H, 4);
        c.line(W, 0, 0, H, 4);
        c.line(CX, 0, CX, H, 4);
        c.line(0, H / 2, W, H / 2, 4);
        for (double r : {30.0, 62.0, 100.0}) {
            std::vector<point> loop;
            // The ninth point repeats the first after a full turn, which closes the loop, as a
            // polyline joins only the points it is given.
            for (int i = 0; i <= 8; i++) {
                const double a = i * M_PI / 4;
                // The points between the level and upright threads are drawn in to 0.8, so each
                // ring sags between them. The factor 0.62 narrows the rings to suit the tall cell:
                // the largest spans x 2 to 126 and y 16 to 216.
                const double sag = i % 2 ? 0.8 : 1.0;
                loop.push_back({CX + r * 0.62 * sag * std::cos(a), H / 2 + r * sag * std::sin(a)});
            }
            c.polyline(loop, 4);
        }
        break;
    }
    case 176: { // acid mound
        c.fillEllipse(CX, 160, 52, 30);
        c.fillEllipse(CX, 138, 36, 28);
        c.ink = 0;
        c.fillCircle(52, 134, 7);
        c.fillCircle(80, 128, 5);
        c.fillCircle(70, 160, 6);
        c.ink = 1;
        c.fillEllipse(28, 186, 8, 4);
        c.fillEllipse(104, 186, 10, 4);
        break;
    }
    case 177: { // bloat: a floating gas bag
        c.fillCircle(CX, 104, 42);
        c.line(CX, 146, CX - 6, 174, 5);
        c.line(CX - 6, 174, CX + 4, 190, 5);
        c.ink = 0;
        c.arc(CX, 104, 28, 28, M_PI * 1.15, M_PI * 1.4, 7);
        c.ink = 1;
        break;
    }
    case 178: { // centipede
        for (int i = 0; i < 7; i++) {
            const double x = 16 + i * 16;
            // The segments follow a shallow wave, and the legs are drawn from the same centre, so
            // they rise and fall with the body.
            const double y = 150 + 10 * std::sin(i * 0.9);
            c.fillCircle(x, y, 10);
            c.line(x, y, x - 4, y + 22, 4);
            c.line(x, y, x - 4, y - 22, 4);
        }
        c.line(112, 140, 122, 126, 4);
        break;
    }
    case 179:   // dar blademaster: lithe, with two blades
    case 212:   // dar priestess: robed, with raised hands
    case 213: { // dar battlemage: robed, with a staff
        figure f;
        f.shoulder = 24;
        f.waist = 13;
        f.limb = 12;
        // Only the blademaster keeps legs. The other two share his build, with a robe from the
        // hips down.
        if (glyph != 179) {
            f.robe = true;
            f.robeHem = 30;
        }
        if (glyph == 212) {
            // A negative drop raises the hands: they end near y 51, about 31 above the shoulders,
            // while the sideways reach is the same as for a drop of 0.6.
            f.armDrop = -0.6;
            f.armSpread = 0.7;
        }
        const figurePoints p = drawFigure(c, f);
        // The pointed ears of the dar.
        c.fillPolygon({{p.head.x - 12, p.head.y - 4},
                       {p.head.x - 26, p.head.y - 14},
                       {p.head.x - 12, p.head.y + 6}});
        c.fillPolygon({{p.head.x + 12, p.head.y - 4},
                       {p.head.x + 26, p.head.y - 14},
                       {p.head.x + 12, p.head.y + 6}});
        if (glyph == 179) {
            // Both blades start in the hands and lean outwards, mirror images of each other.
            c.line(p.leftHand.x, p.leftHand.y, p.leftHand.x - 14, p.leftHand.y - 44, 6);
            c.line(p.rightHand.x, p.rightHand.y, p.rightHand.x + 14, p.rightHand.y - 44, 6);
        } else if (glyph == 213) {
            c.line(p.rightHand.x + 2, 46, p.rightHand.x + 2, 190, 7);
            c.fillPolygon(starPoints(p.rightHand.x + 2, 44, 14, 6, 4));
        }
        break;
    }
    case 180: { // eel
        c.curve({14, 150}, {44, 96}, {70, 190}, {114, 120}, 18);
        c.fillEllipse(114, 116, 14, 10);
        c.ink = 0;
        c.fillCircle(118, 112, 3);
        c.ink = 1;
        break;
    }
    case 156: { // fury: a winged woman
        figure f;
        f.shoulder = 20;
        f.waist = 12;
        f.limb = 11;
        f.robe = true;
        f.robeHem = 20;
        const figurePoints p = drawFigure(c, f);
        drawWings(c, CX, p.leftShoulder.y + 4, 62, 46);
        break;
    }
    case 182:   // goblin: small with a sword
    case 214:   // goblin mystic or conjurer: small, hooded, with a staff
    case 215: { // goblin warlord: small, with a banner and a horned helm
        figure f;
        // A lower top with unchanged feet makes the figure 118 tall instead of 142. The head is
        // larger than the default, which also makes the body look small.
        f.top = 70;
        f.headRadius = 17;
        f.shoulder = 24;
        f.waist = 15;
        f.limb = 13;
        f.robe = glyph == 214;
        f.robeHem = 28;
        const figurePoints p = drawFigure(c, f);
        c.fillPolygon({{p.head.x - 14, p.head.y - 2},
                       {p.head.x - 32, p.head.y - 10},
                       {p.head.x - 14, p.head.y + 8}});
        c.fillPolygon({{p.head.x + 14, p.head.y - 2},
                       {p.head.x + 32, p.head.y - 10},
                       {p.head.x + 14, p.head.y + 8}});
        if (glyph == 182) {
            c.line(p.rightHand.x, p.rightHand.y, p.rightHand.x + 6, p.rightHand.y - 44, 7);
        } else if (glyph == 214) {
            // The hood is 20 wide to each side of the head and the ears reach 32, so the ear tips
            // stay visible beside it.
            c.fillPolygon({{p.head.x - 20, p.head.y + 4},
                           {p.head.x, p.head.y - 30},
                           {p.head.x + 20, p.head.y + 4}});
            c.line(p.rightHand.x + 2, 60, p.rightHand.x + 2, 190, 7);
            c.fillCircle(p.rightHand.x + 2, 58, 10);
        } else {
            drawHorns(c, p.head, f.headRadius, 16);
            // The banner pole goes to the left hand, with the cloth flying inwards from its top,
            // so it does not leave the cell at the near edge.
            c.line(p.leftHand.x - 4, 40, p.leftHand.x - 4, 190, 6);
            c.fillPolygon(
                {{p.leftHand.x - 4, 40}, {p.leftHand.x + 30, 50}, {p.leftHand.x - 4, 64}});
        }
        break;
    }
    case 183: { // imp
        figure f;
        f.top = 74;
        f.headRadius = 14;
        f.shoulder = 18;
        f.waist = 11;
        f.limb = 10;
        f.armDrop = 0.4;
        const figurePoints p = drawFigure(c, f);
        drawHorns(c, p.head, f.headRadius, 14);
        drawWings(c, CX, p.leftShoulder.y + 2, 50, 30);
        c.curve({CX + 6, 150}, {CX + 44, 170}, {CX + 40, 130}, 5);
        break;
    }
    case 184: { // jackal
        beast b;
        b.longSnout = true;
        b.headSize = 16;
        b.back = 124;
        b.belly = 148;
        b.left = 16;
        b.right = 96;
        drawBeast(c, b);
        // The ear is given in fixed coordinates that fit a head centred at x 100, y 112. Changing
        // the beast's right end or headY means moving the ear as well.
        c.fillPolygon({{96, 104}, {100, 80}, {108, 102}});
        break;
    }
    case 185: { // kobold: a small reptilian with a club
        figure f;
        f.top = 84;
        f.headRadius = 15;
        f.shoulder = 20;
        f.waist = 13;
        f.limb = 12;
        const figurePoints p = drawFigure(c, f);
        // A thick stroke from the middle of the head forms the snout.
        c.line(p.head.x, p.head.y, p.head.x + 24, p.head.y + 6, 14);
        c.line(p.rightHand.x, p.rightHand.y, p.rightHand.x + 8, p.rightHand.y - 36, 10);
        c.curve({CX - 8, 150}, {CX - 40, 170}, {CX - 50, 186}, 8);
        break;
    }
    case 186: { // monkey
        c.fillEllipse(CX, 140, 24, 30);
        c.fillCircle(CX, 96, 20);
        c.fillCircle(CX - 22, 90, 8);
        c.fillCircle(CX + 22, 90, 8);
        c.line(CX - 18, 124, 28, 150, 10);
        c.line(CX + 18, 124, 100, 150, 10);
        c.line(CX - 12, 164, 40, 188, 10);
        c.line(CX + 12, 164, 88, 188, 10);
        c.curve({CX + 20, 160}, {124, 170}, {112, 110}, 7);
        c.ink = 0;
        c.fillEllipse(CX, 104, 11, 8);
        c.ink = 1;
        break;
    }
    case 187: { // pixie: tiny, with butterfly wings
        for (int side = -1; side <= 1; side += 2) {
            c.fillEllipse(CX + side * 28, 108, 24, 30);
            c.fillEllipse(CX + side * 22, 146, 16, 18);
        }
        c.ink = 0;
        // Cuts a channel 18 wide between the wings. The body drawn into it is only 9 wide, so a
        // dark seam sets it off from the wings.
        c.line(CX, 80, CX, 180, 18);
        c.ink = 1;
        c.fillCircle(CX, 92, 11);
        c.line(CX, 104, CX, 160, 9);
        c.fillPolygon(starPoints(CX, 60, 10, 4, 4));
        break;
    }
    case 188: { // rat
        c.fillEllipse(60, 158, 36, 22);
        c.fillEllipse(98, 158, 18, 14);
        c.line(100, 160, 118, 166, 10);
        c.fillCircle(92, 142, 8);
        c.curve({26, 162}, {4, 150}, {12, 126}, 5);
        c.line(46, 176, 44, 186, 7);
        c.line(78, 176, 80, 186, 7);
        break;
    }
    case 189: { // spider
        c.fillEllipse(CX, 148, 24, 22);
        c.fillCircle(CX, 116, 15);
        for (int side = -1; side <= 1; side += 2) {
            for (int i = 0; i < 4; i++) {
                const double y = 110 + i * 12;
                // Each leg runs from the body through a knee to a foot. Knees drop from y 80 for
                // the first pair to 152 for the last, and feet from 130 to 196, which spreads the
                // legs like a fan.
                c.polyline({{CX + side * 10, y},
                            {CX + side * 40, y - 30 + i * 12},
                            {CX + side * 56, y + 20 + i * 10}},
                           6);
            }
        }
        break;
    }
    case 190: { // toad
        c.fillEllipse(CX, 154, 44, 26);
        c.fillCircle(CX - 24, 128, 12);
        c.fillCircle(CX + 24, 128, 12);
        c.fillEllipse(CX - 46, 178, 18, 8);
        c.fillEllipse(CX + 46, 178, 18, 8);
        c.ink = 0;
        c.fillCircle(CX - 24, 128, 4);
        c.fillCircle(CX + 24, 128, 4);
        // This range of angles is the lower half of the ellipse, shortened by 0.2 at each end, and
        // gives a wide mouth.
        c.arc(CX, 150, 26, 10, 0.2, M_PI - 0.2, 4);
        c.ink = 1;
        break;
    }
    case 191: { // vampire bat
        drawWings(c, CX, 112, 60, 30);
        c.fillEllipse(CX, 120, 14, 20);
        c.fillCircle(CX, 98, 11);
        c.fillPolygon({{CX - 10, 94}, {CX - 8, 78}, {CX - 2, 92}});
        c.fillPolygon({{CX + 10, 94}, {CX + 8, 78}, {CX + 2, 92}});
        break;
    }
    case 192: { // will-o'-the-wisp
        // The discs go from large and faint to small and bright. In the opposite order the large
        // one would cover the core.
        c.ink = 0.45;
        c.fillCircle(CX, 112, 40);
        c.ink = 0.75;
        c.fillCircle(CX, 112, 28);
        c.ink = 1;
        c.fillCircle(CX, 112, 16);
        c.curve({CX, 150}, {CX - 20, 170}, {CX + 8, 190}, 6);
        break;
    }
    case 193: { // phoenix: a bird of flame
        drawWings(c, CX, 100, 62, 44);
        c.fillEllipse(CX, 112, 16, 28);
        c.fillCircle(CX, 76, 12);
        c.fillPolygon({{CX + 8, 72}, {CX + 24, 78}, {CX + 8, 84}});
        drawFlame(c, CX, 192, 46, 66);
        break;
    }
    case 194: { // altar
        drawAltarTable(c, 110);
        for (double x : {30.0, 98.0}) {
            // The candles end at 110, the slab height passed above. Both numbers must change
            // together.
            c.fillRect(x - 5, 82, x + 5, 110);
            drawFlame(c, x, 80, 12, 22);
        }
        break;
    }
    case 195: { // deep water and lava
        c.wrap = true;
        for (int i = 0; i < 5; i++) {
            c.ink = i % 2 ? 0.55 : 0.85;
            // Five waves lie 232 / 5 = 46.4 apart, so a sixth would fall exactly one cell height
            // below the first. With two whole periods across, the pattern continues over all four
            // edges.
            drawWave(c, 20 + i * H / 5, 8, 7, 2);
        }
        break;
    }
    case 196: { // floor: flagstones
        c.wrap = true;
        c.ink = 0.35;
        // Joints are drawn along the top and left edges only; the neighbouring cells supply the
        // other two sides. The upright joint moves from x 0 in the upper half to x 64 in the
        // lower, like bricks.
        c.fillRect(0, 0, W, 4);
        c.fillRect(0, H / 2, W, H / 2 + 4);
        c.fillRect(0, 0, 4, H / 2);
        c.fillRect(W / 2, H / 2, W / 2 + 4, H);
        noiseSource noise(196);
        c.ink = 0.25;
        for (int i = 0; i < 10; i++) {
            // The specks keep 8 away from the edges, more than their largest radius of 3, so none
            // is cut.
            c.fillCircle(noise.range(8, W - 8), noise.range(8, H - 8), noise.range(1.5, 3));
        }
        break;
    }
    case 197: { // chasm: a void with faint sparks far below
        c.wrap = true;
        noiseSource noise(197);
        for (int i = 0; i < 9; i++) {
            c.ink = noise.range(0.2, 0.5);
            c.fillCircle(noise.range(0, W), noise.range(0, H), noise.range(2, 4));
        }
        break;
    }
    case 198: { // trap: a pressure plate
        c.fillPolygon({{CX, 80}, {116, 136}, {CX, 192}, {12, 136}});
        c.ink = 0;
        // Three nested diamonds, light, dark and light, leave a frame around a raised plate. Each
        // must be drawn after the larger one.
        c.fillPolygon({{CX, 96}, {96, 136}, {CX, 176}, {32, 136}});
        c.ink = 1;
        c.fillPolygon({{CX, 118}, {78, 136}, {CX, 154}, {50, 136}});
        break;
    }
    case 199: // fire
        drawFlame(c, CX, 190, 104, 146);
        c.ink = 0;
        drawFlame(c, CX - 8, 190, 40, 66);
        c.ink = 1;
        break;
    case 200: { // foliage: a dense bush of leaves
        c.line(CX, 190, CX, 150, 8);
        c.line(CX, 176, CX - 22, 150, 6);
        c.line(CX, 170, CX + 24, 146, 6);
        const point leaves[] = {{CX, 70},   {38, 92},  {90, 90},  {24, 126}, {CX, 112},
                                {104, 124}, {42, 150}, {86, 150}, {CX, 146}};
        for (const point &leaf : leaves) {
            c.ink = 1;
            c.fillEllipse(leaf.x, leaf.y, 22, 20);
        }
        c.ink = 0;
        // The veins are cut in a second pass, after all leaves are filled. In a single pass, later
        // leaves would paint over the arcs of those they overlap.
        for (const point &leaf : leaves) {
            c.arc(leaf.x, leaf.y + 2, 12, 10, M_PI * 0.15, M_PI * 0.85, 3);
        }
        c.ink = 1;
        break;
    }
    case 201: { // the amulet
        // The upper half of an ellipse ends at x 30 and 98 on y 92, exactly where the two straight
        // parts of the chain begin.
        c.arc(CX, 92, 34, 44, M_PI * 1.0, M_PI * 2.0, 6);
        c.line(30, 92, CX - 6, 140, 6);
        c.line(98, 92, CX + 6, 140, 6);
        c.fillPolygon({{CX, 128}, {88, 154}, {CX, 190}, {40, 154}});
        c.ink = 0;
        c.fillPolygon({{CX, 142}, {76, 156}, {CX, 174}, {52, 156}});
        c.ink = 1;
        break;
    }
    case 202: { // scroll
        c.fillRect(30, 72, 98, 176);
        c.fillEllipse(CX, 72, 42, 12);
        c.fillEllipse(CX, 176, 42, 12);
        c.ink = 0;
        for (int i = 0; i < 4; i++) {
            // Every second line of writing is 14 shorter, so the strokes look like text and not
            // like a grid.
            c.line(42, 98 + i * 18, 86 - (i % 2) * 14, 98 + i * 18, 5);
        }
        c.line(22, 72, 106, 72, 3);
        c.line(22, 176, 106, 176, 3);
        c.ink = 1;
        break;
    }
    case 203: { // ring
        c.ring(CX, 148, 34, 30, 10);
        c.fillPolygon({{CX, 88}, {82, 106}, {CX, 124}, {46, 106}});
        break;
    }
    case 204: { // weapon: a sword pointing up
        c.fillPolygon({{CX, 40}, {CX + 10, 58}, {CX + 10, 146}, {CX - 10, 146}, {CX - 10, 58}});
        c.fillRect(30, 146, 98, 158);
        c.fillRect(CX - 6, 158, CX + 6, 182);
        c.fillCircle(CX, 186, 9);
        c.ink = 0;
        c.line(CX, 62, CX, 140, 3);
        c.ink = 1;
        break;
    }
    case 205: { // a glowing orb on a pillar
        c.fillRect(44, 110, 84, 190);
        c.fillRect(36, 100, 92, 112);
        c.fillRect(34, 178, 94, 190);
        c.fillCircle(CX, 74, 26);
        c.ink = 0;
        c.arc(CX, 74, 16, 16, M_PI * 1.1, M_PI * 1.45, 5);
        c.line(56, 120, 56, 176, 4);
        c.line(72, 120, 72, 176, 4);
        c.ink = 1;
        break;
    }
    case 206: { // a standing stone with a ring carved in it
        c.fillPolygon({{40, 190}, {36, 70}, {CX, 44}, {92, 70}, {88, 190}});
        c.ink = 0;
        c.ring(CX, 96, 18, 18, 6);
        c.line(CX, 114, CX, 160, 6);
        c.line(CX - 14, 140, CX + 14, 140, 6);
        c.ink = 1;
        break;
    }
    case 207: { // benevolent magic sensed: a rising star
        c.fillPolygon(starPoints(CX, 126, 46, 16, 4));
        c.fillPolygon(starPoints(94, 78, 14, 5, 4));
        break;
    }
    case 208: { // malevolent magic sensed: a jagged mark
        c.fillPolygon(starPoints(CX, 126, 46, 22, 7));
        c.ink = 0;
        c.fillCircle(CX, 126, 16);
        c.ink = 1;
        break;
    }
    case 209: { // doorway: an arch of stone over the way out
        c.ink = 0.9;
        c.fillRect(0, 0, W, H);
        c.ink = 0;
        c.fillRect(24, 90, W - 24, H);
        // The ellipse is as wide as the opening, 24 to 104, and centred on its upper edge, so
        // together they make one round-topped arch reaching up to y 34.
        c.fillEllipse(CX, 90, 40, 56);
        c.ink = 0.5;
        c.fillRect(40, 196, W - 40, 212);
        c.ink = 1;
        break;
    }
    case 210: { // charm
        c.ring(CX, 68, 14, 14, 5);
        c.fillPolygon({{CX, 82}, {106, 130}, {CX, 190}, {22, 130}});
        c.ink = 0;
        c.polyline({{74, 106}, {54, 136}, {78, 136}, {56, 168}}, 7);
        c.ink = 1;
        break;
    }
    case 211: // wall top: the renderer paints the whole cell
        break;
    case 216: { // ogre shaman: an ogre with a bone staff and feathers
        figure f;
        f.top = 42;
        f.shoulder = 32;
        f.waist = 22;
        f.limb = 18;
        f.robe = true;
        f.robeHem = 36;
        const figurePoints p = drawFigure(c, f);
        c.line(p.rightHand.x + 4, 44, p.rightHand.x + 4, 190, 8);
        // The ring is centred 2 above the top of the staff, so the staff ends inside it.
        c.ring(p.rightHand.x + 4, 42, 12, 12, 5);
        c.line(p.head.x - 6, p.head.y - 14, p.head.x - 16, p.head.y - 34, 6);
        c.line(p.head.x + 6, p.head.y - 14, p.head.x + 16, p.head.y - 34, 6);
        break;
    }
    case 217: { // turret: a loophole in a block of wall
        c.fillRect(8, 62, 120, 190);
        c.ink = 0;
        c.fillRect(8, 108, 120, 114);
        c.fillRect(8, 158, 120, 164);
        // The round hole is cut after the seams and wipes out the upper one where it passes
        // through. The core and the rim are then added in solid ink.
        c.fillCircle(CX, 112, 26);
        c.ink = 1;
        c.fillCircle(CX, 112, 11);
        c.ring(CX, 112, 26, 26, 5);
        break;
    }
    case 218: { // totem: a carved pole with faces
        c.fillRect(38, 46, 90, 190);
        c.fillPolygon({{18, 62}, {38, 50}, {38, 84}});
        c.fillPolygon({{110, 62}, {90, 50}, {90, 84}});
        c.ink = 0;
        // Each pass cuts one face, two eyes and a mouth 24 lower. The groove at 112 separates the
        // two faces.
        for (double y : {76.0, 136.0}) {
            c.fillRect(46, y, 58, y + 10);
            c.fillRect(70, y, 82, y + 10);
            c.fillRect(52, y + 24, 76, y + 32);
        }
        c.fillRect(38, 112, 90, 118);
        c.ink = 1;
        break;
    }
    case 219: { // an egg or a phylactery: a glowing orb
        c.fillEllipse(CX, 130, 34, 44);
        c.ink = 0;
        c.arc(CX, 130, 22, 30, M_PI * 1.1, M_PI * 1.45, 6);
        c.ink = 1;
        break;
    }
    case 220: { // the Warden of Ildrim: a towering armoured giant with raised arms
        figure f;
        f.top = 40;
        f.headRadius = 13;
        f.shoulder = 34;
        f.waist = 20;
        f.limb = 16;
        // The raised hands end near y 30, above the top of the head at 40. The tip of the helmet
        // reaches y 25.
        f.armDrop = -0.7;
        f.armSpread = 1.0;
        const figurePoints p = drawFigure(c, f);
        c.fillPolygon({{p.head.x - 15, p.head.y - 4},
                       {p.head.x, p.head.y - 28},
                       {p.head.x + 15, p.head.y - 4}});
        break;
    }
    case 221: { // dewar: a glass flask of gas
        c.fillRect(34, 96, 94, 186);
        c.fillEllipse(CX, 96, 30, 12);
        c.fillEllipse(CX, 186, 30, 8);
        c.fillRect(52, 66, 76, 96);
        c.fillRect(46, 58, 82, 70);
        c.ink = 0;
        c.fillRect(44, 104, 52, 176);
        c.ink = 1;
        break;
    }
    case 222: { // mangrove dryad: a figure of roots and branches
        c.line(CX, 60, CX, 150, 18);
        c.fillCircle(CX, 62, 16);
        // Mirrors two branches and two roots about the trunk, all starting on its centre line so
        // that their ends are hidden in it.
        for (int side = -1; side <= 1; side += 2) {
            c.curve({CX, 96}, {CX + side * 30, 90}, {CX + side * 48, 54}, 9);
            c.curve({CX, 110}, {CX + side * 40, 110}, {CX + side * 54, 86}, 7);
            c.curve({CX, 140}, {CX + side * 20, 170}, {CX + side * 48, 190}, 10);
            c.curve({CX, 146}, {CX + side * 6, 176}, {CX + side * 16, 192}, 8);
        }
        break;
    }
    case 223:   // lever, up
    case 224: { // lever, pulled
        c.fillRect(28, 160, 100, 190);
        // The two states differ only in where the handle ends. The base and the pivot at x 64 stay
        // put, so the lever seems to swing between the glyphs.
        const double tip = glyph == 223 ? 100 : 28;
        c.line(CX, 166, tip, 70, 10);
        c.fillCircle(tip, 68, 14);
        break;
    }
    case 225: { // bloodwort stalk
        c.curve({CX, 190}, {CX - 20, 140}, {CX + 10, 80}, 9);
        c.fillEllipse(40, 140, 22, 9);
        c.fillEllipse(90, 118, 22, 9);
        c.fillCircle(CX + 10, 74, 14);
        break;
    }
    case 226: { // a paving stone
        c.ink = 0.7;
        c.fillPolygon({{CX, 100}, {96, 124}, {CX, 148}, {32, 124}});
        c.ink = 1;
        break;
    }
    case 227: { // sentinel: a statue of crystal with a burning eye
        c.fillPolygon({{CX, 40}, {86, 66}, {92, 150}, {106, 190}, {22, 190}, {36, 150}, {42, 66}});
        c.ink = 0;
        c.line(CX, 100, CX, 186, 4);
        c.line(42, 66, 58, 150, 4);
        c.line(86, 66, 70, 150, 4);
        // The socket is cut over the joined edges of the crystal, then a small bright pupil is set
        // into it.
        c.fillCircle(CX, 72, 11);
        c.ink = 1;
        c.fillCircle(CX, 72, 5);
        break;
    }
    case 228: { // gem
        c.fillPolygon({{40, 100}, {88, 100}, {110, 124}, {CX, 184}, {18, 124}});
        c.ink = 0;
        c.line(18, 124, 110, 124, 4);
        c.line(52, 124, CX, 180, 4);
        c.line(76, 124, CX, 180, 4);
        c.line(40, 100, 52, 124, 4);
        c.line(88, 100, 76, 124, 4);
        c.ink = 1;
        break;
    }
    case 229: { // wand
        c.line(36, 184, 86, 84, 8);
        c.fillPolygon(starPoints(90, 74, 20, 7, 5));
        break;
    }
    case 230: { // granite: rough rock below its top
        c.ink = 0.9;
        c.fillRect(0, 96, W, 105);
        c.ink = 0.42;
        c.fillRect(0, 105, W, H);
        noiseSource noise(230);
        for (int i = 0; i < 9; i++) {
            const double x = noise.range(0, W);
            const double y = noise.range(118, H - 10);
            c.ink = noise.range(0.55, 0.8);
            std::vector<point> facet;
            for (int k = 0; k < 4; k++) {
                // The corners are a quarter turn, 1.57 radians, apart and shift by at most 0.5
                // each, so they stay in order and the facet does not fold over.
                const double angle = k * M_PI / 2 + noise.range(-0.5, 0.5);
                facet.push_back({x + 22 * std::cos(angle), y + 14 * std::sin(angle)});
            }
            // Wrapping is on only while a facet is filled, since its centre may lie right at a
            // side edge. The cracks that follow are drawn without it.
            c.wrap = true;
            c.fillPolygon(facet);
            c.wrap = false;
        }
        c.ink = 0;
        c.polyline({{10, 108}, {34, 150}, {26, 190}, {44, 232}}, 4);
        c.polyline({{96, 108}, {84, 160}, {104, 200}, {98, 232}}, 4);
        // The cross crack starts and ends on corners of the two long ones, so the three join up.
        c.polyline({{34, 150}, {64, 166}, {84, 160}}, 3);
        c.ink = 1;
        // The lit edge is painted again because facets can reach up to 104, just into it. This
        // time it is at full strength.
        c.fillRect(0, 96, W, 105);
        break;
    }
    case 231: { // carpet: a woven lattice
        c.wrap = true;
        c.ink = 0.6;
        for (int i = 0; i < 4; i++) {
            const double y = i * H / 4;
            // Each pass draws a V and an inverted V that touch at mid-width. The next pass starts
            // where this one ends at the sides, so diamonds form, and the fourth ends at 232,
            // where the cell below begins.
            c.line(0, y, W / 2, y + H / 8, 5);
            c.line(W / 2, y + H / 8, W, y, 5);
            c.line(0, y + H / 4, W / 2, y + H / 8, 5);
            c.line(W / 2, y + H / 8, W, y + H / 4, 5);
        }
        c.ink = 0.8;
        for (int i = 0; i < 4; i++) {
            // The knots sit on the crossings: at mid-width halfway down each row, and on the side
            // edge where two rows meet.
            c.fillCircle(W / 2, i * H / 4 + H / 8, 6);
            c.fillCircle(0, i * H / 4, 6);
        }
        c.ink = 1;
        break;
    }
    case 232: { // locked iron door
        drawDoorFrame(c);
        c.ink = 0.7;
        c.fillRect(16, 22, W - 16, H);
        c.ink = 1;
        for (double y : {40.0, 120.0, 200.0}) {
            c.fillRect(16, y, W - 16, y + 8);
            for (double x : {26.0, 102.0}) {
                c.fillCircle(x, y + 4, 6);
            }
        }
        c.ink = 0;
        // The keyhole lies between the bands at 120 and 200 and is cut last, through the door
        // plate.
        c.fillCircle(CX, 150, 8);
        c.fillPolygon({{CX - 5, 150}, {CX + 5, 150}, {CX + 8, 172}, {CX - 8, 172}});
        c.ink = 1;
        break;
    }
    case 233: { // open iron door
        drawDoorFrame(c);
        c.ink = 0.7;
        // The leaf is seen nearly edge on, as a strip 18 wide against the right post. The rest of
        // the opening stays dark.
        c.fillRect(W - 34, 22, W - 16, H);
        c.ink = 1;
        break;
    }
    case 234: { // wall-mounted torch
        c.fillPolygon({{52, 120}, {76, 120}, {70, 184}, {58, 184}});
        c.fillRect(46, 112, 82, 124);
        drawFlame(c, CX, 112, 40, 66);
        break;
    }
    case 235: { // crystal formation
        c.fillPolygon({{CX, 40}, {84, 80}, {76, 190}, {52, 190}, {44, 80}});
        c.fillPolygon({{28, 98}, {44, 120}, {44, 190}, {22, 190}, {16, 120}});
        c.fillPolygon({{100, 108}, {112, 128}, {108, 190}, {86, 190}, {86, 128}});
        c.ink = 0;
        c.line(CX, 50, CX, 186, 4);
        c.line(44, 86, 44, 190, 4);
        c.line(86, 128, 86, 190, 4);
        c.ink = 1;
        break;
    }
    case 236: { // portcullis
        c.ink = 0.9;
        for (int i = 0; i < 4; i++) {
            // The bars are 32 apart, starting at 16. The next would stand at 144, which is 16 in
            // the neighbouring cell, so a row of these tiles keeps even spacing.
            const double x = 16 + i * 32;
            c.fillRect(x - 6, 0, x + 6, H - 20);
            c.fillPolygon({{x - 6, H - 20}, {x + 6, H - 20}, {x, H - 4}});
        }
        for (double y : {30.0, 110.0, 190.0}) {
            c.fillRect(0, y, W, y + 10);
        }
        c.ink = 1;
        break;
    }
    case 237: { // barricade
        drawPlanks(c, 0, W, 30, 202, 4, 0.7);
        c.ink = 0.95;
        // The crossed beams are brighter than the planks, at 0.7 and about 0.6, and are drawn over
        // them so that they read as being in front.
        c.line(6, 40, 122, 192, 16);
        c.line(122, 40, 6, 192, 16);
        c.ink = 1;
        break;
    }
    case 238: // statue
        drawStatue(c, false);
        break;
    case 239: // cracking statue
        drawStatue(c, true);
        break;
    case 240: // iron cage
        drawCage(c, false);
        break;
    case 241: // open cage
        drawCage(c, true);
        break;
    case 242: { // pedestal
        c.fillRect(22, 82, 106, 96);
        c.fillRect(38, 96, 90, 176);
        c.fillRect(22, 176, 106, 190);
        c.ink = 0;
        c.line(52, 100, 52, 172, 4);
        c.line(76, 100, 76, 172, 4);
        c.ink = 1;
        break;
    }
    case 243: // closed coffin
        drawCoffin(c, false);
        break;
    case 244: // open coffin
        drawCoffin(c, true);
        break;
    case 245: { // magical glyph: a circle of runes
        c.ring(CX, 126, 52, 52, 6);
        c.fillPolygon(starPoints(CX, 126, 40, 15, 5));
        c.ink = 0;
        c.fillCircle(CX, 126, 10);
        c.ink = 1;
        break;
    }
    case 246: { // bridge: planks between two ropes
        c.wrap = true;
        c.ink = 0.75;
        for (int i = 0; i < 4; i++) {
            // The planks are 24 wide with gaps of 8. The last ends at 124 and the next cell's
            // first starts at 4, so the gap is the same across the edge.
            c.fillRect(i * 32 + 4, 40, i * 32 + 28, 192);
        }
        c.ink = 1;
        c.fillRect(0, 30, W, 40);
        c.fillRect(0, 192, W, 202);
        break;
    }
    case 247: { // bones
        c.line(28, 176, 100, 120, 10);
        c.line(28, 120, 100, 176, 10);
        for (const point p : std::vector<point>{{28, 176}, {100, 120}, {28, 120}, {100, 176}}) {
            // Two discs side by side at each end form the knobs of a bone.
            c.fillCircle(p.x - 5, p.y, 8);
            c.fillCircle(p.x + 5, p.y, 8);
        }
        c.fillCircle(CX, 92, 22);
        c.fillRect(52, 100, 76, 118);
        c.ink = 0;
        c.fillCircle(CX - 9, 92, 6);
        c.fillCircle(CX + 9, 92, 6);
        c.ink = 1;
        break;
    }
    case 248: { // crystal globe
        c.fillCircle(CX, 110, 38);
        c.fillPolygon({{40, 190}, {88, 190}, {76, 150}, {52, 150}});
        c.ink = 0;
        c.arc(CX, 110, 26, 26, M_PI * 1.1, M_PI * 1.45, 6);
        c.ink = 1;
        break;
    }
    case 249: { // ashes and brimstone: a heap of jagged cinders
        noiseSource noise(249);
        for (int i = 0; i < 7; i++) {
            // Four cinders lie below, at x 24, 51, 78 and 105, and three above, at 37, 64 and 91,
            // so the upper ones rest over the gaps.
            const double x = 24 + (i % 4) * 27 + (i / 4) * 13;
            const double y = 168 - (i / 4) * 30 + noise.range(-6, 6);
            c.ink = noise.range(0.7, 1.0);
            c.fillPolygon(starPoints(x, y, noise.range(16, 22), 8, 5, noise.range(0, 6)));
        }
        c.ink = 1;
        break;
    }
    case 250: { // bedroll
        c.fillEllipse(CX, 156, 50, 24);
        c.fillCircle(26, 148, 20);
        c.ink = 0;
        // A dark ring cut into the near end suggests the rolled-up layers.
        c.ring(26, 148, 12, 12, 4);
        c.line(50, 140, 50, 174, 4);
        c.ink = 1;
        break;
    }
    case 251: { // bloodwort pod
        c.fillCircle(CX, 140, 32);
        c.line(CX, 108, CX + 8, 92, 7);
        c.ink = 0;
        // The two arcs are the right and left halves of one narrow ellipse, and together they mark
        // the seams of the pod.
        c.arc(CX, 140, 16, 30, -M_PI / 2, M_PI / 2, 4);
        c.arc(CX, 140, 16, 30, M_PI / 2, M_PI * 1.5, 4);
        c.ink = 1;
        break;
    }
    case 252: { // thorned vines
        c.wrap = true;
        for (int i = 0; i < 2; i++) {
            const double x = 32 + i * 64;
            std::vector<point> vine;
            // The points run two steps beyond both ends of the cell. A full sway takes 12 steps,
            // 116 units, so two fit into the height and the vine meets itself at the top and
            // bottom.
            for (int k = -2; k <= 26; k++) {
                vine.push_back({x + 14 * std::sin(k * 2 * M_PI / 12), k * H / 24});
            }
            c.polyline(vine, 7);
            for (int k = 0; k < 6; k++) {
                const double y = k * H / 6 + 10;
                // The same sway as above, with y turned back into steps, so that each thorn grows
                // from the vine. At y 10 that is step 1.03 and an offset of about 7.
                const double vx = x + 14 * std::sin(y / H * 24 * 2 * M_PI / 12);
                c.fillPolygon({{vx, y - 5}, {vx + 18, y}, {vx, y + 5}});
            }
        }
        break;
    }
    case 253: { // net
        c.wrap = true;
        c.ink = 0.85;
        // A strand shifts by 116 over the height of the cell, so the strands must start well
        // outside it. Starting at -128 fills the corners that would otherwise stay empty.
        for (int i = -2; i < 6; i++) {
            c.line(i * W / 2, 0, i * W / 2 + H / 2, H, 5);
            c.line(i * W / 2 + H / 2, 0, i * W / 2, H, 5);
        }
        c.ink = 1;
        break;
    }
    case 254: { // lichen
        c.wrap = true;
        noiseSource noise(254);
        for (int i = 0; i < 12; i++) {
            const double x = noise.range(0, W), y = noise.range(0, H);
            c.ink = noise.range(0.5, 0.9);
            c.fillEllipse(x, y, noise.range(8, 16), noise.range(8, 16));
            c.ink = 0;
            // The dark spot stays within its own patch, whose radii are at least 8. A later patch
            // may still cover it.
            c.fillCircle(x + 2, y + 2, 3);
        }
        c.ink = 1;
        break;
    }
    case 255: { // glass pipes
        c.wrap = true;
        c.ink = 0.7;
        // Both pipes run through the middle of the cell, so they meet those of a neighbouring tile
        // on any side. The narrow bright stripes are added afterwards, to look like light on
        // glass.
        c.fillRect(0, H / 2 - 16, W, H / 2 + 16);
        c.fillRect(CX - 16, 0, CX + 16, H);
        c.ink = 1;
        c.fillRect(0, H / 2 - 12, W, H / 2 - 6);
        c.fillRect(CX - 12, 0, CX - 6, H);
        break;
    }
    case 256: { // sacrifice altar: an altar with a demonic sigil
        drawAltarTable(c, 120);
        // The sigil hangs just above the slab, which is at 120 here and not at 110 as on the plain
        // altar, so there is more room over it.
        c.ring(CX, 82, 26, 26, 5);
        c.fillPolygon({{CX - 18, 68}, {CX + 18, 68}, {CX, 104}});
        c.ink = 0;
        c.fillPolygon({{CX - 8, 74}, {CX + 8, 74}, {CX, 90}});
        c.ink = 1;
        break;
    }
    case 257: { // orb altar: an altar with a sphere in its top
        drawAltarTable(c, 120);
        c.fillCircle(CX, 96, 22);
        c.ink = 0;
        c.arc(CX, 96, 14, 14, M_PI * 1.1, M_PI * 1.45, 5);
        c.ink = 1;
        break;
    }
    // A number without a drawing gives a blank cell, not an error.
    default:
        break;
    }
    // Several cases end with faint ink or with wrapping on, for example the floor at 0.25. The
    // canvas is handed back with both reset.
    c.ink = 1;
    c.wrap = false;
}
