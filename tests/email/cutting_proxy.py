#!/usr/bin/python3
"""A faulty link in front of a loopback SMTP server, for the mail tests.

Usage: cutting_proxy.py FOLDER TARGET_PORT MODE [TIMES] (FOLDER unused, as the other test servers
take one). Prints its port on the first line of stdout,
then serves until stdin closes. The first TIMES mail transactions (default 1) meet the fault,
later ones pass unharmed:
  cut:N       the link breaks after N bytes of the message went through (both sides cut);
  swallow     after DATA the link carries nothing more from the client and keeps the connection;
  lostanswer  the whole message reaches the server and the link breaks before its answer.
The link holds little in flight (a small receive window), as a real one between two computers:
what it has not passed on, it has not acknowledged either.
"""
import socket
import struct
import sys
import threading

WINDOW = 16384


class Faults:
    def __init__(self, mode, times):
        self.mode = mode
        self.left = times
        self.lock = threading.Lock()

    def take(self):
        with self.lock:
            if self.left <= 0:
                return None
            self.left -= 1
            return self.mode


def cut(sock):
    """Breaks the connection, also under a thread blocked reading it."""
    try:
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        sock.shutdown(socket.SHUT_RDWR)
    except OSError:
        pass
    sock.close()


class Link:
    def __init__(self, client, server, faults):
        self.client = client
        self.server = server
        self.faults = faults
        self.drop_answer = threading.Event()
        self.closed = threading.Event()

    def close(self):
        if not self.closed.is_set():
            self.closed.set()
            cut(self.client)
            cut(self.server)

    def upstream(self):
        """Client to server: commands by lines, the message by bytes."""
        pending = b""
        in_data = False
        mode = None
        passed = 0
        tail = b""
        try:
            while True:
                chunk = self.client.recv(4096)
                if not chunk:
                    break
                if not in_data:
                    pending += chunk
                    while b"\r\n" in pending and not in_data:
                        line, pending = pending.split(b"\r\n", 1)
                        self.server.sendall(line + b"\r\n")
                        if line.upper() == b"DATA":
                            in_data = True
                            mode = self.faults.take()
                            passed = 0
                            tail = b""
                            if mode == "swallow":
                                self.closed.wait()
                                return
                    if not in_data:
                        continue
                    chunk, pending = pending, b""
                    if not chunk:
                        continue
                if mode and mode.startswith("cut:") and passed + len(chunk) >= int(mode[4:]):
                    self.server.sendall(chunk[: int(mode[4:]) - passed])
                    self.close()
                    return
                passed += len(chunk)
                tail = (tail + chunk)[-5:]
                if tail == b"\r\n.\r\n" and mode == "lostanswer":
                    self.drop_answer.set()
                self.server.sendall(chunk)
                if tail == b"\r\n.\r\n":
                    in_data = False
                    mode = None
        except OSError:
            pass
        self.close()

    def downstream(self):
        try:
            while True:
                chunk = self.server.recv(4096)
                if not chunk:
                    break
                if self.drop_answer.is_set():
                    self.close()
                    return
                self.client.sendall(chunk)
        except OSError:
            pass
        self.close()


def main():
    target = int(sys.argv[2])
    faults = Faults(sys.argv[3], int(sys.argv[4]) if len(sys.argv) > 4 else 1)
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, WINDOW)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print(listener.getsockname()[1], flush=True)

    def serve():
        while True:
            client, _ = listener.accept()
            server = socket.create_connection(("127.0.0.1", target))
            link = Link(client, server, faults)
            threading.Thread(target=link.upstream, daemon=True).start()
            threading.Thread(target=link.downstream, daemon=True).start()

    threading.Thread(target=serve, daemon=True).start()
    sys.stdin.read()


if __name__ == "__main__":
    main()
