#!/usr/bin/env bash
# Installs what building and testing need on a Debian machine, and fetches the sources the
# plug-in carries inside it: Lua 5.4 and 5.3 (the pristine upstream tarballs that Debian's
# source packages carry, without Debian's patches: the Lua the host embeds) and the Boost 1.81
# headers (Debian's libboost1.81-dev, unpacked into the project rather than installed, as it
# conflicts with the machine's default Boost). As root it installs and fetches what is
# missing; otherwise it names the command to run. Nothing is fetched again once present.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(build-essential dpkg-dev cmake pkg-config git
  nlohmann-json3-dev
  googletest libgtest-dev python3 python3-pytest
  libsndfile1-dev libebur128-dev espeak-ng
  python3-dev python3-matplotlib
  clang libclang-rt-14-dev)

# Project-local, ignored by git: .deps/lua5.4, .deps/lua5.3 (upstream source trees) and
# .deps/boost1.81 (the headers under usr/include).
DEPS=.deps
LUA_SOURCES=(lua5.4 lua5.3)
BOOST_HEADERS=libboost1.81-dev
SRC_LIST=/etc/apt/sources.list.d/mixvale-cobalt-src.sources
APT=(apt-get -q -o DPkg::Lock::Timeout=600)

as_root() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "$1" >&2
    echo "run as root: bash scripts/setup.sh" >&2
    exit 1
  fi
}

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root "missing packages: ${missing[*]}"
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if ! "${APT[@]}" update || ! "${APT[@]}" install -y "${missing[@]}"; then
    echo "error: could not install ${missing[*]}; check the network and the apt configuration, then run scripts/setup.sh again" >&2
    exit 1
  fi
fi

# A tree unpacked from the upstream tarball carries this mark; trees of earlier set-ups,
# unpacked with Debian's patches, lack it and are replaced.
UPSTREAM_MARK=.upstream-tarball
fetched() {
  local s
  for s in "${LUA_SOURCES[@]}"; do [ -f "$DEPS/$s/$UPSTREAM_MARK" ] || return 1; done
  [ -f "$DEPS/boost1.81/usr/include/boost/regex.hpp" ]
}
fetched && exit 0
as_root "the Lua sources and Boost headers are not fetched yet (into $DEPS/)"

# A failure leaves what was there before, and no scratch folder.
fail() {
  echo "error: $1" >&2
  echo "nothing was installed into $DEPS/; check the network and the apt configuration, then run scripts/setup.sh again" >&2
  rm -rf "$DEPS/.fetch"
  exit 1
}

# A source entry beside every binary entry of the machine's own Debian configuration:
# the same URIs, suites, components and key, read from its deb822 file. Entries that
# already offer sources are left as they are; nothing else is changed.
derive_source_entries() {
  awk 'BEGIN { RS = ""; FS = "\n" }
  {
    delete f; name = ""
    for (i = 1; i <= NF; i++) {
      line = $i
      if (line ~ /^#/) continue
      if (line ~ /^[ \t]/) { if (name != "") f[name] = f[name] "\n" line; continue }
      name = tolower(substr(line, 1, index(line, ":") - 1)); f[name] = line
    }
    types = " " f["types"] " "
    if (types !~ /[ :]deb[ \n]/ || types ~ /deb-src/ || tolower(f["enabled"]) ~ /: *no/) next
    if (f["uris"] == "" || f["suites"] == "") next
    printf "%sTypes: deb-src\n%s\n%s\n", (n++ ? "\n" : ""), f["uris"], f["suites"]
    if (f["components"] != "") print f["components"]
    if (f["signed-by"] != "") print f["signed-by"]
  }' "$1"
}

machine=/etc/apt/sources.list.d/debian.sources
if [ ! -f "$machine" ]; then
  echo "error: $machine not found: no Debian entry to take the source entry from" >&2
  exit 1
fi
entries=$(derive_source_entries "$machine")
if [ -n "$entries" ] && ! { [ -f "$SRC_LIST" ] && [ "$(cat "$SRC_LIST")" = "$entries" ]; }; then
  echo "adding source entries: $SRC_LIST"
  printf '%s\n' "$entries" >"$SRC_LIST"
fi
"${APT[@]}" update || fail "could not read the package lists (apt-get update)"

# Everything is fetched and unpacked into a scratch folder and moved into place only when
# all of it succeeded, so a failed download leaves no partial tree for the build to use.
rm -rf "$DEPS/.fetch"
mkdir -p "$DEPS/.fetch/download"
(cd "$DEPS/.fetch/download" && "${APT[@]}" source --download-only "${LUA_SOURCES[@]}") ||
  fail "could not download the Lua source packages (${LUA_SOURCES[*]})"
(cd "$DEPS/.fetch/download" && "${APT[@]}" download "$BOOST_HEADERS") ||
  fail "could not download $BOOST_HEADERS"
for s in "${LUA_SOURCES[@]}"; do
  orig=$(ls "$DEPS/.fetch/download/${s}_"*.orig.tar.gz 2>/dev/null | head -n 1)
  [ -n "$orig" ] || fail "no upstream tarball for $s was downloaded"
  mkdir -p "$DEPS/.fetch/$s"
  tar -xzf "$orig" -C "$DEPS/.fetch/$s" --strip-components=1 || fail "could not unpack $orig"
  [ -f "$DEPS/.fetch/$s/src/lua.h" ] || fail "$orig holds no Lua source tree"
  basename "$orig" >"$DEPS/.fetch/$s/$UPSTREAM_MARK"
done
deb=$(ls "$DEPS/.fetch/download/${BOOST_HEADERS}_"*.deb | head -n 1)
dpkg-deb -x "$deb" "$DEPS/.fetch/boost1.81" || fail "could not unpack $deb"
[ -f "$DEPS/.fetch/boost1.81/usr/include/boost/regex.hpp" ] || fail "$deb holds no Boost.Regex"

for tree in "${LUA_SOURCES[@]}" boost1.81; do
  rm -rf "${DEPS:?}/$tree"
  mv "$DEPS/.fetch/$tree" "$DEPS/$tree"
done
rm -rf "$DEPS/download"
mv "$DEPS/.fetch/download" "$DEPS/download"
rm -rf "$DEPS/.fetch"
echo "fetched into $DEPS/: ${LUA_SOURCES[*]} ($(ls "$DEPS/download" | grep -E '^lua.*\.dsc$' | tr '\n' ' ')) and the Boost 1.81 headers"
