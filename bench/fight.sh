# A scripted fight as a player flies it, for the benchmarks that play the real
# game: the gun held while the sight weaves slowly across the centre (the first
# wave comes from ahead, so enemies lock on and the missiles find them), a
# missile every 0.7 s, a burst of afterburner every 4.5 s. Needs tests/e2e/lib.sh.

# Fights for SECONDS in the game's window; STEP, when given, is a command run
# at every step of about a twentieth of a second with the tenths gone so far.
fight() { # window seconds [step]
    local w=$1 seconds=$2 step=${3:-:} weave=(0 12 20 12 0 -12 -20 -12)
    local start=${EPOCHREALTIME/./} next_missile=0 next_w=30 t=0
    xdotool mousemove --window "$w" 400 300 mousedown 1
    while ((t < seconds * 10)); do
        xdotool mousemove --window "$w" $((400 + weave[t / 10 % 8])) 300
        if ((t >= next_missile)); then
            xdotool mousedown 3 sleep 0.04 mouseup 3
            next_missile=$((next_missile + 7))
        fi
        if ((t >= next_w)); then
            xdotool keydown w sleep 0.1 keyup w
            next_w=$((next_w + 45))
        fi
        $step "$t"
        sleep 0.05
        t=$(((${EPOCHREALTIME/./} - start) / 100000))
    done
    xdotool mouseup 1
}
