#ifndef KESTREL_COMMON_WORK_FILES_H_
#define KESTREL_COMMON_WORK_FILES_H_

// The contract between the two programs: bkstart writes two small text files in the
// current directory, bkreport reads them. Lines end in CR LF, as the file service writes
// them.
//
// BATSTART, the start stamp: one line, the time of day in whole seconds as writeNumber
// writes a number (a blank, the digits, a blank). Only its first item is read back.
//
// ERRLIST.TMP, the error-log list: the batch file's name on the first line, then one
// error-log path a line, each exactly as it stood; the list ends where the file ends.
// A list that could not be written whole is not left behind.

#include <stdint.h>

#include "common/failure.h"
#include "common/text.h"
#include "common/text_file.h"

namespace kestrel {

// As they are stored: the file service upper-cases every name it is given.
constexpr char kStartStampName[] = "BATSTART";
constexpr char kErrorListName[] = "ERRLIST.TMP";

// Both programs open the stamp as file 1, and close it before they open anything else.
constexpr int16_t kStampFile = 1;

// The next item of an input file, the way the stamp is read: a quoted text, or the bytes
// up to a comma or line end; the separator behind it is consumed. Fails with
// kBadFileNumber or kBadFileMode for a file not open for input, and with kInputPastEnd
// when nothing but spaces stands before the end of the data or a 1Ah.
Result<Text> readItem(FileService& files, int16_t number);

}  // namespace kestrel

#endif  // KESTREL_COMMON_WORK_FILES_H_
