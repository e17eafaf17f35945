// The processor time of the calling thread: the figure to judge on a busy machine, where other
// processes do not count.
#pragma once

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <time.h>
#endif

// Nanoseconds of processor time of the calling thread, or -1 where the platform has no such clock.
inline qint64 thread_cpu_ns() {
#if defined(Q_OS_UNIX) && defined(CLOCK_THREAD_CPUTIME_ID)
    timespec ts;
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) == 0)
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
#endif
    return -1;
}
