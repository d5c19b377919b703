#!/usr/bin/env bash
# Large tables against R's glm: each table's counts drawn from a known
# log-linear model (Poisson draws in R, a fixed seed), fitted by glm(family =
# poisson) and by tabfit on the job tabfit-design writes, in the same run.
#   bench/large/run.sh [BUILD [OUT]]   BUILD holds tabfit and tabfit-design
#                                      (build); the table goes to OUT too
#   LARGE_REPS=n                       timed runs of each fit (5): medians
#   LARGE_SET=main|scaling|all         the four jobs, the scaling series, both
# Times are wall-clock seconds. glm's is the median of system.time over the
# fits of one R process; tabfit's the median over separate runs (reading the
# job, fitting, writing the report), taken by the clock around each run. Memory is peak resident
# memory from /usr/bin/time: of the R process that reads the CSV and fits it,
# of R reading the CSV alone, and of each tabfit run (the largest).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
out=${2:-}
reps=${LARGE_REPS:-5}
set_name=${LARGE_SET:-all}
seed=23
tabfit=$build/tabfit
design=$build/tabfit-design
for prog in "$tabfit" "$design" /usr/bin/time Rscript; do
  command -v "$prog" >/dev/null || { echo "run.sh: $prog not found" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

main_jobs=(8x8x8x8:two 2^12:two 2^14:indep 6x6x6x5:three)
scaling_jobs=(2^8:indep 2^9:indep 2^10:indep 2^11:indep 2^12:indep 2^13:indep 2^14:indep
  4x4x4x4:two 5x5x5x5:two 6x6x6x6:two 7x7x7x7:two 8x8x8x8:two 9x9x9x9:two)
case $set_name in
  main) jobs=("${main_jobs[@]}") ;;
  scaling) jobs=("${scaling_jobs[@]}") ;;
  all) jobs=("${main_jobs[@]}" "${scaling_jobs[@]}") ;;
  *) echo "run.sh: LARGE_SET is main, scaling or all" >&2; exit 1 ;;
esac

# shellcheck source=common.sh
. "$here/common.sh"
# tabfit's statistic printed as "NAME = VALUE" in the report.
figure() { sed -n "s/^ *$2 *= *\([^ ]*\).*/\1/p" "$1" | head -n 1; }
# Whether glm's deviance, rounded to the decimals tabfit prints, is tabfit's figure.
same_deviance() {
  awk -v g="$1" -v t="$2" 'BEGIN {
    d = index(t, ".") ? length(t) - index(t, ".") : 0
    exit !(sprintf("%.*f", d, g) + 0 == t + 0) }'
}

cpu=$(sed -n 's/^model name[^:]*: *//p' /proc/cpuinfo | head -n 1)
blas=$(Rscript -e 'cat(extSoftVersion()[["BLAS"]])' 2>/dev/null || echo unknown)
{
  echo "Large tables against R's glm (bench/large/run.sh, LARGE_REPS=$reps, seed $seed)"
  echo "date:    $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "machine: $cpu, $(nproc) CPUs, shared with other work"
  echo "load:    $(cut -d ' ' -f 1-3 /proc/loadavg) (1, 5, 15 min) at the start"
  echo "R:       $(Rscript -e 'cat(R.version.string)'), BLAS $blas"
  echo "tabfit:  $tabfit, $("$tabfit" --version 2>/dev/null | head -n 1)," \
    "source $(git -C "$build" describe --always --dirty 2>/dev/null || echo 'not a git tree')"
  echo
  echo "time: median wall-clock s (glm: system.time of glm() alone; tabfit: the whole program)"
  echo "RSS:  peak resident MB (/usr/bin/time %M); R read = R reading the CSV without fitting;"
  echo "      glm gc = gc() max used during the fits, less what was in use before"
  echo "R_all: Rscript starting and reading the CSV (one run) plus glm_s; ratio = tabfit_s / glm_s"
  echo "G2: tabfit's Gibbs chi-square as printed; glm_dev: glm's deviance; df: tabfit's (checked"
  echo "      against glm's df.residual, and rank against glm's rank; a note says where they differ)"
  echo
  printf '%-16s %6s %5s %5s %6s %8s %8s %6s %7s %7s %7s %7s %6s %6s %-10s %11s %6s %5s %s\n' \
    job cells par rank glm_s R_all_s tabfit_s ratio R_RSS R_read glm_gc tf_RSS job_MB dsgn_s \
    G2 glm_dev df load note
} | tee "$work/table"

for layout in "${jobs[@]}"; do
  name=${layout/:/-}
  name=${name/^/_}
  csv=$work/$name.csv
  formula=$(Rscript "$here/glm.R" gen "$layout" "$seed" "$csv")

  /usr/bin/time -f %M -o "$work/r.mem" Rscript "$here/glm.R" fit "$layout" "$csv" "$reps" \
    >"$work/glm.out"
  /usr/bin/time -f '%e %M' -o "$work/r0.mem" Rscript "$here/glm.R" fit "$layout" "$csv" 0 >/dev/null

  /usr/bin/time -f %e -o "$work/design.time" "$design" --data "$csv" --model "$formula" \
    >"$work/job.tab" 2>"$work/design.err"
  note=""
  if [ -s "$work/design.err" ]; then note="design: $(head -n 1 "$work/design.err"); "; fi

  # The job as written; should it fail, the figures are of the job without its
  # labels (which name the parameters in the report and change nothing else).
  job=$work/job.tab
  # (under /usr/bin/time, so that a crash is its report, not the shell's)
  status=0
  /usr/bin/time -f %e -o "$work/first.time" "$tabfit" "$job" >"$work/report" 2>"$work/tabfit.err" \
    || status=$?
  if [ "$status" -ne 0 ]; then
    note+="as written: status $status$(head -n 1 "$work/tabfit.err" | cut -c 1-60 | sed 's/^/ /'), figures without labels; "
    awk -f "$here/strip-labels.awk" "$work/job.tab" >"$work/nolabels.tab"
    job=$work/nolabels.tab
  fi
  : >"$work/tf.times"
  : >"$work/tf.mems"
  for _ in $(seq "$reps"); do
    # The clock in nanoseconds around the run (%e counts hundredths only).
    status=0
    t0=$(date +%s%N)
    /usr/bin/time -f %M -o "$work/tf.one" "$tabfit" "$job" >"$work/report" 2>"$work/tabfit.err" \
      || status=$?
    t1=$(date +%s%N)
    if [ "$status" -ne 0 ]; then note+="tabfit status $status: $(head -n 1 "$work/tabfit.err"); "; break; fi
    awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f\n", (b - a) / 1e9 }' >>"$work/tf.times"
    tail -n 1 "$work/tf.one" >>"$work/tf.mems"
  done

  cp "$job" "$work/$name.job"
  cells=$(value "$work/glm.out" cells)
  glm_s=$(value "$work/glm.out" glm_median_s)
  glm_dev=$(value "$work/glm.out" glm_deviance)
  glm_df=$(value "$work/glm.out" glm_df)
  glm_rank=$(value "$work/glm.out" glm_rank)
  glm_na=$(value "$work/glm.out" glm_na)
  par=$(value "$work/glm.out" glm_ncoef)
  # R from start to end: starting, reading the CSV and one glm fit.
  r_all=$(awk -v a="$(tail -n 1 "$work/r0.mem" | cut -d ' ' -f 1)" -v b="$glm_s" \
    'BEGIN { printf "%.2f", a + b }')
  if [ "$glm_na" != 0 ]; then note+="glm: $glm_na NA coefficients; "; fi
  tf_s=- tf_rss=- g2=- tf_df=- tf_rank=- ratio=-
  if [ -s "$work/tf.times" ]; then
    tf_s=$(median <"$work/tf.times" | awk '{ printf "%.3f", $1 }')
    tf_rss=$(mb "$(maximum <"$work/tf.mems")")
    ratio=$(awk -v a="$tf_s" -v b="$glm_s" 'BEGIN { printf "%.2f", a / b }')
    g2=$(figure "$work/report" "Gibbs Chi-square")
    tf_df=$(figure "$work/report" df)
    tf_rank=$(figure "$work/report" "Rank of design matrix")
    if ! same_deviance "$glm_dev" "$g2"; then note+="DEVIANCE DIFFERS; "; fi
    if [ "$tf_df" != "$glm_df" ]; then note+="DF DIFFERS ($tf_df against $glm_df); "; fi
    if [ "$tf_rank" != "$glm_rank" ]; then note+="rank $tf_rank against glm's $glm_rank; "; fi
    # The iterations of the fit, from the JSON document of one more run.
    its=$("$tabfit" --format=json "$job" 2>/dev/null | tr -d '\n ' |
      sed -n -e 's/.*"em_iterations":\([0-9]*\),"ipf_sweeps":\([0-9]*\),"scoring_iterations":\([0-9]*\).*/EM \1, IPF sweeps \2, scoring \3/p' \
        -e 't' -e 's/.*"mean_cell_size":[^,]*,"scoring_iterations":\([0-9]*\).*/Newton from the counts, \1 passes/p') || true
    [ -z "$its" ] || note+="$its"
  fi
  printf '%-16s %6s %5s %5s %6s %8s %8s %6s %7s %7s %7s %7s %6s %6s %-10s %11.3f %6s %5s %s\n' \
    "$name" "$cells" "$par" "$tf_rank" "$glm_s" "$r_all" "$tf_s" "$ratio" \
    "$(mb "$(tail -n 1 "$work/r.mem")")" "$(mb "$(tail -n 1 "$work/r0.mem" | cut -d ' ' -f 2)")" \
    "$(value "$work/glm.out" glm_gc_mb)" "$tf_rss" \
    "$(awk -v b="$(wc -c <"$work/job.tab")" 'BEGIN { printf "%.1f", b / 1048576 }')" \
    "$(cat "$work/design.time")" "$g2" "$glm_dev" "$tf_df" \
    "$(cut -d ' ' -f 1 /proc/loadavg)" "${note%; }" | tee -a "$work/table"
done

if [ "${LARGE_PROFILE:-1}" = 1 ]; then
  echo
  echo "Where tabfit's time goes (bench/large/profile.sh: perf samples by phase, one run each)"
  profiled=" "
  for layout in "${jobs[@]}"; do
    case " ${main_jobs[*]} " in *" $layout "*) ;; *) continue ;; esac
    case $profiled in *" $layout "*) continue ;; esac
    profiled+="$layout "
    name=${layout/:/-}
    name=${name/^/_}
    echo "$name:"
    "$here/profile.sh" "$tabfit" "$work/$name.job"
  done
fi | tee -a "$work/table"
echo "load at the end: $(cut -d ' ' -f 1-3 /proc/loadavg)" | tee -a "$work/table"
if [ -n "$out" ]; then cp "$work/table" "$out"; fi
