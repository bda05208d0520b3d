// Loaded into the program under test (LD_PRELOAD) by the end-to-end test:
// every rename into the folder QUILLARY_SLOW_RENAMES_IN (or a folder inside
// it) waits QUILLARY_SLOW_RENAMES_MS milliseconds first, so that the test
// can end the program while a rename of pictures is under way, at a moment
// it chooses. Nothing else of the program changes.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static void waitFor(const char* target) {
    const char* folder = getenv("QUILLARY_SLOW_RENAMES_IN");
    const char* delay = getenv("QUILLARY_SLOW_RENAMES_MS");
    if (!folder || !delay || !target) return;
    const size_t length = strlen(folder);
    if (length == 0 || strncmp(target, folder, length) != 0 || target[length] != '/') return;
    const long ms = atol(delay);
    struct timespec left = {ms / 1000, (ms % 1000) * 1000000L};
    // A signal on the way (SIGTERM) does not shorten the wait.
    const int saved = errno;
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {}
    errno = saved;
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) {
    static int (*real)(int, const char*, int, const char*, unsigned int);
    if (!real) real = (int (*)(int, const char*, int, const char*, unsigned int))dlsym(RTLD_NEXT, "renameat2");
    waitFor(to);
    return real(fromFolder, from, toFolder, to, flags);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    static int (*real)(int, const char*, int, const char*);
    if (!real) real = (int (*)(int, const char*, int, const char*))dlsym(RTLD_NEXT, "renameat");
    waitFor(to);
    return real(fromFolder, from, toFolder, to);
}

int rename(const char* from, const char* to) {
    static int (*real)(const char*, const char*);
    if (!real) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    waitFor(to);
    return real(from, to);
}
