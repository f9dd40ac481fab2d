// Command-line runner for Python scripts: lays out a sandbox home, loads the error-code
// sink, the SWS extension and a plug-in build as the host does, and runs a Python script
// in an embedded interpreter with the host's bridge modules (reaper_python, sws_python),
// the embedding's built-ins (RPR_defer, RPR_runloop, RPR_atexit) and the simulator's
// controls (sim_python).
//   mxhost-py [--plugin PATH] [--keep DIR] script.py [args...]
//   mxhost-py --functions
// After the script's body it runs what the script deferred, then its exit code. The
// script finds the loaded plug-in file in MXSIM_PLUGIN; ctypes.CDLL of that path is the
// very instance the host entered.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "simhost/host/host.h"
#include "simhost/python_bridge/python_bridge.h"
#include "simhost/runner/script_life.h"

namespace {

// Starts the interpreter with the script's arguments as sys.argv; false after printing
// why it could not.
bool start(int argc, char** argv) {
  PyConfig config;
  PyConfig_InitPythonConfig(&config);
  config.parse_argv = 0;  // the script's arguments are its own
  PyStatus status = PyConfig_SetBytesArgv(&config, argc, argv);
  if (!PyStatus_Exception(status)) status = Py_InitializeFromConfig(&config);
  PyConfig_Clear(&config);
  if (PyStatus_Exception(status)) {
    std::fprintf(stderr, "mxhost-py: %s\n", status.err_msg ? status.err_msg : "cannot start Python");
    return false;
  }
  return true;
}

// Runs the script file as __main__, as `python3 script.py` does (its folder first on
// the module path); answers the exit status of its body, `completed` when it ran to its
// end (not stopped by an exception, sys.exit included).
int run_body(const char* script, bool& completed) {
  completed = false;
  FILE* file = std::fopen(script, "rb");
  if (!file) {
    std::fprintf(stderr, "mxhost-py: can't open file '%s': %s\n", script, std::strerror(errno));
    return 2;
  }
  std::error_code failed;
  const std::string folder = std::filesystem::weakly_canonical(std::filesystem::absolute(script), failed).parent_path().string();
  PyObject* path = PySys_GetObject("path");  // borrowed
  PyObject* folder_text = PyUnicode_DecodeFSDefault(folder.c_str());
  PyObject* main = PyImport_AddModule("__main__");  // borrowed
  PyObject* globals = main ? PyModule_GetDict(main) : nullptr;
  const bool ready = path && folder_text && PyList_Insert(path, 0, folder_text) == 0 && globals &&
                     sim::python_bridge::set_item(globals, "__file__", PyUnicode_DecodeFSDefault(script)) &&
                     sim::python_bridge::set_item(globals, "__cached__", Py_NewRef(Py_None));
  Py_XDECREF(folder_text);
  if (!ready) {
    std::fclose(file);
    sim::python_bridge::print_exception();
    return 2;
  }
  PyObject* result = PyRun_FileExFlags(file, script, Py_file_input, globals, globals, 1, nullptr);
  if (!result) return sim::python_bridge::exit_status();
  Py_DECREF(result);
  completed = true;
  return 0;
}

int run(const sim::ScriptRun& run) {
  setenv("MXSIM_PLUGIN", run.plugin_path.c_str(), 1);
  sim::python_bridge::register_modules(run.with_sws);
  if (!start(run.argc, run.argv)) return 2;
  bool completed = false;
  int status = sim::python_bridge::install_builtins() ? run_body(run.argv[0], completed) : 2;
  // The host keeps the script alive while it defers, then runs its exit code; a script
  // that raised or called sys.exit defers no more.
  if (!sim::script_life::finish(completed) && completed) status = 1;
  if (Py_FinalizeEx() < 0 && status == 0) status = 120;  // as Python reports a failed shutdown
  return status;
}

}  // namespace

int main(int argc, char** argv) { return sim::run_script_host(argc, argv, MXSIM_PLUGIN_7, &run); }
