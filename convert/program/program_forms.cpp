#include "convert/program/program_forms.h"

#include "convert/form_text.h"
#include "convert/program/pe_image.h"
#include "convert/program/resource_directory.h"
#include "convert/program/span_stream.h"
#include "convert/reader.h"

namespace quillon::program {

bool IsProgram(std::span<const uint8_t> file) { return HasPeSignature(file); }

std::vector<FormResource> ReadProgramForms(std::span<const uint8_t> file) {
  const PeImage image(file);
  if (image.ResourceAddress() == 0 || image.ResourceSize() == 0) return {};
  // A directory whose declared size is too small is still read to the end of its section: the
  // walk does not need the size, and every offset is checked against the bytes there.
  const MappedRange directory =
      image.MapToSectionEnd(image.ResourceAddress(), image.ResourceSize());
  if (directory.Problem == MappedRange::OutsideSection)
    Raise<EInvalidProgram>(messages::ResourceDirectoryOutsideSection);
  if (directory.Problem == MappedRange::BeyondFile)
    Raise<EInvalidProgram>(messages::ResourceDirectoryBeyondFile);
  return ResourceWalk(image, directory.Bytes).Forms();
}

namespace {
void RequireReadable(const FormResource& form) {
  if (!form.Defect.empty()) Raise<EInvalidProgram>(form.Defect);
}
}  // namespace

FormRoot ReadFormRoot(const FormResource& form) {
  RequireReadable(form);
  SpanStream input(form.Data);
  TReader reader(input, FilerBufferSize);
  reader.TakeSignature();
  const ObjectHeader header = reader.TakeObjectHeader();
  return {std::string(header.ClassName.View()), std::string(header.ObjectName.View())};
}

void FormResourceToText(const FormResource& form, TStream& output,
                        const ConversionOptions& options) {
  RequireReadable(form);
  SpanStream input(form.Data);
  BinaryFormToText(input, output, options);
}

}  // namespace quillon::program
