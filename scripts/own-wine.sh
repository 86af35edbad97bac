# Sourced: a Wine of the run's own, in a scratch folder. startOwnWine FOLDER makes the
# prefix there and starts its wineserver; endOwnWine ends the server by its pid, then
# every process of the prefix (the services Wine starts beside the programs outlive a
# killed server), found by the prefix in its environment, and removes FOLDER. The
# server's socket folder, which Wine makes under TMPDIR and never removes, and whatever
# else the run makes there, is kept in FOLDER too. No X server is needed.
own_wine_folder=""
own_wine_server=""

startOwnWine() {
  own_wine_folder=$1
  export WINEPREFIX=$own_wine_folder/prefix WINEDEBUG=-all LANG=C.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml="
  unset DISPLAY WAYLAND_DISPLAY
  mkdir -p "$WINEPREFIX" "$own_wine_folder/tmp"
  export TMPDIR=$own_wine_folder/tmp
  wineserver -f -p </dev/null >"$own_wine_folder/wineserver.log" 2>&1 &
  own_wine_server=$!
  echo "$own_wine_server" >"$own_wine_folder/wineserver.pid"
  wineboot -i </dev/null >"$own_wine_folder/wineboot.log" 2>&1 || return 1
  # The prefix is this run's own: Wine must not look at it again on every start.
  echo disable >"$WINEPREFIX/.update-timestamp"
}

endPrefixProcesses() {
  local environ pid
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    [ "$pid" = "$$" ] && continue
    { tr '\0' '\n' <"$environ" | grep -qxF "WINEPREFIX=$WINEPREFIX"; } 2>/dev/null &&
      kill -9 "$pid" 2>/dev/null
  done
  return 0
}

# The server's own end status must not stop the cleaning under set -e.
endOwnWine() {
  if [ -n "$own_wine_server" ]; then
    wineserver -k 2>/dev/null || true
    kill "$own_wine_server" 2>/dev/null || true
    wait "$own_wine_server" 2>/dev/null || true
  fi
  [ -n "$own_wine_folder" ] || return 0
  endPrefixProcesses
  rm -rf "$own_wine_folder"
}
