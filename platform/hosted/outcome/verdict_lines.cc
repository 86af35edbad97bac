#include "platform/hosted/outcome/verdict_lines.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/hosted/run/variable_names.h"
#include "platform/hosted/text/cp437.h"

namespace kestrel {
namespace platform {
namespace {

std::string sizeText(uint64_t bytes) {
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::string restText(uint32_t rest, const char* one, const char* many) {
  return "and " + std::to_string(rest) + (rest == 1 ? one : many);
}

// A host path as the file system spells it, but for a control byte, which would reach
// the reader's terminal, and a byte that is no UTF-8, which a mail reader may refuse:
// each shows as "?".
std::string shownHostPath(std::string_view path) {
  std::string shown;
  while (!path.empty()) {
    char32_t character;
    const size_t length = decodeUtf8(path, &character);
    const bool control =
        length == 1 && (static_cast<unsigned char>(path[0]) < 0x20 || path[0] == 0x7F);
    if (length == 0 || control) {
      shown += '?';
      path.remove_prefix(1);
      continue;
    }
    shown += path.substr(0, length);
    path.remove_prefix(length);
  }
  return shown;
}

// "PATH (HOST PATH): WHAT", the host's path only where it says more than the listed one.
std::string logLine(const FailingLog& log, const std::string& what) {
  const std::string listed = cp437TextToUtf8(log.path);
  const std::string host = shownHostPath(log.hostPath);
  return listed + (host.empty() || host == listed ? "" : " (" + host + ")") + ": " + what + "\n";
}

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The drive a path starts with, such as the D of "D:", upper-cased; 0 where it names none.
char driveOf(const std::string& path) {
  if (path.size() < 2 || !isAsciiLetter(path[0]) || path[1] != ':') return 0;
  return static_cast<char>(path[0] & ~0x20);
}

// The drive of a path that starts with one no variable maps, such as "D:": when such a
// log cannot be opened, the unmapped drive is by far the likeliest reason.
std::string unmappedDriveOf(const std::string& path, const EnvironmentVariables& variables) {
  const char letter = driveOf(path);
  if (letter == 0) return "";
  const std::string variable = driveVariable(letter);
  if (!variableOf(variables, variable).empty()) return "";
  return std::string(1, letter) + ": is not mapped (set " + variable + ")";
}

// A failure's code with what it means, for the reader who has no table of them.
std::string failureText(uint16_t code) {
  const char* meaning = nullptr;
  switch (code) {
    case 15:
      meaning = "too long";
      break;
    case 57:
      meaning = "device error";
      break;
    case 61:
      meaning = "disk full";
      break;
    case 62:
      meaning = "ended early";
      break;
    case 64:
      meaning = "bad file name";
      break;
    case 68:
      meaning = "no such drive";
      break;
    case 70:
      meaning = "permission denied";
      break;
    case 71:
      meaning = "drive not ready";
      break;
    case 72:
      meaning = "media error";
      break;
    case 75:
      meaning = "access denied";
      break;
    case 76:
      meaning = "path not found";
      break;
    default:
      break;
  }
  const std::string number = "error " + std::to_string(code);
  return meaning == nullptr ? number : number + ", " + meaning;
}

// Where the drives are the host's own, no such drive (68) is a drive that is not there:
// the Windows host asks whether it is before any open.
std::string missingDriveOf(const std::string& path, uint16_t code) {
  constexpr uint16_t kNoSuchDrive = 68;
  const char letter = driveOf(path);
  if (code != kNoSuchDrive || letter == 0) return "";
  return std::string(1, letter) + ": does not exist";
}

// A piece of a reason line: the line's own words, or a name or line quoted from a file
// (code page 437), which is cut to what the line leaves it.
struct Piece {
  std::string text;
  bool quoted;
};

Piece words(std::string text) { return Piece{std::move(text), false}; }
Piece quoted(std::string text) { return Piece{std::move(text), true}; }

// The middle of `text` gives way to "...", so that both ends stay: a path's drive and,
// with more room, its file name.
std::string cutTo(const std::string& text, size_t width) {
  constexpr size_t kShortest = 5;
  width = width < kShortest ? kShortest : width;
  if (text.size() <= width) return text;
  const size_t head = (width - 3) / 3;
  const size_t tail = width - 3 - head;
  return text.substr(0, head) + "..." + text.substr(text.size() - tail);
}

// The pieces on one line of kLineColumns columns, the quoted ones sharing the room the
// words leave; each quoted byte is one column, shown as its glyph.
std::string oneLine(const std::vector<Piece>& pieces) {
  size_t fixed = 0;
  std::vector<size_t> quotedLengths;
  for (const Piece& piece : pieces) {
    if (piece.quoted) {
      quotedLengths.push_back(piece.text.size());
    } else {
      fixed += piece.text.size();
    }
  }
  size_t room = fixed < kLineColumns ? kLineColumns - fixed : 0;
  // The shorter quotes keep their whole length; the rest share what is left.
  std::vector<size_t> widths(quotedLengths.size());
  std::vector<size_t> order(quotedLengths.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return quotedLengths[a] < quotedLengths[b]; });
  for (size_t k = 0; k < order.size(); ++k) {
    const size_t share = room / (order.size() - k);
    widths[order[k]] = std::min(quotedLengths[order[k]], share);
    room -= widths[order[k]];
  }
  std::string line;
  size_t next = 0;
  for (const Piece& piece : pieces) {
    line += piece.quoted ? cp437TextToUtf8(cutTo(piece.text, widths[next++])) : piece.text;
  }
  return line;
}

std::string runningName(const ReportOutcome& outcome) {
  return outcome.runningBatchName.value_or("the batch file");
}

std::vector<Piece> logNotOpenedPieces(const NoVerdict& why, const EnvironmentVariables& variables,
                                      Drives drives) {
  if (why.text.empty()) return {words("No verdict: a blank line of ERRLIST.TMP names no log.")};
  const std::string drive = drives == Drives::kMappedByVariables
                                ? unmappedDriveOf(why.text, variables)
                                : missingDriveOf(why.text, why.code);
  if (!drive.empty())
    return {words("No verdict: "), quoted(why.text), words(": drive " + drive + ".")};
  return {words("No verdict: "), quoted(why.text),
          words(" could not be opened (" + failureText(why.code) + ").")};
}

std::vector<Piece> noVerdictPieces(const ReportOutcome& outcome,
                                   const EnvironmentVariables& variables, Drives drives,
                                   uint16_t longest) {
  if (!outcome.noVerdict) return {words("No verdict: the report ended early.")};
  const NoVerdict& why = *outcome.noVerdict;
  switch (why.reason) {
    case NoVerdictReason::kNoList:
      return {words("No verdict: there is no ERRLIST.TMP, so no error log was looked at.")};
    case NoVerdictReason::kListNotThisRuns:
      return {words("No verdict: ERRLIST.TMP was written before this run of "),
              quoted(runningName(outcome)), words(" began.")};
    case NoVerdictReason::kListOfAnotherUser:
      return {words("No verdict: ERRLIST.TMP was written by another user, so it is not believed.")};
    case NoVerdictReason::kListOlderThanStamp:
      return {words("No verdict: ERRLIST.TMP is older than BATSTART: bkstart did not renew it.")};
    case NoVerdictReason::kListOfAnotherBatch:
      return {words("No verdict: ERRLIST.TMP is the list of "), quoted(why.text),
              words(", not of "), quoted(runningName(outcome)), words(".")};
    case NoVerdictReason::kListNotOfThisBatch:
      return {words("No verdict: ERRLIST.TMP does not list the logs that "),
              quoted(runningName(outcome)), words(" names.")};
    case NoVerdictReason::kNoLogListed:
      return {words("No verdict: ERRLIST.TMP names no error log.")};
    case NoVerdictReason::kListNotRead:
      if (why.code == 62) return {words("No verdict: ERRLIST.TMP is empty.")};
      return {words("No verdict: ERRLIST.TMP could not be read (" + failureText(why.code) + ").")};
    case NoVerdictReason::kNoDotInBatchName:
      return {words("No verdict: the batch name "), quoted(why.text),
              words(" has no \".\" for the logs' pattern.")};
    case NoVerdictReason::kLogNotOpened:
      return logNotOpenedPieces(why, variables, drives);
    case NoVerdictReason::kLogNotSized:
      return {words("No verdict: the size of "), quoted(why.text),
              words(" could not be read (" + failureText(why.code) + ").")};
    case NoVerdictReason::kNameTooLong:
      return {
          words("No verdict: a listed path is longer than " + std::to_string(longest) + " bytes: "),
          quoted(why.text)};
    case NoVerdictReason::kStampNotRead:
      if (why.code == 62) return {words("No verdict: BATSTART is empty.")};
      return {words("No verdict: BATSTART could not be read (" + failureText(why.code) + ").")};
    case NoVerdictReason::kScreenNotWritten:
      return {
          words("No verdict: the screen could not be written (" + failureText(why.code) + ").")};
    case NoVerdictReason::kStopped:
      return {words("No verdict: the report was stopped before it.")};
  }
  return {words("No verdict: the report ended early.")};
}

std::string startTimeLine(WorkFileOrigin origin) {
  return origin == WorkFileOrigin::kAnotherUser
             ? "BATSTART was written by another user, so the total time is not shown.\n"
             : "BATSTART was not written by this run, so the total time is not shown.\n";
}

}  // namespace

std::string failingLogLines(const ReportOutcome& outcome) {
  std::string lines;
  for (const FailingLog& log : outcome.failingLogs) lines += logLine(log, sizeText(log.bytes));
  const uint32_t named = static_cast<uint32_t>(outcome.failingLogs.size());
  if (outcome.logsWithMessage > named) {
    lines += restText(outcome.logsWithMessage - named, " more error log file contains a message.",
                      " more error log files contain messages.") +
             "\n";
  }
  for (const FailingLog& log : outcome.missingLogs) {
    lines += logLine(log, "not found, counted as empty");
  }
  const uint32_t missingNamed = static_cast<uint32_t>(outcome.missingLogs.size());
  if (outcome.logsMissing > missingNamed) {
    lines += restText(outcome.logsMissing - missingNamed, " more listed error log is not found.",
                      " more listed error logs are not found.") +
             "\n";
  }
  return lines;
}

std::string noVerdictLine(const ReportOutcome& outcome, const EnvironmentVariables& variables,
                          Drives drives, uint16_t longest) {
  if (!outcome.begun || outcome.verdictReached) return "";
  return oneLine(noVerdictPieces(outcome, variables, drives, longest)) + "\n";
}

std::string reasonLines(const ReportOutcome& outcome, const EnvironmentVariables& variables,
                        Drives drives, uint16_t longest) {
  std::string lines;
  if (outcome.startTimeRefused) lines += startTimeLine(*outcome.startTimeRefused);
  return lines + noVerdictLine(outcome, variables, drives, longest);
}

}  // namespace platform
}  // namespace kestrel
