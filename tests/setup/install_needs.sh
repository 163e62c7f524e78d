#!/usr/bin/env bash
# tools/try and tools/test on a machine that lacks a package: each installs what is missing and
# only that (apt-get, through sudo where not root, asking first on a terminal), or names it and
# stops before any build. They run as copies in a scratch folder whose lists hold entries of
# its own, on a PATH of the few commands they use beside stand-ins for id, apt-get, sudo, cmake
# and ctest that note each call; the stand-in apt-get makes what a package provides, and id
# tells the user the case needs (root, or another), so any user may run the test.
# Usage: bash install_needs.sh SOURCE_DIR
set -u
source "$(dirname "$0")/../e2e/lib.sh"
source_dir=$1
scratch=$(mktemp -d)
trap 'e2e_cleanup; rm -rf "$scratch"' EXIT
repo=$scratch/repo bin=$scratch/bin notes=$scratch/notes data=$scratch/data
mkdir -p "$repo/tools" "$repo/examples" "$bin" "$notes" "$data"
cp "$source_dir/tools/try" "$source_dir/tools/test" "$source_dir/tools/packages.sh" "$repo/tools/"
echo "A" >"$repo/examples/A.XJB"
cat >>"$repo/tools/packages.sh" <<EOF
zib_program_needs='
command  zib-program-tool  zib-program-pkg
'
zib_test_needs='
command  zib-test-tool     zib-test-pkg
path     $data/zib-*.dat   zib-data-pkg
command  zib-program-tool  zib-program-pkg
'
EOF

for tool in bash env dirname nproc rm cp mkdir chmod; do
    ln -s "$(command -v "$tool")" "$bin/$tool"
done
# The stand-ins. id -u says FAKE_UID, which sudo makes 0. apt-get's FAKE_APT: ok makes what each package provides, none makes nothing,
# fail fails the install. sudo's FAKE_SUDO: refuse fails as a wrong password does. cmake makes a
# build/zibedit that says where it started and with what.
stand_in() {
    sed -e "s|@NOTES@|$notes|g" -e "s|@BIN@|$bin|g" -e "s|@DATA@|$data|g" >"$1"
    chmod 755 "$1"
}
stand_in "$bin/id" <<'END'
#!/bin/bash
echo "$FAKE_UID"
END
stand_in "$scratch/apt-get" <<'END'
#!/bin/bash
echo "$(id -u) $*" >>@NOTES@/apt
[ "$1" = install ] || exit 0
[ "$FAKE_APT" = fail ] && { echo "E: Unable to locate package" >&2; exit 100; }
[ "$FAKE_APT" = none ] && exit 0
for package in "${@:4}"; do
    case $package in
    zib-data-pkg) : >@DATA@/zib-1.dat ;;
    *) echo '#!/bin/bash' >"@BIN@/${package%-pkg}-tool" && chmod +x "@BIN@/${package%-pkg}-tool" ;;
    esac
done
END
stand_in "$scratch/sudo" <<'END'
#!/bin/bash
echo "$*" >>@NOTES@/sudo
[ "$FAKE_SUDO" = refuse ] && { echo "sudo: 3 incorrect password attempts" >&2; exit 1; }
[ "$1" = -v ] || FAKE_UID=0 exec "$@"
END
stand_in "$bin/cmake" <<'END'
#!/bin/bash
echo "$*" >>@NOTES@/cmake
mkdir -p build
printf '%s\n' '#!/bin/bash' 'echo "zibedit started in ${PWD##*/}: $*"' >build/zibedit
chmod +x build/zibedit
END
stand_in "$bin/ctest" <<'END'
#!/bin/bash
echo "$*" >>@NOTES@/ctest
echo "100% tests passed"
END

# fresh [apt-get] [sudo]: none of the packages installed, no build, no notes; apt-get and sudo
# on the PATH as named.
fresh() {
    rm -rf "$repo/build" "$bin"/zib-*-tool "${data:?}"/* "${notes:?}"/* "$bin/apt-get" "$bin/sudo"
    local tool
    for tool in "$@"; do ln -s "$scratch/$tool" "$bin/$tool"; done
}
# note WHO: the calls a stand-in noted, joined by ';'.
note() { paste -sd';' "$notes/$1" 2>/dev/null; }

# command_as USER: the words that start the copy's scripts as root or as another user, with the
# stand-ins' PATH alone.
command_as() {
    local uid=0
    [ "$1" = root ] || uid=1000
    printf '%s ' env -i "PATH=$bin" "FAKE_UID=$uid" "FAKE_APT=${FAKE_APT:-ok}" \
        "FAKE_SUDO=${FAKE_SUDO:-}"
}

# run NAME USER SCRIPT ARG...: the copy's SCRIPT without a terminal (input from /dev/null, in a
# session of its own); its status and what it wrote are kept under NAME.
run() {
    local name=$1 user=$2 script=$3
    shift 3
    # shellcheck disable=SC2046 # the words hold no spaces
    setsid -w $(command_as "$user") "$repo/tools/$script" "$@" </dev/null >"$scratch/$name.out" 2>&1
    echo $? >"$scratch/$name.status"
}
status_of() { cat "$scratch/$1.status"; }
said() { grep -qF -- "$2" "$scratch/$1.out"; }

# --- Without a terminal --------------------------------------------------------------------
fresh apt-get sudo
run root-installs root try A.XJB
e2e_expect "root, no terminal: installs without asking" 0 "$(status_of root-installs)"
e2e_expect "root: apt-get updates, then installs the missing package alone" \
    "0 update -q;0 install -y -q zib-program-pkg" "$(note apt)"
e2e_check "root: sudo is not used" test ! -e "$notes/sudo"
e2e_check "then the program is built and started in a copy of the examples, with the argument" \
    said root-installs "zibedit started in try: A.XJB"
e2e_check "the copy holds the examples" test -f "$repo/build/try/A.XJB"
rm -f "$notes"/*
run root-again root try
e2e_expect "run again: nothing to install, apt-get not run" "0:" \
    "$(status_of root-again):$(note apt)"
e2e_check "run again: the build runs (and finds the program current)" \
    eval '[[ $(note cmake) == *"--build build --target zibedit"* ]]'

fresh apt-get
run test-installs root test -R e2e
e2e_expect "tools/test installs the program's and the tests' missing packages, each once" \
    "0 update -q;0 install -y -q zib-program-pkg zib-test-pkg zib-data-pkg" "$(note apt)"
e2e_expect "tools/test then runs every test, its arguments given to ctest" \
    "0:--test-dir build --output-on-failure -j4 -R e2e" \
    "$(status_of test-installs):$(note ctest)"

fresh apt-get
printf '#!/bin/bash\n' >"$bin/zib-program-tool"
chmod +x "$bin/zib-program-tool"
run try-needs-less root try
e2e_expect "tools/try needs only the program's packages: the tests' missing ones are left alone" \
    "0:" "$(status_of try-needs-less):$(note apt)"

# Each row: case | user | apt-get and sudo here | FAKE_APT | what it says | apt-get's calls.
# Every one stops with status 1 before any build and names the package. The last row has sudo
# at hand: it must not be tried.
while IFS='|' read -r name user tools apt message calls; do
    [ -n "$name" ] || continue
    # shellcheck disable=SC2086 # the tools are words
    fresh $tools
    FAKE_APT=$apt run "$name" "$user" try
    e2e_expect "$name: status 1, before any build" "1:" "$(status_of "$name"):$(note cmake)"
    e2e_check "$name: says why and names the package" \
        eval 'said "$name" "$message" && said "$name" "zib-program-pkg"'
    e2e_expect "$name: apt-get's calls" "$calls" "$(note apt)"
done <<'EOF'
no-apt|root|sudo|ok|apt-get is not here: install them|
install-fails|root|apt-get|fail|Installing failed (see above): nothing was built.|0 update -q;0 install -y -q zib-program-pkg
not-provided|root|apt-get|none|Still missing after the install: zib-program-pkg.|0 update -q;0 install -y -q zib-program-pkg
user-without-sudo|user|apt-get|ok|Not root, and sudo is not here: as root, run 'apt-get install zib-program-pkg'|
user-without-terminal|user|apt-get sudo|ok|Not root, and no terminal to ask on: run 'sudo apt-get install zib-program-pkg'|
EOF
e2e_check "user-without-terminal: sudo not tried" test ! -e "$notes/sudo"

# --- On a terminal: the question first -----------------------------------------------------
# ask NAME USER ANSWER: the copy's tools/try in a tmux pane, ANSWER and Enter typed at the
# question; what the pane shows once it has ended, with its status, is kept under NAME (wrapped
# lines joined), and asked_status gives that status.
printf '#!/bin/sh\n"$@"\necho "exit=$?"\n' >"$scratch/ask"
chmod 755 "$scratch/ask"
ask() {
    local name=$1 user=$2 answer=$3
    e2e_start "$scratch/ask $(command_as "$user")$repo/tools/try"
    e2e_check "$name: asks" e2e_wait_for "? [Y/n]"
    if [ -n "$answer" ]; then e2e_keys "$answer"; fi
    e2e_keys Enter
    e2e_wait_for "exit="
    e2e_tmux capture-pane -p -J >"$scratch/$name.out"
}
asked_status() { sed -n 's/^exit=//p' "$scratch/$1.out"; }

fresh apt-get sudo
ask root-declines root n
e2e_check "root-declines: the question names the install" said root-declines \
    "Install them now with apt-get? [Y/n]"
e2e_expect "root-declines: status 1, nothing installed, nothing built" "1::" \
    "$(asked_status root-declines):$(note apt):$(note cmake)"
e2e_check "root-declines: says what to run" said root-declines \
    "Nothing installed: run 'apt-get install zib-program-pkg'"

fresh apt-get sudo
FAKE_SUDO=refuse ask sudo-refuses user ""
e2e_expect "sudo-refuses: Enter is yes; sudo, refusing, is asked once" "-v" "$(note sudo)"
e2e_expect "sudo-refuses: status 1, nothing installed, nothing built" "1::" \
    "$(asked_status sudo-refuses):$(note apt):$(note cmake)"
e2e_check "sudo-refuses: says so" said sudo-refuses "sudo refused: nothing installed. Install zib-program-pkg"

fresh apt-get sudo
ask user-agrees user y
e2e_check "user-agrees: the question names sudo" said user-agrees \
    "Install them now with sudo apt-get? [Y/n]"
e2e_expect "user-agrees: apt-get runs through sudo" \
    "-v;env DEBIAN_FRONTEND=noninteractive apt-get update -q;env DEBIAN_FRONTEND=noninteractive apt-get install -y -q zib-program-pkg" \
    "$(note sudo)"
e2e_expect "user-agrees: and so as root" "0 update -q;0 install -y -q zib-program-pkg" "$(note apt)"
e2e_expect "user-agrees: then the program starts" 0 "$(asked_status user-agrees)"
e2e_check "user-agrees: in the copy of the examples" said user-agrees "zibedit started in try"

e2e_finish
