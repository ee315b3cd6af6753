#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "glimra/glimra_export.h"

namespace glimra {

// The class library's exception family. Messages are the platform's own
// texts; callers pass them on unchanged.
class GLIMRA_EXPORT Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

class GLIMRA_EXPORT EConvertError : public Exception {
 public:
  using Exception::Exception;
};

class GLIMRA_EXPORT EListError : public Exception {
 public:
  using Exception::Exception;
};

class GLIMRA_EXPORT EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

class GLIMRA_EXPORT EReadError : public Exception {
 public:
  using Exception::Exception;
};

class GLIMRA_EXPORT EOutOfResources : public Exception {
 public:
  using Exception::Exception;
};

// An operation that the object's state does not allow, such as an image list
// size outside its range or a windowed control without a parent window.
class GLIMRA_EXPORT EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
};

// Replaces each "%s" and "%d" of a message pattern, in order, by the next argument.
GLIMRA_EXPORT std::string FormatMessage(std::string_view pattern,
                                        std::initializer_list<std::string_view> args);

// Whole numbers as the class library reads them: optional leading blanks, an
// optional sign, then decimal digits within the signed 32-bit range or "$"
// and one to eight hexadecimal digits, and nothing after them.
GLIMRA_EXPORT std::optional<std::int32_t> TryStrToInt(std::string_view text);

// As TryStrToInt; anything else raises EConvertError
// "'%s' is not a valid integer value".
GLIMRA_EXPORT std::int32_t StrToInt(std::string_view text);

GLIMRA_EXPORT std::string IntToStr(std::int64_t value);

// Case mapping of the ASCII letters only; every other byte is unchanged.
GLIMRA_EXPORT std::string UpperCase(std::string_view text);
GLIMRA_EXPORT std::string LowerCase(std::string_view text);
GLIMRA_EXPORT char UpCase(char c);

}  // namespace glimra
