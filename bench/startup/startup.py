#!/usr/bin/env python3
"""Start-up benchmark: from starting the program to its first painted frame,
and its resident size once it has settled, against a minimal SDL2 window
program, both under a fresh Xvfb. Prints the medians and the ratios.

    python3 bench/startup/startup.py [BUILD_DIR] [RUNS]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build/default"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
program_folder = os.path.join(build, "program")
minimal = os.path.join(build, "bench", "minimal_sdl_window")


def start_xvfb():
    number = 95
    while os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
        number += 1
    display = f":{number}"
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        if subprocess.run(["xdpyinfo", "-display", display], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0:
            break
        time.sleep(0.05)
    return xvfb, display


def resident_kb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def measure(command, cwd, display):
    report = tempfile.mktemp(prefix="first-frame-")
    env = dict(os.environ, DISPLAY=display, CORVELLA_FIRST_FRAME_REPORT=report)
    started = time.monotonic()
    process = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = started + 20
        while time.monotonic() < deadline:
            if os.path.exists(report) and os.path.getsize(report) > 0:
                break
            if process.poll() is not None:
                raise RuntimeError(f"{command[0]} ended before its first frame")
            time.sleep(0.002)
        else:
            raise RuntimeError(f"{command[0]} showed no frame within 20 s")
        with open(report) as f:
            first_frame = float(f.read().strip()) - started
        time.sleep(1.0)  # let it settle: what stays resident
        rss = resident_kb(process.pid)
        return first_frame, rss
    finally:
        process.kill()
        process.wait()
        if os.path.exists(report):
            os.remove(report)


def main():
    if not os.path.exists(os.path.join(program_folder, "corvella")) or not os.path.exists(minimal):
        sys.exit("build corvella and minimal_sdl_window first")
    folder = tempfile.mkdtemp(prefix="corvella-startup-")
    shutil.copytree(program_folder, folder, dirs_exist_ok=True)
    xvfb, display = start_xvfb()
    try:
        results = {}
        for name, command, cwd in (("minimal SDL2 window", [os.path.abspath(minimal)], folder),
                                   ("corvella", [os.path.join(folder, "corvella")], folder)):
            samples = [measure(command, cwd, display) for _ in range(runs)]
            times = [s[0] for s in samples]
            sizes = [s[1] for s in samples]
            results[name] = (statistics.median(times), statistics.median(sizes))
            print(f"{name:22s} first frame {results[name][0] * 1000:7.1f} ms (median of {runs}), "
                  f"resident {results[name][1] / 1024:6.1f} MB")
        base_time, base_size = results["minimal SDL2 window"]
        time_, size = results["corvella"]
        print(f"ratio corvella / minimal: first frame {time_ / base_time:.2f}, resident {size / base_size:.2f}")
    finally:
        xvfb.kill()
        xvfb.wait()
        shutil.rmtree(folder, ignore_errors=True)


main()
