// Preloaded into the real game: appends "x y" to the file that
// QUORRIN_WARP_LOG names for every pointer warp the game asks of SDL, then
// lets SDL warp. The log's line count is the number of warps.

#include <SDL/SDL.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern "C" void SDL_WarpMouse(Uint16 x, Uint16 y) {
    using WarpMouse = void (*)(Uint16, Uint16);
    static const auto real = reinterpret_cast<WarpMouse>(dlsym(RTLD_NEXT, "SDL_WarpMouse"));
    static const int log = [] {
        const char *path = std::getenv("QUORRIN_WARP_LOG");
        return path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }();
    if (log >= 0) {
        char line[16];
        int n = std::snprintf(line, sizeof line, "%u %u\n", unsigned(x), unsigned(y));
        // One write a line: the test may read the log at any moment.
        if (write(log, line, size_t(n)) != n)
            std::perror("warp log");
    }
    if (real)
        real(x, y);
}
