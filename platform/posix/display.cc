#include "platform/posix/display.h"

#include <memory>
#include <utility>

#include "common/platform.h"

namespace kestrel {
namespace platform {
namespace {

// The display as the layer keeps it.
struct Display {
  ScreenUse use = ScreenUse::kReadAndWrite;
  ScreenImage screen;
  std::unique_ptr<DisplayOutput> output;
  bool cursorShown = true;
  bool changed = false;  // the output has been told of something
  DisplaySource source = DisplaySource::kNone;
  bool shellPromptFollows = false;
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
  display->screen = std::move(opened.screen);
  display->output = std::move(opened.output);
  display->source = opened.source;
  display->shellPromptFollows = opened.shellPromptFollows;
  return display;
}

// Chosen at the first call: the screen a program starts on does not change under it.
// Only a program that goes on to write after reading has it chosen again, for writing.
Display& chosenDisplay(ScreenUse use = ScreenUse::kReadOnly) {
  std::unique_ptr<Display>& display = displayInUse();
  bool writesToReadOnly =
      display && use == ScreenUse::kReadAndWrite && display->use == ScreenUse::kReadOnly;
  if (!display || writesToReadOnly) {
    display = displayOf(openDisplay(currentEnvironment(), use), use);
  }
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

void useDisplay(OpenedDisplay opened, ScreenUse use) {
  displayInUse() = displayOf(std::move(opened), use);
}

void dropDisplay() { displayInUse().reset(); }

DisplayState displayState() {
  const Display& shown = chosenDisplay();
  return DisplayState{shown.screen, shown.cursorShown, shown.tonesQueued};
}

DisplayStart displayStart(ScreenUse use) { return displayStartOf(chosenDisplay(use).screen); }

uint8_t displayCharAt(uint8_t row, uint8_t column) {
  return characterAt(chosenDisplay().screen, row, column);
}

void displayWriteCell(uint8_t row, uint8_t column, uint8_t character, uint8_t attribute) {
  Display& shown = displayToChange();
  if (!storeCell(&shown.screen, row, column, ScreenCell{character, attribute})) return;
  shown.output->cellStored(shown.screen, row, column);
}

void displayScrollUp(uint8_t fillAttribute) {
  Display& shown = displayToChange();
  scrollCellsUp(&shown.screen, fillAttribute);
  shown.output->scrolledUp(shown.screen, fillAttribute);
}

void displayPlaceCursor(uint8_t row, uint8_t column) {
  Display& shown = displayToChange();
  if (moveCursor(&shown.screen, row, column)) shown.output->cursorPlaced(shown.screen);
}

bool displayHideCursor() {
  Display& shown = displayToChange();
  if (!shown.cursorShown) return false;
  shown.cursorShown = false;
  shown.output->cursorHidden();
  return true;
}

void displayShowCursor() {
  Display& shown = displayToChange();
  if (shown.cursorShown) return;
  shown.cursorShown = true;
  shown.output->cursorShown();
}

bool displayIsScreenImageFile() {
  return chosenDisplay().source == DisplaySource::kScreenImageFile;
}

bool displayPrintsPlainRows() {
  const Display* shown = displayInUse().get();
  return shown != nullptr && shown->changed && shown->output->printsPlainRows();
}

bool soundDisplayTone() {
  Display& shown = chosenDisplay(ScreenUse::kReadAndWrite);
  ++shown.tonesQueued;
  return shown.output->toneQueued();
}

void writeLineUnderDisplay(const std::string& line) {
  Display* shown = displayInUse().get();
  if (shown == nullptr || !shown->shellPromptFollows) return;
  shown->output->lineUnderScreen(shown->screen, line);
}

void finishDisplay() {
  Display* shown = displayInUse().get();
  if (shown == nullptr || !shown->changed) return;
  ScreenImage& screen = shown->screen;
  if (shown->shellPromptFollows && screen.cursorRow < kRowUnderReportBox) {
    screen.cursorRow = kRowUnderReportBox;
    screen.cursorColumn = 0;
    shown->output->cursorPlaced(screen);
  }
  shown->output->finish(shown->screen);
  shown->changed = false;
}

}  // namespace platform
}  // namespace kestrel
