"""MIXVALE_COBALT from Python scripts of the host. Copy this file beside your scripts.

The plug-in's registered functions, under their own names, called through the host's
module as the host calls its own (every declared parameter passed, outputs included; a
tuple back when there are outputs; host objects as text handles):

    from reaper_python import *
    from mixvale_cobalt import *
    item = RPR_GetSelectedMediaItem(0, 0)
    MX_SetMediaItemRIDEFORM(item, 1)
    if GetErrorCode() == 0: ...

The functions that hand out lists, records or JSON are exports of the plug-in file,
prefixed py_, which ctypes calls by name. Lists, records and maps stay inside the plug-in
under 64-bit handles; the class Cobalt declares every export and reads handed-out lists
into Python values, releasing them:

    mx = Cobalt()                           # the plug-in instance the host loaded
    ok, tracks = mx.track_list(0)           # addresses of the active project's tracks
    handle = to_handle(tracks[0], "MediaTrack*")   # for RPR_ and MX_ calls

Host objects travel between the host's text handles ("(MediaTrack*)0x00007F12A0C01230")
and these exports (plain addresses) through to_pointer and to_handle.
"""

import ctypes
import gc
import inspect
import itertools
import json
import os
import re

try:  # the host's module; without it (the plug-in loaded on its own) only Cobalt serves
    from reaper_python import rpr_getfp, rpr_packp, rpr_packs, rpr_packsc, rpr_unpackp, rpr_unpacks
except ImportError:
    rpr_getfp = None

H = ctypes.c_uint64  # handle of a pooled array, map, record list or record
P = ctypes.c_void_p  # host object pointer
LIST_OUT = ctypes.POINTER(ctypes.c_void_p)  # where a list function writes its handle
COUNT_OUT = ctypes.POINTER(ctypes.c_int)
_int, _double, _bool, _text = ctypes.c_int, ctypes.c_double, ctypes.c_bool, ctypes.c_char_p

# Text read back from the plug-in is cut to TEXT_BUFFER - 1 bytes; a buffer for it must
# hold TEXT_BUFFER bytes.
TEXT_BUFFER = 1024

# Value types of arrays, maps and record fields, as they appear in the export names.
SCALARS = {"ptr": P, "int": _int, "double": _double, "bool": _bool}
VALUE_TYPES = {**SCALARS, "string": _text}
DEFAULTS = {"ptr": None, "int": 0, "double": 0.0, "bool": False, "string": b""}
# Field type names a record reports, and the getter that reads each.
FIELD_KINDS = {"string": "string", "MediaTrack*": "ptr", "double": "double", "int": "int"}


def _setters(template, argtypes, help_text):
    """One setter per value type; None among the argument types is the type's own."""
    return {
        template.format(kind=kind): (None, [ctype if a is None else a for a in argtypes], help_text.format(kind=kind))
        for kind, ctype in VALUE_TYPES.items()
    }


def _getters(template, argtypes, help_text):
    """One getter per scalar type, answering the value."""
    return {
        template.format(kind=kind): (ctype, list(argtypes), help_text.format(kind=kind))
        for kind, ctype in SCALARS.items()
    }


# Every export: name -> (result type, [argument types], one-line help), in declaration
# order, grouped by family.
SIGNATURES = {
    # --- Creation -------------------------------------------------------------------
    "py_create_array": (H, [], "handle of a new empty value array"),
    "py_create_map": (H, [], "handle of a new empty value map"),
    "py_create_mxList_array": (H, [], "handle of a new empty record list"),
    "py_create_mxObj_inarray": (
        H, [H, _text],
        "(list, typeName) new record of type TrackDetail, mx_Midi or mx_Peak appended to the list; 0 for another name or no list",
    ),
    # --- Filling value arrays: append one element ---------------------------------------
    **_setters("py_set_array_{kind}", [H, None], "(array, value) appends a {kind} element"),
    # --- Filling value maps: store under a key, replacing value and type ------------------
    **_setters("py_set_map_{kind}", [H, _text, None], "(map, key, value) stores a {kind} under the key"),
    # --- Size -------------------------------------------------------------------------
    "py_get_obj_size": (_int, [H], "(handle) elements of an array or list, records of columns, entries of a map, present fields of a record"),
    # --- Reading value arrays by index ---------------------------------------------------
    **_getters("py_get_{kind}_inarray", [H, _int],
               "(array, index) the {kind} element; for a record list and ptr, the record handle; default when absent"),
    "py_get_string_inarray": (None, [H, _int, _text], "(array, index, valueBuffer) writes the string element"),
    # --- Reading value maps by position in key order --------------------------------------
    **_getters("py_get_{kind}_inmap", [H, _int, _text], "(map, position, keyBuffer) the {kind} value; writes its key"),
    "py_get_string_inmap": (None, [H, _int, _text, _text], "(map, position, keyBuffer, valueBuffer) writes key and string value"),
    # --- Records: fields by key -------------------------------------------------------
    **_setters("py_set_{kind}_inmxObj", [H, _text, None],
              "(record, key, value) stores a {kind} in a field of that type; other values are ignored"),
    "py_get_key_inmxObj": (None, [H, _int, _text, _text], "(record, index, keyBuffer, typeBuffer) key and type name of a present field"),
    **_getters("py_get_{kind}_inmxobj", [H, _text], "(record, key) the {kind} field; default for another type or no record"),
    "py_get_string_inmxobj": (None, [H, _text, _text], "(record, key, valueBuffer) writes the string field"),
    # --- Release ----------------------------------------------------------------------
    "py_release_obj": (None, [H], "(handle) releases an array, map, record list with its records, columns, or record"),
    "py_release_obj2": (None, [H], "(array) releases the array and the arrays its pointer elements name"),
    # --- Track lists: pointer arrays and TrackDetail record lists, handed out on success ---
    "py_GetTrackItemList": (_bool, [P, LIST_OUT], "(proj, listOut) pointer array of the project's tracks"),
    "py_GetTrackItemChildList": (_bool, [P, LIST_OUT, COUNT_OUT], "(track, listOut, countOut) pointer array of the track's children"),
    "py_GetTrackIdChildList": (_bool, [P, _int, LIST_OUT, COUNT_OUT], "(proj, trackID, listOut, countOut) children of the track at an index"),
    "py_GetSelectedTrackIdChildList": (
        _bool, [P, _int, LIST_OUT, COUNT_OUT], "(proj, selectTrackID, listOut, countOut) children of a selected track; count = elements",
    ),
    "py_GetTrackDepthList": (_bool, [P, LIST_OUT], "(proj, listOut) TrackDetail records of Track and Depth"),
    "py_GetSamePerfectTrackNameList": (_bool, [P, _text, LIST_OUT], "(proj, checkName, listOut) TrackDetail records of tracks so named"),
    "py_GetIncludePerfectTrackNameList": (
        _bool, [P, _text, LIST_OUT], "(proj, checkName, listOut) TrackDetail records of tracks whose name holds the text",
    ),
    # --- Files, text and input: string arrays, handed out always --------------------------
    "py_GetFilePathList": (_bool, [_text, _text, LIST_OUT], "(folderPath, searchExtension, listOut) files of a folder tree by extension"),
    "py_GetStringSplitList": (_bool, [_text, _text, LIST_OUT], "(baseStr, splitStr, listOut) the text split at any of the characters"),
    "py_GetUserInputList": (
        _bool, [_text, _int, _text, _text, LIST_OUT],
        "(title, inputNum, captionList, defualtValueList, listOut) the values entered in the host's input dialog",
    ),
    # --- Peak lists: mx_Peak record lists, handed out on success ---------------------------
    "py_GetMediaItemPeakList": (_bool, [P, LIST_OUT], "(item, listOut) millisecond peak records of the item"),
    "py_GetMediaIdPeakList": (_bool, [P, _int, LIST_OUT], "(proj, itemID, listOut) peak records of the item at an index"),
    "py_GetSelectedMediaIdPeakList": (_bool, [P, _int, LIST_OUT], "(proj, selectItemID, listOut) peak records of a selected item"),
    # --- JSON text in and out -------------------------------------------------------------
    "py_GetPathInfo": (_int, [_text, _text, _int], "(filePath, buffer, size) typed JSON of the path's parts; 0 success, 1 failure"),
    "py_SetMediaItemListRIDEFORM": (
        _int, [_text, _int], '(itemList, ratioType) rides the items of [{"MediaItem*": address}, ...]; 0 success, 1 failure',
    ),
    "py_VOXPAIR_InsertMediaItems": (
        _int, [_text, _text, _double, _double, _int, _bool, _bool, _int, _text, _text, _int],
        "(subjectLangPath, baseLangPath, startPos, mediaInterval, startEndType, isVolMatch, isRIDEFORM, "
        "RIDEFORM_ratioType, trackNameList, buffer, size) bilingual insertion; buffer gets the unmatched paths as typed JSON",
    ),
    # --- Whole record lists at once, and what the pools hold -------------------------------
    "py_get_key_inmxList": (
        None, [H, _int, _text, _text],
        "(list, index, keyBuffer, typeBuffer) key and type name of a field present in any record of the list or columns",
    ),
    "py_get_field_inmxList": (
        _int, [H, _text, _text, P, ctypes.POINTER(ctypes.c_ubyte), _int],
        "(list, key, typeName, values, present, capacity) one field of every record into arrays; the record count, -1 for no list",
    ),
    "py_GetMediaItemPeakColumns": (
        _bool, [P, LIST_OUT],
        "(item, columnsOut) the item's millisecond peaks as columns Time, MaxPeak, MinPeak, read as a record list; handed out on success",
    ),
    "py_get_pooled_count": (_int, [], "arrays, maps, record lists, columns and records held for scripts"),
}

_LIST_START = list(SIGNATURES).index("py_GetTrackItemList")
_BULK_START = list(SIGNATURES).index("py_get_key_inmxList")
# The value containers and record access, the list functions, and whole-list reading.
CONTAINER_FUNCTIONS = tuple(list(SIGNATURES)[:_LIST_START])
LIST_FUNCTIONS = tuple(list(SIGNATURES)[_LIST_START:_BULK_START])
BULK_FUNCTIONS = tuple(list(SIGNATURES)[_BULK_START:])

_HANDLE = re.compile(r"^\((\w+\*|HWND)\)0x([0-9A-F]+)$")  # the host's handle form


def _open_projects():
    """The open projects' addresses, through the host's EnumProjects."""
    enum = ctypes.CFUNCTYPE(ctypes.c_uint64, ctypes.c_int, ctypes.c_char_p, ctypes.c_int)(rpr_getfp("EnumProjects"))
    projects = []
    while True:
        project = enum(len(projects), None, 0)
        if not project:
            return projects
        projects.append(project)


def _packp(type_name, handle):
    """The address a handle names, as the host's module reads it (its ValueError for a
    handle of 8 or fewer hex digits included), for an object of that type in any open
    project: the host's module accepts the active project's objects only, and an
    operation on a track of a background project tab is as valid as on the active one."""
    address = rpr_packp(type_name, handle)
    if address or type_name not in _PROJECT_OBJECTS:
        return address
    match = _HANDLE.match(str(handle))
    if not match or match.group(1) != type_name or len(match.group(2)) != 16:
        return 0
    address = int(match.group(2), 16)
    check = ctypes.CFUNCTYPE(ctypes.c_byte, ctypes.c_uint64, ctypes.c_uint64, ctypes.c_char_p)(rpr_getfp("ValidatePtr2"))
    return address if any(check(p, address, type_name.encode()) for p in _open_projects()) else 0


_PROJECT_OBJECTS = ("MediaTrack*", "MediaItem*", "MediaItem_Take*")


def to_pointer(handle):
    """Address of a host object from its text handle, for the py_ exports; None for null.
    Inside the host a handle reads as the host reads it: one that is not upper-case hex,
    or names a dead object, is null, and so is one too short for the host's module (which
    raises for it). Addresses (int) pass through."""
    if isinstance(handle, ctypes.c_void_p):
        return handle.value
    if isinstance(handle, int):
        return handle or None
    match = _HANDLE.match(str(handle))
    if not match:
        return None
    if rpr_getfp is not None:
        try:
            return _packp(match.group(1), handle) or None
        except ValueError:
            return None
    return int(match.group(2), 16) or None


def to_handle(pointer, type_name):
    """The host's text handle of an address, e.g. to_handle(p, "MediaItem*")."""
    if isinstance(pointer, ctypes.c_void_p):
        pointer = pointer.value
    pointer = pointer or 0
    return "(%s)0x%08X%08X" % (type_name, (pointer >> 32) & 0xFFFFFFFF, pointer & 0xFFFFFFFF)


def text_buffer(size=TEXT_BUFFER):
    """A zeroed buffer for a text the plug-in writes."""
    return ctypes.create_string_buffer(size)


def _bytes(text):
    return text.encode() if isinstance(text, str) else text


# A field of a record list read at once: its type name -> (ctypes element, reader of the
# filled array into Python values).
_COLUMNS = {
    "double": (ctypes.c_double, lambda a: memoryview(a).cast("B").cast("d").tolist()),
    "int": (ctypes.c_int, lambda a: memoryview(a).cast("B").cast("i").tolist()),
    "MediaTrack*": (ctypes.c_void_p, lambda a: [v or None for v in memoryview(a).cast("B").cast("Q").tolist()]),
    "string": (ctypes.c_char_p, lambda a: ["" if v is None else v.decode(errors="replace") for v in a]),
}


_ROW_MAKERS = {}


def _rows_of(names):
    """The maker of the dicts of records whose fields are all present: a dict display
    compiled once per key set, the fastest way Python builds a dict."""
    maker = _ROW_MAKERS.get(names)
    if maker is None:
        variables = ["v%d" % i for i in range(len(names))]
        display = ", ".join("%r: %s" % pair for pair in zip(names, variables))
        maker = eval("lambda columns: [{%s} for %s, in zip(*columns)]" % (display, ", ".join(variables)), {})
        _ROW_MAKERS[names] = maker
    return maker


def _loaded_plugin():
    """The file of the plug-in instance the host loaded: the image holding its
    registered functions."""
    if rpr_getfp is None:
        return None
    try:
        address = rpr_getfp("MX_GetTrackItemSelect")
    except KeyError:
        return None

    class DlInfo(ctypes.Structure):
        _fields_ = [("fname", ctypes.c_char_p), ("fbase", ctypes.c_void_p), ("sname", ctypes.c_char_p),
                    ("saddr", ctypes.c_void_p)]

    info = DlInfo()
    dladdr = ctypes.CDLL(None).dladdr
    dladdr.argtypes = [ctypes.c_void_p, ctypes.POINTER(DlInfo)]
    return os.fsdecode(info.fname) if dladdr(address, ctypes.byref(info)) and info.fname else None


class Cobalt:
    """The plug-in's exports, declared, plus readers of the lists they hand out."""

    def __init__(self, path=None):
        path = path or _loaded_plugin() or os.environ.get("MXSIM_PLUGIN")
        if not path:
            raise RuntimeError("name the plug-in file: the host has not loaded MIXVALE_COBALT")
        self.lib = ctypes.CDLL(path)
        for name, (restype, argtypes, _) in SIGNATURES.items():
            fn = getattr(self.lib, name)
            fn.restype, fn.argtypes = restype, argtypes
            setattr(self, name, fn)

    # --- reading what a handle names, then releasing it -----------------------------
    def read_string(self, kind_where, *args):
        buf = text_buffer()
        getattr(self, f"py_get_string_{kind_where}")(*args, buf)
        return buf.value.decode(errors="replace")

    def strings(self, handle, release=True):
        """The elements of a string array."""
        out = [self.read_string("inarray", handle, i) for i in range(self.py_get_obj_size(handle))]
        if release:
            self.py_release_obj(handle)
        return out

    def pointers(self, handle, release=True):
        """The elements of a pointer array, as addresses (None for null)."""
        out = [self.py_get_ptr_inarray(handle, i) for i in range(self.py_get_obj_size(handle))]
        if release:
            self.py_release_obj(handle)
        return out

    def record(self, handle):
        """The present fields of a record as {key: value}."""
        fields = {}
        for i in range(self.py_get_obj_size(handle)):
            key, type_name = text_buffer(), text_buffer()
            self.py_get_key_inmxObj(handle, i, key, type_name)
            kind = FIELD_KINDS.get(type_name.value.decode())
            if kind is None:
                continue
            name = key.value
            if kind == "string":
                fields[name.decode()] = self.read_string("inmxobj", handle, name)
            else:
                fields[name.decode()] = getattr(self, f"py_get_{kind}_inmxobj")(handle, name)
        return fields

    def records(self, handle, release=True):
        """The records of a record list (or columns) as dicts of their present fields,
        read a field of the whole list at a time; releasing the list releases the records."""
        try:
            count = max(self.py_get_field_inmxList(handle, b"", b"", None, None, 0), 0)  # -1: no list
            columns = []
            for index in itertools.count():
                key, type_name = text_buffer(), text_buffer()
                self.py_get_key_inmxList(handle, index, key, type_name)
                if not key.value:
                    break
                element, read = _COLUMNS[type_name.value.decode()]
                values, present = (element * count)(), (ctypes.c_ubyte * count)()
                self.py_get_field_inmxList(handle, key.value, type_name.value, values, present, count)
                columns.append((key.value.decode(), read(values), bytes(present)))
        finally:
            if release:
                self.py_release_obj(handle)
        # Millions of new dicts would wake the cycle collector again and again, to find
        # no cycle among plain values: it rests while they are made.
        collecting = gc.isenabled()
        gc.disable()
        try:
            if not columns:
                return [{} for _ in range(count)]
            if all(present.count(0) == 0 for _, _, present in columns):
                return _rows_of(tuple(name for name, _, _ in columns))([values for _, values, _ in columns])
            return [{name: values[i] for name, values, present in columns if present[i]} for i in range(count)]
        finally:
            if collecting:
                gc.enable()

    def map_values(self, handle, kind="string", release=True):
        """A map's entries as {key: value}, each read as `kind` (a map does not say the
        type of an entry; one of another type reads as that kind's default)."""
        out = {}
        for pos in range(self.py_get_obj_size(handle)):
            key = text_buffer()
            if kind == "string":
                value = text_buffer()
                self.py_get_string_inmap(handle, pos, key, value)
                out[key.value.decode(errors="replace")] = value.value.decode(errors="replace")
            else:
                out[key.value.decode(errors="replace")] = getattr(self, f"py_get_{kind}_inmap")(handle, pos, key)
        if release:
            self.py_release_obj(handle)
        return out

    # --- list functions answering Python values ---------------------------------------
    def _list(self, name, reader, *args):
        out = ctypes.c_void_p()
        ok = getattr(self, name)(*args, ctypes.byref(out))
        return bool(ok), reader(out.value) if out.value else []

    def track_list(self, proj):
        return self._list("py_GetTrackItemList", self.pointers, to_pointer(proj))

    def track_depth_list(self, proj):
        return self._list("py_GetTrackDepthList", self.records, to_pointer(proj))

    def file_path_list(self, folder, extension):
        return self._list("py_GetFilePathList", self.strings, _bytes(folder), _bytes(extension))

    def string_split_list(self, text, separators):
        return self._list("py_GetStringSplitList", self.strings, _bytes(text), _bytes(separators))

    def peak_list(self, item):
        # Columns rather than records: the same dicts, with no record made per entry.
        return self._list("py_GetMediaItemPeakColumns", self.records, to_pointer(item))

    def path_info(self, path, size=4096):
        """(result, the typed JSON as a Python value or None)."""
        buf = text_buffer(size)
        result = self.py_GetPathInfo(_bytes(path), buf, size)
        return result, json.loads(buf.value) if buf.value else None

    # --- the headline features ---------------------------------------------------------
    def ride(self, items, ratio_type=1):
        """Rides every item (text handles or addresses); True when all were ridden."""
        listed = [{"MediaItem*": to_pointer(item) or 0} for item in items]
        return self.py_SetMediaItemListRIDEFORM(json.dumps(listed).encode(), ratio_type) == 0

    def insert_pairs(self, subject_folder, base_folder, keywords, start=0.0, interval=0.5,
                     after_end=False, match_loudness=True, ride=True, ratio_type=1, size=1 << 20):
        """Bilingual insertion; the subject-language files left without a base line.
        What else happened is in the session and in the error code."""
        buf = text_buffer(size)
        self.py_VOXPAIR_InsertMediaItems(
            _bytes(str(subject_folder)), _bytes(str(base_folder)), start, interval, 1 if after_end else 0,
            match_loudness, ride, ratio_type, json.dumps(list(keywords)).encode(), buf, size)
        return [entry["string"] for entry in json.loads(buf.value)] if buf.value else []


# --- The registered functions, called as the host calls its own ------------------------

# How each declared C type crosses, by the host's packing rules: (ctypes type of the C
# parameter, packer of the script's value, reader of the new value for the answer tuple,
# or None when the value given is echoed).
_SCALARS = {"int": ctypes.c_int, "bool": ctypes.c_byte, "double": ctypes.c_double}
_REFERENCES = {"int*": ctypes.c_int, "bool*": ctypes.c_byte, "double*": ctypes.c_double}
_TUPLE_TYPES = ("int*", "double*", "bool*", "char*")  # a call with one answers a tuple


def _parameter(type_name):
    if type_name in _SCALARS:
        return _SCALARS[type_name], _SCALARS[type_name], None
    if type_name in _REFERENCES:
        ctype = _REFERENCES[type_name]
        return ctypes.POINTER(ctype), ctype, lambda cell: cell.value
    if type_name == "const char*":
        return ctypes.c_char_p, rpr_packsc, None
    if type_name == "char*":
        return ctypes.c_char_p, rpr_packs, rpr_unpacks
    return ctypes.c_uint64, lambda value: _packp(type_name, value), None


def _result(type_name):
    if type_name == "void":
        return None, lambda r: None
    if type_name in _SCALARS:
        return _SCALARS[type_name], lambda r: r
    if type_name == "const char*":
        return ctypes.c_char_p, lambda r: r.decode("utf-8")
    return ctypes.c_uint64, lambda r: rpr_unpackp(type_name, r)


# What a function answers when no extension registers it: the error-code sink is
# optional, and without it there is no code to read.
_WHEN_ABSENT = {"GetErrorCode": 0}


def _declare(name, result, types, names, help_text):
    types = types.split(",") if types else []
    names = names.split(",") if names else []
    params = [_parameter(t) for t in types] if rpr_getfp else []
    restype, read_result = _result(result)
    prototype = ctypes.CFUNCTYPE(restype, *[p[0] for p in params])
    answers_tuple = any(t in _TUPLE_TYPES for t in types)
    bound = {}

    def call(*args):
        if rpr_getfp is None:
            raise RuntimeError(name + " needs the host's module reaper_python")
        if len(args) != len(types):
            raise TypeError("%s() takes %d arguments (%d given)" % (name, len(types), len(args)))
        try:
            address = rpr_getfp(name)
        except KeyError:
            if name in _WHEN_ABSENT:
                return _WHEN_ABSENT[name]
            raise
        function = bound.get(address) or bound.setdefault(address, prototype(address))
        packed = [pack(value) for (_, pack, _), value in zip(params, args)]
        r = read_result(function(*packed))
        if not answers_tuple:
            return r
        given = [value if read is None else read(cell) for (_, _, read), value, cell in zip(params, args, packed)]
        return tuple(given) if result == "void" else (r, *given)

    call.__name__ = call.__qualname__ = name
    call.__doc__ = "%s %s(%s)\n%s" % (result, name, ", ".join("%s %s" % p for p in zip(types, names)), help_text)
    call.__signature__ = inspect.Signature([inspect.Parameter(n, inspect.Parameter.POSITIONAL_ONLY) for n in names])
    return call


# ---- Written by python/render_declarations.py from the definition table; do not edit. ----
# (name, result type, parameter types, parameter names, help) of every function.
DECLARATIONS = (
    ('MX_GetTrackItemSelect', 'MediaTrack*', 'ReaProject*,int,int', 'projID,trackID,trackType', 'Get track item select'),
    ('MX_GetSelectedTrackFirstInfo', 'MediaTrack*', 'ReaProject*,int*', 'projID,trackIdOut', 'Get select track first info'),
    ('MX_InsertTrackId', 'MediaTrack*', 'ReaProject*,int', 'projID,trackID', 'Insert Track Out TrackItem'),
    ('MX_InsertChildTrack', 'MediaTrack*', 'MediaTrack*,int*', 'parentTrack,trackIdOut', 'Insert Child Track'),
    ('MX_InsertTrackSearchUniqueOnly', 'MediaTrack*', 'ReaProject*,const char*,int*', 'projID,setTrackName,trackIdOut', 'Insert Track Unique Only'),
    ('MX_GetTrackItemIndex', 'int', 'MediaTrack*', 'track', 'Get Track Item Index'),
    ('MX_GetTrackCountSelect', 'int', 'ReaProject*,int', 'projID,trackType', 'Get track count select'),
    ('MX_GetTrackItemMute', 'bool', 'MediaTrack*', 'track', 'Get track item mute'),
    ('MX_GetTrackIdMute', 'bool', 'ReaProject*,int', 'projID,trackId', 'Get track id mute'),
    ('MX_GetSelectedTrackIdMute', 'bool', 'ReaProject*,int', 'projID,selectTrackId', 'Get select track id mute'),
    ('MX_SetTrackItemMute', 'void', 'MediaTrack*,bool', 'track,setMute', 'Set track item mute'),
    ('MX_SetTrackIdMute', 'void', 'ReaProject*,int,bool', 'projID,trackID,setMute', 'Set track id mute'),
    ('MX_SetSelectedTrackIdMute', 'void', 'ReaProject*,int,bool', 'projID,selectTrackID,setMute', 'Set select track id mute'),
    ('MX_SetTrackAllMuteOFF', 'void', 'ReaProject*', 'projID', 'Set Track All Mute Off'),
    ('MX_GetTrackItemSolo', 'bool', 'MediaTrack*', 'track', 'Get Track Item Solo'),
    ('MX_GetTrackIdSolo', 'bool', 'ReaProject*,int', 'projID,trackID', 'Get Track Id Solo'),
    ('MX_GetSelectedTrackIdSolo', 'bool', 'ReaProject*,int', 'projID,selectTrackID', 'Get Select Track Id Solo'),
    ('MX_SetTrackItemSolo', 'void', 'MediaTrack*,bool', 'track,setSolo', 'Set Track Item Solo'),
    ('MX_SetTrackIdSolo', 'void', 'ReaProject*,int,bool', 'projID,trackID,setSolo', 'Set Track Id Solo'),
    ('MX_SetSelectedTrackIdSolo', 'void', 'ReaProject*,int,bool', 'projID,selectTrackID,setSolo', 'Set Select Track Id Solo'),
    ('MX_SetTrackAllSoloOFF', 'void', 'ReaProject*', 'projID', 'Set Track All Solo Off'),
    ('MX_GetTrackItemColor', 'void', 'MediaTrack*,int*,int*,int*,int*', 'track,colorOut,rOut,gOut,bOut', 'Get Track Item Color RGB'),
    ('MX_GetTrackIdColor', 'void', 'ReaProject*,int,int*,int*,int*,int*', 'projID,trackID,colorOut,rOut,gOut,bOut', 'Get Track Item Color RGB'),
    ('MX_GetSelectedTrackIdColor', 'void', 'ReaProject*,int,int*,int*,int*,int*', 'projID,selectTrackID,colorOut,rOut,gOut,bOut', 'Get Selected Track Item Color RGB'),
    ('MX_SetTrackItemColor', 'void', 'MediaTrack*,int', 'track,setColor', 'SetTrack Item Color'),
    ('MX_SetTrackIdColor', 'void', 'ReaProject*,int,int', 'projID,trackID,setColor', 'Set Track Id Color'),
    ('MX_SetSelectedTrackIdColor', 'void', 'ReaProject*,int,int', 'projID,selectTrackID,setColor', 'Set Selected Track Id Color'),
    ('MX_SetTrackItemRGB', 'void', 'MediaTrack*,int,int,int', 'track,setR,setG,setB', 'Set Track Item RGB'),
    ('MX_SetTrackIdRGB', 'void', 'ReaProject*,int,int,int,int', 'projID,trackID,setR,setG,setB', 'Set Track Id RGB'),
    ('MX_SetSelectedTrackIdRGB', 'void', 'ReaProject*,int,int,int,int', 'projID,selectTrackID,setR,setG,setB', 'Set Selected Track Id RGB'),
    ('MX_GetTrackItemDepth', 'int', 'MediaTrack*', 'track', 'Get Track Item Depth'),
    ('MX_GetTrackIdDepth', 'int', 'ReaProject*,int', 'projID,trackID', 'Get Track Id Depth'),
    ('MX_GetSelectedTrackIdDepth', 'int', 'ReaProject*,int', 'projID,selectTrackID', 'Get Select Track Id Depth'),
    ('MX_SetTrackItemDepth', 'void', 'MediaTrack*,int', 'track,setDepth', 'Set Track Item Depth'),
    ('MX_SetTrackIdDepth', 'void', 'ReaProject*,int,int', 'projID,trackID,setDepth', 'Set Track Id Depth'),
    ('MX_SetSelectedTrackIdDepth', 'void', 'ReaProject*,int,int', 'projID,selectTrackID,setDepth', 'Set Selected Track Id Depth'),
    ('MX_GetTrackItemName', 'void', 'MediaTrack*,char*,int', 'track,nameOut,nameOut_sz', 'Get track item name'),
    ('MX_GetTrackIdName', 'void', 'ReaProject*,int,char*,int', 'projID,trackID,nameOut,nameOut_sz', 'Get track name'),
    ('MX_GetSelectedTrackIdName', 'void', 'ReaProject*,int,char*,int', 'projID,trackID,nameOut,nameOut_sz', 'Get select track name'),
    ('MX_SetTrackItemName', 'void', 'MediaTrack*,const char*', 'track,setName', 'Set track item name'),
    ('MX_SetTrackIdName', 'void', 'ReaProject*,int,const char*', 'projID,trackID,setName', 'Set track name'),
    ('MX_SetSelectedTrackIdName', 'void', 'ReaProject*,int,const char*', 'projID,selectTrackID,setName', 'Set select track name'),
    ('MX_SetTrackIdSelected', 'void', 'ReaProject*,int,bool', 'projID,trackID,setSelectType', 'Set Track Selected'),
    ('MX_SetTrackItemOnlySelected', 'void', 'MediaTrack*', 'track', 'Set TrackItem  Only Selected'),
    ('MX_SetTrackIdOnlySelected', 'void', 'ReaProject*,int', 'projID,trackID', 'Set Track Only Selected'),
    ('MX_GetTrackItemVolume', 'void', 'MediaTrack*,double*', 'track,volumeOut', 'Get Track Item Volume'),
    ('MX_GetTrackIdVolume', 'void', 'ReaProject*,int,double*', 'projID,trackID,volumeOut', 'Get Track Volume'),
    ('MX_GetSelectedTrackIdVolume', 'void', 'ReaProject*,int,double*', 'projID,selectTrackID,volumeOut', 'Get Select Track Volume'),
    ('MX_SetTrackItemVolume', 'void', 'MediaTrack*,double', 'track,setVolume', 'Set Track Item Volume'),
    ('MX_SetTrackIdVolume', 'void', 'ReaProject*,int,double', 'projID,trackID,setVolume', 'Set track volume'),
    ('MX_SetSelectedTrackIdVolume', 'void', 'ReaProject*,int,double', 'projID,selectTrackID,setVolume', 'Set Select Track volume'),
    ('MX_SetTrackItemAddVolume', 'void', 'MediaTrack*,double', 'track,addVolume', 'Set Track Item Add Volume'),
    ('MX_SetTrackIdAddVolume', 'void', 'ReaProject*,int,double', 'projID,trackID,addVolume', 'Set Track Id Add Volume'),
    ('MX_SetSelectedTrackIdAddVolume', 'void', 'ReaProject*,int,double', 'projID,selectTrackID,addVolume', 'Set Select Track Id Add Volume'),
    ('MX_DeleteTrackIdSelect', 'void', 'ReaProject*,int,int', 'projID,trackID,trackType', 'Delete trackID Select'),
    ('MX_CheckSameString', 'bool', 'const char*,const char*', 'textString,checkString', 'Check Same String'),
    ('MX_CheckIncludeString', 'bool', 'const char*,const char*', 'textString,checkString', 'Check Include String'),
    ('MX_CheckIncludePerfectString', 'bool', 'const char*,const char*', 'textString,checkString', 'Check Include PerfectString'),
    ('MX_ReplaceSearchString', 'void', 'const char*,const char*,const char*,char*,int', 'textString,searchString,replaceString,stringOut,stringOut_sz', 'Replace String'),
    ('MX_DeleteBlankString', 'void', 'const char*,char*,int', 'testString,stringOut,stringOut_sz', 'Delete Blank String'),
    ('MX_SetProjectInfoRecPath', 'void', 'ReaProject*,const char*,char*,int', 'projID,path,beforePathOut,beforePathOut_sz', 'Set ProjectInfo RecPath'),
    ('MX_SetProjectInfoRecAddPath', 'void', 'ReaProject*,const char*,char*,int,char*,int', 'projID,path,beforePathOut,beforePathOut_sz,afterPathOut,afterPathOut_sz', 'Set ProjectInfo RecAddPath'),
    ('MX_SetProjectPathFolder', 'void', 'const char*,int,char*,int,char*,int', 'folderName,timeType,fullPathOut,fullPathOut_sz,addPathOut,addPathOut_sz', 'Set ProjectPath Folder'),
    ('MX_SetResoucePathFolder', 'void', 'const char*,int,char*,int,char*,int', 'folderName,timeType,fullPathOut,fullPathOut_sz,addPathOut,addPathOut_sz', 'Set ResoucePath Folder'),
    ('MX_SetPathFolder', 'void', 'const char*,const char*,int,char*,int', 'folderPath,folderName,timeType,fullPathOut,fullPathOut_sz', 'Set Path Folder'),
    ('MX_SetCopyFile', 'void', 'const char*,const char*', 'copyFilePath,pasteFilePath', 'Copy File'),
    ('MX_GetRandomNumInteger', 'int', 'int,int', 'low,high', 'Get Random Num Integer'),
    ('MX_GetRandomNumDouble', 'void', 'double,double,int,double*', 'low,high,doubleType,randomOut', 'Get Random Num Double'),
    ('MX_GetRandomColor', 'void', 'int*,int*,int*,int*', 'colorOut,rOut,gOut,bOut', 'Get Random Color RGB'),
    ('MX_FormatNumDigit', 'void', 'int,int,char*,int', 'num,digit,formattedNumOut,formattedNumOut_sz', 'Format a number with specified number of digits'),
    ('MX_GetRegionMarkerIndex', 'int', 'ReaProject*,int', 'projID,regionID', 'Get RegionMarker Index'),
    ('MX_GetRegionMarkerPosition', 'void', 'ReaProject*,int,double*,double*', 'projID,regionID,startPosOut,endPosOut', 'Get RegionMarker Start End Position'),
    ('MX_GetRegionMarkerName', 'void', 'ReaProject*,int,char*,int', 'projID,regionID,nameOut,nameOut_sz', 'Get RegionMarker Name'),
    ('MX_GetRegionMarkerColor', 'int', 'ReaProject*,int', 'projID,regionID', 'Get RegionMarker Color'),
    ('MX_SetRegionMarkerPosition', 'void', 'ReaProject*,int,double,double', 'projID,regionID,setStartPos,setEndPos', 'Set RegionMarker Position'),
    ('MX_SetRegionMarkerColor', 'void', 'ReaProject*,int,int', 'projID,regionID,setColor', 'Set RegionMarker Color'),
    ('MX_SetRegionMarkerName', 'void', 'ReaProject*,int,const char*', 'projID,regionID,setName', 'Set RegionMarker Name'),
    ('MX_AddRegionMarker', 'int', 'ReaProject*,double,double,const char*,int,int', 'projID,setStartPos,setEndPos,setName,setRegionIndex,setColor', 'Add RegionMarker'),
    ('MX_DeleteAllRegion', 'void', 'ReaProject*', 'projID', 'Delete All Region'),
    ('MX_WriteFile', 'void', 'const char*,const char*,const char*,int', 'directory,filename,text,mode', 'Write text in file. mode 0: override, 1: create new file , 2: append'),
    ('MX_ReadFile', 'void', 'const char*,const char*,char*,int', 'directory,filename,textOutNeedBig,textOutNeedBig_sz', 'Read whole text file. Every line ends with a line break; a text longer than the buffer is cut'),
    ('MX_SetMediaItemRIDEFORM', 'void', 'MediaItem*,int', 'item,ratioType', 'Set Media Item RIDEFORM'),
    ('MX_SetMediaIdRIDEFORM', 'void', 'ReaProject*,int,int', 'projID,itemID,ratioType', 'Set Media ID RIDEFORM'),
    ('MX_SetSelectedMediaIdRIDEFORM', 'void', 'ReaProject*,int,int', 'projID,selectItemID,ratioType', 'Set Selected Media ID RIDEFORM'),
    ('MX_GetMediaItemLoudnessMaxMomentary', 'void', 'MediaItem*,double*,double*', 'item,maxMomentaryOut,maxMomentaryPosOut', 'Get Media Item Momenatary'),
    ('MX_GetMediaIdLoudnessMaxMomentary', 'void', 'ReaProject*,int,double*,double*', 'projID,itemID,maxMomentaryOut,maxMomentaryPosOut', 'Get Media Id Momenatary'),
    ('MX_GetSelectedMediaIdLoudnessMaxMomentary', 'void', 'ReaProject*,int,double*,double*', 'projID,selectItemID,maxMomentaryOut,maxMomentaryPosOut', 'Get Selected Media Id Momenatary'),
    ('MX_SetMediaItemLoudnessMaxMomentary', 'void', 'MediaItem*,double,double*', 'item,setMaxMomentary,maxMomentaryOut', 'Set Media Item Momenatary'),
    ('MX_SetMediaIdLoudnessMaxMomentary', 'void', 'ReaProject*,int,double,double*', 'projID,itemID,setMaxMomentary,maxMomentaryOut', 'Set Media Id Momenatary'),
    ('MX_SetSelectedMediaIdLoudnessMaxMomentary', 'void', 'ReaProject*,int,double,double*', 'projID,selectItemID,setMaxMomentary,maxMomentaryOut', 'Set Selected Media Id Momenatary'),
    ('MX_ActionMediaItemSelectKeep', 'void', 'MediaItem*,int', 'item,cmdID', 'Action MediaItem SelectKeep'),
    ('MX_ActionMediaIdSelectKeep', 'void', 'ReaProject*,int,int', 'projID,itemID,cmdID', 'Action MediaID SelectKeep'),
    ('MX_ActionSelectedMediaIdSelectKeep', 'void', 'ReaProject*,int,int', 'projID,selectItemID,cmdID', 'Action Select MediaID SelectKeep'),
    ('MX_RenderMediaItemActiveTake', 'void', 'MediaItem*', 'item', 'RenderMediaItemActiveTake'),
    ('MX_RenderMediaIdActiveTake', 'void', 'ReaProject*,int', 'projID,itemID', 'RenderMediaIdActiveTake'),
    ('MX_RenderSelectedMediaIdActiveTake', 'void', 'ReaProject*,int', 'projID,selectItemID', 'RenderSelectedMediaIdActiveTake'),
    ('MX_SetMediaItemEnvelopeAllOFF', 'void', 'MediaItem*', 'item', 'SetMediaItemEnvelopeAllOFF'),
    ('MX_SetMediaIdEnvelopeAllOFF', 'void', 'ReaProject*,int', 'projID,itemID', 'SetMediaIdEnvelopeAllOFF'),
    ('MX_SetSelectedMediaIdEnvelopeAllOFF', 'void', 'ReaProject*,int', 'projID,itemID', 'SetSelectedMediaIdEnvelopeAllOFF'),
    ('MX_ShowMessageBox_Ex', 'bool', 'const char*,const char*,int,int*', 'messageStr,windowTitleStr,windowType,pushedButtonTypeOut', 'message window'),
    ('MX_GetPathInfo', 'void', 'const char*,PathInfo*', 'filePath,pathInfoOut', 'Get path infomation object'),
    ('MX_Json_Deserialize', 'void', 'const char*,object*', 'jsonStr,objOut', 'Convert json string to object'),
    ('MX_Json_Serialize', 'void', 'object*,string*', 'obj,jsonStrOut', 'Convert object to json string'),
    ('MX_SetMediaItemListRIDEFORM', 'void', 'MediaItemArray*,int', 'itemList,ratioType', 'Ajust volume of mediaitems in itemList'),
    ('MX_VOXPAIR_InsertMediaItems', 'void', 'const char*,const char*,double,double,int,bool,bool,int,stringArray*,stringArray*', 'subjectLangPath,baseLangPath,startPos,mediaInterval,startEndType,isVolMatch,isRIDEFORM,RIDEFORM_ratioType,trackNameList,unmatchedPathListOut', 'Insert items in subjectLangPath and baseLangPath, and set volume of subjectLang items to volume of baseLang items with these same names'),
    ('MX_GetTrackItemList', 'void', 'ReaProject*,MediaTrackArray*', 'proj,trackListOut', 'Get track item list'),
    ('MX_GetTrackItemChildList', 'void', 'MediaTrack*,MediaTrackArray*,int*', 'track,childTrackListOut,trackCountOut', 'Get chiled track list'),
    ('MX_GetTrackIdChildList', 'void', 'ReaProject*,int,MediaTrackArray*,int*', 'proj,trackID,childTrackListOut,trackCountOut', 'Get chiled track list'),
    ('MX_GetSelectedTrackIdChildList', 'void', 'ReaProject*,int,MediaTrackArray*,int*', 'proj,selectTrackID,trackListOut,trackCountOut', 'Get chiled track list'),
    ('MX_GetSamePerfectTrackNameList', 'void', 'ReaProject*,const char*,ObjectArray*', 'proj,checkName,trackListOut', 'Get track list'),
    ('MX_GetIncludePerfectTrackNameList', 'void', 'ReaProject*,const char*,ObjectArray*', 'proj,checkName,trackListOut', 'Get track list'),
    ('MX_GetTrackDepthList', 'void', 'ReaProject*,ObjectArray*', 'proj,trackDepthListOut', 'Get track depth list'),
    ('MX_GetFilePathList', 'void', 'const char*,const char*,StringArray*', 'folderPath,searchExtension,filePathListOut', 'Get file path list'),
    ('MX_GetStringSplitList', 'void', 'const char*,const char*,StringArray*', 'baseStr,splitStr,splitListOut', 'Get splitted string list'),
    ('MX_GetUserInputList', 'bool', 'const char*,int,const char*,const char*,Object*', 'title,inputNum,captionList,defualtValueList,inputListOut', 'Show input window'),
    ('MX_GetMediaItemPeakList', 'void', 'MediaItem*,ObjectArray*', 'item,peakListOut', 'Get peak list of media item'),
    ('MX_GetMediaIdPeakList', 'void', 'ReaProject*,int,ObjectArray*', 'proj,itemID,peakListOut', 'Get peak list of media item'),
    ('MX_GetSelectedMediaIdPeakList', 'void', 'ReaProject*,int,ObjectArray*', 'proj,selectItemID,peakListOut', 'Get peak list of media item'),
    ('GetErrorCode', 'int', '', '', 'The code of the last failure an extension reported; 0 after a success'),
)
# ---- End of the written declarations. ----

for _row in DECLARATIONS:
    globals()[_row[0]] = _declare(*_row)
del _row

__all__ = [row[0] for row in DECLARATIONS] + ["Cobalt", "to_handle", "to_pointer"]
