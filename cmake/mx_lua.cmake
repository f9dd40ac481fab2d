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
  add_library(${target} STATIC ${sources})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON C_VISIBILITY_PRESET hidden
    C_STANDARD 99 C_EXTENSIONS ON)
  # POSIX facilities (dlopen for package.loadlib, mkstemp, popen) as the host's Lua has them.
  target_compile_definitions(${target} PRIVATE LUA_USE_LINUX ${compat})
  target_include_directories(${target} SYSTEM PUBLIC "${dir}/src")
  target_link_libraries(${target} PUBLIC m ${CMAKE_DL_LIBS})
  set_property(TARGET ${target} PROPERTY MX_LUA_RELEASE "${major}.${minor}.${release}")
endfunction()

mx_lua_library(mx_lua54 5.4 "${MX_LUA54_SOURCE_DIR}" LUA_COMPAT_5_3)
mx_lua_library(mx_lua53 5.3 "${MX_LUA53_SOURCE_DIR}" LUA_COMPAT_5_2)
