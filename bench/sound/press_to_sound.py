#!/usr/bin/env python3
"""Presses the gun and times its sound out of a PulseAudio server.

Records a source (a sink's monitor) in 5 ms blocks, each stamped with the
time it arrived, while pressing the left mouse button PRESSES times, about
0.7 s apart; for each press, the sound has come when a block is well above
both the level and the loudest block of the 0.3 s before the press (the music
and the engine play on throughout). Prints the median, lowest and highest.
usage: press_to_sound.py SOURCE PRESSES
"""
import ctypes
import math
import statistics
import subprocess
import sys
import threading
import time

PA_STREAM_RECORD = 2
PA_SAMPLE_S16LE = 3
RATE = 22050
BLOCK = 110  # samples: 5 ms


class SampleSpec(ctypes.Structure):
    _fields_ = [("format", ctypes.c_int), ("rate", ctypes.c_uint32),
                ("channels", ctypes.c_uint8)]


class BufferAttr(ctypes.Structure):
    _fields_ = [(name, ctypes.c_uint32)
                for name in ("maxlength", "tlength", "prebuf", "minreq", "fragsize")]


def record(source, blocks, stop):
    """Appends (arrival time, RMS 0..1) for each block until stop is set."""
    pa = ctypes.CDLL("libpulse-simple.so.0")
    pa.pa_simple_new.restype = ctypes.c_void_p
    spec = SampleSpec(PA_SAMPLE_S16LE, RATE, 1)
    default = 0xFFFFFFFF
    attr = BufferAttr(default, default, default, default, BLOCK * 2)  # deliver every block
    err = ctypes.c_int()
    stream = pa.pa_simple_new(None, b"press_to_sound", PA_STREAM_RECORD, source.encode(),
                              b"monitor", ctypes.byref(spec), None, ctypes.byref(attr),
                              ctypes.byref(err))
    if not stream:
        blocks.append(None)
        return
    buf = ctypes.create_string_buffer(BLOCK * 2)
    while not stop.is_set():
        if pa.pa_simple_read(ctypes.c_void_p(stream), buf, BLOCK * 2, ctypes.byref(err)) < 0:
            break
        arrived = time.monotonic()
        samples = memoryview(buf.raw).cast("h")
        blocks.append((arrived, math.sqrt(sum(s * s for s in samples) / BLOCK) / 32768))


def onset(blocks, pressed):
    before = [rms for t, rms in blocks if pressed - 0.3 <= t < pressed]
    if not before:
        return None
    level, loudest = statistics.median(before), max(before)
    for t, rms in blocks:
        if pressed <= t < pressed + 0.5 and rms > max(2.5 * level, 1.3 * loudest, 0.01):
            return (t - pressed) * 1000
    return None


def main():
    source, presses = sys.argv[1], int(sys.argv[2])
    blocks, stop = [], threading.Event()
    recorder = threading.Thread(target=record, args=(source, blocks, stop))
    recorder.start()
    time.sleep(1.0)
    if blocks and blocks[0] is None:
        sys.exit("cannot record " + source)
    pressed = []
    for i in range(presses):
        before = time.monotonic()
        subprocess.run(["xdotool", "mousedown", "1"], check=True)
        pressed.append((before + time.monotonic()) / 2)
        time.sleep(0.06)
        subprocess.run(["xdotool", "mouseup", "1"], check=True)
        time.sleep(0.6 + 0.1 * (i % 3))  # not in step with the music's beat
    time.sleep(0.5)
    stop.set()
    recorder.join()
    found = [ms for ms in (onset(blocks, p) for p in pressed) if ms is not None]
    print("presses %d, sound found after %d" % (presses, len(found)))
    if not found:
        return 1
    print("press to sound: median %.0f ms, lowest %.0f, highest %.0f" %
          (statistics.median(found), min(found), max(found)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
