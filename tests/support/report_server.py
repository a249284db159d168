#!/usr/bin/env python3
"""A local web site for the report tests.

Listens on 127.0.0.1 at a free port, prints "PORT <n>" and then one line
"POST <path>" for each request. The first part of the path chooses the
answer:
  /echo/...      200, the form fields as the standard multipart parser reads
                 them, with the request's headers, as JSON
  /empty/...     200 with an empty body
  /fail/...      500
  /slow/...      answers only after 10 seconds
  /redirect/...  302 to the same path under /echo/redirected/ over plain HTTP
A GET is logged as "GET <path>" and answered 200 with "fetched".
"""
import email.parser
import email.policy
import json
import sys
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def parse_form(content_type, body):
    message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
        b"Content-Type: " + content_type.encode("latin-1") + b"\r\n\r\n" + body)
    if not message.is_multipart():
        return None
    parts = []
    for part in message.iter_parts():
        parts.append({
            "name": part.get_param("name", header="content-disposition"),
            "value": part.get_payload(decode=True).decode("utf-8"),
            "headers": sorted(key.lower() for key in part.keys()),
        })
    return parts


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body=b"", headers=()):
        self.send_response(status)
        for key, value in headers:
            self.send_header(key, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        print("GET " + self.path, flush=True)
        self.answer(200, b"fetched")

    def do_POST(self):
        print("POST " + self.path, flush=True)
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        mode = self.path.split("/")[1]
        if mode == "echo":
            result = {
                "contentType": self.headers.get("Content-Type", ""),
                "accept": self.headers.get("Accept", ""),
                "userAgent": self.headers.get("User-Agent", ""),
                "cookie": self.headers.get("Cookie", ""),
                "parts": parse_form(self.headers.get("Content-Type", ""), body),
            }
            self.answer(200, json.dumps(result, ensure_ascii=False).encode("utf-8"),
                        [("Content-Type", "application/json; charset=utf-8")])
        elif mode == "empty":
            self.answer(200)
        elif mode == "fail":
            self.answer(500, b"broken")
        elif mode == "slow":
            time.sleep(10)
            self.answer(200, b"late")
        elif mode == "redirect":
            target = "http://127.0.0.1:%d/echo/redirected/%s" % (self.server.server_port, self.path.split("/", 2)[2])
            self.answer(302, b"", [("Location", target)])
        else:
            self.answer(404)


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print("PORT %d" % server.server_port, flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
sys.exit(0)
