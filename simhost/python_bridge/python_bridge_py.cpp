#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "simhost/host/bridge_text.h"
#include "simhost/host/host.h"
#include "simhost/host/host_function.h"
#include "simhost/python_bridge/python_bridge.h"

namespace sim::python_bridge {

namespace {

// The sources of reaper_python and sws_python, as {name, text} pairs.
struct ModuleSource {
  const char* name;
  const char* text;
};
const ModuleSource module_sources[] = {
#include "python_modules.inc"
};

const char* source_of(const char* name) {
  for (const ModuleSource& m : module_sources)
    if (std::string(m.name) == name) return m.text;
  return "";
}

// A function as the script modules declare it: name, result type, parameter types,
// parameter names, help, and for one that fills a caller's buffer of doubles, that
// parameter and the entry that writes only into a lent buffer (-1 and 0 otherwise).
struct Declared {
  std::string name, result, types, names, help;
  int lent_parameter = -1;
  uintptr_t lent_entry = 0;
};

Declared declared(const std::string& name, const char* apidef) {
  const char* types = apidef + std::strlen(apidef) + 1;
  const char* names = types + std::strlen(types) + 1;
  const char* help = names + std::strlen(names) + 1;
  return {name, apidef, types, names, help};
}

// The SWS extension's functions as it registered them when the runner started: its
// module declares them once, as a module file of the extension would.
std::vector<Declared>& sws_declared() {
  static std::vector<Declared> list;
  return list;
}

bool from_sws(const ScriptFunction& f) {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(f.vararg), &info) || !info.dli_fname) return false;
  return bridge_text::ends_with(info.dli_fname, ("/reaper_sws" + std::string(LIBRARY_EXTENSION)).c_str());
}

PyObject* declarations(const std::vector<Declared>& list) {
  PyObject* out = PyList_New(0);
  for (const Declared& d : list) {
    PyObject* row = Py_BuildValue("(sssssiK)", d.name.c_str(), d.result.c_str(), d.types.c_str(), d.names.c_str(),
                                  d.help.c_str(), d.lent_parameter, static_cast<unsigned long long>(d.lent_entry));
    if (!row || PyList_Append(out, row) < 0) {
      Py_XDECREF(row);
      Py_DECREF(out);
      return nullptr;
    }
    Py_DECREF(row);
  }
  return out;
}

PyObject* host_functions(PyObject*, PyObject*) {
  std::vector<Declared> list;
  for (const HostFunction& f : host_function_table()) {
    if (f.name == "plugin_register") continue;
    list.push_back(declared(f.name, f.apidef.data()));
    list.back().lent_parameter = f.lent_parameter;
    list.back().lent_entry = reinterpret_cast<uintptr_t>(f.lent_entry);
  }
  return declarations(list);
}

// Lends the host a script's buffer of `size` doubles at `address` for the next call;
// lend(0, 0) takes it back.
PyObject* lend(PyObject*, PyObject* args) {
  unsigned long long address = 0;
  Py_ssize_t size = 0;
  if (!PyArg_ParseTuple(args, "Kn:lend", &address, &size)) return nullptr;
  script_lent_buffer() = {reinterpret_cast<const double*>(static_cast<uintptr_t>(address)),
                          address && size > 0 ? static_cast<size_t>(size) : 0};
  Py_RETURN_NONE;
}

PyObject* sws_functions(PyObject*, PyObject*) { return declarations(sws_declared()); }

// The host's function lookup as it stands now, withdrawn functions gone.
PyObject* getfp(PyObject*, PyObject* name) {
  const char* text = PyUnicode_Check(name) ? PyUnicode_AsUTF8(name) : nullptr;
  if (!text) PyErr_Clear();
  void* address = text ? Host::get().get_func(text) : nullptr;
  if (!address) {
    PyErr_SetObject(PyExc_KeyError, name);
    return nullptr;
  }
  return PyLong_FromUnsignedLongLong(static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(address)));
}

PyMethodDef host_methods[] = {
    {"host_functions", host_functions, METH_NOARGS,
     "the host's own functions: (name, result, types, names, help, lent parameter, lent entry)"},
    {"sws_functions", sws_functions, METH_NOARGS, "the SWS extension's functions, declared alike"},
    {"getfp", getfp, METH_O, "the address registered under a function name; KeyError when none is"},
    {"lend", lend, METH_VARARGS, "lend(address, size): the buffer of doubles the next call may fill"},
    {nullptr, nullptr, 0, nullptr},
};
PyModuleDef host_def = {PyModuleDef_HEAD_INIT, "_mxsim_host", "The simulated host's side of its script modules.",
                        -1, host_methods, nullptr, nullptr, nullptr, nullptr};

PyObject* open_host() { return PyModule_Create(&host_def); }

// A module whose code is one of the built-in sources, run in the module made from `def`.
PyObject* open_source(PyModuleDef* def) {
  PyObject* module = PyModule_Create(def);
  if (!module) return nullptr;
  PyObject* code = Py_CompileString(source_of(def->m_name), (std::string("<") + def->m_name + ">").c_str(),
                                    Py_file_input);
  PyObject* globals = PyModule_GetDict(module);
  PyObject* done = nullptr;
  if (code && PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins()) == 0)
    done = PyEval_EvalCode(code, globals, globals);
  Py_XDECREF(code);
  if (!done) {
    Py_DECREF(module);
    return nullptr;
  }
  Py_DECREF(done);
  return module;
}

PyModuleDef reaper_def = {PyModuleDef_HEAD_INIT, "reaper_python", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};
PyModuleDef sws_def = {PyModuleDef_HEAD_INIT, "sws_python", nullptr, -1, nullptr, nullptr, nullptr, nullptr, nullptr};
PyObject* open_reaper() { return open_source(&reaper_def); }
PyObject* open_sws() { return open_source(&sws_def); }

}  // namespace

void register_modules(bool with_sws) {
  sws_declared().clear();
  if (with_sws)
    for (const ScriptFunction& f : Host::get().script_functions())
      if (from_sws(f)) sws_declared().push_back(declared(f.name, f.apidef));
  PyImport_AppendInittab("_mxsim_host", open_host);
  PyImport_AppendInittab("reaper_python", open_reaper);
  if (with_sws) PyImport_AppendInittab("sws_python", open_sws);
  PyImport_AppendInittab("sim_python", python_controls::open);
}

}  // namespace sim::python_bridge
