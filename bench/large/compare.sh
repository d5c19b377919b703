#!/usr/bin/env bash
# tabfit-compare against R on large tables: each table's counts drawn from a
# known log-linear model (bench/large/glm.R gen), fitted by glm(family =
# poisson) and by tabfit-compare from the same CSV and formula, in the same
# run; on the two tables of a million cells, where glm needs minutes and
# gigabytes, by loglin (eps 1e-6 and its own bound of 20 iterations, or
# LOGLIN_ITER; no standard errors) instead, unless LARGE_GLM=1.
#   bench/large/compare.sh [BUILD [OUT]]   BUILD holds tabfit-compare (build)
#   LARGE_REPS=n        timed runs of each fit (3): medians
#   LARGE_SET=main|million|all
# tabfit-compare's time is its whole run on one thread unless said (reading
# the CSV, building the design, fitting with standard errors, writing every
# cell's figures), its memory the peak resident set.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
out=${2:-}
reps=${LARGE_REPS:-3}
set_name=${LARGE_SET:-all}
compare=$build/tabfit-compare
for prog in "$compare" /usr/bin/time Rscript; do
  command -v "$prog" >/dev/null || { echo "compare.sh: $prog not found" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

main_jobs=(2^14:two 3^9:two 2^12:two 6x6x6x5:three 8^4:two 9^4:two)
million_jobs=(2^20:two 4^10:two)
case $set_name in
  main) jobs=("${main_jobs[@]}") ;;
  million) jobs=("${million_jobs[@]}") ;;
  all) jobs=("${main_jobs[@]}" "${million_jobs[@]}") ;;
  *) echo "compare.sh: LARGE_SET is main, million or all" >&2; exit 1 ;;
esac

# shellcheck source=common.sh
. "$here/common.sh"
# One run of tabfit-compare: "seconds peak-KB", its text report in $work/report.
run_compare() {
  /usr/bin/time -f '%e %M' -o "$work/t" "$compare" --data "$1" --model "$2" --threads "$3" \
    >"$work/report"
  cat "$work/t"
}

{
  echo "tabfit-compare against R on large tables (bench/large/compare.sh, LARGE_REPS=$reps)"
  echo "date:    $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "machine: $(sed -n 's/^model name[^:]*: *//p' /proc/cpuinfo | head -n 1), $(nproc) CPUs"
  echo "load:    $(cut -d' ' -f1-3 /proc/loadavg) at the start"
  echo "R:       $(Rscript -e 'cat(R.version.string)')"
  echo "tabfit:  $("$compare" --help >/dev/null 2>&1; git -C "$here" rev-parse --short HEAD 2>/dev/null || echo '?')"
  echo
  echo "R_s: glm() alone (median of system.time), or loglin() where marked; tf_s: tabfit-compare's"
  echo "whole run on one thread (median); MB: peak resident memory; G2: tabfit-compare's, and R's"
  echo "deviance (glm) or lrt (loglin); rel: their relative difference"
  printf '%-14s %8s %4s %9s %8s %8s %7s %8s %16s %16s %8s\n' job cells par R R_s tf_s ratio tf_MB \
    G2 R_dev rel
  for job in "${jobs[@]}"; do
    csv=$work/table.csv
    formula=$(Rscript "$here/glm.R" gen "$job" 23 "$csv")
    cells=$(($(wc -l <"$csv") - 1))
    if [[ " ${million_jobs[*]} " == *" $job "* && -z "${LARGE_GLM:-}" ]]; then
      Rscript "$here/glm.R" loglin "$job" "$csv" >"$work/r"
      rname=loglin
      rs=$(value "$work/r" loglin_s)
      rdev=$(value "$work/r" loglin_lrt)
      echo "$job: loglin said $(value "$work/r" loglin_said | tr _ ' ')" >>"$work/notes"
    else
      Rscript "$here/glm.R" fit "$job" "$csv" "$reps" >"$work/r"
      rname=glm
      rs=$(value "$work/r" glm_median_s)
      rdev=$(value "$work/r" glm_deviance)
    fi
    : >"$work/times"
    : >"$work/mems"
    for _ in $(seq "$reps"); do
      read -r s m < <(run_compare "$csv" "$formula" 1)
      echo "$s" >>"$work/times"
      echo "$m" >>"$work/mems"
    done
    tf=$(median <"$work/times")
    mem=$(maximum <"$work/mems")
    line=$(sed -n 4p "$work/report")
    par=$(awk '{ print $(NF - 11) }' <<<"$line")
    g2=$(awk '{ print $(NF - 8) }' <<<"$line")
    printf '%-14s %8d %4s %9s %8.3f %8.3f %7.2f %8.1f %16s %16s %8.1e\n' "$job" "$cells" "$par" \
      "$rname" "$rs" "$tf" "$(awk -v a="$tf" -v b="$rs" 'BEGIN { print a / b }')" \
      "$(mb "$mem")" "$g2" "$rdev" \
      "$(awk -v a="$g2" -v b="$rdev" 'BEGIN { d = (a - b) / b; print d < 0 ? -d : d }')"
  done
  [ ! -s "$work/notes" ] || cat "$work/notes"
  echo
  echo "threads (the million-cell tables): tabfit-compare's whole run, one run each"
  for job in "${million_jobs[@]}"; do
    [[ " ${jobs[*]} " == *" $job "* ]] || continue
    csv=$work/table.csv
    formula=$(Rscript "$here/glm.R" gen "$job" 23 "$csv")
    for t in 1 2 4 "$(nproc)"; do
      read -r s m < <(run_compare "$csv" "$formula" "$t")
      printf '%-14s threads %-3s %8.3f s %8.1f MB\n' "$job" "$t" "$s" \
        "$(mb "$m")"
    done
  done
  echo "load:    $(cut -d' ' -f1-3 /proc/loadavg) at the end"
} | tee ${out:+"$out"}
