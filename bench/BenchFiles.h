#pragma once

#include <filesystem>

namespace artidx::bench {

// Full index files, written once per run: "a.mul" and "same.mul" are equal, and every slot
// of "other.mul" differs from "a.mul" in size.
std::filesystem::path BenchFile(const char* name);

}  // namespace artidx::bench
