# Lua built from a source tree, as a static, position-independent library whose symbols
# stay inside whatever links it: each plug-in build and each simulated host carries its
# own copy, as a native module in the real host must.
#
# The trees are build settings, so a release can be built against the host's own patch
# level; the defaults are the upstream tarballs Debian's source packages carry, fetched by
# scripts/setup.sh.
set(MX_LUA54_SOURCE_DIR "${PROJECT_SOURCE_DIR}/.deps/lua5.4" CACHE PATH
  "Lua 5.4 source tree (with src/lua.h) for the host 7.x build and its simulated host")
set(MX_LUA53_SOURCE_DIR "${PROJECT_SOURCE_DIR}/.deps/lua5.3" CACHE PATH
  "Lua 5.3 source tree (with src/lua.h) for the host 6.x build and its simulated host")

# mx_lua_library(<target> <major.minor> <source dir> <compatibility define>)
# The compatibility define is the one the reference interpreter's own makefile sets.
function(mx_lua_library target version dir compat)
  set(header "${dir}/src/lua.h")
  if(NOT EXISTS "${header}")
    message(FATAL_ERROR "No Lua ${version} source tree at ${dir} (looked for src/lua.h): "
      "run 'bash scripts/setup.sh' as root, or set the cache variable to a Lua ${version} tree.")
  endif()
  file(STRINGS "${header}" release_lines REGEX "#define LUA_VERSION_(MAJOR|MINOR|RELEASE)[ \t]")
  string(REGEX REPLACE ".*LUA_VERSION_MAJOR[ \t]+\"([0-9]+)\".*" "\\1" major "${release_lines}")
  string(REGEX REPLACE ".*LUA_VERSION_MINOR[ \t]+\"([0-9]+)\".*" "\\1" minor "${release_lines}")
  string(REGEX REPLACE ".*LUA_VERSION_RELEASE[ \t]+\"([0-9]+)\".*" "\\1" release "${release_lines}")
  if(NOT "${major}.${minor}" STREQUAL "${version}")
    message(FATAL_ERROR "${dir} holds Lua ${major}.${minor}.${release}, not Lua ${version}")
  endif()
  # Debian's patched tree includes a multiarch header that only Debian's packaging provides
  # and searches Debian's module folders, not those of the Lua the host embeds.
  file(STRINGS "${dir}/src/luaconf.h" debian_lines REGEX "deb-multiarch")
  if(debian_lines OR EXISTS "${dir}/debian/patches")
    message(FATAL_ERROR "The Lua ${major}.${minor}.${release} tree at ${dir} carries Debian's patches "
      "(its luaconf.h includes Debian's multiarch header and Debian's module paths): build from the "
      "upstream source tarball instead; 'bash scripts/setup.sh' as root replaces the tree in .deps/.")
  endif()
  # The module's copy of Lua makes tables that the host's copy grows and frees: that works
  # only where a table with an empty hash part is known by a flag in the table, not by the
  # address of one copy's static node (as in early 5.3 releases).
  file(STRINGS "${dir}/src/ltable.h" dummy_flag REGEX "#define[ \t]+isdummy\\(t\\)[ \t]+\\(\\(t\\)->lastfree == NULL\\)")
  if(NOT dummy_flag)
    message(FATAL_ERROR "Lua ${major}.${minor}.${release} at ${dir} tells an empty table by the address of its "
      "own static node, so the host's Lua could not grow tables the plug-in's copy made: use a later release")
  endif()
  message(STATUS "${target}: Lua ${major}.${minor}.${release} from ${dir}")

  file(GLOB sources "${dir}/src/l*.c")
  # The stand-alone interpreter and compiler have their own main().
  list(FILTER sources EXCLUDE REGEX "/(lua|luac)\\.c$")
  # The core (lua_*) apart from the auxiliary and standard libraries (luaL_*, luaopen_*):
  # the plug-in embeds the core alone and builds its own auxiliary library over whichever
  # core it calls. The core's API keeps default visibility, so a runner can offer it to
  # plug-ins; the plug-in's link keeps every archive symbol inside (--exclude-libs).
  set(libraries ${sources})
  list(FILTER libraries INCLUDE REGEX "/(lauxlib|l[a-z]*lib|linit)\\.c$")
  list(REMOVE_ITEM sources ${libraries})
  add_library(${target}_core STATIC ${sources})
  add_library(${target} STATIC ${libraries})
  set_target_properties(${target} PROPERTIES C_VISIBILITY_PRESET hidden)
  foreach(part ${target}_core ${target})
    set_target_properties(${part} PROPERTIES POSITION_INDEPENDENT_CODE ON C_STANDARD 99 C_EXTENSIONS ON)
    # POSIX facilities (dlopen for package.loadlib, mkstemp, popen) as the host's Lua has them.
    target_compile_definitions(${part} PRIVATE LUA_USE_LINUX PUBLIC ${compat})
    target_include_directories(${part} SYSTEM PUBLIC "${dir}/src")
    target_link_libraries(${part} PUBLIC m ${CMAKE_DL_LIBS})
  endforeach()
  target_link_libraries(${target} PUBLIC ${target}_core)
  set_property(TARGET ${target} ${target}_core PROPERTY MX_LUA_RELEASE "${major}.${minor}.${release}")
  set_property(TARGET ${target} ${target}_core PROPERTY MX_LUA_SOURCE_DIR "${dir}")
endfunction()

mx_lua_library(mx_lua54 5.4 "${MX_LUA54_SOURCE_DIR}" LUA_COMPAT_5_3)
mx_lua_library(mx_lua53 5.3 "${MX_LUA53_SOURCE_DIR}" LUA_COMPAT_5_2)

# The module's Lua calls go through one table of function pointers (lua/lua_functions.h);
# every lua_* name listed there is mapped onto its entry of the table. Names that are
# macros in a release (lua_newuserdata in 5.4) keep the release's macro.
set(MX_LUA_FUNCTION_LIST "${PROJECT_SOURCE_DIR}/lua/lua_functions.h")
file(READ "${MX_LUA_FUNCTION_LIST}" listed)
string(REGEX MATCHALL "X\\(lua_[a-z]+\\)" listed "${listed}")
list(REMOVE_DUPLICATES listed)
set(calls "/* Made by cmake/mx_lua.cmake from lua/lua_functions.h. */\n")
foreach(entry ${listed})
  string(REGEX REPLACE "X\\((.*)\\)" "\\1" name "${entry}")
  string(APPEND calls "#ifndef ${name}\n#define ${name} (mx_lua.${name})\n#endif\n")
endforeach()
set(MX_LUA_CALLS_DIR "${PROJECT_BINARY_DIR}/generated")
file(WRITE "${MX_LUA_CALLS_DIR}/lua_calls.inc.new" "${calls}")
configure_file("${MX_LUA_CALLS_DIR}/lua_calls.inc.new" "${MX_LUA_CALLS_DIR}/lua/lua_calls.inc" COPYONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${MX_LUA_FUNCTION_LIST}")
