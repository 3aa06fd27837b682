# SPDX-License-Identifier: MIT
"""What the web tests share around their cases: a failed expectation
(Failure, check) and the loop that runs the cases and reports each."""

import time
import traceback


class Failure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def run_cases(cases, run, only=None, engine=None):
    """Runs each case on run (only those whose name holds only, if given),
    printing "ok   NAME (S s)" or "FAIL NAME: DETAIL" a case and closing the
    tabs it left in run.pages; then closes run and prints "N passed, N
    failed". With an engine, it stands before each name and, as "ENGINE: ",
    before the last line. 0 when all of at least one passed, else 1."""
    named = f"{engine} " if engine else ""
    passed = failed = 0
    try:
        for function in cases:
            if only and only not in function.__name__:
                continue
            started = time.monotonic()
            try:
                function(run)
            except Exception as e:  # noqa: BLE001  a case's failure of any kind is reported
                failed += 1
                detail = str(e) if isinstance(e, Failure) else traceback.format_exc()
                print(f"FAIL {named}{function.__name__}: {detail}", flush=True)
            else:
                passed += 1
                print(f"ok   {named}{function.__name__} ({time.monotonic() - started:.1f} s)",
                      flush=True)
            for page in run.pages:
                page.close()
            run.pages.clear()
    finally:
        run.close()
    print(f"{engine}: " if engine else "", f"{passed} passed, {failed} failed", sep="")
    return 1 if failed or not passed else 0
