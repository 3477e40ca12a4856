#!/usr/bin/env python3
"""Runs the command and prints the most anonymous memory (RssAnon) it reached, in MB, and its exit status."""
import subprocess
import sys
import time

process = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL)
most = 0
while process.poll() is None:
    try:
        for line in open(f"/proc/{process.pid}/status"):
            if line.startswith("RssAnon:"):
                most = max(most, int(line.split()[1]))
    except FileNotFoundError:
        break
    time.sleep(0.002)
print(f"{most / 1024:.1f} MB (exit {process.returncode})")
