/*
 * Runs the steps, turns an escaping exception into class name, message and raise address, and
 * tells it on the channel or, if that fails, on the error sink.
 */
#include "console/top_level.h"

#include <new>

#include "console/run_steps.h"
#include "convert/errors.h"

namespace quillon {

namespace {

int ReportException(const ExceptionFacts& error, OutputChannel& out, TextSink& errors,
                    ModuleLookup module) {
  const std::string text = ExceptionText(error, module());
  try {
    out.WriteLine(text);
    out.Flush();
  } catch (const EInOutError&) {
    // Gets the whole text, even if the channel already wrote part of it.
    errors.Write(text + "\r\n");
  }
  return 1;
}

}  // namespace

int RunQuillon(const std::vector<Argument>& arguments, OutputChannel& out, TextSink& errors,
               ModuleLookup module) {
  ExceptionFacts error;
  try {
    RunSteps(arguments, out);
    // Inside the try, so a failure writing the last bytes is reported too.
    out.Flush();
    return 0;
  } catch (const Exception& raised) {
    // Must come before the std::exception handler, which would also match and lose the class name
    // and address.
    error = {raised.ClassName(), raised.Message(), raised.RaiseAddress};
  } catch (const std::bad_alloc&) {
    error = {"EOutOfMemory", std::string(messages::OutOfMemory), 0};
  } catch (const std::exception& raised) {
    error = {"Exception", raised.what(), 0};
  }
  return ReportException(error, out, errors, module);
}

}  // namespace quillon
