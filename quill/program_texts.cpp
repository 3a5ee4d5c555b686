/*
 * Writes the forms of one program as separate text files and keeps jobs that run at once from
 * taking the same file name. RunOutputs::Plan has to record the run's inputs and outputs before
 * the jobs start; WriteProgramTexts then works out the names, claims each target and checks what
 * is there before writing. Failures gather in one message, which also decides the outcome.
 */
#include "quill/program_texts.h"

#include <vector>

#include "platform/platform.h"
#include "quill/failures.h"
#include "quill/texts.h"

namespace quillon::quill {

namespace {
// Case-blind file systems take two names that differ in case for one file.
std::string OneCase(const std::string& name) {
  std::string folded = name;
  for (char& c : folded) {
    // Only ASCII letters change, so Form.dfm and FORM.DFM share a key while accented letters in
    // different case stay apart.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return folded;
}

// A text may replace only a text: a file written by an earlier run, never a binary form.
bool MayReplace(const std::string& target) {
  const platform::PathFacts facts = platform::FactsOf(target);
  if (facts.Kind == platform::PathKind::Missing) return true;
  if (facts.Kind != platform::PathKind::File) return false;
  // The content decides, not the extension, since a form's text may be named .dfm just like a
  // binary form.
  TMemoryStream existing;
  platform::LoadFile(target, existing);
  return KindOfInput(existing.Bytes()) == InputKind::TextForm;
}
}  // namespace

void RunOutputs::Plan(const std::map<std::string, std::string>& targets) {
  const std::lock_guard<std::mutex> guard(lock_);
  // The first owner of a name stays. Input a.dfm with output a.txt enters A.DFM and A.TXT, both
  // owned by a.dfm, so a form claiming either is told a.dfm.
  for (const auto& [input, output] : targets) {
    owners_.emplace(OneCase(input), input);
    owners_.emplace(OneCase(output), input);
  }
}

std::string RunOutputs::Claim(const std::string& target, const std::string& program) {
  const std::lock_guard<std::mutex> guard(lock_);
  // Lookup and insertion happen under one lock, so two jobs cannot both get the same name. A name
  // the program itself already holds is refused too, and a claim is kept even if the write fails
  // later.
  const auto [owner, fresh] = owners_.emplace(OneCase(target), program);
  return fresh ? std::string() : owner->second;
}

JobResult WriteProgramTexts(const std::string& program, const InputTexts& texts,
                            const std::function<std::string(const std::string&)>& targetOf,
                            FormNaming naming, RunOutputs& outputs) {
  std::vector<NamedForm> named;
  for (const FormText& text : texts.Texts)
    named.push_back({text.Name, text.Language, text.ObjectName});
  const std::vector<std::string> names = ProgramFormFileNames(named, naming);
  JobResult result;
  result.Name = program;
  auto fail = [&result](const std::string& form, const std::string& message) {
    if (!result.Message.empty()) result.Message += "; ";
    result.Message += form + ": " + message;
  };
  for (size_t i = 0; i < texts.Texts.size(); ++i) {
    const FormText& text = texts.Texts[i];
    if (!text.Failure.empty()) {
      fail(text.Name, text.Failure);
      continue;
    }
    const std::string target = targetOf(names[i]);
    if (const std::string owner = outputs.Claim(target, program); !owner.empty()) {
      fail(text.Name, std::string(texts::SameOutputAs) + owner);
      continue;
    }
    try {
      if (MayReplace(target)) {
        platform::ReplaceFileAtomically(target, text.Text.Bytes());
      } else {
        fail(text.Name, std::string(texts::WouldReplaceNonText) + target);
      }
    } catch (...) {
      fail(text.Name, CurrentFailureMessage());
    }
  }
  result.Result = result.Message.empty() ? Outcome::Converted : Outcome::Failed;
  return result;
}

}  // namespace quillon::quill
