#pragma once
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <string>

namespace glimra::test {

// Compares image with tests/reference/<name>.png pixel by pixel. On a
// mismatch the picture is written beside the reference as <name>-FAILED.png.
// With GLIMRA_REGENERATE=1 in the environment the reference is rewritten.
::testing::AssertionResult MatchesReference(const QImage& image, const std::string& name);

// Path of a file under tests/data.
std::string DataPath(const std::string& name);

// What a shown widget shows now, read from its window's backing store, so
// that nothing is painted again to take the picture (grab() would repaint it
// whole).
QImage ShownPicture(const QWidget& widget);

// Number of pixels that differ between two pictures of the same size.
int DifferingPixels(const QImage& a, const QImage& b);

}  // namespace glimra::test
