#include "platform/hosted/display.h"

#include <utility>

#include "common/platform.h"
#include "platform/hosted/screen/screen_image.h"

namespace kestrel {
namespace platform {
namespace {

class PlainRowsOutput : public DisplayOutput {
 public:
  explicit PlainRowsOutput(std::function<void(const std::string&)> write)
      : write_(std::move(write)) {}

  bool toneQueued(const ScreenImage& /*screen*/) override { return false; }
  bool printsPlainRows() const override { return true; }
  // A reader that went away costs the rows, not the program's end.
  void finish(const ScreenImage& screen) override { write_(transcriptOf(screen)); }

 private:
  std::function<void(const std::string&)> write_;
};

// The display as the layer keeps it.
struct Display {
  ScreenUse use = ScreenUse::kReadAndWrite;
  OpenedDisplay opened;
  bool cursorShown = true;
  bool changed = false;  // the output has been told of something
  unsigned tonesQueued = 0;
};

// None until the first display call chooses one.
std::unique_ptr<Display>& displayInUse() {
  static std::unique_ptr<Display> display;
  return display;
}

std::unique_ptr<Display> displayOf(OpenedDisplay opened, ScreenUse use) {
  auto display = std::make_unique<Display>();
  display->use = use;
  display->opened = std::move(opened);
  if (!display->opened.output) display->opened.output = std::make_unique<DisplayOutput>();
  return display;
}

// Chosen at the first call: the screen a program starts on does not change under it.
// Only a program that goes on to write after reading has it chosen again, for writing.
Display& chosenDisplay(ScreenUse use = ScreenUse::kReadOnly) {
  std::unique_ptr<Display>& display = displayInUse();
  const bool writesToReadOnly =
      display && use == ScreenUse::kReadAndWrite && display->use == ScreenUse::kReadOnly;
  if (!display || writesToReadOnly) display = displayOf(openHostDisplay(use), use);
  return *display;
}

// The display in use, marked as one whose output is about to be told of a change, so
// that the program's end finishes it.
Display& displayToChange() {
  Display& chosen = chosenDisplay(ScreenUse::kReadAndWrite);
  chosen.changed = true;
  return chosen;
}

}  // namespace

std::unique_ptr<DisplayOutput> plainRowsOutput(std::function<void(const std::string&)> write) {
  return std::make_unique<PlainRowsOutput>(std::move(write));
}

DisplayStart displayStart(ScreenUse use) {
  return displayStartOf(chosenDisplay(use).opened.screen);
}

uint8_t displayCharAt(uint8_t row, uint8_t column) {
  return characterAt(chosenDisplay().opened.screen, row, column);
}

void displayWriteCell(uint8_t row, uint8_t column, uint8_t character, uint8_t attribute) {
  OpenedDisplay& shown = displayToChange().opened;
  if (!storeCell(&shown.screen, row, column, ScreenCell{character, attribute})) return;
  shown.output->cellStored(shown.screen, row, column);
}

void displayScrollUp(uint8_t fillAttribute) {
  OpenedDisplay& shown = displayToChange().opened;
  scrollCellsUp(&shown.screen, fillAttribute);
  shown.output->scrolledUp(shown.screen, fillAttribute);
}

void displayPlaceCursor(uint8_t row, uint8_t column) {
  OpenedDisplay& shown = displayToChange().opened;
  if (moveCursor(&shown.screen, row, column)) shown.output->cursorPlaced(shown.screen);
}

bool displayHideCursor() {
  Display& shown = displayToChange();
  if (!shown.cursorShown) return false;
  shown.cursorShown = false;
  shown.opened.output->cursorHidden();
  return true;
}

void displayShowCursor() {
  Display& shown = displayToChange();
  if (shown.cursorShown) return;
  shown.cursorShown = true;
  shown.opened.output->cursorShown();
}

void useDisplay(OpenedDisplay opened, ScreenUse use) {
  displayInUse() = displayOf(std::move(opened), use);
}

void dropDisplay() { displayInUse().reset(); }

DisplayState displayState() {
  const Display& shown = chosenDisplay();
  return DisplayState{shown.opened.screen, shown.cursorShown, shown.tonesQueued};
}

bool displayStandsForPc() { return chosenDisplay().opened.standsForPc; }

bool displayPrintsPlainRows() {
  const Display* shown = displayInUse().get();
  return shown != nullptr && shown->changed && shown->opened.output->printsPlainRows();
}

bool displaySoundsTone() {
  Display& shown = chosenDisplay(ScreenUse::kReadAndWrite);
  ++shown.tonesQueued;
  return shown.opened.output->toneQueued(shown.opened.screen);
}

void finishDisplay() {
  Display* shown = displayInUse().get();
  if (shown == nullptr || !shown->changed) return;
  OpenedDisplay& opened = shown->opened;
  if (opened.shellPromptFollows && opened.screen.cursorRow < kRowUnderReportBox) {
    opened.screen.cursorRow = kRowUnderReportBox;
    opened.screen.cursorColumn = 0;
    opened.output->cursorPlaced(opened.screen);
  }
  opened.output->finish(opened.screen);
  shown->changed = false;
}

void writeLineUnderDisplay(const std::string& line) {
  Display* shown = displayInUse().get();
  if (shown == nullptr || !shown->opened.shellPromptFollows) return;
  shown->opened.output->lineUnderScreen(shown->opened.screen, line);
}

}  // namespace platform
}  // namespace kestrel
