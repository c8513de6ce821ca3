// The floor that tools/term-measure.py measures the terminal program against: the least a
// terminal program can do. It puts the terminal in raw mode, draws a field of dots with an at
// sign, blocks in read() until a key arrives and moves the at sign with the movement keys
// (h j k l y u b n), sending only the two cells that change. q ends it.
#include <cstdio>
#include <cstring>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int COLUMNS = 100;
constexpr int ROWS = 34;

void send(const char *text, size_t length) {
    while (length > 0) {
        const ssize_t written = write(STDOUT_FILENO, text, length);
        if (written <= 0) {
            return;
        }
        text += written;
        length -= (size_t)written;
    }
}

void drawField(int x, int y) {
    char screen[COLUMNS * ROWS + 16 * ROWS + 64];
    size_t at = (size_t)snprintf(screen, sizeof(screen), "\033[?1049h\033[?25l\033[H\033[33m");
    for (int row = 0; row < ROWS; row++) {
        if (row > 0) {
            at += (size_t)snprintf(screen + at, sizeof(screen) - at, "\033[%dH", row + 1);
        }
        for (int column = 0; column < COLUMNS; column++) {
            screen[at++] = column == x && row == y ? '@' : '.';
        }
    }
    send(screen, at);
}

void moveBy(int *x, int *y, int dx, int dy) {
    const int nx = *x + dx;
    const int ny = *y + dy;
    if (nx < 0 || ny < 0 || nx >= COLUMNS || ny >= ROWS) {
        return;
    }
    char step[48];
    const int length =
        snprintf(step, sizeof(step), "\033[%d;%dH.\033[%d;%dH@", *y + 1, *x + 1, ny + 1, nx + 1);
    send(step, (size_t)length);
    *x = nx;
    *y = ny;
}

} // namespace

int main() {
    struct termios saved;
    if (tcgetattr(STDIN_FILENO, &saved) != 0) {
        fputs("standard input is not a terminal\n", stderr);
        return 1;
    }
    struct termios raw = saved;
    cfmakeraw(&raw);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);

    int x = COLUMNS / 2;
    int y = ROWS / 2;
    drawField(x, y);
    for (;;) {
        char key;
        const ssize_t got = read(STDIN_FILENO, &key, 1);
        if (got <= 0 || key == 'q') {
            break;
        }
        const char *keys = "hjklyubn";
        const int dx[] = {-1, 0, 0, 1, -1, 1, -1, 1};
        const int dy[] = {0, 1, -1, 0, -1, -1, 1, 1};
        const char *found = strchr(keys, key);
        if (found != nullptr && key != '\0') {
            moveBy(&x, &y, dx[found - keys], dy[found - keys]);
        }
    }
    const char *restore = "\033[0m\033[?25h\033[?1049l";
    send(restore, strlen(restore));
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return 0;
}
