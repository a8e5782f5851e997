// Opening and closing the sound: what the mixer's open sees of the user's
// sound variables on each SDL, and a close that hangs still ending the process
// with 0, while one that comes back is not held up.

#include "core/startup.h"

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {
SDL_version g_linked;
// SDL_AUDIODRIVER and PULSE_LATENCY_MSEC as the mixer's open saw them, and
// afterwards; "-" stands for unset.
using Variables = std::pair<std::string, std::string>;
std::vector<Variables> g_opens;
bool g_open_fails;

const char *const kUnset = "-";

Variables variables() {
    const char *driver = std::getenv("SDL_AUDIODRIVER");
    const char *latency = std::getenv("PULSE_LATENCY_MSEC");
    return {driver ? driver : kUnset, latency ? latency : kUnset};
}

void set_variable(const char *name, const char *value) {
    if (std::string(value) == kUnset)
        unsetenv(name);
    else
        setenv(name, value, 1);
}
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
    g_opens.push_back(variables());
    return g_open_fails ? -1 : 0;
}

extern "C" int Mix_AllocateChannels(int channels) {
    return channels;
}

extern "C" int SDL_GL_SetAttribute(SDL_GLattr, int) {
    return 0;
}

namespace {

// The driver is always SDL's or the user's; classic SDL opens without the
// user's latency, which is back as it was right after, whatever the open did.
TEST(SoundOpen, ClassicSdlOpensWithoutTheLatencyAndBothVariablesStayTheUsers) {
    const struct {
        const char *what;
        SDL_version linked;
        const char *driver, *latency; // as the user set them
        bool fails;
        Variables at_open;
    } rows[] = {
        {"classic SDL, nothing set", {1, 2, 15}, kUnset, kUnset, false, {kUnset, kUnset}},
        {"classic SDL, a latency of 60", {1, 2, 15}, kUnset, "60", false, {kUnset, kUnset}},
        {"older classic SDL, a latency of 30", {1, 2, 14}, kUnset, "30", false, {kUnset, kUnset}},
        {"an empty latency", {1, 2, 15}, kUnset, "", false, {kUnset, kUnset}},
        {"an empty driver", {1, 2, 15}, "", kUnset, false, {"", kUnset}},
        {"the user's driver, a latency of 60", {1, 2, 15}, "pulse", "60", false, {"pulse", kUnset}},
        {"an open that fails", {1, 2, 15}, "alsa", "60", true, {"alsa", kUnset}},
        {"SDL 1.2 over SDL2, a latency of 60", {1, 2, 68}, kUnset, "60", false, {kUnset, "60"}},
        {"SDL 1.2 over SDL2, the user's driver", {1, 2, 50}, "pulse", "30", false, {"pulse", "30"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        g_linked = row.linked;
        g_opens.clear();
        g_open_fails = row.fails;
        set_variable("SDL_AUDIODRIVER", row.driver);
        set_variable("PULSE_LATENCY_MSEC", row.latency);
        startup_mixer_and_window();
        EXPECT_EQ(g_opens, std::vector<Variables>{row.at_open});
        EXPECT_EQ(variables(), Variables(row.driver, row.latency));
    }
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("PULSE_LATENCY_MSEC");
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
