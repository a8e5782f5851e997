// Opening and closing the sound: which driver the mixer is opened through for
// each SDL and user setting, and a close that hangs still ending the process
// with 0, while one that comes back is not held up.

#include "core/startup.h"

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {
SDL_version g_linked;
std::vector<std::string> g_opens; // SDL_AUDIODRIVER at each open, "unset" for none
int g_opens_that_fail;            // the first ones fail
} // namespace

// Link-time stand-ins for the version SDL reports, the mixer's open and the
// rest of that start-up step, which needs no SDL here.
extern "C" const SDL_version *SDL_Linked_Version(void) {
    return &g_linked;
}

extern "C" int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize) {
    EXPECT_EQ(frequency, 22050);
    EXPECT_EQ(format, AUDIO_U8);
    EXPECT_EQ(channels, 1);
    EXPECT_EQ(chunksize, 1024);
    const char *driver = std::getenv("SDL_AUDIODRIVER");
    g_opens.push_back(driver ? driver : "unset");
    return int(g_opens.size()) <= g_opens_that_fail ? -1 : 0;
}

extern "C" int Mix_AllocateChannels(int channels) {
    return channels;
}

extern "C" int SDL_GL_SetAttribute(SDL_GLattr, int) {
    return 0;
}

namespace {

using Drivers = std::vector<std::string>;

TEST(SoundOpen, ClassicSdlTriesAlsaFirstUnlessTheUserNamesADriver) {
    const struct {
        const char *what;
        SDL_version linked;
        const char *user; // SDL_AUDIODRIVER; null: unset
        int fails;        // opens that fail
        Drivers opens;
        const char *after; // the variable afterwards; null: unset
    } rows[] = {
        {"classic SDL, nothing set", {1, 2, 15}, nullptr, 0, {"alsa"}, nullptr},
        {"older classic SDL", {1, 2, 14}, nullptr, 0, {"alsa"}, nullptr},
        {"an empty variable is as unset", {1, 2, 15}, "", 0, {"alsa"}, nullptr},
        {"ALSA opens nothing: SDL chooses", {1, 2, 15}, nullptr, 1, {"alsa", "unset"}, nullptr},
        {"no device at all", {1, 2, 15}, nullptr, 2, {"alsa", "unset"}, nullptr},
        {"the user's driver", {1, 2, 15}, "pulse", 0, {"pulse"}, "pulse"},
        {"the user's driver opens nothing", {1, 2, 15}, "pulse", 1, {"pulse"}, "pulse"},
        {"SDL 1.2 over SDL2", {1, 2, 68}, nullptr, 0, {"unset"}, nullptr},
        {"SDL 1.2 over SDL2, empty variable", {1, 2, 50}, "", 0, {""}, ""},
        {"SDL 1.2 over SDL2, the user's driver", {1, 2, 68}, "dummy", 0, {"dummy"}, "dummy"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        g_linked = row.linked;
        g_opens.clear();
        g_opens_that_fail = row.fails;
        if (row.user)
            setenv("SDL_AUDIODRIVER", row.user, 1);
        else
            unsetenv("SDL_AUDIODRIVER");
        startup_mixer_and_window();
        EXPECT_EQ(g_opens, row.opens);
        EXPECT_STREQ(std::getenv("SDL_AUDIODRIVER"), row.after);
    }
    unsetenv("SDL_AUDIODRIVER");
}

using Clock = std::chrono::steady_clock;

// In a child process: runs close_within and ends with 3 when it came back
// within `max_ms` and nothing ended the process in the bound's time after,
// with 4 when it came back too late.
[[noreturn]] void close_and_linger(int close_ms, int bound_ms, int max_ms) {
    Clock::time_point start = Clock::now();
    close_within(
        [close_ms] {
            if (close_ms >= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(close_ms));
                return;
            }
            // Never comes back, as far as any bound goes.
            sleep(10);
            _exit(9);
        },
        bound_ms);
    if (Clock::now() - start > std::chrono::milliseconds(max_ms))
        _exit(4);
    std::this_thread::sleep_for(std::chrono::milliseconds(bound_ms + 500));
    _exit(3);
}

TEST(SoundClose, AHangingCloseEndsTheProcessWithZeroAndOthersAreNotHeldUp) {
    const struct {
        const char *what;
        int close_ms; // how long the close takes; -1: never comes back
        int bound_ms;
        int max_ms; // close_within must come back within this
        int exit_code;
    } rows[] = {
        {"a close that comes back at once", 0, 2000, 1000, 3},
        {"a slow close inside the bound", 300, 2000, 1300, 3},
        {"a close that never comes back", -1, 500, 0, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        Clock::time_point start = Clock::now();
        EXPECT_EXIT(close_and_linger(row.close_ms, row.bound_ms, row.max_ms),
                    ::testing::ExitedWithCode(row.exit_code), "");
        if (row.close_ms < 0) {
            EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(row.bound_ms + 3000));
        }
    }
}

} // namespace
