#!/usr/bin/env bash
# Builds Zarvo and runs every test under Wine on private X servers. The tests that
# drive a desktop run side by side, one on each of several private desktops: an X
# server and a copy of the build's prefix with its own wine server each. The tests
# that need none run on a default desktop of their own: the build's prefix on one
# more X server. ZARVO_DESKTOPS sets the count (by default two fewer than the cores,
# at least 2 and at most 6); ZARVO_BUILD_JOBS the build's parallelism.
# Exit status is ctest's.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

cores="$(nproc)"
desktops="${ZARVO_DESKTOPS:-$((cores - 2))}"
case "$desktops" in
    '' | *[!0-9]* | 0) zarvo_fail "ZARVO_DESKTOPS must be a count of at least 1, not \"$desktops\"" ;;
esac
if [ -z "${ZARVO_DESKTOPS:-}" ]; then
    [ "$desktops" -ge 2 ] || desktops=2
    [ "$desktops" -le 6 ] || desktops=6
fi

zarvo_build
zarvo_prefix

# build/desktops/<i>/ holds desktop i's prefix and the file "display" naming its X
# display; wine-run.sh reads them for the desktop ctest hands a test.
desktops_dir="$build/desktops"
mkdir -p "$desktops_dir"
zarvo_pid_file="$desktops_dir/servers"
zarvo_end_leftovers
ctest_pid=
trap zarvo_cleanup EXIT
trap "exit 130" INT TERM

# Each desktop starts from a fresh copy of the build's prefix, made while no server
# runs on it, so no test sees what one of an earlier run left in the registry.
rm -rf "$desktops_dir"/[0-9]*
for ((i = 0; i < desktops; i++)); do
    mkdir -p "$desktops_dir/$i"
    cp -a "$WINEPREFIX" "$desktops_dir/$i/wine" &
done
for job in $(jobs -p); do
    wait "$job" || zarvo_fail "could not copy the prefix $WINEPREFIX into $desktops_dir"
done

zarvo_xvfb
zarvo_start_wineserver "$WINEPREFIX" "the build's prefix"
zarvo_desktop "$WINEPREFIX" "$DISPLAY" "the default desktop"
slots=()
starts=()
for ((i = 0; i < desktops; i++)); do
    zarvo_start_xvfb "desktop-$i" "desktop $i"
    zarvo_start_wineserver "$desktops_dir/$i/wine" "desktop $i"
    echo "$zarvo_display" >"$desktops_dir/$i/display"
    zarvo_desktop "$desktops_dir/$i/wine" "$zarvo_display" "desktop $i" &
    starts+=($!)
    slots+=("{\"id\": \"$i\", \"slots\": 1}")
done
# Each desktop's start names its own failure.
for job in "${starts[@]}"; do wait "$job" || exit 1; done
(
    IFS=,
    echo "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"desktops\": [${slots[*]}]}]}"
) >"$desktops_dir/resources.json"
echo "running the tests on $desktops private desktops"

cd "$build"
# In the background, so that an interrupt reaches the trap at once rather than when
# ctest is done; the trap ends ctest, and the wine servers every test program left.
ctest -j"$cores" --resource-spec-file "$desktops_dir/resources.json" --output-on-failure "$@" &
ctest_pid=$!
status=0
wait "$ctest_pid" || status=$?
# A desktop that changed under the tests explains failures no test could.
for log in "$WINEPREFIX/desktop_keeper.log" "$desktops_dir"/[0-9]*/wine/desktop_keeper.log; do
    if [ "$(wc -l <"$log")" -gt 1 ]; then
        echo "${0##*/}: a Wine desktop changed during the run ($log):" >&2
        cat "$log" >&2
    fi
done
exit "$status"
