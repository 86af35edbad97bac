#include "platform/posix/screen/image_file_output.h"

#include <utility>

namespace kestrel {
namespace platform {
namespace {

class ImageFileOutput : public DisplayOutput {
 public:
  explicit ImageFileOutput(std::string path) : path_(std::move(path)) {}

  // A file that cannot be written leaves nothing to be done: the program ends alike.
  void finish(const ScreenImage& screen) override { saveScreenImage(screen, path_); }

 private:
  std::string path_;
};

}  // namespace

std::unique_ptr<DisplayOutput> imageFileOutput(std::string path) {
  return std::make_unique<ImageFileOutput>(std::move(path));
}

}  // namespace platform
}  // namespace kestrel
