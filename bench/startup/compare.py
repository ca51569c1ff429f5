#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up of the calculator beside a bare Qt window with the same controls.

Runs the two probe builds alternately in a real X server, from process start
to the first painted frame, and prints the median time of each stage, the
peak memory, and the ratios program / bare window.

    python3 bench/startup/compare.py build/default [--runs 40]
    python3 bench/startup/compare.py build/default --line-ends [--runs 40]

With --line-ends it starts the program alone with three level tables, each
8 MiB of empty lines before the keys, ended by LF, CR or CRLF, and compares
their times to the first frame.

Needs Xvfb (started here when DISPLAY is not set). Both programs print their
stage time stamps and exit right after their first frame.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

STAGES = ["main", "application", "form", "shown", "first_frame"]
LABELS = {
    "main": "process start to main (loading libraries)",
    "application": "application object (platform, fonts)",
    "form": "building the form",
    "shown": "showing the window",
    "first_frame": "first paint",
}


def start_xvfb():
    read_fd, write_fd = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=[write_fd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as pipe:
        display = pipe.readline().strip()
    return server, ":" + display


def run_once(executable, env):
    begin = time.monotonic_ns()
    result = subprocess.run([executable], env=env, capture_output=True, text=True, timeout=60,
                            cwd=os.path.dirname(executable))
    stamps, peak = {}, None
    for line in result.stdout.splitlines():
        parts = line.split()
        if parts[0] == "stage":
            stamps[parts[1]] = int(parts[2])
        elif parts[0] == "peak_kb":
            peak = int(parts[1])
    if "first_frame" not in stamps:
        sys.exit(f"{executable} printed no first frame:\n{result.stdout}{result.stderr}")
    durations, previous = {}, begin
    for stage in STAGES:
        durations[stage] = (stamps[stage] - previous) / 1e6
        previous = stamps[stage]
    durations["total"] = (stamps["first_frame"] - begin) / 1e6
    return durations, peak


def line_ends(program, env, runs):
    table_path = os.path.join(os.path.dirname(program), "exp.ini")
    with open(table_path, "rb") as f:
        original = f.read()
    keys = original.replace(b"\r\n", b"\n").split(b"\n")
    variants = {"LF": b"\n", "CR": b"\r", "CRLF": b"\r\n"}

    def write_table(end):
        with open(table_path, "wb") as f:
            f.write(end * ((8 << 20) // len(end)) + end.join(keys))

    samples = {name: [] for name in variants}
    try:
        for name, end in variants.items():  # warm the page cache
            write_table(end)
            run_once(program, env)
        for round_ in range(runs):
            for name, end in variants.items():
                write_table(end)
                samples[name].append(run_once(program, env)[0]["total"])
    finally:
        with open(table_path, "wb") as f:
            f.write(original)
    print(f"{runs} runs each, 8 MiB of empty lines before the keys, "
          "median ms from process start to first frame")
    for name in variants:
        print(f"{name:5} {statistics.median(samples[name]):9.1f}")
    medians = [statistics.median(v) for v in samples.values()]
    print(f"slowest / fastest: {max(medians) / min(medians):.2f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", help="the build folder, e.g. build/default")
    parser.add_argument("--runs", type=int, default=40)
    parser.add_argument("--line-ends", action="store_true",
                        help="the program alone with LF, CR and CRLF tables of 8 MiB")
    args = parser.parse_args()

    programs = {
        "program": os.path.abspath(os.path.join(args.build, "bench/startup/petcalc_probe")),
        "bare": os.path.abspath(os.path.join(args.build, "bench/startup/bare_window")),
    }
    env = dict(os.environ, QT_QPA_PLATFORM="xcb")
    server = None
    if "DISPLAY" not in env:
        server, env["DISPLAY"] = start_xvfb()
    try:
        if args.line_ends:
            line_ends(programs["program"], env, args.runs)
            return
        for name in programs.values():  # warm the page cache
            for _ in range(3):
                run_once(name, env)
        samples = {name: [] for name in programs}
        for round_ in range(args.runs):
            order = list(programs) if round_ % 2 == 0 else list(reversed(programs))
            for name in order:
                samples[name].append(run_once(programs[name], env))
    finally:
        if server:
            server.terminate()
            server.wait()

    def median(name, key):
        return statistics.median(d[key] for d, _ in samples[name])

    def peak(name):
        return statistics.median(p for _, p in samples[name])

    print(f"{args.runs} alternating runs each, medians in milliseconds")
    print(f"{'stage':45} {'program':>9} {'bare':>9}")
    for key in STAGES + ["total"]:
        label = LABELS.get(key, "process start to first frame")
        print(f"{label:45} {median('program', key):9.1f} {median('bare', key):9.1f}")
    print(f"{'peak memory (MiB)':45} {peak('program') / 1024:9.1f} {peak('bare') / 1024:9.1f}")
    print(f"time ratio program/bare:   {median('program', 'total') / median('bare', 'total'):.2f}")
    print(f"memory ratio program/bare: {peak('program') / peak('bare'):.2f}")


if __name__ == "__main__":
    main()
