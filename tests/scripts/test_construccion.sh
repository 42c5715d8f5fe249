#!/usr/bin/env bash
# The run command (scripts/ejecuta.sh) builds what it runs: the program and
# the data files beside it, none of the tests or benchmarks. The test command
# (scripts/pruebas.sh) then builds every test in the same build folder and
# runs CTest. Both scripts run for real on a copy of the checkout, with make
# told only to print what it would build (-n), the package check answered
# "installed", and the program's start and CTest recorded instead of run.
set -euo pipefail
fuente=$(cd "${1:?the checkout to copy}" && pwd)
tmp=$(mktemp -d)
trap '[ -n "${QV_DEJA:-}" ] || rm -rf "$tmp"' EXIT
copia="$tmp/Radio club/Quenarix Vantelo – copia"
mkdir -p "$copia" "$tmp/bin"
for x in CMakeLists.txt src tests bench tools scripts; do
  cp -a "$fuente/$x" "$copia/"
done

# cmake as the scripts call it, but a build lists what it would run instead
# of running it: Ninja's own list of the commands that make the targets asked
# for (all of them when none is named), which also knows the files the build
# generates (Qt's moc output).
cmake_real=$(command -v cmake)
cat >"$tmp/bin/cmake" <<FIN
#!/usr/bin/env bash
if [ "\${1:-}" = --build ]; then
  printf '%s\n' "\$*" >>"$tmp/pedidos"
  carpeta=\$2
  shift 2
  objetivos=()
  while [ \$# -gt 0 ]; do
    if [ "\$1" = --target ]; then
      shift
      while [ \$# -gt 0 ] && [ "\${1#-}" = "\$1" ]; do objetivos+=("\$1"); shift; done
    else
      shift
    fi
  done
  exec ninja -C "\$carpeta" -t commands "\${objetivos[@]}"
fi
if [ ! -e "$copia/build/CMakeCache.txt" ]; then
  exec "$cmake_real" -G Ninja "\$@"
fi
exec "$cmake_real" "\$@"
FIN
printf '#!/usr/bin/env bash\nprintf "install ok installed"\n' >"$tmp/bin/dpkg-query"
printf '#!/usr/bin/env bash\nprintf "%%s\\n" "$*" >>"%s/arrancado"\n' "$tmp" >"$tmp/bin/xvfb-run"
printf '#!/usr/bin/env bash\nprintf "%%s\\n" "$PWD $*" >>"%s/ctest"\n' "$tmp" >"$tmp/bin/ctest"
chmod +x "$tmp/bin/"*

falla() {
  echo "FALLA: $*" >&2
  exit 1
}
corre() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u SUDO_USER PATH="$tmp/bin:$PATH" bash "$copia/scripts/$1" >"$tmp/$1.salida" 2>&1 \
    || { cat "$tmp/$1.salida" >&2; falla "scripts/$1 failed"; }
}

# Objects the listed commands compile, under a folder of the build.
objetos() { grep -o -- "-o $1[^ ]*\.cpp\.o" "$2" | sort -u || true; }

corre ejecuta.sh
salida="$tmp/ejecuta.sh.salida"
[ -n "$(objetos CMakeFiles/quenarix.dir/src/app/ "$salida")" ] || falla "the run command does not compile the program"
[ -n "$(objetos CMakeFiles/quenarix_lib.dir/src/ "$salida")" ] || falla "the run command does not compile the library"
grep -q -- "-o quenarix " "$salida" || falla "the run command does not link the program"
grep -q "qv_genera_datos\" .*/entregados" "$salida" || falla "the run command does not write the data files"
grep -q "copia_si_falta.cmake" "$salida" || falla "the run command does not put the data files beside the program"
pruebas=$(objetos tests/ "$salida")
[ -z "$pruebas" ] || falla "the run command compiles tests: $(echo "$pruebas" | head -3)"
bancos=$(objetos bench/ "$salida")
[ -z "$bancos" ] || falla "the run command compiles benchmarks: $(echo "$bancos" | head -3)"
grep -q "build/quenarix" "$tmp/arrancado" || falla "the run command did not start the program"

# The build folder the run command configured serves the test command.
corre pruebas.sh
salida="$tmp/pruebas.sh.salida"
esperadas=$(cd "$copia" && ls tests/*/test_*.cpp | wc -l)
hechas=$(objetos tests/CMakeFiles/ "$salida" | grep -c "_test_[a-z_0-9]*\.dir/[a-z_]*/test_[^/]*\.cpp\.o$" || true)
[ "$hechas" -eq "$esperadas" ] || falla "the test command compiles $hechas of $esperadas test programs"
[ -n "$(objetos bench/ "$salida")" ] || falla "the test command does not build the benchmarks"
grep -q "^$copia/build " "$tmp/ctest" || falla "the test command did not run CTest in build/"
echo "ejecuta.sh asked to build: $(head -1 "$tmp/pedidos")"
echo "pruebas.sh asked to build: $(tail -1 "$tmp/pedidos"); $hechas test programs; CTest run in build/"
