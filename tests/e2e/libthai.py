# SPDX-License-Identifier: MIT
"""libthai, through ctypes: where Thai words and character cells start. The
tests judge the program's line breaks by it, so it must not share the
program's own table."""

import ctypes
import ctypes.util


class Thai:
    def __init__(self):
        self.lib = ctypes.CDLL(ctypes.util.find_library("thai") or "libthai.so.0")
        self.lib.th_brk_new.restype = ctypes.c_void_p
        self.lib.th_brk_new.argtypes = [ctypes.c_char_p]
        self.lib.th_brk_wc_find_breaks.restype = ctypes.c_int
        self.lib.th_brk_wc_find_breaks.argtypes = [ctypes.c_void_p, ctypes.c_wchar_p,
                                                   ctypes.POINTER(ctypes.c_int), ctypes.c_size_t]
        self.brk = self.lib.th_brk_new(None)
        self.lib.th_next_cell.restype = ctypes.c_size_t
        self.lib.th_next_cell.argtypes = [ctypes.c_char_p, ctypes.c_size_t, ctypes.c_void_p,
                                          ctypes.c_int]

    def cell_starts(self, text):
        """Where libthai's character cells (clusters) start."""
        tis = text.encode("tis_620")
        cell = (ctypes.c_ubyte * 3)()
        starts, at = {0}, 0
        while at < len(tis):
            at += self.lib.th_next_cell(tis[at:], len(tis) - at, cell, 1)
            starts.add(at)
        return starts

    def word_starts(self, text):
        positions = (ctypes.c_int * (len(text) + 1))()
        count = self.lib.th_brk_wc_find_breaks(self.brk, text, positions, len(positions))
        return {0} | {positions[i] for i in range(count)}
