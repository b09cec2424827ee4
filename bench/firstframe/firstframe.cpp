// Time from exec to the first frame on screen: starts the program full screen
// on the X display of DISPLAY (a private server with a black root, Xvfb -br),
// and watches a line across the lower half of the screen, where the default
// face writes the time, until any pixel of it is lit. Prints each run's time
// and the median, in milliseconds.
//
//   vespera_firstframe PROGRAM [RUNS]
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kGiveUp = std::chrono::seconds(20);
constexpr auto kPoll = std::chrono::microseconds(500);

bool lineLit(Display* display, Window root, int width, int y)
{
    XImage* image = XGetImage(display, root, 0, y, unsigned(width), 1, AllPlanes, ZPixmap);
    if (!image)
        return false;
    bool lit = false;
    for (int x = 0; x < width && !lit; ++x)
        lit = (XGetPixel(image, x, 0) & 0xffffff) != 0;
    XDestroyImage(image);
    return lit;
}

// Returns the milliseconds from the fork to the first lit pixel, or a negative number.
double oneRun(Display* display, const char* program)
{
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const int width = DisplayWidth(display, screen);
    const int y = DisplayHeight(display, screen) * 3 / 4;
    if (lineLit(display, root, width, y)) {
        std::fprintf(stderr, "the screen is not black before the start (run the server with -br)\n");
        return -1;
    }
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execl(program, program, "/s", static_cast<char*>(nullptr));
        _exit(127);
    }
    double result = -1;
    while (Clock::now() - start < kGiveUp) {
        if (lineLit(display, root, width, y)) {
            result = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(kPoll);
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    // The next run starts on a black screen again.
    while (lineLit(display, root, width, y) && Clock::now() - start < kGiveUp * 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [RUNS]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double ms = oneRun(display, argv[1]);
        if (ms < 0)
            return 1;
        std::printf("run %d: %.1f ms\n", i + 1, ms);
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("median %.1f ms, min %.1f ms, max %.1f ms over %d runs\n", times[times.size() / 2], times.front(),
                times.back(), runs);
    XCloseDisplay(display);
    return 0;
}
