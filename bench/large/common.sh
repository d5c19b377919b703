# The helpers of the large-table benchmarks (sourced by run.sh and compare.sh).
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
maximum() { sort -g | tail -n 1; }
# kilobytes as megabytes, one decimal
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
# The value of KEY in a file of "key value" lines.
value() { awk -v k="$2" '$1 == k { print $2 }' "$1"; }
