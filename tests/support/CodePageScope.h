#pragma once

#include "glimra/platform/CodePage.h"

namespace glimra::test {

// Selects a code page for one test and restores the one before on every exit.
class TCodePageScope {
 public:
  explicit TCodePageScope(TCodePage CodePage) : saved_(GetAnsiCodePage()) {
    SetAnsiCodePage(CodePage);
  }
  TCodePageScope(const TCodePageScope&) = delete;
  TCodePageScope& operator=(const TCodePageScope&) = delete;
  ~TCodePageScope() { SetAnsiCodePage(saved_); }

 private:
  TCodePage saved_;
};

}  // namespace glimra::test
