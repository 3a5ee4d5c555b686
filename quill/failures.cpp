/*
 * Rethrows the exception in flight so that its type picks the message.
 */
#include "quill/failures.h"

#include <exception>
#include <new>

#include "convert/errors.h"
#include "quill/form_input.h"
#include "quill/texts.h"

namespace quillon::quill {

std::string CurrentFailureMessage() {
  try {
    // Handlers are tried in order, so the two file errors stand before the general Exception. With
    // no exception being handled, this bare throw would call std::terminate.
    throw;
  } catch (const EFOpenError&) {
    return std::string(texts::CannotRead);
  } catch (const EFCreateError&) {
    return std::string(texts::CannotWrite);
  } catch (const Exception& error) {
    return error.Message();
  } catch (const InputError& error) {
    return error.what();
  } catch (const std::bad_alloc&) {
    return std::string(messages::OutOfMemory);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "unknown failure";
  }
}

}  // namespace quillon::quill
