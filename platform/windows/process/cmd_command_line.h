#ifndef KESTREL_PLATFORM_WINDOWS_PROCESS_CMD_COMMAND_LINE_H_
#define KESTREL_PLATFORM_WINDOWS_PROCESS_CMD_COMMAND_LINE_H_

// How cmd.exe names the batch file it runs: on its own command line after /c or /k
// (Task Scheduler, Explorer, `cmd /c nightly.bat`), or, typed at its prompt, as the
// first word of the command it echoed on the screen.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {
namespace platform {

// The command word that a cmd started with `commandLine` runs, where it may name a batch
// file: ending in .bat or .cmd, whatever the case, or with no extension at all, which cmd
// looks up as .BAT then .CMD (`cmd /c nightly`); with its path as given. Nothing for an
// interactive cmd or one that runs a program. The command after the switch is taken as
// cmd takes it: a quote first and exactly two in all keep the quoted name whole; else the
// first and the last quote go, as Explorer's `/c ""C:\path\nightly.bat" "` needs.
std::optional<std::wstring> batchFileOfCmdLine(std::wstring_view commandLine);

// The first word of the command behind the first '>' of a prompt row (code page 437),
// as cmd splits it: in double quotes, or up to a blank, a tab, ',', ';', '=', or a
// redirection or pipe. Nothing when there is no '>' or no word.
std::optional<std::string> echoedCommandWord(std::string_view row);

// The names cmd tries for a command word that may run a batch file: the word itself
// when its file name ends in .bat or .cmd, the word with .BAT, then with .CMD when it
// has no extension; none for another extension (a program).
std::vector<std::wstring> batchFileCandidates(std::wstring_view word);

// Whether cmd looks the word up in the folders of PATH too: a bare name, with no drive
// or folder in it.
bool isSearchedOnPath(std::wstring_view word);

}  // namespace platform
}  // namespace kestrel

#endif  // KESTREL_PLATFORM_WINDOWS_PROCESS_CMD_COMMAND_LINE_H_
