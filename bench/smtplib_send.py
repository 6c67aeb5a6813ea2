#!/usr/bin/python3
"""Sends prepared messages over one SMTP connection with Python's smtplib, the yardstick of the
mail run benchmark: smtplib_send.py PORT FOLDER COUNT, where FOLDER holds N.eml and N.rcpt for N
from 0. Prints the seconds the sending took and the CPU seconds it used."""
import os
import smtplib
import sys
import time


def main():
    port, folder, count = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
    messages = []
    for n in range(count):
        with open(os.path.join(folder, "%d.eml" % n), "rb") as f:
            body = f.read()
        with open(os.path.join(folder, "%d.rcpt" % n)) as f:
            messages.append((f.read().strip(), body))
    start = time.monotonic()
    cpu = time.process_time()
    with smtplib.SMTP("127.0.0.1", port) as client:
        for recipient, body in messages:
            client.sendmail("me@example.cn", [recipient], body)
    print("%.3f %.3f" % (time.monotonic() - start, time.process_time() - cpu))


if __name__ == "__main__":
    main()
