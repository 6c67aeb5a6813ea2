#!/usr/bin/python3
"""Loopback POP3 server of the mail tests: user "u", password "p".

The mailbox is the folder's *.eml files in name order; a file's name is its UIDL. DELE marks a
message, QUIT removes the marked files; a connection that ends without QUIT removes nothing.
With --cut-after-retr N the server drops the connection right after its N-th RETR; with
--take-first-after-cut another client then takes the first message, so that the numbers of a
later session differ from those of the cut one. With --no-uidl the server refuses UIDL (it is
optional) and does not offer it; with --refuse-list it refuses LIST of the whole mailbox. With
--endless NAME the message of that file name is sent without end on RETR (after its own text, line
upon line, or with --endless-line one line), up to 400 MB, while LIST gives the file's size; the
bytes sent go to sent.txt when its connection ends. TOP N 0 sends a message's header. With --tls CERT KEY it offers STLS with that
certificate. Every PASS adds "tls" or "clear" to logins.txt in the folder. Prints its
port on the first line of stdout, then serves until stdin closes.
"""
import argparse
import os
import socketserver
import ssl
import sys
import threading


class Pop3Handler(socketserver.StreamRequestHandler):
    def send(self, text):
        self.wfile.write(text.encode("latin-1") + b"\r\n")

    def handle(self):
        folder = self.server.folder
        names = sorted(n for n in os.listdir(folder) if n.endswith(".eml"))
        deleted = set()
        retrieved = 0
        logged_in = False
        user = None
        self.send("+OK POP3 ready")
        while True:
            raw = self.rfile.readline()
            if not raw:
                return
            line = raw.decode("latin-1").strip()
            command, _, argument = line.partition(" ")
            command = command.upper()
            if command == "CAPA":
                self.send("+OK\r\nUSER\r\n" + ("" if self.server.no_uidl else "UIDL\r\n")
                          + ("STLS\r\n" if self.server.tls else "") + ".")
            elif command == "STLS" and self.server.tls:
                self.send("+OK begin TLS")
                self.wfile.flush()
                self.request = self.server.tls.wrap_socket(self.request, server_side=True)
                self.rfile = self.request.makefile("rb")
                self.wfile = self.request.makefile("wb", buffering=0)
            elif command == "USER":
                user = argument
                self.send("+OK")
            elif command == "PASS":
                with open(os.path.join(folder, "logins.txt"), "a") as log:
                    log.write("tls\n" if isinstance(self.request, ssl.SSLSocket) else "clear\n")
                logged_in = user == "u" and argument == "p"
                self.send("+OK logged in" if logged_in else "-ERR [AUTH] Authentication failed.")
            elif command == "QUIT":
                for index in deleted:
                    os.remove(os.path.join(folder, names[index]))
                self.send("+OK bye")
                return
            elif not logged_in:
                self.send("-ERR not logged in")
            elif command == "UIDL" and self.server.no_uidl:
                self.send("-ERR unknown command")
            elif command == "LIST" and not argument and self.server.refuse_list:
                self.send("-ERR list unavailable")
            elif command == "NOOP":
                self.send("+OK")
            elif command == "STAT":
                self.send("+OK %d 0" % len(names))
            elif command in ("LIST", "UIDL") and not argument:
                self.send("+OK")
                for index, name in enumerate(names):
                    if index not in deleted:
                        value = name[:-4] if command == "UIDL" else str(os.path.getsize(os.path.join(folder, name)))
                        self.send("%d %s" % (index + 1, value))
                self.send(".")
            elif command == "TOP" and argument.endswith(" 0"):
                index = int(argument.split()[0]) - 1
                with open(os.path.join(folder, names[index]), "rb") as f:
                    header = f.read().split(b"\r\n\r\n", 1)[0]
                self.wfile.write(b"+OK\r\n" + header + b"\r\n\r\n.\r\n")
            elif command in ("RETR", "DELE", "LIST", "UIDL"):
                index = int(argument) - 1
                if index < 0 or index >= len(names) or index in deleted:
                    self.send("-ERR no such message")
                elif command == "DELE":
                    deleted.add(index)
                    self.send("+OK deleted")
                elif command == "RETR" and names[index] == self.server.endless:
                    self.send_endless(os.path.join(folder, names[index]))
                    return
                elif command == "RETR":
                    with open(os.path.join(folder, names[index]), "rb") as f:
                        data = f.read()
                    self.wfile.write(b"+OK\r\n")
                    if data.endswith(b"\r\n"):
                        data = data[:-2]
                    for body_line in data.split(b"\r\n"):
                        self.wfile.write((b"." if body_line.startswith(b".") else b"") + body_line + b"\r\n")
                    self.wfile.write(b".\r\n")
                    retrieved += 1
                    if self.server.cut_after and retrieved >= self.server.cut_after:
                        self.wfile.flush()
                        if self.server.take_first:
                            os.remove(os.path.join(folder, names[0]))
                        return
                else:
                    self.send("+OK %d %s" % (index + 1, names[index][:-4]))
            else:
                self.send("-ERR unknown command")


    def send_endless(self, path):
        with open(path, "rb") as f:
            data = f.read()
        chunk = b"x" * 65536 if self.server.endless_line else (b"y" * 998 + b"\r\n") * 64
        sent = 0
        try:
            self.wfile.write(b"+OK\r\n" + data)
            sent = len(data)
            while sent < 400 * 1024 * 1024:
                self.wfile.write(chunk)
                sent += len(chunk)
        except OSError:
            pass
        finally:
            with open(os.path.join(self.server.folder, "sent.txt"), "w") as log:
                log.write(str(sent))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--cut-after-retr", type=int, default=0)
    parser.add_argument("--take-first-after-cut", action="store_true")
    parser.add_argument("--no-uidl", action="store_true")
    parser.add_argument("--refuse-list", action="store_true")
    parser.add_argument("--endless", default="")
    parser.add_argument("--endless-line", action="store_true")
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    args = parser.parse_args()
    socketserver.ThreadingTCPServer.allow_reuse_address = True
    server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), Pop3Handler)
    server.folder = args.folder
    server.cut_after = args.cut_after_retr
    server.take_first = args.take_first_after_cut
    server.no_uidl = args.no_uidl
    server.refuse_list = args.refuse_list
    server.endless = args.endless
    server.endless_line = args.endless_line
    server.tls = None
    if args.tls:
        server.tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        server.tls.load_cert_chain(*args.tls)
    print(server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
