#ifndef KESTREL_FUZZ_TEMPLATE_MODEL_H_
#define KESTREL_FUZZ_TEMPLATE_MODEL_H_

// Output templates written out plainly in std::string, to hold applyTemplate against.

#include <stddef.h>

#include <string>

namespace kestrel {
namespace fuzz {

struct ModelPiece {
  bool ok;
  std::string piece;
};

ModelPiece modelNumberPiece(const std::string& text, size_t& position, long double number);
ModelPiece modelTextPiece(const std::string& text, size_t& position, const std::string& value);

}  // namespace fuzz
}  // namespace kestrel

#endif  // KESTREL_FUZZ_TEMPLATE_MODEL_H_
