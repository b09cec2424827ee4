// The program that the screen-saver host starts on Linux. A program linked
// with the toolkit spends its first tens of milliseconds in the dynamic loader,
// where a SIGTERM would still end it with the signal. This small, statically
// linked launcher blocks the three quit signals at its first instruction and
// hands over to the clock program, which catches the signals and then unblocks
// them: a request to stop that came in the meantime waits, pending, and ends
// the run normally. The process stays the same (exec), so the host's process
// id, window and signals all reach the clock program.
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

constexpr char kProgramName[] = "vespera-clock";

// Where the clock program lies, relative to the directory of this launcher:
// beside it in the build tree, and in its own directory once installed.
const char* const kProgramPlaces[] = {kProgramName, VESPERA_CLOCK_INSTALLED};

// Writes the directory of this launcher's own file into directory; false when
// it cannot be known.
bool ownDirectory(char (&directory)[PATH_MAX], const char* argv0)
{
    const ssize_t length = ::readlink("/proc/self/exe", directory, sizeof directory - 1);
    if (length > 0) {
        directory[length] = '\0';
    } else if (argv0 && std::strchr(argv0, '/') && std::strlen(argv0) < sizeof directory) {
        std::strcpy(directory, argv0);
    } else {
        return false;
    }
    *std::strrchr(directory, '/') = '\0';
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    sigset_t quitSignals;
    sigemptyset(&quitSignals);
    sigaddset(&quitSignals, SIGTERM);
    sigaddset(&quitSignals, SIGINT);
    sigaddset(&quitSignals, SIGHUP);
    sigset_t previous;
    sigprocmask(SIG_BLOCK, &quitSignals, &previous);

    char directory[PATH_MAX];
    if (argc > 0 && ownDirectory(directory, argv[0])) {
        for (const char* place : kProgramPlaces) {
            char path[PATH_MAX];
            if (std::snprintf(path, sizeof path, "%s/%s", directory, place) >= int(sizeof path))
                continue;
            // argv[0] unchanged: the settings stay named after this launcher.
            if (::access(path, X_OK) == 0)
                ::execv(path, argv);
        }
    }
    std::fprintf(stderr, "%s: cannot start %s\n", argc > 0 ? argv[0] : "vespera", kProgramName);
    // Without the clock program the signals are the default ones again.
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    return 127;
}
