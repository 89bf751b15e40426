"""A local SMTP server for the report-sending tests.

smtp_server.py PORT FOLDER

Listens on 127.0.0.1:PORT with AUTH LOGIN (user "reporter", password
"s3cret") offered without TLS. Every message received is taken apart with the
email module into FOLDER/N/: envelope.txt (greeting command, authenticated
user, sender, recipients, one per line), subject.txt, to.txt, body.txt (the
text part), raw.eml and one att-NAME file per attachment with its decoded
bytes. A recipient containing "reject421" gets 421. Writes FOLDER/ready when
it listens and stops when FOLDER/stop appears.
"""
import email
import email.policy
import os
import sys
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

port = int(sys.argv[1])
folder = sys.argv[2]
count = 0


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = (isinstance(auth_data, LoginPassword) and auth_data.login == b"reporter"
          and auth_data.password == b"s3cret")
    return AuthResult(success=ok, auth_data=auth_data if ok else None)


class Handler:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if "reject421" in address:
            return "421 Service not available, closing transmission channel"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        global count
        count += 1
        out = os.path.join(folder, str(count))
        os.makedirs(out + ".part")
        data = envelope.original_content or envelope.content
        with open(os.path.join(out + ".part", "raw.eml"), "wb") as f:
            f.write(data)
        greeting = "EHLO" if session.extended_smtp else "HELO"
        auth = getattr(session, "auth_data", None)
        user = auth.login.decode() if isinstance(auth, LoginPassword) else ""
        
        with open(os.path.join(out + ".part", "envelope.txt"), "w") as f:
            f.write("\n".join([greeting, user, envelope.mail_from] + envelope.rcpt_tos) + "\n")
        message = email.message_from_bytes(data, policy=email.policy.compat32)
        with open(os.path.join(out + ".part", "subject.txt"), "w") as f:
            f.write(message.get("Subject", ""))
        with open(os.path.join(out + ".part", "to.txt"), "w") as f:
            f.write(message.get("To", ""))
        for part in message.walk():
            if part.is_multipart():
                continue
            name = part.get_filename()
            payload = part.get_payload(decode=True)
            target = "att-" + name if name else "body.txt"
            with open(os.path.join(out + ".part", target), "wb") as f:
                f.write(payload)
        os.rename(out + ".part", out)
        return "250 Message accepted for delivery"


controller = Controller(Handler(), hostname="127.0.0.1", port=port, authenticator=authenticator,
                        auth_require_tls=False)
controller.start()
open(os.path.join(folder, "ready"), "w").close()
try:
    while not os.path.exists(os.path.join(folder, "stop")):
        time.sleep(0.05)
finally:
    controller.stop()
