"""The host's own Python module, `reaper_python`, as the simulated host offers it.

It holds the host's own functions only, each as RPR_<name>, calling the C function through
ctypes the way the host's module does: every declared parameter is passed (outputs and
sizes included), host objects travel as text handles "(Type*)0x" + 16 upper-case hex
digits and are checked before they reach a function, and a call with an int*, double*,
bool* or char* parameter answers a tuple of its result and every parameter. Functions
that extensions register are reached through rpr_getfp, as their own modules do.

As in the host's module: `from reaper_python import *` also hands a script ctypes' names;
RPR_ValidatePtr takes an integer address; RPR_GetAudioAccessorSamples answers
(retval, samples); marker names (const char** outputs) are never returned; a handle
of 8 or fewer hex digits raises ValueError.
"""

import ctypes
import inspect
import re
from ctypes import *  # noqa: F401,F403  (the host's module starts so, and scripts lean on it)

import _mxsim_host

_HANDLE = re.compile(r"^\((\w+\*|HWND)\)0x([0-9A-F]+)$")
_TEXT_ROOM = 4 << 20  # every char* parameter gets a buffer this large


def rpr_getfp(name):
    """The address of any function registered with the host, extensions' included; a
    KeyError for a name it does not know."""
    return _mxsim_host.getfp(name)


_validate = ctypes.CFUNCTYPE(ctypes.c_byte, ctypes.c_uint64, ctypes.c_char_p)(rpr_getfp("ValidatePtr"))


def RPR_ValidatePtr(p, t):
    """Whether the integer address p is a live object of type t in the active project.
    Not a generated wrapper: a text handle raises TypeError."""
    return _validate(ctypes.c_uint64(p), rpr_packsc(t))


def rpr_packp(t, v):
    """The address a handle names, when it is a handle of type t (any type for void*)
    of an object RPR_ValidatePtr accepts as t; 0 for anything else. The digits are read
    as the host's module reads them, the first eight as the high half and the rest as
    the low half: 8 or fewer digits raise ValueError, 9 to 15 name another address.
    void* is no type the host checks, so a void* parameter always receives 0."""
    match = _HANDLE.match(str(v))
    if match and (match.group(1) == t or t == "void*"):
        digits = match.group(2)
        address = ctypes.c_uint64((int(digits[:8], 16) << 32) | int(digits[8:], 16)).value
        if RPR_ValidatePtr(address, t):
            return address
    return 0


def rpr_unpackp(t, v):
    """The handle of an address, null included."""
    v = v or 0
    return "(%s)0x%08X%08X" % (t, (v >> 32) & 0xFFFFFFFF, v & 0xFFFFFFFF)


def rpr_packsc(v):
    return ctypes.c_char_p(str(v).encode("utf-8"))


def rpr_packs(v):
    return ctypes.create_string_buffer(str(v).encode("utf-8"), _TEXT_ROOM)


def rpr_unpacks(v):
    return v.value.decode("utf-8")


# How each declared type crosses: (ctypes type of the C parameter, packer of the script's
# value, reader of the new value for a tuple from the packed cell and the value given, or
# None when the value given is echoed).
_SCALARS = {"int": ctypes.c_int, "bool": ctypes.c_byte, "double": ctypes.c_double}
_REFERENCES = {"int*": ctypes.c_int, "bool*": ctypes.c_byte, "double*": ctypes.c_double}
_TUPLE_TYPES = ("int*", "double*", "bool*", "char*")


def _parameter(type_name):
    if type_name in _SCALARS:
        return _SCALARS[type_name], _SCALARS[type_name], None
    if type_name in _REFERENCES:
        ctype = _REFERENCES[type_name]
        return ctypes.POINTER(ctype), ctype, lambda cell, given: cell.value
    if type_name == "const char*":
        return ctypes.c_char_p, rpr_packsc, None
    if type_name == "char*":
        return ctypes.c_char_p, rpr_packs, lambda cell, given: rpr_unpacks(cell)
    if type_name == "const char**":
        # Packed as a handle of type char**, which no check accepts: the function gets
        # null and the value given is echoed, so a marker's name never arrives.
        return ctypes.c_uint64, lambda v: rpr_packp("char**", v), None
    # A handle names its object's type without qualifiers: a const GUID* takes "(GUID*)0x...".
    handle_type = type_name[len("const "):] if type_name.startswith("const ") else type_name
    return ctypes.c_uint64, lambda v: rpr_packp(handle_type, v), None


def _buffer_size(v):
    """The size a script gives for a char* buffer, passed on as given up to the room the
    buffer has: the host's module would let the host write past its buffer for a larger
    one, which the simulated host does not let happen."""
    return ctypes.c_int(_TEXT_ROOM if isinstance(v, int) and v > _TEXT_ROOM else v)


def _sample_list(values):
    return (ctypes.c_double * len(values))(*values)


def _read_sample_list(cell, given):
    """The samples written, in the list given (when it is one) and as the result."""
    values = list(cell)
    if isinstance(given, list):
        given[:] = values
        return given
    return values


def _result(type_name):
    if type_name == "void":
        return None, lambda r: None
    if type_name in _SCALARS:
        return _SCALARS[type_name], lambda r: r
    if type_name == "const char*":
        return ctypes.c_char_p, lambda r: r.decode("utf-8")  # a null text cannot be decoded
    return ctypes.c_uint64, lambda r: rpr_unpackp(type_name, r)


def _declare(name, result, types, names, help_text, shown_name, lent_parameter=-1, lent_entry=0):
    """A function calling `name` through rpr_getfp with the host's conventions.

    A function filling a caller's buffer of doubles (lent_parameter >= 0) gets there the
    one double every double* parameter gets, whose new value it returns; only
    GetAudioAccessorSamples takes a list of numbers there and returns the list filled.
    The buffer is lent to the host for the call, and the call goes through lent_entry,
    which fills nothing larger than what was lent."""
    types = types.split(",") if types else []
    names = names.split(",") if names else []
    names += ["p%d" % i for i in range(len(names), len(types))]
    params = [_parameter(t) for t in types]
    for i in range(1, len(types)):
        if types[i] == "int" and names[i].endswith("_sz") and types[i - 1] == "char*":
            params[i] = (ctypes.c_int, _buffer_size, None)
    samples_form = lent_parameter >= 0 and name == "GetAudioAccessorSamples"
    if samples_form:
        params[lent_parameter] = (ctypes.POINTER(ctypes.c_double), _sample_list, _read_sample_list)
        # The accessor is packed as void*, which the check never accepts: it arrives null.
        params[0] = (ctypes.c_uint64, lambda v: rpr_packp("void*", v), None)
    restype, read_result = _result(result)
    prototype = ctypes.CFUNCTYPE(restype, *[p[0] for p in params])
    answers_tuple = any(t in _TUPLE_TYPES for t in types)
    bound = {}

    def call(*args):
        if len(args) != len(params):
            raise TypeError("%s() takes %d arguments (%d given)" % (shown_name, len(params), len(args)))
        address = lent_entry or rpr_getfp(name)
        function = bound.get(address) or bound.setdefault(address, prototype(address))
        packed = [pack(value) for (_, pack, _), value in zip(params, args)]
        if lent_parameter < 0:
            r = read_result(function(*packed))
        else:
            buffer = packed[lent_parameter]
            _mxsim_host.lend(ctypes.addressof(buffer), ctypes.sizeof(buffer) // ctypes.sizeof(ctypes.c_double))
            try:
                r = read_result(function(*packed))
            finally:
                _mxsim_host.lend(0, 0)
        if samples_form:
            return r, _read_sample_list(packed[lent_parameter], args[lent_parameter])
        if not answers_tuple:
            return r
        given = [value if read is None else read(cell, value) for (_, _, read), value, cell in zip(params, args, packed)]
        return tuple(given) if result == "void" else (r, *given)

    call.__name__ = call.__qualname__ = shown_name
    call.__doc__ = "%s %s(%s)\n%s" % (result, name, ", ".join("%s %s" % p for p in zip(types, names)), help_text)
    call.__signature__ = inspect.Signature(
        [inspect.Parameter(n, inspect.Parameter.POSITIONAL_ONLY) for n in names])
    return call


for _name, _result_type, _types, _names, _help, _lent, _entry in _mxsim_host.host_functions():
    if _name == "ValidatePtr":  # written by hand above, as in the host's module
        continue
    globals()["RPR_" + _name] = _declare(_name, _result_type, _types, _names, _help, "RPR_" + _name, _lent, _entry)
del _name, _result_type, _types, _names, _help, _lent, _entry

# What `from reaper_python import *` hands a script: the host module's own names, `re`
# and ctypes' names among them, but not the modules this copy needs besides.
__all__ = [_n for _n in globals() if not _n.startswith("_") and _n not in ("ctypes", "inspect")]
