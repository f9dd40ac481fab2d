"""Deferred code that raises: the error is shown, the script stops, its exit code runs and
the runner's exit status is 1."""
RPR_atexit("print('atexit ran')")
RPR_defer("raise RuntimeError('broken deferred work')")
