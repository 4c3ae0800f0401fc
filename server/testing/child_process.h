#pragma once
// Child processes for tests and benchmarks: started with their output in a
// file (which nothing has to keep draining), optionally pinned to cores.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace pegfall::server::testing {

/// Starts `program` (a path, or a name looked up on PATH) with `arguments`;
/// standard output and error go to `outputPath`. Throws std::runtime_error.
pid_t SpawnChild(const std::string& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& outputPath, const std::vector<int>& cpus = {});
/// Waits for the child to end; its exit status, or -1 when a signal ended it.
int WaitChild(pid_t pid);
/// SIGKILL, then waits.
void KillChild(pid_t pid);

}  // namespace pegfall::server::testing
