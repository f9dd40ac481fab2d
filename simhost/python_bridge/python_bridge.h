// The host's script bridge for Python: the built-in modules `reaper_python` (the host's
// own functions as RPR_<name>, the function table through rpr_getfp, and the packing
// helpers), `sws_python` (the SWS extension's functions under their own names, present
// only when the extension is installed) and `sim_python` (simulator-only controls). The
// two script modules are Python, in simhost/python/, built into the runner.
#pragma once

typedef struct _object PyObject;

namespace sim::python_bridge {

// Adds the modules to the interpreter's built-ins; call before it starts, once the
// extensions are loaded.
void register_modules(bool with_sws);

// Adds the embedding's own built-ins (RPR_defer, RPR_runloop, RPR_atexit) to the running
// interpreter (script_life_py.cpp); false, the reason printed, when it could not.
bool install_builtins();

// Prints the pending exception and its traceback, a SystemExit included, without the
// exit PyErr_Print makes of one.
void print_exception();
// Sets dict[key] = value, taking over the reference to value; false when either failed.
bool set_item(PyObject* dict, const char* key, PyObject* value);

// For an exception that ended a script's body: the exit status Python gives it (a
// SystemExit's code; 1, the exception printed, for any other).
int exit_status();

}  // namespace sim::python_bridge

namespace sim::python_controls {
// The `sim_python` module (python_controls_py.cpp).
PyObject* open();
}  // namespace sim::python_controls
