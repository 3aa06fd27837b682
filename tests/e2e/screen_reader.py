# SPDX-License-Identifier: MIT
"""The Orca screen reader on a private desktop, and what it sent to speech.

Orca speaks through speech-dispatcher with its espeak-ng module; the sound
goes to ALSA and from there into a file, so no sound device is needed. What
reaches the synthesiser is read from Orca's debug output, whose
"SPEECH DISPATCHER: Speaking '...'" lines are each one utterance with Orca's
own time stamp. Orca writes that output to a pseudo-terminal held here: Python
flushes a terminal line by line, where a file would keep the last utterances
in its buffer until more output comes.

Everything lives under one private folder: HOME, the XDG folders, the
speech-dispatcher socket and the Thai locale, which is compiled there so that
no system locale has to be installed. Run under with-desktop.sh, whose session
D-Bus brings up the accessibility bus.
"""

import datetime
import html
import os
import pty
import re
import shutil
import signal
import socket
import subprocess
import threading
import time
import tty

import desktop

THAI_LOCALE = "th_TH.UTF-8"

# What went to the synthesiser: a text is sent as SSML, and Orca logs it so
# ("Speaking '<speak>...</speak>' "); a key name or a single character is
# sent as such, which Orca 48 logs ("Speaking 'a' as key", "as char") and
# Orca 43 does not. Orca 48 also logs a text plainly ("as string"), before
# the SSML that it becomes: those lines are left out.
_SPEAKING = re.compile(
    r"^(\d\d:\d\d:\d\d\.\d+) - SPEECH DISPATCHER: Speaking '(.*)'(?: as (string|char|key))? ?$")
_TAG = re.compile(r"<[^>]*>")
_STAMP = re.compile(r"^(\d\d:\d\d:\d\d\.\d+) - ")
# The lines of Orca's debug output that say what it did with an event.
_DECISION = re.compile(r" - (EVENT MANAGER: Dequeued|INFO: |DEFAULT: |ORCA: |ERROR: |SPEECH DISPATCHER: Speaking)")


class Utterance:
    def __init__(self, when, text):
        self.when = when  # seconds since the epoch, as Orca stamped it
        self.text = text

    def __repr__(self):
        return f"«{self.text}»"


def _parse_time(stamp):
    """Orca's HH:MM:SS.ffffff stamp as seconds since the epoch (today, or
    yesterday for a stamp just before midnight)."""
    now = datetime.datetime.now()
    clock = datetime.datetime.strptime(stamp, "%H:%M:%S.%f").time()
    when = datetime.datetime.combine(now.date(), clock)
    if when - now > datetime.timedelta(hours=12):
        when -= datetime.timedelta(days=1)
    return when.timestamp()


def parse_utterances(lines):
    """The utterances in Orca's debug output, in order."""
    found = []
    for line in lines:
        match = _SPEAKING.match(line)
        if not match:
            continue
        stamp, said, kind = match.groups()
        if kind == "string":
            continue
        text = html.unescape(_TAG.sub("", said)) if kind is None else said
        if text.strip():
            found.append(Utterance(_parse_time(stamp), text))
    return found


# `orca --replace` kills every Orca of this user on the machine, also one that
# another test run started (another build tree, or a chroot on the same host).
# An abstract Unix socket is one name per network namespace, shared across
# chroots and file systems, and the kernel frees it when its holder dies, so a
# crashed run never leaves the next one waiting.
_ORCA_LOCK_NAME = b"\0love-predict-orca-screen-reader"


def _take_machine_lock(timeout=600):
    holder = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    deadline = time.monotonic() + timeout
    while True:
        try:
            holder.bind(_ORCA_LOCK_NAME)
            return holder
        except OSError:
            if time.monotonic() > deadline:
                holder.close()
                raise AssertionError(f"another Orca test held the screen reader for {timeout} s")
            time.sleep(0.2)


class ScreenReader:
    """speech-dispatcher and Orca, started for this desktop, with what Orca spoke."""

    def __init__(self, workdir):
        self.workdir = workdir
        self._machine_lock = _take_machine_lock()
        self.env = self._private_environment()
        self._lines = []
        self._lock = threading.Lock()
        self._processes = []
        self._log = open(os.path.join(workdir, "orca-debug.txt"), "w", encoding="utf-8")
        self._master = self._slave = None
        self._reader = None
        try:
            self._start_speech_dispatcher()
            self._start_orca()
        except BaseException:
            self.stop()
            raise

    # --- set-up -----------------------------------------------------------

    def _private_environment(self):
        home = os.path.join(self.workdir, "home")
        env = dict(os.environ)
        dirs = {"HOME": home,
                "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
                "XDG_CACHE_HOME": os.path.join(home, ".cache"),
                "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
                "XDG_RUNTIME_DIR": os.path.join(self.workdir, "runtime")}
        for path in dirs.values():
            os.makedirs(path, mode=0o700, exist_ok=True)
        env.update(dirs)
        # The sound of speech goes to a file (raw samples), not to a device.
        self.sound_file = os.path.join(self.workdir, "speech.raw")
        with open(os.path.join(home, ".asoundrc"), "w", encoding="utf-8") as asoundrc:
            asoundrc.write('pcm.!default { type file slave.pcm "null" file "%s" format "raw" }\n'
                           % self.sound_file)
        # A Thai user's session: Orca speaks Thai with espeak-ng's Thai voice
        # because its language follows the locale.
        locales = os.path.join(self.workdir, "locale")
        if not os.path.isdir(os.path.join(locales, THAI_LOCALE)):
            os.makedirs(locales, exist_ok=True)
            base, charset = THAI_LOCALE.split(".")
            subprocess.run(["localedef", "-i", base, "-f", charset,
                            os.path.join(locales, THAI_LOCALE)],
                           check=True, timeout=120, stdout=subprocess.DEVNULL)
        for name in ("LC_ALL", "LANGUAGE"):
            env.pop(name, None)
        env.update({"LANG": THAI_LOCALE, "LOCPATH": locales})
        # The system's speech-dispatcher settings, with sound through ALSA
        # (they name PulseAudio, which this desktop does not run) and the
        # espeak-ng module, which has a Thai voice.
        config = os.path.join(dirs["XDG_CONFIG_HOME"], "speech-dispatcher")
        os.makedirs(config, exist_ok=True)
        with open("/etc/speech-dispatcher/speechd.conf", encoding="utf-8") as system:
            settings = system.read()
        with open(os.path.join(config, "speechd.conf"), "w", encoding="utf-8") as user:
            user.write(settings + '\nAudioOutputMethod "alsa"\nDefaultModule espeak-ng\n')
        self.socket = os.path.join(dirs["XDG_RUNTIME_DIR"], "speechd.sock")
        env["SPEECHD_ADDRESS"] = "unix_socket:" + self.socket
        return env

    def _start_speech_dispatcher(self):
        # Its own process in the foreground (-s), never shutting down on its
        # own (-t 0), on a private socket that Orca is pointed at.
        with open(os.path.join(self.workdir, "speechd.out"), "w", encoding="utf-8") as out:
            self.speechd = subprocess.Popen(
                ["speech-dispatcher", "-s", "-t", "0", "-c", "unix_socket", "-S", self.socket,
                 "-P", os.path.join(self.workdir, "speechd.pid")],
                env=self.env, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)
        self._processes.append(self.speechd)
        deadline = time.monotonic() + 30
        while not os.path.exists(self.socket):
            if self.speechd.poll() is not None or time.monotonic() > deadline:
                raise AssertionError("speech-dispatcher did not start: "
                                     + self._read("speechd.out"))
            time.sleep(0.05)

    def _start_orca(self):
        master, slave = pty.openpty()
        tty.setraw(slave)  # no \r added to the lines
        self._master = master
        self._reader = threading.Thread(target=self._read_debug, daemon=True)
        self._reader.start()
        # --replace ends any other Orca of this user: there must be only one
        # screen reader on the accessibility bus.
        with open(os.path.join(self.workdir, "orca.out"), "w", encoding="utf-8") as out:
            self.orca = subprocess.Popen(
                ["orca", "--replace", "--debug-file", os.ttyname(slave)],
                env=self.env, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                start_new_session=True)
        # Held open here too: a pseudo-terminal that no one holds open reads
        # as an error, which would end the reader before Orca opens it.
        self._slave = slave
        self._processes.append(self.orca)
        # Orca says that it has started; from then on it listens.
        self.wait_for_utterance("Orca to start", lambda u: True, since=0, timeout=60)

    def _read(self, name):
        try:
            with open(os.path.join(self.workdir, name), encoding="utf-8",
                      errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def _read_debug(self):
        pending = b""
        while True:
            try:
                chunk = os.read(self._master, 65536)
            except OSError:
                break
            if not chunk:
                break
            pending += chunk
            *complete, pending = pending.split(b"\n")
            if complete:
                text = [line.decode("utf-8", "replace") for line in complete]
                with self._lock:
                    self._lines.extend(text)
                self._log.write("\n".join(text) + "\n")
                self._log.flush()

    # --- what was spoken --------------------------------------------------

    def utterances(self, since=0.0, until=None):
        with self._lock:
            lines = list(self._lines)
        return [u for u in parse_utterances(lines)
                if u.when >= since and (until is None or u.when < until)]

    def debug_lines(self):
        """Orca's whole debug output so far, for waits on what it handled."""
        with self._lock:
            return list(self._lines)

    def events_since(self, since):
        """Orca's own account of the events it handled after `since`: what it
        took from its queue and what it decided, for a failure's report."""
        found, keep = [], False
        with self._lock:
            lines = list(self._lines)
        for line in lines:
            stamp = _STAMP.match(line)
            if stamp:
                keep = _parse_time(stamp.group(1)) >= since
            if keep and _DECISION.search(line):
                found.append(line)
        return found

    def idle(self):
        """Whether Orca has handled every event it took in so far.

        Orca queues the accessibility events and handles them one by one; on
        a loaded machine it can fall seconds behind, and then presents an old
        event (a caret moved while typing) with what the field holds now,
        which hides the focus event that follows. Each event Orca takes is
        logged as queued ("Queueing"), then as taken off the queue (Orca 43:
        "Dequeued", or "Pruning" in a flood; Orca 48: "Dequeueing"), and
        its handling is framed by "vvvvv" and "^^^^^" lines."""
        queued = handled = 0
        busy = False
        with self._lock:
            lines = list(self._lines)
        for line in lines:
            if "EVENT MANAGER: Queueing " in line:
                queued += 1
            elif ("EVENT MANAGER: Dequeueing " in line
                  or ("EVENT MANAGER: Dequeued " in line and "counter:" not in line)
                  or ("EVENT MANAGER: Pruning " in line and "due to flood" not in line)):
                handled += 1
            elif line.startswith("vvvvv "):
                busy = True
            elif line.startswith("^^^^^ "):
                busy = False
        return queued == handled and not busy

    def wait_until_idle(self, timeout=60.0):
        """Until Orca has caught up with every event, as a user who listens
        to the end before pressing the next key."""
        deadline = time.monotonic() + timeout
        while not self.idle():
            if self.orca.poll() is not None:
                raise AssertionError(f"Orca ended ({self.orca.returncode}):"
                                     f" {self._read('orca.out')}")
            if time.monotonic() > deadline:
                raise desktop.WaitTimeout(f"Orca still had events to handle after {timeout} s")
            time.sleep(0.05)

    def wait_for_utterance(self, what, predicate, since, timeout=30.0):
        """The first utterance at or after `since` for which predicate is true."""
        deadline = time.monotonic() + timeout
        while True:
            for u in self.utterances(since):
                if predicate(u):
                    return u
            if self.orca.poll() is not None:
                raise AssertionError(f"Orca ended ({self.orca.returncode}) while waiting for {what}:"
                                     f" {self._read('orca.out')}")
            if time.monotonic() > deadline:
                # Orca's own account of the events tells a lost event from
                # one Orca saw and chose not to speak.
                events = "\n  ".join(self.events_since(since)[-200:])
                raise desktop.WaitTimeout(f"timed out waiting for Orca to speak {what}; it said"
                                          f" {self.utterances(since)}\nWhat Orca did with the"
                                          f" events:\n  {events}")
            time.sleep(0.05)

    # --- tear-down --------------------------------------------------------

    def stop(self):
        for process in reversed(self._processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    # Orca 43 can stay in its main loop after SIGTERM.
                    process.kill()
                    process.wait()
        if self._slave is not None:
            os.close(self._slave)
        if self._reader is not None:
            self._reader.join(timeout=5)
        if self._master is not None:
            os.close(self._master)
        self._log.close()
        self._machine_lock.close()
