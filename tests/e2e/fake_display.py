# SPDX-License-Identifier: MIT
"""Displays that misbehave, for the end-to-end tests: an X server that
refuses every client or never answers, and proxies that pass one client's
connection to the real X server or Wayland compositor and then cut it.

Each listens only on this machine (127.0.0.1, or a Unix socket in a private
folder), serves from a daemon thread, and stops by itself: when its test
closes it, or after LIFETIME seconds whatever happens.
"""

import array
import os
import select
import socket
import struct
import tempfile
import threading
import time

LIFETIME = 60.0


def _pad(n):
    return (n + 3) // 4 * 4


def _recv_exactly(conn, n):
    data = b""
    while len(data) < n:
        chunk = conn.recv(n - len(data))
        if not chunk:
            break
        data += chunk
    return data


class _Listener:
    """A listening socket served by a thread until closed or LIFETIME is up."""

    def __init__(self, sock):
        self._sock = sock
        self._sock.settimeout(0.2)
        self._stop = threading.Event()
        self._deadline = time.monotonic() + LIFETIME
        self._open = []
        self.connections = 0
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()

    def _serve(self):
        while not self._stop.is_set() and time.monotonic() < self._deadline:
            try:
                conn, _ = self._sock.accept()
            except socket.timeout:
                continue
            except OSError:
                break
            self.connections += 1
            self._open.append(conn)
            threading.Thread(target=self._guarded, args=(conn, self.connections),
                             daemon=True).start()
        self._close_all()

    def _guarded(self, conn, number):
        try:
            self.serve(conn, number)
        except OSError:
            pass

    def serve(self, conn, number):
        raise NotImplementedError

    def alive(self):
        return not self._stop.is_set() and time.monotonic() < self._deadline

    def _close_all(self):
        for conn in self._open:
            try:
                conn.close()
            except OSError:
                pass
        self._sock.close()

    def close(self):
        self._stop.set()
        self._thread.join(timeout=5)


class _TcpX11(_Listener):
    """Listens as X display 127.0.0.1:N, for the first free N from 100."""

    def __init__(self):
        for number in range(100, 400):
            sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            try:
                sock.bind(("127.0.0.1", 6000 + number))
            except OSError:
                sock.close()
                continue
            sock.listen(8)
            self.display = f"127.0.0.1:{number}"
            super().__init__(sock)
            return
        raise RuntimeError("no free X display number on 127.0.0.1")


class SilentX11Server(_TcpX11):
    """Accepts every connection and never says a word."""

    def serve(self, conn, number):
        while self.alive():
            time.sleep(0.2)


class RefusingX11Server(_TcpX11):
    """Reads each client's connection set-up and refuses it as a real server
    refuses a wrong or missing cookie, with the same reasons."""

    def serve(self, conn, number):
        head = _recv_exactly(conn, 12)
        if len(head) < 12:
            return
        order = "<" if head[:1] == b"l" else ">"
        name_length, data_length = struct.unpack(order + "HH", head[6:10])
        _recv_exactly(conn, _pad(name_length) + _pad(data_length))
        reason = (b"Invalid MIT-MAGIC-COOKIE-1 key" if data_length else
                  b"Authorization required, but no authorization protocol specified\n")
        padded = _pad(len(reason))
        conn.sendall(struct.pack(order + "BBHHH", 0, len(reason), 11, 0, padded // 4) + reason
                     + b"\0" * (padded - len(reason)))
        conn.close()


class _Pipe:
    """Copies bytes, and any file descriptors sent with them, both ways
    between a client and the real server, until the server has sent limit
    bytes (None: no limit) or either side closes."""

    def __init__(self, client, server, limit=None):
        self.client, self.server, self.limit = client, server, limit
        self.sent = 0

    @staticmethod
    def _move(source, sink, most=65536):
        fds = array.array("i")
        data, ancillary, _, _ = source.recvmsg(most, socket.CMSG_SPACE(64 * fds.itemsize))
        for level, kind, payload in ancillary:
            if level == socket.SOL_SOCKET and kind == socket.SCM_RIGHTS:
                fds.frombytes(payload[:len(payload) - len(payload) % fds.itemsize])
        if data:
            if fds:
                sink.sendmsg([data], [(socket.SOL_SOCKET, socket.SCM_RIGHTS, fds)])
            else:
                sink.sendall(data)
        for fd in fds:
            os.close(fd)
        return len(data)

    def run(self, alive):
        while alive():
            ready, _, _ = select.select([self.client, self.server], [], [], 0.2)
            for source in ready:
                if source is self.server:
                    most = 65536 if self.limit is None else self.limit - self.sent
                    moved = self._move(self.server, self.client, most)
                    self.sent += moved
                    if moved == 0 or (self.limit is not None and self.sent >= self.limit):
                        return
                elif self._move(self.client, self.server) == 0:
                    return


class CuttingX11Proxy(_TcpX11):
    """Passes the first client's connection to the real X display, cutting
    it once the server has sent its set-up reply and then extra bytes, as a
    server that dies while the client starts; later clients find it gone."""

    def __init__(self, real_display, extra):
        self.socket_path = f"/tmp/.X11-unix/X{real_display.lstrip(':').split('.')[0]}"
        self.extra = extra
        super().__init__()

    def serve(self, conn, number):
        if number > 1:
            conn.close()
            return
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        server.connect(self.socket_path)
        # The client's set-up request, then the server's reply, whose length
        # its header gives.
        head = _recv_exactly(conn, 12)
        order = "<" if head[:1] == b"l" else ">"
        name_length, data_length = struct.unpack(order + "HH", head[6:10])
        request = head + _recv_exactly(conn, _pad(name_length) + _pad(data_length))
        server.sendall(request)
        reply_head = _recv_exactly(server, 8)
        reply = reply_head + _recv_exactly(server, 4 * struct.unpack(order + "H",
                                                                     reply_head[6:8])[0])
        conn.sendall(reply)
        _Pipe(conn, server, self.extra).run(self.alive)
        conn.close()
        server.close()


class WaylandProxy(_Listener):
    """A Wayland socket in a private folder that passes the first client to
    the real compositor until cut() is called."""

    def __init__(self, real_socket):
        self._folder = tempfile.TemporaryDirectory()
        os.chmod(self._folder.name, 0o700)
        self.path = os.path.join(self._folder.name, "wayland-proxy")
        self._real = real_socket
        self._cut = threading.Event()
        sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        sock.bind(self.path)
        sock.listen(8)
        super().__init__(sock)

    def serve(self, conn, number):
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        server.connect(self._real)
        _Pipe(conn, server).run(lambda: self.alive() and not self._cut.is_set())
        conn.close()
        server.close()

    def cut(self):
        self._cut.set()

    def close(self):
        super().close()
        self._folder.cleanup()
