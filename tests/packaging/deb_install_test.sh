#!/usr/bin/env bash
# Builds the .deb with CPack, checks its computed dependencies, unpacks it
# into a scratch root and runs the installed programs and man pages from it.
# usage: deb_install_test.sh BUILD_DIR SCRATCH_DIR
set -euo pipefail
build=$1
scratch=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch"
(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >cpack.log 2>&1) ||
  { cat "$scratch/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$scratch"/out/tavok_*.deb)

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2 libc6 libstdc++6 libfreetype6 libspeechd2; do
  [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
[[ $(dpkg-deb -f "$deb" Suggests) == *speech-dispatcher* ]] || fail "Suggests lacks speech-dispatcher"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
for f in usr/bin/tavok usr/bin/tavok-tool usr/lib/tavok/libtavok-window.so usr/share/man/man1/tavok.1.gz \
         usr/share/man/man1/tavok-tool.1.gz usr/share/tavok/demo/Scenario/system.msc; do
  [[ -e $root/$f ]] || fail "the package lacks /$f"
done
# SDL comes with the window module only: the program itself does not link it.
if objdump -p "$root/usr/bin/tavok" | grep -q "NEEDED.*SDL"; then fail "the installed tavok links SDL"; fi

# The installed engine plays the installed demo (a copy: the run writes saves),
# with a lock folder of its own beside engines other tests run at the same time.
cp -r "$root/usr/share/tavok/demo" "$scratch/demo"
export TAVOK_LOCK_DIR=$scratch
"$root/usr/bin/tavok" --game "$scratch/demo" --headless --virtual-clock --max-frames 60 --log info \
  >"$scratch/run.log" 2>&1 || { cat "$scratch/run.log" >&2; fail "the installed tavok did not run the demo"; }
grep -q "main loop ended after 60 ticks" "$scratch/run.log" || { cat "$scratch/run.log" >&2; fail "the demo did not run 60 ticks"; }
"$root/usr/bin/tavok-tool" lint "$scratch/demo" || fail "the installed demo is not lint-clean"
# The installed program finds its window module in ../lib/tavok/: with a
# display named that is not there, start-up gets as far as SDL's attempt.
window_check() {
  local out status=0
  out=$(DISPLAY=:9987 WAYLAND_DISPLAY= "$1" --game "$scratch/demo" 2>&1) || status=$?
  [[ $status == 2 && $out == *"cannot open the display"* ]] || fail "$1 did not load its window module: $out"
}
window_check "$root/usr/bin/tavok"

# man finds both pages, written from the programs' help texts.
MANPATH=$root/usr/share/man man -P cat tavok 2>/dev/null | grep -q -- "--virtual-clock" || fail "man tavok"
MANPATH=$root/usr/share/man man -P cat tavok-tool 2>/dev/null | grep -q "tavok-tool text export" || fail "man tavok-tool"

# On a CI machine of its own: the real install, programs on PATH.
if [[ ${TAVOK_DPKG_INSTALL:-0} == 1 && $EUID == 0 ]]; then
  apt-get install -y "$deb" >"$scratch/apt.log" 2>&1 || dpkg -i "$deb" || { cat "$scratch/apt.log" >&2; fail "dpkg -i"; }
  command -v tavok >/dev/null || fail "tavok is not on PATH after the install"
  window_check "$(command -v tavok)"
  tavok --game "$scratch/demo" --headless --virtual-clock --max-frames 30 >/dev/null 2>&1 || fail "installed tavok"
  man -P cat tavok | grep -q -- "--virtual-clock" || fail "man tavok after the install"
  dpkg -r tavok >/dev/null
  echo "installed with dpkg, ran and removed"
fi
echo "package ok: $(basename "$deb")"
