/*
 * Runs one child process to its end or to a time limit. The child gets its own process group and
 * two pipes for its output, and a single poll loop watches both pipes and the process, so output
 * is emptied while the exit is awaited. Standard output is thrown away; standard error is kept for
 * the caller. The loop ends once both pipes have ended and the child is reaped, or earlier on
 * time-out or a failed poll.
 */
#include "program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "codec.h"

extern char** environ;

namespace tarvo_slidora {

namespace {

// Owns both descriptors. A closed end is marked -1, so closing one early leaves the destructor
// nothing to do for it, and a failed pipe2 shows as -1 through ok().
class Pipe {
 public:
  Pipe() {
    if (::pipe2(ends_, O_CLOEXEC) != 0) ends_[0] = ends_[1] = -1;
  }
  ~Pipe() {
    close_read();
    close_write();
  }
  bool ok() const { return ends_[0] >= 0; }
  int read_end() const { return ends_[0]; }
  int write_end() const { return ends_[1]; }
  void close_read() { close_end(0); }
  void close_write() { close_end(1); }

 private:
  void close_end(int index) {
    if (ends_[index] >= 0) ::close(ends_[index]);
    ends_[index] = -1;
  }
  int ends_[2];
};

class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
};

// Reads what is there; false once the pipe has ended.
bool drain(int fd, std::string* into) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      if (into) into->append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (got == 0) return false;
    if (errno == EINTR) continue;
    // An open pipe with nothing left gives EAGAIN, so the descriptor must be non-blocking or the
    // read above would stall the caller. Any other error counts as the end of the pipe.
    return errno == EAGAIN;
  }
}

// Kills the program's whole process group, so a hung helper it started goes with it.
void kill_and_reap(pid_t pid) {
  ::kill(-pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

Result<ProgramOutcome> run_program(const std::string& path, const std::vector<std::string>& arguments,
                                   std::chrono::milliseconds limit) {
  Pipe out, err;
  if (!out.ok() || !err.ok()) return Error{system_text(errno)};
  SpawnSetup setup;
  posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&setup.actions, out.write_end(), 1);
  posix_spawn_file_actions_adddup2(&setup.actions, err.write_end(), 2);
  // The copies made on 1 and 2 do not inherit close-on-exec and stay open; everything from 3 up is
  // closed.
  posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);
  // Group 0 means a new group numbered like the child's pid, which is what lets a kill of -pid
  // reach its helpers.
  posix_spawnattr_setpgroup(&setup.attributes, 0);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
  posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
  if (spawned != 0) return Error{system_text(spawned)};
  // While the parent held a write end, the pipe would never report its end and the loop would run
  // to the time limit.
  out.close_write();
  err.close_write();
  // A pidfd turns readable when the process exits, so poll can wait for that and for output
  // together.
  const int process = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (process < 0) {
    const int failure = errno;
    kill_and_reap(pid);
    return Error{system_text(failure)};
  }
  for (int fd : {out.read_end(), err.read_end()}) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);

  ProgramOutcome outcome;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  bool out_open = true, err_open = true, running = true;
  int status = 0;
  // A helper that inherited the pipes can keep them open after the program has exited, so the wait
  // may go on with running already false.
  while (out_open || err_open || running) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::close(process);
      ::kill(-pid, SIGKILL);
      if (running) kill_and_reap(pid);
      outcome.timed_out = true;
      return outcome;
    }
    // Poll ignores an entry whose descriptor is -1, so a finished source does not wake it again.
    pollfd watched[3] = {{out_open ? out.read_end() : -1, POLLIN, 0},
                         {err_open ? err.read_end() : -1, POLLIN, 0},
                         {running ? process : -1, POLLIN, 0}};
    // The cap keeps the wait within an int: with 90000 ms left it waits at most 60000, then works
    // out the rest afresh.
    const int ready = ::poll(watched, 3, static_cast<int>(std::min<long long>(left.count(), 60000)));
    if (ready < 0) {
      if (errno == EINTR) continue;
      const int failure = errno;
      ::close(process);
      if (running) kill_and_reap(pid);
      return Error{system_text(failure)};
    }
    if (out_open && watched[0].revents) out_open = drain(out.read_end(), nullptr);
    if (err_open && watched[1].revents) err_open = drain(err.read_end(), &outcome.error_output);
    if (running && watched[2].revents) {
      if (::waitpid(pid, &status, WNOHANG) == pid) running = false;
    }
  }
  ::close(process);
  outcome.exited_cleanly = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return outcome;
}

}  // namespace tarvo_slidora
