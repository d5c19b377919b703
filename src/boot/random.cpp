#include "boot/random.h"

namespace tabfit::boot {

namespace {
Seeds seeds{0, 0, 0};
}

void seedrandom(int) {}
float uniform() { return 0.0f; }
int randint(int a, int) { return a; }
void drawsample(int, int, const int*, double*) {}
Seeds current_seeds() { return seeds; }

}  // namespace tabfit::boot
