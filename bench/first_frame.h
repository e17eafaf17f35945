// The moment a start-up bench's child has its first frame: once the paint pass that showed the
// watched widget has finished, the child writes the monotonic clock (in nanoseconds, the clock
// that the parent reads too) as one line on its standard output, then quits.
#pragma once

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <time.h>

namespace bench {

inline void report_first_frame_and_quit() {
    // Queued behind the rest of the paint pass, the flush to the screen included.
    QTimer::singleShot(0, qApp, [] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
        QCoreApplication::quit();
    });
}

} // namespace bench
