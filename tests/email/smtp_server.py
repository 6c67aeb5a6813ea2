#!/usr/bin/python3
"""Loopback SMTP server of the mail tests (aiosmtpd).

Prints its port on the first line of stdout, then serves until stdin closes. Every message is
saved in the folder as N.eml, with N.json holding the envelope, whether the client logged in and
the client's port (one per connection).
Recipients whose address starts with "reject" are refused with 550; a message to one whose address
starts with "slow" is saved at once but answered only after 1.5 seconds, one to an address that
starts with "hold" only after 60 seconds (a client killed while it waits); one to an address that
starts with "swallow" is saved and its answer lost: the connection is cut after the end of the
data, before the server says it took the message; after a message to one that starts with "last"
the server closes the connection a moment after its answer, as at its idle time-out, and then
writes N.closed. The server offers AUTH and accepts any login. With --tls CERT KEY it offers STARTTLS with that certificate.
"""
import argparse
import asyncio
import json
import os
import socket
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult


class Saver:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().startswith("reject"):
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".json", "w") as f:
            json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos,
                       "authenticated": bool(session.authenticated), "port": session.peer[1]}, f)
        if any(address.lower().startswith("swallow") for address in envelope.rcpt_tos):
            server.transport.abort()
        elif any(address.lower().startswith("hold") for address in envelope.rcpt_tos):
            await asyncio.sleep(60)
        elif any(address.lower().startswith("slow") for address in envelope.rcpt_tos):
            await asyncio.sleep(1.5)
        elif any(address.lower().startswith("last") for address in envelope.rcpt_tos):
            loop = asyncio.get_running_loop()

            def close():
                server.transport.close()
                # After the transport's own close, which it scheduled first, has shut the socket.
                loop.call_soon(lambda: open(base + ".closed", "w").close())

            loop.call_later(0.05, close)
        return "250 Message accepted for delivery"


def accept_any(server, session, envelope, mechanism, auth_data):
    return AuthResult(success=True)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    args = parser.parse_args()
    port = free_port()
    kwargs = {"authenticator": accept_any, "auth_require_tls": False}
    if args.tls:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(*args.tls)
        kwargs["tls_context"] = context
    controller = Controller(Saver(args.folder), hostname="127.0.0.1", port=port,
                            server_kwargs=kwargs)
    controller.start()
    print(port, flush=True)
    sys.stdin.read()
    controller.stop()


if __name__ == "__main__":
    main()
