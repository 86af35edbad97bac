# Sourced: a Wine of the run's own, in a scratch folder. startOwnWine FOLDER makes the
# prefix there and starts its wineserver; endOwnWine ends the server by its pid, then
# every process of the prefix (the services Wine starts beside the programs outlive a
# killed server), found by the prefix in its environment, and removes FOLDER. The
# server's socket folder, which Wine makes under TMPDIR and never removes, and whatever
# else Wine writes under HOME, are kept in FOLDER too. No X server is needed. A run
# killed before endOwnWine is cleaned up by whoever owns the folder above FOLDER
# (scripts/test.sh), with endWineProcessesUnder.
own_wine_folder=""
own_wine_server=""

startOwnWine() {
  own_wine_folder=$1
  # No Mono, no Gecko, and no menu entries or file associations written for the user:
  # HOME too is the run's own.
  export WINEPREFIX=$own_wine_folder/prefix WINEDEBUG=-all LANG=C.UTF-8 \
    WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  unset DISPLAY WAYLAND_DISPLAY
  mkdir -p "$WINEPREFIX" "$own_wine_folder/tmp" "$own_wine_folder/home"
  export TMPDIR=$own_wine_folder/tmp HOME=$own_wine_folder/home
  wineserver -f -p </dev/null >"$own_wine_folder/wineserver.log" 2>&1 &
  own_wine_server=$!
  wineboot -i </dev/null >"$own_wine_folder/wineboot.log" 2>&1 || return 1
  # The prefix is this run's own: Wine must not look at it again on every start.
  echo disable >"$WINEPREFIX/.update-timestamp"
}

# endWineProcessesUnder FOLDER: every process whose WINEPREFIX is FOLDER or lies in it,
# found by its environment and ended by pid.
endWineProcessesUnder() {
  local folder=$1 environ pid prefix
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    [ "$pid" = "$$" ] && continue
    prefix=$({ tr '\0' '\n' <"$environ" | sed -n 's/^WINEPREFIX=//p'; } 2>/dev/null) || continue
    if [ "$prefix" = "$folder" ] || [ "${prefix#"$folder"/}" != "$prefix" ]; then
      kill -9 "$pid" 2>/dev/null
    fi
  done
  return 0
}

# The server's own end status must not stop the cleaning under set -e.
endOwnWine() {
  # The server is killed by its pid only while it is still this shell's running job: a
  # server that ended already (a test stops it for a while) may have left its pid to
  # another process.
  if [ -n "$own_wine_server" ]; then
    wineserver -k 2>/dev/null || true
    if jobs -pr | grep -qx "$own_wine_server"; then
      kill "$own_wine_server" 2>/dev/null || true
      wait "$own_wine_server" 2>/dev/null || true
    fi
  fi
  [ -n "$own_wine_folder" ] || return 0
  endWineProcessesUnder "$own_wine_folder"
  rm -rf "$own_wine_folder"
}
