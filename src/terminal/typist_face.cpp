// The face of a person typing while standard output is not the screen (`toolrate | tee
// log`, `toolrate > log`), or at a terminal that cannot address its cursor. The keys are read
// raw from the terminal and decoded as on the full screen (UTF-8, Ctrl+\ the break key, Ctrl+C
// an ordinary character); the screen is the plain transcript on standard output, as in the
// line mode; and since the terminal's own echo is off, the row being typed is shown on the
// terminal by the program, question first, until it goes to the transcript.
#include "terminal/typist_face.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <utility>

#include "posix/input_wait.h"
#include "posix/plain_transcript.h"
#include "screen/live_row.h"
#include "screen/transcript_rows.h"
#include "terminal/bracketed_paste.h"
#include "terminal/terminal_keys.h"
#include "terminal/terminal_modes.h"

namespace toolrate {
namespace {

// How long the row being typed waits for the transcript's reader: until the reader has taken
// what was written, at most kReaderWait, and then kReaderSettle for it to write that out.
constexpr std::chrono::milliseconds kReaderWait{200};
constexpr std::chrono::milliseconds kReaderStep{2};
constexpr std::chrono::milliseconds kReaderSettle{10};

// What shows the rows that the cursor has left.
enum class DoneRows {
  Transcript,  // standard output is this terminal, or a pipe whose reader (tee) shows it here
  Echo,        // a file or /dev/null, which nobody shows: the rows stay on the terminal
};

// The keyboard's own terminal, for the echo; the controlling terminal if that has no name.
int openEchoTerminal(int keyboardFd) {
  if (const char* name = ttyname(keyboardFd)) {
    const int fd = open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) return fd;
  }
  return open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
}

// The codes of the cursor's row up to the cursor, or to its last character beyond it.
std::string liveCodes(const TextScreen& screen) {
  std::string codes = transcriptCodes(screen, screen.cursorRow());
  const auto toCursor = static_cast<std::size_t>(screen.cursorColumn() - 1);
  if (codes.size() < toCursor) codes = screen.rowText(screen.cursorRow()).substr(0, toCursor);
  return codes;
}

std::size_t unreadBytes(int fd) {
  int count = 0;
  return ioctl(fd, FIONREAD, &count) == 0 && count > 0 ? static_cast<std::size_t>(count) : 0;
}

class TypistFace final : public Face {
 public:
  TypistFace(int keyboardFd, int transcriptFd, DoneRows doneRows, bool readerMayLag,
             bool switchesPaste, std::string closingNotice, RunControl& control)
      : control_(control),
        closingNotice_(std::move(closingNotice)),
        keyboardFd_(keyboardFd),
        transcriptFd_(transcriptFd),
        echoFd_(openEchoTerminal(keyboardFd)),
        doneRows_(doneRows),
        readerMayLag_(readerMayLag),
        switchesPaste_(switchesPaste) {
    modes_.enterRaw();
    keys_.takeCookedAhead(modes_.cookedAhead());
    // Asked before it is switched off, so that the answer tells how it was found.
    if (switchesPaste_) echo(std::string(kPasteQuestion) + std::string(kPasteOff));
  }
  ~TypistFace() override {
    putBack();
    if (echoFd_ >= 0) close(echoFd_);
  }

  void present(const TextScreen& screen) override {
    screen_ = &screen;
    control_.checkTermination();
  }
  void lineEnded(const TextScreen& screen, int row) override { leave(screen, row, true); }
  void rowLeft(const TextScreen& screen, int row) override { leave(screen, row, false); }
  void leaveTextMode(const TextScreen& screen) override {
    leave(screen, screen.cursorRow(), false);
    record(rows_.finish());
    screen_ = nullptr;
  }

  bool putBack() override {
    keys_.stop();  // what is typed from here on is the shell's
    keys_.pump();  // the terminal's answer on bracketed paste, if it came
    if (switchesPaste_ && keys_.bracketedPasteFound().value_or(false)) echo(std::string(kPasteOn));
    switchesPaste_ = false;  // put back once
    return modes_.restore();
  }
  std::string closingNotice() const override {
    const std::string& failure = modes_.restoreFailure();
    if (failure.empty() || closingNotice_.empty()) return failure + closingNotice_;
    return failure + '\n' + closingNotice_;
  }
  std::string transcriptError() const override { return transcript_.lostError(); }
  // The bell rings the terminal, not the record; the player's thread writes only this byte.
  void ringBell() override { writeByte(echoFd_, '\a'); }

  // The row being typed is drawn whenever the program looks for a key, so that it shows as
  // it stands before each key is taken, typed ahead or not.
  std::optional<std::uint8_t> takeKey() override {
    showLiveRow();
    return keys_.take();
  }
  bool inputEnded() const override { return keys_.ended(); }
  void awaitInput() override { keys_.await(); }
  void awaitRest(std::chrono::milliseconds most) override { restFor(most); }
  void pump() override { keys_.pump(); }
  void discardPending() override { keys_.discard(); }

 private:
  // The live row is blanked before its row goes to the transcript, so that a reader showing
  // the transcript on this terminal writes the row on a clean line.
  void leave(const TextScreen& screen, int row, bool byLineEnd) {
    const std::string codes = transcriptCodes(screen, row);
    const bool recorded = TranscriptRows::records(codes, byLineEnd);
    echo(recorded && doneRows_ == DoneRows::Echo ? live_.keep(codes) : live_.erase());
    record(rows_.leave(row, codes, TranscriptRows::leavingOf(screen, byLineEnd)));
  }

  void record(const std::vector<std::string>& rows) {
    for (const std::string& codes : rows) transcript_.write(codes);
    if (!rows.empty()) transcriptUnread_ = readerMayLag_;
  }

  void showLiveRow() {
    if (!screen_) return;
    if (control_.takeContinue()) {
      live_.forget();  // the shell wrote on the terminal meanwhile
      if (switchesPaste_) echo(std::string(kPasteOff));  // and may have switched it on
    }
    if (transcriptUnread_) waitForTheReader();
    echo(live_.show(liveCodes(*screen_), terminalWidth()));
  }

  // A reader such as tee writes what it reads to this same terminal; a live row drawn before
  // that would stand between the reader's lines.
  void waitForTheReader() {
    transcriptUnread_ = false;
    for (auto waited = std::chrono::milliseconds(0);
         waited < kReaderWait && unreadBytes(transcriptFd_) > 0; waited += kReaderStep) {
      std::this_thread::sleep_for(kReaderStep);
    }
    std::this_thread::sleep_for(kReaderSettle);
  }

  int terminalWidth() const {
    winsize size{};
    return ioctl(echoFd_, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
  }

  void echo(const std::string& bytes) {
    if (echoFd_ >= 0 && !bytes.empty()) writeAll(echoFd_, bytes.data(), bytes.size(), control_);
  }

  RunControl& control_;
  std::string closingNotice_;
  int keyboardFd_;
  int transcriptFd_;
  int echoFd_;
  DoneRows doneRows_;
  bool readerMayLag_;
  bool switchesPaste_;  // bracketed paste is off while the run reads keys
  TerminalModes modes_{keyboardFd_, echoFd_};
  TerminalKeys keys_{keyboardFd_, control_};
  PlainTranscript transcript_{transcriptFd_, control_};
  TranscriptRows rows_;
  LiveRow live_;
  const TextScreen* screen_ = nullptr;  // the model, for the row being typed
  bool transcriptUnread_ = false;       // rows went to a reader that may not have shown them
};

}  // namespace

std::unique_ptr<Face> openTypistFace(int keyboardFd, int transcriptFd, RunControl& control,
                                     bool switchesPaste, std::string closingNotice) {
  struct stat output {};
  const bool toPipe =
      fstat(transcriptFd, &output) == 0 && (S_ISFIFO(output.st_mode) || S_ISSOCK(output.st_mode));
  const bool toTerminal = isatty(transcriptFd) == 1;
  const DoneRows doneRows = toPipe || toTerminal ? DoneRows::Transcript : DoneRows::Echo;
  return std::make_unique<TypistFace>(keyboardFd, transcriptFd, doneRows, toPipe, switchesPaste,
                                      std::move(closingNotice), control);
}

}  // namespace toolrate
