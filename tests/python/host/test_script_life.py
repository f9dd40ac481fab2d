"""The Python embedding's deferred and exit code (strings of code run in the script's
globals, __main__), as RPR_defer, RPR_runloop and RPR_atexit give them to scripts."""

import __main__

import pytest
import script_life_python as life


@pytest.fixture
def script():
    """The running script's globals, which deferred code sees."""
    __main__.life = life
    __main__.counter = []
    yield __main__
    for name in ("life", "counter", "again", "forever"):
        __main__.__dict__.pop(name, None)


def test_deferred_code_runs_cycle_by_cycle_then_the_exit_code(script):
    # A script that loops by deferring itself until it has run three times.
    script.again = "counter.append(len(counter))\nif len(counter) < 3: life.defer(again)"
    assert life.defer(script.again)
    life.atexit("counter.append('exit')")
    assert life.run_deferred(2) is False  # two cycles: not done, and stopped
    assert script.counter == [0, 1]
    script.counter.clear()
    assert life.defer(script.again)
    assert life.run_deferred() is True
    assert script.counter == [0, 1, 2]
    life.end()
    assert script.counter == [0, 1, 2, "exit"]


def test_failing_code_stops_the_loop(script):
    life.defer("counter.append(1)\nraise RuntimeError('broken')")
    life.defer("counter.append(2)")
    assert life.run_deferred() is False
    assert script.counter == [1]


def test_only_code_text_is_taken(script):
    with pytest.raises(TypeError):
        life.defer(lambda: None)
    with pytest.raises(TypeError):
        life.atexit(5)
