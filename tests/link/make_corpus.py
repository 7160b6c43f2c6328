#!/usr/bin/env python3
"""Writes the crafted seed corpus of the link fuzz targets (tests/link/corpus).

Input layouts are described in fuzz_targets.h. The corpus is committed; run
this again only to change it.
"""
import os
import random
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def seal(item, start):
    for i in range(5):
        word = (1 + sum(item[: start + 2 * i])) & 0xFFFF
        item[start + 2 * i] = word & 0xFF
        item[start + 2 * i + 1] = word >> 8
    return item


def frame(model=26, clock=1, mode=1, fill=None):
    f = bytearray(128)
    if fill is not None:
        f[:] = bytes([fill]) * 128
    f[0] = 1
    f[1] = model
    f[2:5] = ((clock >> 16) & 0xFFFFFF).to_bytes(3, "little")
    f[5:7] = (clock & 0xFFFF).to_bytes(2, "little")
    f[7] = mode
    return seal(f, 118)


def block(number=1, count=2, rep=0, model=26, rng=None):
    b = bytearray(512)
    if rng is not None:
        b[2:497] = bytes(rng.randrange(256) for _ in range(495))
    b[0] = 5
    b[1] = count
    b[497] = rep
    b[499] = model
    b[500:502] = number.to_bytes(2, "little")
    return seal(b, 502)


def parse_input(n, options, count, pieces, size=None):
    buf = bytearray(size if size is not None else max(at + len(p) for at, p in pieces))
    for at, p in pieces:
        buf[at:at + len(p)] = p
    return bytes([n, options]) + struct.pack("<i", count) + bytes(buf)


def write(target, name, data):
    d = os.path.join(HERE, "corpus", target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def main():
    rng = random.Random(4)
    known = 1
    # Frames.
    write("parse", "frame_at_0", parse_input(0, known, 128, [(0, frame())]))
    write("parse", "frame_count_127", parse_input(0, known, 127, [(0, frame())]))
    write("parse", "frame_negative_count", parse_input(0, known, -1, [(0, frame())]))
    write("parse", "frame_huge_count", parse_input(0, known, 0x7FFFFFFF, [(0, frame())]))
    write("parse", "frames_many", parse_input(0, known | 8, 8192,
                                             [(128 * i, frame(clock=10 + i, mode=i)) for i in range(64)]))
    write("parse", "frames_clock_back", parse_input(0, known | 8, 384,
                                                    [(0, frame(clock=900)), (128, frame(clock=5)), (256, frame(clock=5))]))
    write("parse", "frame_all_ones", parse_input(0, known, 128, [(0, frame(model=29, clock=0xFFFFFFFFFF, mode=255, fill=0xFF))]))
    write("parse", "frame_model_30", parse_input(0, known, 128, [(0, seal(bytearray(frame(model=30)), 118))]))
    write("parse", "frame_at_7678_noise", parse_input(0, known, 8192,
                                                      [(7678, frame(clock=77)), (7806, bytes(rng.randrange(256) for _ in range(386)))]))
    write("parse", "frame_tables_modes", parse_input(3, known | 4, 640,
                                                     [(128 * i, frame(clock=1 + i, mode=30 + i)) for i in range(5)]))
    write("parse", "frame_parallel_reply", parse_input(2, known | 2 | 0x20, 128, [(0, frame(model=28, clock=3, mode=72))]))
    # Blocks.
    b = block(number=5, count=40, rng=rng)
    b2 = bytearray(b)
    b2[497] = 1
    seal(b2, 502)
    write("parse", "block_twice_master", parse_input(0, known, 1024, [(0, b), (512, b2)]))
    write("parse", "block_twice_slave", parse_input(7, known, 1024, [(0, b), (512, b2)]))
    write("parse", "block_twice_model_unknown", parse_input(0, 0, 1024, [(0, b), (512, b2)]))
    write("parse", "block_twice_m4", parse_input(0, known | 0x30 | 8, 1024, [(0, b), (512, b2)]))
    write("parse", "frame_then_block", parse_input(0, known, 640, [(0, frame(clock=9)), (128, block(number=6))]))
    write("parse", "block_at_7678", parse_input(0, known, 8192, [(7678, block(number=7))]))
    write("parse", "block_at_7679", parse_input(0, known, 8192, [(7679, block(number=8))]))
    full = block(number=9, count=33, rep=0, rng=rng)
    full[2:497] = b"\xff" * 495
    seal(full, 502)
    full2 = bytearray(full)
    full2[498] = 7
    seal(full2, 502)
    write("parse", "block_all_ones_records", parse_input(0, known, 1024, [(0, full), (512, full2)]))
    # Noise and would-be items.
    write("parse", "all_ff", parse_input(0, known, 8192, [(0, b"\xff" * 8192)]))
    write("parse", "candidates_01_1a", parse_input(0, known, 8192, [(0, b"\x01\x1a" * 4096)]))
    write("parse", "candidates_05", parse_input(0, known, 8192, [(0, (b"\x05" + b"\x1a" * 511) * 16)]))
    write("parse", "random", parse_input(4, known | 4, 8192, [(0, bytes(rng.randrange(256) for _ in range(8192)))]))
    # Log records and encoder reals.
    write("record", "worked_vector", bytes([0]) + bytes([12, 7, 0x54, 0x3B, 1, 2, 1, 2, 3, 0xC0, 0x10, 0x21, 0, 0x81, 0]))
    write("record", "all_ones", bytes([3]) + b"\xff" * 15)
    write("record", "zeros", bytes(16))
    write("record", "short", bytes([1, 2, 3]))
    reals = [0.0, -0.0, 1.0, -1.0, 12.5, 1e15, -1e15, -22222.0, 1e300, -1e300, float("inf"), float("-inf"),
             float("nan"), 28147497.0, 28147498.0, 65535.5, 5e-324]
    write("record", "encoder_reals", bytes([6]) + bytes(15) + b"".join(struct.pack("<d", r) for r in reals))


if __name__ == "__main__":
    main()
