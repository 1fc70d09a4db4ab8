#!/usr/bin/python3
"""A real SMTP server on a loopback port for the e-mail tests.

Prints the port on its first line, then serves until stdin closes. Every message it takes is
written to the --out folder as one JSON file: the envelope, the raw message (base64), whether the
session was encrypted and which login was used; every login received, as auth<N>.json.

  --starttls CERT KEY   offer STARTTLS with this certificate
  --user NAME --password PASS   offer AUTH LOGIN and PLAIN and accept only this login
  --silent              accept connections and never answer (a server that hangs)
"""
import argparse
import logging
import warnings
import base64
import json
import os
import socket
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Recorder:
    def __init__(self, out):
        self.out = out
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "data": base64.b64encode(envelope.original_content or envelope.content).decode(),
            "tls": session.ssl is not None,
            "login": session.auth_data if isinstance(session.auth_data, str) else None,
            "auth_mechanism": getattr(session, "auth_mechanism", None),
        }
        path = os.path.join(self.out, "message%d.json" % self.count)
        with open(path + ".part", "w") as f:
            json.dump(record, f)
        os.rename(path + ".part", path)
        return "250 Message accepted for delivery"


class Authenticator:
    def __init__(self, user, password, out):
        self.user = user
        self.password = password
        self.out = out
        self.count = 0

    def __call__(self, server, session, envelope, mechanism, auth_data):
        session.auth_mechanism = mechanism
        # Every login the server received, whether it took it or not.
        self.count += 1
        path = os.path.join(self.out, "auth%d.json" % self.count)
        with open(path + ".part", "w") as f:
            json.dump({"mechanism": mechanism, "tls": session.ssl is not None}, f)
        os.rename(path + ".part", path)
        if not isinstance(auth_data, LoginPassword):
            return AuthResult(success=False, handled=False)
        ok = auth_data.login.decode() == self.user and auth_data.password.decode() == self.password
        # handled=False: the server itself answers a refusal with 535.
        return AuthResult(success=ok, handled=False, auth_data=auth_data.login.decode() if ok else None)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def silent(port):
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen(8)
    held = []

    def accept():
        while True:
            conn, _ = listener.accept()
            held.append(conn)  # kept open, never answered

    threading.Thread(target=accept, daemon=True).start()
    return listener


def main():
    warnings.simplefilter("ignore")
    logging.disable(logging.CRITICAL)
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--starttls", nargs=2)
    parser.add_argument("--user")
    parser.add_argument("--password")
    parser.add_argument("--silent", action="store_true")
    args = parser.parse_args()

    port = free_port()
    if args.silent:
        keep = silent(port)
    else:
        kwargs = {}
        if args.starttls:
            context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
            context.load_cert_chain(args.starttls[0], args.starttls[1])
            kwargs["tls_context"] = context
            kwargs["require_starttls"] = False
        if args.user:
            kwargs["authenticator"] = Authenticator(args.user, args.password, args.out)
            kwargs["auth_require_tls"] = False
            kwargs["auth_required"] = False
        controller = Controller(Recorder(args.out), hostname="127.0.0.1", port=port, server_hostname="localhost",
                                **kwargs)
        controller.start()
    print(port, flush=True)
    sys.stdin.read()  # until the test closes the pipe
    if not args.silent:
        controller.stop()


if __name__ == "__main__":
    main()
