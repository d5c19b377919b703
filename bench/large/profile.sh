#!/usr/bin/env bash
# Where a job's time goes: perf's samples of one tabfit run, summed by phase
# (the function names decide), and the iteration counts of the fit.
#   bench/large/profile.sh TABFIT JOB
# Needs perf (linux-perf) and sampling allowed (perf_event_paranoid); prints
# nothing but a note when either is missing.
set -euo pipefail
tabfit=$1
job=$2
if ! command -v perf >/dev/null; then echo "  (no perf: no profile)"; exit 0; fi
data=$(mktemp)
trap 'rm -f "$data"' EXIT
if ! perf record -q -o "$data" "$tabfit" "$job" >/dev/null 2>&1; then
  echo "  (perf record failed: no profile)"
  exit 0
fi
perf report -i "$data" --no-children --stdio --sort symbol 2>/dev/null | awk '
  /^ *[0-9.]+%/ {
    pct = $1 + 0; sym = $0
    if (sym ~ /ipf_sweep|emfit|pow/) ph = "EM and IPF sweeps"
    else if (sym ~ /design_rank/) ph = "rank of the design (before the fit)"
    else if (sym ~ /givinc|startpar|startval|start_/) ph = "starting values (Givens rows)"
    else if (sym ~ /scoring|t_row|t_column|structured|dsvdc|svdinv|ginv|_wide|drot|ddot|daxpy|dnrm2|dscal/) ph = "scoring (products, decomposition, inverse)"
    else if (sym ~ /getc|underflow|ungetc|strto|filter_read|l_read|parse|read_|splitwords|model|labels|_IO_ferror|uflow|rd_ed|x_getc|s_rsle|e_rsle|rd_/) ph = "reading the job"
    else if (sym ~ /printf|putc|do_fio|strchrnul|hack_digit|mpn|xsputn|wrt_|s_wsfe|e_wsfe|fmt|Formatted|needed_width|fit_width|_IO_old_init|wrt_F|x_wSL|w_ed|write|memcpy|strlen/) ph = "writing the report"
    else if (sym ~ /\[k\]/) ph = "kernel"
    else ph = "other"
    sum[ph] += pct
  }
  END { for (p in sum) printf "  %5.1f%%  %s\n", sum[p], p }' | sort -rn
if out=$("$tabfit" --format=json "$job" 2>/dev/null); then
  printf '%s\n' "$out" | tr -d '\n ' | grep -o '"em_iterations":[0-9]*,"ipf_sweeps":[0-9]*,"scoring_iterations":[0-9]*' |
    tr -d '"' | sed 's/^/  fit: /; s/,/, /g'
fi
