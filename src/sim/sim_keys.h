// Every key a simulator configuration may set, with the range of values the simulator is built
// for: the sky, camera and mount stay finite and a frame costs a bounded time inside it.
#pragma once
#include <string>
#include <vector>

struct SimKey {
    const char* name;
    double min, max;
};

// All keys, in the order of doc/simulator.md and doc/simulator-mount.md.
const std::vector<SimKey>& sim_keys();
// The key called NAME, or nullptr.
const SimKey* find_sim_key(const std::string& name);
