// The fakes' definitions. Being part of the test program, they win over the
// same names in SDL, SDL_mixer and the C and C++ runtimes.
#include "fakes.h"

#include "core/objects.h"
#include "core/startup.h"

#include <SDL/SDL_mixer.h>

#include <cstdlib>
#include <new>

#include <unistd.h>

namespace fake {

Uint32 ticks;
std::vector<MixCall> mix;
int next_channel;
int rand_fixed = -1;
std::vector<int> rand_script;
long rand_calls;
int alloc_budget = -1;
int large_alloc_budget = -1;
long large_allocs_refused;
std::deque<SDL_Event> events;
bool quit_hangs;
std::vector<std::string> calls;
// Seed state of the fallback sequence: srand sets it and reset puts it back to 1, so tests that
// never seed all see the same numbers.
static unsigned rand_state = 1;

// Puts each fake back to its start. A mixer play then answers channel 5, so plays succeed unless a
// test sets next_channel to -1.
void reset() {
    ticks = 0;
    mix.clear();
    next_channel = 5;
    rand_fixed = -1;
    rand_script.clear();
    rand_calls = 0;
    alloc_budget = -1;
    large_alloc_budget = -1;
    large_allocs_refused = 0;
    rand_state = 1;
    events.clear();
    quit_hangs = false;
    calls.clear();
    mix.reserve(256); // recording a call never needs a large allocation
}

void set_time(double seconds) {
    // Rounds to the nearest millisecond, so 12.25 s gives 12250 and a product such as 999.9999
    // still gives 1000 rather than 999.
    ticks = (Uint32)(seconds * 1000.0 + 0.5);
}

// Counts calls by name over the whole mixer log since the last reset.
int count_calls(const std::string &fn) {
    int n = 0;
    for (const MixCall &c : mix)
        n += c.fn == fn;
    return n;
}

// Gives the names used in the "input <event>" entries; any other type appears as its number.
static std::string event_name(Uint8 type) {
    switch (type) {
    case SDL_KEYDOWN:
        return "key";
    case SDL_VIDEORESIZE:
        return "resize";
    case SDL_USEREVENT:
        return "frame";
    default:
        return std::to_string(type);
    }
}

} // namespace fake

using fake::mix;

extern "C" {

Uint32 SDL_GetTicks(void) {
    return fake::ticks;
}

int Mix_PlayChannelTimed(int channel, Mix_Chunk *chunk, int loops, int ticks) {
    mix.push_back({"Mix_PlayChannelTimed", channel, chunk, loops, ticks});
    return fake::next_channel;
}

int Mix_SetDistance(int channel, Uint8 distance) {
    mix.push_back({"Mix_SetDistance", channel, nullptr, distance, 0});
    return 1;
}

int Mix_Volume(int channel, int volume) {
    mix.push_back({"Mix_Volume", channel, nullptr, volume, 0});
    return 128;
}

int Mix_VolumeMusic(int volume) {
    mix.push_back({"Mix_VolumeMusic", 0, nullptr, volume, 0});
    return 128;
}

int Mix_PlayMusic(Mix_Music *music, int loops) {
    mix.push_back({"Mix_PlayMusic", 0, music, loops, 0});
    return 0;
}

int Mix_HaltChannel(int channel) {
    mix.push_back({"Mix_HaltChannel", channel, nullptr, 0, 0});
    return 0;
}

// Takes a source in a fixed order: the script from its front, then the fixed value, then the
// seeded sequence. Every call is counted, scripted ones too.
int rand(void) noexcept {
    fake::rand_calls++;
    if (!fake::rand_script.empty()) {
        int v = fake::rand_script.front();
        fake::rand_script.erase(fake::rand_script.begin());
        return v;
    }
    if (fake::rand_fixed >= 0)
        return fake::rand_fixed;
    // From state 1, the state becomes 1103527590, and bits 16 and up give 16838.
    fake::rand_state = fake::rand_state * 1103515245u + 12345u;
    return (int)((fake::rand_state >> 16) & 0x7fff);
}

void srand(unsigned seed) noexcept {
    fake::rand_state = seed;
}

// Hands out the queued events one at a time. An empty queue answers 0, which ends events_pump's
// loop.
int SDL_PollEvent(SDL_Event *event) {
    if (fake::events.empty())
        return 0;
    *event = fake::events.front();
    fake::events.pop_front();
    return 1;
}

void SDL_Quit(void) {
    // The 10 s sleep outlasts sdl_close's 2000 ms bound. A test expecting exit 0 therefore sees
    // the watchdog end the process, not this 9.
    if (fake::quit_hangs) {
        sleep(10);
        _exit(9);
    }
}

void SDL_WM_SetCaption(const char *title, const char *icon) {
    fake::calls.push_back(std::string("caption ") + title + (icon ? " with an icon title" : ""));
}

// render_frame, video_init and input_handle_event under the C++ names that
// the linker wraps.
void __wrap__Z12render_framev() {
    fake::calls.push_back("render");
}

void __wrap__Z10video_initv() {
    fake::calls.push_back("video_init " + std::to_string(g_screen_w) + "x" +
                          std::to_string(g_screen_h));
}

void __real__Z18input_handle_eventPK9SDL_Event(const SDL_Event *event);
// Records the event first and then hands it to the real handler under its __real_ name. Each
// "input" entry therefore follows whatever events_pump did for that event.
void __wrap__Z18input_handle_eventPK9SDL_Event(const SDL_Event *event) {
    fake::calls.push_back("input " + fake::event_name(event->type));
    __real__Z18input_handle_eventPK9SDL_Event(event);
}

} // extern "C"

static void *take(std::size_t size) {
    // Only sizes above a GameObject count against the budget. With a budget of 1, the first large
    // allocation passes and the second is refused and counted.
    if (size > sizeof(GameObject) && fake::large_alloc_budget >= 0) {
        if (fake::large_alloc_budget == 0) {
            fake::large_allocs_refused++;
            return nullptr;
        }
        fake::large_alloc_budget--;
    }
    // A size of 0 asks for 1 byte, so the throwing form does not read a null answer to malloc(0)
    // as a failure.
    return std::malloc(size ? size : 1);
}

void *operator new(std::size_t size) {
    void *p = take(size);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void operator delete(void *p) noexcept {
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept {
    std::free(p);
}

// Records come from the nothrow form; a budget makes it fail on demand.
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
    // Counts down one per call. At 0 every nothrow allocation fails, and until then the large
    // budget still applies through take.
    if (fake::alloc_budget == 0)
        return nullptr;
    if (fake::alloc_budget > 0)
        fake::alloc_budget--;
    return take(size);
}
