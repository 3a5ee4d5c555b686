// A readable builder of binary form streams for tests:
//   Form().Signature().Object("TForm1", "Form1").Prop("Left").Int(60).End().End()
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion_options.h"
#include "convert/number/extended.h"
#include "convert/stream.h"

namespace quillon::test {

class Form {
 public:
  // Raw material.
  Form& Bytes(std::initializer_list<uint8_t> bytes);
  Form& Byte(uint8_t byte);
  Form& Raw(std::string_view bytes);
  Form& Int32Raw(int32_t value);      // four bytes, little-endian, no tag
  Form& Name(std::string_view name);  // length byte, then the bytes

  // Structure.
  Form& Signature();                                   // "TPF0"
  Form& Prefix(uint8_t flags);                         // F0 | flags
  Form& Prefix(uint8_t flags, int32_t childPosition);  // adds hfChildPos and the position
  Form& Object(std::string_view className, std::string_view objectName);
  Form& Prop(std::string_view name) { return Name(name); }
  Form& End();  // the zero byte that ends a list of properties, children or items

  // Tagged values.
  Form& Int(int64_t value);  // the smallest of svInt8, svInt16, svInt32
  Form& Int8(int8_t value);
  Form& Int16(int16_t value);
  Form& Int32(int32_t value);
  Form& Int64(int64_t value);
  Form& Ident(std::string_view identifier);
  Form& False();
  Form& True();
  Form& Nil();
  Form& Null();
  Form& String(std::string_view text);   // svString, at most 255 bytes
  Form& LString(std::string_view text);  // svLString
  Form& WString(std::u16string_view text);
  Form& Utf8String(std::string_view bytes);  // tag 20 of recent versions
  Form& Extended(const Extended80& value);
  Form& Single(uint32_t bits);
  Form& Currency(int64_t count);
  Form& Date(uint64_t bits);
  Form& List();                                              // svList; items follow, then End()
  Form& Set(std::initializer_list<std::string_view> names);  // with its empty name
  Form& Collection();  // svCollection; items follow, then End()
  Form& Item();        // svList opening an item's properties
  Form& Binary(const std::vector<uint8_t>& data);

  // The binary form stream alone, or behind a 16-bit resource header.
  const std::vector<uint8_t>& Stream() const { return bytes_; }
  std::vector<uint8_t> Resource(std::string_view resourceName = "TFORM1") const;

 private:
  Form& Int64Raw(uint64_t value);
  std::vector<uint8_t> bytes_;
};

// A memory stream holding the bytes.
TMemoryStream MemoryStreamOf(const std::vector<uint8_t>& bytes);

// A memory stream that lends none of its bytes in place, so that a reader over it takes them
// through its buffer and meets the buffer's end every 4096 bytes.
class BufferedReads final : public TStream {
 public:
  explicit BufferedReads(const std::vector<uint8_t>& bytes);
  int32_t Read(void* destination, int32_t count) override {
    return stream_.Read(destination, count);
  }
  int32_t Write(const void* source, int32_t count) override { return stream_.Write(source, count); }
  void Seek(int64_t offset) override { stream_.Seek(offset); }
  int64_t Position() const override { return stream_.Position(); }
  int64_t Size() const override { return stream_.Size(); }

 private:
  TMemoryStream stream_;
};

// A resource header for a stream of the given size.
std::vector<uint8_t> ResourceHeader(std::string_view resourceName, uint32_t size);

// What a conversion produced: the text written, and the failure if there was one.
struct Conversion {
  std::string Text;
  std::string ErrorClass;  // empty when the conversion succeeded
  std::string ErrorMessage;
};
Conversion ConvertResource(const std::vector<uint8_t>& resourceBytes,
                           const ConversionOptions& options = {});
Conversion ConvertStream(const std::vector<uint8_t>& streamBytes,
                         const ConversionOptions& options = {});

// Joins lines, each followed by CR LF.
std::string Lines(std::initializer_list<std::string_view> lines);

// The most text for its size: collections nested to the limit, a list of that many False items
// innermost, each a line of 515 bytes.
Form DeepestText(int32_t items);

}  // namespace quillon::test
