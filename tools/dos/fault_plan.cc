/*
 * Turns FAULT's command line into a FaultCommand, or into a message saying why it cannot be used;
 * an empty TextView means success. parseFaultCommand sets defaults, cuts the text at blanks and
 * passes each word through splitOption and applyOption, stopping at the first complaint. Rules
 * that span several options wait for checkPlan after the last word, so options may come in any
 * order. After a complaint the command may be half filled and must not be used.
 */
#include "tools/dos/fault_plan.h"

#include "platform/dos/calls/dos_functions.h"

namespace kestrel {
namespace tools {
namespace {

constexpr TextView kUsage =
    "usage: FAULT [/F=hh] [/N=n] [/E=code | /S=bytes | /C=code] [/2], or FAULT /L=file";

bool isBlank(uint8_t byte) { return byte == ' ' || byte == '\t'; }

uint8_t upper(uint8_t byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<uint8_t>(byte - 'a' + 'A') : byte;
}

// The 99 lies above either base used here, so a non-digit and a digit too large for the base, such
// as A in base 10, both give -1.
int digitValue(uint8_t byte, uint8_t base) {
  byte = upper(byte);
  int value = byte >= '0' && byte <= '9'   ? byte - '0'
              : byte >= 'A' && byte <= 'F' ? byte - 'A' + 10
                                           : 99;
  return value < base ? value : -1;
}

// Digits of `base` up to `highest`; false for anything else.
bool parseNumber(TextView text, uint8_t base, uint32_t highest, uint32_t& number) {
  if (text.length == 0) return false;
  uint32_t value = 0;
  for (uint16_t i = 0; i < text.length; ++i) {
    int digit = digitValue(text.at(i), base);
    if (digit < 0) return false;
    value = value * base + static_cast<uint32_t>(digit);
    // Checked after each digit so that value cannot overflow: even a start of 0xFFFF grows to no
    // more than 0xFFFFF in base 16.
    if (value > highest) return false;
  }
  number = value;
  return true;
}

// One "/X=value" or "/X" word, the letter in `letter`.
struct Option {
  uint8_t letter;
  bool hasValue;
  TextView value;
};

// Splits /F=3D into letter F and value 3D; /2 has no value, /F= has an empty one, and /F3D is
// refused for lack of the equals sign.
bool splitOption(TextView word, Option& option) {
  if (word.length < 2 || word.at(0) != '/') return false;
  option.letter = upper(word.at(1));
  option.hasValue = word.length > 2;
  if (option.hasValue && word.at(2) != '=') return false;
  option.value = option.hasValue ? TextView(word.data + 3, static_cast<uint16_t>(word.length - 3))
                                 : TextView();
  return true;
}

TextView applyOption(const Option& option, FaultCommand& command, bool& functionGiven) {
  FaultPlan& plan = command.plan;
  uint32_t number = 0;
  const bool injects = option.letter == 'E' || option.letter == 'S' || option.letter == 'C';
  // The three share plan.kind and plan.value, so a second one is refused, even a repeat of the
  // same letter.
  if (injects && plan.kind != FaultKind::kNone) return "FAULT: one of /E, /S and /C at most";
  switch (option.letter) {
    case '2':
      if (option.hasValue) return kUsage;
      plan.dos2 = true;
      return TextView();
    case 'L':
      if (option.value.length == 0) return kUsage;
      command.writeLog = true;
      command.logName = option.value;
      return TextView();
    case 'F':
      if (!parseNumber(option.value, 16, 0xFF, number)) return kUsage;
      plan.function = static_cast<uint8_t>(number);
      plan.anyCall = false;
      functionGiven = true;
      return TextView();
    case 'N':
      // Zero is refused because strikes counts the first matching call as 1.
      if (!parseNumber(option.value, 10, 0xFFFF, number) || number == 0) return kUsage;
      plan.nth = static_cast<uint16_t>(number);
      return TextView();
    case 'E':
    case 'S':
    case 'C':
      if (!parseNumber(option.value, 10, option.letter == 'C' ? kHighestCriticalErrorCode : 0xFFFF,
                       number)) {
        return kUsage;
      }
      plan.value = static_cast<uint16_t>(number);
      plan.kind = option.letter == 'E'   ? FaultKind::kDosError
                  : option.letter == 'S' ? FaultKind::kShortWrite
                                         : FaultKind::kCriticalError;
      return TextView();
    default:
      return kUsage;
  }
}

TextView checkPlan(const FaultCommand& command, bool functionGiven) {
  const FaultPlan& plan = command.plan;
  if (command.writeLog) {
    bool alone = plan.kind == FaultKind::kNone && !plan.dos2 && !functionGiven && plan.nth == 1;
    return alone ? TextView() : TextView("FAULT: /L goes alone");
  }
  // Without /F there is no chosen function to check: a plan for any call filters by dosCanFail as
  // it runs.
  if (functionGiven && !dosCanFail(plan.function)) {
    return "FAULT: DOS cannot fail that function";
  }
  if (plan.kind == FaultKind::kShortWrite && functionGiven &&
      plan.function != platform::kWriteFunction) {
    return "FAULT: /S is for writes (function 40)";
  }
  return TextView();
}

}  // namespace

// Used by the parser and by strikes, so a function added here can be chosen with /F and is also
// counted by a plan for any call.
bool dosCanFail(uint8_t function) {
  return (function >= platform::kMakeDirectoryFunction && function <= platform::kExecFunction) ||
         function == platform::kFindFirstFunction || function == platform::kFindNextFunction ||
         function == platform::kRenameFunction || function == platform::kFileTimeFunction ||
         (function >= platform::kCreateTemporaryFunction && function <= platform::kLockFunction);
}

TextView parseFaultCommand(TextView arguments, FaultCommand& command) {
  // With no options the plan strikes nothing, as its kind is kNone; with just /E it strikes the
  // first call that can fail, as nth is 1.
  command = FaultCommand{false, TextView(), FaultPlan{FaultKind::kNone, false, true, 0, 1, 0}};
  bool functionGiven = false;
  uint16_t at = 0;
  while (at < arguments.length) {
    if (isBlank(arguments.at(at))) {
      ++at;
      continue;
    }
    uint16_t end = at;
    while (end < arguments.length && !isBlank(arguments.at(end))) ++end;
    Option option;
    if (!splitOption(TextView(arguments.data + at, static_cast<uint16_t>(end - at)), option)) {
      return kUsage;
    }
    TextView wrong = applyOption(option, command, functionGiven);
    if (wrong.length != 0) return wrong;
    at = end;
  }
  // Waits for the whole line because /F may come after /S; functionGiven stays false, as the
  // function was not typed.
  if (command.plan.kind == FaultKind::kShortWrite && !functionGiven) {
    command.plan.function = platform::kWriteFunction;
    command.plan.anyCall = false;
  }
  return checkPlan(command, functionGiven);
}

}  // namespace tools
}  // namespace kestrel
