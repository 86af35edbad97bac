#ifndef KESTREL_TESTS_FAULTS_SUPPORT_REPORT_SHOWN_H_
#define KESTREL_TESTS_FAULTS_SUPPORT_REPORT_SHOWN_H_

#include <optional>
#include <string>

namespace kestrel {
namespace faults {

// How far bkreport got, as the screen shows it.
enum class Report {
  kUntouched,  // ended before drawing
  kBareBox,    // the box with title and time, no batch name
  kNoVerdict,  // the batch name shown, then the run ended
  kAllEmpty,   // the verdict that no log holds a message
  kWarning,    // the verdict that some log holds one
};

const char* nameOf(Report report);

// Whether some row of the image holds `text`.
bool screenHolds(const std::optional<std::string>& image, const std::string& text);

// What the screen image after the run shows, judged against the image before it.
Report reportShown(const std::string& before, const std::optional<std::string>& after);

}  // namespace faults
}  // namespace kestrel

#endif  // KESTREL_TESTS_FAULTS_SUPPORT_REPORT_SHOWN_H_
