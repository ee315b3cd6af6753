// A form description of any bytes reads or raises the reader's error, and a
// failed read leaves nothing behind (the leak checker sees to that).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzApplication.h"
#include "glimra/platform/CodePage.h"
#include "glimra/platform/FormClasses.h"
#include "glimra/platform/FormReader.h"
#include "glimra/platform/SysUtils.h"
#include "glimra/statusbar/GlimraBar.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  glimra::fuzz::StartApplication(argc, argv);
  glimra::RegisterFormClasses();
  glimra::RegisterGlimraBarClasses();
  return 0;
}

// Read in each code page, since character codes mean bytes in one and
// Unicode characters in the other.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const auto codePage : {glimra::TCodePage::Utf8, glimra::TCodePage::Windows1252}) {
    glimra::SetAnsiCodePage(codePage);
    try {
      glimra::ReadNewComponent(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const glimra::Exception&) {
    }
  }
  return 0;
}
