// The hot operations of the shared services, each on its own.

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "common/console.h"
#include "common/extended_real.h"
#include "common/field_template.h"
#include "common/number_text.h"
#include "common/text.h"
#include "common/text_file.h"
#include "platform/posix/dos_files/dos_names.h"
#include "platform/posix/screen/screen_image_file.h"
#include "platform/posix/testing/test_hooks.h"

namespace kestrel {
namespace {

constexpr int16_t kFile = 1;

char inputDirectory[] = "/tmp/kestrel-bench-XXXXXX";
bool inputDirectoryMade = false;

// The benchmarks' own directory, made the current one.
void enterInputDirectory() {
  if (inputDirectoryMade) return;
  if (mkdtemp(inputDirectory) == nullptr || chdir(inputDirectory) != 0) abort();
  inputDirectoryMade = true;
}

// A batch-like file of `lines` lines of 60 bytes, in a directory of its own.
void writeInputFile(int lines) {
  enterInputDirectory();
  std::ofstream out("INPUT.TXT", std::ios::binary);
  const std::string line = "backup c:\\data a: /s /b=\"C:\\LOGS\\NIGHTLY.CLG\" /v /x /y /z\r\n";
  for (int i = 0; i < lines; ++i) out << line;
}

void BM_ReadLine(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  writeInputFile(lines);
  for (auto _ : state) {
    FileService files;
    if (openForInput(files, kFile, "INPUT.TXT") != FileError::kNone) abort();
    for (int i = 0; i < lines; ++i) {
      Result<Text> line = readLine(files, kFile, LineEnds::kCarriageReturnOrLineFeed);
      benchmark::DoNotOptimize(line);
    }
    (void)closeAll(files);
  }
  state.SetItemsProcessed(state.iterations() * lines);
  state.SetBytesProcessed(state.iterations() * lines * 60);
}
BENCHMARK(BM_ReadLine)->Arg(20)->Arg(10000);

void BM_FindText(benchmark::State& state) {
  std::string line(static_cast<size_t>(state.range(0)), 'x');
  line += "/b=\"C:\\LOGS\\NIGHTLY.CLG\"";
  TextView text(line.data(), static_cast<uint16_t>(line.size()));
  for (auto _ : state) {
    Result<int16_t> found = findText(1, text, "/b=\"");
    benchmark::DoNotOptimize(found);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_FindText)->Arg(60)->Arg(32000);

void BM_ApplyTemplate(benchmark::State& state) {
  for (auto _ : state) {
    FieldTemplate warning = makeFieldTemplate(" *WARNING* ## error log \\                      \\");
    Result<Text> count = applyTemplate(warning, Real(12));
    Result<Text> verdict = applyTemplate(warning, TextView("files contain messages."));
    benchmark::DoNotOptimize(count);
    benchmark::DoNotOptimize(verdict);
  }
}
BENCHMARK(BM_ApplyTemplate);

// All the real arithmetic of a typical pair of runs: the clock read and rounded, the
// stamp written and read back, the elapsed seconds rounded and split into hours and
// minutes, the count of the warning laid into its field.
void BM_TypicalRunArithmetic(benchmark::State& state) {
  uint32_t ticks = 391393;
  for (auto _ : state) {
    HeldFailure held{FileError::kNone};
    int32_t stamp = roundToInteger(secondsForTicks(ticks), held);
    NumberText text;
    FileError written = formatNumber(stamp, text);
    auto start = toNumber(TextView(text.bytes, text.length));
    int32_t now = roundToInteger(secondsForTicks(ticks + 65536), held);
    int32_t elapsed = roundToInteger(now - start, held);
    auto q = roundToIntegral(elapsed) / 3600;
    auto wholeHours = floorOf(q);
    int32_t hours = roundToInteger(wholeHours, held);
    int32_t minutes = roundToInteger((q - wholeHours) * 60, held);
    FieldTemplate count = makeFieldTemplate(" ## ");
    Result<Text> piece = applyTemplate(count, 3);
    benchmark::DoNotOptimize(written);
    benchmark::DoNotOptimize(hours);
    benchmark::DoNotOptimize(minutes);
    benchmark::DoNotOptimize(piece);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TypicalRunArithmetic);

// Renamed for every iteration of every repetition: the resolver keeps a listing for
// each directory name it has seen.
int bigDirectoryRound = 0;

// A long list of logs in one big directory: every name resolved, the directory's
// listing read for the first. Each iteration renames the directory, so that it is a
// directory not read yet; the listings read stay in memory, hence the few iterations.
void BM_ResolveNamesInBigDirectory(benchmark::State& state) {
  const int files = static_cast<int>(state.range(0));
  enterInputDirectory();
  std::string directory = "big" + std::to_string(bigDirectoryRound);
  if (mkdir(directory.c_str(), 0755) != 0) abort();
  std::vector<std::string> hostNames;
  for (int i = 0; i < files; ++i) {
    char host[32];
    snprintf(host, sizeof host, "file%06d.dat", i);
    int descriptor = open((directory + "/" + host).c_str(), O_CREAT | O_WRONLY, 0644);
    if (descriptor < 0) abort();
    close(descriptor);
    hostNames.push_back(host);
  }
  for (auto _ : state) {
    state.PauseTiming();
    const int round = ++bigDirectoryRound;
    const std::string renamed = "big" + std::to_string(round);
    if (rename(directory.c_str(), renamed.c_str()) != 0) abort();
    directory = renamed;
    std::vector<std::string> dosNames;
    for (int i = 0; i < files; ++i) {
      char dos[40];
      snprintf(dos, sizeof dos, "BIG%d\\FILE%06d.DAT", round, i);
      dosNames.push_back(dos);
    }
    state.ResumeTiming();
    for (int i = 0; i < files; ++i) {
      platform::HostName host;
      if (!platform::resolveDosName(dosNames[i].c_str(), &host).ok() ||
          host.file != hostNames[static_cast<size_t>(i)]) {
        abort();
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * files);
  for (const std::string& host : hostNames) (void)unlink((directory + "/" + host).c_str());
  (void)rmdir(directory.c_str());
}
BENCHMARK(BM_ResolveNamesInBigDirectory)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

void neverBreak(void*) {}

// One 80-cell row per call, so every fourth call past the bottom scrolls the screen.
void BM_WriteText(benchmark::State& state) {
  platform::useScreenImageDisplayForTesting(platform::blankScreenImage(25, 80));
  Console console = takeOverConsole(ProgramEnd{neverBreak, nullptr});
  const std::string row(80, '\xCD');
  TextView text(row.data(), static_cast<uint16_t>(row.size()));
  if (moveTo(console, 20, 1) != FileError::kNone) abort();
  for (auto _ : state) writeText(console, text);
  state.SetItemsProcessed(state.iterations());
  platform::chooseDisplayAgainForTesting();
}
BENCHMARK(BM_WriteText);

}  // namespace
}  // namespace kestrel

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (kestrel::inputDirectoryMade) {
    (void)unlink("INPUT.TXT");
    (void)rmdir(kestrel::inputDirectory);
  }
  return 0;
}
