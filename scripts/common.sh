# Shared by run.sh, test.sh and bench.sh: set-up, build, the Wine prefix and private
# X servers. Sourced, not run.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
export WINEPREFIX="$build/wine" WINEARCH=win64 WINEDEBUG=-all
# Called by path: /usr/bin/wine prefers a 32-bit loader when one is installed, and
# this machine's kernel cannot execute 32-bit code.
wine64=/usr/lib/wine/wine64
# Called by path too, so the id a background start gives is the server's own.
wineserver=/usr/lib/wine/wineserver64

zarvo_fail() {
    echo "${0##*/}: $*" >&2
    exit 1
}

# Two builds of the same sources: build/i686 is the shipped 32-bit program (the
# plug-in and hook interfaces are 32-bit x86); build/ is the 64-bit one that runs
# here, with the tests. ZARVO_BUILD_JOBS sets the compilers run at once (every core
# by default).
zarvo_build() {
    local jobs="${ZARVO_BUILD_JOBS:-$(nproc)}"
    case "$jobs" in
        '' | *[!0-9]* | 0) zarvo_fail "ZARVO_BUILD_JOBS must be a count of at least 1, not \"$jobs\"" ;;
    esac
    "$root/scripts/setup.sh"
    if [ ! -f "$build/build.ninja" ]; then
        cmake -S "$root" -B "$build" -G Ninja \
              -DCMAKE_TOOLCHAIN_FILE="$root/cmake/x86_64-w64-mingw32.cmake" >/dev/null
    fi
    if [ ! -f "$build/i686/build.ninja" ]; then
        cmake -S "$root" -B "$build/i686" -G Ninja -DZARVO_TESTS=OFF \
              -DCMAKE_TOOLCHAIN_FILE="$root/cmake/i686-w64-mingw32.cmake" >/dev/null
    fi
    cmake --build "$build" -j"$jobs"
    cmake --build "$build/i686" -j"$jobs"
    # A program of the host, for the private X servers.
    local states="$root/tests/support/window_states/window_states.c"
    if [ ! -x "$build/window_states" ] || [ "$states" -nt "$build/window_states" ]; then
        cc -O2 -Wall -Wextra -Werror -o "$build/window_states" "$states" -lX11 ||
            zarvo_fail "could not build $build/window_states"
    fi
}

# Makes the build's own prefix on first use; the fonts GDI+ must find by name
# are copied in, since Wine's font list does not reach GDI+ otherwise. It is booted
# in a folder of its own and moved in place only once complete, so a boot that
# failed half-way is never taken for a prefix.
zarvo_prefix() {
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        local fresh="$WINEPREFIX.boot" log="$build/wineboot.log"
        rm -rf "$fresh"
        mkdir -p "$fresh"
        if ! WINEPREFIX="$fresh" DISPLAY= "$wine64" wineboot -i >"$log" 2>&1 ||
           ! WINEPREFIX="$fresh" "$wineserver" -w || [ ! -f "$fresh/system.reg" ]; then
            zarvo_fail "wineboot could not make the Wine prefix $WINEPREFIX; its output is in $log"
        fi
        rm -rf "$WINEPREFIX"
        mv "$fresh" "$WINEPREFIX"
    fi
    local fonts="$WINEPREFIX/drive_c/windows/Fonts"
    mkdir -p "$fonts"
    for f in /usr/share/wine/fonts/tahoma*.ttf; do
        [ -f "$fonts/$(basename "$f")" ] || cp "$f" "$fonts/" || zarvo_fail "could not copy $f into $fonts"
    done
}

# The X and wine servers this run started, ended by their ids when it ends. Once a
# server is up its id also goes to $zarvo_pid_file when one is set, so that a run
# killed outright has its servers ended by the next one.
started_pids=()
started_prefixes=()
zarvo_pid_file=
# Alive and not merely waiting to be reaped: kill -0 also finds an ended child.
zarvo_alive() {
    local state
    state="$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" && [ -n "$state" ] && [ "$state" != Z ]
}
zarvo_record() {
    if [ -n "$zarvo_pid_file" ]; then
        echo "$1 $(cat "/proc/$1/comm" 2>/dev/null)" >>"$zarvo_pid_file"
    fi
}

# Ends the processes given by id: a process that does not end within seconds of
# being asked is killed.
zarvo_end() {
    local pid waited
    for pid in "$@"; do kill "$pid" 2>/dev/null || true; done
    for pid in "$@"; do
        waited=0
        while zarvo_alive "$pid" && [ "$waited" -lt 50 ]; do
            sleep 0.1
            waited=$((waited + 1))
        done
        kill -9 "$pid" 2>/dev/null || true
    done
}

# Ends what an earlier run that could not clean up left in $zarvo_pid_file: only a
# process whose id still names the same program, since ids are reused. It is waited
# for, since a wine server saves its prefix's registry as it ends.
zarvo_end_leftovers() {
    [ -f "$zarvo_pid_file" ] || return 0
    local pid name leftovers=()
    while read -r pid name; do
        if [ -n "$name" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "$name" ]; then
            echo "ending $name ($pid), left running by an earlier run" >&2
            leftovers+=("$pid")
        fi
    done <"$zarvo_pid_file"
    zarvo_end "${leftovers[@]}"
    rm -f "$zarvo_pid_file"
}

# The size of every private X server's screen.
zarvo_screen=1280x1024

# Starts a private X server on a free display (never a fixed number: other programs
# may hold one) and sets zarvo_display to it. Its output goes to build/xvfb-$1.log;
# $2 names it in a failure.
zarvo_start_xvfb() {
    local what="$2" fifo log="$build/xvfb-$1.log" n=""
    fifo="$(mktemp -u)"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${zarvo_screen}x24" -nolisten tcp 3>"$fifo" </dev/null >"$log" 2>&1 &
    local pid=$!
    started_pids+=("$pid")
    # The display number arrives once the server is ready; an end of file or no
    # line in time means it did not start.
    read -r -t 60 n <"$fifo" || true
    rm -f "$fifo"
    [ -n "$n" ] || zarvo_fail "Xvfb did not start for $what; its output is in $log"
    zarvo_record "$pid"
    zarvo_display=":$n"
    zarvo_window_states "$1" "$what"
}

# Starts build/window_states on $zarvo_display (see tests/support/window_states) and
# waits until it watches the windows. $1 and $2 are those of the X server.
zarvo_window_states() {
    local fifo log="$build/window-states-$1.log" line=""
    fifo="$(mktemp -u)"
    mkfifo "$fifo"
    DISPLAY="$zarvo_display" "$build/window_states" >"$fifo" 2>"$log" </dev/null &
    local pid=$!
    started_pids+=("$pid")
    read -r -t 30 line <"$fifo" || true
    rm -f "$fifo"
    [ "$line" = ready ] || zarvo_fail "window_states did not start on the X server of $2; its output is in $log"
    zarvo_record "$pid"
}

# The default desktop: the build's own prefix on a private X server, exported.
zarvo_xvfb() {
    zarvo_start_xvfb default "the default desktop"
    export DISPLAY="$zarvo_display"
}

# The socket a wine server of a prefix listens on: Wine names its folder after the
# prefix's device and inode, in a temporary folder whose name Debian's Wine keeps in
# the prefix's file "wineserver" (the server writes it when it first starts).
zarvo_server_socket() {
    local dev ino base="/tmp/.wine-$(id -u)"
    read -r dev ino < <(stat -c '%d %i' "$1")
    if [ -f "$1/wineserver" ]; then base="/tmp/$(cat "$1/wineserver")"; fi
    printf '%s/server-%x-%x/socket' "$base" "$dev" "$ino"
}

# Keeps one wine server for the whole run on prefix $1, so each test program starts
# fast. Its output is detached: a server outlives a killed run and would keep the
# caller's pipe open. $2 names the prefix in a failure.
zarvo_start_wineserver() {
    local prefix="$1" what="$2" pid waited=0
    WINEPREFIX="$prefix" "$wineserver" -f -p </dev/null >/dev/null 2>&1 &
    pid=$!
    started_pids+=("$pid")
    # The first program must find the server listening, or it would start one of its
    # own. A server that ends at once found one serving the prefix already (a run.sh
    # of this build), which then serves this run too.
    while [ ! -S "$(zarvo_server_socket "$prefix")" ] && zarvo_alive "$pid" && [ "$waited" -lt 300 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    [ -S "$(zarvo_server_socket "$prefix")" ] || zarvo_fail "the wine server for $what ($prefix) did not start"
    if zarvo_alive "$pid"; then
        started_prefixes+=("$prefix")
        zarvo_record "$pid"
    fi
}

# Starts Wine's own services on prefix $1 and display $2 with their output detached:
# they would otherwise inherit the first test's pipes and keep ctest waiting for
# them. $3 names the prefix in a failure.
zarvo_warm_up() {
    WINEPREFIX="$1" DISPLAY="$2" "$wine64" cmd /c exit </dev/null >/dev/null 2>&1 ||
        zarvo_fail "Wine could not start a program in $3 ($1 on $2)"
}

# The default desktop's wine server, for run.sh, bench.sh and the tests that need
# no desktop of their own.
zarvo_wineserver() {
    zarvo_start_wineserver "$WINEPREFIX" "the build's prefix"
    zarvo_warm_up "$WINEPREFIX" "$DISPLAY" "the build's prefix"
}

# Starts, on prefix $1 and display $2, the program that holds that desktop for the
# whole run (see tests/support/desktop_keeper), and waits until the desktop is up at
# the X server's size. The keeper's output says when the desktop changed later.
# It must be the first program on the desktop: Wine ends its desktop process about a
# second after the last program on it has gone, and a keeper that came later than
# that would meet a desktop process on its way out, and the tests a new one, started
# by one of them. Its output is detached, as are the services it starts. $3 names
# the desktop in a failure.
zarvo_desktop() {
    local ready="$1/desktop.ready" log="$1/desktop_keeper.log" waited pid
    rm -f "$ready"
    WINEPREFIX="$1" DISPLAY="$2" "$wine64" "$build/desktop_keeper.exe" "Z:${ready//\//\\}" </dev/null >"$log" 2>&1 &
    pid=$!
    for ((waited = 0; waited < 600; waited++)); do
        if [ -s "$ready" ]; then
            # A desktop of another size than the X server's would put the tests' windows
            # and pointer elsewhere than they ask.
            [ "$(cat "$ready")" = "$zarvo_screen" ] ||
                zarvo_fail "the Wine desktop of $3 came up at $(cat "$ready"), not at the X server's $zarvo_screen; the keeper's output is in $log"
            return 0
        fi
        zarvo_alive "$pid" || zarvo_fail "the Wine desktop of $3 did not start ($1 on $2); its output is in $log"
        sleep 0.1
    done
    zarvo_fail "the Wine desktop of $3 did not start within 60 s ($1 on $2); its output is in $log"
}

# Ends the wine servers (with every program they serve) and the X servers this run
# started.
zarvo_cleanup() {
    # Run from the EXIT trap: nothing here may end the script or change its status.
    set +e
    local prefix
    # test.sh runs ctest in the background.
    [ -z "${ctest_pid:-}" ] || kill "$ctest_pid" 2>/dev/null
    for prefix in "${started_prefixes[@]}"; do
        WINEPREFIX="$prefix" "$wineserver" -k >/dev/null 2>&1
    done
    zarvo_end "${started_pids[@]}"
    [ -z "$zarvo_pid_file" ] || rm -f "$zarvo_pid_file"
    return 0
}
