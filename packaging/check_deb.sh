#!/usr/bin/env bash
# Makes the Debian package from a build, as the README says, into a scratch folder; unpacks it
# and runs the program from there; checks its fields and, where lintian is installed, that
# lintian finds no error in it.   check_deb.sh BUILD_DIR VERSION static|shared
# The last word says how the build links the C++ runtime: static but for the sanitizer builds.
set -uo pipefail
build=$(realpath "$1") version=$2 cxx_runtime=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
passed=0 failed=0

check() {
    local what=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
        echo "ok - $what"
    else
        failed=$((failed + 1))
        echo "FAIL - $what"
    fi
}

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    echo "FAIL - cpack -G DEB"
    exit 1
fi
debs=("$scratch"/out/zibedit_*.deb)
check "one package, named zibedit_${version}_ARCH.deb" \
    eval '[ ${#debs[@]} -eq 1 ] && [[ $(basename "${debs[0]}") == zibedit_${version}_*.deb ]]'
deb=${debs[0]}
field() { dpkg-deb -f "$deb" "$1"; }

check "Package and Version" eval '[ "$(field Package) $(field Version)" = "zibedit $version" ]'
check "Section and Priority" eval '[ "$(field Section) $(field Priority)" = "editors optional" ]'
check "a Maintainer" eval '[[ $(field Maintainer) == *" <"*"@"*">" ]]'
check "a Description" eval '[[ $(field Description) == "full-screen editor"* ]]'
depends=$(field Depends)
echo "Depends: $depends"
for library in libc6 libncursesw6 libtinfo6; do
    check "depends on $library" eval '[[ ", $depends," == *", $library "* ]]'
done
if [ "$cxx_runtime" = static ]; then
    check "no libstdc++ dependency: it is linked in" eval '[[ $depends != *libstdc++* ]]'
else
    check "depends on libstdc++6, linked as a shared library" eval '[[ $depends == *libstdc++6* ]]'
fi

dpkg-deb -x "$deb" "$scratch/root"
check "installs /usr/bin/zibedit" test -x "$scratch/root/usr/bin/zibedit"
check "installs the manual gzipped" eval \
    'gzip -dc "$scratch/root/usr/share/man/man1/zibedit.1.gz" | grep -q "^\.Dt ZIBEDIT 1"'
copyright="$scratch/root/usr/share/doc/zibedit/copyright"
check "ships the copyright file, machine-readable, Expat" eval \
    'head -1 "$copyright" | grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" &&
     grep -q "^Copyright: 2026 the zibedit authors$" "$copyright" && grep -q "^License: Expat$" "$copyright"'
# The licence's text after its copyright line, as the copyright file's License paragraph holds
# it (each line indented by a space, an empty one as " ."): the two must not drift apart.
licence_text() { sed -n '/^License: Expat$/,/^$/{/^License:/d;/^$/d;s/^ \.$//;s/^ //;p}' "$1"; }
check "the copyright file's licence is the source's LICENSE" eval \
    'diff <(tail -n +5 "$(dirname "$0")/../LICENSE") <(licence_text "$copyright")'
check "the unpacked program runs: --version" eval \
    '[ "$("$scratch/root/usr/bin/zibedit" --version </dev/null)" = "zibedit $version" ]'

if command -v lintian >/dev/null; then
    # lintian refuses to run as root without this; CI runs as root.
    lintian --allow-root --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1
    sed 's/^/  lintian: /' "$scratch/lintian.log"
    check "lintian finds no error" eval '! grep -q "^E: " "$scratch/lintian.log"'
else
    echo "lintian is not installed: the package's lint is not checked"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
