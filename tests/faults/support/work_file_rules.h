#ifndef KESTREL_TESTS_FAULTS_SUPPORT_WORK_FILE_RULES_H_
#define KESTREL_TESTS_FAULTS_SUPPORT_WORK_FILE_RULES_H_

#include <string>
#include <vector>

namespace kestrel {
namespace faults {

// Whether `bytes` could be the start of a stamp line: a blank, one to five digits, a
// blank, CR LF. The empty text counts: the file was emptied and nothing written.
bool isStampPrefix(const std::string& bytes);

// A whole stamp line: a blank, one to five digits, a blank, CR LF.
bool isWholeStamp(const std::string& bytes);

// Every line of the list costs two writes, its text and its line end; these are the
// offsets at which a write ends.
std::vector<size_t> writeBoundaries(const std::vector<std::string>& lines);

// The list as the lines would make it: each ended by CR LF.
std::string listOf(const std::vector<std::string>& lines);

// A failed write stores nothing, so the list stops at a write's end.
bool isListPrefixAtWrite(const std::string& bytes, const std::vector<std::string>& lines);

// What a filled disk leaves: whole lines, then perhaps the start of one more.
bool isListPrefixOfWholeLines(const std::string& bytes, const std::string& full);

}  // namespace faults
}  // namespace kestrel

#endif  // KESTREL_TESTS_FAULTS_SUPPORT_WORK_FILE_RULES_H_
