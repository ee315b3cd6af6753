#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "glimra/platform/Bitmap.h"
#include "glimra/platform/ImageList.h"
#include "tools/render/RenderOptions.h"

namespace glimra::tools {

// One picture with the canvas set up from the options, and the three ways of
// running the renderer on it. Failures of the renderer pass through; those
// of the tool's own files are TUsageError.
class TRenderJob {
 public:
  explicit TRenderJob(const TRenderOptions& Options);
  ~TRenderJob();
  TRenderJob(const TRenderJob&) = delete;
  TRenderJob& operator=(const TRenderJob&) = delete;

  void LoadImages();
  std::string Measure(std::string_view Markup);
  std::string HitTest(std::string_view Markup);
  void Draw(std::string_view Markup);
  void Save(const std::string& Path);

 private:
  struct TOutcome {
    bool Hit = false;
    std::string Anchor;
    std::int32_t ExtentX = 0;
    std::int32_t ExtentY = 0;
  };
  TOutcome Run(std::string_view Markup, bool HitTest, bool MeasureOnly);
  void ResetCanvas();

  const TRenderOptions& options_;
  TBitmap picture_;
  std::unique_ptr<TBitmap> strip_;
  std::unique_ptr<TImageList> images_;
};

}  // namespace glimra::tools
