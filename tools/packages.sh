# shellcheck shell=bash disable=SC2034 # the lists are read by the scripts that source this
# The Debian packages zibedit needs, each with the check that tells whether it is here, and the
# routine that installs the missing ones. Sourced by tools/try, tools/test and .ci/run.
#
# One entry a line: the kind of check, what it checks, the Debian (and Ubuntu) package.
#   command NAME    a program on PATH (the sbin folders too, where mkfs and the like live)
#   pkgconfig NAME  a module pkg-config knows
#   header NAME     a header the C++ compiler finds, as in #include <NAME>
#   path GLOB       a file or folder that is there
# To add a need, add its line to the list it belongs to.

# Building the program.
zib_program_needs='
command    c++                       g++
command    make                      make
command    cmake                     cmake
command    pkg-config                pkg-config
pkgconfig  ncursesw                  libncurses-dev
'

# Building and running the tests, on top of the program's needs.
zib_test_needs='
header     gtest/gtest.h             libgtest-dev
command    tmux                      tmux
command    mandoc                    mandoc
path       /usr/share/i18n/charmaps  locales
command    mkfs.btrfs                btrfs-progs
command    setfacl                   acl
command    getfattr                  attr
command    setcap                    libcap2-bin
'

# zib_has KIND WHAT: whether the check of one entry passes.
# The Windows program's cross build and its tests under wine (tools/windows): the mingw-w64 cross
# compiler, wine, GoogleTest's sources (built with the cross compiler), tmux for the whole-program
# tests, and groff for the manual's text in the zip.
zib_windows_needs='
command    x86_64-w64-mingw32-g++-posix  g++-mingw-w64-x86-64
command    cmake                     cmake
command    make                      make
command    wine                      wine
path       /usr/lib/wine/wine64      wine64
path       /usr/src/googletest/CMakeLists.txt  libgtest-dev
command    tmux                      tmux
command    groff                     groff
'

zib_has() {
    case $1 in
    command) PATH=$PATH:/usr/local/sbin:/usr/sbin:/sbin command -v "$2" >/dev/null 2>&1 ;;
    pkgconfig) pkg-config --exists "$2" 2>/dev/null ;;
    header)
        if command -v c++ >/dev/null 2>&1; then
            printf '#include <%s>\n' "$2" | c++ -E -x c++ - >/dev/null 2>&1
        else
            [ -e "/usr/include/$2" ] || [ -e "/usr/local/include/$2" ]
        fi
        ;;
    path) compgen -G "$2" >/dev/null ;;
    *)
        echo "tools/packages.sh: unknown kind of check '$1'" >&2
        return 2
        ;;
    esac
}

# zib_missing LIST...: the packages of the lists whose check fails, each once, on one line.
zib_missing() {
    local list kind what package missing=" "
    for list in "$@"; do
        while read -r kind what package; do
            [ -n "$kind" ] || continue
            zib_has "$kind" "$what" || [[ $missing == *" $package "* ]] || missing+="$package "
        done <<<"$list"
    done
    missing=${missing# }
    printf '%s\n' "${missing% }"
}

# zib_install PURPOSE LIST...: installs with apt-get the packages of the lists that are missing,
# as root or through sudo. Asks first where standard input is a terminal; with none (a CI job)
# installs only as root. Where it cannot or may not, names the packages and returns 1.
zib_install() {
    local purpose=$1 missing sudo=() answer
    shift
    missing=$(zib_missing "$@")
    [ -n "$missing" ] || return 0
    echo "$purpose needs these packages, missing here: $missing" >&2
    if ! command -v apt-get >/dev/null 2>&1; then
        echo "apt-get is not here: install them (or your system's packages of the same" \
            "programs and libraries) and run this again." >&2
        return 1
    fi
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "Not root, and sudo is not here: as root, run" \
                "'apt-get install $missing', then run this again." >&2
            return 1
        fi
        if [ ! -t 0 ]; then
            echo "Not root, and no terminal to ask on: run" \
                "'sudo apt-get install $missing', then run this again." >&2
            return 1
        fi
        sudo=(sudo)
    fi
    if [ -t 0 ]; then
        read -r -p "Install them now with ${sudo[*]:+sudo }apt-get? [Y/n] " answer || answer=n
        if [[ $answer == [nN]* ]]; then
            echo "Nothing installed: run '${sudo[*]:+sudo }apt-get install $missing'," \
                "then run this again." >&2
            return 1
        fi
    fi
    # sudo asks for the password once, here; a refusal stops before apt-get runs.
    if [ ${#sudo[@]} -gt 0 ] && ! sudo -v; then
        echo "sudo refused: nothing installed. Install $missing, then run this again." >&2
        return 1
    fi
    # A source that cannot be reached fails the update but may leave the install possible: the
    # install's own status is the one that counts.
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q ||
        echo "apt-get update failed (see above); trying the install all the same." >&2
    # shellcheck disable=SC2086 # the packages are words
    if ! "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing; then
        echo "Installing failed (see above): nothing was built. Install $missing," \
            "then run this again." >&2
        return 1
    fi
    missing=$(zib_missing "$@")
    if [ -n "$missing" ]; then
        echo "Still missing after the install: $missing. Nothing was built." >&2
        return 1
    fi
}
