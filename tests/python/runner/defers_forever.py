"""A script that defers itself forever; its exit code still runs once it is stopped."""
from reaper_python import *  # noqa: F401,F403

cycles = 0


def loop():
    global cycles
    cycles += 1
    RPR_defer("loop()")


RPR_atexit("print('atexit ran after %d cycles' % cycles)")
RPR_defer("loop()")
