#!/usr/bin/python3
"""A faulty link in front of a loopback SMTP server, for the mail tests.

Usage: cutting_proxy.py FOLDER TARGET_PORT MODE:N [TIMES] (FOLDER unused, as the other test
servers take one). Prints its port on the first line of stdout, then serves until stdin closes.
The first TIMES connections (default 1) meet the fault once the client sent N bytes, counted
from the start of the connection (so that it works the same over TLS); later ones pass:
  cut:N         the link breaks (both sides cut);
  swallow:N     the link carries nothing more from the client and keeps the connection;
  lostanswer:N  everything reaches the server; its next answer is lost as the link breaks.
  drop:N        the link takes (and acknowledges) everything more the client sends without
                passing it on, and breaks once the message's final dot came (a proxy or NAT
                that resets after the data: the server never got the end of the message).
                Through TLS no dot shows: the link then takes all until the client, waiting
                for its answer, gives up. A client slowed down mid-message is never taken for
                one that is done.
The link holds little in flight (a small receive window), as a real one between two computers:
what it has not passed on, it has not acknowledged either.
"""
import socket
import struct
import sys
import threading

WINDOW = 16384


def cut(sock):
    """Breaks the connection, also under a thread blocked reading it."""
    try:
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        sock.shutdown(socket.SHUT_RDWR)
    except OSError:
        pass
    sock.close()


class Link:
    def __init__(self, client, server, fault):
        self.client = client
        self.server = server
        self.mode, _, limit = (fault or "pass:0").partition(":")
        self.limit = int(limit)
        self.passed = 0
        self.past_limit = threading.Event()
        self.closed = threading.Event()

    def close(self):
        if not self.closed.is_set():
            self.closed.set()
            cut(self.client)
            cut(self.server)

    def upstream(self):
        try:
            while True:
                chunk = self.client.recv(4096)
                if not chunk:
                    break
                if self.mode == "drop" and self.passed + len(chunk) >= self.limit:
                    self.server.sendall(chunk[: self.limit - self.passed])
                    self.drain(chunk[self.limit - self.passed :])
                    break
                if self.mode in ("cut", "swallow") and self.passed + len(chunk) >= self.limit:
                    self.server.sendall(chunk[: self.limit - self.passed])
                    if self.mode == "cut":
                        break
                    self.closed.wait()
                    return
                self.passed += len(chunk)
                self.server.sendall(chunk)
                if self.mode == "lostanswer" and self.passed >= self.limit:
                    self.past_limit.set()
        except OSError:
            pass
        self.close()

    def drain(self, taken):
        """Takes what the client sends until the final dot of its message (dot-stuffing leaves
        no other line of a lone dot), or until it closes."""
        end = b"\r\n.\r\n"
        seen = taken
        while end not in seen:
            chunk = self.client.recv(65536)
            if not chunk:
                return
            seen = seen[-(len(end) - 1) :] + chunk

    def downstream(self):
        try:
            while True:
                chunk = self.server.recv(4096)
                if not chunk or self.past_limit.is_set():
                    break
                self.client.sendall(chunk)
        except OSError:
            pass
        self.close()


def main():
    target = int(sys.argv[2])
    fault = sys.argv[3]
    faulty = [int(sys.argv[4]) if len(sys.argv) > 4 else 1]
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, WINDOW)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print(listener.getsockname()[1], flush=True)

    def serve():
        while True:
            client, _ = listener.accept()
            server = socket.create_connection(("127.0.0.1", target))
            link = Link(client, server, fault if faulty[0] > 0 else None)
            faulty[0] -= 1
            threading.Thread(target=link.upstream, daemon=True).start()
            threading.Thread(target=link.downstream, daemon=True).start()

    threading.Thread(target=serve, daemon=True).start()
    sys.stdin.read()


if __name__ == "__main__":
    main()
