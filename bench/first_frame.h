// The moment a start-up bench's child has its first frame: once the paint pass that showed the
// watched widget has finished, the child writes the steady clock (in nanoseconds, the clock that
// the parent reads too) as one line on its standard output, then quits.
#pragma once

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace bench {

inline void report_first_frame_and_quit() {
    // Queued behind the rest of the paint pass, the flush to the screen included.
    QTimer::singleShot(0, qApp, [] {
        std::printf("%lld\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                               std::chrono::steady_clock::now().time_since_epoch())
                                               .count()));
        std::fflush(stdout);
        QCoreApplication::quit();
    });
}

} // namespace bench
