#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up of the calculator beside a bare Qt window with the same controls.

Runs the two probe builds alternately in a real X server, from process start
to the first painted frame, and prints the median time of each stage, the
peak memory, and the ratios program / bare window.

    python3 bench/startup/compare.py build/default [--runs 40]
    python3 bench/startup/compare.py build/default --line-ends [--runs 40]
    python3 bench/startup/compare.py build/windows --wine [--runs 40] [--versus BUILD]

With --line-ends it starts the program alone with three level tables, each
8 MiB of empty lines before the keys, ended by LF, CR or CRLF, and compares
their times to the first frame.

With --wine, the Windows build's probes run under Wine (through the build's
own Wine command and prefix), with a bare Win32 window as a third: the floor
of any window under Wine. Their clock is Windows', so the time from process
start is taken here, when the first frame's line arrives. --versus names
another Windows build (of an older Qt, say), whose program probe runs in the
same rounds, through the same Wine command and prefix, as "versus".

Needs Xvfb (started here when DISPLAY is not set). The programs print their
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


def run_once(command, env, under_wine):
    begin = time.monotonic_ns()
    process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               text=True, cwd=os.path.dirname(command[-1]))
    stamps, peak, arrived, output = {}, None, None, []
    for line in process.stdout:
        output.append(line)
        parts = line.split()
        if parts and parts[0] == "stage":
            stamps[parts[1]] = int(parts[2])
            if parts[1] == "first_frame":
                arrived = time.monotonic_ns()
        elif parts and parts[0] == "peak_kb":
            peak = int(parts[1])
    process.wait(timeout=60)
    if "first_frame" not in stamps:
        sys.exit(f"{command[-1]} printed no first frame:\n{''.join(output)}{process.stderr.read()}")
    process.stderr.close()
    process.stdout.close()
    # The probes' clock is this one on Linux; under Wine it is Windows', so
    # the time to main is what the process's own stages leave of the total.
    total = arrived - begin if under_wine else stamps["first_frame"] - begin
    durations, previous = {}, stamps["first_frame"] - total
    for stage in STAGES:
        durations[stage] = (stamps[stage] - previous) / 1e6
        previous = stamps[stage]
    durations["total"] = total / 1e6
    return durations, peak


def line_ends(program, env, runs):
    table_path = os.path.join(os.path.dirname(program[0]), "exp.ini")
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
            run_once(program, env, False)
        for round_ in range(runs):
            for name, end in variants.items():
                write_table(end)
                samples[name].append(run_once(program, env, False)[0]["total"])
    finally:
        with open(table_path, "wb") as f:
            f.write(original)
    print(f"{runs} runs each, 8 MiB of empty lines before the keys, "
          "median ms from process start to first frame")
    for name in variants:
        print(f"{name:5} {statistics.median(samples[name]):9.1f}")
    medians = [statistics.median(v) for v in samples.values()]
    print(f"slowest / fastest: {max(medians) / min(medians):.2f}")


def wine_setup(build):
    """The probes and the Wine command from the build's wine.txt."""
    emulator, programs = [], {}
    with open(os.path.join(build, "bench/startup/wine.txt")) as listing:
        for line in listing:
            key, _, value = line.rstrip("\n").partition(" ")
            if key == "emulator":
                emulator.append(value)
            elif key:
                programs[key] = emulator + [value]
    return emulator, programs


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", help="the build folder, e.g. build/default")
    parser.add_argument("--runs", type=int, default=40)
    parser.add_argument("--line-ends", action="store_true",
                        help="the program alone with LF, CR and CRLF tables of 8 MiB")
    parser.add_argument("--wine", action="store_true", help="the Windows build under Wine")
    parser.add_argument("--versus", metavar="BUILD",
                        help="with --wine: another Windows build's program probe in the same rounds")
    args = parser.parse_args()
    if args.versus and not args.wine:
        parser.error("--versus needs --wine")
    build = os.path.abspath(args.build)

    env = dict(os.environ)
    if args.wine:
        emulator, programs = wine_setup(build)
        if args.versus:
            programs["versus"] = emulator + wine_setup(os.path.abspath(args.versus))[1]["program"][-1:]
        # The Windows platform, not a -platform argument from here.
        env.pop("QT_QPA_PLATFORM", None)
        # One Wine server for all runs, as on a desktop where Wine is running.
        wineserver = ["env", f"WINEPREFIX={emulator[1]}", "wineserver"]
    else:
        programs = {
            "program": [os.path.join(build, "bench/startup/petcalc_probe")],
            "bare": [os.path.join(build, "bench/startup/bare_window")],
        }
        env["QT_QPA_PLATFORM"] = "xcb"
    server = None
    if "DISPLAY" not in env:
        server, env["DISPLAY"] = start_xvfb()
    try:
        if args.line_ends:
            line_ends(programs["program"], env, args.runs)
            return
        if args.wine:
            # The build's Wine command makes the prefix on first use and then
            # waits for the prefix's server to end: it must do so before the
            # persistent server below starts, or it would wait for ever.
            subprocess.run(emulator + ["cmd", "/c", "exit", "0"], env=env, check=True,
                           stdout=subprocess.DEVNULL)
            # A server still ending after an earlier run of the prefix would
            # refuse a second one.
            subprocess.run(wineserver + ["-w"], env=env)
            subprocess.run(wineserver + ["-p"], env=env, check=True)
        for command in programs.values():  # warm the page cache
            for _ in range(3):
                run_once(command, env, args.wine)
        samples = {name: [] for name in programs}
        for round_ in range(args.runs):
            order = list(programs) if round_ % 2 == 0 else list(reversed(programs))
            for name in order:
                samples[name].append(run_once(programs[name], env, args.wine))
    finally:
        if args.wine:
            subprocess.run(wineserver + ["-k"], env=env)
        if server:
            server.terminate()
            server.wait()

    def median(name, key):
        return statistics.median(d[key] for d, _ in samples[name])

    def peak(name):
        return statistics.median(p for _, p in samples[name])

    names = list(programs)
    print(f"{args.runs} alternating runs each, medians in milliseconds")
    print(f"{'stage':45}" + "".join(f" {name:>9}" for name in names))
    for key in STAGES + ["total"]:
        label = LABELS.get(key, "process start to first frame")
        print(f"{label:45}" + "".join(f" {median(name, key):9.1f}" for name in names))
    print(f"{'peak memory (MiB)':45}" + "".join(f" {peak(name) / 1024:9.1f}" for name in names))
    for name in names[1:]:
        print(f"time ratio program/{name}:   "
              f"{median('program', 'total') / median(name, 'total'):.2f}")
        print(f"memory ratio program/{name}: {peak('program') / peak(name):.2f}")


if __name__ == "__main__":
    main()
