// Times programs on a pseudo-terminal of 80 x 25, each forked from here with the same
// environment, in interleaved runs, and prints each program's median in milliseconds.
//
//   pty_timer [options] -- PROGRAM [ARGUMENT...] [-- PROGRAM [ARGUMENT...]]...
//
// A run is timed from the fork to the moment the terminal shows --until's text with the
// cursor shown (a question awaiting its reply). With --reply, the run is timed from the
// reply instead: once --until has been shown the first time, the program's --type keys are
// typed (if any) and its --ready text awaited, then the clock starts, --reply's keys are
// typed and the run is timed until --next's text shows with the cursor shown. Keys and
// texts take the escapes \r, \n, \t, \\ and \xHH. --type and --ready belong to the program
// whose `--` they follow; the other options, before the first `--`, to every program.
//
// Each program (its process group) then gets SIGTERM and is waited for. The programs take
// turns, the order reversed every other round, so that the machine's moods fall on all of
// them alike.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kCursorShown = "\x1b[?25h";
constexpr std::string_view kCursorHidden = "\x1b[?25l";
constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr auto kPatience = std::chrono::seconds(120);

struct Program {
  std::vector<std::string> command;
  std::string typed;  // before the timed reply
  std::string ready;  // shown once `typed` has been taken in
  std::vector<double> milliseconds;
};

struct Settings {
  int runs = 100;
  std::string until = "To continue with the program";
  std::string reply;  // none: timed from the fork
  std::string next;
  std::vector<Program> programs;
};

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "pty_timer: %s\n", why.c_str());
  std::exit(1);
}

std::string unescaped(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      bytes += text[i];
      continue;
    }
    switch (text[++i]) {
      case 'r':
        bytes += '\r';
        break;
      case 'n':
        bytes += '\n';
        break;
      case 't':
        bytes += '\t';
        break;
      case 'x':
        bytes += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
        i += 2;
        break;
      default:
        bytes += text[i];
    }
  }
  return bytes;
}

// The same few variables for every program, whatever this process was given.
std::vector<std::string> environment() {
  std::vector<std::string> variables = {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
                                        "PATH=/usr/local/bin:/usr/bin:/bin"};
  if (const char* home = std::getenv("HOME")) variables.push_back(std::string("HOME=") + home);
  return variables;
}

// A program on a fresh pseudo-terminal, which is its controlling terminal.
class PtyRun {
 public:
  PtyRun(const Program& program, const std::vector<std::string>& variables)
      : name_(program.command.front()) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) fail("no pty");
    const winsize size{kRows, kColumns, 0, 0};
    ioctl(master_, TIOCSWINSZ, &size);
    const std::string slaveName = ptsname(master_);
    std::vector<char*> argv;
    for (const std::string& part : program.command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& v : variables) envp.push_back(const_cast<char*>(v.c_str()));
    envp.push_back(nullptr);
    started_ = Clock::now();
    pid_ = fork();
    if (pid_ < 0) fail("no fork");
    if (pid_ == 0) {
      setsid();
      const int slave = open(slaveName.c_str(), O_RDWR);  // the controlling terminal now
      if (slave < 0) _exit(126);
      for (int fd = 0; fd < 3; ++fd) dup2(slave, fd);
      if (slave > 2) close(slave);
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
  }
  ~PtyRun() { stop(); }

  Clock::time_point started() const { return started_; }

  // Reads until `text` has arrived since the mark; the time.
  Clock::time_point readUntil(std::string_view text) {
    return readUntilDone([&] {
      const std::size_t at = output_.find(text, mark_);
      if (at != std::string::npos) mark_ = at + text.size();
      return at != std::string::npos;
    });
  }

  // Reads until `text` has arrived since the mark and the terminal's cursor is shown: it was
  // never hidden, or its last hiding was undone. The time.
  Clock::time_point readUntilQuestion(std::string_view text) {
    bool arrived = false;
    return readUntilDone([&] {
      if (!arrived) {
        const std::size_t at = output_.find(text, mark_);
        if (at == std::string::npos) return false;
        arrived = true;
        mark_ = at + text.size();
      }
      const std::size_t hidden = output_.rfind(kCursorHidden);
      const std::size_t shown = output_.rfind(kCursorShown);
      return hidden == std::string::npos || (shown != std::string::npos && shown > hidden);
    });
  }

  void type(std::string_view keys) {
    while (!keys.empty()) {
      const ssize_t written = write(master_, keys.data(), keys.size());
      if (written <= 0) fail("the terminal took no keys");
      keys.remove_prefix(static_cast<std::size_t>(written));
    }
  }

  // SIGTERM, then the terminal drained until the program has let it go (at most ten
  // seconds), and the program waited for.
  void stop() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGTERM);  // its group: a tracer and the traced alike
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    while (readSome(deadline) && Clock::now() < deadline) {
    }
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0 && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (waitpid(pid_, &status, WNOHANG) == 0) {
      // Still there ten seconds after SIGTERM: a fault of the program, said and not waited on.
      std::fprintf(stderr, "pty_timer: %s outlived SIGTERM by ten seconds\n", name_.c_str());
      kill(-pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    close(master_);
    pid_ = 0;
  }

 private:
  bool readSome(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd ready{master_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(std::max<long>(left.count(), 0) + 1)) <= 0) return true;
    char chunk[65536];
    const ssize_t got = read(master_, chunk, sizeof chunk);
    if (got <= 0) return got < 0 && errno == EINTR;  // EIO: the program has let it go
    output_.append(chunk, static_cast<std::size_t>(got));
    return true;
  }

  template <class Arrived>
  Clock::time_point readUntilDone(Arrived&& arrived) {
    const Clock::time_point deadline = Clock::now() + kPatience;
    while (!arrived()) {
      if (Clock::now() > deadline || !readSome(deadline)) {
        const std::size_t tail = output_.size() > 300 ? output_.size() - 300 : 0;
        fail("not what was awaited on the terminal of " + std::to_string(pid_) +
             "; its last bytes: " + output_.substr(tail));
      }
    }
    return Clock::now();
  }

  std::string name_;
  int master_ = -1;
  pid_t pid_ = 0;
  Clock::time_point started_;
  std::string output_;
  std::size_t mark_ = 0;
};

double milliseconds(Clock::duration span) {
  return std::chrono::duration<double, std::milli>(span).count();
}

double timeOnce(const Settings& settings, const Program& program,
                const std::vector<std::string>& variables) {
  PtyRun run(program, variables);
  const Clock::time_point shown = run.readUntilQuestion(settings.until);
  if (settings.reply.empty()) return milliseconds(shown - run.started());
  if (!program.typed.empty()) run.type(program.typed);
  if (!program.ready.empty()) run.readUntil(program.ready);
  const Clock::time_point replied = Clock::now();
  run.type(settings.reply);
  return milliseconds(run.readUntilQuestion(settings.next) - replied);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

Settings parse(int argc, char** argv) {
  Settings settings;
  Program pending;
  bool inProgram = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") {
      if (inProgram && !pending.command.empty()) settings.programs.push_back(std::move(pending));
      pending = Program{};
      inProgram = true;
      continue;
    }
    if (!pending.command.empty()) {
      pending.command.emplace_back(argument);
      continue;
    }
    auto value = [&]() -> std::string {
      if (i + 1 == argc) fail(std::string(argument) + " needs a value");
      return argv[++i];
    };
    const bool shared = !inProgram;
    if (shared && argument == "--runs") {
      settings.runs = std::max(1, std::atoi(value().c_str()));
    } else if (shared && argument == "--until") {
      settings.until = unescaped(value());
    } else if (shared && argument == "--reply") {
      settings.reply = unescaped(value());
    } else if (shared && argument == "--next") {
      settings.next = unescaped(value());
    } else if (inProgram && argument == "--type") {
      pending.typed = unescaped(value());
    } else if (inProgram && argument == "--ready") {
      pending.ready = unescaped(value());
    } else if (inProgram && !argument.starts_with("--")) {
      pending.command.emplace_back(argument);
    } else {
      fail("unknown option " + std::string(argument));
    }
  }
  if (inProgram && !pending.command.empty()) settings.programs.push_back(std::move(pending));
  if (settings.programs.empty()) fail("usage: pty_timer [options] -- PROGRAM [-- PROGRAM]...");
  if (!settings.reply.empty() && settings.next.empty()) fail("--reply needs --next");
  return settings;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings = parse(argc, argv);
  const std::vector<std::string> variables = environment();
  std::vector<Program>& programs = settings.programs;
  for (int round = 0; round < settings.runs; ++round) {
    for (std::size_t turn = 0; turn < programs.size(); ++turn) {
      Program& program = programs[round % 2 ? programs.size() - 1 - turn : turn];
      program.milliseconds.push_back(timeOnce(settings, program, variables));
    }
  }
  for (const Program& program : programs) {
    std::printf("%.4f %s\n", median(program.milliseconds), program.command.front().c_str());
  }
  return 0;
}
