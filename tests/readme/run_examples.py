#!/usr/bin/env python3
"""Runs the README's Lua or Python examples, taken from README.md itself, in the
simulated host's runners.

Each ```lua or ```python block runs as it stands, in its own session, after a prelude
that prepares what a user would have open: spoken lines (espeak-ng) of a small job under
~/jobs/en and ~/jobs/ja, and two of them as selected items on a track. Python examples
find mixvale_cobalt.py beside them, as a user copies it. A block that raises, or whose
last call leaves an error code, fails the test, with its output.

    run_examples.py --readme README.md --lua build/simhost/mxhost54
    run_examples.py --readme README.md --python build/simhost/mxhost-py --plugin <build>
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

# (file name, English text, Japanese text, or None for a line without a recording)
LINES = [("hero_001", "We leave at dawn.", "yoake ni shuppatsu suru"),
         ("guard_001", "Halt! Who goes there?", "tomare, dare da"),
         ("hero_002", None, "mou osoi")]

LUA_PRELUDE = """\
do
  local jobs = os.getenv("HOME") .. "/jobs"
  os.execute("mkdir -p '" .. jobs .. "/en' '" .. jobs .. "/ja'")
  local lines = {LINES}
  reaper.InsertTrackAtIndex(0, false)
  local track = reaper.GetTrack(nil, 0)
  reaper.SetOnlyTrackSelected(track)
  reaper.Main_OnCommand(40914, 0)  -- the current track for InsertMedia
  for i, line in ipairs(lines) do
    if line[2] then assert(sim.speak(jobs .. "/en/" .. line[1] .. ".wav", line[2], "en")) end
    local ja = assert(sim.speak(jobs .. "/ja/" .. line[1] .. ".wav", line[3], "ja"))
    if i <= 2 then
      reaper.SetEditCurPos(5.0 * i, false, false)
      assert(reaper.InsertMedia(ja, 0) == 1)
    end
  end
  for i = 0, reaper.CountTrackMediaItems(track) - 1 do
    reaper.SetMediaItemSelected(reaper.GetTrackMediaItem(track, i), true)
  end
end
"""

PYTHON_PRELUDE = """\
def _prepare():
    import os
    import sim_python
    from reaper_python import (RPR_GetTrack, RPR_InsertMedia, RPR_InsertTrackAtIndex, RPR_SetEditCurPos,
                               RPR_SetMediaItemSelected, RPR_SetOnlyTrackSelected, RPR_GetTrackMediaItem,
                               RPR_CountTrackMediaItems, RPR_Main_OnCommand)
    jobs = os.path.expanduser("~/jobs")
    for language in ("en", "ja"):
        os.makedirs(os.path.join(jobs, language), exist_ok=True)
    RPR_InsertTrackAtIndex(0, False)
    track = RPR_GetTrack(0, 0)
    RPR_SetOnlyTrackSelected(track)
    RPR_Main_OnCommand(40914, 0)  # the current track for InsertMedia
    for i, (name, english, japanese) in enumerate({LINES}, 1):
        if english:
            sim_python.speak(os.path.join(jobs, "en", name + ".wav"), english, "en")
        ja = sim_python.speak(os.path.join(jobs, "ja", name + ".wav"), japanese, "ja")
        if i <= 2:
            RPR_SetEditCurPos(5.0 * i, False, False)
            assert RPR_InsertMedia(ja, 0) == 1
    for i in range(RPR_CountTrackMediaItems(track)):
        RPR_SetMediaItemSelected(RPR_GetTrackMediaItem(track, i), True)


_prepare()
del _prepare
"""


# After the example: its last call left no error code.
LUA_EPILOGUE = """
assert(reaper.GetErrorCode() == 0, "the example ended with error code " .. reaper.GetErrorCode())
"""
PYTHON_EPILOGUE = """
import mixvale_cobalt as _module
assert _module.GetErrorCode() == 0, "the example ended with error code %d" % _module.GetErrorCode()
"""


def lua_lines():
    rows = ", ".join("{%s}" % ", ".join("nil" if v is None else '"%s"' % v for v in line) for line in LINES)
    return LUA_PRELUDE.replace("{LINES}", "{ " + rows + " }")


def python_lines():
    return PYTHON_PRELUDE.replace("{LINES}", repr(LINES))


def blocks(readme, language):
    """The README's code blocks of one language, with the line each starts on."""
    text = readme.read_text(encoding="utf-8")
    found = []
    for match in re.finditer(r"^```%s\n(.*?)^```$" % language, text, re.M | re.S):
        found.append((text.count("\n", 0, match.start()) + 2, match.group(1)))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--readme", required=True, type=Path)
    parser.add_argument("--lua", help="a Lua runner (mxhost54 or mxhost53)")
    parser.add_argument("--python", help="the Python runner (mxhost-py)")
    parser.add_argument("--plugin", help="the build the Python runner loads")
    args = parser.parse_args()
    language = "lua" if args.lua else "python"
    examples = blocks(args.readme, language)
    if not examples:
        sys.exit(f"run_examples: no {language} examples in {args.readme}")
    module = args.readme.parent / "python" / "mixvale_cobalt.py"
    failed = 0
    for line, code in examples:
        with tempfile.TemporaryDirectory(prefix="readme-example-") as folder:
            script = Path(folder) / f"example_line_{line}.{'lua' if args.lua else 'py'}"
            if args.lua:
                script.write_text(lua_lines() + code + LUA_EPILOGUE, encoding="utf-8")
                command = [args.lua, str(script)]
            else:
                shutil.copy(module, folder)  # beside the script, as a user copies it
                script.write_text(python_lines() + code + PYTHON_EPILOGUE, encoding="utf-8")
                command = [args.python] + (["--plugin", args.plugin] if args.plugin else []) + [str(script)]
            run = subprocess.run(command, capture_output=True, text=True, timeout=600,
                                 env={**os.environ, "PYTHONDONTWRITEBYTECODE": "1"})
        status = "ran" if run.returncode == 0 else f"FAILED (exit {run.returncode})"
        print(f"README line {line}, {language}: {status}")
        if run.returncode != 0:
            failed += 1
            print(run.stdout + run.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
