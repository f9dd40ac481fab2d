"""The SWS extension's Python module, `sws_python`, as the simulated host offers it: the
extension's functions under their own names, each reached through rpr_getfp at its call
(a function the extension no longer registers raises KeyError) and called with the
host's conventions."""

from reaper_python import _declare
import _mxsim_host

for _name, _result_type, _types, _names, _help, _lent, _entry in _mxsim_host.sws_functions():
    globals()[_name] = _declare(_name, _result_type, _types, _names, _help, _name, _lent, _entry)
del _name, _result_type, _types, _names, _help, _lent, _entry
