/*
 * Appends the pieces of a binary form stream to one byte vector, then runs finished streams
 * through the conversions and gathers the text or the failure. Calls chain because each returns
 * the form itself, and the bytes land in the order of the calls. Nothing checks that order or the
 * nesting, so a test can write malformed streams as easily as sound ones, and must itself write an
 * End for each list it opens. Each conversion runs twice, over two kinds of input stream, and the
 * two results must agree.
 */
#include "tests/support/form_builder.h"

#include <algorithm>
#include <stdexcept>

#include "convert/form_text.h"
#include "convert/reader.h"

namespace quillon::test {

Form& Form::Bytes(std::initializer_list<uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes);
  return *this;
}

Form& Form::Byte(uint8_t byte) {
  bytes_.push_back(byte);
  return *this;
}

Form& Form::Raw(std::string_view bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

// The shifts work on an unsigned copy, low byte first: 60 becomes 3C 00 00 00, and -1 becomes four
// bytes of FF.
Form& Form::Int32Raw(int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) Byte(static_cast<uint8_t>(bits >> (8 * i)));
  return *this;
}

Form& Form::Int64Raw(uint64_t value) {
  for (int i = 0; i < 8; ++i) Byte(static_cast<uint8_t>(value >> (8 * i)));
  return *this;
}

// The length has a single byte, so the caller must keep to 255 bytes. An empty name writes just a
// zero, the same byte as End().
Form& Form::Name(std::string_view name) {
  return Byte(static_cast<uint8_t>(name.size())).Raw(name);
}

Form& Form::Signature() { return Raw("TPF0"); }
Form& Form::Prefix(uint8_t flags) { return Byte(static_cast<uint8_t>(0xF0 | flags)); }
// The position is a tagged value as Int writes it, so its width varies: position 3 takes a tag and
// one byte, position 300 a tag and two.
Form& Form::Prefix(uint8_t flags, int32_t childPosition) {
  return Prefix(flags | hfChildPos).Int(childPosition);
}
Form& Form::Object(std::string_view className, std::string_view objectName) {
  return Name(className).Name(objectName);
}
Form& Form::End() { return Byte(0); }

// 127 goes out as svInt8, 128 as svInt16 and 40000 as svInt32. The value must fit 32 bits, as the
// last cast keeps no more; wider ones need Int64.
Form& Form::Int(int64_t value) {
  if (value >= INT8_MIN && value <= INT8_MAX) return Int8(static_cast<int8_t>(value));
  if (value >= INT16_MIN && value <= INT16_MAX) return Int16(static_cast<int16_t>(value));
  return Int32(static_cast<int32_t>(value));
}
Form& Form::Int8(int8_t value) { return Byte(svInt8).Byte(static_cast<uint8_t>(value)); }
Form& Form::Int16(int16_t value) {
  const auto bits = static_cast<uint16_t>(value);
  return Byte(svInt16).Byte(static_cast<uint8_t>(bits)).Byte(static_cast<uint8_t>(bits >> 8));
}
Form& Form::Int32(int32_t value) { return Byte(svInt32).Int32Raw(value); }
Form& Form::Int64(int64_t value) { return Byte(svInt64).Int64Raw(static_cast<uint64_t>(value)); }
Form& Form::Ident(std::string_view identifier) { return Byte(svIdent).Name(identifier); }
Form& Form::False() { return Byte(svFalse); }
Form& Form::True() { return Byte(svTrue); }
Form& Form::Nil() { return Byte(svNil); }
Form& Form::Null() { return Byte(svNull); }
Form& Form::String(std::string_view text) { return Byte(svString).Name(text); }
Form& Form::LString(std::string_view text) {
  return Byte(svLString).Int32Raw(static_cast<int32_t>(text.size())).Raw(text);
}
Form& Form::Utf8String(std::string_view bytes) {
  return Byte(svUtf8String).Int32Raw(static_cast<int32_t>(bytes.size())).Raw(bytes);
}

// The count is in UTF-16 units, not bytes or characters: a character outside the basic plane
// counts as two units and takes four bytes. Each unit goes low byte first.
Form& Form::WString(std::u16string_view text) {
  Byte(svWString).Int32Raw(static_cast<int32_t>(text.size()));
  for (char16_t unit : text) Byte(static_cast<uint8_t>(unit)).Byte(static_cast<uint8_t>(unit >> 8));
  return *this;
}
Form& Form::Extended(const Extended80& value) {
  Byte(svExtended);
  bytes_.insert(bytes_.end(), value.Bytes.begin(), value.Bytes.end());
  return *this;
}
// Takes the bit pattern instead of a float, so the test decides every bit: 0x3F800000, which is
// 1.0, is written as 00 00 80 3F.
Form& Form::Single(uint32_t bits) { return Byte(svSingle).Int32Raw(static_cast<int32_t>(bits)); }
Form& Form::Currency(int64_t count) {
  return Byte(svCurrency).Int64Raw(static_cast<uint64_t>(count));
}
Form& Form::Date(uint64_t bits) { return Byte(svDate).Int64Raw(bits); }
Form& Form::List() { return Byte(svList); }
// The closing zero is the length byte of an empty name, so an empty name among the given ones
// would end the set early.
Form& Form::Set(std::initializer_list<std::string_view> names) {
  Byte(svSet);
  for (auto name : names) Name(name);
  return Byte(0);
}
Form& Form::Collection() { return Byte(svCollection); }
// Shares its tag with List, and needs an End() of its own besides the collection's:
// Collection().Item().Prop("X").Int(1).End().End() closes first the item, then the collection.
Form& Form::Item() { return Byte(svList); }
Form& Form::Binary(const std::vector<uint8_t>& data) {
  Byte(svBinary).Int32Raw(static_cast<int32_t>(data.size()));
  bytes_.insert(bytes_.end(), data.begin(), data.end());
  return *this;
}

std::vector<uint8_t> ResourceHeader(std::string_view resourceName, uint32_t size) {
  // Serves here as a plain byte buffer, without a signature. The zero that opens the second group
  // of bytes ends the name, and the size counts only what follows the header. For "TFORM1" the
  // header takes 3 + 6 + 3 + 4 = 16 bytes.
  Form header;
  header.Bytes({0xFF, 0x0A, 0x00})
      .Raw(resourceName)
      .Bytes({0x00, 0x30, 0x10})
      .Int32Raw(static_cast<int32_t>(size));
  return header.Stream();
}

std::vector<uint8_t> Form::Resource(std::string_view resourceName) const {
  std::vector<uint8_t> all = ResourceHeader(resourceName, static_cast<uint32_t>(bytes_.size()));
  all.insert(all.end(), bytes_.begin(), bytes_.end());
  return all;
}

TMemoryStream MemoryStreamOf(const std::vector<uint8_t>& bytes) {
  TMemoryStream stream;
  // The size must be set before the copy, which writes over existing bytes and cannot make the
  // stream grow.
  stream.SetSize(static_cast<int64_t>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), stream.Bytes().begin());
  return stream;
}

BufferedReads::BufferedReads(const std::vector<uint8_t>& bytes) : stream_(MemoryStreamOf(bytes)) {}

namespace {
template <class Convert>
Conversion RunOn(TStream& input, Convert convert) {
  TMemoryStream output;
  Conversion result;
  try {
    convert(input, output);
  } catch (const Exception& error) {
    result.ErrorClass = error.ClassName();
    result.ErrorMessage = error.Message();
  }
  // Stands outside the try, so the text written before a failure is kept and compared as well.
  result.Text.assign(output.Bytes().begin(), output.Bytes().end());
  return result;
}

// Through the reader's buffer, whose end the conversion meets every 4096 bytes, and from a
// memory stream read in place, which it meets only near the input's end: both must write alike,
// and a test whose conversions do not fails on the exception.
template <class Convert>
Conversion Run(const std::vector<uint8_t>& bytes, Convert convert) {
  // Each run reads a stream of its own, so what the first one consumes does not affect the second.
  BufferedReads buffered(bytes);
  const Conversion result = RunOn(buffered, convert);
  TMemoryStream input = MemoryStreamOf(bytes);
  const Conversion inPlace = RunOn(input, convert);
  if (inPlace.Text != result.Text || inPlace.ErrorClass != result.ErrorClass ||
      inPlace.ErrorMessage != result.ErrorMessage) {
    // Stops at the end of the shorter text: "abc" against "ab" reports byte 2. Where just the
    // errors differ, the number is the length of the text.
    const auto differ = std::mismatch(result.Text.begin(), result.Text.end(), inPlace.Text.begin(),
                                      inPlace.Text.end());
    throw std::logic_error("read in place, the text differs from byte " +
                           std::to_string(differ.first - result.Text.begin()) +
                           " on, or fails as " + inPlace.ErrorClass + " " + inPlace.ErrorMessage);
  }
  return result;
}
}  // namespace

Conversion ConvertResource(const std::vector<uint8_t>& resourceBytes,
                           const ConversionOptions& options) {
  // Capturing by reference is enough, since Run has finished with the callable when it returns.
  return Run(resourceBytes,
             [&](TStream& in, TStream& out) { ResourceFormToText(in, out, options); });
}

Conversion ConvertStream(const std::vector<uint8_t>& streamBytes,
                         const ConversionOptions& options) {
  return Run(streamBytes, [&](TStream& in, TStream& out) { BinaryFormToText(in, out, options); });
}

// An empty line gives a bare CR LF, while an empty list gives an empty text.
std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (auto line : lines) {
    text.append(line);
    text.append("\r\n");
  }
  return text;
}

}  // namespace quillon::test
