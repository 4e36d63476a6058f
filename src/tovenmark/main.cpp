// Tovenmark Dev: one window whose web view loads the to-do web app.

#include "tovenmark/context.hpp"
#include "veyra/app/run.hpp"
#include "veyra/facility/memory/memory_facility.hpp"

int main() {
  static veyra::facility::memory::MemoryFacility facility;
  veyra::run(tovenmark::assets(), tovenmark::make_context, facility);
}
