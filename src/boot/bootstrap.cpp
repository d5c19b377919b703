#include "boot/bootstrap.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "core/blocks.h"
#include "core/design.h"
#include "core/rank.h"
#include "engine/recheck.h"
#include "engine/tablefit.h"
#include "stats/collapse.h"

namespace tabfit::boot {

namespace {

// Segments of this many elements or fewer are left to the final insertion sort.
constexpr int kSmallSegment = 9;
// Segments waiting on the quicksort's stack. The smaller part is always taken
// next, so at most log2(n) segments wait at once: 32 suffice for any int n.
constexpr int kStackSize = 32;

// The percentile factors of the columns 1%, 2.5%, 5%, 50%, 95%, 97.5%, 99%,
// single-precision constants.
constexpr float kPercentileFactor[kPercentileColumns] = {0.99f, 0.975f, 0.95f, 0.5f,
                                                         0.05f, 0.025f, 0.01f};

// Sum over the samples, in order, of (v(b) - mean) squared.
double squared_deviations(const double* v, int nboot, double mean) {
  double ssq = 0.0;
  for (int b = 0; b < nboot; ++b) {
    const double dev = v[b] - mean;
    ssq += dev * dev;
  }
  return ssq;
}

// Every refit enters the summary as it is; these are the ones to count.
bool refit_failed(const FitResult& r) {
  return r.fault != 0 || r.ipf_capped || r.score_capped() || !std::isfinite(r.gsq);
}

}  // namespace

Limits normal_limits(double mean, double se) { return Limits{mean - kZ95 * se, mean + kZ95 * se}; }

double percentile_value(const BootResult& r, int column) {
  return r.gsq[r.order[percentile_position(r.samples, column) - 1] - 1];
}

int percentile_position(int nboot, int column) {
  const double x = static_cast<double>(nboot) * static_cast<double>(kPercentileFactor[column - 1]);
  int k = static_cast<int>(std::lround(x));
  if (column > 1) k += 1;
  // Few samples put the upper positions beyond the last one.
  return std::clamp(k, 1, std::max(nboot, 1));
}

void indexsort(int n, const double* a, int* idx) {
  for (int k = 1; k <= n; ++k) idx[k - 1] = k;
  // Value at position k (1-based) of the index, and the exchange of two positions.
  auto key = [&](int k) { return a[idx[k - 1] - 1]; };
  auto exchange = [&](int p, int q) { std::swap(idx[p - 1], idx[q - 1]); };

  if (n > kSmallSegment) {
    int stack_first[kStackSize];
    int stack_last[kStackSize];
    int top = 0;
    int first = 1;
    int last = n;
    for (;;) {
      // Median of three: order the first, middle and last elements and move
      // the median next to the first; the outer two bound the scans.
      const int mid = (first + last) / 2;
      if (key(mid) < key(first)) exchange(mid, first);
      if (key(last) < key(first)) exchange(last, first);
      if (key(last) < key(mid)) exchange(last, mid);
      exchange(mid, first + 1);
      const int pivot_index = idx[first];
      const double pivot = key(first + 1);
      int i = first + 1;
      int j = last;
      for (;;) {
        do ++i;
        while (key(i) < pivot);
        do --j;
        while (key(j) > pivot);
        if (j < i) break;
        exchange(i, j);
      }
      idx[first] = idx[j - 1];
      idx[j - 1] = pivot_index;

      // Left part first..j-1, right part i..last.
      const int nleft = j - first;
      const int nright = last - i + 1;
      if (nleft > kSmallSegment && nright > kSmallSegment) {
        if (nleft > nright) {
          stack_first[top] = first;
          stack_last[top] = j - 1;
          first = i;
        } else {
          stack_first[top] = i;
          stack_last[top] = last;
          last = j - 1;
        }
        ++top;
      } else if (nleft > kSmallSegment) {
        last = j - 1;
      } else if (nright > kSmallSegment) {
        first = i;
      } else if (top > 0) {
        --top;
        first = stack_first[top];
        last = stack_last[top];
      } else {
        break;
      }
    }
  }

  // Straight insertion over the whole index.
  for (int k = 2; k <= n; ++k) {
    const int t = idx[k - 1];
    const double v = a[t - 1];
    int p = k - 1;
    while (p >= 1 && key(p) > v) {
      idx[p] = idx[p - 1];
      --p;
    }
    idx[p] = t;
  }
}

void mean_and_se(const double* v, int n, double& mean, double& se) {
  double sum = 0.0;
  for (int b = 0; b < n; ++b) sum += v[b];
  mean = sum / static_cast<double>(n);
  const double ssq = squared_deviations(v, n, mean);
  // One sample gives no spread: the standard error is 0 then.
  se = std::sqrt(n > 1 ? ssq / static_cast<double>(n - 1) : 0.0);
}

int bootstrap(const JobData& job, const FitResult& main, engine::Work& work, Seeds& seeds,
              BootResult& out, SampleObserver* observer) {
  if (job.nboot < 1 || job.nboot > BOOTMAX || job.ncoll < 0 || job.ncoll > kMaxCells) return 1;
  for (int i = 0; i < job.ncoll; ++i) {
    if (job.scatter[i] > IMAX) return 1;
  }

  out = BootResult{};
  out.samples = job.nboot;
  out.by_scoring = job.bootsc != 0;
  if (observer != nullptr) observer->run_begins(out.by_scoring);

  // Each refit by the EM fit (without its trace) on the design the main fit's
  // EM prepared, then starting values and scoring; its faults do not stop it.
  std::vector<double> bobs(static_cast<std::size_t>(job.nj), 0.0);
  engine::Problem p = engine::main_problem(job);
  p.obs = bobs.data();
  p.steps = out.by_scoring ? engine::Steps::em_then_score : engine::Steps::em_only;
  p.maxem = out.by_scoring ? (main.em_run ? main.em_limit : job.maxem) : kEmIterations;
  p.em_trace = 0;
  p.go_on_after_fault = true;
  out.em_limit = p.maxem == 0 ? 1 : p.maxem;

  // A job that went straight to the maximum refits each sample so too, from
  // the main fit's estimates (the EM route should that find no maximum).
  const bool straight = out.by_scoring && engine::goes_straight(job) && !main.em_run &&
                        main.beta.size() == static_cast<std::size_t>(job.npar);
  const int threads = default_threads();
  const DenseDesign design(job.c.data(), static_cast<std::size_t>(job.nx), job.npar,
                           static_cast<std::size_t>(job.ldc));
  // A complete table's refit by scoring is checked as the main fit is
  // (engine/recheck.h): a sample with counts of millions beside counts of 1
  // can leave scoring away from its maximum as the observed table can.
  const bool check = out.by_scoring && !straight && engine::complete_table(job);
  std::vector<char> independent;
  if (straight || check) {
    independent.assign(static_cast<std::size_t>(job.npar), 1);
    for (int k : dependent_columns(design, threads)) independent[static_cast<std::size_t>(k)] = 0;
  }

  std::vector<int> cumtot(static_cast<std::size_t>(job.nj), 0);
  const int total = engine::observed_total(job.obs.data(), job.nj, cumtot.data());
  const int nboot = job.nboot;
  const bool want_prop = job.iprop != 0 || job.icase != 0;
  const int kind = job.iprop != 0 ? 1 : 2;
  std::vector<double> xfit = main.xfit;
  std::vector<double> bcoll(static_cast<std::size_t>(IMAX) * nboot, 0.0);  // [cell][sample]
  std::vector<double> lorb(static_cast<std::size_t>(nboot), 0.0);
  std::vector<double> propb(static_cast<std::size_t>(nboot), 0.0);
  double coll[IMAX];
  out.gsq.assign(static_cast<std::size_t>(nboot), 0.0);

  for (int b = 1; b <= nboot; ++b) {
    drawsample(seeds, total, job.nj, cumtot.data(), bobs.data());
    if (observer != nullptr) observer->sample_drawn(b, bobs.data(), job.nj);

    // The refit starts from the fit that the one before it left (the main
    // fit's, for the first sample): the EM is not restarted from a flat
    // table, which saves iterations and is part of what the figures are.
    FitResult r;
    if (straight) {
      engine::TableProblem tp;
      tp.design = &design;
      tp.counts = bobs.data();
      tp.independent = &independent;
      tp.start = main.beta.data();
      tp.threads = threads;
      r = engine::fit_table(tp);
    }
    // a refit whose storage cannot be had is no failed refit: it ends the run
    if (r.short_of_storage) throw std::bad_alloc();
    if (!straight || !r.ok()) {
      engine::Start start;
      start.xfit = xfit.data();
      start.reuse_design = true;
      r = engine::fitjob(p, start, work, observer);
      if (r.short_of_storage) throw std::bad_alloc();
      if (check) {
        engine::Recheck rc = engine::recheck_scoring(job, r, independent, threads, bobs.data());
        if (rc.short_of_storage) throw std::bad_alloc();
        if (rc.away) {
          r = std::move(rc.fit);
        }
      }
    }
    if (refit_failed(r)) ++out.failed;
    out.gsq[b - 1] = r.gsq;

    stats::collapsetable(job.ncoll, job.scatter.data(), r.xfit.data(), job.nx, out.ncell, coll);
    for (int i = 1; i <= out.ncell; ++i) bcoll[(i - 1) * nboot + (b - 1)] = coll[i - 1];
    if (job.iodds != 0) lorb[b - 1] = stats::logoddsratio(coll, job.oddscell);
    if (want_prop) propb[b - 1] = stats::proportion(coll, job.propij, kind);
    xfit = std::move(r.xfit);
    if (observer != nullptr) observer->sample_done(b, nboot);
  }

  out.order.assign(static_cast<std::size_t>(nboot), 0);
  indexsort(nboot, out.gsq.data(), out.order.data());
  out.cell_mean.assign(static_cast<std::size_t>(out.ncell), 0.0);
  out.cell_se.assign(static_cast<std::size_t>(out.ncell), 0.0);
  for (int i = 1; i <= out.ncell; ++i) {
    mean_and_se(bcoll.data() + (i - 1) * nboot, nboot, out.cell_mean[i - 1], out.cell_se[i - 1]);
  }
  if (job.iodds != 0) mean_and_se(lorb.data(), nboot, out.lor_mean, out.lor_se);
  if (want_prop) mean_and_se(propb.data(), nboot, out.prop_mean, out.prop_se);
  return 0;
}

}  // namespace tabfit::boot
