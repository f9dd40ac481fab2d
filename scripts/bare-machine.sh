#!/usr/bin/env bash
# Walks a new user's path on a freshly installed Debian 12 machine: a minimal bookworm root
# (debootstrap, variant minbase) with nothing but the base system and this machine's own apt
# sources, the commit cloned into it, and then, under chroot with a clean environment, the
# README's first command and its test command, as root. Fails when either fails. The root
# and its mounts are removed on every exit: success, failure or interrupt.
#   scripts/bare-machine.sh [COMMIT]     (as root; COMMIT defaults to HEAD)
# Only committed work is tested: the clone holds the commit, not the working tree.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
SOURCES=/etc/apt/sources.list.d/debian.sources
SUITE=bookworm
CHROOT_PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
MOUNTS=(proc sys dev dev/pts)

die() { echo "bare-machine: error: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || die "run as root: debootstrap, mounts and chroot need it"
command -v debootstrap >/dev/null ||
  die "debootstrap is not installed on this machine: apt-get install debootstrap"
[ -f "$SOURCES" ] || die "$SOURCES not found: no Debian mirror to build the root from"
commit=$(git -C "$repo" rev-parse --verify --quiet "${1:-HEAD}^{commit}") ||
  die "${1:-HEAD} names no commit of $repo"

# The mirror of the machine's own entry for the suite itself (not -updates or -security):
# read here, at run time, so no mirror is written into the project.
mirror=$(awk -v suite="$SUITE" 'BEGIN { RS = ""; FS = "\n" }
  {
    types = ""; uris = ""; suites = ""; enabled = "yes"
    for (i = 1; i <= NF; i++) {
      if ($i ~ /^#/ || $i !~ /:/) continue
      key = tolower(substr($i, 1, index($i, ":") - 1)); value = substr($i, index($i, ":") + 1)
      if (key == "types") types = " " value " "
      else if (key == "uris") uris = value
      else if (key == "suites") suites = " " value " "
      else if (key == "enabled") enabled = tolower(value)
    }
    if (types ~ /[ \t]deb[ \t]/ && suites ~ ("[ \t]" suite "[ \t]") && enabled !~ /no/) {
      n = split(uris, u, /[ \t]+/); for (j = 1; j <= n; j++) if (u[j] != "") { print u[j]; exit }
    }
  }' "$SOURCES" | head -n 1)
[ -n "$mirror" ] || die "$SOURCES has no enabled 'deb' entry for $SUITE"

work=""
root=""
mounted_below() { awk -v r="$root/" 'index($5, r) == 1 { print $5 }' /proc/self/mountinfo; }
cleanup() {
  local status=$? pid target left
  trap - EXIT INT TERM HUP
  [ -n "$work" ] && [ -d "$work" ] || exit "$status"
  # What still runs inside the root (an interrupted build) is stopped first.
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$root" ] && kill -KILL "$pid" 2>/dev/null || true
  done
  # Everything mounted below the root, deepest first (also what package scripts mounted).
  for target in $(mounted_below | sort -r); do
    umount "$target" 2>/dev/null || umount -l "$target" || true
  done
  left=$(mounted_below)
  if [ -n "$left" ]; then
    # Removing files through a mount would reach the outer machine's own /dev or /sys.
    echo "bare-machine: error: still mounted, $work left in place: $left" >&2
    status=1
  else
    rm -rf --one-file-system "$work"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

work=$(realpath "$(mktemp -d "${TMPDIR:-/var/tmp}/mixvale-bare-machine.XXXXXX")")
root="$work/root"
log="$work/debootstrap.log"
SECONDS=0
echo "bare-machine: Debian $SUITE (minbase) from $mirror into $root"
debootstrap --variant=minbase "$SUITE" "$root" "$mirror" >"$log" 2>&1 || {
  tail -n 20 "$log" >&2
  die "debootstrap failed"
}

# The machine's own apt sources, as a freshly installed system has them; debootstrap's
# one-line list would only repeat its first entry.
cp "$SOURCES" "$root/etc/apt/sources.list.d/debian.sources"
rm -f "$root/etc/apt/sources.list"
for m in "${MOUNTS[@]}"; do
  mount --bind "/$m" "$root/$m"
  mount --make-private "$root/$m"
done

dest=/root/MIXVALE_COBALT
git clone --quiet --no-checkout "$repo" "$root$dest"
git -C "$root$dest" checkout --quiet --detach "$commit"
echo "bare-machine: commit $(git -C "$repo" log -1 --format='%h %s' "$commit")"

# The two commands as the cloned README gives them: its first command, and the one in
# its developing section.
readme="$root$dest/README.md"
first=$(sed -n 's/^    \(bash .*\)$/\1/p' "$readme" | head -n 1)
tests=$(sed -n '/^## Developing/,$ s/^    \(bash .*\)$/\1/p' "$readme" | head -n 1)
[ -n "$first" ] && [ -n "$tests" ] || die "the README names no first command or no test command"

in_root() {
  echo "bare-machine: running '$1' ($((SECONDS / 60)) min so far)"
  # In the background, so an interrupt is acted on at once rather than after the build.
  env -i PATH="$CHROOT_PATH" HOME=/root USER=root LOGNAME=root SHELL=/bin/bash TERM=dumb \
    chroot "$root" /bin/bash -c "cd $dest && $1" </dev/null &
  wait $!
}
in_root "$first" || die "the README's first command failed: $first"
in_root "$tests" || die "the README's test command failed: $tests"
echo "bare-machine: both commands succeeded on a fresh Debian $SUITE root in $((SECONDS / 60)) min $((SECONDS % 60)) s"
