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
trap 'rm -rf "$tmp"' EXIT
copia="$tmp/Radio club/Quenarix Vantelo – copia"
mkdir -p "$copia" "$tmp/bin"
for x in CMakeLists.txt src tests bench tools scripts; do
  cp -a "$fuente/$x" "$copia/"
done

cmake_real=$(command -v cmake)
cat >"$tmp/bin/cmake" <<FIN
#!/usr/bin/env bash
if [ "\${1:-}" = --build ]; then
  printf '%s\n' "\$*" >>"$tmp/pedidos"
  exec "$cmake_real" "\$@" -- -n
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

# Compiled sources of a dry run, by their folder in the copy.
compilados() { grep -o -- "$copia/$1/[^ \"]*\.cpp" "$2" | sort -u || true; }

corre ejecuta.sh
[ -n "$(compilados src/app "$tmp/ejecuta.sh.salida")" ] || falla "the run command does not compile the program"
[ -n "$(compilados src/platform "$tmp/ejecuta.sh.salida")" ] || falla "the run command does not compile the library"
grep -q "qv_genera_datos.*entregados" "$tmp/ejecuta.sh.salida" || falla "the run command does not write the data files"
grep -q "copia_si_falta.cmake" "$tmp/ejecuta.sh.salida" || falla "the run command does not put the data files beside the program"
pruebas=$(compilados tests "$tmp/ejecuta.sh.salida")
[ -z "$pruebas" ] || falla "the run command compiles tests: $(echo "$pruebas" | head -3)"
bancos=$(compilados bench "$tmp/ejecuta.sh.salida")
[ -z "$bancos" ] || falla "the run command compiles benchmarks: $(echo "$bancos" | head -3)"
grep -q "build/quenarix" "$tmp/arrancado" || falla "the run command did not start the program"

# The build folder the run command configured serves the test command.
corre pruebas.sh
esperadas=$(cd "$copia" && ls tests/*/test_*.cpp | wc -l)
hechas=$(compilados tests "$tmp/pruebas.sh.salida" | grep -c '/test_[^/]*\.cpp$' || true)
[ "$hechas" -eq "$esperadas" ] || falla "the test command compiles $hechas of $esperadas test programs"
[ -n "$(compilados bench "$tmp/pruebas.sh.salida")" ] || falla "the test command does not build the benchmarks"
grep -q "^$copia/build " "$tmp/ctest" || falla "the test command did not run CTest in build/"
echo "ejecuta.sh: $(grep -c . "$tmp/pedidos" | head -1) build(s): $(head -1 "$tmp/pedidos")"
echo "pruebas.sh: $hechas test programs; CTest run"
