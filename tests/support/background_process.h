#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace quillon::test {

// A program running beside the test, stopped with SIGTERM when the object goes.
class BackgroundProcess {
 public:
  // quiet: its standard error goes to /dev/null.
  explicit BackgroundProcess(const std::vector<std::string>& args, bool quiet = false)
      : BackgroundProcess(args, std::string(quiet ? "/dev/null" : "")) {}
  // Its standard error goes to the file (none: the test's own).
  BackgroundProcess(const std::vector<std::string>& args, const std::string& errorFile) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!errorFile.empty()) {
      posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0644);
    }
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~BackgroundProcess() { stop(); }
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;

  bool running() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // The exit code after the signal, SIGTERM unless told (-1 when it did not exit by itself).
  int stop(int signal = SIGTERM) {
    if (pid_ <= 0) return exitCode_;
    kill(pid_, signal);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return exitCode_;
  }

 private:
  pid_t pid_ = -1;
  int exitCode_ = -1;
};

// Waits until something listens on the loopback port.
inline bool WaitForPort(int port) {
  for (int tries = 0; tries < 200; ++tries) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    const bool up = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    if (up) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}

// A port range of this process's own, so tests running side by side do not meet; below the
// system's ephemeral ports (32768 on), which the clients of a load test use by the thousand.
inline int OwnBasePort(int offset) {
  return 20000 + static_cast<int>(getpid() % 1200) * 10 + offset;
}

}  // namespace quillon::test
