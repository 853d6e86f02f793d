#!/usr/bin/python3
# An SMTP server for the mail tests: an aiosmtpd controller on 127.0.0.1
# (port 2525 unless given) that keeps every message it accepts as N.eml (the
# data exactly as received, dot-stuffing undone) beside N.env (the envelope:
# "from" and one "to" line a recipient). Two addresses are refused:
# nouser@... with "550 5.1.1 no such user", later@... with "450 4.2.0 try
# later". Prints "ready" once listening; ends when its input closes.
#
#   smtp_sink.py FOLDER [PORT]
import os
import sys

try:
    from aiosmtpd.controller import Controller
except ImportError:
    print("no aiosmtpd", flush=True)
    sys.exit(3)


class Sink:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        local = address.split("@", 1)[0].lower()
        if local == "nouser":
            return "550 5.1.1 no such user"
        if local == "later":
            return "450 4.2.0 try later"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        with open(base + ".tmp", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".env", "w") as f:
            f.write("from " + envelope.mail_from + "\n")
            for to in envelope.rcpt_tos:
                f.write("to " + to + "\n")
        os.rename(base + ".tmp", base + ".eml")
        return "250 2.0.0 Message accepted"


def main():
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 2525
    controller = Controller(Sink(folder), hostname="127.0.0.1", port=port)
    controller.start()
    print("ready", flush=True)
    try:
        sys.stdin.read()
    finally:
        controller.stop()


if __name__ == "__main__":
    main()
