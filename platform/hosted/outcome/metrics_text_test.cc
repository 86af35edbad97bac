#include "platform/hosted/outcome/metrics_text.h"

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

// The samples of an exposition by their names and labels as written, and the names that
// the HELP and TYPE lines before them declare as gauges.
struct Exposition {
  std::map<std::string, std::string> samples;
  std::set<std::string> gauges;
  std::vector<std::string> undeclared;  // samples of a name no TYPE line declared before
};

Exposition parsed(const std::string& text) {
  Exposition exposition;
  std::set<std::string> helped;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string first, second, third;
    words >> first >> second >> third;
    if (first == "#" && second == "HELP") helped.insert(third);
    if (first == "#" && second == "TYPE" && line.substr(line.size() - 6) == " gauge" &&
        helped.count(third) != 0) {
      exposition.gauges.insert(third);
    }
    if (first == "#") continue;
    const size_t space = line.rfind(' ');
    const std::string series = line.substr(0, space);
    exposition.samples[series] = line.substr(space + 1);
    if (exposition.gauges.count(series.substr(0, series.find('{'))) == 0) {
      exposition.undeclared.push_back(series);
    }
  }
  return exposition;
}

ReportOutcome outcomeFor(const std::string& batchName) {
  ReportOutcome outcome;
  outcome.begun = true;
  outcome.batchName = batchName;
  return outcome;
}

TEST(MetricsTextTest, TheBatchIsTheListsElseTheOneTheShellsRunElseNone) {
  ReportOutcome outcome;
  outcome.begun = true;
  EXPECT_EQ(metricsIdentityOf(outcome, "/srv").batch, "");
  outcome.runningBatchName = "WEEKLY.BAT";
  EXPECT_EQ(metricsIdentityOf(outcome, "/srv").batch, "WEEKLY.BAT");
  outcome.batchName = "R\x90SUM\x90.BAT";
  EXPECT_EQ(metricsIdentityOf(outcome, "/srv").batch, "R\xC3\x89SUM\xC3\x89.BAT");
  EXPECT_EQ(metricsIdentityOf(outcome, "/srv").folder, "/srv");
}

// One file for each batch file and folder: the batches and folders that came out alike
// under a rule of readable names alone each get a file of their own.
TEST(MetricsTextTest, NoTwoBatchFilesOrFoldersShareAFile) {
  const std::string longStem(240, 'N');
  const std::vector<MetricsIdentity> identities = {
      {"NIGHTLY.BAT", "/srv/a"},
      {"NIGHTLY.BAT", "/srv/b"},
      {"DB-MAIN.BAT", "/srv/a"},
      {"DB_MAIN.BAT", "/srv/a"},
      {"R\xC3\x89SUM\xC3\x89.BAT", "/srv/a"},  // two stems of one length, not ASCII
      {"R\xC3\x88SUM\xC3\x88.BAT", "/srv/a"},
      {longStem + ".BAT", "/srv/a"},
      {"", "/srv/a"},
      {"", "/srv/b"},
      // One stem, and the folder and the batch name run together alike.
      {"N.N.BAT", "/srv/a"},
      {"N.BAT", "/srv/aN."},
  };
  std::set<std::string> names;
  for (const MetricsIdentity& identity : identities) {
    const std::string name = metricsFileName(identity);
    SCOPED_TRACE(identity.batch + " in " + identity.folder + ": " + name);
    EXPECT_TRUE(names.insert(name).second) << "shared";
    EXPECT_EQ(name.rfind("kestrel_", 0), 0u);
    EXPECT_EQ(name.substr(name.size() - 5), ".prom");
    EXPECT_LT(name.size(), 120u);
    for (const char byte : name) {
      EXPECT_TRUE((byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == '_' ||
                  byte == '.')
          << "byte " << static_cast<int>(byte);
    }
  }
  // Readable: the stem comes first.
  EXPECT_EQ(metricsFileName({"NIGHTLY.BAT", "/srv/a"}).rfind("kestrel_nightly_", 0), 0u);
  EXPECT_EQ(metricsFileName({"", "/srv/a"}).rfind("kestrel_unknown_", 0), 0u);
  // The same batch in the same folder finds its own file again, night after night.
  EXPECT_EQ(metricsFileName({"NIGHTLY.BAT", "/srv/a"}), metricsFileName({"NIGHTLY.BAT", "/srv/a"}));
}

// The stem is for a person to read: the batch name before its first ".", its letters and
// digits in lower case, every other byte "_", and no more than 64 bytes of it.
TEST(MetricsTextTest, TheStemIsTheBatchNameBeforeItsDot) {
  const struct {
    std::string batch;
    std::string stem;
  } cases[] = {
      {"NIGHTLY.BAT", "nightly"},
      {"DB-0123456789.BAT", "db_0123456789"},
      {"WEEKLY", "weekly"},
      {"D:\\JOBS.D\\N.BAT", "d__jobs"},
      {"R\xC3\x89SUM\xC3\x89.BAT", "r__sum__"},
      {".BAT", "unknown"},
      {"", "unknown"},
      {std::string(63, 'N') + "9.BAT", std::string(63, 'n') + "9"},
      {std::string(64, 'N') + "9.BAT", std::string(64, 'n')},
      {std::string(240, 'N') + ".BAT", std::string(64, 'n')},
  };
  for (const auto& c : cases) {
    const std::string name = metricsFileName({c.batch, "/srv"});
    EXPECT_EQ(name.substr(0, name.size() - std::string("_0123456789abcdef.prom").size()),
              "kestrel_" + c.stem)
        << c.batch;
  }
}

// The name is a contract with every file already written: a batch file whose name
// changed would leave its old file behind, and its alerts with it.
TEST(MetricsTextTest, TheNameOfAKnownBatchFileAndFolderStaysAsItWas) {
  EXPECT_EQ(metricsFileName({"NIGHTLY.BAT", "/srv/backup"}),
            "kestrel_nightly_34287736ad976826.prom");
}

TEST(MetricsTextTest, LabelValuesAreEscapedAndValidUtf8) {
  const struct {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"NIGHTLY.BAT", "NIGHTLY.BAT"},
      {"D:\\JOBS\\N.BAT", "D:\\\\JOBS\\\\N.BAT"},
      {"SAY \"HI\".BAT", "SAY \\\"HI\\\".BAT"},
      {"TWO\nLINES", "TWO\\nLINES"},
      {"R\xC3\x89SUM\xC3\x89", "R\xC3\x89SUM\xC3\x89"},
      {"/srv/\xEF\xBF\xBD", "/srv/\xEF\xBF\xBD"},  // U+FFFD itself
      // A name that is no UTF-8 reads \xHH for each such byte, and any backslash doubled;
      // the label is escaped for the text format after that.
      {"/srv/caf\xE9", "/srv/caf\\\\xe9"},        // a Latin-1 folder name
      {"\xC0\xAF", "\\\\xc0\\\\xaf"},             // an overlong "/"
      {"\xED\xA0\x80", "\\\\xed\\\\xa0\\\\x80"},  // a surrogate
      {"C:\\a\xFF", "C:\\\\\\\\a\\\\xff"},
      // So is a name that holds "\x", which would else read as such a byte.
      {"/srv/caf\\xe9", "/srv/caf\\\\\\\\xe9"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(escapedLabelValue(c.text), c.escaped) << c.text;
}

// Folders whose names differ in a byte that is no UTF-8, or only in how such a byte
// would be spelt, are labelled apart: the node exporter refuses two files that give the
// same series.
TEST(MetricsTextTest, NoTwoFoldersShareALabel) {
  const std::vector<std::string> folders = {
      "/srv/a\xFF",   "/srv/a\xFE", "/srv/a\xEF\xBF\xBD", "/srv/a\\xff", "/srv/a\\\\xff",
      "/srv/a\\\xFF", "/srv/a?",    "/srv/a\\x",          "/srv/a\\",    "/srv/a\\\\",
  };
  std::set<std::string> labels;
  for (const std::string& folder : folders) {
    EXPECT_TRUE(labels.insert(escapedLabelValue(folder)).second)
        << folder << " as " << escapedLabelValue(folder);
  }
}

TEST(MetricsTextTest, EveryFigureIsAGaugeLabelledWithTheBatchAndTheFolder) {
  ReportOutcome outcome = outcomeFor("NIGHTLY.BAT");
  outcome.elapsedSeconds = 754;
  outcome.logsListed = 3;
  outcome.logsWithMessage = 1;
  outcome.logsMissing = 1;
  outcome.verdictReached = true;
  const Exposition exposition =
      parsed(metricsText(outcome, metricsIdentityOf(outcome, "/srv/backup"), 1798020000, 3));
  EXPECT_TRUE(exposition.undeclared.empty()) << exposition.undeclared.front();
  const std::string labels = "{batch=\"NIGHTLY.BAT\",folder=\"/srv/backup\"}";
  const std::map<std::string, std::string> figures = {
      {"kestrel_report_timestamp_seconds", "1798020000"},
      {"kestrel_verdict_reached", "1"},
      {"kestrel_error_logs_listed", "3"},
      {"kestrel_error_logs_with_message", "1"},
      {"kestrel_error_logs_missing", "1"},
      {"kestrel_backup_duration_seconds", "754"},
      {"kestrel_batch_exit_status", "3"},
  };
  for (const auto& [name, value] : figures) {
    const auto sample = exposition.samples.find(name + labels);
    ASSERT_NE(sample, exposition.samples.end()) << name;
    EXPECT_EQ(sample->second, value) << name;
  }
}

// As exporters show a state: a series for each reason, 1 for the one that holds.
TEST(MetricsTextTest, TheReasonForNoVerdictIsOneSeriesOfEach) {
  const std::vector<std::string> reasons = {
      "no_list",        "list_not_this_runs", "list_of_another_batch",
      "log_not_opened", "name_too_long",      "ended_early"};
  const struct {
    bool verdict;
    std::optional<NoVerdictReason> told;
    const char* holds;  // empty: none
  } cases[] = {
      {true, std::nullopt, ""},
      {false, std::nullopt, "ended_early"},
      {false, NoVerdictReason::kNoList, "no_list"},
      {false, NoVerdictReason::kListNotThisRuns, "list_not_this_runs"},
      {false, NoVerdictReason::kListOfAnotherBatch, "list_of_another_batch"},
      {false, NoVerdictReason::kLogNotOpened, "log_not_opened"},
      {false, NoVerdictReason::kNameTooLong, "name_too_long"},
  };
  for (const auto& c : cases) {
    ReportOutcome outcome = outcomeFor("NIGHTLY.BAT");
    outcome.verdictReached = c.verdict;
    if (c.told) outcome.noVerdict = NoVerdict{*c.told, "", 0};
    const Exposition exposition =
        parsed(metricsText(outcome, metricsIdentityOf(outcome, "/srv"), 5));
    for (const std::string& reason : reasons) {
      const std::string series =
          "kestrel_no_verdict_reason{batch=\"NIGHTLY.BAT\",folder=\"/srv\",reason=\"" + reason +
          "\"}";
      ASSERT_EQ(exposition.samples.count(series), 1u) << series;
      EXPECT_EQ(exposition.samples.at(series), reason == c.holds ? "1" : "0")
          << c.holds << ": " << reason;
    }
  }
}

TEST(MetricsTextTest, WithoutAStartTimeThereIsNoDurationAndWithoutABatchNoName) {
  ReportOutcome outcome;
  outcome.begun = true;
  const std::string text = metricsText(outcome, metricsIdentityOf(outcome, "/srv"), 5);
  EXPECT_EQ(text.find("kestrel_backup_duration_seconds"), std::string::npos) << text;
  EXPECT_EQ(text.find("kestrel_batch_exit_status"), std::string::npos) << "none told: " << text;
  EXPECT_NE(text.find("kestrel_verdict_reached{batch=\"\",folder=\"/srv\"} 0\n"), std::string::npos)
      << text;

  outcome.elapsedSeconds = -113500;  // a stamp far ahead of the clock: as computed
  EXPECT_NE(metricsText(outcome, metricsIdentityOf(outcome, "/srv"), 5)
                .find("kestrel_backup_duration_seconds{batch=\"\",folder=\"/srv\"} -113500\n"),
            std::string::npos);
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
