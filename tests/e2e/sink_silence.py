#!/usr/bin/env python3
"""Finds the dropouts in a recording of a sound server's sink.

Reads raw signed 16-bit mono samples at 22050 Hz (parec's output) and prints,
in seconds, when the first sound came, the longest run of digital silence
after it, and how many such runs lasted 30 ms or more: "FIRST LONGEST GAPS".
A sink that is idle plays exact zeros, and the game's engine sounds
throughout play, so each run of zeros after the first sound is a dropout.
FIRST is -1 when the recording holds no sound at all.
usage: sink_silence.py RAW
"""
import array
import sys

RATE = 22050
GAP = RATE * 30 // 1000


def main():
    samples = array.array("h")
    with open(sys.argv[1], "rb") as raw:
        data = raw.read()
    samples.frombytes(data[: len(data) // 2 * 2])
    first = next((i for i, s in enumerate(samples) if s), None)
    if first is None:
        print("-1 0 0")
        return
    longest = gaps = run = 0
    for s in samples[first:]:
        if s:
            gaps += run >= GAP
            run = 0
        else:
            run += 1
            longest = max(longest, run)
    gaps += run >= GAP
    print("%.3f %.3f %d" % (first / RATE, longest / RATE, gaps))


if __name__ == "__main__":
    main()
