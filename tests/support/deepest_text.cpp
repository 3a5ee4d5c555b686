// Apart from the builder, whose calls GCC would inline here into a false report of an overflow.
#include "convert/reader.h"
#include "tests/support/form_builder.h"

namespace quillon::test {

// Collections indent their items' properties by two levels per level of nesting, so the deepest
// indentation comes from collections nested to the limit with a list innermost; one-byte False
// items there each become a line of 2 + 508 + 5 bytes.
Form DeepestText(int32_t items) {
  Form form;
  form.Signature().Object("TForm1", "Form1").Prop("P").Collection();
  for (int depth = 3; depth < MaxNestingDepth; ++depth) form.Item().Prop("P").Collection();
  form.Item().Prop("P").List();
  for (int32_t i = 0; i < items; ++i) form.False();
  form.End();
  for (int depth = 2; depth < MaxNestingDepth; ++depth) form.End().End();
  return std::move(form.End().End());
}

}  // namespace quillon::test
