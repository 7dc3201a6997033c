#!/usr/bin/env python3
"""HTTPS test server for the HTTP bridge tests.

Usage: https_server.py <cert.pem> <key.pem>
Listens on an ephemeral loopback port, prints the port on the first line of stdout, and serves until
stdin closes (so it never outlives the test that started it).
"""
import http.server
import ssl
import sys
import threading
import time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if self.path == "/api/hello":
            self.reply(200, b"hello from the service", [("X-Test", "1"), ("Content-Type", "text/plain")])
        elif self.path == "/api/login":
            self.reply(200, b"ok", [("Set-Cookie", "sid=s3cret; Path=/; Secure; HttpOnly")])
        elif self.path == "/api/whoami":
            self.reply(200, self.headers.get("Cookie", "").encode())
        elif self.path == "/api/headers":
            self.reply(200, self.headers.get("X-Scope", "").encode())
        elif self.path == "/api/redirect":
            self.reply(302, b"", [("Location", "https://elsewhere.example/")])
        elif self.path == "/api/big":
            self.reply(200, bytes(i % 251 for i in range(3 * 1024 * 1024)))
        elif self.path == "/api/stream":
            # Endless body, a piece every 50 ms, until the client goes away.
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            try:
                while True:
                    piece = b"tick\n"
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
                    self.wfile.flush()
                    time.sleep(0.05)
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
                return
        elif self.path == "/api/slow-head":
            time.sleep(5)
            self.reply(200, b"late")
        else:
            self.reply(404, b"not found")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        if self.path == "/api/echo":
            self.reply(201, body, [("Content-Type", self.headers.get("Content-Type", ""))])
        else:
            self.reply(404, b"not found")


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[1], sys.argv[2])
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(server.server_address[1], flush=True)
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
