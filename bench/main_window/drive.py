#!/usr/bin/python3
"""Opens one file in one editor under the running X display, types two batches of 20 letters at
the end of its text through xdotool to the focused window, and prints what the editor's process
cost: the time to open (from the launch until the window's title names the file and the process's
CPU has fallen quiet), the CPU per keystroke of each batch (from the first key until 50 ms after the
last), the CPU from 50 to 500 ms after the last key, and the peak resident set (VmHWM).

    drive.py EDITOR FILE HOME [COMMAND...]

EDITOR names the editor in the output; COMMAND (with FILE among its words) starts it; HOME is a
throw-away folder for its settings. One line of key=value pairs goes to standard output."""
import os
import signal
import subprocess
import sys
import time

KEYS = 20
KEY_GAP_MS = 30
DEADLINE_S = 300


def cpu_ns(pid):
    """CPU of every thread of a process so far, in nanoseconds (the scheduler's own count)."""
    total = 0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            try:
                with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                    total += int(f.read().split()[0])
            except (FileNotFoundError, ProcessLookupError):
                pass
    except FileNotFoundError:
        pass
    return total


def status_mb(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def window_of(name):
    """The id of a window whose title holds `name`, or None."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                           capture_output=True, text=True)
    ids = found.stdout.split()
    return ids[-1] if ids else None


def title_of(window):
    return subprocess.run(["xdotool", "getwindowname", window], capture_output=True, text=True).stdout.strip()


def settle(pid, since):
    """Waits until the process's CPU stays under 5 % for three tenths of a second in a row; returns
    the seconds from `since` until the last busy tenth ended."""
    quiet = 0
    last_busy = time.monotonic() - since
    while quiet < 3 and time.monotonic() - since < DEADLINE_S:
        before = cpu_ns(pid)
        time.sleep(0.1)
        if cpu_ns(pid) - before < 5e6:
            quiet += 1
        else:
            quiet = 0
            last_busy = time.monotonic() - since
    return last_busy


def batch(pid, letters):
    before = cpu_ns(pid)
    subprocess.run(["xdotool", "type", "--delay", str(KEY_GAP_MS), letters[:KEYS]], check=True)
    typed = time.monotonic()
    time.sleep(0.05)
    at50 = cpu_ns(pid)
    time.sleep(max(0.0, typed + 0.5 - time.monotonic()))
    at500 = cpu_ns(pid)
    return (at50 - before) / 1e6 / KEYS, (at500 - at50) / 1e6


def main():
    editor, path, home = sys.argv[1], sys.argv[2], sys.argv[3]
    command = sys.argv[4:]
    env = dict(os.environ)
    env.update({"HOME": home, "XDG_CONFIG_HOME": f"{home}/config", "XDG_DATA_HOME": f"{home}/data",
                "XDG_CACHE_HOME": f"{home}/cache", "XDG_STATE_HOME": f"{home}/state"})
    env.pop("SESSION_MANAGER", None)
    name = os.path.basename(path)
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, start_new_session=True, stdin=subprocess.PIPE,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = None
        while window is None and time.monotonic() - start < DEADLINE_S:
            if process.poll() is not None:
                raise SystemExit(f"{editor} ended before its window showed {name}")
            window = window_of(name)
            if window is None:
                time.sleep(0.02)
        if window is None:
            raise SystemExit(f"no window of {editor} shows {name}")
        titled = time.monotonic() - start
        first_title = title_of(window)
        opened = settle(process.pid, start)
        subprocess.run(["xdotool", "windowactivate", "--sync", window], check=False)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False)
        subprocess.run(["xdotool", "key", "ctrl+End"], check=True)
        settle(process.pid, time.monotonic())
        b1, b1_after = batch(process.pid, "abcdefghijklmnopqrstuvwxyz")
        settle(process.pid, time.monotonic())
        b2, b2_after = batch(process.pid, "zyxwvutsrqponmlkjihgfedcba")
        settle(process.pid, time.monotonic())
        peak = status_mb(process.pid, "VmHWM")
        # The editors mark a changed document in the title: the keys reached the text.
        typed = int(title_of(window) != first_title)
        print(f"editor={editor} file={name} bytes={os.path.getsize(path)} title_ms={titled * 1e3:.0f} "
              f"open_ms={max(opened, titled) * 1e3:.0f} b1_ms={b1:.3f} b1_after500_ms={b1_after:.2f} "
              f"b2_ms={b2:.3f} b2_after500_ms={b2_after:.2f} peak_mb={peak:.1f} title_changed={typed}", flush=True)
    finally:
        # Our program leaves when its input closes; the others are ended with their whole group.
        try:
            process.stdin.close()
            process.wait(timeout=5)
        except (subprocess.TimeoutExpired, BrokenPipeError):
            pass
        if process.poll() is None:
            os.killpg(process.pid, signal.SIGTERM)
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()


if __name__ == "__main__":
    main()
