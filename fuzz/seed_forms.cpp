// Writes the starting corpus of the fuzz target: one small form per value kind and header
// shape, built with the test builder so that each seed can be read here.
//   fuzz_seed_forms <directory>
#include <string>
#include <utility>
#include <vector>

#include "convert/reader.h"
#include "fuzz/seed_writer.h"
#include "tests/support/form_builder.h"

namespace {

using quillon::test::Form;

// A root object with one property whose value the caller appends.
Form Root() { return std::move(Form().Signature().Object("TForm1", "Form1").Prop("P")); }
std::vector<uint8_t> Close(Form& form) { return form.End().End().Resource(); }

quillon::fuzz::Seeds Seeds() {
  quillon::fuzz::Seeds seeds;
  auto add = [&seeds](std::string name, Form form) {
    seeds.emplace_back(std::move(name), Close(form));
  };
  add("int", std::move(Root().Int8(-11).Prop("W").Int16(476).Prop("X").Int32(-2147483647 - 1)));
  add("ident", std::move(Root()
                             .Ident("clBtnFace")
                             .Prop("F")
                             .False()
                             .Prop("T")
                             .True()
                             .Prop("N")
                             .Nil()
                             .Prop("U")
                             .Null()));
  add("string", std::move(Root().String("It's").Prop("H").String("Yes\r\nNo")));
  add("lstring", std::move(Root().LString(std::string(70, 'a') + "\t" + std::string(70, 'b'))));
  add("wstring", std::move(Root().WString(u"Hi \u263A\xE9 A\xD83D\xDE00")));
  add("extended", std::move(Root().Extended({{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}})));
  add("single", std::move(Root().Single(0x3DCCCCCD).Prop("S").Single(0x00000001)));
  add("currency", std::move(Root().Currency(12345).Prop("C").Currency(INT64_MIN)));
  add("date", std::move(Root().Date(0x3FF7E61A0E52F232).Prop("D").Date(0)));
  add("int64", std::move(Root().Int64(INT64_MAX)));
  add("list",
      std::move(Root().List().String("First").List().Int(2).Int(3).End().List().End().End()));
  add("set", std::move(Root().Set({"akLeft", "akTop"}).Prop("E").Set({})));
  add("collection", std::move(Root()
                                  .Collection()
                                  .Item()
                                  .Prop("Caption")
                                  .String("Name")
                                  .End()
                                  .Int(5)
                                  .Item()
                                  .Prop("Width")
                                  .Int(80)
                                  .End()
                                  .Item()
                                  .End()
                                  .End()));
  std::vector<uint8_t> data(40);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
  add("binary", std::move(Root().Binary(data).Prop("S").Binary({10, 255, 16})));
  // Lists nested as deep as allowed, and one level deeper.
  for (const int lists : {quillon::MaxNestingDepth - 1, quillon::MaxNestingDepth}) {
    Form nested = Root();
    for (int i = 0; i < lists; ++i) nested.List();
    nested.Int(1);
    for (int i = 0; i < lists; ++i) nested.End();
    add(lists < quillon::MaxNestingDepth ? "nesting_limit" : "nesting_over", std::move(nested));
  }
  Form children = Form()
                      .Signature()
                      .Prefix(quillon::hfInherited | quillon::hfInline)
                      .Object("TForm1", "Form1")
                      .Prop("Left")
                      .Int(60)
                      .End();
  children.Prefix(0, 2).Object("TButton", "Button1").End().End();
  children.Object("TPanel", "").Prop("Align").Ident("alTop").End().End();
  seeds.emplace_back("children", children.End().Resource());
  // The slowest inputs: the most text the target lets one input make (16 KB, the run's longest
  // input, of deepest nesting is just under its text limit), and a longer one that the target
  // cuts. The test form_text_fuzz_slowest runs them under the run's per-input limits.
  seeds.emplace_back("deepest_16k", quillon::test::DeepestText(16000).Resource());
  seeds.emplace_back("deepest_125k", quillon::test::DeepestText(125000).Resource());
  return seeds;
}

}  // namespace

int main(int argc, char** argv) { return quillon::fuzz::WriteSeeds(argc, argv, Seeds(), ".dfm"); }
