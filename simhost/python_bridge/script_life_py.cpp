// The script built-ins of the host's Python embedding, which take strings of Python code
// rather than functions: defer(code) and runloop(code) run the code once, later, from the
// idle loop (a script loops by deferring again); atexit(code) runs it when the script
// ends. The code runs in the script's own globals (__main__). The idle loop and the exit
// calls run when the interpreter ends (an exit hook of Python's atexit module), with the
// limits and reports of simhost/runner/script_life.h.
//
// A built-in module `script_life_python` holds them, with run_deferred([cycles]) and
// end() for tests. The host's own names RPR_defer, RPR_runloop and RPR_atexit belong in
// reaper_python: the bridge can bind them to this module's three functions.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <string>

#include "simhost/host/host.h"
#include "simhost/runner/script_life.h"

namespace sim::python_script_life {
namespace {

// Runs the code in __main__'s globals; false (the traceback printed) when it raised.
bool run_code(const std::string& code) {
  PyObject* main = PyImport_AddModule("__main__");  // borrowed
  PyObject* globals = main ? PyModule_GetDict(main) : nullptr;
  PyObject* result = globals ? PyRun_String(code.c_str(), Py_file_input, globals, globals) : nullptr;
  if (!result) {
    PyErr_Print();
    return false;
  }
  Py_DECREF(result);
  return true;
}

bool code_arg(PyObject* args, const char* name, std::string& code) {
  const char* text = nullptr;
  if (!PyArg_ParseTuple(args, (std::string("s:") + name).c_str(), &text)) return false;
  code = text;
  return true;
}

PyObject* defer(PyObject*, PyObject* args) {
  std::string code;
  if (!code_arg(args, "defer", code)) return nullptr;
  return PyBool_FromLong(script_life::defer([code] { return run_code(code); }));
}

PyObject* at_exit(PyObject*, PyObject* args) {
  std::string code;
  if (!code_arg(args, "atexit", code)) return nullptr;
  script_life::at_exit([code] { return run_code(code); });
  Py_RETURN_NONE;
}

PyObject* run_deferred(PyObject*, PyObject* args) {
  int cycles = script_life::MAX_CYCLES;
  if (!PyArg_ParseTuple(args, "|i:run_deferred", &cycles)) return nullptr;
  return PyBool_FromLong(script_life::run_deferred(cycles) == script_life::outcome::finished);
}

PyObject* end(PyObject*, PyObject*) {
  script_life::end();
  Py_RETURN_NONE;
}

// The exit hook: what the script deferred, then its exit code.
PyObject* finish(PyObject*, PyObject*) {
  script_life::run_deferred();
  script_life::end();
  Py_RETURN_NONE;
}

PyMethodDef methods[] = {
    {"defer", defer, METH_VARARGS, "defer(code): run the code once, later, from the idle loop"},
    {"runloop", defer, METH_VARARGS, "runloop(code): the same as defer"},
    {"atexit", at_exit, METH_VARARGS, "atexit(code): run the code when the script ends"},
    {"run_deferred", run_deferred, METH_VARARGS, "run_deferred([cycles]): run the idle loop; True when it emptied"},
    {"end", end, METH_NOARGS, "end(): the script ends here; its exit code runs"},
    {"_finish", finish, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef module = {PyModuleDef_HEAD_INIT, "script_life_python", nullptr, -1, methods,
                      nullptr, nullptr, nullptr, nullptr};

PyObject* open() {
  PyObject* m = PyModule_Create(&module);
  if (!m) return nullptr;
  // Python's exit hooks run while the interpreter still lives, after the script's body.
  PyObject* hooks = PyImport_ImportModule("atexit");
  PyObject* finish_hook = PyObject_GetAttrString(m, "_finish");
  PyObject* done = hooks && finish_hook ? PyObject_CallMethod(hooks, "register", "O", finish_hook) : nullptr;
  Py_XDECREF(done);
  Py_XDECREF(finish_hook);
  Py_XDECREF(hooks);
  if (!done) {
    Py_DECREF(m);
    return nullptr;
  }
  return m;
}

// Built-in modules are added before the interpreter starts: at program start-up.
const int added = PyImport_AppendInittab("script_life_python", &open);
const builtin_listing listed[] = {
    builtin_listing("bool script_life_python.defer(str code)  -- Python embedding built-in"),
    builtin_listing("bool script_life_python.runloop(str code)  -- Python embedding built-in"),
    builtin_listing("void script_life_python.atexit(str code)  -- Python embedding built-in"),
};

}  // namespace
}  // namespace sim::python_script_life
