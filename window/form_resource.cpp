/*
 * Turns the bytes of a binary form into a tree of FormObject values and answers lookups on that
 * tree by property name. ReadFormResource copies the bytes into a stream, gets past a resource
 * header if there is one, takes the signature and hands over to TakeObject, which calls TakeValue
 * for the properties and itself for the children. They share the reader's position, so each step
 * must take exactly its own part before the next begins.
 */
#include "window/form_resource.h"

#include <algorithm>
#include <string_view>

#include "convert/errors.h"
#include "convert/stream.h"

namespace quillon {

// The first of several properties with one name wins, and case matters. The pointer leads into
// Properties, so it must not outlive the object or a change to that vector.
const FormValue* FormObject::Find(std::string_view property) const {
  const auto found = std::find_if(Properties.begin(), Properties.end(),
                                  [&](const FormProperty& p) { return p.Name == property; });
  return found == Properties.end() ? nullptr : &found->Value;
}

// A property stored as a string, identifier or set counts as absent here and gives otherwise, not
// the 0 its unused Integer holds.
int64_t FormObject::Integer(std::string_view property, int64_t otherwise) const {
  const FormValue* value = Find(property);
  return value && (IsIntegerKind(value->Kind) || value->Kind == svInt64) ? value->Integer
                                                                         : otherwise;
}

std::string FormObject::Text(std::string_view property) const {
  const FormValue* value = Find(property);
  return value ? value->Text : std::string();
}

namespace {

std::vector<std::string> TakeSetNames(TReader& reader) {
  reader.TakeTag();
  std::vector<std::string> names;
  // An empty name ends the set. The loop takes that one too, which leaves the reader at the next
  // property; an empty set gives an empty vector.
  for (ShortString name = reader.TakeName(); !name.Empty(); name = reader.TakeName()) {
    names.emplace_back(name.View());
  }
  return names;
}

FormValue TakeValue(TReader& reader) {
  FormValue value;
  // The tag is only looked at, because the branch chosen below still has to take it, as
  // TakeSetNames does first.
  const uint8_t tag = reader.PeekTag();
  value.Kind = KindOf(tag);
  switch (value.Kind) {
    case svInt8:
    case svInt16:
    case svInt32: value.Integer = reader.TakeInteger(); break;
    case svInt64: value.Integer = reader.TakeInt64(); break;
    case svString:
    case svLString: value.Text = reader.TakeString(); break;
    case svNull:
    case svIdent:
    case svFalse:
    case svTrue:
    case svNil: value.Text = reader.TakeIdent(); break;
    case svSet: value.Names = TakeSetNames(reader); break;
    default: Raise<EReadError>(messages::InvalidPropertyValue);
  }
  return value;
}

FormObject TakeObject(TReader& reader) {
  const ObjectHeader header = reader.TakeObjectHeader();
  FormObject object;
  object.Flags = header.Flags;
  object.ClassName = header.ClassName.View();
  object.Name = header.ObjectName.View();
  // Two lists follow the header, properties and then children, each with its own end mark. An
  // object with neither is its header and two end marks.
  while (!reader.AtListEnd()) {
    std::string name(reader.TakeName().View());
    object.Properties.push_back({std::move(name), TakeValue(reader)});
  }
  reader.TakeListEnd();
  while (!reader.AtListEnd()) object.Children.push_back(TakeObject(reader));
  reader.TakeListEnd();
  return object;
}

}  // namespace

FormObject ReadFormResource(std::span<const uint8_t> resource) {
  TMemoryStream stream;
  // The size comes first, since std::copy writes into bytes that must already exist.
  stream.SetSize(static_cast<int64_t>(resource.size()));
  std::copy(resource.begin(), resource.end(), stream.Bytes().begin());
  // A program stores the stream alone, as its RCDATA resource; a form file puts the 16-bit
  // resource header before it.
  if (!StartsWithSignature(resource)) SkipResourceHeader(stream);
  TReader reader(stream, FilerBufferSize);
  reader.TakeSignature();
  return TakeObject(reader);
}

}  // namespace quillon
