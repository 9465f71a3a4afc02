# Sourced by fuzz.sh and the fuzz repeatable test: whether a program can run
# here without address randomisation, as the repeatable fuzz runs want. A
# container's default system-call filter refuses it (personality() with
# ADDR_NO_RANDOMIZE).
#
# nu_norandom_check sets nu_norandom to the launcher that runs a program so
# (setarch <machine> -R), or, where that fails, leaves it empty and sets
# nu_norandom_refused to why, in one line.
nu_norandom_check() {
  local machine output signal rc=0
  nu_norandom=()
  nu_norandom_refused=
  if ! command -v setarch >/dev/null 2>&1; then
    nu_norandom_refused="setarch is not installed"
    return 0
  fi
  machine=$(uname -m)
  output=$(setarch "$machine" -R true 2>&1) || rc=$?
  if [ "$rc" = 0 ]; then
    nu_norandom=(setarch "$machine" -R)
  elif [ "$rc" -gt 128 ]; then
    signal=$(kill -l $((rc - 128)) 2>/dev/null) && signal=SIG$signal || signal="signal $((rc - 128))"
    nu_norandom_refused="setarch $machine -R was ended by $signal"
  else
    nu_norandom_refused=$(printf '%s\n' "$output" | head -n 1)
    [ -n "$nu_norandom_refused" ] || nu_norandom_refused="setarch $machine -R failed (exit $rc)"
  fi
}
