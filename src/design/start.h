// Random start values for a job whose complete table the data do not show
// whole (latent factors): scoring from them can separate latent classes,
// which an EM from a flat table never does. Each start spreads every
// observed count over its complete cells in the shares of a random latent
// class model (a weight per latent class, a probability per class and level
// of every other factor: one E step from that model) and takes the
// least-squares parameters of the logarithms of that table, then takes 50
// steps of an EM from there (each a Newton step of the complete table's
// fit), where the job is small enough for them to take under a second.
// Different seeds give different starts, the same seed the same one on
// every machine.
#ifndef TABFIT_DESIGN_START_H
#define TABFIT_DESIGN_START_H

#include <string>
#include <vector>

namespace tabfit::design {

struct Job;

// The start values of the job's parameters (one per column written) drawn
// with seed: design, filter and counts must be set (no counts: 1 in every
// observed cell).
std::vector<double> random_start(const Job& job, long seed);

// The start statement's lines: "start", then the values.
std::vector<std::string> start_statement(const std::vector<double>& values);

}  // namespace tabfit::design

#endif
