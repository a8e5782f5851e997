#!/usr/bin/env bash
# The game on a desktop's sound server: a PulseAudio daemon of this test's own,
# with one null sink, playing into nothing but its monitor. With nothing set,
# with PULSE_LATENCY_MSEC (set against crackle) and with the user's choice of
# SDL's PulseAudio driver, the game's sound must reach the server and play on
# without a dropout while the gun is held, and Escape must end the game with 0
# within a few seconds; with no server at all it plays silently.
#   sound_server_test.sh GAME
here=$(dirname "$0")
source "$here/lib.sh"
game=$1
own_x_server
trap 'kill "$XVFB_PID" 2>/dev/null; rm -rf "$WORK"' EXIT
own_sound_server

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

# Plays with the variables given set and the others unset: the game's stream
# reaches the server, and over 5 s with the gun held the sink, once the first
# sound has come, never falls silent for 0.3 s (the engine sounds throughout).
play_on_server() { # what [VARIABLE=value...]
    local what=$1 first longest gaps
    shift
    unset SDL_AUDIODRIVER PULSE_LATENCY_MSEC
    (($#)) && export "$@"
    start_playing "$game" "$what"
    wait_until "$what: the game's sound never reached the server" game_stream
    xdotool mousemove --window "$W" 400 300 mousedown 1
    timeout 5 parec -d quorrin_test.monitor --format=s16le --rate=22050 --channels=1 \
        >"$WORK/sink.raw" 2>/dev/null
    xdotool mouseup 1
    read -r first longest gaps < <(python3 "$here/sink_silence.py" "$WORK/sink.raw")
    [[ $first != -1 ]] || fail "$what: the sink played nothing in 5 s of play"
    awk -v s="$longest" 'BEGIN { exit !(s < 0.3) }' ||
        fail "$what: the sink fell silent for $longest s ($gaps gaps of 30 ms or more)"
    echo "$what: sound from $first s, longest silence after it $longest s"
    expect_quick_quit "$W" 5 "$what"
}

play_on_server "nothing set"
play_on_server "PULSE_LATENCY_MSEC=60" PULSE_LATENCY_MSEC=60
play_on_server "PULSE_LATENCY_MSEC=30" PULSE_LATENCY_MSEC=30
play_on_server "SDL_AUDIODRIVER=pulse PULSE_LATENCY_MSEC=60" SDL_AUDIODRIVER=pulse \
    PULSE_LATENCY_MSEC=60

# No sound server and no sound card: the game plays silently.
kill "$PULSE_PID"
wait "$PULSE_PID" 2>/dev/null
unset SDL_AUDIODRIVER PULSE_LATENCY_MSEC
start_playing "$game" "no sound server"
sleep 2
kill -0 "$GAME_PID" 2>/dev/null || fail "no sound server: the game ended while playing"
expect_quick_quit "$W" 5 "no sound server"
echo "PASS"
