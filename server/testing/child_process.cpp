/*
 * Starts, awaits and kills child processes. SpawnChild opens the output file, points both output
 * streams of the child at it, lends the child its own core mask when cores are given, and returns
 * the pid. The caller then has to reap that pid once, through WaitChild or through KillChild,
 * which ends in WaitChild.
 */
#include "server/testing/child_process.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

extern char** environ;

namespace pegfall::server::testing {

pid_t SpawnChild(const std::string& program, const std::vector<std::string>& arguments,
                 const std::filesystem::path& outputPath, const std::vector<int>& cpus) {
  int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (output < 0) throw std::runtime_error("cannot create " + outputPath.string());
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
  // argv holds pointers into these strings, so args must be complete before they are taken and
  // stay unchanged until the spawn.
  std::vector<std::string> args{program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  // posix_spawn has no affinity attribute; the child inherits the spawning
  // thread's mask, so this thread wears the child's cores for the moment.
  cpu_set_t own;
  CPU_ZERO(&own);
  const bool pin = !cpus.empty();
  if (pin) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : cpus) CPU_SET(cpu, &set);
    if (pthread_getaffinity_np(pthread_self(), sizeof(own), &own) != 0 ||
        pthread_setaffinity_np(pthread_self(), sizeof(set), &set) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      close(output);
      throw std::runtime_error("cannot pin " + program + " to its cores");
    }
  }
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  // Restored before spawned is looked at, so a failed start leaves this thread on its own cores
  // too.
  if (pin) pthread_setaffinity_np(pthread_self(), sizeof(own), &own);
  posix_spawn_file_actions_destroy(&actions);
  close(output);
  if (spawned != 0) throw std::runtime_error("cannot start " + program);
  return pid;
}

int WaitChild(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    // EINTR means a signal handler cut the wait short while the child is still there, so the loop
    // waits again.
    if (errno != EINTR) throw std::runtime_error("lost a child process");
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void KillChild(pid_t pid) {
  kill(pid, SIGKILL);
  WaitChild(pid);
}

}  // namespace pegfall::server::testing
