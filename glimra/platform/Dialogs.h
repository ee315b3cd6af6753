#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "glimra/glimra_export.h"

namespace glimra {

// The simple modal message box: shows Msg with an OK button and returns when
// the user dismisses it.
GLIMRA_EXPORT void ShowMessage(std::string_view Msg);

// Replaces what ShowMessage does (tests record the text instead of waiting
// for a user); an empty handler restores the message box. Returns the
// handler it replaced.
using TShowMessageHandler = std::function<void(const std::string& Msg)>;
GLIMRA_EXPORT TShowMessageHandler SetShowMessageHandler(TShowMessageHandler Handler);

// Reports an error without a modal loop: it goes to the standard error
// stream, so that a program painting or following the pointer goes on.
// Tests replace it as they replace the message box.
GLIMRA_EXPORT void ReportError(std::string_view Msg);
using TReportErrorHandler = std::function<void(const std::string& Msg)>;
GLIMRA_EXPORT TReportErrorHandler SetReportErrorHandler(TReportErrorHandler Handler);

}  // namespace glimra
