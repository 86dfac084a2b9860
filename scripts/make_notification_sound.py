#!/usr/bin/env python3
"""Writes assets/notification.wav, the short chime played on new unread
messages: two soft bell-like notes rising a fifth, 16-bit mono PCM at
44.1 kHz, well below full scale. Pure Python: no audio library."""
import math
import struct
import sys
import wave
from pathlib import Path

RATE = 44100
PEAK = 0.42  # of full scale: a cue beside other programs, not an alarm
# (start in seconds, frequency in Hz, length in seconds)
NOTES = [(0.0, 880.0, 0.30), (0.11, 1318.5, 0.34)]
LENGTH = 0.45
ATTACK = 0.004
FADE_OUT = 0.03


def note_sample(t, frequency, length):
    if t < 0 or t >= length:
        return 0.0
    attack = min(1.0, t / ATTACK)
    decay = math.exp(-t * 9.0)
    # A little of the second and third partials makes it a bell, not a beep.
    tone = (math.sin(2 * math.pi * frequency * t)
            + 0.28 * math.sin(2 * math.pi * 2 * frequency * t) * math.exp(-t * 14.0)
            + 0.08 * math.sin(2 * math.pi * 3 * frequency * t) * math.exp(-t * 22.0))
    return attack * decay * tone


def samples():
    count = int(LENGTH * RATE)
    raw = []
    for i in range(count):
        t = i / RATE
        value = sum(note_sample(t - start, f, length) * (0.8 if n == 0 else 1.0)
                    for n, (start, f, length) in enumerate(NOTES))
        # No click at the end, whatever is still ringing.
        tail = (LENGTH - t) / FADE_OUT
        raw.append(value * min(1.0, tail))
    top = max(abs(v) for v in raw)
    return [int(round(v / top * PEAK * 32767)) for v in raw]


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else \
        Path(__file__).resolve().parent.parent / "assets" / "notification.wav"
    with wave.open(str(out), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", s) for s in samples()))
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
