// The script built-ins of the host's Python embedding, which take strings of Python code
// rather than functions:
//   RPR_defer(code), RPR_runloop(code)  the code runs once, later, from the idle loop (a
//                                       script loops by deferring again); True, or False
//                                       when 1024 calls already wait
//   RPR_atexit(code)                    the code runs when the script ends
// The embedding provides them, not the reaper_python module: they are Python built-ins,
// there without an import. The code runs in the script's globals (__main__). What they
// answer is not established; the simulated host answers as Lua's defer does (a bool) and
// None for RPR_atexit. The runner runs the idle loop and the exit code after the script's
// body, with the limits and reports of simhost/runner/script_life.h.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <string>

#include "simhost/host/host.h"
#include "simhost/python_bridge/python_bridge.h"
#include "simhost/runner/script_life.h"

namespace sim::python_bridge {
namespace {

// Runs the code in __main__'s globals; false (the exception printed) when it raised. A
// SystemExit raised there stops the script's deferring as any other exception does.
bool run_code(const std::string& code) {
  PyObject* main = PyImport_AddModule("__main__");  // borrowed
  PyObject* globals = main ? PyModule_GetDict(main) : nullptr;
  PyObject* result = globals ? PyRun_String(code.c_str(), Py_file_input, globals, globals) : nullptr;
  if (!result) {
    print_exception();
    return false;
  }
  Py_DECREF(result);
  return true;
}

// The code a built-in is given: a str, else a TypeError naming the built-in.
bool code_arg(PyObject* args, const char* name, std::string& code) {
  const char* text = nullptr;
  if (!PyArg_ParseTuple(args, (std::string("s:") + name).c_str(), &text)) return false;
  code = text;
  return true;
}

constexpr char defer_name[] = "RPR_defer", runloop_name[] = "RPR_runloop";

template <const char* Name>
PyObject* defer(PyObject*, PyObject* args) {
  std::string code;
  if (!code_arg(args, Name, code)) return nullptr;
  return PyBool_FromLong(script_life::defer([code] { return run_code(code); }));
}

PyObject* at_exit(PyObject*, PyObject* args) {
  std::string code;
  if (!code_arg(args, "RPR_atexit", code)) return nullptr;
  script_life::at_exit([code] { return run_code(code); });
  Py_RETURN_NONE;
}

PyMethodDef builtins[] = {
    {"RPR_defer", defer<defer_name>, METH_VARARGS, "RPR_defer(code): run the code once, later, from the idle loop"},
    {"RPR_runloop", defer<runloop_name>, METH_VARARGS, "RPR_runloop(code): the same as RPR_defer"},
    {"RPR_atexit", at_exit, METH_VARARGS, "RPR_atexit(code): run the code when the script ends"},
    {nullptr, nullptr, 0, nullptr},
};

const builtin_listing listed[] = {
    builtin_listing("bool RPR_defer(str code)  -- Python embedding built-in"),
    builtin_listing("bool RPR_runloop(str code)  -- Python embedding built-in"),
    builtin_listing("void RPR_atexit(str code)  -- Python embedding built-in"),
};

}  // namespace

bool install_builtins() {
  PyObject* module = PyImport_ImportModule("builtins");
  bool ok = module != nullptr;
  for (PyMethodDef* def = builtins; ok && def->ml_name; ++def) {
    PyObject* function = PyCFunction_New(def, nullptr);
    ok = function && PyObject_SetAttrString(module, def->ml_name, function) == 0;
    Py_XDECREF(function);
  }
  Py_XDECREF(module);
  if (!ok) print_exception();
  return ok;
}

bool set_item(PyObject* dict, const char* key, PyObject* value) {
  const bool ok = value && PyDict_SetItemString(dict, key, value) == 0;
  Py_XDECREF(value);
  return ok;
}

void print_exception() {
  PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
  PyErr_Fetch(&type, &value, &traceback);
  if (!type) return;
  PyErr_NormalizeException(&type, &value, &traceback);
  if (traceback && value) PyException_SetTraceback(value, traceback);
  // Displays without the exit that PyErr_Print makes of a SystemExit.
  PyErr_Display(type, value, traceback);
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
}

int exit_status() {
  if (!PyErr_ExceptionMatches(PyExc_SystemExit)) {
    print_exception();
    return 1;
  }
  PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
  PyErr_Fetch(&type, &value, &traceback);
  PyErr_NormalizeException(&type, &value, &traceback);
  PyObject* code = value ? PyObject_GetAttrString(value, "code") : nullptr;
  int status = 0;
  if (!code) {
    PyErr_Clear();
  } else if (code != Py_None) {
    // An integer is the status; anything else is printed, and the status is 1.
    const long n = PyLong_Check(code) ? PyLong_AsLong(code) : -1;
    if (PyLong_Check(code) && !PyErr_Occurred()) {
      status = static_cast<int>(n);
    } else {
      PyErr_Clear();
      PyObject_Print(code, stderr, Py_PRINT_RAW);
      std::fputc('\n', stderr);
      status = 1;
    }
  }
  Py_XDECREF(code);
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
  return status;
}

}  // namespace sim::python_bridge
