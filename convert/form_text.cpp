#include "convert/form_text.h"

#include <algorithm>
#include <array>

#include "convert/compound_text.h"
#include "convert/conversion_state.h"
#include "convert/number/integer_digits.h"
#include "convert/number/number_text.h"
#include "convert/string_text.h"

namespace quillon {

namespace {
constexpr std::string_view LineEnd = "\r\n";

// Holds "." as the decimal mark while it lives and puts the old one back on every path.
struct DecimalMarkScope {
  char Saved = DecimalMark;
  DecimalMarkScope() { DecimalMark = '.'; }
  ~DecimalMarkScope() { DecimalMark = Saved; }
};

std::string_view Keyword(HeaderFlags flags) {
  if (flags & hfInherited) return "inherited ";
  if (flags & hfInline) return "inline ";
  return "object ";
}
}  // namespace

void ResourceFormToText(TStream& input, TStream& output) {
  SkipResourceHeader(input);
  BinaryFormToText(input, output);
}

void BinaryFormToText(TStream& input, TStream& output) {
  TReader reader(input, FilerBufferSize);
  DecimalMarkScope mark;
  TWriter writer(output, FilerBufferSize);
  ConversionState state{reader, writer};
  state.SavedDecimalMark = mark.Saved;
  reader.TakeSignature();
  EmitObject(state);
}

void ConversionState::EmitDeepIndent() {
  static constexpr std::array<char, 256> Spaces = [] {
    std::array<char, 256> spaces{};
    spaces.fill(' ');
    return spaces;
  }();
  for (int64_t left = 2 * static_cast<int64_t>(IndentLevel); left > 0; left -= Spaces.size()) {
    Writer.PutBytes(Spaces.data(), std::min<int64_t>(left, Spaces.size()));
  }
}

void ConversionState::EmitNewLine() {
  EmitText(LineEnd);
  EmitIndent();
}

NestingScope::NestingScope(ConversionState& state) : state_(state) {
  if (state_.NestingDepth >= MaxNestingDepth) Raise<EReadError>(messages::NestingTooDeep);
  ++state_.NestingDepth;
}

void EmitObject(ConversionState& state) {
  NestingScope nesting(state);
  EmitHeader(state);
  {
    IndentScope indent(state);
    while (!state.Reader.AtListEnd()) EmitProperty(state);
    state.Reader.TakeListEnd();
    while (!state.Reader.AtListEnd()) EmitObject(state);
    state.Reader.TakeListEnd();
  }
  state.EmitIndent();
  state.EmitText("end\r\n");
}

// The whole header is read before anything of it is written.
void EmitHeader(ConversionState& state) {
  HeaderFlags flags = 0;
  int32_t childPosition = 0;
  state.Reader.TakePrefix(flags, childPosition);
  const ShortString className = state.Reader.TakeName();
  const ShortString objectName = state.Reader.TakeName();
  state.EmitIndent();
  state.EmitText(Keyword(flags));
  if (!objectName.Empty()) {
    state.EmitText(objectName.View());
    state.EmitText(": ");
  }
  state.EmitText(className.View());
  if (flags & hfChildPos) {
    state.EmitText(" [");
    state.EmitText(IntegerDigits().Of(childPosition));
    state.EmitText("]");
  }
  state.EmitText(LineEnd);
}

void EmitProperty(ConversionState& state) {
  state.EmitIndent();
  state.EmitText(state.Reader.TakeNameView());
  state.EmitText(" = ");
  EmitValue(state);
  state.EmitText(LineEnd);
}

void EmitValue(ConversionState& state) {
  const uint8_t kind = state.Reader.PeekTag() & 0x7F;
  switch (kind) {
    case svNull:
    case svIdent:
    case svFalse:
    case svTrue:
    case svNil: state.EmitText(state.Reader.TakeIdent()); break;
    case svInt8:
    case svInt16:
    case svInt32: state.EmitText(IntegerDigits().Of(state.Reader.TakeInteger())); break;
    case svString:
    case svLString: EmitString(state); break;
    case svWString: EmitWideString(state); break;
    case svExtended:
    case svSingle:
    case svCurrency:
    case svDate:
    case svInt64: EmitNumber(state, kind); break;
    case svList: EmitList(state); break;
    case svSet: EmitSet(state); break;
    case svCollection: EmitCollection(state); break;
    case svBinary: EmitBinary(state); break;
    default: Raise<EReadError>(messages::InvalidPropertyValue);  // tags of no kind
  }
}

std::string IntegerText(int64_t n) {
  IntegerDigits digits;
  return std::string(digits.Of(n));
}

}  // namespace quillon
