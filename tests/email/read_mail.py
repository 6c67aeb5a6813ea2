#!/usr/bin/python3
"""Reads a mail as a receiver would, with Python's email package, for the mail tests.

Usage: read_mail.py FILE. Prints one JSON object: the decoded subject; the display names and
addresses of From and To; per attachment its name from filename* and from the older name= of
Content-Type; the text of the text/plain part; every encoded word of the headers; and the words
whose bytes their own charset cannot read strictly.
"""
import email
import email.header
import email.policy
import email.utils
import json
import re
import sys

WORD = re.compile(rb"=\?([^?\s]+)\?([BbQq])\?([^?\s]*)\?=")


def word_bytes(kind, text):
    if kind in (b"B", b"b"):
        return email.base64mime.decode(text)
    return email.quoprimime.header_decode(text.decode("ascii")).encode("latin-1")


def decoded(text):
    return str(email.header.make_header(email.header.decode_header(text)))


def mailboxes(message, field):
    """The (display name, address) pairs of an address field. Read with email.utils and
    email.header, which join adjacent encoded words as RFC 2047 says: the newer address parser
    of Python 3.11 keeps the blank between two words of one name."""
    value = message.get(field)
    if value is None:
        return []
    unfolded = re.sub(r"\r?\n[ \t]", " ", str(value))
    return [[decoded(name), address] for name, address in email.utils.getaddresses([unfolded])]


def main():
    raw = open(sys.argv[1], "rb").read()
    head = raw.split(b"\r\n\r\n", 1)[0]
    words, unreadable = [], []
    for match in WORD.finditer(raw):
        words.append(match.group(0).decode("ascii"))
        try:
            word_bytes(match.group(2), match.group(3)).decode(match.group(1).decode("ascii"), "strict")
        except (LookupError, UnicodeDecodeError, ValueError):
            unreadable.append(match.group(0).decode("ascii"))
    message = email.message_from_bytes(raw, policy=email.policy.default)
    plain_headers = email.message_from_bytes(raw, policy=email.policy.compat32)
    result = {
        "subject": str(message["Subject"] or ""),
        "from": mailboxes(plain_headers, "From"),
        "to": mailboxes(plain_headers, "To"),
        "attachments": [],
        "plain": "",
        "words": words,
        "unreadable": unreadable,
        "headerLines": max(len(line) for line in head.split(b"\r\n")),
    }
    for part in message.walk():
        if part.get_content_type() == "text/plain" and not part.get_filename():
            result["plain"] = part.get_content()
        elif part.get_filename():
            legacy = part.get_param("name", header="content-type") or ""
            legacy = str(email.header.make_header(email.header.decode_header(str(legacy))))
            result["attachments"].append([part.get_filename(), legacy])
    print(json.dumps(result, ensure_ascii=False))


if __name__ == "__main__":
    main()
