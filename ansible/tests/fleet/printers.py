# -*- coding: utf-8 -*-
# Printers played on this machine: a listener on the loopback address for a printer on the network,
# and a pseudo-terminal for one on a serial port. Each keeps what it was sent.

from __future__ import (absolute_import, division, print_function)
__metaclass__ = type

import os
import pty
import select
import socket
import threading

# The longest a test waits for bytes it expects to cross a terminal.
PATIENCE_SECONDS = 10


class NetworkPrinter:
    """A raw TCP printer on 127.0.0.1: every connection is one job, kept whole once the sender has
    finished. The job is kept before the connection is closed, so a sender that waits for the
    printer's close, as veltool does, ends only after its job is kept."""

    def __init__(self):
        self._server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self._server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self._server.bind(('127.0.0.1', 0))
        self._server.listen(16)
        self.address = 'tcp://127.0.0.1:%d' % self._server.getsockname()[1]
        self._done = threading.Condition()
        self._jobs = []
        self._taken = 0
        self._open = 0
        self._placeholder = None
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()

    def _serve(self):
        while True:
            try:
                connection, _ = self._server.accept()
            except OSError:
                return
            with self._done:
                self._open += 1
            threading.Thread(target=self._take, args=(connection,), daemon=True).start()

    def _take(self, connection):
        data = b''
        with connection:
            connection.settimeout(PATIENCE_SECONDS)
            try:
                while True:
                    chunk = connection.recv(65536)
                    if not chunk:
                        break
                    data += chunk
            except OSError:
                pass
            with self._done:
                self._jobs.append(data)
                self._open -= 1
                self._done.notify_all()

    def take(self):
        """The jobs that came in since the last take, oldest first, each once its sender finished."""
        with self._done:
            self._done.wait_for(lambda: self._open == 0, PATIENCE_SECONDS)
            jobs = self._jobs[self._taken:]
            self._taken = len(self._jobs)
            return jobs

    def unplug(self):
        """The printer goes away: connections are refused from now on. The address stays held by a
        socket that does not listen, so that no other program takes it meanwhile."""
        port = self._server.getsockname()[1]
        # Closing alone would leave the socket listening under the accept that waits on it.
        self._server.shutdown(socket.SHUT_RDWR)
        self._server.close()
        self._thread.join(PATIENCE_SECONDS)
        holder = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        holder.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        holder.bind(('127.0.0.1', port))
        self._placeholder = holder

    def close(self):
        try:
            self._server.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass  # unplugged before
        self._server.close()
        if self._placeholder is not None:
            self._placeholder.close()


class SerialPrinter:
    """A printer on a serial port, played by a pseudo-terminal: the port is its slave, the printer
    reads the master. The slave is left to the sender alone (a port that another process holds
    counts as busy); what the sender wrote stays readable after it closed the port."""

    # Written into the port by the test itself once the sender has ended: what arrives before it is
    # everything the sender sent.
    MARKER = b'<end of what was sent>'

    def __init__(self):
        self._master, slave = pty.openpty()
        self.address = os.ttyname(slave)
        os.close(slave)

    def take(self):
        """The bytes that came in since the last take."""
        port = os.open(self.address, os.O_WRONLY | os.O_NOCTTY | os.O_NONBLOCK)
        try:
            os.write(port, self.MARKER)
        finally:
            os.close(port)
        received = b''
        while not received.endswith(self.MARKER):
            ready, _, _ = select.select([self._master], [], [], PATIENCE_SECONDS)
            try:
                chunk = os.read(self._master, 65536) if ready else b''
            except OSError:
                chunk = b''  # EIO: the port's side is closed and nothing is left
            if not chunk:
                raise AssertionError('the marker written into %s did not come through; got %r'
                                     % (self.address, received[-80:]))
            received += chunk
        return received[:-len(self.MARKER)]

    def close(self):
        os.close(self._master)
