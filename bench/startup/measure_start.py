#!/usr/bin/env python3
"""Times one cold start of a desktop program to its shown, idle main window.

    measure_start.py [--idle-ms 400] [--timeout 60] -- program [arguments ...]

Starts the program on the X display named by DISPLAY and watches it from here,
without starting other processes while it runs (a helper process per look
would compete with the program for the processor):

- the window: an X query of the root window's children for a mapped window
  whose _NET_WM_PID is the program's;
- the processor: the nanoseconds each of its threads has run, from
  /proc/<pid>/task/<tid>/schedstat, read every millisecond.

Prints one line: "<shown ms> <settled ms> <all ms> <peak KiB>":
- shown ms: from the launch to the first moment, with the window shown, after
  which the program's main thread (the one that paints the window and handles
  input) stayed idle for --answer-ms: the window is painted and answers;
- settled ms: to the last moment the main thread ran before it stayed idle for
  --idle-ms: what it shows later (a figure read in the background) has come;
- all ms: the same for the whole process, every thread counted: work left to
  threads in the background ends here;
- peak KiB: the process's high-water mark of resident memory (VmHWM).
"""

import argparse
import ctypes
import ctypes.util
import os
import subprocess
import sys
import time


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


IS_VIEWABLE = 2
XA_CARDINAL = 6


class WindowWatch:
    """Looks for a mapped top-level window of a process on the X display."""

    def __init__(self):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XInternAtom.restype = ctypes.c_ulong
        self.x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                      ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                      ctypes.POINTER(ctypes.c_uint)]
        self.x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                              ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                              ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                              ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                              ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte))]
        self.x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.display = self.x.XOpenDisplay(None)
        if not self.display:
            sys.exit("measure_start: cannot open the X display " + os.environ.get("DISPLAY", "(DISPLAY not set)"))
        self.root = self.x.XDefaultRootWindow(self.display)
        self.pid_atom = self.x.XInternAtom(self.display, b"_NET_WM_PID", 0)

    def _pid_of(self, window):
        actual_type = ctypes.c_ulong()
        actual_format = ctypes.c_int()
        count = ctypes.c_ulong()
        after = ctypes.c_ulong()
        data = ctypes.POINTER(ctypes.c_ubyte)()
        if self.x.XGetWindowProperty(self.display, window, self.pid_atom, 0, 1, 0, XA_CARDINAL,
                                     ctypes.byref(actual_type), ctypes.byref(actual_format), ctypes.byref(count),
                                     ctypes.byref(after), ctypes.byref(data)) != 0 or not data:
            return None
        try:
            if count.value < 1 or actual_format.value != 32:
                return None
            return ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0]
        finally:
            self.x.XFree(data)

    def shown(self, pid):
        root = ctypes.c_ulong()
        parent = ctypes.c_ulong()
        children = ctypes.POINTER(ctypes.c_ulong)()
        count = ctypes.c_uint()
        if not self.x.XQueryTree(self.display, self.root, ctypes.byref(root), ctypes.byref(parent),
                                 ctypes.byref(children), ctypes.byref(count)):
            return False
        try:
            for i in range(count.value):
                window = children[i]
                if self._pid_of(window) != pid:
                    continue
                attributes = XWindowAttributes()
                if (self.x.XGetWindowAttributes(self.display, window, ctypes.byref(attributes))
                        and attributes.map_state == IS_VIEWABLE and attributes.width > 200):
                    return True
            return False
        finally:
            if children:
                self.x.XFree(children)


def run_ns(pid, tid):
    try:
        with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
            return int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        return None


def all_threads_ns(pid):
    total = 0
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return None
    for tid in tids:
        ns = run_ns(pid, tid)
        if ns is not None:
            total += ns
    return total


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--idle-ms", type=int, default=400)
    parser.add_argument("--answer-ms", type=int, default=100)
    parser.add_argument("--timeout", type=float, default=60)
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()

    watch = WindowWatch()
    start = time.monotonic()
    process = subprocess.Popen(args.command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    pid = process.pid
    idle = args.idle_ms / 1000
    last = {"ui": (None, start), "all": (None, start)}
    window_seen = False
    shown = None
    answer = args.answer_ms / 1000
    next_window_look = start
    while True:
        now = time.monotonic()
        if process.poll() is not None:
            sys.exit(f"measure_start: the program ended (status {process.returncode}) before its window stayed idle")
        if now - start > args.timeout:
            process.kill()
            sys.exit(f"measure_start: no idle window after {args.timeout} s")
        for key, ns in (("ui", run_ns(pid, pid)), ("all", all_threads_ns(pid))):
            if ns is not None and ns != last[key][0]:
                last[key] = (ns, now)
        if not window_seen and now >= next_window_look:
            window_seen = watch.shown(pid)
            next_window_look = now + 0.005
        if window_seen and shown is None and now - last["ui"][1] >= answer:
            shown = last["ui"][1]
        if window_seen and now - last["all"][1] >= idle and now - last["ui"][1] >= idle:
            break
        time.sleep(0.001)
    peak = 0
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                peak = int(line.split()[1])
    process.terminate()
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    if shown is None:
        shown = last["ui"][1]
    print(f"{(shown - start) * 1000:.0f} {(last['ui'][1] - start) * 1000:.0f} {(last['all'][1] - start) * 1000:.0f} "
          f"{peak}")


if __name__ == "__main__":
    main()
