#include "platform/hosted/outcome/verdict_lines.h"

#include "common/failure.h"
#include "platform/hosted/cp437.h"
#include "platform/hosted/variable_names.h"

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
// the reader's terminal.
std::string shownHostPath(const std::string& path) {
  std::string shown = path;
  for (char& byte : shown) {
    if (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F) byte = '?';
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

// The cause told for a path that starts with a drive no variable maps, such as "D:":
// when such a log cannot be opened, the unmapped drive is by far the likeliest reason.
std::string unmappedDriveOf(const std::string& path, const EnvironmentVariables& variables) {
  if (path.size() < 2 || !isAsciiLetter(path[0]) || path[1] != ':') return "";
  const char letter = static_cast<char>(path[0] & ~0x20);
  const std::string variable = driveVariable(letter);
  if (!variableOf(variables, variable).empty()) return "";
  return std::string(1, letter) + ": is not mapped (set " + variable + ")";
}

// Where the drives are the host's own, the code of an invalid drive (68) is a drive that
// is not there: the Windows host asks whether it is before any open.
std::string missingDriveOf(const std::string& path, uint16_t code) {
  if (code != codeOf(FileError::kDeviceUnavailable)) return "";
  if (path.size() < 2 || !isAsciiLetter(path[0]) || path[1] != ':') return "";
  return std::string(1, static_cast<char>(path[0] & ~0x20)) + ": does not exist";
}

std::string logNotOpenedText(const NoVerdict& why, const EnvironmentVariables& variables,
                             Drives drives) {
  if (why.text.empty()) return "a blank line of ERRLIST.TMP names no error log.";
  const std::string drive = drives == Drives::kMappedByVariables
                                ? unmappedDriveOf(why.text, variables)
                                : missingDriveOf(why.text, why.code);
  const std::string cause = drive.empty() ? "error " + std::to_string(why.code) : "drive " + drive;
  return cp437TextToUtf8(why.text) + " could not be opened: " + cause + ".";
}

std::string noVerdictText(const ReportOutcome& outcome, const EnvironmentVariables& variables,
                          Drives drives, uint16_t longest) {
  if (!outcome.noVerdict) return "the report ended before it.";
  const NoVerdict& why = *outcome.noVerdict;
  switch (why.reason) {
    case NoVerdictReason::kNoList:
      return "there is no ERRLIST.TMP, so no error log was looked at.";
    case NoVerdictReason::kListNotThisRuns:
      return "ERRLIST.TMP was not written by this run (bkstart could not list this batch "
             "file's error logs), so no error log was looked at.";
    case NoVerdictReason::kListOfAnotherBatch:
      return "ERRLIST.TMP lists the error logs of " + cp437TextToUtf8(why.text) +
             ", not of the batch file that runs.";
    case NoVerdictReason::kLogNotOpened:
      return logNotOpenedText(why, variables, drives);
    case NoVerdictReason::kNameTooLong:
      return "the path of a listed error log is longer than " + std::to_string(longest) +
             " bytes: " + cp437TextToUtf8(why.text.substr(0, 60)) + "...";
  }
  return "the report ended before it.";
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

std::string reasonLines(const ReportOutcome& outcome, const EnvironmentVariables& variables,
                        Drives drives, uint16_t longest) {
  std::string lines;
  if (outcome.startTimeRefused) {
    lines += "BATSTART was not written by this run, so the total time is not shown.\n";
  }
  if (!outcome.verdictReached)
    lines += "No verdict: " + noVerdictText(outcome, variables, drives, longest) + "\n";
  return lines;
}

}  // namespace platform
}  // namespace kestrel
