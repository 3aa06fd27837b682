# SPDX-License-Identifier: MIT
"""Displays that misbehave, for the end-to-end tests: an X server that
refuses every client or never answers, proxies that pass one client's
connection to the real X server or Wayland compositor and then cut it, and
one that holds every chunk back, as a far display does.

Each listens only on this machine (127.0.0.1, a Unix socket in a private
folder, or an abstract Unix socket for a display number it holds the X lock
file of), serves from a daemon thread, and stops by itself: when its test
closes it, or after LIFETIME seconds whatever happens.
"""

import array
import collections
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


class _LocalX11(_Listener):
    """Listens as local X display :N, on the abstract socket that libxcb
    tries first, for the first N from 100 whose lock file it can make: the
    lock file is how X servers keep off each other's numbers, so no X server
    started meanwhile takes N. A local socket, unlike TCP, carries the file
    descriptors the X server hands its clients (MIT-SHM segments)."""

    def __init__(self):
        for number in range(100, 400):
            lock = f"/tmp/.X{number}-lock"
            try:
                fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
            except OSError:
                continue
            os.write(fd, b"%10d\n" % os.getpid())
            os.close(fd)
            sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                sock.bind(f"\0/tmp/.X11-unix/X{number}")
            except OSError:
                sock.close()
                os.unlink(lock)
                continue
            sock.listen(8)
            self._lock = lock
            self.display = f":{number}"
            super().__init__(sock)
            return
        raise RuntimeError("no free local X display number")

    def _close_all(self):
        super()._close_all()
        try:
            os.unlink(self._lock)
        except FileNotFoundError:
            pass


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


class DelayingX11Proxy(_LocalX11):
    """Passes each client's connection to the real X display, holding every
    chunk back delay seconds each way: the round trip of a display far away
    (ssh -X to a distant host). With answers_up_to, what the server sends
    stops reaching the client once that many bytes have, as a display that
    hangs; last_answer is when the last byte was passed on."""

    def __init__(self, real_display, delay, answers_up_to=None):
        self.socket_path = f"/tmp/.X11-unix/X{real_display.lstrip(':').split('.')[0]}"
        self.delay = delay
        self.answers_up_to = answers_up_to
        self.answered = 0
        self.last_answer = None
        self.held_chunks = 0
        super().__init__()

    def serve(self, conn, number):
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        server.connect(self.socket_path)
        ended = threading.Event()
        carriers = [threading.Thread(target=self._carry, args=(conn, server, False, ended),
                                     daemon=True),
                    threading.Thread(target=self._carry, args=(server, conn, True, ended),
                                     daemon=True)]
        for carrier in carriers:
            carrier.start()
        for carrier in carriers:
            carrier.join()
        conn.close()
        server.close()

    def _carry(self, source, sink, answers, ended):
        """Reads from source and writes each chunk, with the file descriptors
        sent with it, to sink delay seconds after it came, in order, until
        either side closes."""
        pending = collections.deque()
        ready = threading.Condition()

        def alive():
            return self.alive() and not ended.is_set()

        def send():
            while alive():
                with ready:
                    if not pending:
                        ready.wait(0.2)
                        continue
                    due, data = pending[0]
                wait = due - time.monotonic()
                if wait > 0:
                    time.sleep(wait)
                    continue
                with ready:
                    pending.popleft()
                if data is None:
                    break
                data, fds = data
                try:
                    if fds:
                        sink.sendmsg([data], [(socket.SOL_SOCKET, socket.SCM_RIGHTS,
                                               array.array("i", fds))])
                    else:
                        sink.sendall(data)
                except OSError:
                    break
                finally:
                    for fd in fds:
                        os.close(fd)
                if answers:
                    self.last_answer = time.monotonic()
            ended.set()

        sender = threading.Thread(target=send, daemon=True)
        sender.start()
        while alive():
            if not select.select([source], [], [], 0.2)[0]:
                continue
            fds = array.array("i")
            try:
                data, ancillary, _, _ = source.recvmsg(65536,
                                                       socket.CMSG_SPACE(64 * fds.itemsize))
            except OSError:
                data, ancillary = b"", []
            for level, kind, payload in ancillary:
                if level == socket.SOL_SOCKET and kind == socket.SCM_RIGHTS:
                    fds.frombytes(payload[:len(payload) - len(payload) % fds.itemsize])
            if data and answers and self.answers_up_to is not None:
                data = data[:max(self.answers_up_to - self.answered, 0)]
                if not data:
                    for fd in fds:
                        os.close(fd)
                    continue  # the display hangs: its answers go nowhere
            if answers:
                self.answered += len(data)
            with ready:
                pending.append((time.monotonic() + self.delay,
                                (data, list(fds)) if data else None))
                self.held_chunks += 1
                ready.notify()
            if not data:
                break
        sender.join()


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
