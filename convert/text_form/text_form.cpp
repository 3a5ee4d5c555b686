#include "convert/text_form/text_form.h"

#include <algorithm>
#include <cstdlib>

#include "convert/process_facts.h"
#include "convert/text_form/byte_sink.h"
#include "convert/text_form/text_parser.h"

namespace quillon {

ETextFormError::ETextFormError(int64_t line, int64_t column, std::string_view description)
    : Exception(std::to_string(line) + ":" + std::to_string(column) + ": " +
                std::string(description)),
      line_(line),
      column_(column),
      description_(description) {}

void ByteSink::FreeBlock::operator()(uint8_t* block) const { std::free(block); }

void ByteSink::Grow(size_t count) {
  Resize(size_ + count, capacity_ + capacity_ / 2 + 4096, false);
}

void ByteSink::Reserve(size_t capacity) {
  if (capacity > capacity_) Resize(capacity_, capacity, true);
}

// Gets a block of at least `needed` bytes and up to `wanted`, within the limit and what the
// process may still take; a reservation that cannot be had is only not made.
void ByteSink::Resize(size_t needed, size_t wanted, bool hint) {
  if (needed > Limit) Raise<EStreamError>(messages::MemoryStreamExpand);
  size_t capacity = std::min(Limit, std::max(needed, wanted));
  if (MemoryCap != nullptr && capacity >= static_cast<size_t>(TMemoryStream::LargeBlockBytes)) {
    const auto room = static_cast<size_t>(std::min<int64_t>(MemoryCap(), Limit)) + capacity_;
    if (needed > room) {
      if (hint) return;
      Raise<EStreamError>(messages::MemoryStreamExpand);
    }
    capacity = std::min(capacity, room);
  }
  void* grown = std::realloc(data_.get(), capacity);
  if (grown == nullptr) {
    if (hint) return;
    Raise<EStreamError>(messages::MemoryStreamExpand);
  }
  static_cast<void>(data_.release());
  data_.reset(static_cast<uint8_t*>(grown));
  capacity_ = capacity;
}

namespace {

void Convert(std::span<const uint8_t> text, TStream& output, const TextFormOptions& options,
             bool withResourceHeader) {
  ByteSink sink;
  // A binary form is a half to three quarters of its text (strings the most), hardly ever more:
  // room for the text's size spares regrowing, which copies a block the heap cannot extend, and
  // costs address space only where the form is smaller.
  sink.Reserve(text.size() + 4096);
  TextFormParser(text, sink, options).Parse(withResourceHeader);
  // An empty memory stream takes the sink's block as it is, sparing a copy of the whole stream.
  if (auto* memory = dynamic_cast<TMemoryStream*>(&output);
      memory != nullptr && sink.HandTo(*memory))
    return;
  // The sink holds less than 2 GB, so one write takes it all.
  const auto size = static_cast<int32_t>(sink.Size());
  if (output.Write(sink.Data(), size) != size) Raise<EWriteError>(messages::StreamWriteError);
}

}  // namespace

void TextToResourceForm(std::span<const uint8_t> text, TStream& output,
                        const TextFormOptions& options) {
  Convert(text, output, options, true);
}

void TextToBinaryForm(std::span<const uint8_t> text, TStream& output,
                      const TextFormOptions& options) {
  Convert(text, output, options, false);
}

}  // namespace quillon
