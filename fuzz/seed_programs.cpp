// Writes the starting corpus of the PE reader's fuzz target: small programs of both kinds with
// form resources, built with the test builder so that each seed can be read here.
//   fuzz_seed_programs <directory>
#include <string>
#include <utility>
#include <vector>

#include "convert/reader.h"
#include "fuzz/seed_writer.h"
#include "tests/support/form_builder.h"
#include "tests/support/program_builder.h"

namespace {

using quillon::test::Form;
using quillon::test::PeKind;
using quillon::test::Program;

// The first End closes the property list and the second the list of child objects, which is empty
// here.
std::vector<uint8_t> SmallForm() {
  return Form().Signature().Object("TForm1", "Form1").Prop("Left").Int(60).End().End().Stream();
}

quillon::fuzz::Seeds Seeds() {
  // The first End closes the properties of Form2, the next two the properties and children of
  // Button1, and the last the children of Form2.
  const std::vector<uint8_t> child = Form()
                                         .Signature()
                                         .Prefix(quillon::hfInherited)
                                         .Object("TForm2", "Form2")
                                         .Prop("Caption")
                                         .String("Hi")
                                         .End()
                                         .Object("TButton", "Button1")
                                         .End()
                                         .End()
                                         .End()
                                         .Stream();
  quillon::fuzz::Seeds seeds;
  for (const PeKind kind : {PeKind::Pe32, PeKind::Pe32Plus}) {
    // Keeps the names of the two kinds apart, since WriteSeeds opens one file per name and equal
    // names would overwrite each other: "empty" becomes seed_pe32_empty.exe and
    // seed_pe32plus_empty.exe.
    const std::string prefix = kind == PeKind::Pe32 ? "pe32_" : "pe32plus_";
    seeds.emplace_back(prefix + "empty", Program(kind).Build().Bytes);
    // The two TFORM1 entries share a name but differ in their second argument and their bytes, and
    // the third form goes by a number instead of a name. DATA holds five bytes without the TPF0
    // signature that a readable form begins with.
    seeds.emplace_back(prefix + "forms", Program(kind)
                                             .Rcdata("TFORM1", 0x409, SmallForm())
                                             .Rcdata("TFORM1", 0x407, child)
                                             .Rcdata(7, 0, SmallForm())
                                             .Rcdata("DATA", 0, {1, 2, 3, 4, 5})
                                             .Resource(16, 1, 0x409, {0, 1, 2, 3})
                                             .Build()
                                             .Bytes);
  }
  return seeds;
}

}  // namespace

int main(int argc, char** argv) { return quillon::fuzz::WriteSeeds(argc, argv, Seeds(), ".exe"); }
