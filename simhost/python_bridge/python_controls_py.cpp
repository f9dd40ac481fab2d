// Simulator-only controls for Python scripts, `import sim_python`:
//   reset()                          a fresh session; functions withdrawn come back
//   write_tone(path, hz, amplitude, seconds, rate, channels[, bits])
//                                    a sine through libsndfile (WAV, or FLAC / AIFF by the
//                                    extension); bits 8, 16 (default), 24, 32 or "float"
//   speak(path, text[, voice])       a spoken line by espeak-ng into a WAV; OSError when
//                                    it could not be written
//   answer_inputs(values)            the confirmed values ("a,b" or a list) of the next
//                                    input dialog
//   cancel_inputs()                  the next input dialog is cancelled
//   answer_message_box(button, ...)  one button per message box, in order
//   answer_file(path), cancel_file() the path chosen in the next file dialog, or cancel
//   set_mouse(x, y)                  where the mouse pointer is, screen pixels
//   set_cursor_context(context)      the focused context (0 tracks, 1 items, 2 envelopes)
//   shown_texts()                    {"tooltip": ..., "help": ...} a script showed
//   violations()                     the dead or mistyped objects extensions handed the
//                                    host since the last call, as texts
//   remove_sws(), restore_sws()      withdraw and put back the SWS extension's functions
//   lock_take_envelopes(on)          the host's envelope lock, take envelopes included
//   sws_dual_mono(on)                the extension's dual mono mode for mono takes
//                                    (both off, and off again after reset())
//   undo_state([project])            {"open": blocks still open, "points": [{"name": ...,
//                                    "flags": ...}, ...]}
//   screen()                         {"hold": PreventUIRefresh count, "arrange": UpdateArrange
//                                    calls, "timeline": UpdateTimeline calls}
//   reports()                        what the host reported since the last call (unmodelled
//                                    actions, unreadable state chunks ...), as texts
//   run_deferred([cycles])           runs the idle loop until nothing is deferred (True) or
//                                    the cycles ran out or deferred code raised (False)
//   end_script()                     the script's life ends here: its exit code runs
//   set_time_offset(seconds[, project])  the project's start-time offset
//   set_project_file(path[, project])    the file the project was saved as
//   new_project(), set_active_project(p) a background project tab; switching tabs
//   select_envelope(envelope)        the envelope lane the user selected (None: none)
// A project is its handle text, "(ReaProject*)0x...", or 0 / None for the active one.
#define PY_SSIZE_T_CLEAN
#include <Python.h>
#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "simhost/functions/dialogs.h"
#include "simhost/functions/interface.h"
#include "simhost/host/host.h"
#include "simhost/host/session_controls.h"
#include "simhost/model/source.h"
#include "simhost/python_bridge/python_bridge.h"
#include "simhost/runner/script_life.h"

namespace sim::python_controls {

namespace {

using python_bridge::set_item;

PyObject* reset(PyObject*, PyObject*) {
  Host::get().reset_session();
  Py_RETURN_NONE;
}

PyObject* write_tone(PyObject*, PyObject* args) {
  const char* path = nullptr;
  double hz = 0, amplitude = 0, seconds = 0;
  int rate = 0, channels = 0;
  PyObject* given = nullptr;
  if (!PyArg_ParseTuple(args, "sdddii|O:write_tone", &path, &hz, &amplitude, &seconds, &rate, &channels, &given))
    return nullptr;
  int bits = 16;
  if (given && PyUnicode_Check(given)) bits = PyUnicode_CompareWithASCIIString(given, "float") == 0 ? 0 : -1;
  else if (given) bits = PyLong_Check(given) ? static_cast<int>(std::clamp(PyLong_AsLong(given), -1L, 64L)) : -1;
  if (PyErr_Occurred()) return nullptr;
  const ToneWritten tone = write_tone_file(path, hz, amplitude, seconds, rate, channels, bits);
  if (tone.outcome == ToneWritten::bad_argument) return PyErr_Format(PyExc_ValueError, "%s", tone.message.c_str());
  if (tone.outcome == ToneWritten::not_written) return PyErr_Format(PyExc_OSError, "write_tone: %s", tone.message.c_str());
  Py_RETURN_TRUE;
}

PyObject* speak(PyObject*, PyObject* args) {
  const char* path = nullptr;
  const char* text = nullptr;
  const char* voice = "en";
  if (!PyArg_ParseTuple(args, "ss|s:speak", &path, &text, &voice)) return nullptr;
  if (!speak_to_file(path, text, voice, 100)) return PyErr_Format(PyExc_OSError, "speak: no speech written to %s", path);
  return PyUnicode_FromString(path);
}

PyObject* answer_inputs(PyObject*, PyObject* values) {
  std::string joined;
  if (PyUnicode_Check(values)) {
    const char* text = PyUnicode_AsUTF8(values);
    if (!text) return nullptr;
    joined = text;
  } else {
    PyObject* items = PySequence_Fast(values, "answer_inputs: a str or a list of str");
    if (!items) return nullptr;
    for (Py_ssize_t i = 0; i < PySequence_Fast_GET_SIZE(items); ++i) {
      const char* text = PyUnicode_AsUTF8(PySequence_Fast_GET_ITEM(items, i));
      if (!text) {
        Py_DECREF(items);
        return nullptr;
      }
      joined += (i ? "," : "") + std::string(text);
    }
    Py_DECREF(items);
  }
  dialogs::answer_inputs(joined);
  Py_RETURN_NONE;
}

PyObject* cancel_inputs(PyObject*, PyObject*) {
  dialogs::cancel_inputs();
  Py_RETURN_NONE;
}

PyObject* answer_message_box(PyObject*, PyObject* args) {
  for (Py_ssize_t i = 0; i < PyTuple_GET_SIZE(args); ++i) {
    const long button = PyLong_AsLong(PyTuple_GET_ITEM(args, i));
    if (PyErr_Occurred()) return nullptr;
    dialogs::answer_message_box(static_cast<int>(button));
  }
  Py_RETURN_NONE;
}

PyObject* answer_file(PyObject*, PyObject* args) {
  const char* path = nullptr;
  if (!PyArg_ParseTuple(args, "s:answer_file", &path)) return nullptr;
  dialogs::answer_file(path);
  Py_RETURN_NONE;
}

PyObject* cancel_file(PyObject*, PyObject*) {
  dialogs::cancel_file();
  Py_RETURN_NONE;
}

PyObject* set_mouse(PyObject*, PyObject* args) {
  int x = 0, y = 0;
  if (!PyArg_ParseTuple(args, "ii:set_mouse", &x, &y)) return nullptr;
  interface::state().mouse_x = x;
  interface::state().mouse_y = y;
  Py_RETURN_NONE;
}

PyObject* set_cursor_context(PyObject*, PyObject* args) {
  int context = 0;
  if (!PyArg_ParseTuple(args, "i:set_cursor_context", &context)) return nullptr;
  interface::state().cursor_context = context;
  Py_RETURN_NONE;
}

PyObject* shown_texts(PyObject*, PyObject*) {
  PyObject* out = PyDict_New();
  if (out && (!set_item(out, "tooltip", PyUnicode_FromString(interface::state().tooltip.c_str())) ||
              !set_item(out, "help", PyUnicode_FromString(interface::state().help.c_str()))))
    Py_CLEAR(out);
  return out;
}

PyObject* texts(const std::vector<std::string>& list) {
  PyObject* out = PyList_New(static_cast<Py_ssize_t>(list.size()));
  if (!out) return nullptr;
  for (size_t i = 0; i < list.size(); ++i) {
    PyObject* text = PyUnicode_DecodeUTF8(list[i].data(), static_cast<Py_ssize_t>(list[i].size()), "replace");
    if (!text) {
      Py_DECREF(out);
      return nullptr;
    }
    PyList_SET_ITEM(out, static_cast<Py_ssize_t>(i), text);
  }
  return out;
}

PyObject* violations(PyObject*, PyObject*) { return texts(Host::get().take_violations()); }
PyObject* reports(PyObject*, PyObject*) { return texts(Host::get().take_reports()); }

// The address in a handle text of the given type, "(Type*)0x" and upper-case hex digits;
// false for any other object.
bool handle_address(PyObject* given, const char* prefix, uintptr_t& address) {
  const char* text = PyUnicode_Check(given) ? PyUnicode_AsUTF8(given) : nullptr;
  PyErr_Clear();
  const size_t n = std::strlen(prefix);
  const bool form = text && std::strncmp(text, prefix, n) == 0 && text[n] && std::strlen(text + n) <= 16 &&
                    std::all_of(text + n, text + std::strlen(text),
                                [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F'); });
  if (form) address = static_cast<uintptr_t>(std::stoull(text + n, nullptr, 16));
  return form;
}

bool none_or_zero(PyObject* given) {
  return !given || given == Py_None || (PyLong_Check(given) && PyLong_AsLong(given) == 0);
}

// The live project a control names: its handle text, or 0 / None for the active one;
// null with a ValueError otherwise.
ReaProject* project_arg(PyObject* given) {
  ReaProject* named = nullptr;
  if (!none_or_zero(given)) {
    uintptr_t address = 0;
    if (!handle_address(given, "(ReaProject*)0x", address)) {
      PyErr_SetString(PyExc_ValueError, session_controls::NOT_A_PROJECT);
      return nullptr;
    }
    named = reinterpret_cast<ReaProject*>(address);
  }
  ReaProject* p = session_controls::project(named);
  if (!p) PyErr_SetString(PyExc_ValueError, session_controls::NOT_A_PROJECT);
  return p;
}

PyObject* undo_state(PyObject*, PyObject* args) {
  PyObject* given = nullptr;
  if (!PyArg_ParseTuple(args, "|O:undo_state", &given)) return nullptr;
  ReaProject* p = project_arg(given);
  if (!p) return nullptr;
  PyObject* points = PyList_New(0);
  bool ok = points != nullptr;
  for (size_t i = 0; ok && i < p->undo_points.size(); ++i) {
    PyObject* point = Py_BuildValue("{s:s,s:i}", "name", p->undo_points[i].name.c_str(), "flags", p->undo_points[i].flags);
    ok = point && PyList_Append(points, point) == 0;
    Py_XDECREF(point);
  }
  PyObject* state = ok ? PyDict_New() : nullptr;
  if (state && set_item(state, "open", PyLong_FromLong(p->undo_blocks_open)) && set_item(state, "points", points))
    return state;
  if (!state) Py_XDECREF(points);
  Py_XDECREF(state);
  return nullptr;
}

PyObject* screen(PyObject*, PyObject*) {
  PyObject* out = PyDict_New();
  for (const auto& [name, value] : session_controls::screen())
    if (out && !set_item(out, name, PyLong_FromLong(value))) Py_CLEAR(out);
  return out;
}

PyObject* run_deferred(PyObject*, PyObject* args) {
  int cycles = script_life::MAX_CYCLES;
  if (!PyArg_ParseTuple(args, "|i:run_deferred", &cycles)) return nullptr;
  return PyBool_FromLong(script_life::run_deferred(cycles) == script_life::outcome::finished);
}

PyObject* end_script(PyObject*, PyObject*) {
  script_life::end();
  Py_RETURN_NONE;
}

PyObject* refused(const std::string& why) {
  if (why.empty()) Py_RETURN_NONE;
  PyErr_SetString(PyExc_ValueError, why.c_str());
  return nullptr;
}

PyObject* set_time_offset(PyObject*, PyObject* args) {
  double seconds = 0;
  PyObject* given = nullptr;
  if (!PyArg_ParseTuple(args, "d|O:set_time_offset", &seconds, &given)) return nullptr;
  ReaProject* p = project_arg(given);
  return p ? refused(session_controls::set_time_offset(p, seconds)) : nullptr;
}

PyObject* set_project_file(PyObject*, PyObject* args) {
  const char* path = nullptr;
  PyObject* given = nullptr;
  if (!PyArg_ParseTuple(args, "s|O:set_project_file", &path, &given)) return nullptr;
  ReaProject* p = project_arg(given);
  return p ? refused(session_controls::set_project_file(p, path)) : nullptr;
}

// A new project tab, in the background: its handle text.
PyObject* new_project(PyObject*, PyObject*) {
  const uintptr_t p = reinterpret_cast<uintptr_t>(Host::get().session().new_project());
  char text[48];
  std::snprintf(text, sizeof text, "(ReaProject*)0x%08X%08X", static_cast<unsigned>(p >> 32),
                static_cast<unsigned>(p & 0xFFFFFFFFu));
  return PyUnicode_FromString(text);
}

PyObject* select_envelope(PyObject*, PyObject* given) {
  uintptr_t address = 0;
  if (!none_or_zero(given) && !handle_address(given, "(TrackEnvelope*)0x", address)) {
    PyErr_SetString(PyExc_ValueError, "not an envelope handle");
    return nullptr;
  }
  return refused(session_controls::select_envelope(reinterpret_cast<TrackEnvelope*>(address)));
}

PyObject* set_active_project(PyObject*, PyObject* given) {
  ReaProject* p = project_arg(given);
  if (!p) return nullptr;
  Host::get().session().set_active(p);
  Py_RETURN_NONE;
}

PyObject* remove_sws(PyObject*, PyObject*) {
  Host::get().remove_sws();
  Py_RETURN_NONE;
}

PyObject* restore_sws(PyObject*, PyObject*) {
  Host::get().restore_withdrawn();
  Py_RETURN_NONE;
}

template <void (Host::*Setting)(bool)>
PyObject* switch_setting(PyObject*, PyObject* on) {
  const int truth = PyObject_IsTrue(on);
  if (truth < 0) return nullptr;
  (Host::get().*Setting)(truth != 0);
  Py_RETURN_NONE;
}

PyMethodDef methods[] = {
    {"reset", reset, METH_NOARGS, "a fresh session"},
    {"write_tone", write_tone, METH_VARARGS, "write_tone(path, hz, amplitude, seconds, rate, channels[, bits])"},
    {"speak", speak, METH_VARARGS, "speak(path, text[, voice]): a spoken line by espeak-ng"},
    {"answer_inputs", answer_inputs, METH_O, "the confirmed values of the next input dialog"},
    {"cancel_inputs", cancel_inputs, METH_NOARGS, "the next input dialog is cancelled"},
    {"answer_message_box", answer_message_box, METH_VARARGS, "one button per message box, in order"},
    {"answer_file", answer_file, METH_VARARGS, "answer_file(path): the path chosen in the next file dialog"},
    {"cancel_file", cancel_file, METH_NOARGS, "the next file dialog is cancelled"},
    {"set_mouse", set_mouse, METH_VARARGS, "set_mouse(x, y): where the mouse pointer is"},
    {"set_cursor_context", set_cursor_context, METH_VARARGS, "set_cursor_context(context): the focused context"},
    {"shown_texts", shown_texts, METH_NOARGS, "{tooltip, help}: the texts a script showed"},
    {"violations", violations, METH_NOARGS, "dead or mistyped objects handed to the host since the last call"},
    {"remove_sws", remove_sws, METH_NOARGS, "withdraw the SWS extension's functions"},
    {"restore_sws", restore_sws, METH_NOARGS, "put back what was withdrawn"},
    {"lock_take_envelopes", switch_setting<&Host::lock_take_envelopes>, METH_O, "the host's envelope lock on take envelopes"},
    {"sws_dual_mono", switch_setting<&Host::sws_dual_mono>, METH_O, "dual mono mode for mono takes"},
    {"undo_state", undo_state, METH_VARARGS, "undo_state([project]): {open, points: [{name, flags}]}"},
    {"screen", screen, METH_NOARGS, "{hold, arrange, timeline}: the refresh hold and the redraws asked for"},
    {"reports", reports, METH_NOARGS, "what the host reported since the last call"},
    {"run_deferred", run_deferred, METH_VARARGS, "run_deferred([cycles]): run the idle loop; True when it emptied"},
    {"end_script", end_script, METH_NOARGS, "the script ends here; its exit code runs"},
    {"set_time_offset", set_time_offset, METH_VARARGS, "set_time_offset(seconds[, project])"},
    {"set_project_file", set_project_file, METH_VARARGS, "set_project_file(path[, project])"},
    {"select_envelope", select_envelope, METH_O, "select_envelope(envelope): the envelope lane the user selected"},
    {"new_project", new_project, METH_NOARGS, "a new project tab, left in the background: its handle"},
    {"set_active_project", set_active_project, METH_O, "set_active_project(project): make that tab active"},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef definition = {PyModuleDef_HEAD_INIT, "sim_python", "Simulator-only controls.", -1, methods,
                          nullptr, nullptr, nullptr, nullptr};

}  // namespace

PyObject* open() { return PyModule_Create(&definition); }

}  // namespace sim::python_controls
