#!/usr/bin/env python3
"""A mail server on loopback for the support mail tests (aiosmtpd).

    smtpserver.py FOLDER MODE [CERT KEY]

MODE:
  plain             SMTP with login (AUTH PLAIN/LOGIN), no TLS offered
  starttls          offers STARTTLS with CERT/KEY
  starttls-refused  lists STARTTLS but answers it with 454 (and would take a
                    login in plain text: that is what the test watches for)
  implicit          TLS from the first byte with CERT/KEY
  silent            takes connections and never says a word

Listens on a free port of 127.0.0.1 and writes it to FOLDER/port when ready.
Every login attempt adds a line "AUTH <user> tls=<yes|no> <ok|refused>" to
FOLDER/events. Every message taken goes to a folder FOLDER/mail-N: the
message as it came (message.eml), its subject, sender and recipient
(headers, one "Name: value" a line), the decoded text of its body
(body.txt) and each attachment decoded under its own name in attachments/;
then "MAIL N" is added to the events.
The only account is tivok / s3cret. Runs until it is killed.
"""
import asyncio
import email
import email.policy
import pathlib
import ssl
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

USER = b"tivok"
PASSWORD = b"s3cret"


class Recorder:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    def event(self, line):
        with open(self.folder / "events", "a") as f:
            f.write(line + "\n")

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        raw = envelope.original_content or envelope.content
        mail = self.folder / f"mail-{self.count}.tmp"
        (mail / "attachments").mkdir(parents=True)
        (mail / "message.eml").write_bytes(raw)
        message = email.message_from_bytes(raw, policy=email.policy.default)
        (mail / "headers").write_text("".join(
            f"{name}: {message[name]}\n" for name in ("Subject", "From", "To")))
        (mail / "envelope").write_text(
            f"{envelope.mail_from}\n{','.join(envelope.rcpt_tos)}\n")
        for part in message.walk():
            if part.is_multipart():
                continue
            payload = part.get_payload(decode=True)
            name = part.get_filename()
            if name:
                (mail / "attachments" / pathlib.Path(name).name).write_bytes(payload)
            else:
                with open(mail / "body.txt", "ab") as f:
                    f.write(payload)
        mail.rename(self.folder / f"mail-{self.count}")
        self.event(f"MAIL {self.count}")
        return "250 OK"


def authenticator(recorder):
    def check(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and auth_data.login == USER \
            and auth_data.password == PASSWORD
        login = auth_data.login.decode(errors="replace") if isinstance(
            auth_data, LoginPassword) else "?"
        secure = session.ssl is not None \
            or server.transport.get_extra_info("ssl_object") is not None
        tls = "yes" if secure else "no"
        recorder.event(f"AUTH {login} tls={tls} {'ok' if ok else 'refused'}")
        return AuthResult(success=ok, handled=False)
    return check


class RefusingStartTls(SMTP):
    async def smtp_STARTTLS(self, arg):
        await self.push("454 4.7.0 TLS not available due to temporary reason")


async def main():
    # A login without TLS is what some of the tests are about.
    warnings.simplefilter("ignore")
    folder = pathlib.Path(sys.argv[1])
    mode = sys.argv[2]
    context = None
    if len(sys.argv) > 4:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(sys.argv[3], sys.argv[4])
    recorder = Recorder(folder)
    loop = asyncio.get_running_loop()

    if mode == "silent":
        async def never(reader, writer):
            await asyncio.sleep(3600)
        server = await asyncio.start_server(never, "127.0.0.1", 0)
    else:
        kind = RefusingStartTls if mode == "starttls-refused" else SMTP
        options = dict(authenticator=authenticator(recorder), auth_required=True,
                       auth_require_tls=False, hostname="mail.test")
        if mode in ("starttls", "starttls-refused"):
            options["tls_context"] = context
        server = await loop.create_server(
            lambda: kind(recorder, **options), "127.0.0.1", 0,
            ssl=context if mode == "implicit" else None)
    port = server.sockets[0].getsockname()[1]
    (folder / "port.tmp").write_text(str(port))
    (folder / "port.tmp").rename(folder / "port")
    await asyncio.Event().wait()


if __name__ == "__main__":
    asyncio.run(main())
