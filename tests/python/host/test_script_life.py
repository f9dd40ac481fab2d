"""The Python embedding's deferred and exit code: RPR_defer, RPR_runloop and RPR_atexit
are built-ins (no import), take strings of code and run them in the script's globals
(__main__); sim_python runs the idle loop and ends the script's life from a test."""

import __main__
import builtins

import pytest
import reaper_python
import sim_python as sim


@pytest.fixture
def script():
    """The running script's globals, which deferred code sees."""
    __main__.counter = []
    yield __main__
    for name in ("counter", "again"):
        __main__.__dict__.pop(name, None)


def test_deferred_code_runs_cycle_by_cycle_then_the_exit_code(script):
    # A script that loops by deferring itself until it has run three times.
    script.again = "counter.append(len(counter))\nif len(counter) < 3: RPR_runloop(again)"
    assert RPR_defer(script.again)
    RPR_atexit("counter.append('exit')")
    assert sim.run_deferred(2) is False  # two cycles: not done, and stopped
    assert script.counter == [0, 1]
    assert sim.reports() == ["the script was still deferring after 2 cycles of the idle loop and was stopped,"
                             " as a user stops a script that runs on"]
    script.counter.clear()
    assert RPR_defer(script.again)
    assert sim.run_deferred() is True
    assert script.counter == [0, 1, 2]
    sim.end_script()
    assert script.counter == [0, 1, 2, "exit"]


def test_failing_code_stops_the_loop(script):
    RPR_defer("counter.append(1)\nraise RuntimeError('broken')")
    RPR_defer("counter.append(2)")
    assert sim.run_deferred() is False
    assert script.counter == [1]
    assert sim.reports() == ["a deferred call failed; the script was stopped"]


def test_at_most_1024_calls_wait(script):
    assert all(RPR_defer("counter.append(1)") for _ in range(1024))
    assert RPR_defer("counter.append(1)") is False
    assert sim.run_deferred() is True
    assert len(script.counter) == 1024


@pytest.mark.parametrize("builtin", ["RPR_defer", "RPR_runloop", "RPR_atexit"])
def test_the_embedding_gives_them_to_code_only(builtin):
    # Built-ins of the embedding, not names of the host's module.
    assert not hasattr(reaper_python, builtin)
    with pytest.raises(TypeError, match=builtin):
        getattr(builtins, builtin)(lambda: None)


def test_lua_only_functions_are_not_in_python():
    for name in ("new_array", "get_action_context", "set_action_options", "gfx"):
        assert not hasattr(reaper_python, "RPR_" + name) and not hasattr(builtins, "RPR_" + name)
