#!/usr/bin/env bash
# Measures the game on a desktop's sound server: the time from a press of the
# gun to its sound coming out of the server, and from Escape to the end of the
# process. The real game on a private X server and a PulseAudio daemon of its
# own (a null sink); press_to_sound.py records the sink in 5 ms blocks while
# it presses the left button, and finds where the sound rises after each press.
# The caller's SDL_AUDIODRIVER and PULSE_LATENCY_MSEC are the player's settings.
# usage: bench/sound/server_latency.sh [GAME [PRESSES]]   (GAME: build/quorrin)
here=$(cd "$(dirname "$0")" && pwd)
game=$(realpath "${1:-$here/../../build/quorrin}")
source "$here/../../tests/e2e/lib.sh"
presses=${2:-20}

trap 'kill "${XVFB_PID:-}" 2>/dev/null; rm -rf "$WORK"' EXIT
own_x_server
own_sound_server
export LIBGL_ALWAYS_SOFTWARE=1
echo "SDL_AUDIODRIVER=${SDL_AUDIODRIVER-(unset)} PULSE_LATENCY_MSEC=${PULSE_LATENCY_MSEC-(unset)}"

start_playing "$game" "the game"
sleep 1.5
python3 "$here/press_to_sound.py" quorrin_test.monitor "$presses" || echo "no press was heard"
pactl list sink-inputs | sed -n 's/^\t*application.name = /stream: /p'

quit_timed "$W" 20
echo "Escape to the end of the process: exit code $EXIT_CODE after $QUIT_MS ms"
