#include "bkreport/elapsed_time.h"

#include "common/number_text.h"
#include "common/text_file.h"
#include "common/work_files.h"

namespace kestrel {
namespace {

constexpr int32_t kSecondsPerDay = 86400;

// 32-bit addition as the machine does it: wrapping, never trapping.
int32_t addWrapping(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

HoursAndMinutes splitIntoHoursAndMinutes(int32_t seconds) {
  Real q = Real(seconds) / 3600;
  Real hours = floorOf(q);
  Real x = (q - hours) * 60;
  return HoursAndMinutes{wholeInRange(hours), wholeInRange(roundToIntegral(x))};
}

ElapsedTime elapsedTimeSince(Real stamp, int32_t nowSeconds, HeldFailure& held) {
  // At most one day is added: a run of a day or more is measured modulo a day.
  if (stamp > nowSeconds) nowSeconds = addWrapping(nowSeconds, kSecondsPerDay);
  int32_t elapsedSeconds = roundToInteger(nowSeconds - stamp, held);

  ElapsedTime elapsed;
  elapsed.seconds = elapsedSeconds;
  elapsed.span = splitIntoHoursAndMinutes(elapsedSeconds);
  int32_t hours = elapsed.span.hours;
  elapsed.hoursLabel = hours > 1 || hours == 0 ? TextView("Hours") : TextView("Hour");
  elapsed.minutesLabel = elapsed.span.minutes == 1 ? TextView("Minute") : TextView("Minutes");
  return elapsed;
}

Result<ElapsedTime> computeElapsedTime(FileService& files, HeldFailure& held,
                                       WorkFileStanding& stamp) {
  RETURN_IF_FAILED(openThisRunsWorkFile(files, kStampFile, kStartStampName, stamp));
  ASSIGN_OR_RETURN(Text stampText, readItem(files, kStampFile));
  RETURN_IF_FAILED(closeFile(files, kStampFile));
  // The clock is read after the stamp, in the order of the DOS program's calls, so that
  // a missing stamp ends the step before the clock is asked.
  int32_t nowSeconds = roundToInteger(secondsSinceMidnight(), held);
  return elapsedTimeSince(toNumber(stampText.view()), nowSeconds, held);
}

}  // namespace kestrel
