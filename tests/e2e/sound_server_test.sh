#!/usr/bin/env bash
# The game on a desktop's sound server: a PulseAudio daemon of this test's own,
# with one null sink, playing into nothing but its monitor. With
# PULSE_LATENCY_MSEC=60 (set against crackle) the game's sound must reach the
# server and Escape must end the game with 0 within a few seconds; the same
# when the user names SDL's PulseAudio driver, and with no server at all.
#   sound_server_test.sh GAME
source "$(dirname "$0")/lib.sh"
game=$1
own_x_server
trap 'kill "$XVFB_PID" 2>/dev/null; rm -rf "$WORK"' EXIT
own_sound_server
export PULSE_LATENCY_MSEC=60
unset SDL_AUDIODRIVER

# Presses Escape and expects the game to end with 0 within SECONDS.
expect_quick_quit() { # window seconds what
    quit_timed "$1" "$2"
    [[ $EXIT_CODE == 0 ]] || fail "$3: Escape gave exit code $EXIT_CODE (within $2 s)"
    echo "$3: Escape ended the game with 0 in $QUIT_MS ms"
}

# A stream of the game's own process is playing into the server.
game_stream() {
    SEEN="no stream of process $GAME_PID: $(pactl list short sink-inputs 2>&1)"
    pactl list sink-inputs 2>/dev/null | grep -q "application.process.id = \"$GAME_PID\""
}

# The RMS amplitude (0 to 1) of what the sink plays over two seconds.
sink_rms() {
    timeout 2 parec -d quorrin_test.monitor --format=s16le --rate=22050 --channels=1 \
        >"$WORK/sink.raw" 2>/dev/null
    sox -t raw -e signed -b 16 -r 22050 -c 1 "$WORK/sink.raw" -n stat 2>&1 |
        sed -n 's/^RMS *amplitude: *//p'
}
not_silent() {
    local rms
    rms=$(sink_rms)
    SEEN="the sink's RMS is ${rms:-unknown}"
    awk -v r="${rms:-0}" 'BEGIN { exit !(r > 0.005) }'
}

# The game's own choice of driver.
start_playing "$game" "the game's own driver"
wait_until "the game's sound never reached the server" game_stream
wait_until "the sink plays silence while the game plays" not_silent
echo "the game's own driver: its stream plays into the server, $SEEN"
expect_quick_quit "$W" 5 "the game's own driver"

# SDL's PulseAudio driver, named by the user: the sound is the library's
# affair, but Escape must still end the game.
export SDL_AUDIODRIVER=pulse
start_playing "$game" "SDL_AUDIODRIVER=pulse"
sleep 3
expect_quick_quit "$W" 6 "SDL_AUDIODRIVER=pulse"
unset SDL_AUDIODRIVER

# No sound server and no sound card: the game plays silently.
kill "$PULSE_PID"
wait "$PULSE_PID" 2>/dev/null
start_playing "$game" "no sound server"
sleep 2
kill -0 "$GAME_PID" 2>/dev/null || fail "no sound server: the game ended while playing"
expect_quick_quit "$W" 5 "no sound server"
echo "PASS"
