#include "convert/form_text.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "convert/compound_text.h"
#include "convert/conversion_state.h"
#include "convert/number/number_text.h"
#include "convert/string_text.h"

namespace quillon {

namespace {
constexpr std::string_view LineEnd = "\r\n";

// Straight into the writer where it has room; the plain way is IntegerDigits and EmitText.
void EmitInteger(ConversionState& state, int32_t n) {
  if (char* out = state.Writer.Room(static_cast<int32_t>(ShortCopyLimit))) {
    state.Writer.Commit(PutIntegerText(out, n));
  } else {
    state.EmitText(IntegerDigits().Of(n));
  }
}

std::string_view Keyword(HeaderFlags flags) {
  if (flags & hfInherited) return "inherited ";
  if (flags & hfInline) return "inline ";
  return "object ";
}
}  // namespace

void ResourceFormToText(TStream& input, TStream& output, const ConversionOptions& options) {
  SkipResourceHeader(input);
  BinaryFormToText(input, output, options);
}

void BinaryFormToText(TStream& input, TStream& output, const ConversionOptions& options) {
  TReader reader(input, FilerBufferSize);
  TWriter writer(output, FilerBufferSize);
  ConversionState state{reader, writer};
  state.SavedDecimalMark = DecimalMark;
  state.Options = options;
  reader.TakeSignature();
  EmitObject(state);
}

void EmitObject(ConversionState& state) {
  const ObjectHeader header = state.Reader.TakeObjectHeader();
  EmitHeader(state, header);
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

// The whole header has been read before anything of it is written.
void EmitHeader(ConversionState& state, const ObjectHeader& header) {
  state.EmitIndent();
  state.EmitText(Keyword(header.Flags));
  if (!header.ObjectName.Empty()) {
    state.EmitText(header.ObjectName.View());
    state.EmitText(": ");
  }
  state.EmitText(header.ClassName.View());
  if (header.Flags & hfChildPos) {
    state.EmitText(" [");
    EmitInteger(state, header.ChildPosition);
    state.EmitText("]");
  }
  state.EmitText(LineEnd);
}

namespace {
// A property line's indentation, name and " = " go in fixed-size copies where the writer has
// room for them: most lines are that shallow and their names that short.
constexpr int32_t FastIndentLevels = static_cast<int32_t>(ShortCopyLimit) / 2;
constexpr int32_t PropertyHeadRoom = 2 * static_cast<int32_t>(ShortCopyLimit) + 3;

bool EmitPropertyHeadFast(ConversionState& state) {
  char* out = state.Writer.Room(PropertyHeadRoom);
  if (out == nullptr || state.IndentLevel > FastIndentLevels) return false;
  // The indentation is written before the name is read, as on the plain way.
  std::memcpy(out, LineBreakAndIndent.data() + 2, ShortCopyLimit);
  out += 2 * state.IndentLevel;
  state.Writer.Commit(out);
  const std::string_view name = state.Reader.TakeNameView();
  if (name.size() > ShortCopyLimit) {
    state.EmitText(name);
    state.EmitText(" = ");
    return true;
  }
  std::memcpy(out, name.data(), ShortCopyLimit);
  out += name.size();
  std::memcpy(out, " = ", 3);
  state.Writer.Commit(out + 3);
  return true;
}
}  // namespace

void EmitProperty(ConversionState& state) {
  if (!EmitPropertyHeadFast(state)) {
    state.EmitIndent();
    state.EmitText(state.Reader.TakeNameView());
    state.EmitText(" = ");
  }
  EmitValue(state);
  state.Writer.PutFixed<2>(LineEnd.data());
}

void EmitValue(ConversionState& state) {
  const StreamValueKind kind = KindOf(state.Reader.PeekTag());
  switch (kind) {
    case svNull:
    case svIdent:
    case svFalse:
    case svTrue:
    case svNil: state.EmitText(state.Reader.TakeIdent()); break;
    case svInt8:
    case svInt16:
    case svInt32: EmitInteger(state, state.Reader.TakeInteger()); break;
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
    case svUtf8String:
      if (state.Options.Utf8Strings) {
        EmitUtf8String(state);
        break;
      }
      [[fallthrough]];
    default: Raise<EReadError>(messages::InvalidPropertyValue);  // tags of no kind
  }
}

std::string IntegerText(int64_t n) {
  IntegerDigits digits;
  return std::string(digits.Of(n));
}

}  // namespace quillon
