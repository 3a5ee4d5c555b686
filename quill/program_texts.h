// How quill text writes the forms of a program: one text file per form, in the folder where the
// program's own text would go, named after the resource or the root object. A form never takes
// the name of another input or output of the run, nor replaces a file that is not in text form,
// so a program's forms cannot overwrite the binary form files or texts around it.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "quill/form_input.h"
#include "quill/jobs.h"
#include "quill/program_form_names.h"

namespace quillon::quill {

// The names that the run's files are read from and written to, and those that programs' forms
// have taken; shared by the jobs, so it is locked.
class RunOutputs {
 public:
  // Before the jobs run: each input and the output planned for it.
  void Plan(const std::map<std::string, std::string>& targets);
  // Takes the name for a form of the program; the file that has it already, or empty.
  std::string Claim(const std::string& target, const std::string& program);

 private:
  std::mutex lock_;
  std::map<std::string, std::string> owners_;  // by name in one case: file -> who has it
};

// Writes each form of the program's texts to targetOf(its file name); the forms that cannot
// be written are the job's failure, the others are written all the same.
JobResult WriteProgramTexts(const std::string& program, const InputTexts& texts,
                            const std::function<std::string(const std::string&)>& targetOf,
                            FormNaming naming, RunOutputs& outputs);

}  // namespace quillon::quill
