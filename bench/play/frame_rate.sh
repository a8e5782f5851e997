#!/usr/bin/env bash
# Measures the frame rate a player gets, and what the game costs the X server:
# the real game on a private X server with Mesa's software renderer, 10 s idle
# on the title, then a scripted fight of 60 s (the sight weaving, the gun held,
# a missile every 0.7 s, the afterburner now and then). Prints the X server's
# CPU share on the title and in the fight, and the fight's frame rate, read
# from the caption once a second: median, lowest and highest, with the
# game's own CPU share in the fight.
# usage: bench/play/frame_rate.sh [GAME [SECONDS]]   (GAME: build/quorrin)
here=$(cd "$(dirname "$0")" && pwd)
game=$(realpath "${1:-$here/../../build/quorrin}")
source "$here/../../tests/e2e/lib.sh"
source "$here/../fight.sh"
FIGHT_SECONDS=${2:-60}

trap 'kill "${XVFB_PID:-}" 2>/dev/null; rm -rf "$WORK"' EXIT
own_x_server
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy

# A process's CPU time so far, in clock ticks.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Its share of one core since TICKS, SECONDS ago, in percent.
share() { # pid ticks seconds
    echo $((($(ticks "$1") - $2) * 100 / $(getconf CLK_TCK) / $3))
}

start_game "$game"
answer_question n
w=$(wait_window '^(quorrin|[0-9]+ fps)$') || fail "no game window within ${WAIT_SECONDS} s"
wait_caption "$w" '^[0-9]+ fps$' >/dev/null || fail "the frame loop did not start"
xdotool mousemove --window "$w" 400 300
server=$(ticks "$XVFB_PID")
sleep 10
echo "X server on the title, no input: $(share "$XVFB_PID" "$server" 10) % of a core"

game_key "$w" space
server=$(ticks "$XVFB_PID") game=$(ticks "$GAME_PID")
# The caption changes once a second; so is it read.
rates=()
read_caption() { # tenths
    if (($1 >= (${#rates[@]} + 1) * 10)) && [[ $(window_name "$w") =~ ^([0-9]+)\ fps$ ]]; then
        rates+=("${BASH_REMATCH[1]}")
    fi
}
fight "$w" "$FIGHT_SECONDS" read_caption
echo "in the fight: the X server $(share "$XVFB_PID" "$server" "$FIGHT_SECONDS") % of a core," \
    "the game $(share "$GAME_PID" "$game" "$FIGHT_SECONDS") %"
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended during the fight"
game_key "$w" Escape
wait_exit
printf '%s\n' "${rates[@]}" | sort -n | awk '{ r[NR] = $1 }
    END { printf "frame rate in the fight, %d readings: median %d fps, lowest %d, highest %d\n",
                 NR, r[int((NR + 1) / 2)], r[1], r[NR] }'
