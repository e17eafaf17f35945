// Start-up to the first painted frame: the editor's start-up (application object, settings,
// cloud user id, cell images, main window) until its level view has painted once, against a bare
// Qt main window (bench_bare_window) with the same menu bar and a central widget of the view's
// size doing the same. Each run is a fresh process.
//
//   bench_startup [runs]     times both programs in pairs, each pair in a drawn order (default
//                            15 runs of each), and prints the medians of the time to the first
//                            frame (as each child reports it), the time until the process has
//                            ended, processor time and peak memory, their ratios, and the
//                            median of the pairs' ratios of the first frame
//   bench_startup --child    one editor start-up; quits after the level view's first paint
//   bench_startup --menus    the editor's menus as bench/menu_listing.h lists them
//
// Before timing, the editor's menus are compared with the baseline's: a baseline whose menus
// have fallen behind the editor's is reported, and nothing is timed.
//
// Both programs of a pair run on one processor (on Linux), the pairs taking the processors in
// turn, so that a virtual machine's processors of unequal speed weigh the same on both sides;
// `taskset -c N bench_startup` keeps every run on processor N. Where a processor's speed
// changes during the run, the median of the pairs' ratios is the steadier figure.
//
// The settings store and the data folder are temporary, never the user's. Without QT_QPA_PLATFORM
// set, the runs use the offscreen platform with one screen large enough for the whole window, so
// that neither window is cut down to the screen.
#include "app/main_window.h"
#include "bench/first_frame.h"
#include "bench/large_screen.h"
#include "bench/menu_listing.h"
#include "dialogs/prompts.h"
#include "prefs/prefs.h"
#include "view/cell_images.h"
#include "view/level_view.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#ifdef __linux__
#include <sched.h>
#endif
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#define VARNISK_CAN_SPAWN 1
#endif

namespace {

// The folder a child keeps its settings and data in, made by the timing parent.
const char *const HOME_VARIABLE = "VARNISK_BENCH_HOME";

class QuitAfterPaint : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && !painted) {
            if (on_paint)
                on_paint();
            painted = true;
            bench::report_first_frame_and_quit();
        }
        return QObject::eventFilter(watched, event);
    }
    bool painted = false;
    std::function<void()> on_paint;
};

// The editor's start-up, as the program runs it, with a private settings file. With
// VARNISK_STARTUP_PHASES set it prints the processor time each phase took, in all and on the main
// thread, and the wall time (what the main thread spent waiting shows as the difference), the
// resident memory and page faults after it (on a virtual machine a first touch
// of a page can cost more than what is then written to it).
int run_child(int argc, char **argv, bool list_menus) {
    const bool phases = qEnvironmentVariableIsSet("VARNISK_STARTUP_PHASES");
    double last = 0, last_main = 0, last_wall = 0;
    const auto phase = [&](const char *name) {
#ifdef VARNISK_CAN_SPAWN
        if (!phases)
            return;
        const auto ms = [](clockid_t clock) {
            timespec t{};
            clock_gettime(clock, &t);
            return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
        };
        const double now = ms(CLOCK_PROCESS_CPUTIME_ID), now_main = ms(CLOCK_THREAD_CPUTIME_ID),
                     wall = ms(CLOCK_MONOTONIC);
        long pages = 0, resident = 0;
        if (FILE *f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
                resident = 0;
            std::fclose(f);
        }
        rusage ru{};
        getrusage(RUSAGE_SELF, &ru);
        std::fprintf(stderr,
                     "%-24s %6.1f ms, main thread %6.1f ms, wall %6.1f ms; then %5.1f MiB, %5ld "
                     "faults\n",
                     name, now - last, now_main - last_main, last_wall ? wall - last_wall : 0.0,
                     double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024 * 1024),
                     ru.ru_minflt);
        last = now;
        last_main = now_main;
        last_wall = wall;
#else
        Q_UNUSED(name);
        Q_UNUSED(phases);
        Q_UNUSED(last);
        Q_UNUSED(last_main);
        Q_UNUSED(last_wall);
#endif
    };
    phase("before the application");
    // The settings file and the recovery folder (in the data folder) are in a temporary folder,
    // never the user's. The timing parent makes a fresh one for each run, so that the bare window
    // and the editor are timed without the bench's own set-up; run alone, the child makes it.
    std::optional<QTemporaryDir> own_home;
    QString home = qEnvironmentVariable(HOME_VARIABLE);
    if (home.isEmpty()) {
        own_home.emplace();
        home = own_home->path();
    }
    qputenv("XDG_DATA_HOME", QFile::encodeName(home));
    QApplication app(argc, argv);
    phase("application object");
    prefs::Settings settings(QDir(home).filePath(QStringLiteral("settings.ini")));
    phase("settings");
    level_widget::_load_images(QStringLiteral(VARNISK_BENCH_IMAGES_DIR));
    phase("cell images");
    const dialogs::Prompts prompts;
    editor::MainWindow window(settings, prompts);
    phase("main window");
    if (list_menus) {
        std::fputs(bench::list_menus(window.menuBar()).toUtf8().constData(), stdout);
        return 0;
    }
    QuitAfterPaint quit;
    quit.on_paint = [&] { phase("until the view paints"); };
    window.view()->installEventFilter(&quit);
    window.show();
    phase("show");
    const int rc = app.exec();
    phase("the view's first paint");
    return quit.painted ? rc : 3;
}

#ifdef VARNISK_CAN_SPAWN
struct Sample {
    double frame_ms; // from the start until the first frame is shown
    double ms;       // until the process has ended
    double cpu_ms;   // user and system time of the process
    long peak_kib;
    int status;
    std::string output;
};

// Runs the program to its end; on Linux, with a processor number, on that processor alone.
Sample spawn(const std::string &program, const std::vector<std::string> &args, int processor) {
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0)
        return {};
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
#ifdef __linux__
        if (processor >= 0) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(processor, &one);
            sched_setaffinity(0, sizeof one, &one);
        }
#else
        (void)processor;
#endif
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    std::string said;
    char buffer[256];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, std::size_t(got));
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    const auto since_start = [&](std::chrono::steady_clock::duration d) {
        return std::chrono::duration<double, std::milli>(d - start.time_since_epoch()).count();
    };
    const double ms = since_start(end.time_since_epoch());
    const long long frame_ns = std::atoll(said.c_str());
    const double frame_ms = frame_ns > 0 ? since_start(std::chrono::nanoseconds(frame_ns)) : 0;
    const double cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                          (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return {frame_ms, ms, cpu_ms, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            said};
}

// The processors this process may run on; one "any" (-1) where that cannot be asked.
std::vector<int> usable_processors() {
    std::vector<int> found;
#ifdef __linux__
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        for (int n = 0; n < CPU_SETSIZE; ++n)
            if (CPU_ISSET(n, &allowed))
                found.push_back(n);
#endif
    if (found.empty())
        found.push_back(-1);
    return found;
}

template <typename T> double median(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? double(v[m]) : (double(v[m - 1]) + double(v[m])) / 2;
}

// The lines of one listing that the other lacks.
std::vector<std::string> lines_missing(const std::string &from, const std::string &in) {
    std::set<std::string> present;
    std::istringstream in_lines(in);
    for (std::string line; std::getline(in_lines, line);)
        present.insert(line);
    std::vector<std::string> missing;
    std::istringstream from_lines(from);
    for (std::string line; std::getline(from_lines, line);)
        if (!present.count(line))
            missing.push_back(line);
    return missing;
}

// Whether the baseline has the editor's menus; where it has not, says what differs.
bool same_menus(const std::string &editor, const std::string &bare) {
    QTemporaryDir home;
    qputenv(HOME_VARIABLE, QFile::encodeName(home.path()));
    const Sample e = spawn(editor, {"--menus"}, -1), b = spawn(bare, {"--menus"}, -1);
    if (e.status == 0 && b.status == 0 && !e.output.empty() && e.output == b.output)
        return true;
    std::fprintf(stderr, "The baseline's menus are not the editor's: bring the table in "
                         "bench_bare_window.cpp in line with the editor's menus.\n");
    for (const std::string &line : lines_missing(e.output, b.output))
        std::fprintf(stderr, "  editor only: %s\n", line.c_str());
    for (const std::string &line : lines_missing(b.output, e.output))
        std::fprintf(stderr, "  baseline only: %s\n", line.c_str());
    return false;
}

std::string folder_of(const char *path) {
    const std::string p(path);
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string(".") : p.substr(0, slash);
}
#endif

} // namespace

int main(int argc, char **argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--child") == 0 || std::strcmp(argv[1], "--menus") == 0))
        return run_child(argc, argv, std::strcmp(argv[1], "--menus") == 0);
    QTemporaryDir screen_dir;
    const QByteArray large_screen = bench::large_offscreen_screen(screen_dir);
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
#ifdef VARNISK_CAN_SPAWN
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string me = n > 0 ? std::string(self, n) : std::string(argv[0]);
    const std::string bare = folder_of(me.c_str()) + "/bench_bare_window";

    // The menus are compared as they are at the default settings on the large screen: on a
    // smaller one the editor opens its board smaller, and an entry's text follows the zoom.
    qputenv("QT_QPA_PLATFORM", large_screen);
    if (!same_menus(me, bare))
        return 1;
    if (!chosen.isEmpty())
        qputenv("QT_QPA_PLATFORM", chosen);

    std::vector<double> editor_frame, bare_frame, editor_ms, bare_ms, editor_cpu, bare_cpu,
        pair_ratio;
    std::vector<long> editor_kib, bare_kib;
    // Both programs of a pair run on the same processor, the pairs taking the processors this
    // process may use in turn: a virtual machine's processors can differ in speed by a third,
    // and which one is slow changes from minute to minute. Which program of a pair goes first is
    // drawn anew for each pair: the one started right after the other's exit was seen to run up
    // to a third slower on an unpinned virtual machine.
    const std::vector<int> processors = usable_processors();
    std::mt19937 coin(20261216);
    for (int i = 0; i < runs + 1; ++i) {
        const int processor = processors[std::size_t(i) % processors.size()];
        Sample b{}, e{};
        const auto run_bare = [&] {
            // The editor's view at the default settings: the 25 × 14 board at cell size 60.
            b = spawn(bare, {"1500", "1200"}, processor);
        };
        const auto run_editor = [&] {
            QTemporaryDir home;
            qputenv(HOME_VARIABLE, QFile::encodeName(home.path()));
            e = spawn(me, {"--child"}, processor);
        };
        if (coin() % 2) {
            run_bare();
            run_editor();
        } else {
            run_editor();
            run_bare();
        }
        if (b.status != 0 || e.status != 0 || b.frame_ms <= 0 || e.frame_ms <= 0) {
            std::fprintf(stderr, "a run failed: bare %d, editor %d\n", b.status, e.status);
            return 1;
        }
        if (i == 0)
            continue; // the first pair warms the file cache
        bare_frame.push_back(b.frame_ms);
        editor_frame.push_back(e.frame_ms);
        pair_ratio.push_back(e.frame_ms / b.frame_ms);
        bare_ms.push_back(b.ms);
        bare_cpu.push_back(b.cpu_ms);
        editor_cpu.push_back(e.cpu_ms);
        editor_ms.push_back(e.ms);
        bare_kib.push_back(b.peak_kib);
        editor_kib.push_back(e.peak_kib);
    }
    const double bf = median(bare_frame), ef = median(editor_frame);
    const double bm = median(bare_ms), em = median(editor_ms);
    const double bk = median(bare_kib), ek = median(editor_kib);
    const double bc = median(bare_cpu), ec = median(editor_cpu);
    std::printf("platform: %s, %d runs of each on %zu processor(s), medians\n",
                qgetenv("QT_QPA_PLATFORM").constData(), runs, processors.size());
    std::printf("                  first frame | exited   | processor | peak memory\n");
    std::printf("bare main window: %8.1f ms | %5.1f ms | %6.1f ms | %5.1f MiB\n", bf, bm, bc,
                bk / 1024);
    std::printf("editor:           %8.1f ms | %5.1f ms | %6.1f ms | %5.1f MiB\n", ef, em, ec,
                ek / 1024);
    std::printf("ratio editor/bare: first frame %.2f, exited %.2f, processor %.2f, peak memory "
                "%.2f\n",
                ef / bf, em / bm, ec / bc, ek / bk);
    std::printf("median of the pairs' ratios, first frame: %.2f\n", median(pair_ratio));
    return 0;
#else
    std::fprintf(stderr, "run with --child under an outside timer on this platform\n");
    return 2;
#endif
}
