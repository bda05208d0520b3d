#pragma once
// What each harness does first, in its LLVMFuzzerInitialize: a corpus folder
// named on its command line with a final "/" ("corpus/") that does not exist
// yet is made, so that a first run starts on an empty corpus, where libFuzzer
// would stop at the missing folder. A file named without the "/" (an input
// to run again) is left to libFuzzer, which says when it is missing.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace fuzzsupport {

inline void MakeCorpusFolders(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        const std::size_t length = std::strlen(argument);
        if (argument[0] == '-' || length == 0 || argument[length - 1] != '/') continue;
        struct stat status {};
        if (::stat(argument, &status) == 0) continue;
        if (::mkdir(argument, 0777) != 0)
            std::fprintf(stderr, "cannot make the corpus folder %s: %s\n", argument, std::strerror(errno));
    }
}

}  // namespace fuzzsupport
